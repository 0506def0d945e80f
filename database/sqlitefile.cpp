#include "database/sqlitefile.h"

#include "database/dberror.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zy::db {

namespace {

constexpr int kReadOnly = 8;      // SQLITE_READONLY
constexpr int kNotADatabase = 26; // SQLITE_NOTADB

QAtomicInteger<int> g_checks;

int primaryCode(const QSqlError &e) { return e.nativeErrorCode().toInt() & 0xff; }

} // namespace

void requireSqliteFile(const QString &file)
{
    if (file.isEmpty())
        throw InstallationError(QStringLiteral("Keine Datenbankdatei angegeben."));
    const QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists())
        throw InstallationError(QStringLiteral("Die Datenbankdatei „%1“ ist nicht vorhanden.").arg(shown));
    if (!info.isFile())
        throw InstallationError(QStringLiteral("Die Datenbankdatei „%1“ ist keine Datei.").arg(shown));
    // The header is read by SQLite itself, never through a descriptor of ours: closing
    // any descriptor of the file would drop every POSIX lock this process holds on it,
    // those of its open connections included, and another program would then take
    // itself for the last one and remove the write-ahead log under them.
    const QString name = QStringLiteral("zy-file-check-%1").arg(g_checks.fetchAndAddRelaxed(1));
    QSqlError error;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        d.setDatabaseName(file);
        if (!d.open()) {
            error = d.lastError();
        } else {
            QSqlQuery q(d);
            if (!q.exec(QStringLiteral("PRAGMA schema_version")))
                error = q.lastError();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isValid() || error.type() == QSqlError::NoError)
        return;
    // A writer that died in the middle of a transaction left a journal (or a log) that
    // must be played back before the file can be read; a read-only connection may not,
    // the first read-write connection does.
    if (primaryCode(error) == kReadOnly)
        return;
    if (primaryCode(error) == kNotADatabase) {
        // No connection can hold locks on a file SQLite refuses: its header may be read
        // directly. A damaged database with the right header fails at its first statement.
        QFile f(file);
        static const QByteArray header("SQLite format 3\0", 16);
        if (f.open(QIODevice::ReadOnly) && f.read(header.size()) == header)
            return;
        throw InstallationError(QStringLiteral("Die Datei „%1“ ist keine SQLite-Datenbank.").arg(shown));
    }
    throw InstallationError(
        QStringLiteral("Die Datenbankdatei „%1“ kann nicht gelesen werden: %2").arg(shown, error.databaseText()));
}

} // namespace zy::db
