#include "database/procedures/registry.h"

namespace zy::db {

namespace {

// Who still names a pay group: the employees (by their own group or by any history
// entry, which the pay data read first), the applicants and the clients, in that
// order; then the other groups whose regrouping rule leads to it. A group that
// anything names is not deleted.
ProcResult prcTarifDel(const QSqlDatabase &db, const QVariantList &a)
{
    Result r = exec(db,
                    QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT persnr, Fil FROM Zy.tblPers WHERE TarID = ? AND TarSN = ? "
                                   "UNION SELECT persnr, Fil FROM Zy.tblPHist WHERE TarID = ? AND TarSN = ?) e), "
                                   "(SELECT COUNT(*) FROM Zy.tblBew WHERE TarID = ? AND TarSN = ?), "
                                   "(SELECT COUNT(*) FROM Zy.tblKlienten WHERE TarID = ? AND TarSN = ?), "
                                   "(SELECT COUNT(*) FROM Zy.tblTarife WHERE UmgrTarID = ? AND UmgrTarSN = ? "
                                   "AND NOT (TarID = ? AND SN = ?))"),
                    {a[0], a[1], a[0], a[1], a[0], a[1], a[0], a[1], a[0], a[1], a[0], a[1]});
    ProcResult result;
    result.columns << QStringLiteral("Mitarbeiter") << QStringLiteral("Bewerber") << QStringLiteral("Klienten")
                   << QStringLiteral("Entgeltgruppen");
    if (r.next())
        result.rows << QVariantList{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt()};
    return result;
}

} // namespace

void addAdministrationProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcTarifDel"), {{"lngTarID", ParamType::Int}, {"lngSN", ParamType::Int}}, prcTarifDel});
}

} // namespace zy::db
