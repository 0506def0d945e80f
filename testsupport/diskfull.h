#pragma once
#include <QByteArray>
#include <QString>

namespace zy::test {

// While it lives, SQLite finds no room left for the files under `folder`: each of its
// writes there fails as on a full disk (ENOSPC). The index files beside a database
// (-shm), which SQLite maps into memory, are left alone: the failure shows where a
// database or its log is written.
class SqliteDiskFull {
public:
    explicit SqliteDiskFull(const QString &folder);
    ~SqliteDiskFull();
    SqliteDiskFull(const SqliteDiskFull &) = delete;
    SqliteDiskFull &operator=(const SqliteDiskFull &) = delete;
};

} // namespace zy::test
