/*
 * Makes a test database go away and come back. For PostgreSQL, DatabaseOutage puts a Proxy between
 * the session and the server and rewrites the Port of its connect string to the proxy's port;
 * stop() cuts every relayed connection and closes the listener, and start() binds the same port
 * again. For SQLite it renames the database file aside and back. The destructor calls start(), so
 * a test that ends during an outage leaves the database reachable. breakConnection and
 * replaceWithCopy act on a named connection and on the test database directly, without the proxy.
 */
#include "testsupport/outage.h"

#include "database/connectstring.h"
#include "testsupport/localserver.h"
#include "testsupport/loopback.h"

#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace zy::test {

namespace {

QString withPort(const QString &connect, int port)
{
    QString out = connect;
    // Port= matches only at the start or after a semicolon, and \1 keeps that delimiter:
    // "Host=x;Port=5432;Database=d" with port 40001 becomes "Host=x;Port=40001;Database=d". A
    // string with no Port key comes back unchanged.
    out.replace(QRegularExpression(QStringLiteral("(^|;)Port=[0-9]*")), QStringLiteral("\\1Port=%1").arg(port));
    return out;
}

} // namespace

// Forwards the loopback port it listens on to the server's port; every connection has a
// thread that ends when either side closes or the proxy stops.
class DatabaseOutage::Proxy {
public:
    // The wake pipe must exist before listen(0), because the accept thread started there polls its
    // read end. Port 0 lets the kernel choose a free port.
    explicit Proxy(int target) : m_target(target)
    {
        if (::pipe(m_wake) != 0)
            throw std::runtime_error("pipe");
        listen(0);
    }
    ~Proxy()
    {
        stop();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    int port() const { return m_port; }

    // The flag and one byte on the wake pipe make the accept thread and every forward thread leave
    // poll. Joining the accept thread also waits for the forward threads it owns, and only then is
    // the listener closed. A second stop returns at once, since m_listener is -1.
    void stop()
    {
        if (m_listener < 0)
            return;
        m_stopping = true;
        const char c = 0;
        (void)!::write(m_wake[1], &c, 1);
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
        ::close(m_listener);
        m_listener = -1;
        // Nothing else reads the wake byte, so it is drained here; otherwise the next start's
        // threads would wake at once. One byte fills less than the buffer, so the loop ends after
        // a single read.
        char drain[16];
        while (::read(m_wake[0], drain, sizeof drain) == sizeof drain) {
        }
        m_stopping = false;
    }

    // Reuses m_port, so the connect string rewritten in the constructor stays valid across
    // outages. Does nothing while already listening.
    void start()
    {
        if (m_listener < 0)
            listen(m_port);
    }

private:
    // SO_REUSEADDR lets start() bind the old port right after stop() closed it, even with
    // connections still in TIME_WAIT. getsockname gives the port actually bound when 0 was asked
    // for.
    void listen(int port)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const sockaddr_in address = loopback(port);
        if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 64) != 0)
            throw std::runtime_error("proxy: bind");
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&bound), &size);
        m_port = ntohs(bound.sin_port);
        m_threads.emplace_back([this] { accept(); });
    }

    // Each accepted client gets its own thread. These threads are kept here and joined after the
    // loop, so joining this thread in stop() waits for all of them.
    void accept()
    {
        std::vector<std::thread> pipes;
        for (;;) {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || m_stopping || (fds[1].revents & POLLIN))
                break;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0)
                pipes.emplace_back([this, client] { forward(client); });
        }
        for (std::thread &t : pipes)
            t.join();
    }

    // When the server cannot be reached, the client is still shut down and closed, so it sees its
    // connection end at once. The relay ends when either side closes, stop() wakes the poll, or a
    // send fails.
    void forward(int client)
    {
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = loopback(m_target);
        if (::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0) {
            for (;;) {
                pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
                if (::poll(fds, 3, -1) < 0 || m_stopping || (fds[2].revents & POLLIN) || !relayReady(fds))
                    break;
            }
        }
        // Cut as a stopped server cuts: the client reads the end of its connection.
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
        ::close(server);
    }

    int m_target;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    // Read by every thread, so it is atomic; it is set before the wake byte is written.
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};

// Only PostgreSQL gets a proxy; for SQLite m_connect stays the database's own connect string.
DatabaseOutage::DatabaseOutage(const TestDatabase &database) : m_database(database), m_connect(database.connectString())
{
    if (database.engine() == db::Engine::PostgreSQL) {
        m_proxy = std::make_unique<Proxy>(db::ConnectString::parse(m_connect, QString()).port());
        m_connect = withPort(m_connect, m_proxy->port());
    }
}

DatabaseOutage::~DatabaseOutage() { start(); }

namespace {
QString sqliteFile(const TestDatabase &database)
{
    return db::ConnectString::parse(database.connectString(), QString()).database();
}
QString awayName(const QString &file) { return file + QStringLiteral(".weg"); }
} // namespace

// Renames only when the file exists, so a second stop keeps the file already moved aside.
void DatabaseOutage::stop()
{
    if (m_proxy) {
        m_proxy->stop();
        return;
    }
    const QString file = sqliteFile(m_database);
    if (QFile::exists(file))
        QFile::rename(file, awayName(file));
}

// When no file was moved aside, nothing happens, so start() is harmless in the destructor after no
// outage.
void DatabaseOutage::start()
{
    if (m_proxy) {
        m_proxy->start();
        return;
    }
    const QString file = sqliteFile(m_database);
    if (QFile::exists(awayName(file)))
        QFile::rename(awayName(file), file);
}

// Opened with open=false, so looking the connection up does not reconnect it. The target is
// pointed at a missing file or a closed port, open() is made to fail so the connection records
// that error, and then the name and port are restored.
void breakConnection(const QString &connectionName)
{
    QSqlDatabase d = QSqlDatabase::database(connectionName, false);
    d.close();
    const QString name = d.databaseName();
    const int port = d.port();
    if (db::engineOf(d) == db::Engine::SQLite)
        d.setDatabaseName(QStringLiteral("/nonexistent/weg.db"));
    else
        d.setPort(closedPort());
    if (d.open())
        throw db::DbError(QStringLiteral("Die Verbindung ließ sich nicht brechen."));
    d.setDatabaseName(name);
    d.setPort(port);
}

// For SQLite, a scoped connection checkpoints the write-ahead log. Its handle goes out of scope
// before db::close removes the connection. The file is copied to a side name and then renamed over
// the original. The side name is removed first because QFile::copy will not overwrite an existing
// file.
void replaceWithCopy(const TestDatabase &database)
{
    const db::ConnectString cs = db::ConnectString::parse(database.connectString(), QString());
    if (database.engine() == db::Engine::SQLite) {
        const QString file = cs.database();
        {
            // What the write-ahead log holds goes into the file first, so the copy is whole.
            QSqlDatabase d = db::open(database.connectString(), QStringLiteral("zy-test-copy"));
            db::exec(d, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        db::close(QStringLiteral("zy-test-copy"));
        const QString copy = file + QStringLiteral(".kopie");
        QFile::remove(copy);
        if (!QFile::copy(file, copy) || ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) != 0)
            throw db::DbError(QStringLiteral("Testdatenbank nicht ersetzt"));
        return;
    }
    const QString name = cs.database();
    const QString copy = name + QStringLiteral("_kopie");
    const QSqlDatabase admin = onServer();
    db::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy));
    // CREATE DATABASE … TEMPLATE fails while other sessions use the template, so they are ended
    // first; pg_terminate_backend waits up to 5000 ms for each one.
    db::exec(admin, QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = ?"), {name});
    db::exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy, name));
    db::exec(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    db::exec(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(copy, name));
}

} // namespace zy::test
