#include "database/procedures/history.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"

#include <QDate>
#include <QStringList>

// The procedures of the master-data history: a new entry from a month on, the whole
// state of an employee at a date, and the rows of the history printout.
namespace zy::db {

namespace {


// The first day of the date's month.
QDate monthStart(const QVariant &v)
{
    const QDate d = dateOf(v);
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

// prcPHistNeu (lngPNr, lngMandant, HDatum, lngUSRIDX, lngSN): an entry of the employee
// valid from the first day of HDatum's month, holding the state valid then (the entry
// in force, else the person row), stamped with the user and the installation. One row
// with the column Angelegt: 1 when this call created the entry, 0 when the month
// already has one (the unique key decides between two workstations) or the employee
// does not exist.
ProcResult prcPHistNeu(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = [] {
        const QStringList kept = keptColumns();
        QStringList from;
        for (const QString &c : kept)
            from << historyStateColumn(QStringLiteral("p"), c);
        return QStringLiteral("INSERT INTO Zy.tblPHist (SN, persnr, Fil, GiltAbMonat, GiltAbJahr, GDatum, PerHistIDX, "
                              "WhoChngUSRIDX, %1) "
                              "SELECT ?, p.persnr, p.Fil, ?, ?, ?, (SELECT COALESCE(MAX(x.PerHistIDX), 0) + 1 "
                              "FROM Zy.tblPHist x WHERE (x.persnr = p.persnr) AND (x.Fil = p.Fil)), ?, %2 "
                              "FROM Zy.tblPers p LEFT JOIN Zy.tblPHist h ON h.PHistID = %3 "
                              "WHERE (p.persnr = ?) AND (p.Fil = ?) "
                              "ON CONFLICT (persnr, Fil, GDatum) DO NOTHING")
            .arg(kept.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                 validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"), QStringLiteral("?")));
    }();
    const QDate first = monthStart(a.value(2));
    // The installation number is half of the entry's key.
    if (a.value(0).isNull() || a.value(1).isNull() || !first.isValid() || a.value(4).isNull())
        throw DbError(QStringLiteral("Für einen Historieneintrag fehlen Nummer, Filiale, Datum oder Installationsnummer."),
                      sql);
    Result q = exec(db, sql,
                    {a.value(4), first.month(), first.year(), first, a.value(3), first, a.value(0), a.value(1)});
    ProcResult r;
    r.columns << QStringLiteral("Angelegt");
    r.rows << QVariantList{q.numRowsAffected() > 0 ? 1 : 0};
    return r;
}

// prcPersonal2 (lngPNr, lngMandant, HDatum): the employee's whole state at the date,
// every column of the person row with those an entry keeps taken from the entry valid
// then (the same lookup as prcPHist and prcPHistGet); no row for an unknown employee.
ProcResult prcPersonal2(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = [] {
        std::vector<QString> columns;
        for (const schema::Column &c : mainTable("tblPers").columns)
            columns.push_back(QString::fromLatin1(c.name));
        return QStringLiteral("SELECT %1, h.PHistID AS PHistID, h.GDatum AS GDatum FROM Zy.tblPers p "
                              "LEFT JOIN Zy.tblPHist h ON h.PHistID = %2 WHERE (p.persnr = ?) AND (p.Fil = ?)")
            .arg(stateSelect(columns),
                 validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"), QStringLiteral("?")));
    }();
    Result q = exec(db, sql, {a.value(2), a.value(0), a.value(1)});
    return ProcResult::fromQuery(q.query());
}

// prcPTarHist (lngPNr, lngMandant, lngSN): the rows of the history printout, oldest
// first: the person row (valid from the entry date) and then each entry: valid from,
// the pay group or "Keine Tarifbindung", wages, salaries, supplements, hours and job
// share, and the employee. lngSN names the installation and selects nothing. One statement.
ProcResult prcPTarHist(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString part = QStringLiteral(
        "SELECT %1 AS GiltAb, %2 AS Reihe, CASE WHEN COALESCE(s.TarBindung, 0) = 0 THEN 'Keine Tarifbindung' "
        "ELSE t.TarName END AS Entgeltgruppe, s.stdlohn AS stdlohn, %3 AS PLohn, s.gehalt AS gehalt, %4 AS PGehalt, "
        "s.TarZulage AS TarZulage, s.TarZulageUP AS TarZulageUP, s.std AS std, s.wostd AS wostd, "
        "s.BeschAnt AS BeschAnt, s.persnr AS persnr, s.Fil AS Fil FROM %5 s LEFT JOIN Zy.tblTarife t ON (t.TarID = s.TarID) AND (t.SN = s.TarSN) "
        "WHERE (s.persnr = ?) AND (s.Fil = ?)");
    static const QString sql =
        part.arg(QStringLiteral("s.ein"), QStringLiteral("0"), QStringLiteral("s.PLohn"), QStringLiteral("s.PGehalt"),
                 QStringLiteral("Zy.tblPers"))
        + QStringLiteral(" UNION ALL ")
        + part.arg(QStringLiteral("s.GDatum"), QStringLiteral("s.PHistID"), QStringLiteral("NULL"),
                   QStringLiteral("NULL"), QStringLiteral("Zy.tblPHist"));
    Result q = exec(db, sql, {a.value(0), a.value(1), a.value(0), a.value(1)});
    ProcResult r = ProcResult::fromQuery(q.query());
    // Oldest first by the valid-from date; the person row leads.
    std::stable_sort(r.rows.begin(), r.rows.end(), [](const QVariantList &x, const QVariantList &y) {
        const bool xPerson = x.at(1).toLongLong() == 0;
        const bool yPerson = y.at(1).toLongLong() == 0;
        if (xPerson != yPerson)
            return xPerson;
        return dateOf(x.at(0)) < dateOf(y.at(0));
    });
    return r;
}

} // namespace

const schema::Table &mainTable(const char *name)
{
    const schema::Table *t = schema::findTable(schema::Store::Main, QString::fromLatin1(name));
    if (!t)
        throw std::logic_error(std::string("no table ") + name);
    return *t;
}

bool tableHasColumn(const schema::Table &table, const QString &column)
{
    for (const schema::Column &c : table.columns)
        if (column.compare(QString::fromLatin1(c.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void addMasterHistoryProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPHistNeu"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"HDatum", ParamType::Date},
                      {"lngUSRIDX", ParamType::Int},
                      {"lngSN", ParamType::Int}},
                     prcPHistNeu});
    procs.push_back({QStringLiteral("prcPersonal2"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"HDatum", ParamType::Date}},
                     prcPersonal2});
    procs.push_back({QStringLiteral("prcPTarHist"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"lngSN", ParamType::Int}},
                     prcPTarHist});
}

} // namespace zy::db
