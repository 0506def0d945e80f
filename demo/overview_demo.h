#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// What the daily overview reads besides the board's rows: the employees' rates of the
// assignments, collective-order links of every fourth assignment, invoices of every
// sixth (half with an external number) and internal settlement vouchers of every fifth
// internal transfer. Set-based over the rows fillDispo wrote; runs in the caller's
// transaction, if any. Throws zy::db::DbError.
void fillOverview(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
