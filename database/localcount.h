#pragma once
#include "platform/zyexport.h"

#include <QString>

namespace zy::db {

// Marks a connection as local (the temporary report database): what runs on it is
// counted by localCount as well, statement by statement and row by appended row, so
// that a measurement can tell the main database's statements from local work.
ZY_EXPORT void countApart(const QString &connectionName);
ZY_EXPORT quint64 localCount();

} // namespace zy::db
