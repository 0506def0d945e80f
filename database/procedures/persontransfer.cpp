#include "database/procedures/history.h"
#include "database/procedures/personrows.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/clock.h"

#include <QStringList>

// The procedures that carry a person to another kind (an applicant or a client hired,
// an employee set back to applicant) and to another number or branch. Each runs in the
// caller's transaction; statements go one per table, never one per row. A target key
// that exists is never overwritten: the procedure tells and writes nothing.
namespace zy::db {

namespace {

using schema::OnPersonDelete;
using schema::PersonLink;

const char *const kPersonTables[] = {"tblPers", "tblBew", "tblKlienten"};

// The link of a kind's table of a family, or nullptr.
const PersonLink *familyTable(int kind, const char *family)
{
    for (const PersonLink &l : schema::personLinks())
        if (l.kind == kind && l.family && qstrcmp(l.family, family) == 0)
            return &l;
    return nullptr;
}

// "INSERT INTO Zy.<to> (cols) SELECT <cols from> FROM Zy.<from> s WHERE (s.persnr=?) AND
// (s.Fil=?)": the rows of one person copied under a new number, the database's own
// keys given anew. `overlay` maps a column to the expression that replaces s.column.
QString copyRows(const char *to, const char *from, const QHash<QString, QString> &overlay, const QString &join = {},
                 const QString &suffix = {})
{
    const schema::Table &target = mainTable(to);
    const schema::Table &source = mainTable(from);
    QStringList columns, values;
    for (const schema::Column &c : target.columns) {
        const QString name = QString::fromLatin1(c.name);
        if (c.identity || c.generated || !tableHasColumn(source, name))
            continue;
        columns << name;
        values << overlay.value(name.toLower(), QStringLiteral("s.") + name);
    }
    return QStringLiteral("INSERT INTO Zy.%1 (%2) SELECT %3 FROM Zy.%4 s %5 WHERE (s.persnr = ?) AND (s.Fil = ?)%6")
        .arg(QLatin1String(to), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             QLatin1String(from), join, suffix);
}

ProcResult oneValue(const char *column, int value)
{
    ProcResult r;
    r.columns << QString::fromLatin1(column);
    r.rows << QVariantList{value};
    return r;
}

// prcBewNehmen, prcKliNehmen, prcMAzuBew (lngBNr, lngPNr, lngMandant, lngUSRIDX, lngSN):
// the source person lngBNr under the number lngPNr in the target kind, both in branch
// lngMandant, stamped with the user; an employee's state as valid today (the history
// entry in force overlays the person row). The qualification assignments and CV stages
// are copied into the target kind's tables. One row: Angelegt 1, or 0 when the target
// number is taken (nothing written) or the source is gone.
ProcBody convertPerson(int fromKind, int toKind)
{
    const char *from = kPersonTables[fromKind];
    const char *to = kPersonTables[toKind];
    QHash<QString, QString> overlay{{QStringLiteral("persnr"), QStringLiteral("?")},
                                    {QStringLiteral("whochngusridx"), QStringLiteral("?")}};
    QString join;
    if (fromKind == 0) {
        const schema::Table &hist = mainTable("tblPHist");
        for (const schema::Column &c : mainTable(to).columns) {
            const QString name = QString::fromLatin1(c.name);
            if (tableHasColumn(hist, name) && name != QLatin1String("persnr") && name != QLatin1String("Fil")
                && name != QLatin1String("SN") && name != QLatin1String("WhoChngUSRIDX"))
                overlay.insert(name.toLower(), QStringLiteral("CASE WHEN h.PHistID IS NULL THEN s.%1 ELSE h.%1 END").arg(name));
        }
        join = QStringLiteral("LEFT JOIN Zy.tblPHist h ON h.PHistID = %1")
                   .arg(validHistoryEntry(QStringLiteral("s.persnr"), QStringLiteral("s.Fil"), QStringLiteral("?")));
    }
    const QString person = copyRows(to, from, overlay, join, QStringLiteral(" ON CONFLICT (persnr, Fil) DO NOTHING"));
    QStringList families;
    for (const char *family : {"Qualifikationen", "Lebenslauf"})
        families << copyRows(familyTable(toKind, family)->table, familyTable(fromKind, family)->table,
                             {{QStringLiteral("persnr"), QStringLiteral("?")}});
    return [fromKind, person, families](const QSqlDatabase &db, const QVariantList &a) {
        const QVariant source = a.value(0), target = a.value(1), fil = a.value(2);
        if (source.isNull() || target.isNull() || fil.isNull())
            throw DbError(QStringLiteral("Für die Übernahme fehlen Nummern oder Filiale."), person);
        QVariantList values{target, a.value(3)};
        if (fromKind == 0)
            values << Clock::today();
        values << source << fil;
        if (exec(db, person, values).numRowsAffected() < 1)
            return oneValue("Angelegt", 0);
        for (const QString &sql : families)
            exec(db, sql, {target, source, fil});
        return oneValue("Angelegt", 1);
    };
}

// prcBewTermineNehmen, prcKliTermineNehmen, prcMATermineZuBew (lngBNr, lngPNr,
// lngMandant, lngSN): the source person's appointments moved to the target person.
ProcBody moveAppointments(int fromKind, int toKind)
{
    const char *from = familyTable(fromKind, "Termine")->table;
    const char *to = familyTable(toKind, "Termine")->table;
    const QString copy = copyRows(to, from, {{QStringLiteral("persnr"), QStringLiteral("?")}});
    const QString remove = QStringLiteral("DELETE FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)").arg(QLatin1String(from));
    return [copy, remove](const QSqlDatabase &db, const QVariantList &a) {
        exec(db, copy, {a.value(1), a.value(0), a.value(2)});
        exec(db, remove, {a.value(0), a.value(2)});
        return ProcResult();
    };
}

// prcPerFilWechsel, prcBewFilWechsel, prcKliFilWechsel (lngPNrAlt, lngPNrNeu,
// lngMandantAlt, lngMandantNeu): the person and every row of the kind's tables that
// hangs on it moved to the new key. One row, Ergebnis: 1 moved, 0 the source is gone,
// 2 the new key is taken (the person itself included); nothing is moved but on 1.
ProcBody transferPerson(int kind)
{
    const QString person = QString::fromLatin1(kPersonTables[kind]);
    QStringList moves;
    for (const PersonLink &l : schema::personLinks())
        if (l.kind == kind)
            moves << QStringLiteral("UPDATE Zy.%1 SET persnr = ?, Fil = ? WHERE (persnr = ?) AND (Fil = ?)")
                         .arg(QLatin1String(l.table));
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)").arg(person);
    return [moves, exists](const QSqlDatabase &db, const QVariantList &a) {
        const QVariant oldNr = a.value(0), newNr = a.value(1), oldFil = a.value(2), newFil = a.value(3);
        if (oldNr.isNull() || newNr.isNull() || oldFil.isNull() || newFil.isNull())
            throw DbError(QStringLiteral("Für den Wechsel fehlen Nummern oder Filialen."), exists);
        if (scalar(db, exists, {newNr, newFil}).toInt() > 0)
            return oneValue("Ergebnis", 2);
        if (scalar(db, exists, {oldNr, oldFil}).toInt() < 1)
            return oneValue("Ergebnis", 0);
        for (const QString &sql : moves)
            exec(db, sql, {newNr, newFil, oldNr, oldFil});
        return oneValue("Ergebnis", 1);
    };
}

} // namespace

QStringList keepingRecords(const QSqlDatabase &db, int kind, qint32 persnr, qint32 fil)
{
    QStringList parts;
    QVariantList values;
    QStringList words;
    for (const PersonLink &l : schema::personLinks())
        if (l.kind == kind && l.onDelete == OnPersonDelete::Refuse) {
            parts << QStringLiteral("SELECT %1 AS Nr FROM Zy.%2 WHERE (persnr = ?) AND (Fil = ?)")
                         .arg(words.size())
                         .arg(QLatin1String(l.table));
            values << persnr << fil;
            words << QString::fromUtf8(l.word);
        }
    QStringList found;
    if (parts.isEmpty())
        return found;
    Result q = exec(db, QStringLiteral("SELECT DISTINCT Nr FROM (%1) x ORDER BY Nr").arg(parts.join(QStringLiteral(" UNION ALL "))),
                    values);
    while (q.next())
        found << words.value(q.value(0).toInt());
    return found;
}

bool deletePerson(const QSqlDatabase &db, int kind, qint32 persnr, qint32 fil)
{
    const QString person = QString::fromLatin1(kPersonTables[kind]);
    if (exec(db, QStringLiteral("DELETE FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)").arg(person), {persnr, fil})
            .numRowsAffected()
        < 1)
        return false;
    for (const PersonLink &l : schema::personLinks())
        if (l.kind == kind && l.onDelete == OnPersonDelete::Delete)
            exec(db, QStringLiteral("DELETE FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)").arg(QLatin1String(l.table)),
                 {persnr, fil});
    return true;
}

void addPersonTransferProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> conversion{{"lngBNr", ParamType::Int},
                                            {"lngPNr", ParamType::Int},
                                            {"lngMandant", ParamType::Int},
                                            {"lngUSRIDX", ParamType::Int},
                                            {"lngSN", ParamType::Int}};
    procs.push_back({QStringLiteral("prcBewNehmen"), conversion, convertPerson(1, 0)});
    procs.push_back({QStringLiteral("prcKliNehmen"), conversion, convertPerson(2, 0)});
    procs.push_back({QStringLiteral("prcMAzuBew"), conversion, convertPerson(0, 1)});
    const std::vector<ProcParam> appointments{
        {"lngBNr", ParamType::Int}, {"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"lngSN", ParamType::Int}};
    procs.push_back({QStringLiteral("prcBewTermineNehmen"), appointments, moveAppointments(1, 0)});
    procs.push_back({QStringLiteral("prcKliTermineNehmen"), appointments, moveAppointments(2, 0)});
    procs.push_back({QStringLiteral("prcMATermineZuBew"), appointments, moveAppointments(0, 1)});
    const std::vector<ProcParam> transfer{{"lngPNrAlt", ParamType::Int},
                                          {"lngPNrNeu", ParamType::Int},
                                          {"lngMandantAlt", ParamType::Int},
                                          {"lngMandantNeu", ParamType::Int}};
    procs.push_back({QStringLiteral("prcPerFilWechsel"), transfer, transferPerson(0)});
    procs.push_back({QStringLiteral("prcBewFilWechsel"), transfer, transferPerson(1)});
    procs.push_back({QStringLiteral("prcKliFilWechsel"), transfer, transferPerson(2)});
}

} // namespace zy::db
