#include "database/procedures/registry.h"

#include "database/schema/schema.h"
#include "database/textcompare.h"
#include "platform/variant.h"

#include <QDate>

// The procedures of the daily overview: who has entries in a board period, the free
// employees of a key date, copying and deleting entries, and the rows of the
// disposition list.
namespace zy::db {

namespace {

// An entry that touches the period D1..D2; a missing start counts as before the period.
QString overlaps(const QString &alias)
{
    return QStringLiteral("(%1.\"start\" <= ? OR %1.\"start\" IS NULL) AND (%1.ende >= ? OR %1.ende IS NULL)").arg(alias);
}
// An entry that does not run on the key date: it starts after it or ended before it.
QString notRunning(const QString &alias)
{
    return QStringLiteral("(%1.\"start\" > ? OR %1.ende < ?)").arg(alias);
}
// The branch of the entry; 0 for all branches.
QString branch(const QString &alias) { return QStringLiteral("(? = 0 OR %1.FilA = ?)").arg(alias); }

// Customers with an assignment (of an employee that exists) or an order in the period;
// with onlyFree only those with an assignment that does not run on the key date, the
// only entries the overview lists then. By name.
ProcResult customers(const QSqlDatabase &db, const QVariantList &a, bool onlyFree)
{
    const QVariant d1 = a[0], d2 = a[1], fil = a[2];
    QString sql = QStringLiteral("SELECT d.nr, d.gruppe, d.bez FROM Zy.tblDebit d WHERE EXISTS (SELECT 1 FROM Zy.AufMitKd a "
                                 "WHERE a.nr = d.nr AND a.gruppe = d.gruppe AND %1 AND %2")
                      .arg(branch(QStringLiteral("a")), overlaps(QStringLiteral("a")));
    QVariantList values{fil, fil, d2, d1};
    if (onlyFree) {
        sql += QStringLiteral(" AND %1)").arg(notRunning(QStringLiteral("a")));
        values << a[3] << a[3];
    } else {
        sql += QStringLiteral(") OR EXISTS (SELECT 1 FROM Zy.tblAufG b WHERE b.nr = d.nr AND b.gruppe = d.gruppe AND %1 AND %2)")
                   .arg(branch(QStringLiteral("b")), overlaps(QStringLiteral("b")));
        values << fil << fil << d2 << d1;
    }
    sql += QStringLiteral(" ORDER BY ") + byName(engineOf(db), QStringLiteral("d.bez")) + QStringLiteral(", d.nr, d.gruppe");
    Result r = exec(db, sql, values);
    return ProcResult::fromQuery(r.query());
}

// Cost centres with an internal transfer in the period, as the customers.
ProcResult costCentres(const QSqlDatabase &db, const QVariantList &a, bool onlyFree)
{
    QString sql = QStringLiteral("SELECT k.KSt, k.Beschreibung FROM Zy.Kostenstellen k WHERE EXISTS (SELECT 1 FROM "
                                 "Zy.IUeMitKS i WHERE i.KSt = k.KSt AND %1 AND %2")
                      .arg(branch(QStringLiteral("i")), overlaps(QStringLiteral("i")));
    QVariantList values{a[2], a[2], a[1], a[0]};
    if (onlyFree) {
        sql += QStringLiteral(" AND ") + notRunning(QStringLiteral("i"));
        values << a[3] << a[3];
    }
    Result r = exec(db, sql + QStringLiteral(") ORDER BY k.Beschreibung, k.KSt"), values);
    return ProcResult::fromQuery(r.query());
}

ProcResult prcKdImZeitraum(const QSqlDatabase &db, const QVariantList &a) { return customers(db, a, false); }
ProcResult prcKdFreieImZeitraum(const QSqlDatabase &db, const QVariantList &a) { return customers(db, a, true); }
ProcResult prcKSImZeitraum(const QSqlDatabase &db, const QVariantList &a) { return costCentres(db, a, false); }
ProcResult prcKSFreieImZeitraum(const QSqlDatabase &db, const QVariantList &a) { return costCentres(db, a, true); }

// Employees of the branch (0: all) employed on the key date without an assignment or
// internal transfer that runs on it. By name.
ProcResult prcFreieMA(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant fil = a[0], day = a[1];
    const QString runs = QStringLiteral("x.persnr = p.persnr AND x.Fil = p.Fil AND (x.\"start\" <= ? OR x.\"start\" IS NULL) "
                                        "AND (x.ende >= ? OR x.ende IS NULL)");
    Result r = exec(db,
                    QStringLiteral("SELECT p.persnr, p.Fil, p.name || ' ,' || p.vorname AS Mitarbeiter FROM Zy.tblPers p "
                                   "WHERE p.ein <= ? AND (p.aus >= ? OR p.aus IS NULL) AND (? = 0 OR p.Fil = ?) "
                                   "AND NOT EXISTS (SELECT 1 FROM Zy.Auftrage x WHERE %1) "
                                   "AND NOT EXISTS (SELECT 1 FROM Zy.tblIntUeberl x WHERE %1) "
                                   "ORDER BY %2, p.persnr, p.Fil")
                        .arg(runs, byName(engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")})),
                    {day, day, fil, fil, day, day, day, day});
    return ProcResult::fromQuery(r.query());
}

// A copy of an entry under a new number of a branch: every column but the key. The
// copy ends as far after the source's end as the source lasted (10.05.-12.05. gives an
// end on 15.05.); an open end stays open, and a source without start ends a day after
// its own end. The caller sets employee and start and holds the transaction. User and
// installation are kept by no column of the entry tables.
ProcResult copyEntry(const QSqlDatabase &db, const char *table, const QVariantList &a)
{
    const schema::Table *t = schema::findTable(schema::Store::Main, QLatin1String(table));
    const QString name = QStringLiteral("Zy.") + QLatin1String(table);
    QDate start, ende;
    {
        Result src = exec(db, QStringLiteral("SELECT \"start\", ende FROM %1 WHERE ID = ? AND FilA = ?").arg(name), {a[0], a[1]});
        if (!src.next())
            throw DbError(QStringLiteral("Der Vorgang %1 der Filiale %2 existiert nicht.").arg(a[0].toString(), a[1].toString()));
        start = dateOf(value(src, 0));
        ende = dateOf(value(src, 1));
    }
    QVariant newEnd = QVariant(QMetaType(QMetaType::QDate));
    if (ende.isValid())
        newEnd = start.isValid() ? ende.addDays(start.daysTo(ende) + 1) : ende.addDays(1);
    QStringList columns{QStringLiteral("ID"), QStringLiteral("FilA"), QStringLiteral("ende")};
    QStringList sources{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    for (const schema::Column &c : t->columns) {
        const QString col = QLatin1String(c.name);
        if (c.generated || c.identity || col == QLatin1String("ID") || col == QLatin1String("FilA") ||
            col == QLatin1String("ende"))
            continue;
        // Names from the schema; only the column start is written quoted.
        const QString n = col == QLatin1String("start") ? QStringLiteral("\"start\"") : col;
        columns << n;
        sources << n;
    }
    exec(db,
         QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE ID = ? AND FilA = ?")
             .arg(name, columns.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))),
         {a[3], a[4], newEnd, a[0], a[1]});
    return {};
}

ProcResult prcAufDupl(const QSqlDatabase &db, const QVariantList &a) { return copyEntry(db, "Auftrage", a); }
ProcResult prcIntUeberlDupl(const QSqlDatabase &db, const QVariantList &a) { return copyEntry(db, "tblIntUeberl", a); }
ProcResult prcBestDupl(const QSqlDatabase &db, const QVariantList &a) { return copyEntry(db, "tblAufG", a); }

// An entry with what hangs on it: an assignment's collective-order links go with it. It
// runs in its caller's transaction, where the overview compares the entry with what it
// showed and deletes it in one.
ProcResult deleteEntry(const QSqlDatabase &db, const char *table, bool links, const QVariantList &a)
{
    if (links)
        exec(db, QStringLiteral("DELETE FROM Zy.tblSammelAufL WHERE ID = ? AND FilA = ?"), {a[0], a[1]});
    exec(db, QStringLiteral("DELETE FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(QLatin1String(table)), {a[0], a[1]});
    return {};
}

ProcResult prcAufDelete(const QSqlDatabase &db, const QVariantList &a) { return deleteEntry(db, "Auftrage", true, a); }
ProcResult prcIUeDelete(const QSqlDatabase &db, const QVariantList &a) { return deleteEntry(db, "tblIntUeberl", false, a); }
ProcResult prcBesDelete(const QSqlDatabase &db, const QVariantList &a) { return deleteEntry(db, "tblAufG", false, a); }

// The disposition list: every employee of the branch (0: all) employed in the period,
// once per assignment that overlaps it, or once without one. By name. Nummer is the
// assignment's number, bez its customer.
ProcResult prcDispoliste(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant fil = a[0], d1 = a[1], d2 = a[2];
    Result r = exec(db,
                    QStringLiteral(
                        "SELECT p.persnr, p.Fil, p.name || ', ' || p.vorname AS name_komplett, a.ID AS Nummer, p.kfz, "
                        "a.\"start\" AS Start, a.ende, p.Befristet, a.arbort, a.arbbereich, d.bez, p.tel, p.tel_2, p.ein, "
                        "a.ID, a.FilA, a.MAStdLohn, a.MAleist03, a.MAleist05, a.VgBetr, a.MAleist31, a.MAleist01, "
                        "a.MAleist04 FROM Zy.tblPers p "
                        "LEFT JOIN Zy.Auftrage a ON a.persnr = p.persnr AND a.Fil = p.Fil AND %1 "
                        "LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
                        "WHERE p.ein <= ? AND (p.aus >= ? OR p.aus IS NULL) AND (? = 0 OR p.Fil = ?) "
                        "ORDER BY %2, p.persnr, p.Fil, CASE WHEN a.\"start\" IS NULL THEN 0 ELSE 1 END, a.\"start\", a.ID, a.FilA")
                        .arg(overlaps(QStringLiteral("a")),
                             byName(engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")})),
                    {d2, d1, d2, d1, fil, fil});
    return ProcResult::fromQuery(r.query());
}

// The conditions of an assignment: one row while it exists, with its rate leist01.
ProcResult prcAufKondit(const QSqlDatabase &db, const QVariantList &a)
{
    Result r = exec(db, QStringLiteral("SELECT ID, FilA, leist01 FROM Zy.Auftrage WHERE ID = ? AND FilA = ?"), {a[0], a[1]});
    return ProcResult::fromQuery(r.query());
}

} // namespace

void addOverviewProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> period{{"datD1", ParamType::Date}, {"datD2", ParamType::Date}, {"lngMandant", ParamType::Int}};
    std::vector<ProcParam> free = period;
    free.push_back({"datStichtag", ParamType::Date});
    procs.push_back({QStringLiteral("prcKdImZeitraum"), period, prcKdImZeitraum});
    procs.push_back({QStringLiteral("prcKdFreieImZeitraum"), free, prcKdFreieImZeitraum});
    procs.push_back({QStringLiteral("prcKSImZeitraum"), period, prcKSImZeitraum});
    procs.push_back({QStringLiteral("prcKSFreieImZeitraum"), free, prcKSFreieImZeitraum});
    procs.push_back({QStringLiteral("prcFreieMA"), {{"lngMandant", ParamType::Int}, {"datStichtag", ParamType::Date}}, prcFreieMA});
    const std::vector<ProcParam> copy{{"lngANr", ParamType::Int},     {"lngFilA", ParamType::Int},
                                      {"lngUSRIDX", ParamType::Int},  {"lngANrNeu", ParamType::Int},
                                      {"lngFilANeu", ParamType::Int}, {"lngSN", ParamType::Int}};
    procs.push_back({QStringLiteral("prcAufDupl"), copy, prcAufDupl});
    procs.push_back({QStringLiteral("prcIntUeberlDupl"), copy, prcIntUeberlDupl});
    procs.push_back({QStringLiteral("prcBestDupl"), copy, prcBestDupl});
    const std::vector<ProcParam> key{{"lngANr", ParamType::Int}, {"lngFilA", ParamType::Int}};
    procs.push_back({QStringLiteral("prcAufDelete"), key, prcAufDelete});
    procs.push_back({QStringLiteral("prcIUeDelete"), key, prcIUeDelete});
    procs.push_back({QStringLiteral("prcBesDelete"), key, prcBesDelete});
    procs.push_back({QStringLiteral("prcDispoliste"),
                     {{"lngMandant", ParamType::Int}, {"datD1", ParamType::Date}, {"datD2", ParamType::Date}},
                     prcDispoliste});
    procs.push_back({QStringLiteral("prcAufKondit"),
                     {{"lngANr", ParamType::Int}, {"lngFilA", ParamType::Int}, {"datStichtag", ParamType::Date}},
                     prcAufKondit});
}

} // namespace zy::db
