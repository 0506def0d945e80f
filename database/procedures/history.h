#pragma once
#include "database/db.h"
#include "database/procedures/registry.h"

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
// The employee's row (lngPNr, lngMandant) as p with the history entry valid at HDatum as
// h (none before the first entry): the columns of `select`; no row for an unknown employee.
ProcResult personStateAt(const QSqlDatabase &db, const QString &select, const QVariantList &a);

void prepareHistoryState(const QSqlDatabase &db, const QVariant &date,
                         const std::optional<std::pair<QVariant, QVariant>> &employee);

} // namespace zy::db
