#include "database/procedures/registry.h"
#include "database/schema/schema.h"

#include <QSqlQuery>
#include <QStringList>

// The procedures of the master record: creating a person row under a number the office
// chose, and the history entries that an exit date leaves dangling.
namespace zy::db {

namespace {

// A new person starts with the defaults below; everything else stays empty until the
// user fills it in the window. The pay type is left empty on purpose: the save reminds
// the user to assign one.
QString insertNewPerson(const char *table)
{
    QStringList columns{QStringLiteral("persnr"),     QStringLiteral("Fil"),       QStringLiteral("WhoChngUSRIDX"),
                        QStringLiteral("TarBindung"), QStringLiteral("BeschAnt"),  QStringLiteral("AZKtoJN"),
                        QStringLiteral("AZKtoLimit"), QStringLiteral("Befristet"), QStringLiteral("Elternsch"),
                        QStringLiteral("Pfaend"),     QStringLiteral("Gleitzone"), QStringLiteral("Export"),
                        QStringLiteral("GedrucktAV")};
    QStringList values{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),      QStringLiteral("0"),
                       QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100000"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),      QStringLiteral("0"),
                       QStringLiteral("0")};
    // The entry and exit checklists of a new person are open.
    for (const char prefix : {'E', 'A'}) {
        for (int i = 1; i <= 20; ++i) {
            columns << QStringLiteral("flg%1%2").arg(QLatin1Char(prefix)).arg(i, 2, 10, QLatin1Char('0'));
            values << QStringLiteral("0");
        }
    }
    return QStringLiteral("INSERT INTO Zy.%1 (%2) VALUES (%3) ON CONFLICT (persnr, Fil) DO NOTHING")
        .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// prcPerNeu, prcBewNeu, prcKliNeu (lngPNr, lngMandant, lngUSRIDX): create the person
// row with that number in that branch, stamped with the user. Returns one row with the
// column Angelegt: 1 when this call created the row, 0 when the number was already
// taken in the branch (another workstation created it a moment earlier). The key
// decides, so two workstations can never both create the same number, and an existing
// row is never overwritten.
ProcBody newPerson(const char *table)
{
    const QString sql = insertNewPerson(table);
    return [sql](const QSqlDatabase &db, const QVariantList &a) {
        if (a.value(0).isNull() || a.value(1).isNull())
            throw DbError(QStringLiteral("Für eine neue Person fehlen Nummer oder Filiale."), sql);
        Result q = exec(db, sql, {a.value(0), a.value(1), a.value(2)});
        ProcResult r;
        r.columns << QStringLiteral("Angelegt");
        r.rows << QVariantList{q.numRowsAffected() > 0 ? 1 : 0};
        return r;
    };
}

// Columns that belong to one employment, not to the person, and stay with the target of
// a copy: the key, the entry, probation, exit and notice dates, the fixed term with its
// reason and end dates, the reason of leaving, the count of earlier employments, the
// entry and exit checklists and the user stamp of the row.
bool staysWithTarget(const QString &column)
{
    static const QStringList kept{
        QStringLiteral("persnr"),        QStringLiteral("Fil"),           QStringLiteral("ein"),
        QStringLiteral("probe"),         QStringLiteral("aus"),           QStringLiteral("GekAm"),
        QStringLiteral("Befristet"),     QStringLiteral("BefGrund"),      QStringLiteral("BefristetBis"),
        QStringLiteral("BefristetBis2"), QStringLiteral("BefristetBis3"), QStringLiteral("BefristetBis4"),
        QStringLiteral("BefristetBis5"), QStringLiteral("KndGrund"),      QStringLiteral("zweitb"),
        QStringLiteral("WhoChngUSRIDX")};
    return kept.contains(column) || column.startsWith(QLatin1String("flgE")) || column.startsWith(QLatin1String("flgA"));
}

// prcPerKopieren, prcBewKopieren, prcKliKopieren (lngPNr1, lngMandant1, lngPNr2,
// lngMandant2, lngSN): the master data of person 2 written into the row of person 1 in
// one statement: names, birth data, addresses, contact, occupations, pay type and pay,
// bank, tax and insurance data, vacation figures, documents and photo; everything but
// the columns of staysWithTarget. Dependent rows are not copied. lngSN names the
// installation and changes nothing here. No rows.
ProcBody copyPerson(const char *table)
{
    QStringList sets;
    for (const schema::Column &c : schema::findTable(schema::Store::Main, QLatin1String(table))->columns) {
        const QString name = QString::fromLatin1(c.name);
        if (!staysWithTarget(name))
            sets << QStringLiteral("%1 = s.%1").arg(name);
    }
    const QString sql = QStringLiteral("UPDATE Zy.%1 AS t SET %2 FROM Zy.%1 AS s "
                                       "WHERE (t.persnr = ?) AND (t.Fil = ?) AND (s.persnr = ?) AND (s.Fil = ?)")
                            .arg(QLatin1String(table), sets.join(QStringLiteral(", ")));
    return [sql](const QSqlDatabase &db, const QVariantList &a) {
        exec(db, sql, {a.value(0), a.value(1), a.value(2), a.value(3)});
        return ProcResult();
    };
}

// prcPHistAustritt (lngPNr, lngMandant): the employee's history entries that begin
// after the exit date, oldest first; the first column is the entry's valid-from date,
// which the load names in the process log so that the user can delete them. No rows
// without an exit date.
ProcResult prcPHistAustritt(const QSqlDatabase &db, const QVariantList &a)
{
    Result q =
        exec(db,
             QStringLiteral("SELECT h.GDatum, h.PHistID, h.SN, h.GiltAbMonat, h.GiltAbJahr "
                            "FROM Zy.tblPHist h JOIN Zy.tblPers p ON (p.persnr = h.persnr) AND (p.Fil = h.Fil) "
                            "WHERE (h.persnr = ?) AND (h.Fil = ?) AND (p.aus IS NOT NULL) AND (h.GDatum > p.aus) "
                            "ORDER BY h.GDatum, h.PHistID, h.SN"),
             {a.value(0), a.value(1)});
    return ProcResult::fromQuery(q.query());
}

} // namespace

void addPersonnelProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> creation{
        {"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"lngUSRIDX", ParamType::Int}};
    procs.push_back({QStringLiteral("prcPerNeu"), creation, newPerson("tblPers")});
    procs.push_back({QStringLiteral("prcBewNeu"), creation, newPerson("tblBew")});
    procs.push_back({QStringLiteral("prcKliNeu"), creation, newPerson("tblKlienten")});
    const std::vector<ProcParam> copy{{"lngPNr1", ParamType::Int},
                                      {"lngMandant1", ParamType::Int},
                                      {"lngPNr2", ParamType::Int},
                                      {"lngMandant2", ParamType::Int},
                                      {"lngSN", ParamType::Int}};
    procs.push_back({QStringLiteral("prcPerKopieren"), copy, copyPerson("tblPers")});
    procs.push_back({QStringLiteral("prcBewKopieren"), copy, copyPerson("tblBew")});
    procs.push_back({QStringLiteral("prcKliKopieren"), copy, copyPerson("tblKlienten")});
    procs.push_back({QStringLiteral("prcPHistAustritt"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}},
                     prcPHistAustritt});
}

} // namespace zy::db
