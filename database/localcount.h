#pragma once
#include "platform/zyexport.h"

#include <QString>

namespace zy::db {

// Marks a connection as local (the temporary report database): the statements run on
// it are counted by localCount as well (statementCount counts them too), and the rows
// appended to it by localRowCount, so that a measurement can tell the main database's
// statements from local work.
ZY_EXPORT void countApart(const QString &connectionName);
ZY_EXPORT quint64 localCount();
ZY_EXPORT quint64 localRowCount();

} // namespace zy::db
