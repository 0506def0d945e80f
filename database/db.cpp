#include "database/db.h"
#include "database/localcount.h"
#include "database/statementlog.h"

#include <QSet>
#include "database/textcompare.h"

#include "database/sqlitebulk.h"
#include "database/sqlitefile.h"

#include <QRegularExpression>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zy::db {

DbError::DbError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_sql(sql)
{
}

DbError::DbError(Kind kind, const QString &message, const QString &sql) : DbError(message, sql) { m_kind = kind; }

namespace detail {

// A statement lent to a Result; a cached one is found again by its text.
struct Statement {
    QSqlQuery query;
    QString cachedAs; // the text it is cached under; empty when it is not cached
    bool busy = false;
};

} // namespace detail

namespace {

std::atomic<quint64> g_statements{0};
// The statement log of a measurement; checked without a lock, set only between runs.
std::function<void(const LoggedStatement &)> g_statementLog;
std::atomic<bool> g_logging{false};

void logStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (g_logging.load(std::memory_order_relaxed))
        g_statementLog(LoggedStatement{db.connectionName(), sql, values, {}, {}, {}});
}
std::atomic<quint64> g_prepares{0};
std::atomic<quint64> g_local{0};
std::atomic<quint64> g_localRows{0};
std::mutex g_localMutex;
QSet<QString> g_localConnections;

bool isLocal(const QSqlDatabase &db)
{
    const std::lock_guard<std::mutex> lock(g_localMutex);
    return !g_localConnections.isEmpty() && g_localConnections.contains(db.connectionName());
}

void countLocal(const QSqlDatabase &db, quint64 n)
{
    if (isLocal(db))
        g_local.fetch_add(n, std::memory_order_relaxed);
}

// The statements of one connection: prepared ones by text, and those lent outside the
// cache, so that closing the connection can end them all before it goes.
struct ConnectionStatements {
    QPointer<QSqlDriver> driver;
    QHash<QString, std::shared_ptr<detail::Statement>> prepared;
    std::vector<std::weak_ptr<detail::Statement>> loose;
};

std::mutex g_cacheMutex;
QHash<QString, ConnectionStatements> g_cache; // by connection name
QHash<QString, int> g_transactions;           // open transactions by connection name

std::atomic<int> g_lockWait{10000};

using StatementPtr = std::shared_ptr<detail::Statement>;

QSqlQuery &emptyQuery()
{
    static QSqlQuery q;
    return q;
}

void endStatement(detail::Statement &s)
{
    s.query.finish();
    s.query = QSqlQuery();
}

void endStatements(ConnectionStatements &c)
{
    for (const StatementPtr &s : std::as_const(c.prepared))
        endStatement(*s);
    for (const std::weak_ptr<detail::Statement> &w : c.loose)
        if (const StatementPtr s = w.lock())
            endStatement(*s);
}

void dropStatements(const QString &connectionName)
{
    ConnectionStatements c;
    {
        std::lock_guard lock(g_cacheMutex);
        c = g_cache.take(connectionName);
    }
    endStatements(c);
}

// After a change of the schema on SQLite: a kept statement would run on with the columns
// it was prepared with (the driver sizes its row by them), so every free one is ended and
// the cache starts anew; one still lent ends with its Result.
void forgetPrepared(const QString &connectionName)
{
    QHash<QString, StatementPtr> prepared;
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(connectionName);
        if (it == g_cache.end())
            return;
        std::swap(prepared, it->prepared);
        for (const StatementPtr &s : std::as_const(prepared))
            if (s->busy)
                it->loose.push_back(s); // still ended when the connection closes
    }
    for (const StatementPtr &s : std::as_const(prepared))
        if (!s->busy)
            endStatement(*s);
}

bool changesSchema(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(ALTER|CREATE|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// The statement for this text on this connection: the cached one when it is free, else
// a new one (cached when the text has none yet). `fresh` tells that it still needs preparing.
StatementPtr lend(const QSqlDatabase &db, const QString &sql, bool cacheable, bool &fresh)
{
    ConnectionStatements stale;
    StatementPtr s;
    {
        std::lock_guard lock(g_cacheMutex);
        ConnectionStatements &c = g_cache[db.connectionName()];
        if (c.driver != db.driver()) {
            // The connection was removed and made anew outside close(): nothing of it is usable.
            std::swap(stale, c);
            c.driver = db.driver();
        }
        if (cacheable) {
            const auto it = c.prepared.constFind(sql);
            if (it != c.prepared.cend() && !(*it)->busy) {
                (*it)->busy = true;
                fresh = false;
                return *it;
            }
            if (it == c.prepared.cend()) {
                s = std::make_shared<detail::Statement>();
                s->cachedAs = sql;
                c.prepared.insert(sql, s);
            }
        }
        if (!s) {
            s = std::make_shared<detail::Statement>();
            std::erase_if(c.loose, [](const std::weak_ptr<detail::Statement> &w) { return w.expired(); });
            c.loose.push_back(s);
        }
        s->busy = true;
        s->query = QSqlQuery(db);
    }
    endStatements(stale);
    fresh = true;
    return s;
}

// A statement that failed leaves the cache: the next exec prepares anew.
void forget(const QSqlDatabase &db, const StatementPtr &s)
{
    if (s->cachedAs.isEmpty())
        return;
    std::lock_guard lock(g_cacheMutex);
    const auto c = g_cache.find(db.connectionName());
    if (c != g_cache.end() && c->prepared.value(s->cachedAs) == s)
        c->prepared.remove(s->cachedAs);
}

void countTransaction(const QSqlDatabase &db, int change)
{
    std::lock_guard lock(g_cacheMutex);
    int &n = g_transactions[db.connectionName()];
    n += change;
    if (n <= 0)
        g_transactions.remove(db.connectionName());
}

// Whether a transaction of ours is open on the connection.
bool inTransaction(const QSqlDatabase &db)
{
    std::lock_guard lock(g_cacheMutex);
    return g_transactions.contains(db.connectionName());
}

// Whether losing the connection would lose something: an open transaction of ours, or
// a statement whose result is still being read.
bool holdsWork(const QSqlDatabase &db)
{
    if (inTransaction(db))
        return true;
    std::lock_guard lock(g_cacheMutex);
    const auto c = g_cache.constFind(db.connectionName());
    if (c == g_cache.cend())
        return false;
    for (const StatementPtr &s : c->prepared)
        if (s->busy)
            return true;
    for (const std::weak_ptr<detail::Statement> &w : c->loose)
        if (const StatementPtr s = w.lock(); s && s->busy)
            return true;
    return false;
}

// Which database a connection was opened on, by connection name: PostgreSQL's server
// identity and the database's oid, SQLite's file (device and inode). Kept when the
// connection closes, so that opening it again can tell whether it is still the same.
QHash<QString, QString> g_identities;

QString sqliteFileIdentity(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

std::optional<QString> rememberedIdentity(const QString &connectionName)
{
    std::lock_guard lock(g_cacheMutex);
    const auto it = g_identities.constFind(connectionName);
    return it == g_identities.cend() ? std::nullopt : std::optional<QString>(*it);
}

void rememberIdentity(const QString &connectionName, const QString &identity)
{
    std::lock_guard lock(g_cacheMutex);
    g_identities.insert(connectionName, identity);
}

void forgetIdentity(const QString &connectionName)
{
    std::lock_guard lock(g_cacheMutex);
    g_identities.remove(connectionName);
}

// What the clerk reads when another database stands where the session's stood.
DbError replacedDatabase(const QSqlDatabase &db)
{
    if (engineOf(db) == Engine::SQLite)
        return DbError(DbError::Kind::Replaced, QStringLiteral("Die Datenbankdatei %1 wurde ersetzt (etwa durch eine "
                                                               "zurückgespielte Sicherung).")
                                                    .arg(db.databaseName()));
    return DbError(DbError::Kind::Replaced, QStringLiteral("Unter der Adresse der Datenbank antwortet eine andere "
                                                           "Datenbank als die, mit der die Sitzung begann (etwa eine "
                                                           "zurückgespielte Sicherung)."));
}

// SQLite writes into the file it opened even after that file was moved, deleted or
// replaced at its place: such writes would be lost to every other program. A write goes
// only into the file that still stands where the connection opened it.
void requireSameFile(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::SQLite)
        return;
    const std::optional<QString> opened = rememberedIdentity(db.connectionName());
    if (!opened)
        return;
    const QString now = sqliteFileIdentity(db.databaseName());
    if (now.isEmpty())
        throw DbError(DbError::Kind::Unreachable, QStringLiteral("Die Datenbankdatei fehlt: ") + db.databaseName());
    if (now != *opened)
        throw replacedDatabase(db);
}

// The identity of the database an open connection works on, asked of the database;
// empty when it cannot be told.
QString identityOf(const QSqlDatabase &db)
{
    if (engineOf(db) == Engine::SQLite)
        return sqliteFileIdentity(db.databaseName());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT (SELECT system_identifier FROM pg_control_system())::text || '/' || "
                               "(SELECT oid FROM pg_database WHERE datname = current_database())::text"))
        || !q.next())
        return {};
    return q.value(0).toString();
}

// A connection opened again must find the database the session began with: another one
// under the same address (a restored copy, another server) is refused as unreachable. A
// connection opened for the first time has its database remembered (unless it cannot
// tell, as a database without a file of its own).
void requireSameDatabase(QSqlDatabase &db)
{
    const std::optional<QString> expected = rememberedIdentity(db.connectionName());
    const QString found = identityOf(db);
    if (!expected) {
        if (!found.isEmpty())
            rememberIdentity(db.connectionName(), found);
        return;
    }
    if (found == *expected)
        return;
    const DbError replaced = found.isEmpty() ? DbError(DbError::Kind::Unreachable,
                                                       QStringLiteral("Es ließ sich nicht feststellen, welche "
                                                                      "Datenbank unter ihrer Adresse antwortet."))
                                             : replacedDatabase(db);
    db.close();
    throw replaced;
}

// Connections a statement found lost (closed by the driver when it found them broken,
// or left so by an open that failed while the server was away), by name: the next
// statement opens them again, also after such a failed open.
QSet<QString> g_lost;

bool foundLost(const QString &connectionName)
{
    std::lock_guard lock(g_cacheMutex);
    return g_lost.contains(connectionName);
}

void setLost(const QString &connectionName, bool lost)
{
    std::lock_guard lock(g_cacheMutex);
    if (lost)
        g_lost.insert(connectionName);
    else
        g_lost.remove(connectionName);
}

// How many times a statement found its connection lost, on any connection; and by name,
// that count when the connection was last known to work (opened, or checked).
std::atomic<quint64> g_breaks{0};
QHash<QString, quint64> g_workedAt;

void setWorking(const QString &connectionName)
{
    std::lock_guard lock(g_cacheMutex);
    g_workedAt.insert(connectionName, g_breaks.load());
}

bool workedSinceLastBreak(const QString &connectionName)
{
    const quint64 breaks = g_breaks.load();
    if (breaks == 0)
        return true;
    std::lock_guard lock(g_cacheMutex);
    return g_workedAt.value(connectionName) >= breaks;
}

// Whether the handle is the connection registered under its name, not a copy of one
// closed and replaced since: a copy opened again would be a second session apart.
bool registered(const QSqlDatabase &db)
{
    return QSqlDatabase::contains(db.connectionName())
           && QSqlDatabase::database(db.connectionName(), false).driver() == db.driver();
}

// The driver marks a PostgreSQL connection closed when it finds it broken (the server
// restarted, or ended the session). Such a connection, still registered, is opened
// again in place, so that every holder of it goes on with the new one; only when
// nothing of it is lost that way, and only onto the database it was opened on.
bool reopenedAfterBreak(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::PostgreSQL || db.isOpen() || (db.isOpenError() && !foundLost(db.connectionName()))
        || !registered(db) || holdsWork(db))
        return false;
    dropStatements(db.connectionName());
    QSqlDatabase again = db;
    if (!again.open())
        return false;
    setLost(db.connectionName(), false);
    requireSameDatabase(again);
    setWorking(db.connectionName());
    return true;
}

// A statement on a connection found lost before: nothing of it was sent, so the
// connection is opened again first, for a write as for a read. When that fails, the
// statement fails on the closed connection and is said unreachable.
void reopenFoundLost(const QSqlDatabase &db)
{
    if (engineOf(db) == Engine::PostgreSQL && !db.isOpen() && foundLost(db.connectionName()))
        (void)reopenedAfterBreak(db);
}

// An outage cuts every connection, and the driver learns it of each only when it is used.
// Once a statement found one lost, a write goes out on another only after a read found that
// one working (or opened it again in place): sent into a cut connection the write would
// fail, and it cannot be sent again, as the server may have run it.
// The checks that a change on a connection runs first, by connection name.
QHash<QString, std::function<void(const QSqlDatabase &)>> g_changeChecks;

std::function<void(const QSqlDatabase &)> changeCheckOf(const QSqlDatabase &db)
{
    std::lock_guard lock(g_cacheMutex);
    return g_changeChecks.value(db.connectionName());
}

// A statement that changes rows: INSERT, UPDATE or DELETE.
bool changesRows(const QString &sql)
{
    static const QRegularExpression change(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return change.match(sql).hasMatch();
}

// Whether a change must run in a write transaction of its own: outside a transaction, on
// a connection with a check. What the check finds (the session's user) then holds until the
// change ends, as it does for a change inside a write transaction, checked when that began.
bool changeNeedsOwnTransaction(const QSqlDatabase &db, const QString &sql)
{
    return changesRows(sql) && !inTransaction(db) && changeCheckOf(db);
}

bool isRead(const QString &sql);
void requireWorkingBeforeWrite(const QSqlDatabase &db, const QString &sql)
{
    if (engineOf(db) != Engine::PostgreSQL || isRead(sql) || inTransaction(db) || workedSinceLastBreak(db.connectionName()))
        return;
    (void)exec(db, QStringLiteral("SELECT 1"));
    setWorking(db.connectionName());
}

// Whether a failure came from a connection that is lost: PostgreSQL's driver closes a
// connection it found broken, and one that failed to open again stays so.
bool lostConnection(const QSqlDatabase &db)
{
    return engineOf(db) == Engine::PostgreSQL && QSqlDatabase::contains(db.connectionName()) && !db.isOpen();
}

// The failure as the caller should see it: on a lost connection, unreachable, and the
// connection is marked to be opened again by its next statement.
DbError classified(const DbError &e, const QSqlDatabase &db)
{
    if (engineOf(db) == Engine::SQLite)
        return sqliteFileFailure(e, db.databaseName());
    if (!lostConnection(db))
        return e;
    g_breaks.fetch_add(1);
    if (registered(db))
        setLost(db.connectionName(), true);
    return e.kind() == DbError::Kind::Other ? DbError(DbError::Kind::Unreachable, e.message(), e.sql()) : e;
}

bool isRead(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch();
}

// Runs a statement; a read whose connection broke runs once more on it opened again.
template <typename Run>
auto readAgainAfterBreak(const QSqlDatabase &db, const QString &sql, const Run &run) -> decltype(run())
{
    try {
        return run();
    } catch (const DbError &e) {
        if (!isRead(sql) || !reopenedAfterBreak(db))
            throw classified(e, db);
    }
    try {
        return run();
    } catch (const DbError &e) {
        throw classified(e, db);
    }
}

void bindAll(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Null of the interface binds as SQL NULL.
        q.bindValue(i, v.isValid() && v.metaType().id() == QMetaType::Nullptr ? QVariant() : v);
    }
}

void applySqliteSettings(const QSqlDatabase &d, const QString &schema)
{
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    exec(d, QStringLiteral("PRAGMA %1journal_mode=WAL").arg(prefix));
    exec(d, QStringLiteral("PRAGMA %1synchronous=NORMAL").arg(prefix));
    // The person tables of an office outgrow the 2 MB default page cache; statements over
    // all hit rows of a search would read the same pages from the file again and again.
    exec(d, QStringLiteral("PRAGMA %1cache_size=-65536").arg(prefix));
    exec(d, QStringLiteral("PRAGMA foreign_keys=ON"));
    registerSqliteFunctions(d);
}

// Opens the connection; on failure it is dropped again and the driver's error thrown.
void openOrDrop(QSqlDatabase &d, const QString &connectionName)
{
    if (d.open())
        return;
    const QSqlError e = d.lastError();
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw DbError(e, QString());
}
// libpq's English words for the common reasons a connection fails, in German; the
// server's own text for any other (or for a libpq that already speaks German).
QString connectionCause(const QString &serverText, const QString &host, const QString &database, const QString &user)
{
    const QString text = serverText.trimmed();
    auto has = [&](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("Connection refused"))
        return QStringLiteral("Der Server nimmt keine Verbindung an: Läuft der Datenbankserver auf diesem Rechner, "
                              "und ist der Port richtig?");
    if (has("could not translate host name") || has("Name or service not known") || has("name resolution"))
        return QStringLiteral("Den Rechner „%1“ gibt es nicht oder sein Name ist im Netz nicht bekannt.").arg(host);
    if (has("timeout expired") || has("timed out"))
        return QStringLiteral("Der Datenbankserver hat in der erlaubten Zeit nicht geantwortet.");
    if (has("password authentication failed") || has("no password supplied"))
        return QStringLiteral("Der Server hat die Anmeldung als „%1“ abgelehnt: Das Kennwort ist falsch oder fehlt.").arg(user);
    static const QRegularExpression missing(QStringLiteral("\\b(database|role) \"[^\"]*\" does not exist"));
    const QRegularExpressionMatch m = missing.match(text);
    if (m.hasMatch())
        return m.captured(1) == QLatin1String("database")
                   ? QStringLiteral("Die Datenbank „%1“ gibt es auf dem Server nicht.").arg(database)
                   : QStringLiteral("Den Benutzer „%1“ gibt es auf dem Server nicht.").arg(user);
    return text;
}

} // namespace

QSqlDatabase open(const QString &connectText, const QString &connectionName, const OpenOptions &options)
{
    return open(ConnectString::parse(connectText, QString()), connectionName, options);
}

namespace {
QSqlDatabase openConnection(const ConnectString &cs, const QString &connectionName, const OpenOptions &options);
} // namespace

QSqlDatabase open(const ConnectString &cs, const QString &connectionName, const OpenOptions &options)
{
    forgetIdentity(connectionName);
    QSqlDatabase d = openConnection(cs, connectionName, options);
    // What the database is, kept for the connection's next opening.
    requireSameDatabase(d);
    setWorking(connectionName);
    return d;
}

QSqlDatabase openAgain(const ConnectString &cs, const QString &connectionName, const OpenOptions &options)
{
    const std::optional<QString> expected = rememberedIdentity(connectionName);
    // The open's own settings are no write of the session: checked once it is open.
    forgetIdentity(connectionName);
    QSqlDatabase d;
    try {
        d = openConnection(cs, connectionName, options);
    } catch (const DbError &e) {
        if (expected)
            rememberIdentity(connectionName, *expected);
        // A database found again but damaged, read-only or on a full disk says so; any
        // other failure to open it again is an outage.
        throw outsideFailure(e) && e.kind() != DbError::Kind::Busy ? e : DbError(DbError::Kind::Unreachable, e.message());
    }
    if (expected)
        rememberIdentity(connectionName, *expected);
    try {
        requireSameDatabase(d);
    } catch (...) {
        d = QSqlDatabase();
        close(connectionName);
        throw;
    }
    setWorking(connectionName);
    return d;
}

bool isSound(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return false;
    try {
        requireSameFile(db);
        // A failed statement aborts a PostgreSQL transaction, and every statement fails until
        // its owner rolls back: that connection is sound, and a broken one the driver closes.
        if (engineOf(db) == Engine::PostgreSQL && inTransaction(db))
            return db.isOpen();
        // A PostgreSQL connection found broken is opened again in place by the read.
        exec(db, QStringLiteral("SELECT 1"));
        return db.isOpen();
    } catch (const DbError &) {
        return false;
    }
}

namespace {
QSqlDatabase openConnection(const ConnectString &cs, const QString &connectionName, const OpenOptions &options)
{
    close(connectionName);
    QSqlDatabase d;
    if (cs.engine() == Engine::SQLite) {
        const QString file = cs.database();
        if (file.isEmpty())
            throw InstallationError(QStringLiteral("Keine Datenbankdatei angegeben."));
        if (!options.create)
            requireSqliteFile(file);
        d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.timeoutSeconds * 1000)
                            + (options.readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        if (options.readOnly) {
            d.setDatabaseName(file);
            openOrDrop(d, connectionName);
            return d;
        }
        // The file is the main database under its owner's name, so "Zy.tblPers" reads as
        // it is written and whatever a bare name creates lands in the file too.
        d.setDatabaseName(file);
        openOrDrop(d, connectionName);
        try {
            if (!options.attachAs.isEmpty())
                detail::sqliteNameMain(d, options.attachAs);
            applySqliteSettings(d, options.attachAs);
            if (options.timeoutSeconds * 1000 != lockWaitMilliseconds())
                exec(d, QStringLiteral("PRAGMA busy_timeout=%1").arg(lockWaitMilliseconds()));
        } catch (...) {
            d = QSqlDatabase();
            close(connectionName);
            throw;
        }
        return d;
    }

    d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    d.setHostName(cs.host().isEmpty() ? QStringLiteral("127.0.0.1") : cs.host());
    d.setPort(cs.port());
    d.setDatabaseName(cs.database());
    d.setUserName(cs.user());
    d.setPassword(cs.password());
    // The session's settings come with the connection request. Owner-qualified names
    // live in schema zy; bare names must find it too. Compiling a plan (JIT) pays only
    // for long analytical queries: on the searches over tens of thousands of rows the
    // server chose it and spent more time compiling than running. A lock held by another
    // workstation is waited for as long as SQLite waits, not without end.
    d.setConnectOptions(QStringLiteral("connect_timeout=%1;options='-c search_path=zy,public -c client_min_messages=warning "
                                       "-c jit=off -c lock_timeout=%2'")
                            .arg(options.timeoutSeconds)
                            .arg(lockWaitMilliseconds()));
    if (!d.open()) {
        const QSqlError e = d.lastError();
        const QString host = d.hostName();
        const int port = d.port();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        // A server that is down or refuses us: the user reads where it was looked for
        // and the server's own words.
        const QString cause = connectionCause(e.databaseText().isEmpty() ? e.driverText() : e.databaseText(), host,
                                              cs.database(), cs.user());
        throw ServerRefused(QStringLiteral("Keine Verbindung zum Datenbankserver „%1“, Port %2, Datenbank „%3“.\n%4")
                                .arg(host, port > 0 ? QString::number(port) : QStringLiteral("5432"), cs.database(),
                                     cause));
    }
    return d;
}

} // namespace

void close(const QString &connectionName)
{
    // No statement may outlive its connection.
    dropStatements(connectionName);
    setLost(connectionName, false);
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

int lockWaitMilliseconds() { return g_lockWait.load(); }

void setLockWaitMilliseconds(int milliseconds) { g_lockWait.store(milliseconds); }

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

quint64 statementCount() { return g_statements.load(std::memory_order_relaxed); }

void countApart(const QString &connectionName)
{
    const std::lock_guard<std::mutex> lock(g_localMutex);
    g_localConnections.insert(connectionName);
}

quint64 localCount() { return g_local.load(std::memory_order_relaxed); }
quint64 localRowCount() { return g_localRows.load(std::memory_order_relaxed); }

RowAppender::RowAppender(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns)
{
}

RowAppender::~RowAppender() = default;

void RowAppender::add(const QList<QVariantList> &rows)
{
    if (m_columns.isEmpty() || rows.isEmpty())
        return;
    if (isLocal(m_db))
        g_localRows.fetch_add(quint64(rows.size()), std::memory_order_relaxed);
    const QString row = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QStringLiteral(", ")));
    if (engineOf(m_db) == Engine::SQLite) {
        // Elsewhere the rows go through exec, which logs them.
        if (g_logging.load(std::memory_order_relaxed))
            g_statementLog(LoggedStatement{m_db.connectionName(), {}, {}, m_table, m_columns, rows});
        if (!m_sqlite) {
            g_statements.fetch_add(1, std::memory_order_relaxed);
            countLocal(m_db, 1);
            g_prepares.fetch_add(1, std::memory_order_relaxed);
            m_sqlite = detail::sqlitePrepare(m_db, insert + row);
        }
        // The caller's transaction holds the rows, else one of their own.
        std::optional<Transaction> own;
        if (detail::sqliteAutocommit(m_db))
            own.emplace(m_db);
        detail::sqliteInsertRows(m_db, m_sqlite.get(), insert + row, int(m_columns.size()), rows);
        if (own)
            own->commit();
        return;
    }
    // Well below the engine's limit of bound values in one statement.
    const qsizetype perStatement = std::max<qsizetype>(1, 4000 / m_columns.size());
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        QVariantList bound;
        bound.reserve(count * m_columns.size());
        for (qsizetype i = first; i < first + count; ++i) {
            const QVariantList &r = rows.at(i);
            for (qsizetype c = 0; c < m_columns.size(); ++c)
                bound << (c < r.size() ? r.at(c) : QVariant());
        }
        exec(m_db, insert + QStringList(count, row).join(QStringLiteral(", ")), bound);
    }
}

void setStatementLog(std::function<void(const LoggedStatement &)> log)
{
    g_logging.store(false);
    g_statementLog = std::move(log);
    g_logging.store(bool(g_statementLog));
}

void replay(const LoggedStatement &statement)
{
    const QSqlDatabase db = QSqlDatabase::database(statement.connection, false);
    if (statement.sql.isEmpty()) {
        RowAppender(db, statement.table, statement.columns).add(statement.rows);
        return;
    }
    Result r = exec(db, statement.sql, statement.values);
    const int columns = r.record().count();
    while (r.next())
        for (int c = 0; c < columns; ++c)
            (void)r.value(c);
}

quint64 prepareCount() { return g_prepares.load(std::memory_order_relaxed); }

Result::Result(StatementPtr statement) : m_statement(std::move(statement)), m_query(&m_statement->query) {}

Result::Result(Result &&other) noexcept
    : m_statement(std::move(other.m_statement)), m_query(std::exchange(other.m_query, &emptyQuery()))
{
}

Result &Result::operator=(Result &&other) noexcept
{
    if (this != &other) {
        release();
        m_statement = std::move(other.m_statement);
        m_query = std::exchange(other.m_query, &emptyQuery());
    }
    return *this;
}

Result::~Result() { release(); }

void Result::release()
{
    if (!m_statement)
        return;
    // Finished, SQLite holds no read open and the statement may run again.
    m_statement->query.finish();
    {
        std::lock_guard lock(g_cacheMutex);
        m_statement->busy = false;
    }
    m_statement.reset();
    m_query = &emptyQuery();
}

Result exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (engineOf(db) == Engine::SQLite && !isRead(sql))
        requireSameFile(db);
    reopenFoundLost(db);
    requireWorkingBeforeWrite(db, sql);
    if (changeNeedsOwnTransaction(db, sql)) {
        Transaction own(db); // runs the check
        Result r = exec(db, sql, values);
        own.commit();
        return r;
    }
    const auto run = [&]() -> Result {
        g_statements.fetch_add(1, std::memory_order_relaxed);
        logStatement(db, sql, values);
        countLocal(db, 1);
        bool fresh = true;
        const StatementPtr s = lend(db, sql, !values.isEmpty(), fresh);
        QSqlQuery &q = s->query;
        // SQLite steps through its rows; PostgreSQL takes the whole result at once, so that
        // a statement run while the caller still reads (the same one included) loses nothing.
        if (fresh)
            q.setForwardOnly(engineOf(db) == Engine::SQLite);
        if (values.isEmpty()) {
            // Without values nothing is prepared: PostgreSQL cannot prepare SET, PRAGMA or DDL.
            if (!q.exec(sql))
                throw DbError(q.lastError(), sql);
            if (engineOf(db) == Engine::SQLite && changesSchema(sql))
                forgetPrepared(db.connectionName());
            return Result(s);
        }
        if (fresh) {
            g_prepares.fetch_add(1, std::memory_order_relaxed);
            if (!q.prepare(sql)) {
                const QSqlError e = q.lastError();
                forget(db, s);
                throw DbError(e, sql);
            }
        }
        bindAll(q, values);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            forget(db, s);
            // PostgreSQL refuses a kept plan whose columns changed since (ALTER TABLE under a
            // SELECT *): prepared anew, the statement runs as it would have without the cache.
            if (!fresh && e.nativeErrorCode() == QLatin1String("0A000"))
                return exec(db, sql, values);
            throw DbError(e, sql);
        }
        return Result(s);
    };
    return readAgainAfterBreak(db, sql, run);
}

namespace {

// What rows held in memory answer for their driver: the size of the result, nothing else.
class HeldRowsDriver final : public QSqlDriver {
public:
    bool hasFeature(DriverFeature feature) const override { return feature == QuerySize; }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        return false;
    }
    void close() override {}
    QSqlResult *createResult() const override { return nullptr; }
};

// The rows of a read, copied out of the driver's result: a model shows, sorts and counts
// them without ever reaching the connection again, which may have broken or been opened
// anew meanwhile (a driver's result outliving its connection would read freed memory).
class HeldRows final : public QSqlResult {
public:
    HeldRows(QSqlQuery &read, const QString &sql) : QSqlResult(driver()), m_columns(read.record())
    {
        const int columns = m_columns.count();
        while (read.next()) {
            Row row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = read.value(c);
            m_rows.append(std::move(row));
        }
        // A read that broke off gives no rows it did not read.
        if (read.lastError().isValid())
            throw DbError(read.lastError(), sql);
        read.finish();
        setQuery(sql);
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int column) override { return m_rows.at(at()).value(column); }
    // Drivers give a NULL as a null value of the column's type.
    bool isNull(int column) override { return m_rows.at(at()).value(column).isNull(); }
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return int(m_rows.size()); }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_columns; }

private:
    using Row = QVariantList;
    static const QSqlDriver *driver()
    {
        // Never deleted: a model may hand its rows on until the program ends.
        static const HeldRowsDriver *const held = new HeldRowsDriver;
        return held;
    }
    QSqlRecord m_columns;
    QList<Row> m_rows;
};

} // namespace

QSqlQuery readForModel(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    reopenFoundLost(db);
    const auto run = [&] {
        g_statements.fetch_add(1, std::memory_order_relaxed);
        logStatement(db, sql, values);
        g_prepares.fetch_add(1, std::memory_order_relaxed);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(q.lastError(), sql);
        bindAll(q, values);
        if (!q.exec())
            throw DbError(q.lastError(), sql);
        return QSqlQuery(new HeldRows(q, sql));
    };
    return readAgainAfterBreak(db, sql, run);
}

void fillModel(QSqlQueryModel *model, const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    fillModel(model, readForModel(db, sql, values), sql);
}

void fillModel(QSqlQueryModel *model, QSqlQuery &&rows, const QString &sql)
{
    model->setQuery(std::move(rows));
    if (model->lastError().isValid())
        throw DbError(model->lastError(), sql);
    // Rows that still come from a driver: every one now, so that SQLite ends its read.
    while (model->canFetchMore())
        model->fetchMore();
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result q = exec(db, sql, values);
    if (!q.next())
        return {};
    return value(q, 0);
}

QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString:
        return QDate::fromString(QStringView(*static_cast<const QString *>(v.constData())).left(10), Qt::ISODate);
    default: return {};
    }
}

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    // The catalogue of each engine, for tables of the owner Zy; SQLite lists generated
    // columns only in its extended table information.
    const QString sql = engineOf(db) == Engine::PostgreSQL
                            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'zy' "
                                             "AND table_name = lower(?) AND column_name = lower(?)")
                            : QStringLiteral("SELECT COUNT(*) FROM pragma_table_xinfo(?, 'Zy') WHERE name = ? COLLATE NOCASE");
    return scalar(db, sql, {table, column}).toInt() > 0;
}

qint64 updateCountingRows(const QSqlDatabase &db, const QString &updateSql, const QVariantList &values)
{
    if (engineOf(db) != Engine::SQLite)
        return exec(db, updateSql, values).numRowsAffected();
    // A view's INSTEAD OF triggers write its rows: SQLite leaves them out of the statement's
    // count, not out of the connection's running total.
    const qint64 before = detail::sqliteTotalChanges(db);
    exec(db, updateSql, values);
    return detail::sqliteTotalChanges(db) - before;
}

qint64 insertReturningKey(const QSqlDatabase &db, const QString &insertSql, const QVariantList &values,
                          const QString &keyColumn)
{
    if (engineOf(db) == Engine::PostgreSQL) {
        Result q = exec(db, insertSql + QStringLiteral(" RETURNING ") + keyColumn, values);
        if (!q.next())
            throw DbError(QStringLiteral("Der neue Schlüssel wurde nicht geliefert."), insertSql);
        return q.value(0).toLongLong();
    }
    Result q = exec(db, insertSql, values);
    const QVariant id = q.lastInsertId();
    if (!id.isValid())
        throw DbError(QStringLiteral("Der neue Schlüssel wurde nicht geliefert."), insertSql);
    return id.toLongLong();
}

QVariant value(const QSqlQuery &query, int column)
{
    const QVariant v = query.value(column);
    if (v.isNull())
        return QVariant::fromValue(nullptr);
    return v;
}

QVariant value(const QSqlQuery &query, const QString &column)
{
    const int i = query.record().indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("Spalte '%1' fehlt im Ergebnis.").arg(column), query.lastQuery());
    return value(query, i);
}

Transaction::Transaction(QSqlDatabase db, Kind kind) : m_db(std::move(db))
{
    if (kind == Kind::Write)
        requireSameFile(m_db);
    if (engineOf(m_db) == Engine::SQLite && kind == Kind::Write) {
        // The write lock at the start, where the busy timeout waits for it: a deferred
        // transaction that has read cannot wait later and fails at once with "database
        // is locked" when another program writes.
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw classified(DbError(begin.lastError(), QStringLiteral("BEGIN IMMEDIATE")), m_db);
    } else if (!m_db.transaction()) {
        // Nothing is written before the begin: on a connection found broken it begins again.
        const QSqlError e = m_db.lastError();
        if (!reopenedAfterBreak(m_db))
            throw classified(DbError(e, QStringLiteral("BEGIN")), m_db);
        if (!m_db.transaction())
            throw classified(DbError(m_db.lastError(), QStringLiteral("BEGIN")), m_db);
    }
    if (engineOf(m_db) == Engine::PostgreSQL && kind == Kind::Read) {
        try {
            exec(m_db, QStringLiteral("SET TRANSACTION READ ONLY"));
        } catch (...) {
            m_db.rollback();
            throw;
        }
    }
    m_open = true;
    countTransaction(m_db, 1);
    if (kind == Kind::Write) {
        // Inside the transaction: what the check finds holds until its end.
        if (const auto check = changeCheckOf(m_db)) {
            try {
                check(m_db);
            } catch (...) {
                rollback();
                throw;
            }
        }
    }
}

void setChangeCheck(const QString &connectionName, std::function<void(const QSqlDatabase &)> check)
{
    std::lock_guard lock(g_cacheMutex);
    if (check)
        g_changeChecks.insert(connectionName, std::move(check));
    else
        g_changeChecks.remove(connectionName);
}

Transaction::~Transaction() { rollback(); }

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    // A connection that broke took the transaction with it.
    if (m_db.isOpen())
        m_db.rollback();
    countTransaction(m_db, -1);
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_open = false;
    countTransaction(m_db, -1);
    // Qt's commit on SQLite drops SQLite's result code, by which a full disk, a damaged
    // or a read-only file is told from a fault of the program: the COMMIT is sent itself.
    QSqlError e;
    if (engineOf(m_db) == Engine::SQLite) {
        QSqlQuery commit(m_db);
        if (commit.exec(QStringLiteral("COMMIT")))
            return;
        e = commit.lastError();
    } else {
        if (m_db.commit())
            return;
        e = m_db.lastError();
    }
    if (m_db.isOpen())
        m_db.rollback();
    throw classified(DbError(e, QStringLiteral("COMMIT")), m_db);
}

void Transaction::lockTable(const QString &table)
{
    if (engineOf(m_db) == Engine::PostgreSQL)
        exec(m_db, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
}

} // namespace zy::db
