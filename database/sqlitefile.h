#pragma once
#include "database/dberror.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>

namespace zy::db {

// Throws InstallationError, naming the file and the cause, unless `file` is a readable
// SQLite database (or an empty file, which SQLite takes as an empty database, or one
// that its last writer left in the middle of a transaction, which the first read-write
// connection brings back to its last commit).
ZY_EXPORT void requireSqliteFile(const QString &file);

// What an SQLite failure on `file` is when its file system is asked: a write refused names
// the file, the -wal or -shm beside it or the folder that refuses it; an I/O error on a
// file system with no room left is the full disk (SQLite says so only for the file and
// its log, not where it grows the log's index), and one on a file that may no longer be
// written (a disk made read-only under the connection) names what refuses. Anything else
// comes back as it was.
ZY_EXPORT DbError sqliteFileFailure(const DbError &e, const QString &file);

// SQLite opens a file it may only read as if all were well, and refuses at the first
// save. Throws DbError::Kind::ReadOnly, naming what refuses, when a write of the
// connection's database would fail, and DbError::Kind::Full when its disk has no room
// left for the log to grow; writes nothing. Nothing on a server, which says
// so itself.
ZY_EXPORT void requireWritable(const QSqlDatabase &db);

// SQLite reads a damaged page only when a statement needs it. Throws
// DbError::Kind::Damaged, with what SQLite's quick check found, unless the connection's
// database passes it; the check reads the whole file (a second or more on a large
// office). Nothing on a server.
ZY_EXPORT void requireIntact(const QSqlDatabase &db);

// The same check of an SQLite file before any connection writes it: read through a
// read-only connection, so that a damaged file stays byte for byte (a read-write open
// would set its journal mode first). Throws as requireSqliteFile and requireIntact;
// false when the file can be checked only after a read-write connection has played back
// what its last writer left unfinished (a hot journal), true when it passed.
ZY_EXPORT bool requireIntactFile(const QString &file);

} // namespace zy::db
