/*
 * Checks the session state that every clsZyAllgemein instance shares and how fktDBInit opens,
 * refuses and reports database connections. The property tests show VB-style conversion, rounding
 * and errors on the shared values; the SessionTest cases, run once per engine, open the DAO and
 * ADO connections and the temporary database, then provoke refused connections, wrong
 * installations, older schemas and a missing temporary database, checking both the prompts and the
 * text left in dbInitProblem. Shutdown and fktAllReconnect are checked against the same
 * connections.
 */
#include "common/modules.h"
#include "sessionfixture.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "testsupport/localserver.h"
#include "services/zybas3/messagewindow.h"

#include <QLabel>
#include <QTimer>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zy;

// All instances read and write one session, so what host sets, library sees. Integer properties
// round half to even: 3.5 gives 4, as would 4.5.
TEST(clsZyAllgemein, PropertiesConvertAndAreSharedByEveryInstance)
{
    session().reset();
    clsZyAllgemein host;
    host.setMandant(7);
    host.setUSRIDX(QStringLiteral("12"));
    host.setUser_strName(QStringLiteral("Anna Müller"));
    host.setUser_lngLevel(3.5); // rounds half to even
    host.fktPsySet(16, 1, 42);
    host.setTarifgebiet(QStringLiteral("West"));

    clsZyAllgemein library; // another library's own instance
    // Mandant comes back as the string 7, not as a number.
    EXPECT_EQ(library.Mandant(), QVariant(QStringLiteral("7")));
    EXPECT_EQ(library.USRIDX().toInt(), 12);
    EXPECT_EQ(library.User_strName().toString(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(library.User_lngLevel().toInt(), 4);
    EXPECT_EQ(library.fktPsyGet(16, 1).toInt(), 42);
    // Tarifgebiet keeps only the first character: West gives W, and an empty string is stored as a
    // single space.
    EXPECT_EQ(library.Tarifgebiet().toString(), QStringLiteral("W"));
    library.setTarifgebiet(QString());
    EXPECT_EQ(host.Tarifgebiet().toString(), QStringLiteral(" "));

    // Failed conversions raise and keep the stored value.
    EXPECT_EQ(test::vbErrorOf([&] { host.setUSRIDX(QStringLiteral("abc")); }), VbError::TypeMismatch);
    // A text that is no number raises type mismatch; the value set before stays.
    EXPECT_EQ(test::vbErrorOf([&] { host.setUser_lngGrpID(QStringLiteral("x")); }), VbError::TypeMismatch);
    // Null raises invalid use of Null instead of being stored.
    EXPECT_EQ(test::vbErrorOf([&] { host.setMandant(vb::Null()); }), VbError::InvalidUseOfNull);
    EXPECT_EQ(host.USRIDX().toInt(), 12);
    EXPECT_EQ(host.Mandant().toString(), QStringLiteral("7"));

    // Settings table bounds and the report list's dimension.
    EXPECT_EQ(test::vbErrorOf([&] { host.fktPsySet(300, 1, 1); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(test::vbErrorOf([&] { host.fktPsyGet(0, 2); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(test::vbErrorOf([&] { host.fktPsyGet(-1, 0); }), VbError::SubscriptOutOfRange);
    EXPECT_TRUE(vb::isEmpty(host.fktPsyGet(299, 0)));
    // Before a dimension is set, reading it raises; setRepContentDim(3) then gives four entries,
    // indexes 0 to 3, each with empty field and value, and -1 raises and leaves the four.
    EXPECT_EQ(test::vbErrorOf([&] { host.RepContentDim(); }), VbError::SubscriptOutOfRange);
    host.setRepContentDim(3);
    EXPECT_EQ(library.RepContentDim().toInt(), 3);
    ASSERT_EQ(library.RepContent().size(), 4);
    for (const RepParams &p : library.RepContent())
        EXPECT_TRUE(vb::isEmpty(p.strParField) && vb::isEmpty(p.strParValue));
    EXPECT_EQ(test::vbErrorOf([&] { host.setRepContentDim(-1); }), VbError::SubscriptOutOfRange);
    EXPECT_EQ(host.RepContent().size(), 4);
}

TEST(clsZyAllgemein, AccConnectLetChangesTheKindOnly)
{
    session().reset();
    // A command written before the let, so the test can see its text stay in strParValue while
    // strParField changes.
    session().command().write(CommandKind::Function, QStringLiteral("fktSrtBye(0)"));
    clsZyAllgemein allg;
    allg.setAccConnect(QStringLiteral("X"));
    EXPECT_EQ(allg.AccConnect().strParField.toString(), QStringLiteral("X"));
    EXPECT_EQ(allg.AccConnect().strParValue.toString(), QStringLiteral("fktSrtBye(0)"));
}

TEST_P(SessionTest, DbInitOpensBothConnectionsAndTheTemporaryDatabase)
{
    test::ScriptedPrompts prompts;
    ASSERT_TRUE(openSession());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(session().cnDAO().isOpen());
    EXPECT_TRUE(session().cnADO().isOpen());
    // false: look the connection up without opening it, so isOpen tells whether fktDBInit left it
    // open.
    EXPECT_TRUE(QSqlDatabase::database(kTempConnection, false).isOpen());
    EXPECT_FALSE(session().bolShutDown);
    // Called again, it replaces the connections.
    ASSERT_TRUE(openSession());

    // A window registered with the session is scheduled for deletion by fktShutDown;
    // sendPostedEvents runs that deletion now so the QPointer can show it is gone.
    auto *window = new QWidget;
    fktAllRegisterWindow(window);
    QPointer<QWidget> watch(window);
    allg.fktShutDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(session().bolShutDown);
    // isValid false: the connections are removed, not only closed.
    EXPECT_FALSE(session().cnDAO().isValid());
    EXPECT_FALSE(session().cnADO().isValid());
    EXPECT_TRUE(watch.isNull());
}

// A connection the database refuses goes through the error routine with the failing step
// (101 the ODBC, 104 the OLE DB connection) and no statement; a server that refuses then
// leaves the host the words that name host, port and the server's cause. Refused here: a
// closed port and a wrong password on PostgreSQL (the test server asks the role
// zy_refused for its password), a damaged file on SQLite. No password is ever shown.
TEST_P(SessionTest, DbInitReportsTheFailingStep)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    struct Refusal {
        const char *name;
        QString connect;
        QString cause; // in the host's words after the error routine
        QString damagedFile; // SQLite: a damaged file, named without the error routine
    };
    std::vector<Refusal> refusals;
    if (pg) {
        // A port nothing listens on, so the connection is refused before any password is checked.
        const int closed = test::closedPort();
        refusals.push_back({"geschlossener Port", database->connectString() + QStringLiteral(";Port=%1;PWD=Geheim99").arg(closed),
                            QStringLiteral("„127.0.0.1“, Port %1,").arg(closed), QString()});
        refusals.push_back({"falsches Kennwort", database->connectString() + QStringLiteral(";UID=zy_refused;PWD=Geheim99"),
                            QStringLiteral("zy_refused"), QString()});
    } else {
        const QString damaged = tempFolder + QStringLiteral("/kaputt.db");
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A valid 16-byte SQLite header followed by 200 bytes of 0xff: the file claims to be a
        // database but cannot be read as one.
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\xff'));
        f.close();
        refusals.push_back({"beschädigte Datei", QStringLiteral("Driver=SQLite;Database=") + damaged + QStringLiteral(";PWD=Geheim99"),
                            QString(), damaged});
    }
    for (const Refusal &r : refusals) {
        // Each refusal is tried on the DAO side with a good ADO string (step 101) and on the ADO
        // side with a good DAO string (step 104).
        const struct {
            QString dao, ado;
            int step;
        } cases[] = {
            {r.connect, database->connectString(), 101},
            {database->connectString(), r.connect, 104},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(c.step));
            test::ScriptedPrompts prompts;
            if (!r.damagedFile.isEmpty()) {
                // The database was reached and is damaged: no fault of the program, so no
                // report and no mail offer; the host says what is wrong with which file.
                EXPECT_FALSE(allg.fktDBInit(c.dao, c.ado));
                EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
                const QString problem = session().dbInitProblem;
                EXPECT_TRUE(problem.startsWith(QStringLiteral("Die Datenbank „%1“ ist beschädigt: ").arg(r.damagedFile)))
                    << problem.toStdString();
                EXPECT_FALSE(problem.contains(QStringLiteral("Geheim99")));
                EXPECT_FALSE(session().cnDAO().isValid() && session().cnDAO().isOpen()) << "no half-open session";
                continue;
            }
            prompts.answer(MsgResult::No); // the error routine's offer to mail
            EXPECT_FALSE(allg.fktDBInit(c.dao, c.ado));
            ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(QLatin1Char('\n')).toStdString();
            const QString shown = prompts.messages.front().text;
            // The error routine names the function and the step, then an empty line where a
            // statement would stand.
            EXPECT_TRUE(shown.startsWith(QStringLiteral("FEHLER in fktDBInit:\rZeile: %1\r\r").arg(c.step)))
                << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("Geheim99")));
            if (r.cause.isEmpty())
                continue;
            EXPECT_FALSE(session().cnDAO().isValid() && session().cnDAO().isOpen()) << "no half-open session";
            const QString problem = session().dbInitProblem;
            EXPECT_TRUE(problem.startsWith(QStringLiteral("Keine Verbindung zum Datenbankserver „"))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(r.cause)) << problem.toStdString();
            EXPECT_GE(problem.split(QLatin1Char('\n')).size(), 2) << "the server's own words on the next line";
            EXPECT_FALSE(problem.contains(QStringLiteral("Geheim99")));
        }
    }
}

// A wrong installation is no fault of the program: no support report, no session, and
// a message that names the file or database and what to do.
TEST_P(SessionTest, DbInitNamesAWrongInstallationAndOpensNoSession)
{
    // The data source file that DSN connect strings are looked up in; two cases remove or rewrite
    // it.
    const QString sources = Paths::dataSourceFile();
    const QString sqlite = QStringLiteral("Driver=SQLite;Database=");
    const auto writeFile = [](const QString &file, const QByteArray &content) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    };
    const QString good = database->connectString();
    struct Case {
        const char *name;
        std::function<QString()> prepare; // gives the connect string
        QStringList expected;
    };
    // The cases change the database in order and do not undo it: the schema version is raised
    // before the schema table is dropped, and on PostgreSQL the whole schema is dropped last.
    const Case cases[] = {
        {"Datenquellendatei fehlt",
         [&] {
             QFile::remove(sources);
             // DSN names are resolved through the data source file, which was just removed.
             return QStringLiteral("ODBC;DSN=ZyTest");
         },
         {QStringLiteral("Die Datenquellendatei „%1“ fehlt: Die Datenquelle „ZyTest“ ist nicht eingerichtet.").arg(sources)}},
        {"Datenquelle nicht in der Datei",
         [&] {
             writeFile(sources, "[Andere]\nDriver=SQLite\nDatabase=/tmp/x.db\n");
             return QStringLiteral("ODBC;DSN=ZyTest");
         },
         {QStringLiteral("Die Datenquelle „ZyTest“ ist in der Datenquellendatei „%1“ nicht eingerichtet.").arg(sources)}},
        {"Datenbankdatei fehlt", [&] { return sqlite + tempFolder + QStringLiteral("/fehlt.db"); },
         {QStringLiteral("Die Datenbankdatei „%1/fehlt.db“ ist nicht vorhanden.").arg(tempFolder)}},
        {"Ordner statt Datei", [&] { return sqlite + tempFolder; },
         {QStringLiteral("Die Datenbankdatei „%1“ ist keine Datei.").arg(tempFolder)}},
        {"keine SQLite-Datei",
         [&] {
             writeFile(tempFolder + QStringLiteral("/notiz.txt"), "Einkaufsliste\n");
             return sqlite + tempFolder + QStringLiteral("/notiz.txt");
         },
         {QStringLiteral("Die Datei „%1/notiz.txt“ ist keine SQLite-Datenbank.").arg(tempFolder)}},
        {"unbekannter Treiber", [] { return QStringLiteral("Driver=Access;Database=x.mdb"); },
         {QStringLiteral("Unbekannter Datenbanktreiber „Access“")}},
        {"andere Schemaversion",
         [&] {
             db::exec(conn, QStringLiteral("UPDATE Zy.tblZySchema SET Version = ?"), {schema::kVersion + 1});
             return good;
         },
         {QStringLiteral("hat die Schemaversion %1; dieses Programm arbeitet mit Version %2.")
              .arg(schema::kVersion + 1)
              .arg(schema::kVersion)}},
        {"fremde Datenbank",
         [&] {
             db::exec(conn, QStringLiteral("DROP TABLE Zy.tblZySchema"));
             return good;
         },
         {QStringLiteral("ist keine Tesk.Zy-Datenbank"), QStringLiteral("zydemo --")}},
        {"leere Datenbank",
         [&] {
             if (GetParam() == db::Engine::PostgreSQL) {
                 db::exec(conn, QStringLiteral("DROP SCHEMA zy CASCADE"));
                 return good;
             }
             writeFile(tempFolder + QStringLiteral("/leer.db"), QByteArray());
             return sqlite + tempFolder + QStringLiteral("/leer.db");
         },
         {QStringLiteral("ist leer: Sie enthält noch kein Tesk.Zy-Schema."), QStringLiteral("zydemo --")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString connect = c.prepare();
        test::ScriptedPrompts prompts;
        // The same string serves both connections.
        EXPECT_FALSE(allg.fktDBInit(connect, connect));
        // No prompts: a wrong installation is reported only through dbInitProblem.
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        for (const QString &e : c.expected)
            EXPECT_TRUE(session().dbInitProblem.contains(e)) << session().dbInitProblem.toStdString();
        EXPECT_FALSE(session().cnDAO().isValid());
        EXPECT_FALSE(session().cnADO().isValid());
        // Nothing stays open after a refusal, the temporary database included.
        EXPECT_FALSE(QSqlDatabase::database(kTempConnection, false).isOpen());
    }
    // A session that opens clears the last problem.
    writeFile(sources, QStringLiteral("[ZyTest]\nDriver=SQLite\nDatabase=%1\n").arg(tempFolder + "/x.db").toUtf8());
    schema::createSqliteFile(tempFolder + QStringLiteral("/x.db"), schema::Store::Main);
    EXPECT_TRUE(allg.fktDBInit(QStringLiteral("ODBC;DSN=ZyTest"), QStringLiteral("DSN=ZyTest")));
    EXPECT_TRUE(session().dbInitProblem.isEmpty());
}

TEST_P(SessionTest, OlderSchemaIsBroughtUpToDateAllOrNothing)
{
    // A schema that claims version 1 but already holds the new tables cannot be
    // brought up: the session says so and the database stays as it was.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblZySchema SET Version = 1"));
    {
        test::ScriptedPrompts prompts;
        EXPECT_FALSE(openSession());
        EXPECT_TRUE(session().dbInitProblem.contains(
            QStringLiteral("hat die Schemaversion 1; sie ließ sich nicht auf Version %1 bringen und bleibt unverändert")
                .arg(schema::kVersion)))
            << session().dbInitProblem.toStdString();
    }
    // Still version 1: the failed upgrade changed nothing.
    EXPECT_EQ(schema::checkVersion(conn).version, 1);

    // A real version-1 database opens, brought up to date.
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt.db"));
    test::createOlderSchema(connect, 1);
    test::ScriptedPrompts prompts;
    EXPECT_TRUE(allg.fktDBInit(connect, connect)) << session().dbInitProblem.toStdString();
    EXPECT_EQ(schema::checkVersion(session().cnADO()).state, schema::VersionState::Current);
}

TEST_P(SessionTest, MissingTemporaryDatabaseShowsItsOwnMessageThenStep106)
{
    // Points the folder of the temporary database at one that does not exist.
    allg.fktPsySet(26, 1, tempFolder + QStringLiteral("/nicht-da"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    EXPECT_FALSE(openSession());
    // Two messages: the temporary database's own, without a title, naming TEMPOR.MDB, and after it
    // the error routine's report of step 106, whose mail offer is answered No.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("TEMPOR.MDB")));
    EXPECT_TRUE(prompts.messages[0].title.isEmpty());
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktDBInit:\rZeile: 106\r")));
    // Opening must not have created an empty file.
    EXPECT_FALSE(QFileInfo::exists(tempFolder + QStringLiteral("/nicht-da/TEMPOR.MDB")));
}

// Tests are instantiated when they run, so the SessionTest case defined below this line also runs
// once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, testing::ValuesIn(test::engines()), test::engineName);

TEST_P(SessionTest, ReconnectOpensBothConnectionsAgainOrAnswersFalseSilently)
{
    ASSERT_TRUE(openSession());
    // Only the ADO connection is closed; fktAllReconnect reopens both and reports success in the
    // message window, whose hide timer then runs.
    db::close(kAdoConnection);
    EXPECT_TRUE(fktAllReconnect());
    EXPECT_TRUE(session().cnADO().isOpen());
    EXPECT_TRUE(session().cnDAO().isOpen());
    EXPECT_EQ(bas3::MessageWindow::instance().label()->text(), QStringLiteral("Datenverbindung wiederhergestellt"));
    EXPECT_TRUE(bas3::MessageWindow::instance().hideTimer()->isActive());

    // The ADO string now names a missing file, so reconnecting fails; it answers false without any
    // prompt.
    session().gstrADOConnect = QStringLiteral("Driver=SQLite;Database=") + tempFolder + QStringLiteral("/weg.db");
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(fktAllReconnect());
    EXPECT_TRUE(prompts.messages.empty());
}
