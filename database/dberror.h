#pragma once
#include "platform/zyexport.h"

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace zy::db {

// A failure of the database layer: what went wrong and the statement in hand
// (with placeholders, never with values).
class ZY_EXPORT DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        // Another connection held what the statement needed beyond the lock wait, or the
        // engine gave it up for a serialization failure or deadlock: nothing of it was
        // written, and the same action may succeed a moment later.
        Busy,
        // The database cannot be reached: the server is down or the connection broke and
        // could not be opened again, the SQLite file is no longer at its place, or what
        // Nothing of the statement was written; the same action may succeed once it is back.
        Unreachable,
        // Another database answers where the session's was (a restored copy, a file saved
        // over it, another server under the address): nothing of the statement was written,
        // and no action can succeed before the program is started again on the new one.
        Replaced,
        // The database was reached but is damaged (SQLite: a malformed file, or no
        // database at all): no action can succeed on it before it is restored.
        Damaged,
        // The database was reached but cannot be written (SQLite: a read-only file or
        // folder, or its journal cannot be made there).
        ReadOnly,
        // The database was reached but the disk it lies on has no room left: nothing of the
        // statement was written.
        Full,
    };
    explicit DbError(const QString &message, const QString &sql = QString());
    DbError(Kind kind, const QString &message, const QString &sql = QString());
    // The driver's text comes after a German sentence that says what failed.
    DbError(const QSqlError &error, const QString &sql);
    QString message() const { return QString::fromUtf8(what()); }
    QString sql() const { return m_sql; }
    Kind kind() const { return m_kind; }
    // The engine's own code of the failure (SQLite's extended result code, PostgreSQL's
    // SQLSTATE); empty when the failure is not the engine's.
    QString nativeCode() const { return m_nativeCode; }
    // For a database that was reached but is damaged, cannot be written or has no room
    // left: what is wrong with the database named, and what helps, in German; empty for
    // every other kind.
    QString faultText(const QString &database) const;

private:
    QString m_sql;
    QString m_nativeCode;
    Kind m_kind = Kind::Other;
};

// A failure that is no fault of the program: the database busy, away, replaced, damaged,
// read-only or on a full disk. The database failure it is, else null (a failure of the
// program, or none of the database).
ZY_EXPORT const DbError *outsideFailure(const std::exception &e);

// A connection that the installation cannot give: a data-source file, data source,
// driver or database file that is missing or wrong, or a database without this
// system's schema. The message names the file or database and the cause; it is
// meant for the user, not for the support report.
class ZY_EXPORT InstallationError : public DbError {
public:
    using DbError::DbError;
};

// A database server that cannot be reached or refuses the login: the message names
// host, port, database and the server's own cause (never the password).
class ZY_EXPORT ServerRefused : public InstallationError {
public:
    using InstallationError::InstallationError;
};

} // namespace zy::db
