#include "database/schema/schema.h"

// The kinds of occupational health examination an employee's examinations are picked
// from; the rows come from outside (the office keeps its own catalogue).
namespace zy::schema {

void addExaminationTables(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main, "tblGKatalog",
                           {
                               {.name = "GNr", .type = Type::Int, .notNull = true, .since = 2},
                               {.name = "GText", .type = Type::Text, .since = 2},
                               {.name = "GKosten", .type = Type::Currency, .since = 2},
                           },
                           {"GNr"},
                           {},
                           {},
                           2});
}

} // namespace zy::schema
