/*
 * Tests db::splitScript, which cuts a script into statements by the rules of an engine and reports
 * whether its last piece is closed. It also tests db::runScript, which runs a script's statements
 * in one transaction and returns a ScriptOutcome with ok, the statement count, the failing
 * statement's number and text, and a message. The split tests need no database. The ScriptRunner
 * tests run on each engine and use tblJahre as a scratch table whose years they count.
 * ScriptRebuild adds a filled qualification catalogue and checks that rebuilds and deletes keep or
 * take child rows and leave foreign keys enforced.
 */
#include "database/procedures/registry.h"
#include "database/scriptrunner.h"
#include "testsupport/testdb.h"

#include <QRegularExpression>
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
    // Semicolons inside single-quoted texts, doubled quotes, double-quoted names and both kinds of
    // comment do not end a statement. Statements come back trimmed and without their semicolon,
    // and a comment before a statement stays with it. Pieces holding only comments or blanks are
    // dropped, so ";;  ;" yields nothing.
    const Case cases[] = {
        {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"SELECT 1", {"SELECT 1"}},
        {"INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
        {"INSERT INTO t VALUES ('it''s; ok'); SELECT 3", {"INSERT INTO t VALUES ('it''s; ok')", "SELECT 3"}},
        {"SELECT \"a;b\" FROM x;", {"SELECT \"a;b\" FROM x"}},
        {"-- note; still a note\nSELECT 1;", {"-- note; still a note\nSELECT 1"}},
        {"SELECT 1 /* a; b */ ; /* only a comment; */ ;\n-- trailing;\n", {"SELECT 1 /* a; b */"}},
        {";;  ;\n", {}},
        {"SELECT 1 -- last, without its semicolon", {"SELECT 1 -- last, without its semicolon"}},
        {"SELECT CASE WHEN a THEN 'x;' ELSE 'y' END FROM t; SELECT 2", {"SELECT CASE WHEN a THEN 'x;' ELSE 'y' END FROM t", "SELECT 2"}},
    };
    // Both engines must read these plain cases alike, and each of them ends closed.
    for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL})
        for (const Case &c : cases) {
            const db::ScriptStatements split = db::splitScript(QString::fromUtf8(c.script), engine);
            EXPECT_EQ(split.statements, c.statements) << c.script;
            EXPECT_TRUE(split.complete) << c.script;
        }
}

// What each engine takes as one statement, and a script left open: the rest is its
// last piece and the script is not complete.
TEST(ScriptSplit, WholeStatementsOfEachEngine)
{
    const db::Engine S = db::Engine::SQLite, P = db::Engine::PostgreSQL;
    struct Case {
        db::Engine engine;
        const char *script;
        QStringList statements;
        bool complete;
    };
    // For SQLite, a trigger's BEGIN … END body keeps its semicolons, and the END of a CASE inside
    // it does not close the body. For PostgreSQL, a plain or tagged dollar quote does the same,
    // while $1 and a$b$c are no quotes. E'' texts take backslash escapes, a plain 'a\' ends at its
    // second quote, and block comments nest. Whatever is left open (a body, text, comment or
    // dollar quote) makes the rest of the script its last piece, semicolon kept, and sets complete
    // to false.
    const Case cases[] = {
        {S,
         "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  UPDATE u SET n = n + 1;\n  INSERT INTO v VALUES (CASE WHEN NEW.a > 0 "
         "THEN 1 ELSE 0 END);\nEND;\nSELECT 1;",
         {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  UPDATE u SET n = n + 1;\n  INSERT INTO v VALUES (CASE WHEN NEW.a > "
          "0 THEN 1 ELSE 0 END);\nEND",
          "SELECT 1"},
         true},
        {S, "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE u SET n = 1; END", {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE u SET n = 1; END"}, true},
        {S, "SELECT 1; CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE u SET n = 1;",
         {"SELECT 1", "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE u SET n = 1;"}, false},
        {S, "SELECT 1; SELECT 'offen; DELETE FROM t;", {"SELECT 1", "SELECT 'offen; DELETE FROM t;"}, false},
        {S, "SELECT 1; /* offen; DELETE FROM t;", {"SELECT 1", "/* offen; DELETE FROM t;"}, false},
        {P,
         "CREATE FUNCTION f() RETURNS trigger AS $$\nBEGIN\n  UPDATE u SET n = n + 1;\n  RETURN NEW;\nEND;\n$$ LANGUAGE "
         "plpgsql;\nSELECT 1;",
         {"CREATE FUNCTION f() RETURNS trigger AS $$\nBEGIN\n  UPDATE u SET n = n + 1;\n  RETURN NEW;\nEND;\n$$ LANGUAGE "
          "plpgsql",
          "SELECT 1"},
         true},
        {P, "DO $body$ BEGIN PERFORM 1; PERFORM '$$;'; END $body$; SELECT $1, a$b$c FROM t;",
         {"DO $body$ BEGIN PERFORM 1; PERFORM '$$;'; END $body$", "SELECT $1, a$b$c FROM t"}, true},
        {P, "INSERT INTO t VALUES (E'it\\'s; ok', e'\\\\'); SELECT 'a\\'; SELECT 2;",
         {"INSERT INTO t VALUES (E'it\\'s; ok', e'\\\\')", "SELECT 'a\\'", "SELECT 2"}, true},
        {P, "SELECT 1 /* a /* nested; */ still; */; SELECT 2", {"SELECT 1 /* a /* nested; */ still; */", "SELECT 2"}, true},
        {P, "SELECT 1; DO $$ BEGIN PERFORM 1; END; SELECT 2;", {"SELECT 1", "DO $$ BEGIN PERFORM 1; END; SELECT 2;"}, false},
        {P, "SELECT 1; SELECT E'offen\\'; DELETE FROM t;", {"SELECT 1", "SELECT E'offen\\'; DELETE FROM t;"}, false},
        {P, "SELECT 1; /* a /* b */ DELETE FROM t;", {"SELECT 1", "/* a /* b */ DELETE FROM t;"}, false},
    };
    for (const Case &c : cases) {
        const db::ScriptStatements split = db::splitScript(QString::fromUtf8(c.script), c.engine);
        EXPECT_EQ(split.statements, c.statements) << c.script;
        EXPECT_EQ(split.complete, c.complete) << c.script;
    }
}

class ScriptRunner : public test::DbTest {
protected:
    // Counts all rows of tblJahre, the scratch table of these tests.
    int years() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); }
};

TEST_P(ScriptRunner, CommitsOnlyWhenEveryStatementSucceeds)
{
    // The comment line holds a semicolon, yet the script counts two statements.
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
    // Numbers count from 1, and the statement is given as split, without its semicolon; 2025
    // clashes with the first script's row.
    EXPECT_EQ(bad.failedNumber, 3);
    EXPECT_EQ(bad.failedStatement, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2025)"));
    EXPECT_FALSE(bad.message.isEmpty());
    // The count still shows the first script's two years and nothing of this one.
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
    // 2020 is the row every case must find untouched; the loop deletes everything else before each
    // case.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2020)"));
    // The first case shows what is at stake: its last insert repeats 2020 and fails, after a
    // COMMIT would already have stored 2041. A statement is refused when it is END, BEGIN
    // TRANSACTION, START TRANSACTION, COMMIT, ROLLBACK, SAVEPOINT or VACUUM, in any letter case
    // and even behind a comment, which stays in the statement named. When several appear, the
    // first is named. The same words inside texts or comments do not count.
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
        // The message opens with the refused statement's number and its text as split.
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

// Scripts whose statements hold semicolons of their own run whole, and a script left
// open runs not at all.
TEST_P(ScriptRunner, RunsWholeStatementsAndRefusesAScriptLeftOpen)
{
    const bool sqlite = GetParam() == db::Engine::SQLite;
    // For 2041 the trigger inserts 2141 and deletes 2020. For 2141 the WHERE stops another row,
    // and dropping the trigger at the end keeps later cases free of it. length('it''s; ok') is 8,
    // so that insert stores 2038, and on PostgreSQL the DO block adds 2039. In the unclosed cases
    // the final DELETE sits inside the open text, comment or body; since the whole script is
    // refused, only 2020 stays.
    const struct {
        const char *name;
        const char *script;
        QList<int> years; // afterwards; empty: refused, nothing changed
    } cases[] = {
        {"a trigger with a CASE … END",
         sqlite ? "CREATE TRIGGER Zy.trJahre AFTER INSERT ON tblJahre BEGIN\n"
                  "  INSERT INTO tblJahre (Jahr) SELECT CASE WHEN NEW.Jahr < 2100 THEN NEW.Jahr + 100 END WHERE NEW.Jahr < 2100;\n"
                  "  DELETE FROM tblJahre WHERE Jahr = 2020;\nEND;\n"
                  "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nDROP TRIGGER Zy.trJahre;"
                : "CREATE FUNCTION zy.fnJahre() RETURNS trigger AS $$\nBEGIN\n"
                  "  INSERT INTO zy.tblJahre (Jahr) SELECT CASE WHEN NEW.Jahr < 2100 THEN NEW.Jahr + 100 END WHERE NEW.Jahr < 2100;\n"
                  "  DELETE FROM zy.tblJahre WHERE Jahr = 2020;\n  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql;\n"
                  "CREATE TRIGGER trJahre AFTER INSERT ON Zy.tblJahre FOR EACH ROW EXECUTE FUNCTION zy.fnJahre();\n"
                  "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nDROP TRIGGER trJahre ON Zy.tblJahre;\nDROP FUNCTION zy.fnJahre();",
         {2041, 2141}},
        {"a tagged dollar quote, an escaped quote",
         sqlite ? "INSERT INTO Zy.tblJahre (Jahr) SELECT length('it''s; ok') + 2030;"
                : "DO $neu$ BEGIN INSERT INTO zy.tblJahre (Jahr) VALUES (2039); END $neu$;\n"
                  "INSERT INTO Zy.tblJahre (Jahr) SELECT length(E'it\\'s; ok') + 2030;",
         sqlite ? QList<int>{2020, 2038} : QList<int>{2020, 2038, 2039}},
        {"an unclosed quote", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\nINSERT INTO Zy.tblJahre (Jahr) VALUES ('2042);\n"
                              "DELETE FROM Zy.tblJahre;", {}},
        {"an unclosed comment", "DELETE FROM Zy.tblJahre;\n/* alte Jahre; INSERT INTO Zy.tblJahre (Jahr) VALUES (2042);", {}},
        {"an unclosed body",
         sqlite ? "DELETE FROM Zy.tblJahre;\nCREATE TRIGGER Zy.trJahre AFTER INSERT ON tblJahre BEGIN DELETE FROM tblJahre;"
                : "DELETE FROM Zy.tblJahre;\nDO $$ BEGIN DELETE FROM zy.tblJahre; END;",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 2020 alone.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblJahre"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2020)"));
        const db::ScriptOutcome outcome = db::runScript(conn, QString::fromUtf8(c.script));
        QList<int> years;
        {
            // The result lives in its own block, so the query is finished before the checks.
            db::Result q = db::exec(conn, QStringLiteral("SELECT Jahr FROM Zy.tblJahre ORDER BY Jahr"));
            while (q.next())
                years << q.value(0).toInt();
        }
        if (!c.years.isEmpty()) {
            EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
            EXPECT_EQ(years, c.years);
            continue;
        }
        EXPECT_FALSE(outcome.ok);
        // The open piece is the last statement, so the number named equals the statement count.
        EXPECT_EQ(outcome.failedNumber, outcome.statements);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Das Skript wurde nicht ausgeführt: Anweisung %1 „")
                                                   .arg(outcome.statements)))
            << outcome.message.toStdString();
        // The message ends by naming the kinds of construct that may be left open.
        EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("“ ist nicht abgeschlossen: Ein Text in Anführungszeichen, ein "
                                                            "Kommentar oder ein Block (BEGIN … END, $$ … $$) endet nicht.")))
            << outcome.message.toStdString();
        EXPECT_EQ(years, QList<int>{2020});
    }
}

// A catalogue rebuilt the way SQLite changes a table (a new table, its rows copied, the
// old one dropped, the new one renamed) keeps every row that hangs on it. PostgreSQL
// refuses the drop of a table that others refer to: the script fails whole.
class ScriptRebuild : public ScriptRunner {
protected:
    // fill is skipped when the base setup skipped the test.
    void SetUp() override
    {
        ScriptRunner::SetUp();
        if (IsSkipped())
            return;
        fill();
    }
    // Two chapters, each with a qualification, a note and a profile row on both.
    void fill()
    {
        // Explicit ids 1 and 2 tie each chapter's rows together; the profile owners are 1001 and
        // 1002.
        for (int k = 1; k <= 2; ++k) {
            test::insertRow(conn, "tblQualKat", {{"QualKID", k}, {"SN", 1}, {"QualKText", QStringLiteral("Kapitel %1").arg(k)}, {"QualKOrder", k}});
            test::insertRow(conn, "tblQual", {{"QualID", k}, {"SN", 1}, {"QualKID", k}, {"SNK", 1}, {"QualText", "Stapler"}});
            test::insertRow(conn, "tblQualNotes", {{"QualNID", k}, {"SN", 1}, {"QualKID", k}, {"SNK", 1}, {"QualNText", "gut"}});
            test::insertRow(conn, "tblQualRefP", {{"persnr", 1000 + k}, {"Fil", 1}, {"QualID", k}, {"SNQ", 1}, {"QualNID", k}, {"SNN", 1}});
        }
    }
    // The rebuild with a new column, copying the chapters that `where` keeps.
    QString rebuild(const char *where)
    {
        // PostgreSQL gets the plain rebuild. Its DROP TABLE is refused there because other tables
        // refer to the table, which fails the whole script.
        if (GetParam() == db::Engine::PostgreSQL)
            return QStringLiteral("CREATE TABLE Zy.new_tblQualKat (QualKID integer PRIMARY KEY, SN integer, QualKText text, "
                                  "QualKOrder integer, QualKNeu text, UNIQUE (QualKID, SN));\n"
                                  "INSERT INTO Zy.new_tblQualKat (QualKID, SN, QualKText, QualKOrder) SELECT QualKID, SN, "
                                  "QualKText, QualKOrder FROM Zy.tblQualKat %1;\n"
                                  "DROP TABLE Zy.tblQualKat;\nALTER TABLE Zy.new_tblQualKat RENAME TO tblQualKat;\n")
                .arg(QString::fromUtf8(where));
        // SQLite's procedure: the views on the table go first and come back last.
        QStringList drops, creates;
        {
            // Views whose SQL mentions tblQualKat are taken from sqlite_master in name order. They
            // are dropped before the rebuild and recreated from their stored SQL after it.
            db::Result q = db::exec(conn, QStringLiteral("SELECT name, sql FROM Zy.sqlite_master WHERE type = 'view' AND sql LIKE ? "
                                                         "ORDER BY name"),
                                    {QStringLiteral("%tblQualKat%")});
            while (q.next()) {
                drops << QStringLiteral("DROP VIEW %1;\n").arg(q.value(0).toString());
                creates << q.value(1).toString() + QStringLiteral(";\n");
            }
        }
        // Without such a view the rebuild would not test their restoring.
        EXPECT_FALSE(drops.isEmpty());
        // `where` is appended to the copy's SELECT, so an empty one copies every chapter.
        return drops.join(QString()) +
               QStringLiteral("CREATE TABLE new_tblQualKat (QualKID INTEGER PRIMARY KEY AUTOINCREMENT, SN INTEGER, QualKText "
                              "TEXT, QualKOrder INTEGER, QualKNeu TEXT, UNIQUE (QualKID, SN));\n"
                              "INSERT INTO new_tblQualKat (QualKID, SN, QualKText, QualKOrder) SELECT QualKID, SN, QualKText, "
                              "QualKOrder FROM Zy.tblQualKat %1;\n"
                              "DROP TABLE Zy.tblQualKat;\nALTER TABLE new_tblQualKat RENAME TO tblQualKat;\n")
                   .arg(QString::fromUtf8(where)) +
               creates.join(QString());
    }
    // Rows of the catalogue and of what hangs on it, seen by a connection of its own.
    QList<int> counts()
    {
        QList<int> out;
        // A connection of its own sees only what is committed, so the counts show nothing of an
        // open transaction on conn.
        const QSqlDatabase fresh = database->open(QStringLiteral("rebuild-check"));
        for (const char *table : {"tblQualKat", "tblQual", "tblQualNotes", "tblQualRefP", "qryQualProfilP"})
            out << db::scalar(fresh, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QString::fromUtf8(table))).toInt();
        return out;
    }
    bool enforced()
    {
        if (GetParam() == db::Engine::PostgreSQL)
            return true;
        // On SQLite enforcement is a setting of the connection, so this shows the script left it
        // on.
        return db::scalar(conn, QStringLiteral("PRAGMA foreign_keys")).toInt() == 1;
    }
};

TEST_P(ScriptRebuild, NoRowHangingOnTheTableIsLost)
{
    const QList<int> before = counts();
    ASSERT_EQ(before, (QList<int>{2, 2, 2, 2, 2}));
    const db::ScriptOutcome outcome = db::runScript(conn, rebuild(""));
    // Only SQLite runs the rebuild, yet the counts stay the same on both engines.
    EXPECT_EQ(outcome.ok, GetParam() == db::Engine::SQLite) << outcome.message.toStdString();
    EXPECT_EQ(counts(), before);
    // The new column exists exactly when the script went through.
    EXPECT_EQ(db::hasColumn(conn, QStringLiteral("tblQualKat"), QStringLiteral("QualKNeu")), outcome.ok);
    EXPECT_TRUE(enforced());
    // Enforced as before: a row without its chapter is refused.
    EXPECT_THROW(test::insertRow(conn, "tblQual", {{"QualID", 9}, {"SN", 1}, {"QualKID", 9}, {"SNK", 1}}), db::DbError);
}

TEST_P(ScriptRebuild, AScriptLeavingRowsWithoutTheirParentGoesBack)
{
    const QList<int> before = counts();
    // Copying only chapter 1 leaves chapter 2's qualification and note without their parent.
    const db::ScriptOutcome outcome = db::runScript(conn, rebuild("WHERE QualKID <> 2"));
    EXPECT_FALSE(outcome.ok);
    if (GetParam() == db::Engine::SQLite) {
        // On SQLite the fault is found after the statements, so no statement is named, and the
        // message may name either child table. PostgreSQL fails on the drop.
        EXPECT_EQ(outcome.failedNumber, 0);
        const QRegularExpression message(QStringLiteral("^Das Skript wurde zurückgenommen: Zeilen der Tabelle „tblQual(Notes)?“ "
                                                        "verweisen auf Zeilen der Tabelle „tblQualKat“, die es nicht mehr gibt\\.$"));
        EXPECT_TRUE(message.match(outcome.message).hasMatch()) << outcome.message.toStdString();
    }
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(db::hasColumn(conn, QStringLiteral("tblQualKat"), QStringLiteral("QualKNeu")));
    EXPECT_TRUE(enforced());
}

// A script's deletes take what the schema lets hang on the deleted rows with them (a
// chapter its qualifications and notes, these their profile rows), also after a table
// was rebuilt earlier in the same script and before one is rebuilt later.
TEST_P(ScriptRebuild, DeletedRowsTakeTheirCascadingChildrenWithThem)
{
    const bool sqlite = GetParam() == db::Engine::SQLite;
    // Deleting chapter 2 takes its qualification, its note and the profile row on them. Deleting
    // qualification 1 takes only its profile row, and both notes stay. Either way the profile view
    // keeps one row.
    const struct {
        const char *name;
        QString script;
        QList<int> counts; // chapters, qualifications, notes, profile rows, rows of the profile view
        bool rebuilt;
    } cases[] = {
        {"a chapter", QStringLiteral("DELETE FROM Zy.tblQualKat WHERE QualKID = 2"), {1, 1, 1, 1, 1}, false},
        {"a qualification", QStringLiteral("DELETE FROM Zy.tblQual WHERE QualID = 1;"), {2, 1, 2, 1, 1}, false},
        {"a chapter after a rebuild", rebuild("") + QStringLiteral("DELETE FROM Zy.tblQualKat WHERE QualKID = 1;"), {1, 1, 1, 1, 1}, true},
        {"a chapter before a rebuild", QStringLiteral("DELETE FROM Zy.tblQualKat WHERE QualKID = 1;\n") + rebuild(""), {1, 1, 1, 1, 1}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rebuilt && !sqlite)
            continue; // PostgreSQL refuses to drop a table others refer to
        // Children are cleared before their parents so no foreign key refuses the deletes; fill
        // then starts afresh.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualRefP"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQual"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualNotes"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat"));
        fill();
        const db::ScriptOutcome outcome = db::runScript(conn, c.script);
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(counts(), c.counts);
        EXPECT_TRUE(enforced());
        if (sqlite) {
            // Nothing of the script's machinery stays on the connection.
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")).toInt(), 0);
        }
    }
}

// A row that lost its parent before the script (through a console with foreign keys
// off, say) is not the script's doing: the script runs; one that the script leaves
// without its parent still sends it back.
TEST_P(ScriptRebuild, RowsWithoutParentBeforeTheScriptAreNotHeldAgainstIt)
{
    const bool sqlite = GetParam() == db::Engine::SQLite;
    db::exec(conn, sqlite ? QStringLiteral("PRAGMA foreign_keys=OFF") : QStringLiteral("SET session_replication_role = replica"));
    // Qualification 7 points to a chapter 9 that does not exist, and the profile row to a
    // qualification 8 that does not exist either.
    test::insertRow(conn, "tblQual", {{"QualID", 7}, {"SN", 1}, {"QualKID", 9}, {"SNK", 1}, {"QualText", "Kran"}});
    test::insertRow(conn, "tblQualRefP", {{"persnr", 1007}, {"Fil", 1}, {"QualID", 8}, {"SNQ", 1}, {"QualNID", 1}, {"SNN", 1}});
    db::exec(conn, sqlite ? QStringLiteral("PRAGMA foreign_keys=ON") : QStringLiteral("SET session_replication_role = DEFAULT"));
    const QList<int> before = counts();
    // The two orphans raise the table counts to 3, while the view still shows 2.
    ASSERT_EQ(before, (QList<int>{2, 3, 2, 3, 2}));

    // A script touching none of these tables runs despite the orphans.
    const db::ScriptOutcome insert = db::runScript(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2030)"));
    EXPECT_TRUE(insert.ok) << insert.message.toStdString();
    const db::ScriptOutcome deletion = db::runScript(conn, QStringLiteral("DELETE FROM Zy.tblQualKat WHERE QualKID = 2"));
    EXPECT_TRUE(deletion.ok) << deletion.message.toStdString();
    // Chapter 2 and its children are gone, and both orphans remain.
    EXPECT_EQ(counts(), (QList<int>{1, 2, 1, 2, 1}));
    if (sqlite) {
        const db::ScriptOutcome rebuilt = db::runScript(conn, rebuild(""));
        EXPECT_TRUE(rebuilt.ok) << rebuilt.message.toStdString();
        // A second row without the missing qualification is the script's.
        const db::ScriptOutcome another = db::runScript(
            conn, QStringLiteral("INSERT INTO tblQualRefP (persnr, Fil, QualID, SNQ, QualNID, SNN) VALUES (1008, 1, 8, 1, 1, 1)"));
        // The new profile row references the missing qualification 8, so the script is taken back.
        EXPECT_FALSE(another.ok);
        EXPECT_EQ(another.message, QStringLiteral("Das Skript wurde zurückgenommen: Zeilen der Tabelle „tblQualRefP“ verweisen "
                                                  "auf Zeilen der Tabelle „tblQual“, die es nicht mehr gibt."));
    }
    // Copying all but chapter 1 leaves qualification 1 and note 1 without their parent, which
    // fails on both engines.
    const db::ScriptOutcome lost = db::runScript(conn, rebuild("WHERE QualKID <> 1"));
    EXPECT_FALSE(lost.ok);
    EXPECT_EQ(counts(), (QList<int>{1, 2, 1, 2, 1}));
    // 2030 from the first script stays committed.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre WHERE Jahr = 2030")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptRebuild, testing::ValuesIn(test::engines()), test::engineName);

TEST_P(ScriptRunner, PayGroupUsageCountsEachKindOfPerson)
{
    // Group 5/2: two employees, no applicant, one client; others of another group or installation.
    int nr = 100;
    // persnr runs from 101 to 105. Only the two employees and the client are of group 5 with
    // serial 2; the employee with serial 1 and the applicant of group 6 must not be counted.
    for (const auto &[table, tarId, tarSn] : std::vector<std::tuple<const char *, int, int>>{
             {"tblPers", 5, 2}, {"tblPers", 5, 2}, {"tblPers", 5, 1}, {"tblBew", 6, 2}, {"tblKlienten", 5, 2}})
        test::insertRow(conn, table, {{"persnr", ++nr}, {"Fil", 1}, {"TarID", tarId}, {"TarSN", tarSn}});
    // The procedure answers one row of four counts: 2 for the employees, the client's 1 in third
    // place, 0 elsewhere.
    const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcTarifDel"),
                                                  {{QStringLiteral("lngTarID"), 5}, {QStringLiteral("lngSN"), 2}});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0), (QVariantList{2, 0, 1, 0}));
    // A group nobody uses still gets a row, all zeros.
    const db::ProcResult none = db::Procedures::call(conn, QStringLiteral("Zy.prcTarifDel"),
                                                     {{QStringLiteral("lngTarID"), 9}, {QStringLiteral("lngSN"), 2}});
    EXPECT_EQ(none.rows.at(0), (QVariantList{0, 0, 0, 0}));
}

// Covers every ScriptRunner TEST_P, the one just above included.
INSTANTIATE_TEST_SUITE_P(Engines, ScriptRunner, testing::ValuesIn(test::engines()), test::engineName);
