#include "database/sqlitefile.h"

#include "database/db.h"
#include "database/dberror.h"
#include "platform/failuretext.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zy::db {

namespace {

constexpr int kReadOnly = 8;      // SQLITE_READONLY
constexpr int kIoError = 10;      // SQLITE_IOERR
constexpr int kCorrupt = 11;      // SQLITE_CORRUPT
constexpr int kCantOpen = 14;     // SQLITE_CANTOPEN
constexpr int kNotADatabase = 26; // SQLITE_NOTADB

QAtomicInteger<int> g_checks;

int primaryCode(const QSqlError &e) { return e.nativeErrorCode().toInt() & 0xff; }

// Whether this process may write the path, asked as the open would be (effective ids),
// without opening it: a descriptor of ours on the database file closed again would drop
// the process's locks on it.
bool mayWrite(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Which of the files SQLite writes, or their folder, refuses a write; empty when none does.
QString refusingPart(const QString &file)
{
    const QString wal = file + QStringLiteral("-wal");
    const QString shm = file + QStringLiteral("-shm");
    for (const QString &path : {file, wal, shm}) {
        if (!QFileInfo::exists(path) || mayWrite(path))
            continue;
        return (errno == EROFS ? QStringLiteral("Der Datenträger der Datei „%1“ ist schreibgeschützt.")
                               : QStringLiteral("Die Datei „%1“ ist schreibgeschützt."))
            .arg(QDir::toNativeSeparators(path));
    }
    // The log and its index are made beside the file when a connection needs them.
    const QString folder = QFileInfo(file).absolutePath();
    if ((!QFileInfo::exists(wal) || !QFileInfo::exists(shm)) && !mayWrite(folder))
        return errno == EROFS ? writeFailureCause(EROFS, folder)
                              : QStringLiteral("Ihr Ordner „%1“ ist schreibgeschützt.").arg(QDir::toNativeSeparators(folder));
    return QString();
}

// Whether the file system of the folder has next to no room left for this process: less
// than SQLite needs to grow its log and the log's index by a few steps.
bool noRoomLeft(const QString &folder)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    const quint64 blocks = ::geteuid() == 0 ? st.f_bfree : st.f_bavail;
    return blocks * quint64(st.f_frsize) < 1024 * 1024;
}

// SQLite grows its log only when a save commits: a file it may write on a disk with no
// room left opens as if all were well and refuses the first save.
void requireRoom(const QSqlDatabase &db)
{
    const QString file = db.databaseName();
    if (file.isEmpty() || file == QLatin1String(":memory:") || !noRoomLeft(QFileInfo(file).absolutePath()))
        return;
    throw DbError(DbError::Kind::Full, QStringLiteral("Dort ist weniger als 1 MB frei."),
                  QStringLiteral("PRAGMA user_version"));
}

} // namespace

DbError sqliteFileFailure(const DbError &e, const QString &file)
{
    if (file.isEmpty() || file == QLatin1String(":memory:"))
        return e;
    if (e.kind() == DbError::Kind::ReadOnly) {
        const QString part = refusingPart(file);
        return part.isEmpty() ? e : DbError(DbError::Kind::ReadOnly, part, e.sql());
    }
    if (e.kind() == DbError::Kind::Other && (e.nativeCode().toInt() & 0xff) == kIoError) {
        if (noRoomLeft(QFileInfo(file).absolutePath()))
            return DbError(DbError::Kind::Full, e.message(), e.sql());
        // A disk made read-only under an open connection refuses its writes as I/O errors.
        if (const QString part = refusingPart(file); !part.isEmpty())
            return DbError(DbError::Kind::ReadOnly, part, e.sql());
    }
    return e;
}

void requireWritable(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::SQLite)
        return;
    // Another connection that holds the write lock shows that the file can be written: the
    // lock is not waited for.
    const qint64 wait = scalar(db, QStringLiteral("PRAGMA busy_timeout")).toLongLong();
    exec(db, QStringLiteral("PRAGMA busy_timeout=0"));
    const auto restore = qScopeGuard([&] {
        try {
            exec(db, QStringLiteral("PRAGMA busy_timeout=%1").arg(wait));
        } catch (const DbError &) {
            // A connection that cannot take its setting fails at its next statement.
        }
    });
    try {
        exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Busy)
            throw;
        requireRoom(db);
        return;
    }
    // A read-only file still grants the write lock of its log: only a page written in the
    // transaction, rolled back unwritten, shows the refusal.
    try {
        const qint64 version = scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
        exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version));
    } catch (const DbError &) {
        exec(db, QStringLiteral("ROLLBACK"));
        throw;
    }
    exec(db, QStringLiteral("ROLLBACK"));
    requireRoom(db);
}

void requireIntact(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::SQLite)
        return;
    const QString check = QStringLiteral("PRAGMA quick_check(5)");
    QStringList findings;
    Result r = exec(db, check);
    while (r.next())
        findings << r.value(0).toString();
    const QSqlError broken = r.query().lastError();
    r.release();
    if (broken.isValid() && broken.type() != QSqlError::NoError)
        throw DbError(broken, check);
    if (findings == QStringList{QStringLiteral("ok")})
        return;
    throw DbError(DbError::Kind::Damaged,
                  QStringLiteral("SQLites Prüfung (quick_check) meldet: ") + findings.join(QStringLiteral("; ")), check);
}

bool requireIntactFile(const QString &file)
{
    const QString name = QStringLiteral("zy-intact-check-%1").arg(g_checks.fetchAndAddRelaxed(1));
    OpenOptions options;
    options.readOnly = true;
    try {
        requireIntact(open(ConnectString::parse(QStringLiteral("Driver=SQLite;Database={%1}").arg(file)), name, options));
    } catch (const DbError &e) {
        close(name);
        if (e.kind() == DbError::Kind::ReadOnly && (e.nativeCode().toInt() & 0xff) == kReadOnly)
            return false;
        throw;
    }
    close(name);
    return true;
}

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
    // A full disk shows here as an I/O error where SQLite grows the log's index.
    if (const DbError failure = sqliteFileFailure(DbError(error, QStringLiteral("PRAGMA schema_version")), file);
        failure.kind() == DbError::Kind::Full)
        throw failure;
    // A file cut short or with a damaged first page: damage, as the quick check names it.
    if (primaryCode(error) == kCorrupt)
        throw DbError(error, QStringLiteral("PRAGMA schema_version"));
    // A file whose log or the log's index can be neither opened nor made (a read-only
    // disk, a folder that refuses): a database that cannot be written, and which part refuses.
    if (primaryCode(error) == kCantOpen)
        if (const QString part = refusingPart(file); !part.isEmpty())
            throw DbError(DbError::Kind::ReadOnly, part, QStringLiteral("PRAGMA schema_version"));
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
