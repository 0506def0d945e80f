#include "database/schema/schema.h"

// Catalogues kept outside the system and read by its lists.
namespace zy::schema {

void addCatalogues(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main, "tblFilialen",
                           {
                               {"Fil", Type::Int, false, true},
                               {"FilFirma", Type::Text},
                           },
                           {"Fil"},
                           {}});
}

} // namespace zy::schema
