#include "database/schema/schema.h"

// Pay groups, master tariffs and their activation per branch.
namespace zy::schema {

void addTariffs(std::vector<Table> &)
{
}

} // namespace zy::schema
