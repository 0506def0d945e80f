#include "database/procedures/registry.h"
#include "database/scriptrunner.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace zy;

// Splitting needs no database: a table of scripts and the statements they hold.
TEST(ScriptSplit, QuotesAndCommentsKeepTheirSemicolons)
{
    struct Case {
        const char *script;
        QStringList statements;
    };
    const Case cases[] = {
        {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"SELECT 1", {"SELECT 1"}},
        {"INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
        {"INSERT INTO t VALUES ('it''s; ok'); SELECT 3", {"INSERT INTO t VALUES ('it''s; ok')", "SELECT 3"}},
        {"SELECT \"a;b\" FROM x;", {"SELECT \"a;b\" FROM x"}},
        {"-- note; still a note\nSELECT 1;", {"-- note; still a note\nSELECT 1"}},
        {"SELECT 1 /* a; b */ ; /* only a comment; */ ;\n-- trailing;\n", {"SELECT 1 /* a; b */"}},
        {";;  ;\n", {}},
        {"SELECT 'unterminated;", {"SELECT 'unterminated;"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::splitScript(QString::fromUtf8(c.script)), c.statements) << c.script;
}

class ScriptRunner : public test::DbTest {
protected:
    int years() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); }
};

TEST_P(ScriptRunner, CommitsOnlyWhenEveryStatementSucceeds)
{
    const db::ScriptOutcome good = db::runScript(
        conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2024);\n-- zweites Jahr; mit Semikolon\n"
                             "INSERT INTO Zy.tblJahre (Jahr) VALUES (2025);"));
    EXPECT_TRUE(good.ok) << good.message.toStdString();
    EXPECT_EQ(good.statements, 2);
    EXPECT_EQ(years(), 2);

    // The third statement fails on the key: the first two are rolled back with it.
    const db::ScriptOutcome bad = db::runScript(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2026);\n"
                                                                     "UPDATE Zy.tblJahre SET Jahr = Jahr WHERE Jahr = 2024;\n"
                                                                     "INSERT INTO Zy.tblJahre (Jahr) VALUES (2025);\n"
                                                                     "INSERT INTO Zy.tblJahre (Jahr) VALUES (2027);"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.failedNumber, 3);
    EXPECT_EQ(bad.failedStatement, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2025)"));
    EXPECT_FALSE(bad.message.isEmpty());
    EXPECT_EQ(years(), 2);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre WHERE Jahr = 2026")).toInt(), 0);

    // A statement the database does not know is named with its number, and DDL goes back too.
    const db::ScriptOutcome unknown = db::runScript(
        conn, QStringLiteral("CREATE TABLE Zy.tblSkriptTest (a INTEGER); SELEKT 1;"));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.failedNumber, 2);
    EXPECT_FALSE(db::hasColumn(conn, QStringLiteral("tblSkriptTest"), QStringLiteral("a")));
}

// A statement that ends or leaves the script's one transaction refuses the whole script
// before anything runs: with it, the rest would run on its own and a failure after it
// would leave half an update behind.
TEST_P(ScriptRunner, RefusesScriptsThatControlTransactionsThemselves)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2020)"));
    const struct {
        const char *name;
        const char *script;
        int refused; // number of the statement named; 0: the script runs
        const char *statement;
    } cases[] = {
        {"a commit in the middle",
         "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nCOMMIT;\nINSERT INTO Zy.tblJahre (Jahr) VALUES (2042);\n"
         "INSERT INTO Zy.tblJahre (Jahr) VALUES (2020);",
         2, "COMMIT"},
        {"a trailing end", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nUPDATE Zy.tblJahre SET Jahr = 2019 WHERE Jahr = 2020;\nend;", 3,
         "end"},
        {"a rollback followed by a delete", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nROLLBACK;\nDELETE FROM Zy.tblJahre;", 2,
         "ROLLBACK"},
        {"the old server block",
         "BEGIN TRANSACTION;\nDELETE FROM Zy.tblJahre;\nINSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nCOMMIT TRANSACTION;", 1,
         "BEGIN TRANSACTION"},
        {"start transaction", "DELETE FROM Zy.tblJahre; START TRANSACTION; SELECT 1", 2, "START TRANSACTION"},
        {"a savepoint and its release",
         "DELETE FROM Zy.tblJahre; SAVEPOINT vorher; INSERT INTO Zy.tblJahre (Jahr) VALUES (2041); RELEASE vorher", 2,
         "SAVEPOINT vorher"},
        {"vacuum behind a comment", "DELETE FROM Zy.tblJahre;\n/* aufräumen */ vacuum", 2, "/* aufräumen */ vacuum"},
        {"words inside a text or a comment",
         "-- COMMIT am Ende\nINSERT INTO Zy.tblJahre (Jahr) SELECT 2041 WHERE 'END' <> 'BEGIN'", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblJahre WHERE Jahr <> 2020"));
        const db::ScriptOutcome outcome = db::runScript(conn, QString::fromUtf8(c.script));
        if (c.refused == 0) {
            EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
            EXPECT_EQ(years(), 2);
            continue;
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failedNumber, c.refused);
        EXPECT_EQ(outcome.failedStatement, QString::fromUtf8(c.statement));
        EXPECT_TRUE(outcome.message.startsWith(
            QStringLiteral("Das Skript wurde nicht ausgeführt: Anweisung %1 „%2“ ").arg(c.refused).arg(QString::fromUtf8(c.statement))))
            << outcome.message.toStdString();
        // Every row as before, and the connection is out of any transaction.
        EXPECT_EQ(years(), 1);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Jahr FROM Zy.tblJahre")).toInt(), 2020);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2043)"));
        EXPECT_EQ(years(), 2);
    }
}

TEST_P(ScriptRunner, PayGroupUsageCountsEachKindOfPerson)
{
    // Group 5/2: two employees, no applicant, one client; others of another group or installation.
    int nr = 100;
    for (const auto &[table, tarId, tarSn] : std::vector<std::tuple<const char *, int, int>>{
             {"tblPers", 5, 2}, {"tblPers", 5, 2}, {"tblPers", 5, 1}, {"tblBew", 6, 2}, {"tblKlienten", 5, 2}})
        test::insertRow(conn, table, {{"persnr", ++nr}, {"Fil", 1}, {"TarID", tarId}, {"TarSN", tarSn}});
    const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcTarifDel"),
                                                  {{QStringLiteral("lngTarID"), 5}, {QStringLiteral("lngSN"), 2}});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0), (QVariantList{2, 0, 1, 0}));
    const db::ProcResult none = db::Procedures::call(conn, QStringLiteral("Zy.prcTarifDel"),
                                                     {{QStringLiteral("lngTarID"), 9}, {QStringLiteral("lngSN"), 2}});
    EXPECT_EQ(none.rows.at(0), (QVariantList{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptRunner, testing::ValuesIn(test::engines()), test::engineName);
