#include "database/schema/schema.h"

// Accident reports of employees to the employers' liability insurance association: one
// row per report with the fields of the statutory form.
namespace zy::schema {

namespace {

// The list's identifier: given by the database with the row, the same on both engines.
const Generated kReportId{"CAST(UAKey AS TEXT) || '-' || CAST(SN AS TEXT)",
                          "CAST(UAKey AS TEXT) || '-' || CAST(SN AS TEXT)"};

} // namespace

void addAccidentReports(std::vector<Table> &tables)
{
    constexpr int v = 2;
    std::vector<Column> columns{
        {.name = "UAKey", .type = Type::Int, .identity = true, .since = v},
        {.name = "SN", .type = Type::Int, .since = v},
        {.name = "UnfAnzIDX", .type = Type::Text, .since = v, .generated = &kReportId},
        {.name = "persnr", .type = Type::Int, .since = v},
        {.name = "Fil", .type = Type::Int, .since = v},
        {.name = "UADatum", .type = Type::Date, .since = v},
        {.name = "WhoChngUSRIDX", .type = Type::Int, .since = v},
    };
    // The report fields in the order of the form; whole numbers, texts and the "NEIN" boxes.
    const struct {
        const char *name;
        Type type;
    } fields[] = {
        {"U40", Type::Int},  {"U24A", Type::Flag}, {"U27A", Type::Int},  {"U27B", Type::Int},  {"U27C", Type::Int},
        {"U27D", Type::Int}, {"U27E", Type::Int},  {"U31", Type::Text},  {"U38", Type::LongText}, {"U39A", Type::Flag},
        {"U21", Type::Text}, {"U22", Type::Text},  {"U36", Type::Text},  {"U37A", Type::Flag}, {"U23", Type::Text},
        {"U29A", Type::Int}, {"U29B", Type::Int},  {"U30A", Type::Int},  {"U30B", Type::Int},  {"U14", Type::Text},
        {"U28C", Type::Int}, {"U28D", Type::Int},  {"U28E", Type::Int},  {"U28A", Type::Flag}, {"U28B", Type::Flag},
        {"U20B", Type::Int}, {"U20C", Type::Int},  {"U20D", Type::Int},  {"U20A", Type::Flag},
    };
    for (const auto &f : fields)
        columns.push_back({.name = f.name, .type = f.type, .since = v});
    tables.push_back(Table{Store::Main, "tblUnfAnz", columns, {"UAKey", "SN"},
                           {Index{.columns = {"UnfAnzIDX"}, .unique = true, .since = v},
                            Index{.columns = {"persnr", "Fil", "UADatum"}, .since = v},
                            Index{.columns = {"U27C"}, .since = v}},
                           {},
                           v});
}

} // namespace zy::schema
