#include "database/schema/schema.h"

// The gross pay card and the health insurer window: the two catalogues of the
// insurer window's lists, and the views the year view reads assignments and
// internal transfers through.
namespace zy::schema {

namespace {
constexpr int kGrossPayVersion = 2;
} // namespace

void addGrossPayTables(std::vector<Table> &tables)
{
    constexpr int v = kGrossPayVersion;
    // Kept outside the system; the insurer window offers them ordered by number.
    tables.push_back(Table{Store::Main, "tblKassenart",
                           {
                               {"KassenArt", Type::Int, false, true},
                               {"KassenArtBezeichnung", Type::Text},
                           },
                           {"KassenArt"},
                           {},
                           {},
                           v});
    // The federal states with the number of their business office, offered by name.
    tables.push_back(Table{Store::Main, "tblBLaender",
                           {
                               {"SBSNr", Type::Int, false, true},
                               {"BLandTx", Type::Text},
                           },
                           {"SBSNr"},
                           {Index{{"BLandTx"}}},
                           {},
                           v});
}

void addGrossPayViews(std::vector<View> &views)
{
    constexpr int v = kGrossPayVersion;
    views.push_back(View{.name = "qryAufKunden",
                         .select = "SELECT a.ID, a.FilA, a.\"start\", a.ende, d.bez, a.nr, a.gruppe, a.persnr, a.Fil "
                                   "FROM Zy.Auftrage a JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe",
                         .since = v});
    views.push_back(View{.name = "qryAufKostenst",
                         .select = "SELECT i.ID, i.FilA, i.\"start\", i.ende, k.Beschreibung, i.KSt, i.persnr, i.Fil "
                                   "FROM Zy.tblIntUeberl i JOIN Zy.Kostenstellen k ON k.KSt = i.KSt",
                         .since = v});
}

} // namespace zy::schema
