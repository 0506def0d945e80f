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

    // Municipalities with their post codes; the key pairs a municipality with each of
    // its post codes. Looked up by post code.
    tables.push_back(Table{Store::Main, "tblGemeinden",
                           {
                               {"GeLand", Type::Text},
                               {"GePLZ", Type::Text, false, true},
                               {"GeBez", Type::Text},
                               {"GeVorw", Type::Text},
                               {"GeKennz", Type::Text, false, true},
                               {"GeFANr", Type::Text},
                           },
                           {"GeKennz", "GePLZ"},
                           {Index{{"GePLZ"}}}});

    // The catalogue pickers read these whole; their lists are ordered by name.
    tables.push_back(Table{Store::Main, "tblBanken",
                           {
                               {"BBank", Type::Text, false, true},
                               {"BOrt", Type::Text, false, true},
                               {"BPLZ", Type::Text},
                               {"BBLZ", Type::Text, false, true},
                           },
                           {"BBLZ", "BBank", "BOrt"},
                           {}});
    tables.push_back(Table{Store::Main, "tblBKlassen",
                           {
                               {"BeBez", Type::Text, false, true},
                               {"BeKlasse", Type::Int, false, true},
                           },
                           {"BeBez", "BeKlasse"},
                           {}});
    tables.push_back(Table{Store::Main, "tblFinAmt",
                           {
                               {"FinAmtLand", Type::Text},
                               {"FinAmtBez", Type::Text},
                               {"FinAmtFANr", Type::Text, false, true},
                           },
                           {"FinAmtFANr"},
                           {Index{{"FinAmtBez"}}}});
}

} // namespace zy::schema
