#include "database/procedures/registry.h"

namespace zy::db {

namespace {

// The employees, applicants and clients assigned to a pay group, in that order: a
// group that anybody belongs to is not deleted.
ProcResult prcTarifDel(const QSqlDatabase &db, const QVariantList &a)
{
    Result r = exec(db,
                    QStringLiteral("SELECT (SELECT COUNT(*) FROM Zy.tblPers WHERE TarID = ? AND TarSN = ?), "
                                   "(SELECT COUNT(*) FROM Zy.tblBew WHERE TarID = ? AND TarSN = ?), "
                                   "(SELECT COUNT(*) FROM Zy.tblKlienten WHERE TarID = ? AND TarSN = ?)"),
                    {a[0], a[1], a[0], a[1], a[0], a[1]});
    ProcResult result;
    result.columns << QStringLiteral("Mitarbeiter") << QStringLiteral("Bewerber") << QStringLiteral("Klienten");
    if (r.next())
        result.rows << QVariantList{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt()};
    return result;
}

} // namespace

void addAdministrationProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcTarifDel"), {{"lngTarID", ParamType::Int}, {"lngSN", ParamType::Int}}, prcTarifDel});
}

} // namespace zy::db
