/*
 * Defines two appointment tables, KDTermine and INTermine, with one shared column set: an identity
 * key paired with SN, the owner as nr and gruppe, the user, a date, a time text, a long note, a
 * done flag and a document. Both tables exist only from schema version 2 and are indexed for an
 * owner's dated list and a user's dated list.
 */
#include "database/schema/schema.h"

// Appointments of customers and prospects; those of persons live with the master record.
namespace zy::schema {

void addAppointments(std::vector<Table> &tables)
{
    constexpr int v = 2; // the release that added it
    // Both tables are built from this one body and differ only in name, so any column or index
    // changed here changes both.
    for (const char *name : {"KDTermine", "INTermine"})
        tables.push_back({Store::Main,
                          name,
                          {
                              {.name = "TerminID", .type = Type::Int, .identity = true, .since = v},
                              {.name = "SN", .type = Type::Int, .since = v},
                              {.name = "nr", .type = Type::Int, .since = v},
                              {.name = "gruppe", .type = Type::Int, .since = v},
                              {.name = "USRIDX", .type = Type::Int, .since = v},
                              {.name = "Termin1D", .type = Type::Date, .since = v},
                              {.name = "Termin1Z", .type = Type::TimeText, .since = v},
                              {.name = "Termin1Info", .type = Type::LongText, .since = v},
                              {.name = "Termin1OK", .type = Type::Flag, .notNull = true, .defaultSql = "0", .since = v},
                              {.name = "Dokument", .type = Type::Text, .since = v},
                          },
                          {"TerminID", "SN"},
                          {{.columns = {"nr", "gruppe", "Termin1D"}, .since = v},
                           {.columns = {"USRIDX", "Termin1D"}, .since = v}},
                          {},
                          v});
}

} // namespace zy::schema
