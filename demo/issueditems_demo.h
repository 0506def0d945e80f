#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// Around the demo employees: the item catalogue, items issued against a deposit to about
// a third of them (some returned, deposits posted into the week rows once or twice),
// chains of time-recording transponders, standing advances in the master record, and the
// working-time account flag of everyone with account months.
// Needs the week rows of the accounts. Runs in the caller's transaction; the same seed
// and day of zy::Clock give the same rows. Throws zy::db::DbError.
void fillIssuedItems(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
