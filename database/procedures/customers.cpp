#include "database/procedures/registry.h"

namespace zy::db {

namespace {

// The contact persons of a customer or prospect: the two held in its own row (PaNr 0
// and 1, PASN 0), then its further contact rows. One statement for all of them; the
// tables come from the two fixed pairs below.
ProcResult contacts(const QSqlDatabase &db, const char *ownTable, const char *contactTable, const QVariantList &a)
{
    const QString sql = QStringLiteral("SELECT 0 AS PaNr, 0 AS PASN, ansp1 AS AP, anspbem1 AS Bemerkung, 0 AS Folge FROM %1 "
                                       "WHERE nr = ? AND gruppe = ? "
                                       "UNION ALL SELECT 1, 0, ansp2, anspbem2, 1 FROM %1 WHERE nr = ? AND gruppe = ? "
                                       "UNION ALL SELECT PaNr, SN, PaName, PaBem, 2 FROM %2 WHERE nr = ? AND gruppe = ? "
                                       "ORDER BY 5, 1, 2")
                            .arg(QLatin1String(ownTable), QLatin1String(contactTable));
    Result r = exec(db, sql, {a[0], a[1], a[0], a[1], a[0], a[1]});
    return ProcResult::fromQuery(r.query());
}

ProcResult prcKdAnspID(const QSqlDatabase &db, const QVariantList &a)
{
    return contacts(db, "Zy.tblDebit", "Zy.tblDebPa", a);
}

ProcResult prcInAnspID(const QSqlDatabase &db, const QVariantList &a)
{
    return contacts(db, "Zy.tblInteress", "Zy.tblIntPa", a);
}

} // namespace

void addCustomerProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> key{{"lngKNr", ParamType::Int}, {"lngGrp", ParamType::Int}};
    procs.push_back({QStringLiteral("prcKdAnspID"), key, prcKdAnspID});
    procs.push_back({QStringLiteral("prcInAnspID"), key, prcInAnspID});
}

} // namespace zy::db
