#include "database/procedures/registry.h"

namespace zy::db {

void addPersonDataProcedures(std::vector<Procedure> &)
{
}

} // namespace zy::db
