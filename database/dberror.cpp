#include "database/dberror.h"

#include "platform/failuretext.h"

#include <QStringList>

namespace zy::db {

namespace {

// What failed. A statement in hand names the failure better than the driver's kind:
// SQLite reports a failed step (a duplicate key, say) as a connection error.
QString sentenceFor(const QSqlError &error, const QString &sql)
{
    if (error.type() == QSqlError::TransactionError)
        return QStringLiteral("Die Datenbanktransaktion ist fehlgeschlagen.");
    if (!sql.isEmpty() || error.type() == QSqlError::StatementError)
        return QStringLiteral("Der Datenbankbefehl ist fehlgeschlagen.");
    if (error.type() == QSqlError::ConnectionError)
        return QStringLiteral("Die Verbindung zur Datenbank ist fehlgeschlagen.");
    return QStringLiteral("Die Datenbank meldet einen Fehler.");
}

// PostgreSQL names its failure by a five-character SQLSTATE; SQLite by its (extended)
// result code, a number below 10000.
DbError::Kind kindOf(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (code.size() == 5) {
        static const QStringList busy{QStringLiteral("55P03"), QStringLiteral("40001"), QStringLiteral("40P01")};
        // Connection exceptions, and a server shutting down or starting up.
        static const QStringList gone{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03")};
        if (busy.contains(code))
            return DbError::Kind::Busy;
        if (code == QLatin1String("53100")) // disk_full
            return DbError::Kind::Full;
        if (code == QLatin1String("XX001") || code == QLatin1String("XX002")) // data_corrupted, index_corrupted
            return DbError::Kind::Damaged;
        return code.startsWith(QLatin1String("08")) || gone.contains(code) ? DbError::Kind::Unreachable
                                                                            : DbError::Kind::Other;
    }
    bool number = false;
    const int primary = code.toInt(&number) & 0xff;
    if (!number)
        return DbError::Kind::Other;
    switch (primary) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return DbError::Kind::Busy;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DbError::Kind::Damaged;
    case 8:  // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN: the file or its journal cannot be opened for writing
        return DbError::Kind::ReadOnly;
    case 13: // SQLITE_FULL
        return DbError::Kind::Full;
    default:
        return DbError::Kind::Other;
    }
}

} // namespace

QString DbError::faultText(const QString &database) const
{
    switch (m_kind) {
    case Kind::Damaged:
        return QStringLiteral("Die Datenbank „%1“ ist beschädigt: %2\nSo lässt sie sich nicht verwenden; stellen Sie sie aus "
                              "einer Sicherung wieder her.")
            .arg(database, message());
    case Kind::ReadOnly:
        return QStringLiteral("Die Datenbank „%1“ kann nicht beschrieben werden: %2\nTesk.Zy braucht das Recht, in die "
                              "Datei, ihren Ordner und die Dateien -wal und -shm daneben zu schreiben.")
            .arg(database, message());
    case Kind::Full:
        return QStringLiteral("Auf dem Datenträger der Datenbank „%1“ ist kein Platz mehr frei: %2\nTesk.Zy kann dort "
                              "erst wieder schreiben, wenn Platz frei ist; geben Sie Platz frei (oder lassen Sie ihn "
                              "freigeben).")
            .arg(database, message());
    case Kind::Other:
    case Kind::Busy:
    case Kind::Unreachable:
    case Kind::Replaced:
    case Kind::SessionRefused:
        break;
    }
    return QString();
}

DbError::DbError(const QSqlError &error, const QString &sql)
    : DbError(failureText(sentenceFor(error, sql), error.text()), sql)
{
    m_kind = kindOf(error);
    m_nativeCode = error.nativeErrorCode();
}

const DbError *outsideFailure(const std::exception &e)
{
    const auto *failure = dynamic_cast<const DbError *>(&e);
    return failure && failure->kind() != DbError::Kind::Other ? failure : nullptr;
}

} // namespace zy::db
