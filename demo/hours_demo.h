#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// Shift planning and the wage split: the shift codes with their colours and the codes
// that may not come the day before, plans of the current and the previous month for a
// few employees of each branch, and per week row of the last five weeks one hours row
// per assignment of that week (ID > 0) with its quantities.
//
// Runs after the accounts and the board (it reads their week rows and assignments).
// The same seed and day of zy::Clock give the same rows. Throws zy::db::DbError.
void fillHours(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
