#include "database/schema/schema.h"

// Shift planning: the catalogue of shift codes and the monthly plan of an employee,
// one row per calendar week and month.
namespace zy::schema {

void addHours(std::vector<Table> &tables)
{
    constexpr int v = 2;
    // Codes of a shift or day; SCodeNichtNach lists the codes that may not come the day
    // before this one.
    tables.push_back(Table{Store::Main, "tblSCodes",
                           {
                               {"SCodeKurz", Type::Text, false, true},
                               {"SCodeLang", Type::Text},
                               {"SCodeNichtNach", Type::Text},
                               {"SCodeReihe", Type::Int},
                               {"SCodeColor", Type::Int},
                           },
                           {"SCodeKurz"},
                           {Index{{"SCodeReihe"}, false, nullptr, nullptr, v}},
                           {},
                           v});
    // A week that spans two months has a row in each; each row holds its month's days.
    tables.push_back(Table{Store::Main, "tblSchichtplanung",
                           {
                               {"persnr", Type::Int, false, true},
                               {"Fil", Type::Int, false, true},
                               {"Jahr", Type::Int, false, true},
                               {"Monat", Type::Int, false, true},
                               {"KW", Type::Int, false, true},
                               {"SN", Type::Int},
                               {"T1d_Plan", Type::Text},
                               {"T2d_Plan", Type::Text},
                               {"T3d_Plan", Type::Text},
                               {"T4d_Plan", Type::Text},
                               {"T5d_Plan", Type::Text},
                               {"T6d_Plan", Type::Text},
                               {"T7d_Plan", Type::Text},
                           },
                           {"persnr", "Fil", "Jahr", "Monat", "KW"},
                           {},
                           {},
                           v});
}

} // namespace zy::schema
