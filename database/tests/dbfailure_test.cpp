#include "database/db.h"
#include "testsupport/testdb.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zy;

class DbFailures : public test::DbTest {};

TEST_P(DbFailures, DriverTextsFollowAGermanSentence)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QString statementFailed = QStringLiteral("Der Datenbankbefehl ist fehlgeschlagen.");
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});

    const struct {
        const char *what;
        std::function<void()> run;
        QString sentence;
    } cases[] = {
        {"missing table", [&] { db::exec(conn, QStringLiteral("SELECT x FROM Zy.gibtsnicht")); }, statementFailed},
        {"duplicate key",
         [&] {
             db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
                      {5, QStringLiteral("b")});
         },
         statementFailed},
        // PostgreSQL refuses the login. (A file that is no SQLite database is refused before
        // the driver sees it, with a message of the installation's own.)
        {"refused open",
         [&] {
             db::open(database->connectString() + QStringLiteral(";UID=niemand;PWD=GeHeIm123"),
                      QStringLiteral("abgelehnt"));
         },
         QStringLiteral("Keine Verbindung zum Datenbankserver „")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!pg && QLatin1String(c.what) == QLatin1String("refused open"))
            continue;
        try {
            c.run();
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError &e) {
            const QStringList lines = e.message().split(QLatin1Char('\n'));
            EXPECT_TRUE(lines.first().startsWith(c.sentence)) << lines.first().toStdString();
            ASSERT_GE(lines.size(), 2) << "the driver's own text follows";
            EXPECT_FALSE(lines.at(1).trimmed().isEmpty());
            EXPECT_FALSE(e.message().contains(QStringLiteral("GeHeIm123")));
        }
    }
}

TEST_P(DbFailures, OpenTimeOutReachesTheDriver)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const db::ConnectString cs = db::ConnectString::parse(database->connectString());
    const QString name = QStringLiteral("zeit");
    db::OpenOptions longer;
    longer.timeoutSeconds = 100;
    {
        const QSqlDatabase usual = db::open(cs, name);
        EXPECT_EQ(usual.connectOptions().section(QLatin1Char(';'), 0, 0),
                  pg ? QStringLiteral("connect_timeout=10") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // The session's settings travel with the request and reach the server.
        if (pg) {
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW search_path")).toString(), QStringLiteral("zy,public"));
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW client_min_messages")).toString(), QStringLiteral("warning"));
        }
    }
    {
        const QSqlDatabase patient = db::open(cs, name, longer);
        ASSERT_TRUE(patient.isOpen());
        EXPECT_EQ(patient.connectOptions().section(QLatin1Char(';'), 0, 0),
                  pg ? QStringLiteral("connect_timeout=100") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=100000"));
        // On SQLite the long wait is for the open alone; statements wait as usual.
        if (!pg) {
            EXPECT_EQ(db::scalar(patient, QStringLiteral("PRAGMA busy_timeout")).toInt(), 10000);
        }
    }
    db::close(name);
}

INSTANTIATE_TEST_SUITE_P(Engines, DbFailures, testing::ValuesIn(test::engines()), test::engineName);
