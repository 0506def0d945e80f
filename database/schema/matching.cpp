#include "database/schema/schema.h"

// Matching: the search rows of each open search window, the driving-licence classes,
// ratings at customers and the coordinates of postcodes that the search steps read, and
// the person views of the hit list.
namespace zy::schema {

namespace {
constexpr int v = 2; // the release that added these
} // namespace

void addMatchingTables(std::vector<Table> &tables)
{
    // One row per search window and program run: the rows of two windows of one
    // installation never meet. ZuletztAm ages idle searches out.
    tables.push_back(Table{Store::Main, "tblPSucheLauf",
                           {
                               {"SuchID", Type::Int, true},
                               {"SN", Type::Int, false, true},
                               {"ZuletztAm", Type::Date},
                           },
                           {"SuchID"},
                           {Index{{"ZuletztAm"}}},
                           {},
                           v});
    // The order's qualifications; the grid writes Sel1.
    tables.push_back(Table{Store::Main, "tblPSuche2",
                           {
                               {"PSID", Type::Int, true},
                               {"SN", Type::Int, false, true},
                               {"SuchID", Type::Int, false, true},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"ID1", Type::Int},
                               {"ID2", Type::Int},
                               {"Str1", Type::Text},
                               {"Str2", Type::Text},
                               {"Str3", Type::Text},
                               {"Sel1", Type::Flag, false, true, "0"},
                           },
                           {"PSID"},
                           {Index{{"SuchID", "SN", "Sel1"}}},
                           {ForeignKey{{"SuchID"}, "tblPSucheLauf", {"SuchID"}, true}},
                           v});
    // The hits; PersArt ("P" or "B") is the kind of the step 1 that made the row. Every
    // step rewrites the points of thousands of rows: no index holds Val1, so that these
    // updates stay in place (on PostgreSQL in the room the fill factor leaves) instead of
    // adding index entries that the next read of the hit list has to walk past. The hit
    // list sorts a search's rows, found by the key, itself. No foreign key on SuchID: a
    // base selection writes tens of thousands of rows at once, and PostgreSQL checks such
    // a key row by row; the rows are written only by the search's own procedures with the
    // key of their search, and a start removes idle searches' rows itself. Every read of
    // the hit list sorts a search's rows: too few for parallel workers to pay. The rows
    // are a search's working state, rewritten by each step: on PostgreSQL they go without
    // the journal, which made up a good part of every step's time; after a crash of the
    // server the next step 1 builds them anew.
    tables.push_back(Table{Store::Main, "tblPSuche",
                           {
                               {"SN", Type::Int, false, true},
                               {"SuchID", Type::Int, false, true},
                               {"PersArt", Type::Text, false, true},
                               {"persnr", Type::Int, false, true},
                               {"Fil", Type::Int, false, true},
                               {"Val1", Type::Float},
                               {"Val2", Type::Float},
                               {"Str1", Type::Text},
                           },
                           {"SuchID", "SN", "persnr", "Fil"},
                           {},
                           {},
                           v,
                           50,
                           false,
                           true});
    tables.push_back(Table{Store::Main, "tblFSchein",
                           {
                               {"Klasse", Type::Text, false, true},
                               {"Beschreibung", Type::Text},
                           },
                           {"Klasse"},
                           {},
                           {},
                           v});
    // Grades (1,0 best to 6,0) of a person's assignment at a customer.
    tables.push_back(Table{Store::Main, "tblBewertungen",
                           {
                               {"BewID", Type::Int, true},
                               {"persnr", Type::Int, false, true},
                               {"Fil", Type::Int, false, true},
                               {"nr", Type::Int, false, true},
                               {"gruppe", Type::Int, false, true},
                               {"ID", Type::Int},
                               {"FilA", Type::Int},
                               {"Note", Type::Float, false, true},
                               {"Datum", Type::Date},
                           },
                           {"BewID"},
                           {Index{{"nr", "gruppe", "persnr", "Fil"}}},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblPLZGeo",
                           {
                               {"PLZ", Type::Text, false, true},
                               {"Breite", Type::Float, false, true},
                               {"Laenge", Type::Float, false, true},
                           },
                           {"PLZ"},
                           {},
                           {},
                           v});
}

void addMatchingViews(std::vector<View> &views)
{
    // The person row with the names of the search view that come from it, so that a
    // free field of step 3 compares the same column here.
    for (auto [name, table] : {std::pair{"qryPersonal2", "tblPers"}, std::pair{"qryBewerber2", "tblBew"}})
        views.push_back(View{.name = name,
                             .select = keep(QStringLiteral(
                                                "SELECT p.*, TRIM(COALESCE(p.name, '')) || ', ' || "
                                                "TRIM(COALESCE(p.vorname, '')) AS name_komplett, p.adresse AS A1, "
                                                "p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, st.staat_tx, "
                                                "TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || "
                                                "COALESCE(p.beruf3, '')) AS berufe FROM Zy.%1 p "
                                                "LEFT JOIN Zy.Staaten st ON st.staat = p.staat")
                                                .arg(QLatin1String(table))),
                             .since = v});
}

} // namespace zy::schema
