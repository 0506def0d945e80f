/*
 * Tests ZySQL's run of one script over the data sources of the owner Zy. Most tests drive
 * fktSQLUpdate and fktSQLFinish directly, with scripted answers to the questions, and run the
 * built zydemo and ZySQL programs where a separate process is needed. On each engine the ZySql
 * fixture writes a data-source file: A and C name the test database, B a file that cannot be
 * opened, and D the same database under another UID. It also names a script file that the tests
 * overwrite. Cases in one test share that database, so their order decides what each finds.
 */
#include "database/connectstring.h"
#include "database/db.h"
#include "database/scriptrunner.h"
#include "database/uselock.h"
#include "testsupport/program.h"
#include "testsupport/prompts.h"
#include "testsupport/testdb.h"
#include "tools/zysql/zysqlrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zy;

// Three databases of the system ("A" the test database, "B" a copy that cannot be
// reached, "C" the test database again) and one of another owner.
class ZySql : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        dsnFile = database->folder() + QStringLiteral("/odbc.ini");
        // A, B and C carry this UID and so count as the owner's; D's lower-case "zy" keeps it out,
        // as the first test checks.
        QString owner = QStringLiteral("Zy");
        if (GetParam() == db::Engine::PostgreSQL) {
            // The system's owner as a role of the test server; several test programs may race.
            try {
                // Fails when the role already exists; that error is swallowed, and the ALTER below
                // gives the role its rights either way.
                db::exec(conn, QStringLiteral("CREATE ROLE \"Zy\" LOGIN SUPERUSER"));
            } catch (const db::DbError &) {
            }
            // The README's set-up may have made the role first, without the rights here.
            db::exec(conn, QStringLiteral("ALTER ROLE \"Zy\" LOGIN SUPERUSER"));
        }
        test::writeDataSource(dsnFile, QStringLiteral("A"), database->connectString(), owner);
        // A folder that does not exist, so B can never be opened: its line reads "Datenbank nicht
        // verfügbar." and no question is put for it.
        test::writeDataSource(dsnFile, QStringLiteral("B"), QStringLiteral("Driver=SQLite;Database=/nonexistent/zy.db"), owner);
        // C is the same database as A, so a yes for C would run the script on it a second time.
        test::writeDataSource(dsnFile, QStringLiteral("C"), database->connectString(), owner);
        test::writeDataSource(dsnFile, QStringLiteral("D"), database->connectString(), QStringLiteral("zy"));
        // The name holds a space, as a path given to ZySQL on its command line may.
        script = database->folder() + QStringLiteral("/update 1.sql");
    }
    void writeScript(const char *text)
    {
        // Truncate lets a shorter script replace a longer one; an ASSERT failure here returns only
        // from writeScript, not from the test.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString run()
    {
        // Gathers every piece of the protocol; the outcome is dropped and fktSQLFinish is not
        // called, so no closing message joins the questions.
        QString protocol;
        zysql::fktSQLUpdate(script, dsnFile, [&](const QString &piece) { protocol += piece; });
        return protocol;
    }
    // Counts the rows of tblJahre over conn, the fixture's connection to the database that A and C
    // name.
    int years() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); }

    QString dsnFile, script;
};

TEST_P(ZySql, AsksPerDatabaseOfTheOwnerAndWritesTheProtocol)
{
    // D differs from C only in its UID "zy", and that keeps it out of the list.
    EXPECT_EQ(zysql::dataSources(dsnFile), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The second line is a comment, not a statement, though it holds a semicolon.
    writeScript("INSERT INTO Zy.tblJahre (Jahr) VALUES (2031);\n-- Kommentar; kein Befehl\n");
    struct Case {
        const char *name;
        std::vector<MsgResult> answers;
        const char *protocol;
        int years;
    };
    // The cases run in order on one database that nothing resets. The first case's yes inserts
    // 2031, and the later cases never say yes to A, so the count stays 1. Cancel ends the protocol
    // at once, without the closing "Fertig." line. B, being unavailable, is never asked, so two
    // answers cover three sources.
    const Case cases[] = {
        {"yes, then no", {MsgResult::Yes, MsgResult::No},
         "A...OK.\r\nB...Datenbank nicht verfügbar.\r\nC...nicht aktualisiert.\r\nFertig.\r\n", 1},
        {"cancel at the first", {MsgResult::Cancel}, "A...Abbruch durch Benutzer.", 1},
        {"cancel at the second", {MsgResult::No, MsgResult::Cancel},
         "A...nicht aktualisiert.\r\nB...Datenbank nicht verfügbar.\r\nC...Abbruch durch Benutzer.", 1},
    };
    for (const Case &c : cases) {
        // Answers are given out in the order of the questions, and every message put is recorded
        // in messages.
        test::ScriptedPrompts prompts;
        for (MsgResult a : c.answers)
            prompts.answer(a);
        EXPECT_EQ(run(), QString::fromUtf8(c.protocol)) << c.name;
        // Whatever the answers, the first question names A and carries the tool's title.
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Die Datenbank 'A' aktualisieren?")) << c.name;
        EXPECT_EQ(prompts.messages.front().title, QStringLiteral("Tesk.Zy SQL Interface 1.0")) << c.name;
        EXPECT_EQ(years(), c.years) << c.name;
        // Also shows that no answer was left over, so no question was put for B.
        EXPECT_TRUE(prompts.allAnswersUsed()) << c.name;
    }
}

TEST_P(ZySql, AFailingScriptLeavesItsDatabaseAsItWas)
{
    // The second statement names a table that does not exist, so the first one's insert of 2032
    // must be taken back with it.
    writeScript("INSERT INTO Zy.tblJahre (Jahr) VALUES (2032);\nINSERT INTO Zy.tblGibtsNicht (x) VALUES (1);\n");
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No);
    const QString protocol = run();
    // Statements are counted from 1; here the failing one is the second.
    EXPECT_TRUE(protocol.startsWith(QStringLiteral("A...FEHLER: Anweisung 2: "))) << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("OK.")));
    // A failure at A does not end the run: B is still reported and C still asked.
    EXPECT_TRUE(protocol.endsWith(QStringLiteral("C...nicht aktualisiert.\r\nFertig.\r\n")));
    EXPECT_EQ(years(), 0);

    // A script gone meanwhile is named.
    QFile::remove(script);
    // The same prompts object is still in force; two more answers serve the second run.
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No);
    // A's line now names the missing script instead of a failing statement.
    EXPECT_TRUE(run().startsWith(QStringLiteral("A...Datei %1 exitiert nicht.\r\n").arg(script)));
}

// A script that fails is shown to the clerk before the window closes: the database,
// the statement and the cause, a view that blocks a rebuild by its name. Only a
// committed script is "OK." and shows nothing.
TEST_P(ZySql, AFailedScriptIsShownWithItsDatabaseStatementAndCause)
{
    // On SQLite the rename, the fourth statement, fails and one view is named. On PostgreSQL the
    // DROP TABLE, the third, already fails and three views are named.
    const struct {
        const char *name;
        const char *script;
        int statement; // failing statement; 0: the script runs
        const char *cause;
    } cases[] = {
        {"a rebuild that a view blocks",
         "CREATE TABLE new_tblQualNotes (QualNID INTEGER PRIMARY KEY, SN INTEGER, QualKID INTEGER, SNK INTEGER, "
         "QualNText TEXT, QualNValue INTEGER, QualNNeu TEXT, UNIQUE (QualNID, SN));\n"
         "INSERT INTO new_tblQualNotes (QualNID, SN, QualKID, SNK, QualNText, QualNValue) SELECT QualNID, SN, QualKID, SNK, "
         "QualNText, QualNValue FROM Zy.tblQualNotes;\n"
         "DROP TABLE Zy.tblQualNotes;\n"
         "ALTER TABLE new_tblQualNotes RENAME TO tblQualNotes;\n",
         GetParam() == db::Engine::SQLite ? 4 : 3,
         GetParam() == db::Engine::SQLite
             ? "Die Sicht „qryQualProfilP“ liest aus der Tabelle, die das Skript löscht oder neu anlegt. Das Skript muss die "
               "Sicht vorher löschen (DROP VIEW) und danach wieder anlegen.\n"
             : "Die Sichten „qryQualProfilP“, „qryQualProfilB“, „qryQualProfilK“ lesen aus der Tabelle, die das Skript "
               "löscht oder neu anlegt. Das Skript muss die Sichten vorher löschen (DROP VIEW) und danach wieder anlegen.\n"},
        {"a syntax error half-way",
         "INSERT INTO Zy.tblJahre (Jahr) VALUES (2034);\nINSERT INTO Zy.tblJahre (Jahr) VALUS (2035);\n"
         "INSERT INTO Zy.tblJahre (Jahr) VALUES (2036);\n",
         2, "Der Datenbankbefehl ist fehlgeschlagen.\n"},
        {"a script that runs", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2037);\n", 0, ""},
    };
    // The succeeding case comes last: every earlier case fails and rolls back, so years() is still
    // 0 when each of them checks it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeScript(c.script);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        prompts.answer(MsgResult::No);
        const QString protocol = run();
        const QStringList texts = prompts.texts();
        // A script that runs shows no failure message: only the two questions, for A and C.
        if (c.statement == 0) {
            EXPECT_TRUE(protocol.startsWith(QStringLiteral("A...OK.\r\n"))) << protocol.toStdString();
            EXPECT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
            continue;
        }
        EXPECT_TRUE(protocol.startsWith(QStringLiteral("A...FEHLER: Anweisung %1: ").arg(c.statement))) << protocol.toStdString();
        // The question for A, the failure, then the question for C.
        ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
        EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Warning);
        EXPECT_EQ(prompts.messages[1].title, QStringLiteral("Tesk.Zy SQL Interface 1.0"));
        // Split by the same splitter the program uses, so the quoted statement and the total match
        // its own counting; value() is 0-based, hence the minus one.
        const QStringList statements = db::splitScript(QString::fromUtf8(c.script), GetParam()).statements;
        // For the syntax error this reads "Anweisung 2 von 3:" followed by the second INSERT with
        // VALUS.
        const QString expected = QStringLiteral("Die Datenbank 'A' wurde nicht aktualisiert: Das Skript wurde zurückgenommen, "
                                                "die Datenbank ist unverändert.\n\nAnweisung %1 von %2:\n%3\n\nUrsache: %4")
                                     .arg(c.statement)
                                     .arg(statements.size())
                                     .arg(statements.value(c.statement - 1), QString::fromUtf8(c.cause));
        EXPECT_TRUE(texts[1].startsWith(expected)) << texts[1].toStdString();
        // The database's own error text follows the prepared cause, so the message is longer than
        // the expected start.
        EXPECT_GT(texts[1].size(), expected.size()) << "the database's own words follow";
        EXPECT_EQ(years(), 0);
    }
}

// Before the window closes the clerk reads what the run did; the exit code says whether
// the script ran anywhere.
TEST_P(ZySql, TheRunEndsWithItsOutcomeAndACodeThatSaysWhetherItRan)
{
    writeScript("INSERT INTO Zy.tblJahre (Jahr) VALUES (2031);\n");
    // A yes for A alone gives 0, even when the clerk then cancels at C; only a run that updated no
    // database gives 1. B is always among the databases not updated.
    const struct {
        const char *name;
        std::vector<MsgResult> answers;
        const char *outcome;
        int code;
    } cases[] = {
        {"yes, then no", {MsgResult::Yes, MsgResult::No}, "Aktualisiert: A\nNicht aktualisiert: B, C", 0},
        {"no to all", {MsgResult::No, MsgResult::No},
         "Das Skript wurde in keiner Datenbank ausgeführt.\nNicht aktualisiert: A, B, C", 1},
        {"cancel at the second", {MsgResult::Yes, MsgResult::Cancel},
         "Aktualisiert: A\nNicht aktualisiert: B, C\nAbbruch durch Benutzer.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table so every case that says yes to A inserts 2031 from the same start.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblJahre"));
        test::ScriptedPrompts prompts;
        for (MsgResult a : c.answers)
            prompts.answer(a);
        // The protocol does not matter here; the closing message of fktSQLFinish is what is
        // checked.
        const zysql::RunOutcome outcome = zysql::fktSQLUpdate(script, dsnFile, [](const QString &) {});
        EXPECT_EQ(zysql::fktSQLFinish(outcome, dsnFile), c.code);
        EXPECT_TRUE(prompts.allAnswersUsed());
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_EQ(prompts.messages.back().text, QString::fromUtf8(c.outcome));
        EXPECT_EQ(prompts.messages.back().title, QStringLiteral("Tesk.Zy SQL Interface 1.0"));
        // Each case leaves some database not updated and ends with a warning; in ZySqlDemo, where
        // all are updated, the icon is Information.
        EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
    }
    // A script that fails is not an update.
    writeScript("INSERT INTO Zy.tblGibtsNicht (x) VALUES (1);\n");
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No);
    const zysql::RunOutcome failed = zysql::fktSQLUpdate(script, dsnFile, [](const QString &) {});
    // A's rolled-back script counts as not updated, so the exit code is 1 and A is listed with B
    // and C.
    EXPECT_EQ(zysql::fktSQLFinish(failed, dsnFile), 1);
    EXPECT_EQ(prompts.messages.back().text,
              QStringLiteral("Das Skript wurde in keiner Datenbank ausgeführt.\nNicht aktualisiert: A, B, C"));
}

// A script is run as its writer meant it: UTF-8 (with or without a byte-order mark), or
// Windows-1252 as an office's Windows tools write it, never with replacement characters. A
// file that is neither, or one without a statement, asks nothing, changes nothing, says why
// and ends with 1.
TEST_P(ZySql, AScriptIsReadInItsOwnEncodingAndOneWithoutAStatementRunsNowhere)
{
    // One row whose SachBeschr each case overwrites; its key selects it in the script.
    const qint64 item = test::insertRow(conn, "tblSachen", {{"SachBeschr", QStringLiteral("Weste")}, {"Wert", 10.0}}, "SachID");
    // Kept as bytes: updating() puts each case's raw bytes into the string literal, so the file
    // holds them unchanged.
    const QByteArray update = "UPDATE Zy.tblSachen SET SachBeschr = '%1' WHERE SachID = " + QByteArray::number(item) + ";\n";
    const auto updating = [&](const QByteArray &text) { return QByteArray(update).replace("%1", text); };
    // Messages name the file with the platform's separators.
    const QString name = QDir::toNativeSeparators(script);
    const QString noStatement =
        QStringLiteral("Die Datei %1 enthält keine SQL-Anweisung. Das Skript wurde in keiner Datenbank ausgeführt.").arg(name);
    // This note comes before the protocol whenever the file is read as Windows-1252.
    const QString asWindows = QStringLiteral("Die Datei ist nicht in UTF-8 geschrieben und wurde als Windows-1252 gelesen.\r\n");
    const QString ran = QStringLiteral("A...OK.\r\nB...Datenbank nicht verfügbar.\r\nC...nicht aktualisiert.\r\nFertig.\r\n");
    const struct {
        const char *name;
        // Adjacent literals such as "Stra\xDF" "e" keep the letter after a hex escape from being
        // read as part of it.
        QByteArray bytes;
        QString protocol;
        QString stored;        // SachBeschr afterwards
        // Stelle counts bytes from the start of the file, from 1. In the update the placeholder
        // sits at index 38, so in "Gr\xF6\x81e" the byte 0x81 is at 38 + 4 = 42. With the 11-byte
        // comment line before it, 0x8D lands at 11 + 38 + 1 = 50.
        QString refusal = {};  // the closing message when the script ran nowhere
    } cases[] = {
        {"ISO-8859-1", updating("Warnweste f\xFCr G\xE4ste"), asWindows + ran, QStringLiteral("Warnweste für Gäste")},
        {"Windows-1252", updating("\x84Preis\x93 \x80 5 \x96 Stra\xDF" "e"), asWindows + ran, QStringLiteral("„Preis“ € 5 – Straße")},
        {"UTF-8", updating("Warnweste für Gäste"), ran, QStringLiteral("Warnweste für Gäste")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + updating("Gäste"), ran, QStringLiteral("Gäste")},
        {"neither", updating("Gr\xF6\x81" "e"), {}, QStringLiteral("Weste"),
         QStringLiteral("Die Datei %1 ist weder in UTF-8 noch in Windows-1252 geschrieben: Das Byte 0x81 in Zeile 1 "
                        "(an Stelle %2) ist in keiner der beiden ein Zeichen. Das Skript wurde in keiner Datenbank "
                        "ausgeführt.")
             .arg(name)
             .arg(update.indexOf("%1") + 4)},
        {"neither, on the second line", "-- Gr\xC3\xB6\xC3\x9F" "e\n" + updating("\x8D"), {}, QStringLiteral("Weste"),
         QStringLiteral("Die Datei %1 ist weder in UTF-8 noch in Windows-1252 geschrieben: Das Byte 0x8D in Zeile 2 "
                        "(an Stelle %2) ist in keiner der beiden ein Zeichen. Das Skript wurde in keiner Datenbank "
                        "ausgeführt.")
             .arg(name)
             .arg(11 + update.indexOf("%1") + 1)},
        {"empty", "", {}, QStringLiteral("Weste"), noStatement},
        {"only blanks", " \r\n\t\n", {}, QStringLiteral("Weste"), noStatement},
        {"only comments", "-- Kommentar; kein Befehl\n/* UPDATE Zy.tblSachen SET SachBeschr = 'x'; */\n", {}, QStringLiteral("Weste"),
         noStatement},
        {"only semicolons", ";\n ; ;", {}, QStringLiteral("Weste"), noStatement},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same description, whatever the case before it stored.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblSachen SET SachBeschr = 'Weste'"));
        {
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        test::ScriptedPrompts prompts;
        // A refused file puts no question, so these cases queue no answers.
        if (c.refusal.isEmpty()) {
            prompts.answer(MsgResult::Yes);
            prompts.answer(MsgResult::No);
        }
        QString protocol;
        const zysql::RunOutcome outcome = zysql::fktSQLUpdate(script, dsnFile, [&](const QString &piece) { protocol += piece; });
        const int code = zysql::fktSQLFinish(outcome, dsnFile);
        EXPECT_TRUE(prompts.allAnswersUsed());
        // Only a file that ran changes the description; the refusals leave "Weste".
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT SachBeschr FROM Zy.tblSachen WHERE SachID = ?"), {item}).toString(), c.stored);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(protocol, c.protocol);
            EXPECT_EQ(code, 0);
            continue;
        }
        // A refusal still ends the protocol with the closing line.
        EXPECT_EQ(protocol, c.refusal + QStringLiteral("\r\nFertig.\r\n"));
        EXPECT_EQ(code, 1);
        // The refusal is the only message: neither A nor C was asked.
        EXPECT_EQ(prompts.texts(), QStringList{c.refusal}) << "no database asked";
        EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
    }
}

// A statement that takes its time runs while the window goes on with its events.
TEST_P(ZySql, TheWindowRepaintsDuringALongStatement)
{
    // A recursive count to 3,000,000 keeps the one statement busy long enough for the 5 ms timer
    // to fire; it inserts that count as a year.
    writeScript("INSERT INTO Zy.tblJahre (Jahr) SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                "SELECT x + 1 FROM c WHERE x < 3000000) SELECT x FROM c) n;\n");
    int ticks = 0;
    QTimer clock;
    clock.setInterval(5);
    // ticks rises only when the event loop runs, and nothing in run() or its callback processes
    // events, so a tick means fktSQLUpdate did.
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start();
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No);
    EXPECT_EQ(run(), QStringLiteral("A...OK.\r\nB...Datenbank nicht verfügbar.\r\nC...nicht aktualisiert.\r\nFertig.\r\n"));
    EXPECT_GT(ticks, 0) << "no event ran while the script did";
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Jahr FROM Zy.tblJahre")).toInt(), 3000000);
}

// The installation that zydemo makes holds the demo database as a data source of the
// owner: ZySQL finds and updates it.
TEST(ZySqlDemo, TheDemoInstallationIsADatabaseOfTheOwner)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    // zydemo runs as its own process with its configuration and data folders inside the temporary
    // folder; the data source it makes is read from config/odbc.ini.
    const test::ProgramRun demo = test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), {QStringLiteral("--employees"), QStringLiteral("2")},
                                                   {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    const QString dsnFile = config + QStringLiteral("/odbc.ini");
    ASSERT_EQ(zysql::dataSources(dsnFile), QStringList{QStringLiteral("ZyDemo")});
    const QString script = dir.filePath(QStringLiteral("jahr.sql"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("INSERT INTO Zy.tblJahre (Jahr) VALUES (2099);\n");
    }
    QString protocol;
    test::ScriptedPrompts prompts;
    // One data source, so one answer.
    prompts.answer(MsgResult::Yes);
    const zysql::RunOutcome outcome = zysql::fktSQLUpdate(script, dsnFile, [&](const QString &piece) { protocol += piece; });
    EXPECT_EQ(protocol, QStringLiteral("ZyDemo...OK.\r\nFertig.\r\n"));
    EXPECT_EQ(zysql::fktSQLFinish(outcome, dsnFile), 0);
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Aktualisiert: ZyDemo"));
    // Every database was updated, so the closing message carries an Information icon, not a
    // warning.
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Information);
    {
        // DSN=ZyDemo is resolved through the same data-source file that ZySQL read.
        const QSqlDatabase d = db::open(db::ConnectString::parse(QStringLiteral("DSN=ZyDemo"), dsnFile), QStringLiteral("demo-check"));
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre WHERE Jahr = 2099")).toInt(), 1);
    }
    db::close(QStringLiteral("demo-check"));
}

// The usage is written to the terminal, also where there is no display.
TEST(ZySqlHelp, UsageWithoutADisplay)
{
    // No display at all and the xcb platform forced: the program can only end with 0 and the usage
    // if it writes the usage before looking for a display.
    const test::ProgramRun help = test::runProgram(QStringLiteral(ZYSQL_PROGRAM), {QStringLiteral("--help")},
                                                   {{QStringLiteral("DISPLAY"), QString()},
                                                    {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                                                    {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
    EXPECT_EQ(help.code, 0) << help.err.toStdString();
    EXPECT_EQ(help.out, zysql::kUsage);
}

// SQLite's way of changing a table: whatever the script creates without a schema name
// lands in the database file, and the table keeps every row.
TEST_P(ZySql, ATableRebuiltByTheScriptStaysInTheDatabase)
{
    // Three rows that must survive the rebuild.
    for (int year : {2031, 2032, 2033})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {year});
    // new_tblJahre is created without a schema name; after the rename it must be Zy.tblJahre with
    // every row, and the index made on the unqualified name must sit beside it.
    writeScript("CREATE TABLE new_tblJahre (Jahr INTEGER, Bemerkung TEXT, PRIMARY KEY (Jahr));\n"
                "INSERT INTO new_tblJahre (Jahr, Bemerkung) SELECT Jahr, 'alt' FROM Zy.tblJahre;\n"
                "DROP TABLE Zy.tblJahre;\n"
                "ALTER TABLE new_tblJahre RENAME TO tblJahre;\n"
                "CREATE INDEX ix_tblJahre_Bemerkung ON tblJahre (Bemerkung);\n");
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No);
    EXPECT_EQ(run(), QStringLiteral("A...OK.\r\nB...Datenbank nicht verfügbar.\r\nC...nicht aktualisiert.\r\nFertig.\r\n"));

    // A connection of its own, opened after the run, sees what the run left stored.
    const QSqlDatabase fresh = database->open(QStringLiteral("fresh"));
    QStringList rows;
    {
        db::Result q = db::exec(fresh, QStringLiteral("SELECT Jahr, Bemerkung FROM Zy.tblJahre ORDER BY Jahr"));
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString();
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2031 alt"), QStringLiteral("2032 alt"), QStringLiteral("2033 alt")}));
    // No table of the working name is left behind.
    EXPECT_FALSE(db::hasColumn(fresh, QStringLiteral("new_tblJahre"), QStringLiteral("Jahr")));
    if (GetParam() == db::Engine::SQLite) {
        // On SQLite the index must be listed in the catalogue of the database named Zy.
        EXPECT_EQ(db::scalar(fresh, QStringLiteral("SELECT COUNT(*) FROM Zy.sqlite_master WHERE name = ?"),
                             {QStringLiteral("ix_tblJahre_Bemerkung")})
                      .toInt(),
                  1);
    }
}

// While ZySQL works on a database, the demo set-up does not make it anew.
class WhileAsked final : public PromptHandler {
public:
    // Becomes the prompt handler while it lives and puts the previous one back when it is
    // destroyed.
    explicit WhileAsked(std::function<void()> during) : m_during(std::move(during)), m_previous(Prompt::handler())
    {
        Prompt::setHandler(this);
    }
    ~WhileAsked() override { Prompt::setHandler(m_previous); }
    // Every question runs the given action first and then answers no, so the script itself never
    // runs.
    MsgResult message(const MsgRequest &) override
    {
        m_during();
        return MsgResult::No;
    }
    // Input and file dialogs are answered with nothing.
    std::optional<QString> input(const InputRequest &) override { return std::nullopt; }
    QString fileDialog(const FileDialogRequest &) override { return {}; }

private:
    std::function<void()> m_during;
    PromptHandler *m_previous;
};

TEST_P(ZySql, TheDemoSetUpDoesNotReplaceTheDatabaseWhileZySqlWorksOnIt)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (2031)"));
    const QString target = database->connectString();
    QStringList refusals;
    {
        // At each question, while ZySQL holds the database it asks about, zydemo is forced onto
        // that same database; it must refuse and end with 1.
        WhileAsked prompts([&] {
            const test::ProgramRun forced = test::runProgram(
                QStringLiteral(ZYDEMO_PROGRAM),
                {QStringLiteral("--connect"), target, QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("2")},
                {{QStringLiteral("ZY_CONFIG_DIR"), database->folder() + QStringLiteral("/config")},
                 {QStringLiteral("ZY_DATA_DIR"), database->folder() + QStringLiteral("/data")}});
            EXPECT_EQ(forced.code, 1) << forced.err.toStdString();
            refusals << forced.err;
        });
        run();
    }
    // One refusal per question, for A and C; B, unavailable, is never asked.
    ASSERT_EQ(refusals.size(), 2); // A and C
    for (const QString &refusal : refusals)
        EXPECT_TRUE(refusal.contains(GetParam() == db::Engine::SQLite ? QStringLiteral("arbeitet gerade mit der Datenbank „")
                                                                      : QStringLiteral("andere Sitzungen verbunden")))
            << refusal.toStdString();
    // The row inserted first is still alone: zydemo made nothing anew, and ZySQL, answered no, ran
    // nothing.
    EXPECT_EQ(years(), 1);
}

// A database file being made anew is passed over, its script not run.
TEST(ZySqlInUse, AFileBeingMadeAnewIsNotAvailable)
{
    test::TestDatabase database(db::Engine::SQLite);
    const QString dsnFile = database.folder() + QStringLiteral("/odbc.ini");
    test::writeDataSource(dsnFile, QStringLiteral("A"), database.connectString(), QStringLiteral("Zy"));
    const QString script = database.folder() + QStringLiteral("/update.sql");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("INSERT INTO Zy.tblJahre (Jahr) VALUES (2031);\n");
    }
    // Holds the database file exclusively, as a set-up that makes it anew does; ZySQL must pass it
    // over.
    db::DatabaseUse setUp;
    ASSERT_EQ(setUp.acquire(db::ConnectString::parse(database.connectString()).database(), db::DatabaseUse::Mode::Exclusive),
              db::DatabaseUse::Result::Held);
    QString protocol;
    {
        test::ScriptedPrompts prompts;
        zysql::fktSQLUpdate(script, dsnFile, [&](const QString &piece) { protocol += piece; });
        // A database passed over puts no question.
        EXPECT_TRUE(prompts.messages.empty());
    }
    EXPECT_EQ(protocol, QStringLiteral("A...Datenbank nicht verfügbar: Sie wird gerade neu angelegt.\r\nFertig.\r\n"));
    setUp.release();
    // After the release the table shows the script never ran.
    EXPECT_EQ(db::scalar(database.open(), QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(), 0);
}

TEST(ZySqlSources, WithoutDataSourcesOnlyTheClosingLine)
{
    QString protocol;
    // Neither file exists: with no data source the protocol holds only the closing line.
    const zysql::RunOutcome outcome = zysql::fktSQLUpdate(
        QStringLiteral("/nonexistent.sql"), QStringLiteral("/nonexistent/odbc.ini"), [&](const QString &piece) { protocol += piece; });
    EXPECT_EQ(protocol, QStringLiteral("Fertig.\r\n"));
    // The clerk reads that nothing ran, and why; so does the caller.
    test::ScriptedPrompts prompts;
    // fktSQLFinish then says why nothing ran, naming the owner and the data-source file, and
    // returns 1.
    EXPECT_EQ(zysql::fktSQLFinish(outcome, QStringLiteral("/nonexistent/odbc.ini")), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Keine Datenquelle des Besitzers „Zy“ gefunden (UID=Zy in "
                                                            "/nonexistent/odbc.ini): Das Skript wurde in keiner Datenbank "
                                                            "ausgeführt."));
}

// A PostgreSQL server set up as the README's commands do: the role by createuser, the
// database by createdb with that owner, the data source with the connect string that
// `zydemo --install` is given. ZySQL finds that data source and runs the script there.
class ZySqlReadme : public test::DbTest {
protected:
    // The first match of the pattern's group in the README's lines of the server set-up.
    static QString fromReadme(const char *pattern)
    {
        // ZY_SOURCE_DIR is a string literal, joined with the file name at compile time.
        QFile readme(QStringLiteral(ZY_SOURCE_DIR "/README.md"));
        // Without a README every pattern gives an empty string, which the assertions of the test
        // catch.
        if (!readme.open(QIODevice::ReadOnly))
            return {};
        // With MultilineOption, ^ and $ match at each line, so a pattern anchors on one command
        // line of the README.
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption)
                                              .match(QString::fromUtf8(readme.readAll()));
        return m.captured(1);
    }
    // A tool of the server's installation against the test server, as its administrator.
    static int tool(const char *name, QStringList arguments)
    {
        // Host, port and user come from the test server's connect string and come before the
        // tool's own arguments.
        const db::ConnectString admin = db::ConnectString::parse(qEnvironmentVariable("ZY_TEST_PG"));
        QProcess p;
        p.start(QString::fromLatin1(name), QStringList{QStringLiteral("-h"), admin.host(), QStringLiteral("-p"),
                                                       QString::number(admin.port()), QStringLiteral("-U"), admin.user()}
                                                + arguments);
        p.waitForFinished(60000);
        // A tool that crashed gives -1; otherwise its exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_P(ZySqlReadme, ScriptRunsOnTheServerSetUpAsTheReadmeSays)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "the README sets up a PostgreSQL server only";
    // The role created, the owner of the database and the UID of the data source, each taken from
    // the README's commands.
    const QString role = fromReadme(R"(^runuser -u postgres -- createuser --pwprompt (\S+)$)");
    const QString owner = fromReadme(R"(^runuser -u postgres -- createdb --owner=(\S+) )");
    const QString uid = fromReadme(R"(zydemo --connect "[^"]*;UID=([^;"]+)[^"]*" --install)");
    ASSERT_FALSE(role.isEmpty());
    ASSERT_FALSE(uid.isEmpty());
    // The role may be left from an earlier run on the same server.
    tool("createuser", {role});
    ASSERT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt(), 1);
    // Named by process id so that test programs running at once each get their own; a leftover of
    // that name is dropped first.
    const QString name = QStringLiteral("readme_%1").arg(QCoreApplication::applicationPid());
    tool("dropdb", {QStringLiteral("--if-exists"), name});
    ASSERT_EQ(tool("createdb", {QStringLiteral("--owner=") + owner, QStringLiteral("--encoding=UTF8"),
                                QStringLiteral("--template=template0"), name}),
              0);

    const db::ConnectString admin = db::ConnectString::parse(qEnvironmentVariable("ZY_TEST_PG"));
    const QString dsnFile = database->folder() + QStringLiteral("/odbc.ini");
    // The data source carries the README's UID and no password.
    test::writeDataSource(dsnFile, QStringLiteral("Teskzy"),
                          QStringLiteral("Driver=PostgreSQL;Host=%1;Port=%2;Database=%3;UID=%4")
                              .arg(admin.host())
                              .arg(admin.port())
                              .arg(name, uid));
    const QString script = database->folder() + QStringLiteral("/probe.sql");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE probe (n INTEGER);\nINSERT INTO probe (n) VALUES (7);\n");
    }
    QString protocol;
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        zysql::fktSQLUpdate(script, dsnFile, [&](const QString &piece) { protocol += piece; });
    }
    EXPECT_EQ(protocol, QStringLiteral("Teskzy...OK.\r\nFertig.\r\n"));
    {
        // Opened as the server's administrator to check what the script left.
        QSqlDatabase probe = db::open(db::ConnectString::parse(QStringLiteral("Driver=PostgreSQL;Host=%1;Port=%2;Database=%3;UID=%4")
                                                                    .arg(admin.host())
                                                                    .arg(admin.port())
                                                                    .arg(name, admin.user())),
                                      QStringLiteral("readme-probe"));
        EXPECT_EQ(db::scalar(probe, QStringLiteral("SELECT n FROM probe")).toInt(), 7);
        // The table's owner is the README's role, so the script's session ran as that role.
        EXPECT_EQ(db::scalar(probe, QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'probe'")).toString(), role);
    }
    db::close(QStringLiteral("readme-probe"));
    // The database made for this test is dropped at its end.
    EXPECT_EQ(tool("dropdb", {name}), 0);
}

// Both engines in each suite; the SQLite case of this one skips itself.
INSTANTIATE_TEST_SUITE_P(Engines, ZySqlReadme, testing::ValuesIn(test::engines()), test::engineName);

// Each ZySql test runs once on SQLite and once on PostgreSQL; the PostgreSQL case is skipped, with
// its reason, when no server is set.
INSTANTIATE_TEST_SUITE_P(Engines, ZySql, testing::ValuesIn(test::engines()), test::engineName);
