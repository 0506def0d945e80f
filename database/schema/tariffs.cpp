#include "database/schema/schema.h"

// Pay groups, master tariffs and their activation per branch.
//
// A pay group (tblTarife) belongs to one master tariff (tblMTarife) and holds the
// rules that go with the group: working-time windows, monthly hours, vacation steps,
// account limits and the thresholds of the supplements. Its amounts are dated: the
// pay rates (tblTarEntgelte) carry the wages and supplements from a date on; the
// group row's own wages stand in while no rate applies. A branch works with the
// master tariffs activated for it (tblMTarAktiv).
namespace zy::schema {

void addTariffs(std::vector<Table> &tables)
{
    tables.push_back({Store::Main,
                      "tblMTarife",
                      {
                          {"MTarID", Type::Int, true},
                          {"SN", Type::Int},
                          {"MTarName", Type::Text},
                          {"MTarGiltVon", Type::Date},
                          {"MTarGiltBis", Type::Date},
                      },
                      {"MTarID", "SN"},
                      {}});

    tables.push_back({Store::Main,
                      "tblMTarAktiv",
                      {
                          {"Fil", Type::Int, false, true},
                          {"MTarID", Type::Int, false, true},
                          {"MTarSN", Type::Int, false, true},
                      },
                      {"Fil", "MTarID", "MTarSN"},
                      {{{"MTarID", "MTarSN"}}}});

    std::vector<Column> groupColumns{
        {"TarID", Type::Int, true},
        {"SN", Type::Int},
        {"MTarID", Type::Int},
        {"MTarSN", Type::Int},
        {"TarName", Type::Text},
        {"TarGruppe", Type::Text},
        {"TarGebiet", Type::Text},
        {"ttg", Type::Text},
        {"QPunkteVon", Type::Int},
        {"QPunkteBis", Type::Int},
        {"TarMerkm", Type::LongText},
        {"TarGiltVon", Type::Date},
        {"TarGiltBis", Type::Date},
        {"PLohn", Type::Currency},
        {"GLohn", Type::Currency},
        {"ELohn", Type::Currency},
        // Rules of the group that the pay data read with it.
        {"SaArb", Type::Flag},
        {"SpArb", Type::Flag},
        {"SpArbVon", Type::TimeText},
        {"SpArbBis", Type::TimeText},
        {"SpArbMin", Type::Float},
        {"NaArbVon", Type::TimeText},
        {"NaArbBis", Type::TimeText},
        {"NaArbMin", Type::Float},
        {"SaArbVon", Type::TimeText},
        {"SaArbBis", Type::TimeText},
        {"SoArbVon", Type::TimeText},
        {"SoArbBis", Type::TimeText},
        {"AZMonat20", Type::Float},
        {"AZMonat21", Type::Float},
        {"AZMonat22", Type::Float},
        {"AZMonat23", Type::Float},
        {"AZSollMonat20", Type::Float},
        {"AZSollMonat21", Type::Float},
        {"AZSollMonat22", Type::Float},
        {"AZSollMonat23", Type::Float},
        {"Lohnumwandl", Type::Float},
        {"AZWoche", Type::Float},
        {"Url0", Type::Float},
        {"Url1", Type::Float},
        {"Url2", Type::Float},
        {"Url3", Type::Float},
        {"Url4", Type::Float},
        {"Url5", Type::Float},
        {"Url1Jahre", Type::Float},
        {"Url2Jahre", Type::Float},
        {"Url3Jahre", Type::Float},
        {"Url4Jahre", Type::Float},
        {"Url5Jahre", Type::Float},
        {"VAZMax", Type::Float},
        {"VAZMin", Type::Float},
    };
    for (const char *c : {"Zulage1abAU", "Zulage2abAU", "Zulage3abAU", "Zulage4abAU", "Zulage5abAU", "Zulage6abAU",
                          "Zulage1abBS", "Zulage2abBS", "Zulage3abBS", "Zulage4abBS", "Zulage5abBS", "Zulage6abBS"})
        groupColumns.push_back({c, Type::Float});
    // The regrouping rule: the group an employee moves on to after so many months of
    // employment in this one.
    groupColumns.push_back({.name = "UmgrTarID", .type = Type::Int, .since = 2});
    groupColumns.push_back({.name = "UmgrTarSN", .type = Type::Int, .since = 2});
    groupColumns.push_back({.name = "UmgrMonate", .type = Type::Int, .since = 2});
    tables.push_back({Store::Main,
                      "tblTarife",
                      groupColumns,
                      {"TarID", "SN"},
                      // Groups of a master tariff: navigation, activation and the lists by branch.
                      {{{"MTarID", "MTarSN"}}}});

    tables.push_back({Store::Main,
                      "tblTarEntgelte",
                      {
                          {"TarEgID", Type::Int, true},
                          {"SN", Type::Int},
                          {"TarID", Type::Int},
                          {"TarSN", Type::Int},
                          {"TarDatum", Type::Date},
                          {"TarGiltVon", Type::Date},
                          {"TarGiltBis", Type::Date},
                          {"PLohn", Type::Currency},
                          {"GLohn", Type::Currency},
                          {"ELohn", Type::Currency},
                          {"TZulage1", Type::Currency},
                          {"TZulage2", Type::Currency},
                          {"TZulage3", Type::Currency},
                          {"TZulage4", Type::Currency},
                          {"TZulage5", Type::Currency},
                          {"TZulage6", Type::Currency},
                      },
                      {"TarEgID", "SN"},
                      // The rates of a group, looked up by date.
                      {{{"TarID", "TarSN", "TarGiltVon"}}}});
}

} // namespace zy::schema
