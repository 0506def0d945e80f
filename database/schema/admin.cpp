#include "database/schema/schema.h"

// Administration: the invoiced order data that the release sets back to "not invoiced"
// and the years it offers.
namespace zy::schema {

void addAdministration(std::vector<Table> &tables)
{
    constexpr int v = 2; // the release that added it
    tables.push_back({Store::Main,
                      "tblReDat",
                      {
                          {.name = "ReDatKey", .type = Type::Int, .identity = true, .since = v},
                          {.name = "SN", .type = Type::Int, .since = v},
                          {.name = "nr", .type = Type::Int, .since = v},
                          {.name = "gruppe", .type = Type::Int, .since = v},
                          {.name = "Jahr", .type = Type::Int, .since = v},
                          {.name = "monat", .type = Type::Int, .since = v},
                          {.name = "KW", .type = Type::Int, .since = v},
                          {.name = "ID", .type = Type::Int, .since = v},
                          {.name = "FilA", .type = Type::Int, .since = v},
                          {.name = "zusatz", .type = Type::Text, .since = v},
                          {.name = "PReihenfolge", .type = Type::Int, .since = v},
                          {.name = "renr", .type = Type::Int, .since = v},
                          {.name = "FilRechnung", .type = Type::Int, .since = v},
                          {.name = "renrex", .type = Type::Text, .since = v}, // the external invoice number
                      },
                      {"ReDatKey", "SN"},
                      // The search by customer and week, and the release of an invoice in a week.
                      {{.columns = {"nr", "gruppe", "Jahr", "monat", "KW"}, .since = v},
                       {.columns = {"Jahr", "monat", "KW", "renr", "FilRechnung"}, .since = v}},
                      {},
                      v});
    tables.push_back({Store::Main, "tblJahre", {{.name = "Jahr", .type = Type::Int, .since = v}}, {"Jahr"}, {}, {}, v});
}

} // namespace zy::schema
