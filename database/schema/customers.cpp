/*
 * Registers the customer-action tables in the main store, all at schema version 2. A prospect
 * table comes first, keyed by nr and gruppe. Then two pairs, one table for customers and one for
 * prospects, each pair built from a single column list in a loop. Last comes a catalogue of
 * presents. Because each pair shares one loop body, a column added there reaches both tables of
 * the pair, and the tables with an identity column key on it together with SN.
 */
#include "database/schema/schema.h"

// Customer actions: prospects, further contact persons of customers and prospects,
// the actions (presents) per contact and the catalogue of presents.
namespace zy::schema {

// Appends six tables to the given vector, in the order pushed, and leaves any earlier entries
// untouched.
void addCustomers(std::vector<Table> &tables)
{
    // Serves both as every column's since and as each table's own version, so all six tables and
    // their columns appear together; changing it moves the whole set at once.
    constexpr int v = 2; // the release that added it
    // Both key columns are marked not null. The same nr and gruppe pair is what the contact and
    // action tables below store to name their owner and index for lookups.
    tables.push_back({Store::Main,
                      "tblInteress",
                      {
                          {.name = "nr", .type = Type::Int, .notNull = true, .since = v},
                          {.name = "gruppe", .type = Type::Int, .notNull = true, .since = v},
                          {.name = "bez", .type = Type::Text, .since = v},
                          // The prospect's own two contact persons and their remarks.
                          {.name = "ansp1", .type = Type::Text, .since = v},
                          {.name = "ansp2", .type = Type::Text, .since = v},
                          {.name = "anspbem1", .type = Type::Text, .since = v},
                          {.name = "anspbem2", .type = Type::Text, .since = v},
                      },
                      {"nr", "gruppe"},
                      {},
                      {},
                      v});
    // Further contact persons, each of one customer (prospect): listed by their owner.
    for (const char *name : {"tblDebPa", "tblIntPa"})
        tables.push_back({Store::Main,
                          name,
                          {
                              {.name = "PaNr", .type = Type::Int, .identity = true, .since = v},
                              {.name = "SN", .type = Type::Int, .since = v},
                              {.name = "nr", .type = Type::Int, .since = v},
                              {.name = "gruppe", .type = Type::Int, .since = v},
                              {.name = "PaName", .type = Type::Text, .since = v},
                              {.name = "PaBem", .type = Type::Text, .since = v},
                          },
                          {"PaNr", "SN"},
                          {{.columns = {"nr", "gruppe"}, .since = v}},
                          {},
                          v});
    // Actions of a contact, listed newest first.
    for (const char *name : {"tblDebAktionen", "tblIntAktionen"})
        tables.push_back({Store::Main,
                          name,
                          {
                              {.name = "AktionID", .type = Type::Int, .identity = true, .since = v},
                              {.name = "SN", .type = Type::Int, .since = v},
                              {.name = "nr", .type = Type::Int, .since = v},
                              {.name = "gruppe", .type = Type::Int, .since = v},
                              {.name = "PaNr", .type = Type::Int, .since = v},
                              {.name = "PASN", .type = Type::Int, .since = v},
                              {.name = "PaNameKmpl", .type = Type::Text, .since = v},
                              {.name = "Praesent", .type = Type::Text, .since = v},
                              {.name = "PraesWert", .type = Type::Currency, .since = v},
                              {.name = "PraesDatum", .type = Type::Date, .since = v},
                              {.name = "Feedback", .type = Type::Text, .since = v},
                          },
                          {"AktionID", "SN"},
                          {{.columns = {"nr", "gruppe", "PaNr", "PASN", "PraesDatum"}, .since = v},
                           {.columns = {"PraesDatum"}, .since = v}},
                          {},
                          v});
    // Keyed like the tables above by its identity PraesID plus SN. Praesent and PraesWert carry
    // the same names and types as in the action tables, and there is no index beyond the key.
    tables.push_back({Store::Main,
                      "tblPraesente",
                      {
                          {.name = "PraesID", .type = Type::Int, .identity = true, .since = v},
                          {.name = "SN", .type = Type::Int, .since = v},
                          {.name = "Praesent", .type = Type::Text, .since = v},
                          {.name = "PraesWert", .type = Type::Currency, .since = v},
                      },
                      {"PraesID", "SN"},
                      {},
                      {},
                      v});
}

} // namespace zy::schema
