#pragma once
#include <QString>

namespace zy::host {

// What the host prints for a report or query name that the libraries hand over: the
// rows of a temporary table, sorted by a field list. One row per name; the areas add
// theirs to the table in reportcatalogue.cpp.
struct ReportSource {
    const char *name;      // the report or query name, compared without regard to case
    const char *tempTable; // the temporary table whose rows it prints
    const char *sort;      // sort field list, empty: as filled
};

// The entry of that name, nullptr when the catalogue has none.
const ReportSource *reportSource(const QString &name);

} // namespace zy::host
