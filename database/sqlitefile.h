#pragma once
#include "platform/zyexport.h"

#include <QString>

namespace zy::db {

// Throws InstallationError, naming the file and the cause, unless `file` is a readable
// SQLite database (or an empty file, which SQLite takes as an empty database).
ZY_EXPORT void requireSqliteFile(const QString &file);

} // namespace zy::db
