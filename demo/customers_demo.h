#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// Customer actions and administration of the demo office: names of every customer's
// own two contacts, further contacts, a few prospects with theirs, the catalogue of
// presents, actions of the last two years, the years on offer and invoiced weeks of
// the customers (some invoices with several rows). Runs in the caller's transaction;
// the same seed and day of zy::Clock give the same rows. Throws zy::db::DbError.
void fillCustomerActions(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
