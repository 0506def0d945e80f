#pragma once
#include "testsupport/testdb.h"

#include <QString>
#include <memory>

namespace zy::test {

// A database that goes away and comes back, as a server stopped and started: on
// PostgreSQL the session connects through a forwarding proxy on the loopback (stopped, it
// cuts every connection and refuses new ones; started, it listens on the same port
// again), so the shared test server runs on; on SQLite the database file is moved away
// and back.
class DatabaseOutage {
public:
    explicit DatabaseOutage(const TestDatabase &database);
    ~DatabaseOutage();
    DatabaseOutage(const DatabaseOutage &) = delete;
    DatabaseOutage &operator=(const DatabaseOutage &) = delete;

    // The connect string a session opens to go through the outage.
    QString connectString() const { return m_connect; }
    void stop();
    void start();

private:
    class Proxy;
    const TestDatabase &m_database;
    QString m_connect;
    std::unique_ptr<Proxy> m_proxy;
};

// Leaves a connection as one that broke and failed to open again (the server was away
// for a moment): closed, with its open error; its connect string stays as it was.
void breakConnection(const QString &connectionName);

// Puts another database in the place of this one, with the same contents, as a restored
// copy does: PostgreSQL's database made anew from a copy under its name (its sessions
// ended), SQLite's file replaced by a copy of it.
void replaceWithCopy(const TestDatabase &database);

} // namespace zy::test
