#include "database/procedures/registry.h"

#include <QStringList>

// The accident report printout: one row with every column of the report and the
// employee's columns that the statutory form prints.
namespace zy::db {

namespace {

// Column names as the form knows them, whatever case the engine reports.
const QStringList &reportColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("UnfAnzIDX"), QStringLiteral("UAKey"), QStringLiteral("SN"), QStringLiteral("persnr"),
                      QStringLiteral("Fil"), QStringLiteral("UADatum"), QStringLiteral("WhoChngUSRIDX")};
        for (const char *f : {"U40", "U24A", "U27A", "U27B", "U27C", "U27D", "U27E", "U31", "U38", "U39A", "U21", "U22",
                              "U36", "U37A", "U23", "U29A", "U29B", "U30A", "U30B", "U14", "U28C", "U28D", "U28E",
                              "U28A", "U28B", "U20B", "U20C", "U20D", "U20A"})
            c << QString::fromLatin1(f);
        return c;
    }();
    return columns;
}

const QStringList &employeeColumns()
{
    static const QStringList columns{QStringLiteral("name"),  QStringLiteral("vorname"), QStringLiteral("geb"),
                                     QStringLiteral("geschl"), QStringLiteral("adresse"), QStringLiteral("Land1"),
                                     QStringLiteral("plz"),   QStringLiteral("ort"),     QStringLiteral("staat"),
                                     QStringLiteral("ein"),   QStringLiteral("beruf1"),  QStringLiteral("rv_nr"),
                                     QStringLiteral("kk")};
    return columns;
}

// prcUnfAnz (lngUANr, lngSN): the report of that key with its employee; no row without it.
ProcResult prcUnfAnz(const QSqlDatabase &db, const QVariantList &a)
{
    QStringList select;
    for (const QString &c : reportColumns())
        select << QStringLiteral("u.") + c;
    for (const QString &c : employeeColumns())
        select << QStringLiteral("p.") + c;
    Result q = exec(db,
                    QStringLiteral("SELECT %1 FROM Zy.tblUnfAnz u LEFT JOIN Zy.tblPers p ON (p.persnr = u.persnr) AND "
                                   "(p.Fil = u.Fil) WHERE (u.UAKey = ?) AND (u.SN = ?)")
                        .arg(select.join(QStringLiteral(", "))),
                    {a.value(0), a.value(1)});
    ProcResult r = ProcResult::fromQuery(q.query());
    r.columns = reportColumns() + employeeColumns();
    return r;
}

} // namespace

void addAccidentProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcUnfAnz"), {{"lngUANr", ParamType::Int}, {"lngSN", ParamType::Int}}, prcUnfAnz});
}

} // namespace zy::db
