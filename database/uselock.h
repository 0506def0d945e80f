#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QString>

namespace zy::db {

// Marks that programs work on an SQLite database file: every zystart holds it shared
// for its session, ZySQL and the updater while they run a script, and whoever
// replaces the file needs it alone. Every user of the database takes it, whoever
// made the lock file (it holds nothing). The lock lies on a
// file beside the database, so SQLite's own locks stay untouched, and the system
// drops it when the process ends, however it ends.
class ZY_EXPORT DatabaseUse {
public:
    enum class Mode { Shared, Exclusive };
    enum class Result { Held, InUse, Failed };

    DatabaseUse() = default;
    ~DatabaseUse();
    DatabaseUse(const DatabaseUse &) = delete;
    DatabaseUse &operator=(const DatabaseUse &) = delete;

    // Tries once, without waiting. InUse when another process holds it in the way that
    // excludes `mode`; Failed when the lock file cannot be made (error() says why).
    Result acquire(const QString &databaseFile, Mode mode);
    // The hold of a program that works on the database of `cs` (zystart, ZySQL, the
    // updater): shared on an SQLite file; nothing to hold on a server, whose sessions
    // tell, or for a file that is not there. A lock file that cannot be made (a folder
    // without write rights) stops no one: Held then too. InUse while the file is made anew.
    Result share(const ConnectString &cs);
    void release();
    QString error() const { return m_error; }

    static QString lockFile(const QString &databaseFile);

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace zy::db
