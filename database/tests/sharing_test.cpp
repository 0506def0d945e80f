#include "database/db.h"
#include "database/schema/schema.h"
#include "testsupport/program.h"
#include "testsupport/testdb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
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

// The permission bits of a file.
unsigned modeOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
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

// A workstation that saves twice and is killed before it ends: both saves lie in the log
// (-wal) beside the file, none in the file itself.
TEST(SqliteSharingProcess, SavesTwiceAndIsKilled)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    QSqlDatabase d = db::open(qEnvironmentVariable(kConnect), QStringLiteral("station"));
    for (const int year : {2031, 2032})
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {year});
    ::kill(::getpid(), SIGKILL);
}

// The README's backup and restore, run as they stand after a workstation was killed: the
// copy holds what was saved, and only its owner may read it; the restore puts exactly
// that back.
TEST(SqliteSharing, TheReadmesBackupKeepsWhatWasSavedBeforeACrash)
{
    QFile readme(QStringLiteral(ZY_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const auto line = [&text](const char *pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption).match(text).captured(0);
    };
    const QString backup = line(R"(^\(umask 077 && sqlite3 \S+ "\.backup .*$)");
    const QString restore = line(R"(^sqlite3 \S+ "\.restore .*$)");
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_FALSE(restore.isEmpty());

    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".local/share/TeskZy/demo.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    schema::createSqliteFile(file, schema::Store::Main);
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    const QString connect = QStringLiteral("Driver=SQLite;Database=") + file;
    const std::vector<test::ProgramRun> runs =
        test::runTestProcesses(QStringLiteral("SqliteSharingProcess.SavesTwiceAndIsKilled"), {{{QLatin1String(kConnect), connect}}});
    ASSERT_EQ(runs.at(0).code, -1) << runs.at(0).out.toStdString() << runs.at(0).err.toStdString();
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0) << "the saves lie in the log";

    // A shell with the README's line, in a home of its own, as a user would type it.
    const auto shell = [&home](const QString &command) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const auto yearsIn = [](const QString &database) {
        QList<int> found;
        {
            const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + database, QStringLiteral("gesichert"));
            found = years(d);
        }
        db::close(QStringLiteral("gesichert"));
        return found;
    };
    // A copy of the file alone, as the README once said for a database no program uses,
    // holds neither save.
    const QString plainCopy = home.filePath(QStringLiteral("cp/demo.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(plainCopy).absolutePath()));
    ASSERT_TRUE(QFile::copy(file, plainCopy));
    EXPECT_EQ(yearsIn(plainCopy), QList<int>());

    ASSERT_EQ(shell(backup), 0) << backup.toStdString();
    const QStringList copies = QDir(home.path()).entryList({QStringLiteral("*.db")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
    const QString copy = home.filePath(copies.front());
    EXPECT_EQ(modeOf(copy), 0600u) << "the copy is its owner's only";
    EXPECT_EQ(yearsIn(copy), (QList<int>{2031, 2032}));

    // A save after the backup goes with the restore.
    {
        const QSqlDatabase d = db::open(connect, QStringLiteral("danach"));
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {2033});
    }
    db::close(QStringLiteral("danach"));
    ASSERT_EQ(shell(restore), 0) << restore.toStdString();
    EXPECT_EQ(yearsIn(file), (QList<int>{2031, 2032}));
    EXPECT_EQ(modeOf(file), 0600u);
}
