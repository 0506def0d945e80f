#include "common/tempdb.h"
#include "database/schema/schema.h"
#include "platform/settings.h"
#include "sessionfixture.h"

#include <gtest/gtest.h>

using namespace zy;

static const QString kSessions = QStringLiteral("SOFTWARE\\Haldris\\Tesk.Zy\\3.10\\Sessions");

TEST(TemporaryDatabase, FileNameFollowsTheSessionCountAndSettingsRow)
{
    session().reset();
    session().psy[26][1] = QStringLiteral("/daten/zy");
    const struct {
        const char *tsCount;
        const char *file;
    } cases[] = {
        {"3", "/daten/zy/TEMPOR3.MDB"},
        {"x", "/daten/zy/TEMPOR.MDB"},
        {"", "/daten/zy/TEMPOR.MDB"},
    };
    for (const auto &c : cases) {
        Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QString::fromLatin1(c.tsCount));
        EXPECT_EQ(fktTempDBPath(), QString::fromLatin1(c.file)) << c.tsCount;
    }
    // An empty row 26 falls back to the user's data folder, not the file-system root.
    Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QString());
    session().psy[26][1] = QString();
    EXPECT_EQ(fktTempDBPath(), Paths::dataDir() + QStringLiteral("/TEMPOR.MDB"));
}

TEST_P(SessionTest, OpenTableEmptiesTheTableAndAppends)
{
    ASSERT_TRUE(openSession());
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        t.addRow({{QStringLiteral("persnr"), 1}, {QStringLiteral("NAME"), QStringLiteral("Öztürk")}});
        t.addRow({{QStringLiteral("persnr"), 2}, {QStringLiteral("ein"), QDate(2024, 1, 1)}});
    }
    const QSqlDatabase temp = QSqlDatabase::database(kTempConnection);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 2);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT name FROM tblPTemp WHERE persnr = 1")).toString(),
              QStringLiteral("Öztürk"));
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblStdTemp"));
        t.addRow({{QStringLiteral("01tag"), QStringLiteral("/")}, {QStringLiteral("persnr"), 5}});
        EXPECT_THROW(t.addRow({{QStringLiteral("gibtsnicht"), 1}}), db::DbError);
    }
    // Reopened for a new list: empty again, ready for rows.
    fktTempDBOpenTable(QStringLiteral("tblPTemp"));
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 0);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT \"01tag\" FROM tblStdTemp")).toString(), QStringLiteral("/"));
    EXPECT_THROW(fktTempDBOpenTable(QStringLiteral("tblUnbekannt")), db::DbError);
}
