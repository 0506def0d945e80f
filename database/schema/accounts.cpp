#include "database/schema/schema.h"

// The accounts of an employee: advances, the monthly working-time and vacation
// account, the hours recording it is built from, issued items and transponders.
namespace zy::schema {

namespace {

// The quantity columns of an hours row (allowances, supplements, kinds of hours).
const char *const kQuantityColumns[] = {
    "ANleist01_anz", "ANleist02_anz", "ANleist03_anz", "ANleist04_anz", "ANleist05_anz", "ANleist06_anz",
    "ANleist08_anz", "ANleist11_anz", "ANleist12_anz", "ANleist13_anz", "ANleist14_anz", "ANleist15_anz",
    "ANleist16_anz", "ANleist17_anz", "ANleist18_anz", "ANleist19_anz", "ANleist20_anz", "ANleist21_anz",
    "ANleist22_anz", "ANleist23_anz", "ANleist24_anz", "ANleist25_anz", "ANleist26_anz", "ANleist27_anz",
    "ANleist28_anz", "ANleist29_anz", "ANleist30_anz", "ANleist31_anz", "ANleist32_anz", "ANleist34_anz",
    "ANleist35_anz", "ANleist36_anz", "ANleist37_anz", "ANleist38_anz", "ANleist39_anz", "ANleist42_anz",
    "ANleist44_anz", "ANleist46_anz"};

} // namespace

void addAccounts(std::vector<Table> &tables)
{
    // Advances, set against a pay month; lists read them per person and pay month.
    tables.push_back(Table{Store::Main, "tblAbschlaege",
                           {
                               {"AbschlID", Type::Int, true},
                               {"SN", Type::Int},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"AbschlDatum", Type::Date},
                               {"AbschBetrag", Type::Currency},
                               {"USRIDX", Type::Int},
                               {"LohnJahr", Type::Int},
                               {"LohnMonat", Type::Int},
                               {"bestaetigt", Type::Flag, false, false, "0"},
                               {"KasseID", Type::Int},
                               {"KasseSN", Type::Int},
                               {"KasseFilA", Type::Int},
                           },
                           {"AbschlID"},
                           {Index{{"persnr", "Fil", "LohnJahr", "LohnMonat"}},
                            Index{{"persnr", "Fil", "AbschlDatum"}},
                            Index{{"LohnJahr", "LohnMonat"}},
                            Index{{"AbschlDatum"}}}});

    // One row per employee and closed month, written by the payroll. The key also
    // serves the reads of a person's latest month; the lists over all employees read
    // one month.
    tables.push_back(Table{Store::Main, "AZKto",
                           {
                               {"persnr", Type::Int, false, true},
                               {"Fil", Type::Int, false, true},
                               {"jahr", Type::Int, false, true},
                               {"monat", Type::Int, false, true},
                               {"UMonat", Type::Float},
                               {"kto_urlvj", Type::Float},
                               {"kto_url", Type::Float},
                               {"UrlAnspr", Type::Float},
                               {"kto_vaz_vormonat", Type::Float},
                               {"kto_vaz", Type::Float},
                               {"Abgest", Type::Flag, false, false, "0"},
                               {"ZMonat", Type::Float},
                               {"LMonat", Type::Float},
                               {"ZWert", Type::Float},
                           },
                           {"persnr", "Fil", "jahr", "monat"},
                           {Index{{"jahr", "monat"}}}});

    // Hours per employee, calendar week within one month and order; the row with
    // ID 0 is the week row: the hours and day codes of each weekday. StdID is the
    // row's own key (the system names none).
    std::vector<Column> hours{
        {"StdID", Type::Int, true},
        {"persnr", Type::Int},
        {"Fil", Type::Int},
        {"Jahr", Type::Int},
        {"Monat", Type::Int},
        {"kw", Type::Int},
        {"ID", Type::Int},
        {"FilA", Type::Int},
        {"Abgerechnet", Type::Flag, false, false, "0"},
        {"T1d", Type::Float},
        {"T2d", Type::Float},
        {"T3d", Type::Float},
        {"T4d", Type::Float},
        {"T5d", Type::Float},
        {"T6d", Type::Float},
        {"T7d", Type::Float},
        {"T1d_code", Type::Text},
        {"T2d_code", Type::Text},
        {"T3d_code", Type::Text},
        {"T4d_code", Type::Text},
        {"T5d_code", Type::Text},
        {"T6d_code", Type::Text},
        {"T7d_code", Type::Text},
    };
    for (const char *c : kQuantityColumns)
        hours.push_back({c, Type::Float});
    tables.push_back(Table{Store::Main, "tblStd", hours, {"StdID"},
                           {Index{{"persnr", "Fil", "Jahr", "Monat", "kw", "ID"}},
                            Index{{"Jahr", "Monat"}},
                            Index{{"ID", "FilA"}},
                            // the week rows of an employee's year, read at once by the gross pay card
                            Index{.columns = {"persnr", "Fil", "ID", "Jahr"}, .since = 2},
                            // one week row (ID 0) per employee, month and week, whoever writes at once
                            Index{.columns = {"persnr", "Fil", "Jahr", "Monat", "kw"},
                                  .unique = true,
                                  .since = kOneWeekRowVersion,
                                  .where = "ID = 0"}}});

    // Items issued against a deposit, the item catalogue, and the transponders of the
    // time recording; new in this release.
    constexpr int v = 2;
    tables.push_back(Table{Store::Main, "tblAusgL",
                           {
                               {.name = "ALNr", .type = Type::Int, .identity = true, .since = v},
                               {.name = "SN", .type = Type::Int, .since = v},
                               {.name = "persnr", .type = Type::Int, .since = v},
                               {.name = "Fil", .type = Type::Int, .since = v},
                               {.name = "Sache", .type = Type::Text, .since = v},
                               {.name = "Wert", .type = Type::Currency, .since = v},
                               {.name = "Ausgabe", .type = Type::Date, .since = v},
                               {.name = "GebuchtE", .type = Type::Flag, .defaultSql = "0", .since = v},
                               {.name = "Rckgabe", .type = Type::Date, .since = v},
                               {.name = "GebuchtR", .type = Type::Flag, .defaultSql = "0", .since = v},
                           },
                           {"ALNr", "SN"},
                           {Index{.columns = {"persnr", "Fil", "Ausgabe"}, .since = v}},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblSachen",
                           {
                               {.name = "SachID", .type = Type::Int, .identity = true, .since = v},
                               {.name = "SachBeschr", .type = Type::Text, .since = v},
                               {.name = "Wert", .type = Type::Currency, .since = v},
                           },
                           {"SachID"},
                           {},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblGPRSZE_Transponder",
                           {
                               {.name = "GPRZZETrID", .type = Type::Int, .identity = true, .since = v},
                               {.name = "SN", .type = Type::Int, .since = v},
                               {.name = "persnr", .type = Type::Int, .since = v},
                               {.name = "Fil", .type = Type::Int, .since = v},
                               {.name = "TransponderNr", .type = Type::Text, .since = v},
                               {.name = "SyncID", .type = Type::Text, .since = v},
                               {.name = "TrGiltVon", .type = Type::Date, .since = v},
                               {.name = "TrGiltBis", .type = Type::Date, .since = v},
                               {.name = "TrBemerkung", .type = Type::Text, .since = v},
                           },
                           {"GPRZZETrID", "SN"},
                           {Index{.columns = {"persnr", "Fil", "TrGiltVon"}, .since = v},
                            Index{.columns = {"TransponderNr"}, .since = v}},
                           {},
                           v});
}

void addAccountViews(std::vector<View> &views)
{
    // The receipt of issued items: one row per item with the employee's name.
    views.push_back(View{.name = "qryAusgabeliste",
                         .select = "SELECT a.ALNr, a.SN, a.persnr, a.Fil, p.name, p.vorname, "
                                   "TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' THEN '' "
                                   "ELSE ', ' || TRIM(p.vorname) END AS name_komplett, "
                                   "a.Sache, a.Wert, a.Ausgabe, a.Rckgabe, a.GebuchtE, a.GebuchtR "
                                   "FROM Zy.tblAusgL a INNER JOIN Zy.tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil)",
                         .since = 2});
}

} // namespace zy::schema
