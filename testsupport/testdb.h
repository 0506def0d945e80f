#pragma once
#include "database/db.h"
#include "testsupport/printers.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A fresh main database per test, copied from the schema built once per build (a file on
// SQLite, a template database on the PostgreSQL server). SQLite always; PostgreSQL when
// ZY_TEST_PG holds the connect string of a server's maintenance database.
namespace zy::test {

// The test program's connection to the PostgreSQL server's maintenance database (from
// ZY_TEST_PG), opened once and kept: it makes and drops the test databases.
QSqlDatabase onServer();

// Both engines, whatever the environment: the list of cases never depends on a server,
// so a case of PostgreSQL is skipped with its reason, never silently missing.
std::vector<db::Engine> engines();
// Whether the tests can reach the engine (PostgreSQL: ZY_TEST_PG is set).
bool engineAvailable(db::Engine engine);
std::string engineName(const testing::TestParamInfo<db::Engine> &info);

class TestDatabase {
public:
    explicit TestDatabase(db::Engine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    db::Engine engine() const { return m_engine; }
    // The connect string of this database, as an installation would give it.
    QString connectString() const { return m_connect; }
    // Opens (or re-opens) a connection of that name on this database.
    QSqlDatabase open(const QString &connectionName = QStringLiteral("test")) const;
    // A folder that lives as long as the database (temporary files, settings).
    QString folder() const { return m_dir.path(); }

private:
    db::Engine m_engine;
    QTemporaryDir m_dir;
    QString m_connect;
    QString m_pgName;
    mutable QStringList m_connections;
};

// A test fixture that runs once per engine: TEST_P(MyTest, ...) with
// INSTANTIATE_TEST_SUITE_P(Engines, MyTest, testing::ValuesIn(zy::test::engines()), zy::test::engineName).
class DbTest : public testing::TestWithParam<db::Engine> {
protected:
    // Skips the case before any SetUp runs when its engine is not available.
    DbTest();
    void SetUp() override;
    void TearDown() override;
    // A database without any table, for set-up programs to fill: on PostgreSQL this
    // test's database with its schema dropped, on SQLite `sqliteFile` (not made here).
    // Closes `conn`, so that no session of the test stays connected. Returns the
    // connect string.
    QString emptyDatabase(const QString &sqliteFile);

    std::unique_ptr<TestDatabase> database;
    QSqlDatabase conn; // connection "test" on the fresh database

private:
    void skipWithoutServer();
};

// While it lives, connections opened wait that long for a lock held elsewhere, so that
// a test of such a lock does not wait the program's full time.
class ShortLockWait {
public:
    explicit ShortLockWait(int milliseconds = 300) : m_before(db::lockWaitMilliseconds())
    {
        db::setLockWaitMilliseconds(milliseconds);
    }
    ~ShortLockWait() { db::setLockWaitMilliseconds(m_before); }
    ShortLockWait(const ShortLockWait &) = delete;
    ShortLockWait &operator=(const ShortLockWait &) = delete;

private:
    int m_before;
};

// Ends the PostgreSQL server's session of `victim` from the connection `other`, as a
// restart of the server does, and waits until it is gone.
void endServerSession(const QSqlDatabase &other, const QSqlDatabase &victim);

// Inserts one row into Zy.<table> with bound values; returns the database-given key
// when keyColumn names one. Column names come from the test itself.
qint64 insertRow(const QSqlDatabase &conn, const char *table, const QVariantMap &values,
                 const char *keyColumn = nullptr);

// Writes an entry of a data-source file with the pairs of a connect string; uid, when
// given, replaces its UID.
void writeDataSource(const QString &file, const QString &name, const QString &connect, const QString &uid = QString());

// Creates the main store as an earlier schema version made it, with its version row,
// on the empty database of that connect string (an office's database before an upgrade).
void createOlderSchema(const QString &connect, int version);

// The number of the VbError that f raises, 0 when it raises none.
int vbErrorOf(const std::function<void()> &f);

} // namespace zy::test
