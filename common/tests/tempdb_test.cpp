/*
 * Tests how a session's temporary database is named, filled and recovered. The naming test sets
 * the session's settings row 26 and the TSCount registry value directly. The other tests open a
 * full session through SessionTest, which has a fresh temp folder holding TEMPOR.MDB. They then
 * reach the temporary database through the kTempConnection connection and write through the
 * TempTable objects that fktTempDBOpenTable returns. Each TempTable lives in its own block that
 * closes before the checks read the table. TSCount is a per-user registry setting, so a test that
 * sets it puts back an empty value before it ends.
 */
#include "common/protokoll/servicewindows.h"
#include "common/tempdb.h"
#include "database/schema/schema.h"
#include "platform/settings.h"
#include "sessionfixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace zy;

// Registry key whose TSCount value numbers the session; tests write it for the current user and
// leave it empty when done.
static const QString kSessions = QStringLiteral("SOFTWARE\\Haldris\\Tesk.Zy\\3.10\\Sessions");

// TSCount becomes a suffix of the file name only when it is a number: "3" gives TEMPOR3.MDB, while
// "x" and an empty value both give TEMPOR.MDB, in the folder named by row 26.
TEST(TemporaryDatabase, FileNameFollowsTheSessionCountAndSettingsRow)
{
    // A reset session, so that only the row 26 value set below decides the folder.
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
        // Each case overwrites the same registry value, so no case depends on the one before it.
        Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QString::fromLatin1(c.tsCount));
        EXPECT_EQ(fktTempDBPath(), QString::fromLatin1(c.file)) << c.tsCount;
    }
    // An empty row 26 falls back to the user's data folder, not the file-system root.
    Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QString());
    // TSCount is empty by now, so the expected name is the plain one, in the data folder.
    session().psy[26][1] = QString();
    EXPECT_EQ(fktTempDBPath(), Paths::dataDir() + QStringLiteral("/TEMPOR.MDB"));
}

// Opening a table empties it first. Rows added through the returned TempTable land in that table,
// and a column the table lacks throws db::DbError instead of being dropped.
TEST_P(SessionTest, OpenTableEmptiesTheTableAndAppends)
{
    ASSERT_TRUE(openSession());
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        // The column is given as NAME and read back below as name, so column names match
        // regardless of case.
        t.addRow({{QStringLiteral("persnr"), 1}, {QStringLiteral("NAME"), QStringLiteral("Öztürk")}});
        // Rows of one table need not name the same columns.
        t.addRow({{QStringLiteral("persnr"), 2}, {QStringLiteral("ein"), QDate(2024, 1, 1)}});
    }
    const QSqlDatabase temp = QSqlDatabase::database(kTempConnection);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 2);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT name FROM tblPTemp WHERE persnr = 1")).toString(),
              QStringLiteral("Öztürk"));
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblStdTemp"));
        // A column whose name starts with a digit is accepted; the query below has to quote it.
        t.addRow({{QStringLiteral("01tag"), QStringLiteral("/")}, {QStringLiteral("persnr"), 5}});
        // The failing row throws inside the block; the row already added to tblStdTemp stays, as
        // the later check on "01tag" shows.
        EXPECT_THROW(t.addRow({{QStringLiteral("gibtsnicht"), 1}}), db::DbError);
    }
    // Reopened for a new list: empty again, ready for rows.
    fktTempDBOpenTable(QStringLiteral("tblPTemp"));
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 0);
    // Reopening tblPTemp left tblStdTemp untouched: emptying works per table.
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT \"01tag\" FROM tblStdTemp")).toString(), QStringLiteral("/"));
    // A table outside the temporary schema throws instead of being created.
    EXPECT_THROW(fktTempDBOpenTable(QStringLiteral("tblUnbekannt")), db::DbError);
}

// Many rows go in several rows a statement, every row and value as given.
TEST_P(SessionTest, ManyRowsGoInAFewStatements)
{
    ASSERT_TRUE(openSession());
    // 1300 rows, each with an apostrophe in its name and a null Typ, so that quoting and nulls are
    // tested across statements that carry many rows each.
    QList<QVariantList> rows;
    for (int i = 1; i <= 1300; ++i)
        rows << QVariantList{i, 1, QStringLiteral("N'%1").arg(i), QDate(2024, 1, 1).addDays(i), QVariant()};
    // statementCount is a running total, so only the difference across the block is compared.
    const quint64 before = db::statementCount();
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        // addRows takes the column list once and one value list per row, in that column order.
        t.addRows({QStringLiteral("persnr"), QStringLiteral("FIL"), QStringLiteral("name"), QStringLiteral("ein"),
                   QStringLiteral("Typ")},
                  rows);
        // An unknown column throws here just as it does with addRow.
        EXPECT_THROW(t.addRows({QStringLiteral("gibtsnicht")}, {{1}}), db::DbError);
    }
    // At most six statements for 1300 rows: rows are grouped many to a statement, not sent one at
    // a time.
    EXPECT_LE(db::statementCount() - before, 6u); // the emptying and two inserts
    const QSqlDatabase temp = QSqlDatabase::database(kTempConnection);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 1300);
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT name FROM tblPTemp WHERE persnr = 1300")).toString(),
              QStringLiteral("N'1300"));
    // A date from the middle of the rows, read through db::dateOf, shows that each row kept its
    // own values.
    EXPECT_EQ(db::dateOf(db::scalar(temp, QStringLiteral("SELECT ein FROM tblPTemp WHERE persnr = 801"))),
              QDate(2024, 1, 1).addDays(801));
    // Every null Typ arrives as SQL NULL, not as an empty text.
    EXPECT_EQ(db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblPTemp WHERE Typ IS NULL")).toInt(), 1300);
}

// A session whose temporary database is missing (an update deleted it, a terminal-server
// session has none yet) gets one made from its schema, with no file left beside it.
TEST_P(SessionTest, AMissingTemporaryDatabaseIsMadeFromItsSchema)
{
    // TSCount 3 names this session's file TEMPOR3.MDB, which the fixture did not create: only
    // TEMPOR.MDB exists in the temp folder.
    Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QStringLiteral("3"));
    // Clears TSCount on every way out of the test, so later tests get the plain file name.
    const auto reset = qScopeGuard([] { Registry::write(Registry::CurrentUser, kSessions, QStringLiteral("TSCount"), QString()); });
    const QString file = tempFolder + QStringLiteral("/TEMPOR3.MDB");
    ASSERT_FALSE(QFileInfo::exists(file));
    test::ScriptedPrompts prompts;
    // dbInitProblem is printed on failure to show why the session did not open.
    ASSERT_TRUE(openSession()) << session().dbInitProblem.toStdString();
    // The file is created without any prompt.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(QFileInfo::exists(file));
    // One row into every temporary table, keyed by each table's first column, proves that the
    // whole schema was created.
    for (const schema::Table &t : schema::tables(schema::Store::Temp)) {
        TempTable table = fktTempDBOpenTable(QString::fromLatin1(t.name));
        table.addRow({{QString::fromLatin1(t.columns.front().name), 1}});
    }
    EXPECT_EQ(db::scalar(QSqlDatabase::database(kTempConnection), QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toInt(), 1);
    // No file whose name holds ".neu-" is left beside the databases once the new one is in place.
    EXPECT_EQ(QDir(tempFolder).entryList({QStringLiteral("*.MDB*")}, QDir::Files).filter(QStringLiteral(".neu-")), QStringList());
}

// Texts beyond ASCII and dates of any year read back as they were appended; an
// invalid date stays as the driver keeps it.
TEST_P(SessionTest, AppendedTextsAndDatesReadBackAsGiven)
{
    // The cases cover both ends of the date range, characters beyond the Basic Multilingual Plane,
    // an empty text and an invalid date.
    ASSERT_TRUE(openSession());
    const struct {
        int persnr;
        const char *name;
        QDate ein;
        const char *stored;
    } cases[] = {
        {1, "Müller-Lüdenscheidt, Jürgen", QDate(2024, 2, 29), "2024-02-29"},
        {2, "Preis 12,50 € · Straße", QDate(1, 1, 1), "0001-01-01"},
        {3, "Zeichen außerhalb: 𝔄𝔅 😀", QDate(9999, 12, 31), "9999-12-31"},
        {4, "", QDate(), ""},
    };
    QList<QVariantList> rows;
    for (const auto &c : cases)
        rows << QVariantList{c.persnr, QString::fromUtf8(c.name), c.ein};
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        t.addRows({QStringLiteral("persnr"), QStringLiteral("name"), QStringLiteral("ein")}, rows);
    }
    const QSqlDatabase temp = QSqlDatabase::database(kTempConnection);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.persnr);
        // Reads the raw column values with a bound parameter, so the date's stored text form is
        // checked rather than a converted date.
        db::Result r = db::exec(temp, QStringLiteral("SELECT name, ein, length(name) FROM tblPTemp WHERE persnr = ?"), {c.persnr});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.value(0).toString(), QString::fromUtf8(c.name));
        // Dates come back as text with a four-digit year, even for year 1; the invalid date comes
        // back as an empty text.
        EXPECT_EQ(r.value(1).toString(), QString::fromUtf8(c.stored));
        // SQLite's length() counts characters, so each character above U+FFFF must count once, as
        // toUcs4 counts it, not as two UTF-16 units.
        EXPECT_EQ(r.value(2).toInt(), QString::fromUtf8(c.name).toUcs4().size()); // characters, not bytes
    }
}

// A temporary database that cannot be opened or lacks its tables holds nothing worth a
// failed session: it is set aside, whole, and made anew, with a line in the process log.
TEST_P(SessionTest, ADamagedTemporaryDatabaseIsSetAsideAndMadeAnew)
{
    // The plain file name applies here, because TSCount is empty in this test.
    const QString file = tempFolder + QStringLiteral("/TEMPOR.MDB");
    const struct {
        const char *name;
        std::function<void()> damage;
    } cases[] = {
        {"text",
         [&] {
             // First damage: the file is plain text, not a database.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("kein Datenbankinhalt\n");
         }},
        {"other tables", [&] { schema::createSqliteFile(file, schema::Store::SvNet); }},
        {"one table dropped",
         [&] {
             // Third damage: a correct file first, then one of its tables dropped through a
             // separate connection.
             schema::createSqliteFile(file, schema::Store::Temp);
             db::open(db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database={%1}").arg(file)),
                      QStringLiteral("damage"), db::OpenOptions{QString(), false});
             db::exec(QSqlDatabase::database(QStringLiteral("damage"), false), QStringLiteral("DROP TABLE tblStdTemp"));
             // The damaging connection is closed before the session opens the file.
             db::close(QStringLiteral("damage"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (frmProtokoll::loaded())
            frmProtokoll::loaded()->close();
        // The session is shut and the temporary connection removed, so that the next openSession
        // opens the damaged file afresh.
        allg.fktShutDown();
        QSqlDatabase::removeDatabase(kTempConnection);
        // Every file in the temp folder is removed, set-aside copies of earlier cases included, so
        // exactly one set-aside copy is expected below.
        for (const QString &old : QDir(tempFolder).entryList(QDir::Files))
            QFile::remove(tempFolder + QLatin1Char('/') + old);
        ASSERT_NO_FATAL_FAILURE(c.damage());
        // The damaged bytes are kept so the set-aside copy can be compared with them.
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray damaged = before.readAll();
        before.close();

        test::ScriptedPrompts prompts;
        // The session opens despite the damage, and without any prompt.
        ASSERT_TRUE(openSession()) << session().dbInitProblem.toStdString();
        EXPECT_TRUE(prompts.messages.empty());
        // One row into every table shows that the new file has the full temporary schema.
        for (const schema::Table &t : schema::tables(schema::Store::Temp)) {
            TempTable table = fktTempDBOpenTable(QString::fromLatin1(t.name));
            table.addRow({{QString::fromLatin1(t.columns.front().name), 1}});
        }
        // The set-aside copy keeps the file name with a ".defekt-" suffix; exactly one is
        // expected, because the folder was emptied.
        const QStringList aside = QDir(tempFolder).entryList({QStringLiteral("TEMPOR.MDB.defekt-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();
        QFile kept(tempFolder + QLatin1Char('/') + aside.front());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // A database file as it was, but for the journal mode its opening set.
        if (damaged.startsWith("SQLite format 3"))
            EXPECT_EQ(kept.size(), damaged.size());
        else
            EXPECT_EQ(kept.readAll(), damaged);
        // The recovery loads the process log, and the log names the set-aside file.
        ASSERT_TRUE(frmProtokoll::loaded());
        EXPECT_TRUE(frmProtokoll::loaded()->logText().contains(aside.front())) << frmProtokoll::loaded()->logText().toStdString();
    }
}
