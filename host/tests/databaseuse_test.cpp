#include "database/connectstring.h"
#include "database/db.h"
#include "database/uselock.h"
#include "testsupport/program.h"
#include "testsupport/testdb.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zy;

namespace {

// The demo set-up and a running zystart on one database, as an office has them: the
// set-up must never replace the database under a running session.
class DatabaseInUse : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        target = emptyDatabase(dir.filePath(QStringLiteral("demo.db")));
    }
    void TearDown() override
    {
        stopZystart();
        DbTest::TearDown();
    }

    QMap<QString, QString> environment() const
    {
        return {{QStringLiteral("ZY_CONFIG_DIR"), dir.filePath(QStringLiteral("config"))},
                {QStringLiteral("ZY_DATA_DIR"), dir.filePath(QStringLiteral("data"))},
                {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    }
    test::ProgramRun zydemo(const QStringList &args)
    {
        return test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), QStringList{QStringLiteral("--connect"), target} + args,
                                environment());
    }
    int employees()
    {
        int n = 0;
        {
            const QSqlDatabase d = db::open(target, QStringLiteral("in-use-check"));
            n = db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt();
        }
        db::close(QStringLiteral("in-use-check"));
        return n;
    }
    // Whether a session holds the database: the lock beside the SQLite file, the
    // connections on the server.
    bool inUse()
    {
        if (GetParam() == db::Engine::SQLite) {
            db::DatabaseUse probe;
            return probe.acquire(db::ConnectString::parse(target).database(), db::DatabaseUse::Mode::Exclusive)
                   == db::DatabaseUse::Result::InUse;
        }
        // Asked from the server's maintenance database, so that the question leaves no
        // session of its own on the target (a closed one lingers a moment on the server).
        int others = 0;
        {
            const QSqlDatabase d = db::open(qEnvironmentVariable("ZY_TEST_PG"), QStringLiteral("in-use-check"));
            others = db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? "
                                                  "AND backend_type = 'client backend'"),
                                {db::ConnectString::parse(target).database()})
                         .toInt();
        }
        db::close(QStringLiteral("in-use-check"));
        return others > 0;
    }
    bool waitUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(60000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    void startZystart()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QMap<QString, QString> own = environment();
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            env.insert(it.key(), it.value());
        zystart.setProcessEnvironment(env);
        zystart.start(QStringLiteral(ZYSTART_BIN), QStringList());
    }
    void stopZystart()
    {
        if (zystart.state() != QProcess::NotRunning) {
            zystart.kill();
            zystart.waitForFinished();
        }
    }

    QTemporaryDir dir;
    QString target;
    QProcess zystart;
};

TEST_P(DatabaseInUse, ForceRefusesWhileZystartWorksOnTheDatabase)
{
    const test::ProgramRun setUp =
        zydemo({QStringLiteral("--install"), QStringLiteral("--employees"), QStringLiteral("3")});
    ASSERT_EQ(setUp.code, 0) << setUp.err.toStdString();
    // zydemo's session stays listed on the server a moment after it ended.
    ASSERT_TRUE(waitUntil([this] { return !inUse(); }));

    startZystart();
    ASSERT_TRUE(zystart.waitForStarted()) << zystart.errorString().toStdString();
    ASSERT_TRUE(waitUntil([this] { return inUse() || zystart.state() == QProcess::NotRunning; }));
    ASSERT_EQ(zystart.state(), QProcess::Running) << zystart.readAllStandardError().toStdString();

    const test::ProgramRun refused = zydemo({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("5")});
    EXPECT_EQ(refused.code, 1);
    const QString expected = GetParam() == db::Engine::SQLite
                                 ? QStringLiteral("Tesk.Zy (zystart, ZySQL oder die Online-Aktualisierung) arbeitet gerade mit der Datenbank „")
                                 : QStringLiteral("andere Sitzungen verbunden (etwa zystart): Das Schema wird nicht ersetzt.");
    EXPECT_TRUE(refused.err.contains(expected)) << refused.err.toStdString();
    EXPECT_EQ(employees(), 3);

    // However the session ends, the database is free again.
    stopZystart();
    ASSERT_TRUE(waitUntil([this] { return !inUse(); }));
    const test::ProgramRun forced = zydemo({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("5")});
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(employees(), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseInUse, testing::ValuesIn(test::engines()), test::engineName);

// While the SQLite file is being made anew, a zystart does not open a session on it.
TEST(DatabaseUse, ZystartWaitsForNoSetUpInProgress)
{
    QTemporaryDir dir;
    const QMap<QString, QString> env{{QStringLiteral("ZY_CONFIG_DIR"), dir.filePath(QStringLiteral("config"))},
                                     {QStringLiteral("ZY_DATA_DIR"), dir.filePath(QStringLiteral("data"))}};
    ASSERT_EQ(test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), {QStringLiteral("--employees"), QStringLiteral("2")}, env)
                  .code,
              0);
    db::DatabaseUse setUp;
    ASSERT_EQ(setUp.acquire(dir.filePath(QStringLiteral("data/demo.db")), db::DatabaseUse::Mode::Exclusive),
              db::DatabaseUse::Result::Held);
    const test::ProgramRun held = test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, env);
    EXPECT_EQ(held.code, 1);
    EXPECT_TRUE(held.err.contains(QStringLiteral("wird gerade neu angelegt"))) << held.err.toStdString();

    setUp.release();
    const test::ProgramRun free = test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, env);
    EXPECT_EQ(free.code, 0) << free.err.toStdString();
    // Sessions share the database among themselves.
    db::DatabaseUse one, two;
    EXPECT_EQ(one.acquire(dir.filePath(QStringLiteral("data/demo.db")), db::DatabaseUse::Mode::Shared),
              db::DatabaseUse::Result::Held);
    EXPECT_EQ(two.acquire(dir.filePath(QStringLiteral("data/demo.db")), db::DatabaseUse::Mode::Shared),
              db::DatabaseUse::Result::Held);
}

} // namespace

namespace {

// The lock file serves every user of the database: readable by all whatever the umask
// of the program that made it (a lock needs only a descriptor for reading), and one
// made for its owner only is put right by its owner.
TEST(DatabaseUse, LockFileServesEveryUserOfTheDatabase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const QString lock = db::DatabaseUse::lockFile(file);
    const mode_t umaskBefore = ::umask(077);
    db::DatabaseUse first;
    const db::DatabaseUse::Result made = first.acquire(file, db::DatabaseUse::Mode::Shared);
    ::umask(umaskBefore);
    ASSERT_EQ(made, db::DatabaseUse::Result::Held) << first.error().toStdString();
    const QFile::Permissions everyoneReads = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    EXPECT_EQ(QFile::permissions(lock) & everyoneReads, everyoneReads);
    first.release();

    ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner));
    db::DatabaseUse second;
    ASSERT_EQ(second.acquire(file, db::DatabaseUse::Mode::Exclusive), db::DatabaseUse::Result::Held);
    EXPECT_EQ(QFile::permissions(lock) & everyoneReads, everyoneReads);
    second.release();

    // Another user's file, readable but not writable for us, locks all the same.
    ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    db::DatabaseUse third;
    EXPECT_EQ(third.acquire(file, db::DatabaseUse::Mode::Shared), db::DatabaseUse::Result::Held) << third.error().toStdString();
}

} // namespace
