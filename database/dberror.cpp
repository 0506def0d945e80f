#include "database/dberror.h"

#include "platform/failuretext.h"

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

} // namespace

DbError::DbError(const QSqlError &error, const QString &sql)
    : DbError(failureText(sentenceFor(error, sql), error.text()), sql)
{
}

} // namespace zy::db
