#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The board's rows around the demo employees: new customers after the highest number
// already there, and per employee about one item a week from ten weeks before today to
// ten weeks after: assignments, staffed orders, internal transfers and disposition
// entries of every status (some without end, shift begin, customer or cost centre);
// besides them unstaffed orders of the new customers.
//
// Runs in the caller's transaction, if any. The same seed, persons and users and the
// same day of zy::Clock give the same rows. Throws zy::db::DbError.
void fillDispo(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
