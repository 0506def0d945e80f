/*
 * Tests the database layer against each engine the test setup lists, on a connection the fixture
 * provides. They check that bound values, nulls and dates round-trip, that transactions roll back
 * unless committed, and that new keys come back. Most tests use the layer's prepare and statement
 * counters to show that a statement with values is prepared once per connection, handed out again
 * once its result is gone, and prepared anew after a failure, a nested use, a close or a re-open.
 * The rest cover Qt warnings, changed tables, open failures that hide the password, German
 * connection causes and money kept in ten-thousandths.
 */
#include "database/db.h"
#include "database/dbmoney.h"
#include "platform/variant.h"
#include "testsupport/localserver.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

using namespace zy;

// Each test runs once per engine; the fixture supplies conn and database.
class DbLayer : public test::DbTest {};

TEST_P(DbLayer, BoundValuesRoundTripOnOwnerQualifiedAndBareNames)
{
    // Written through the owner-qualified name and read back through the bare name below, so both
    // must reach the same table.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
             {1, QStringLiteral("O'Brien & Söhne € GmbH")});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT FilFirma FROM tblFilialen WHERE Fil = ?"), {1}).toString(),
              QStringLiteral("O'Brien & Söhne € GmbH"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, geb, stdlohn) VALUES (?, ?, ?, ?, ?)"),
             {7, 1, vb::Null(), QDate(2024, 3, 31), 12.5});
    // The column ein is never set, so it must come back null.
    db::Result q = db::exec(conn, QStringLiteral("SELECT name, geb, stdlohn, ein FROM Zy.tblPers WHERE persnr = ?"), {7});
    ASSERT_TRUE(q.next());
    // The column was created as name; asking for NAME shows that lookup by name ignores case.
    EXPECT_TRUE(vb::isNull(db::value(q, QStringLiteral("NAME"))));
    EXPECT_EQ(db::value(q, 1).toDate(), QDate(2024, 3, 31));
    EXPECT_DOUBLE_EQ(db::value(q, 2).toDouble(), 12.5);
    EXPECT_TRUE(vb::isNull(db::value(q, 3)));
    // An unknown column name throws DbError rather than returning an invalid value.
    EXPECT_THROW(db::value(q, QStringLiteral("gibtsnicht")), db::DbError);
}

TEST_P(DbLayer, TransactionRollsBackUnlessCommitted)
{
    {
        // Destroyed at the end of the block without commit, so the insert must be undone.
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});
    }
    // With no row, scalar returns an invalid QVariant, which is how absence is checked here.
    EXPECT_FALSE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 5")).isValid());
    {
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});
        tx.commit();
    }
    EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 5")).isValid());
    // A failing statement inside a transaction leaves nothing behind.
    try {
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {6, QStringLiteral("b")});
        // Fil 5 already exists, so this throws; the destructor then rolls back the Fil 6 row from
        // the line before.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("dup")});
        tx.commit();
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError &e) {
        // The error keeps the failing statement's SQL.
        EXPECT_TRUE(e.sql().contains(QStringLiteral("INSERT INTO Zy.tblFilialen")));
    }
    EXPECT_FALSE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 6")).isValid());
}

TEST_P(DbLayer, NewKeysComeBackAndTwoConnectionsShareTheData)
{
    // The last argument names the key column whose new value is returned.
    const qint64 a = db::insertReturningKey(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName) VALUES (?)"),
                                            {QStringLiteral("Anna")}, QStringLiteral("USRIDX"));
    const qint64 b = db::insertReturningKey(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName) VALUES (?)"),
                                            {QStringLiteral("Bernd")}, QStringLiteral("USRIDX"));
    EXPECT_GT(b, a);
    // A second connection to the same database sees the rows conn wrote outside any transaction.
    QSqlDatabase second = database->open(QStringLiteral("second"));
    EXPECT_EQ(db::scalar(second, QStringLiteral("SELECT UsrName FROM Zy.tblZyUser WHERE USRIDX = ?"), {b}).toString(),
              QStringLiteral("Bernd"));
}

namespace {

const QString kInsertBranch = QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)");
const QString kBranchesFrom = QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil >= ? ORDER BY Fil");

// Collects Qt's warnings while it lives.
class Warnings {
public:
    // The comma operator clears the shared list, then installs the handler and keeps the one it
    // replaced.
    Warnings() { s_seen.clear(), m_previous = qInstallMessageHandler(&Warnings::handle); }
    // Puts the earlier handler back, so messages after this object's lifetime are no longer
    // collected.
    ~Warnings() { qInstallMessageHandler(m_previous); }
    QStringList seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Debug and info messages are ignored; warnings, critical and fatal messages are recorded.
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_seen << text;
    }
    // Static because the handler is a plain function with no object to reach.
    static inline QStringList s_seen;
    QtMessageHandler m_previous;
};

// Takes the layer's counters when constructed; the methods return how many statements and prepares
// happened since.
struct Counters {
    quint64 statements = db::statementCount();
    quint64 prepares = db::prepareCount();
    quint64 newStatements() const { return db::statementCount() - statements; }
    quint64 newPrepares() const { return db::prepareCount() - prepares; }
};

} // namespace

TEST_P(DbLayer, StatementsWithValuesArePreparedOnceAndAFailureDropsThem)
{
    const Counters start;
    db::exec(conn, kInsertBranch, {1, QStringLiteral("eins")});
    db::exec(conn, kInsertBranch, {2, QStringLiteral("zwei")});
    // Two runs of the same SQL with values cost a single prepare.
    EXPECT_EQ(start.newPrepares(), 1u);
    // Values bound anew each time: the second run did not repeat the first one's.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = ?"), {2}).toString(),
              QStringLiteral("zwei"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = ?"), {1}).toString(),
              QStringLiteral("eins"));
    // One prepare for the insert, one for the select; the second select reused the first one's
    // statement.
    EXPECT_EQ(start.newPrepares(), 2u);
    if (GetParam() == db::Engine::PostgreSQL) {
        // On PostgreSQL the server itself lists the connection's two prepared statements.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt(), 2);
    }
    // Statements without values are never prepared; every run counts.
    db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen"));
    EXPECT_EQ(start.newPrepares(), 2u);
    // Two inserts, two selects and the count make 5; on PostgreSQL the pg_prepared_statements
    // query adds a sixth.
    EXPECT_EQ(start.newStatements(), GetParam() == db::Engine::PostgreSQL ? 6u : 5u);

    // A failed run leaves the cache with its error; the next run prepares anew and works.
    const Counters before;
    try {
        // Fil 1 exists, so this run fails on the statement already cached.
        db::exec(conn, kInsertBranch, {1, QStringLiteral("doppelt")});
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.sql(), kInsertBranch);
    }
    // The failed run used the cached statement, so it prepared nothing.
    EXPECT_EQ(before.newPrepares(), 0u);
    db::exec(conn, kInsertBranch, {3, QStringLiteral("drei")});
    EXPECT_EQ(before.newPrepares(), 1u);
    // Both the failed and the successful run count as statements.
    EXPECT_EQ(before.newStatements(), 2u);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen")).toInt(), 3);
}

TEST_P(DbLayer, TheSameStatementNestedInItsOwnResultRunsOnAFreshOne)
{
    for (int fil = 1; fil <= 3; ++fil)
        db::exec(conn, kInsertBranch, {fil, QStringLiteral("F%1").arg(fil)});
    // Runs the query once so it is in the cache and, its result gone, free for the outer loop.
    db::scalar(conn, kBranchesFrom, {1}); // cached and free again
    const Counters start;
    QList<int> outer, inner;
    {
        // Takes the cached statement, so it adds no prepare.
        db::Result q = db::exec(conn, kBranchesFrom, {1});
        while (q.next()) {
            outer << q.value(0).toInt();
            // The cached statement is busy with the outer result, so each of the three nested runs
            // prepares its own.
            db::Result nested = db::exec(conn, kBranchesFrom, {q.value(0).toInt() + 1});
            int rows = 0;
            while (nested.next())
                ++rows;
            inner << rows;
        }
    }
    EXPECT_EQ(outer, (QList<int>{1, 2, 3}));
    // Rows with Fil of at least 2, 3 and 4: two, one and none.
    EXPECT_EQ(inner, (QList<int>{2, 1, 0}));
    EXPECT_EQ(start.newPrepares(), 3u) << "the outer result reused the cached statement, each nested run had its own";
    // Handed back: the cached statement serves again, also after a move.
    db::Result moved = db::exec(conn, kBranchesFrom, {3});
    // After the move only again owns the statement; moved yields no rows.
    db::Result again = std::move(moved);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toInt(), 3);
    EXPECT_FALSE(moved.next());
    // The outer result was handed back when its block ended, so this run reused the cached
    // statement.
    EXPECT_EQ(start.newPrepares(), 3u);
}

TEST_P(DbLayer, AReadResultLeavesNoReadOpenForOtherConnections)
{
    db::exec(conn, kInsertBranch, {1, QStringLiteral("eins")});
    db::exec(conn, kInsertBranch, {2, QStringLiteral("zwei")});
    // Only the first of two rows read: the statement is reset when the result goes.
    EXPECT_EQ(db::scalar(conn, kBranchesFrom, {1}).toInt(), 1);
    {
        // Reads one of two rows and is then destroyed, which must reset the statement.
        db::Result q = db::exec(conn, kBranchesFrom, {1});
        ASSERT_TRUE(q.next());
    }
    QSqlDatabase second = database->open(QStringLiteral("second"));
    db::exec(second, kInsertBranch, {3, QStringLiteral("drei")});
    if (GetParam() == db::Engine::SQLite) {
        // busy = 0: no reader held the log back.
        db::Result checkpoint = db::exec(second, QStringLiteral("PRAGMA Zy.wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(checkpoint.next());
        EXPECT_EQ(checkpoint.value(0).toInt(), 0);
    }
    // The row written through the second connection is visible on conn: 3 rows.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen")).toInt(), 3);
}

TEST_P(DbLayer, ClosingOrReopeningDropsTheStatementsWithoutWarnings)
{
    const QString name = QStringLiteral("cache");
    const QString firm = QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = ?");
    db::exec(conn, kInsertBranch, {1, QStringLiteral("eins")});
    // Collects for both passes; nothing may be reported while statements are dropped.
    const Warnings warnings;
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "re-open" : "close");
        database->open(name);
        // Looks the connection up by name without opening it, so each call sees the current one.
        const auto connection = [&] { return QSqlDatabase::database(name, false); };
        EXPECT_EQ(db::scalar(connection(), firm, {1}).toString(), QStringLiteral("eins"));
        // A result still held when its connection goes ends with it.
        db::Result held = db::exec(connection(), kBranchesFrom, {1});
        // Re-opening under the same name replaces the connection; the other pass closes it.
        if (reopen)
            database->open(name);
        else
            db::close(name);
        // The held result ends together with its connection and yields no further rows.
        EXPECT_FALSE(held.next());
        held.release();
        database->open(name);
        const Counters before;
        EXPECT_EQ(db::scalar(connection(), firm, {1}).toString(), QStringLiteral("eins"));
        // Statements cached on the old connection are gone; the new one prepares anew.
        EXPECT_EQ(before.newPrepares(), 1u) << "prepared anew on the new connection";
        db::close(name);
    }
    EXPECT_EQ(warnings.seen(), QStringList());
}

TEST_P(DbLayer, AKeptStatementSeesTheColumnsOfAChangedTable)
{
    const QString all = QStringLiteral("SELECT * FROM Zy.tblFilialen WHERE Fil = ?");
    db::exec(conn, kInsertBranch, {1, QStringLiteral("eins")});
    // Column count taken from a temporary result before the table changes.
    const int before = db::exec(conn, all, {1}).record().count();
    db::exec(conn, QStringLiteral("ALTER TABLE Zy.tblFilialen ADD COLUMN Zusatz INTEGER"));
    db::Result q = db::exec(conn, all, {1});
    // The statement cached from before the ALTER must report the new column as well.
    EXPECT_EQ(q.record().count(), before + 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db::value(q, QStringLiteral("FilFirma")).toString(), QStringLiteral("eins"));
}

TEST_P(DbLayer, OpenFailuresThrowWithoutThePassword)
{
    if (GetParam() == db::Engine::SQLite) {
        // On SQLite an open of a file in a nonexistent folder is the failure checked.
        EXPECT_THROW(db::open(QStringLiteral("Driver=SQLite;Database=/nicht/da.db"), QStringLiteral("x")), db::DbError);
        return;
    }
    // Appends a user and password the server will refuse.
    QString bad = database->connectString() + QStringLiteral(";UID=niemand;PWD=GeHeIm123");
    try {
        db::open(bad, QStringLiteral("x"));
        FAIL() << "refused login accepted";
    } catch (const db::DbError &e) {
        // The password must not appear in the error text.
        EXPECT_FALSE(e.message().contains(QStringLiteral("GeHeIm123")));
    }
}

// Runs every DbLayer test once for each engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DbLayer, testing::ValuesIn(test::engines()), test::engineName);

// A server that cannot be reached is the installation's matter: a German sentence with
// host, port and database, then the server's own words on the next line.
TEST(DbOpen, AnUnreachableServerIsNamedWithItsCause)
{
    // A port nothing listens on, so the open must fail.
    const int port = test::closedPort();
    try {
        db::open(QStringLiteral("Driver=PostgreSQL;Host=127.0.0.1;Port=%1;Database=zy;UID=zy;PWD=GeHeIm123").arg(port),
                 QStringLiteral("x"));
        FAIL() << "a closed port accepted";
    } catch (const db::InstallationError &e) {
        // First line names host, port and database; the server's text follows.
        const QStringList lines = e.message().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << e.message().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Keine Verbindung zum Datenbankserver „127.0.0.1“, Port %1, Datenbank „zy“.")
                                .arg(port));
        EXPECT_FALSE(lines[1].trimmed().isEmpty());
        EXPECT_FALSE(e.message().contains(QStringLiteral("GeHeIm123")));
    }
}

// Text in a currency column was written by a machine: its dot is the decimal point, also
// where a person's German would read it as grouping ("1.500" is one and a half euros).
TEST_P(DbLayer, StoredAmountTextIsReadWithADecimalPoint)
{
    // Units are ten-thousandths: "1.500" is 1.5, so 15000; "1234.5" gives 12345000; "-0.0001"
    // gives -1. German grouping "1.234,50" and "abc" are rejected.
    const struct {
        QVariant stored;
        std::optional<qint64> units;
    } cases[] = {
        {QStringLiteral("1.500"), 15000},       {QStringLiteral("1.5000"), 15000}, {QStringLiteral("1234.5"), 12345000},
        {QStringLiteral("-0.0001"), -1},        {QStringLiteral("1500"), 15000000}, {1.5, 15000},
        {QStringLiteral("1.234,50"), std::nullopt}, {QStringLiteral("abc"), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Money> read = db::moneyOf(c.stored);
        // A rejected text must give nullopt, not zero.
        EXPECT_EQ(read, c.units ? std::optional(Money::fromUnits(*c.units)) : std::nullopt) << c.stored.toString().toStdString();
    }
    // As the engine hands over a currency value cast to text ("1.5000" or "1.5").
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblAbschlaege (persnr, Fil, AbschBetrag) VALUES (?, ?, ?)"),
             {9, 1, db::moneyValue(Money::fromUnits(15000))});
    // Cast to text in SQL so the engine hands over a string rather than a number.
    const QVariant text = db::scalar(conn, QStringLiteral("SELECT CAST(AbschBetrag AS VARCHAR(30)) FROM Zy.tblAbschlaege WHERE persnr = 9"));
    // Guards that the value really is text, so the check below tests text parsing.
    ASSERT_EQ(text.typeId(), QMetaType::QString);
    EXPECT_EQ(db::moneyOf(text), Money::fromUnits(15000)) << text.toString().toStdString();
}

// The common reasons a server connection fails read in German, whatever libpq said.
TEST(DbOpen, CommonCausesReadInGerman)
{
    // Only runs where the environment names a PostgreSQL server.
    if (qEnvironmentVariableIsEmpty("ZY_TEST_PG"))
        GTEST_SKIP() << "needs the PostgreSQL test server";
    // Host, port and user of the test server, for the cases that must reach it.
    const db::ConnectString server = db::ConnectString::parse(qEnvironmentVariable("ZY_TEST_PG"));
    const QString port = QString::number(server.port());
    const struct {
        const char *what;
        QString host, port, database, user, password;
        QString cause;
    } cases[] = {
        {"closed port", QStringLiteral("127.0.0.1"), QString::number(test::closedPort()), QStringLiteral("zy"), QStringLiteral("zy"), {},
         QStringLiteral("Der Server nimmt keine Verbindung an: Läuft der Datenbankserver auf diesem Rechner, und ist der Port richtig?")},
        {"unknown host", QStringLiteral("zy-gibt-es-nicht.invalid"), port, QStringLiteral("zy"), QStringLiteral("zy"), {},
         QStringLiteral("Den Rechner „zy-gibt-es-nicht.invalid“ gibt es nicht oder sein Name ist im Netz nicht bekannt.")},
        {"wrong password", server.host(), port, QStringLiteral("postgres"), QStringLiteral("zy_refused"), QStringLiteral("GeHeIm123"),
         QStringLiteral("Der Server hat die Anmeldung als „zy_refused“ abgelehnt: Das Kennwort ist falsch oder fehlt.")},
        {"no password", server.host(), port, QStringLiteral("postgres"), QStringLiteral("zy_refused"), {},
         QStringLiteral("Der Server hat die Anmeldung als „zy_refused“ abgelehnt: Das Kennwort ist falsch oder fehlt.")},
        {"no such database", server.host(), port, QStringLiteral("zy_gibt_es_nicht"), server.user(), {},
         QStringLiteral("Die Datenbank „zy_gibt_es_nicht“ gibt es auf dem Server nicht.")},
        {"no such role", server.host(), port, QStringLiteral("postgres"), QStringLiteral("niemand_hier"), {},
         QStringLiteral("Den Benutzer „niemand_hier“ gibt es auf dem Server nicht.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QStringLiteral("Driver=PostgreSQL;Host=%1;Port=%2;Database=%3;UID=%4").arg(c.host, c.port, c.database, c.user);
        // The password is only appended when given, so the no-password case sends none.
        if (!c.password.isEmpty())
            text += QStringLiteral(";PWD=") + c.password;
        try {
            db::open(text, QStringLiteral("x"));
            ADD_FAILURE() << "connected";
        } catch (const db::ServerRefused &e) {
            const QStringList lines = e.message().split(QLatin1Char('\n'));
            // Exactly two lines: the sentence naming the server, then the German cause.
            ASSERT_EQ(lines.size(), 2) << e.message().toStdString();
            EXPECT_EQ(lines[1], c.cause);
        }
    }
}

TEST_P(DbLayer, AmountsRoundTripAndSumToTheTenThousandth)
{
    const QString insert = QStringLiteral("INSERT INTO Zy.tblAbschlaege (persnr, Fil, AbschBetrag) VALUES (?, ?, ?)");
    // Parsed from German input; the nullopt entry is written as a null value.
    const std::optional<Money> amounts[] = {Money::parse(QStringLiteral("0,10")), Money::parse(QStringLiteral("0,20")),
                                            Money::parse(QStringLiteral("0,30")), std::nullopt,
                                            Money::parse(QStringLiteral("-123.456.789,1234"))};
    for (const std::optional<Money> &amount : amounts)
        db::exec(conn, insert, {1, 1, db::moneyValue(amount)});
    db::Result rows = db::exec(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 1 ORDER BY AbschlID"));
    for (const std::optional<Money> &amount : amounts) {
        ASSERT_TRUE(rows.next());
        // Read back in insertion order, each value equals what was written, the null included.
        EXPECT_EQ(db::moneyOf(db::value(rows, 0)), amount);
    }
    const QString sum = QStringLiteral("SELECT %1 FROM Zy.tblAbschlaege WHERE persnr = ? AND AbschBetrag > 0")
                            .arg(db::moneySumUnitsSql(QStringLiteral("AbschBetrag")));
    EXPECT_EQ(db::moneyFromUnits(db::scalar(conn, sum, {1})), *Money::parse(QStringLiteral("0,60")));

    db::Transaction tx(conn);
    // One thousand rows of 0,10 inside one transaction must sum to exactly 100 euros.
    for (int i = 0; i < 1000; ++i)
        db::exec(conn, insert, {2, 1, db::moneyValue(*Money::parse(QStringLiteral("0,10")))});
    tx.commit();
    EXPECT_EQ(db::moneyFromUnits(db::scalar(conn, sum, {2})), Money::fromEuros(100));
    // No rows for persnr 3: the sum converts to an empty Money.
    EXPECT_EQ(db::moneyFromUnits(db::scalar(conn, sum, {3})), Money());
    // The same amount compares equal in ten-thousandths whatever float the engine stored.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE %1 = ?")
                                   .arg(db::moneyUnitsSql(QStringLiteral("AbschBetrag"))),
                         {Money::parse(QStringLiteral("0,10"))->units()})
                  .toInt(),
              1001);
}
