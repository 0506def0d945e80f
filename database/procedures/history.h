#pragma once
#include "database/db.h"

#include "database/schema/schema.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// The master-data history of employees as the procedures read it. Internal to ZyDatabase.
namespace zy::db {

// The key (PHistID) of the employee's history entry valid at a date: the entry with the
// latest valid-from date on or before it, the later entry between equal dates. The
// arguments are SQL expressions ("?" or a column of the outer statement).
QString validHistoryEntry(const QString &persnr, const QString &fil, const QString &date);

// Prepares the state of employees at the date in Zy.tblPStand (all employees, or the
// one given as persnr and branch): the values of the history entry valid then, none
// where no entry is valid. Runs in its own transaction.
void prepareHistoryState(const QSqlDatabase &db, const QVariant &date,
                         const std::optional<std::pair<QVariant, QVariant>> &employee);

// A table of the main store by its name without owner; throws std::logic_error for a
// name the schema does not have (a fault of the code, not of the data).
const schema::Table &mainTable(const char *name);
// Whether the table has the column, in any case.
bool tableHasColumn(const schema::Table &table, const QString &column);

} // namespace zy::db
