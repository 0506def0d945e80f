#pragma once
#include <QSqlDatabase>

// The catalogues behind the lists of the master-record window, for the demo office.
namespace zy::demo {

// Fills the occupation statistics groups, denominations, nationalities, cost centres
// and health insurers of an empty main database. Runs inside the caller's
// transaction, if any. Throws zy::db::DbError.
void fillPersonnelCatalogues(const QSqlDatabase &db);

} // namespace zy::demo
