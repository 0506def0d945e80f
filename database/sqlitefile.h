#pragma once
#include "platform/zyexport.h"

#include <QString>

namespace zy::db {

// Throws InstallationError, naming the file and the cause, unless `file` is a readable
// SQLite database (or an empty file, which SQLite takes as an empty database, or one
// that its last writer left in the middle of a transaction, which the first read-write
// connection brings back to its last commit).
ZY_EXPORT void requireSqliteFile(const QString &file);

} // namespace zy::db
