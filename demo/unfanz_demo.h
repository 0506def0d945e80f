#pragma once
#include <QSqlDatabase>

namespace zy::demo {

// A few accident reports of the first employees, one without an accident year. Runs in
// the caller's transaction. Throws zy::db::DbError.
void fillAccidentReports(const QSqlDatabase &db);

} // namespace zy::demo
