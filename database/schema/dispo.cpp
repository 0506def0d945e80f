/*
 * Describes the disposition board's part of the main store: two tables from addDispo and three
 * views from addDispoViews, all at the version in kDispoVersion. The views join order and
 * assignment rows to tblPers on persnr and Fil, and to tblDebit on nr and gruppe. These are the
 * same column pairs that the tblAufG indexes cover. AufMitKd uses inner joins and so drops
 * unmatched rows, while the other two views use left joins and keep them with null texts.
 */
#include "database/schema/schema.h"

// The disposition board: customer orders, disposition entries and the views the board
// reads assignments, orders and internal transfers through.
namespace zy::schema {

namespace {
// Shared by both functions so the tables and the views they read come in at one version; the
// anonymous namespace keeps it local to this file.
constexpr int kDispoVersion = 2;
} // namespace

// Builds tblAufG and tblDispo with positional column initializers. tblDispo has an index on USRIDX
// next to its foreign key into tblZyUser.
void addDispo(std::vector<Table> &tables)
{
    // Used as each table's version and as the since of the FilA, ID index only; the other indexes
    // and all columns take their defaults.
    constexpr int v = kDispoVersion;
    // Customer orders; an order is open while no employee is set.
    tables.push_back(Table{Store::Main, "tblAufG",
                           {
                               {"ID", Type::Int, false, true},
                               {"FilA", Type::Int, false, true},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"start", Type::Date},
                               {"ende", Type::Date},
                               {"nr", Type::Int},
                               {"gruppe", Type::Int},
                               {"arbbereich", Type::Text},
                               {"SchichtBeginn", Type::Text},
                               {"EinsatzPLZ", Type::Text},
                           },
                           {"ID", "FilA"},
                           {Index{{"persnr", "Fil", "start"}}, Index{{"nr", "gruppe"}}, {.columns = {"FilA", "ID"}, .since = v}},
                           {},
                           v});
    // Disposition entries; each belongs to the user who made it.
    tables.push_back(Table{Store::Main, "tblDispo",
                           {
                               {"DNr", Type::Int, true},
                               {"SN", Type::Int, false, true},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"start", Type::Date},
                               {"ende", Type::Date},
                               {"nr", Type::Int},
                               {"gruppe", Type::Int},
                               {"status", Type::Text},
                               {"USRIDX", Type::Int},
                               {"stdsatz", Type::Float},
                               {"Bemerkung", Type::Text},
                           },
                           {"DNr", "SN"},
                           {Index{{"persnr", "Fil", "start"}}, Index{{"USRIDX"}}},
                           {ForeignKey{{"USRIDX"}, "tblZyUser", {"USRIDX"}}},
                           v});
}

// Appends three views in order, each reading tables outside this file.
void addDispoViews(std::vector<View> &views)
{
    constexpr int v = kDispoVersion;
    // Only columns of a are selected, so the joins act as a filter. For example, an assignment
    // whose persnr is null, or whose customer is missing, matches no row and disappears from the
    // view.
    views.push_back(View{.name = "AufMitKd",
                         .select = "SELECT a.ID, a.FilA, a.persnr, a.Fil, a.\"start\", a.ende, a.nr, a.gruppe, "
                                   "a.SchichtBeginn FROM Zy.Auftrage a "
                                   "JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil "
                                   "JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe",
                         .since = v});
    // Left joins keep open orders, whose name_komplett then comes out null. With the standard ||
    // operator, a null abteilung also makes Firma null.
    views.push_back(View{.name = "qryBestellung",
                         .select = "SELECT b.ID, b.FilA, b.persnr, b.Fil, b.\"start\", b.ende, b.SchichtBeginn, "
                                   "d.bez || ' (' || d.abteilung || ')' AS Firma, b.nr, "
                                   "p.name || ', ' || p.vorname AS name_komplett, d.bez FROM Zy.tblAufG b "
                                   "LEFT JOIN Zy.tblDebit d ON d.nr = b.nr AND d.gruppe = b.gruppe "
                                   "LEFT JOIN Zy.tblPers p ON p.persnr = b.persnr AND p.Fil = b.Fil",
                         .since = v});
    // Left joins keep a transfer even when its cost centre or employee row is missing;
    // Beschreibung or name_komplett is then null.
    views.push_back(View{.name = "qryIntUeberl",
                         .select = "SELECT i.ID, i.FilA, i.persnr, i.Fil, i.\"start\", i.ende, i.SchichtBeginn, "
                                   "k.Beschreibung, i.KSt, p.name || ', ' || p.vorname AS name_komplett "
                                   "FROM Zy.tblIntUeberl i LEFT JOIN Zy.Kostenstellen k ON k.KSt = i.KSt "
                                   "LEFT JOIN Zy.tblPers p ON p.persnr = i.persnr AND p.Fil = i.Fil",
                         .since = v});
}

} // namespace zy::schema
