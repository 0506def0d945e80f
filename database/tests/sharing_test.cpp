#include "database/db.h"
#include "testsupport/program.h"
#include "testsupport/testdb.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

using namespace zy;

// Several programs on one SQLite file, as an office runs them: a workstation keeps its
// two session connections while short programs (the script runner, the updater) open,
// write and end. Only separate processes show it: the locks that tell SQLite's last
// connection from the others are per process.

namespace {

const char *const kConnect = "ZY_SHARED_CONNECT";
const char *const kYear = "ZY_SHARED_YEAR";

QList<int> years(const QSqlDatabase &d)
{
    QList<int> out;
    db::Result q = db::exec(d, QStringLiteral("SELECT Jahr FROM Zy.tblJahre ORDER BY Jahr"));
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

} // namespace

// A short program: opens, writes its row, ends normally.
TEST(SqliteSharingProcess, WritesOneRowAndEnds)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const QString connect = qEnvironmentVariable(kConnect);
    {
        QSqlDatabase d = db::open(connect, QStringLiteral("writer"));
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {qEnvironmentVariable(kYear).toInt()});
    }
    db::close(QStringLiteral("writer"));
}

TEST(SqliteSharing, RowsOfShortProgramsSurviveBesideAWorkstation)
{
    test::TestDatabase database(db::Engine::SQLite);
    const QString connect = database.connectString();
    // The workstation: two session connections, the second opened once the first has
    // read (and so holds its lock on the file), as a session's start does.
    QSqlDatabase first = db::open(connect, QStringLiteral("station-1"));
    years(first);
    QSqlDatabase second = db::open(connect, QStringLiteral("station-2"));
    QList<int> committed;
    for (int round = 0; round < 6; ++round) {
        for (int program : {3000, 4000}) {
            const int year = program + round;
            const std::vector<test::ProgramRun> runs = test::runTestProcesses(
                QStringLiteral("SqliteSharingProcess.WritesOneRowAndEnds"),
                {{{QLatin1String(kConnect), connect}, {QLatin1String(kYear), QString::number(year)}}});
            ASSERT_EQ(runs.at(0).code, 0) << runs.at(0).out.toStdString() << runs.at(0).err.toStdString();
            ASSERT_TRUE(runs.at(0).out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << runs.at(0).out.toStdString();
            committed << year;
        }
        // The workstation writes too, and reads what the others wrote.
        db::exec(first, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {5000 + round});
        committed << 5000 + round;
        std::sort(committed.begin(), committed.end());
        EXPECT_EQ(years(second), committed) << "round " << round;
    }
    first = QSqlDatabase();
    second = QSqlDatabase();
    db::close(QStringLiteral("station-1"));
    db::close(QStringLiteral("station-2"));

    const QSqlDatabase fresh = db::open(connect, QStringLiteral("reader"));
    EXPECT_EQ(years(fresh), committed);
    EXPECT_EQ(db::scalar(fresh, QStringLiteral("PRAGMA Zy.integrity_check")).toString(), QStringLiteral("ok"));
    db::close(QStringLiteral("reader"));
}

// A writer in rollback-journal mode that dies in the middle of a transaction larger
// than its page cache: changed pages are in the file already, the journal holds the
// committed ones.
TEST(SqliteSharingProcess, DiesInTheMiddleOfAWrite)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    QSqlDatabase d = db::open(qEnvironmentVariable(kConnect), QStringLiteral("writer"));
    ASSERT_EQ(db::scalar(d, QStringLiteral("PRAGMA Zy.journal_mode=DELETE")).toString(), QStringLiteral("delete"));
    db::exec(d, QStringLiteral("PRAGMA Zy.cache_size=10"));
    db::exec(d, QStringLiteral("CREATE TABLE Zy.tblAbsturz (n INTEGER PRIMARY KEY, t TEXT)"));
    const QString text = QString(400, u'x');
    {
        db::Transaction t(d);
        for (int n = 1; n <= 1000; ++n)
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblAbsturz (n, t) VALUES (?, ?)"), {n, QStringLiteral("vorher") + text});
        t.commit();
    }
    db::Transaction t(d);
    db::exec(d, QStringLiteral("UPDATE Zy.tblAbsturz SET t = ?"), {QStringLiteral("nachher") + text});
    db::exec(d, QStringLiteral("DELETE FROM Zy.tblAbsturz WHERE n > 500"));
    ::kill(::getpid(), SIGKILL);
}

TEST(SqliteSharing, AFileWhoseWriterDiedOpensWithItsLastCommit)
{
    test::TestDatabase database(db::Engine::SQLite);
    const QString connect = database.connectString();
    const std::vector<test::ProgramRun> runs = test::runTestProcesses(
        QStringLiteral("SqliteSharingProcess.DiesInTheMiddleOfAWrite"), {{{QLatin1String(kConnect), connect}}});
    ASSERT_EQ(runs.at(0).code, -1) << runs.at(0).out.toStdString() << runs.at(0).err.toStdString();
    const QString journal = db::ConnectString::parse(connect).database() + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0) << "the killed writer left its journal";

    const QSqlDatabase d = db::open(connect, QStringLiteral("after"));
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbsturz WHERE t LIKE 'vorher%'")).toInt(), 1000);
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbsturz")).toInt(), 1000);
    EXPECT_EQ(db::scalar(d, QStringLiteral("PRAGMA Zy.integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    db::close(QStringLiteral("after"));
}
