#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The catalogues of the insurer window: the insurer types and the federal states with
// their office numbers. Runs in the caller's transaction. Throws zy::db::DbError.
void fillGrossPay(const QSqlDatabase &db);

} // namespace zy::demo
