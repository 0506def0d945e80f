#include "database/procedures/registry.h"

namespace zy::db {

namespace {

// The contact persons of a customer or prospect: the two held in its own row (PaNr 0
// and 1, PASN 0), then its further contact rows. One statement for all of them.
ProcResult contacts(const QSqlDatabase &db, const QString &sql, const QVariantList &a)
{
    Result r = exec(db, sql, {a[0], a[1], a[0], a[1], a[0], a[1]});
    ProcResult result = ProcResult::fromQuery(r.query());
    return result;
}

ProcResult prcKdAnspID(const QSqlDatabase &db, const QVariantList &a)
{
    return contacts(db,
                    QStringLiteral("SELECT 0 AS PaNr, 0 AS PASN, ansp1 AS AP, anspbem1 AS Bemerkung, 0 AS Folge FROM Zy.tblDebit "
                                   "WHERE nr = ? AND gruppe = ? "
                                   "UNION ALL SELECT 1, 0, ansp2, anspbem2, 1 FROM Zy.tblDebit WHERE nr = ? AND gruppe = ? "
                                   "UNION ALL SELECT PaNr, SN, PaName, PaBem, 2 FROM Zy.tblDebPa WHERE nr = ? AND gruppe = ? "
                                   "ORDER BY 5, 1, 2"),
                    a);
}

ProcResult prcInAnspID(const QSqlDatabase &db, const QVariantList &a)
{
    return contacts(db,
                    QStringLiteral("SELECT 0 AS PaNr, 0 AS PASN, ansp1 AS AP, anspbem1 AS Bemerkung, 0 AS Folge FROM "
                                   "Zy.tblInteress WHERE nr = ? AND gruppe = ? "
                                   "UNION ALL SELECT 1, 0, ansp2, anspbem2, 1 FROM Zy.tblInteress WHERE nr = ? AND gruppe = ? "
                                   "UNION ALL SELECT PaNr, SN, PaName, PaBem, 2 FROM Zy.tblIntPa WHERE nr = ? AND gruppe = ? "
                                   "ORDER BY 5, 1, 2"),
                    a);
}

} // namespace

void addCustomerProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> key{{"lngKNr", ParamType::Int}, {"lngGrp", ParamType::Int}};
    procs.push_back({QStringLiteral("prcKdAnspID"), key, prcKdAnspID});
    procs.push_back({QStringLiteral("prcInAnspID"), key, prcInAnspID});
}

} // namespace zy::db
