#include "database/procedures/registry.h"

namespace zy::db {

// prcGetGrpRecht: the stored right of a user group for a function id in a branch.
// One row with one column "Recht": the branch's own row wins over the row of
// branch 0 (every branch); no row when neither exists, so that the caller falls
// back to the user level.
static ProcResult prcGetGrpRecht(const QSqlDatabase &db, const QVariantList &a)
{
    Result q = exec(db,
                       QStringLiteral("SELECT Recht FROM Zy.tblGrpRechte "
                                      "WHERE GrpID = ? AND GrpSN = ? AND MenID = ? AND (Mandant = ? OR Mandant = 0) "
                                      "ORDER BY Mandant DESC"),
                       {a.value(2), a.value(3), a.value(0), a.value(1)});
    ProcResult r;
    r.columns << QStringLiteral("Recht");
    if (q.next())
        r.rows << QVariantList{value(q, 0)};
    return r;
}

void addRightsProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcGetGrpRecht"),
                     {{"lngMenID", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngGrpID", ParamType::Int},
                      {"lngGrpSN", ParamType::Int}},
                     prcGetGrpRecht});
}

} // namespace zy::db
