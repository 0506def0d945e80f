#pragma once
#include <QSqlDatabase>

namespace zy::demo {

// The texts the open-items list prints for the entry and exit checklist items. Runs in
// the caller's transaction. Throws zy::db::DbError.
void fillChecklistTexts(const QSqlDatabase &db);

} // namespace zy::demo
