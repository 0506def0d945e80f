#include "common/modules.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "sessionfixture.h"
#include "testsupport/launcher.h"
#include "testsupport/outage.h"
#include "common/forms/griddatacontrol.h"
#include "testsupport/smtpserver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSqlDriver>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zy;
using zy::test::RecordingLauncher;

namespace {

const QChar CR(13);

} // namespace

class ErrorRoutine : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        InstallationSettings::clear();
        InstallationSettings::setValue(QStringLiteral("Support/Hotline"), QStringLiteral("0800 123456 (kostenfrei)"));
        allg.fktPsySet(0, 1, QStringLiteral("Zeitarbeit Nord-Ost Personaldienstleistungen GmbH & Co. KG"));
        allg.fktPsySet(16, 1, 4711);
        allg.fktPsySet(28, 1, QStringLiteral("keine-adresse"));
        allg.fktPsySet(40, 1, QStringLiteral("UC-17"));
        allg.setMandant(3);
        allg.setUser_strName(QStringLiteral("Jörg Weiß"));
        allg.setUser_strKennwort(QStringLiteral("Kennwort123"));
        ASSERT_TRUE(openSession());
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        InstallationSettings::clear();
        SessionTest::TearDown();
    }
    QString unreachable() const
    {
        return GetParam() == db::Engine::SQLite
                   ? QStringLiteral("Driver=SQLite;Database=") + tempFolder + QStringLiteral("/weg.db")
                   : database->connectString() + QStringLiteral(";Port=1");
    }
};

TEST_P(ErrorRoutine, ShowsTheReportAndReopensTheConnections)
{
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktPerPNr"), QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr = ?"), 305);

    ASSERT_EQ(prompts.messages.size(), 1u) << "no mail, no further message";
    const MsgRequest &box = prompts.messages[0];
    EXPECT_EQ(box.title, QStringLiteral("Tesk.Zy® 5.50"));
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    const QString report = fktAllSupportReport(QStringLiteral("fktPerPNr"),
                                               QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr = ?"), 305);
    EXPECT_EQ(box.text, QStringLiteral("FEHLER in fktPerPNr:") + CR + QStringLiteral("Zeile: 305") + CR
                            + QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr = ?") + CR
                            + QStringLiteral("Bitte wenden Sie sich an die Hersteller-Hotline: 0800 123456 (kostenfrei)")
                            + CR + CR + report + CR
                            + QStringLiteral("Sind Sie damit einverstanden, dass Tesk.Zy eine automatische Email an "
                                             "Haldris sendet?")
                            + CR
                            + QStringLiteral("Sie erhalten dann schnellstmöglich Unterstützung. Es werden nur die "
                                             "angezeigten Daten übertragen."));
    EXPECT_FALSE(box.text.contains(QStringLiteral("Kennwort123")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr = ?"));

    const QStringList lines = report.split(CR);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_FALSE(report.contains(QLatin1Char('\n')));
    EXPECT_EQ(lines[0], QStringLiteral("BERICHTSDATUM = 14.12.2026 09:05:07"));
    EXPECT_EQ(lines[1], QStringLiteral("KUNDE = Zeitarbeit Nord-Ost Personaldienstleistungen GmbH & Co. KG"));
    EXPECT_EQ(lines[2], QStringLiteral("ANTWORTADRESSE = [unbekannt]"));
    EXPECT_EQ(lines[4], QStringLiteral("SERIENNUMMER = 4711"));
    EXPECT_EQ(lines[5], QStringLiteral("USERCODE = UC-17"));
    EXPECT_EQ(lines[9], QStringLiteral("TESK-BENUTZER = Jörg Weiß"));
    EXPECT_EQ(lines[10], QStringLiteral("TESK-MANDANTENNUMMER = 3"));
    EXPECT_EQ(lines[11], QStringLiteral("TESK-VERSION = 550.010.30"));
    EXPECT_EQ(lines[12], QStringLiteral("FEHLER IN = fktPerPNr"));
    EXPECT_EQ(lines[13], QStringLiteral("ZEILE = 305"));

    // The connections are open again and the command record is untouched.
    EXPECT_TRUE(session().cnADO().isOpen());
    EXPECT_TRUE(session().cnDAO().isOpen());
    EXPECT_NE(session().command().kind(), QStringLiteral("F"));

    allg.fktPsySet(28, 1, QStringLiteral("buero@zeitarbeit-nordost.de"));
    EXPECT_EQ(fktAllSupportReport(QString(), QString(), 0).split(CR)[2],
              QStringLiteral("ANTWORTADRESSE = buero@zeitarbeit-nordost.de"));
    // An empty SQL text: empty last line, empty clipboard.
    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktX"), QString(), 1);
    EXPECT_TRUE(prompts.messages.back().text.contains(QStringLiteral("Zeile: 1") + CR + CR));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(fktAllSupportReport(QString(), QString(), 0).endsWith(QStringLiteral("SQL-BEFEHL = ")));
}

// A connection that broke is opened again, with more time for a server slow to answer.
TEST_P(ErrorRoutine, ReopenGivesTheDatabaseAHundredSeconds)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    test::breakConnection(kAdoConnection);
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktPerPNr"), QString(), 1);

    // Asked of the driver, not waited for: the server here answers at once.
    ASSERT_TRUE(session().cnADO().isOpen());
    EXPECT_EQ(session().cnADO().connectOptions().section(QLatin1Char(';'), 0, 0),
              pg ? QStringLiteral("connect_timeout=100") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=100000"));
    // The other connection opens as always.
    ASSERT_TRUE(session().cnDAO().isOpen());
    EXPECT_EQ(session().cnDAO().connectOptions().section(QLatin1Char(';'), 0, 0),
              pg ? QStringLiteral("connect_timeout=10") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

// A report leaves sound connections as they are: opened anew, every grid would read its
// rows again and take the stored values as those its edits were made over.
TEST_P(ErrorRoutine, SoundConnectionsAreNotOpenedAgain)
{
    const QSqlDriver *ado = session().cnADO().driver();
    const QSqlDriver *dao = session().cnDAO().driver();
    QObject grid;
    int rebuilt = 0;
    onAdoReopened(&grid, [&] { ++rebuilt; });
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktPerPNr"), QStringLiteral("SELECT 1"), 1);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(session().cnADO().driver(), ado);
    EXPECT_EQ(session().cnDAO().driver(), dao);
    EXPECT_EQ(rebuilt, 0);
}

// A statement that fails inside a transaction leaves it aborted, not the connection
// broken: the routine keeps the connection, so the owner of the transaction rolls back
// whatever it wrote, and nothing after the failure is written on its own.
TEST_P(ErrorRoutine, AFailureInsideATransactionLeavesTheConnectionToItsOwner)
{
    const QSqlDriver *ado = session().cnADO().driver();
    QObject grid;
    int rebuilt = 0;
    onAdoReopened(&grid, [&] { ++rebuilt; });
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    const QSqlDatabase db = session().ensureAdo();
    try {
        db::Transaction tx(db);
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"),
                 {90001, 1, QStringLiteral("vorher")});
        try {
            db::exec(db, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"),
                     {90001, 1, QStringLiteral("doppelt")});
            ADD_FAILURE() << "a second row with the same key";
        } catch (const db::DbError &) {
            fktAllErrorHandler(QStringLiteral("fktDebitSpeichern"), QStringLiteral("INSERT INTO Zy.tblDebit"), 7);
        }
        // The caller goes on; on PostgreSQL the transaction refuses every statement now.
        try {
            db::exec(db, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"),
                     {90002, 1, QStringLiteral("danach")});
        } catch (const db::DbError &) {
        }
        // Never committed: the transaction rolls back here.
    } catch (const db::DbError &e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_EQ(session().cnADO().driver(), ado);
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(db::scalar(session().ensureAdo(), QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebit WHERE nr IN (90001, 90002)"))
                  .toInt(),
              0);
}

// A lock that another workstation held beyond the wait is no fault of the program: the
// clerk reads so and which action to try again; no report, no mail offer, and the
// connections stay as they are.
TEST_P(ErrorRoutine, ALockHeldElsewhereAsksToTryTheActionAgain)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const test::ShortLockWait shortWait;
    db::close(kAdoConnection);
    const QSqlDatabase ado = session().ensureAdo();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Personal"));

    const struct {
        bool windowShown;
        QString action;
    } cases[] = {
        {true, QStringLiteral("Personal (fktPerSpeichern)")},
        {false, QStringLiteral("fktPerSpeichern")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        if (c.windowShown) {
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        } else {
            window.hide();
        }
        fktAllSetClipboard(QStringLiteral("vorher"));
        test::ScriptedPrompts prompts;
        {
            db::Transaction hold(conn);
            if (pg)
                db::exec(conn, QStringLiteral("LOCK TABLE zy.tblPers IN ACCESS EXCLUSIVE MODE"));
            try {
                db::Transaction tx(ado);
                db::exec(ado, QStringLiteral("UPDATE Zy.tblPers SET name = ? WHERE persnr = ?"), {QStringLiteral("x"), 1});
                ADD_FAILURE() << "the lock was not waited for";
            } catch (const db::DbError &) {
                fktAllErrorHandler(QStringLiteral("fktPerSpeichern"),
                                   QStringLiteral("SELECT * FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);"), 9820);
            }
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Ein anderer Arbeitsplatz arbeitet gerade mit diesen Daten.")
                                                + CR + QStringLiteral("Bitte versuchen Sie es in einem Augenblick noch einmal: ")
                                                + c.action + QLatin1Char('.'));
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        // Not opened again: the re-open of the routine would give the server a hundred seconds.
        EXPECT_EQ(session().cnADO().connectOptions().section(QLatin1Char(';'), 0, 0),
                  pg ? QStringLiteral("connect_timeout=10") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
}

// The database goes away under a session with a window open (the server stopped, the
// file moved away). A program fault reported then shows its report and, after the mail
// that failed, that the database cannot be reached, naming the action; nothing ends: the
// window stays, no request to end goes to the host. Once the database is back, the next
// action opens the connection again.
TEST_P(ErrorRoutine, AnUnreachableDatabaseEndsNothingEvenAfterAFailedMail)
{
    test::DatabaseOutage outage(*database);
    allg.fktShutDown();
    session().bolShutDown = false;
    ASSERT_TRUE(allg.fktDBInit(outage.connectString(), outage.connectString()));
    auto *window = new QWidget;
    window->show();
    QPointer<QWidget> watch(window);
    fktAllRegisterWindow(window);
    outage.stop();

    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes); // mail wanted, but no mail server is set up
    fktAllErrorHandler(QStringLiteral("fktPerSpeichern"), QStringLiteral("UPDATE Zy.tblPers SET name = ?"), 512);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktPerSpeichern:")));
    EXPECT_EQ(prompts.messages[1].text,
              QStringLiteral("Mailversand nicht möglich!") + CR + QStringLiteral("Der Mailversand ist nicht eingerichtet."));
    EXPECT_EQ(prompts.messages[2].text, test::databaseUnreachable(QStringLiteral("fktPerSpeichern")));
    EXPECT_EQ(prompts.messages[2].icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.messages[2].buttons, MsgButtons::Ok);
    EXPECT_NE(session().command().kind(), QStringLiteral("F"));
    EXPECT_FALSE(session().bolShutDown);
    EXPECT_FALSE(watch.isNull());
    EXPECT_TRUE(window->isVisible());

    outage.start();
    db::exec(session().ensureAdo(), QStringLiteral("UPDATE Zy.tblFilialen SET FilFirma = ? WHERE Fil = ?"),
             {QStringLiteral("wieder da"), 1});
    delete window;
}

// The session's connection broke and failed to open again (the server is still down):
// the routine says the database cannot be reached and ends nothing; a failure that was
// itself the lost database is said so alone, without a report or a mail offer.
TEST_P(ErrorRoutine, AConnectionThatFailedToOpenAgainIsSaidUnreachable)
{
    test::breakConnection(kAdoConnection);
    session().gstrADOConnect = unreachable();
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktChfTarifLaden"), QStringLiteral("SELECT 1"), 3);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, test::databaseUnreachable(QStringLiteral("fktChfTarifLaden")));
    EXPECT_NE(session().command().kind(), QStringLiteral("F"));

    fktAllSetClipboard(QStringLiteral("vorher"));
    prompts.messages.clear();
    try {
        session().ensureAdo();
        ADD_FAILURE() << "opened";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::Unreachable);
        fktAllErrorHandler(QStringLiteral("fktChfTarifLaden"), QStringLiteral("SELECT 1"), 3);
    }
    EXPECT_EQ(prompts.texts(), QStringList{test::databaseUnreachable(QStringLiteral("fktChfTarifLaden"))});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
}

// A database replaced under the running program (a restored copy, a file saved over it)
// takes no save of this session, now or later: the clerk reads what happened and that the
// program must be started again, not that the server cannot be reached.
TEST_P(ErrorRoutine, ADatabaseReplacedUnderTheProgramAsksForANewStart)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QString file = db::ConnectString::parse(database->connectString(), QString()).database();
    conn = QSqlDatabase();
    db::close(QStringLiteral("test"));
    test::replaceWithCopy(*database);
    test::ScriptedPrompts prompts;
    for (int click = 0; click < 2; ++click) {
        try {
            db::exec(session().ensureAdo(), QStringLiteral("UPDATE Zy.tblFilialen SET FilFirma = ? WHERE Fil = ?"),
                     {QStringLiteral("nach dem Ersetzen"), 1});
            ADD_FAILURE() << "written into the replaced database";
        } catch (const db::DbError &) {
            fktAllErrorHandler(QStringLiteral("fktPerSpeichern"), QStringLiteral("UPDATE Zy.tblFilialen"), 3);
        }
    }
    ASSERT_EQ(prompts.messages.size(), 2u) << prompts.texts().join(QLatin1Char('|')).toStdString();
    for (const MsgRequest &m : prompts.messages) {
        EXPECT_TRUE(m.text.startsWith(pg ? QStringLiteral("Unter der Adresse der Datenbank antwortet eine andere Datenbank")
                                         : QStringLiteral("Die Datenbankdatei %1 wurde ersetzt").arg(file)))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QStringLiteral("Bitte beenden Sie Tesk.Zy und starten Sie es neu; dann arbeitet es "
                                                   "mit der Datenbank, die jetzt dort steht.")))
            << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("nicht erreichbar")));
        EXPECT_FALSE(m.text.contains(QStringLiteral("FEHLER in")));
    }
    conn = database->open();
    EXPECT_NE(db::scalar(conn, QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = 1")).toString(),
              QStringLiteral("nach dem Ersetzen"));
}

TEST_P(ErrorRoutine, AltStartsTheConsoleOnlyWithSqlAndWithoutThePassword)
{
    session().gstrDAOConnect = database->connectString() + QStringLiteral(";PWD=Geheim99");
    RecordingLauncher launcher;
    test::ScriptedPrompts prompts;
    Keyboard::setAltOverride(true);

    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktA"), QString(), 1);
    EXPECT_TRUE(launcher.started.empty());

    prompts.answer(MsgResult::No);
    fktAllErrorHandler(QStringLiteral("fktA"), QStringLiteral("SELECT 1"), 2);
    ASSERT_EQ(launcher.started.size(), 1u);
    const ProcessRequest &r = launcher.started[0];
    const QString all = r.program + QLatin1Char(' ') + r.arguments.join(QLatin1Char(' '));
    EXPECT_FALSE(all.contains(QStringLiteral("Geheim99"))) << all.toStdString();
    if (GetParam() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(all.contains(QStringLiteral("psql")));
        EXPECT_EQ(r.environment.value(QStringLiteral("PGPASSWORD")), QStringLiteral("Geheim99"));
    } else {
        EXPECT_TRUE(all.contains(QStringLiteral("sqlite3")));
        EXPECT_TRUE(all.contains(QStringLiteral("AS Zy")));
    }
}

// The database's console keeps its keys as the program's connections do: a row
// without its parent is refused, a deleted row takes its dependent rows with it.
TEST_P(ErrorRoutine, TheConsoleEnforcesForeignKeys)
{
    test::insertRow(conn, "tblQualKat", {{"QualKID", 1}, {"SN", 1}, {"QualKText", QStringLiteral("Lager")}, {"QualKOrder", 1}});
    test::insertRow(conn, "tblQual", {{"QualID", 1}, {"SN", 1}, {"QualKID", 1}, {"SNK", 1}, {"QualText", "Stapler"}});
    session().gstrDAOConnect = database->connectString();
    RecordingLauncher launcher;
    test::ScriptedPrompts prompts;
    fktAllISQL();
    ASSERT_EQ(launcher.started.size(), 1u) << prompts.texts().join(u'|').toStdString();
    QStringList arguments = launcher.started[0].arguments;
    QString program = launcher.started[0].program;
    if (!program.endsWith(QStringLiteral("/sqlite3")) && !program.endsWith(QStringLiteral("/psql"))) {
        // inside a terminal: "-e", the console, its arguments
        ASSERT_EQ(arguments.value(0), QStringLiteral("-e"));
        program = arguments.value(1);
        arguments = arguments.mid(2);
    }
    QProcess console;
    console.start(program, arguments);
    ASSERT_TRUE(console.waitForStarted());
    console.write("INSERT INTO Zy.tblQual (QualID, SN, QualKID, SNK) VALUES (2, 1, 9, 1);\n"
                  "DELETE FROM Zy.tblQualKat WHERE QualKID = 1;\n.quit\n");
    console.closeWriteChannel();
    ASSERT_TRUE(console.waitForFinished(60000));
    EXPECT_TRUE(console.readAllStandardError().contains(GetParam() == db::Engine::SQLite ? "FOREIGN KEY constraint failed"
                                                                                           : "violates foreign key constraint"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual")).toInt(), 0);
}

TEST_P(ErrorRoutine, SupportMailGoesToTheConfiguredServer)
{
    test::LocalSmtpServer server;
    ASSERT_TRUE(server.start(QStringLiteral("zy-support"), QStringLiteral("Sup-Pw-0815"))) << server.failure().toStdString();
    InstallationSettings::setValue(QStringLiteral("Support/Server"), server.address());
    InstallationSettings::setValue(QStringLiteral("Support/Account"), QStringLiteral("zy-support"));
    InstallationSettings::setValue(QStringLiteral("Support/Sender"), QStringLiteral("support@haldris.example"));
    InstallationSettings::setValue(QStringLiteral("Support/Recipient"), QStringLiteral("hotline@haldris.example"));
    allg.fktPsySet(28, 1, QStringLiteral("buero@zeitarbeit-nordost.example"));

    const struct {
        const char *password;
        const char *outcome;
    } cases[] = {
        {"Sup-Pw-0815", "Ihre Supportanfrage wurde versandt."},
        {"falsch-4711", "Mailversand nicht möglich!\rDer Login am Mailserver ist fehlgeschlagen.\r"},
    };
    for (const auto &c : cases) {
        InstallationSettings::setValue(QStringLiteral("Support/Password"), QString::fromLatin1(c.password));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktAllErrorHandler(QStringLiteral("fktPerPNr"), QStringLiteral("SELECT 1"), 7);
        ASSERT_EQ(prompts.messages.size(), 2u) << c.password;
        EXPECT_TRUE(prompts.messages[1].text.startsWith(QString::fromUtf8(c.outcome))) << prompts.messages[1].text.toStdString();
        for (const MsgRequest &m : prompts.messages)
            EXPECT_FALSE(m.text.contains(QString::fromLatin1(c.password)));
        // The connections were tested and re-opened after the mail, whatever its outcome.
        EXPECT_TRUE(session().cnADO().isOpen());
        EXPECT_TRUE(session().cnDAO().isOpen());
    }

    ASSERT_EQ(server.receivedCount(), 1);
    const QJsonObject mail = server.received(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(),
              QStringLiteral("SUPPORTANFRAGE (Zeitarbeit Nord-Ost Personaldienstleistu)"));
    EXPECT_EQ(mail.value(QStringLiteral("from_name")).toString(), QStringLiteral("Haldris Support"));
    EXPECT_EQ(mail.value(QStringLiteral("from_address")).toString(), QStringLiteral("support@haldris.example"));
    EXPECT_EQ(mail.value(QStringLiteral("to")).toArray().first().toString(), QStringLiteral("hotline@haldris.example"));
    EXPECT_TRUE(mail.value(QStringLiteral("reply_to")).toString().contains(QStringLiteral("buero@zeitarbeit-nordost.example")));
    const QString body = mail.value(QStringLiteral("body")).toString();
    EXPECT_TRUE(body.contains(QStringLiteral("TESK-BENUTZER = Jörg Weiß")));
    EXPECT_TRUE(body.contains(QStringLiteral("KUNDE = Zeitarbeit Nord-Ost Personaldienstleistungen GmbH & Co. KG")));
    EXPECT_FALSE(body.contains(QStringLiteral("Kennwort123")));
    EXPECT_FALSE(body.contains(QStringLiteral("Sup-Pw-0815")));

    // A server that is not there.
    InstallationSettings::setValue(QStringLiteral("Support/Server"), QStringLiteral("127.0.0.1:%1").arg(test::closedPort()));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    fktAllErrorHandler(QStringLiteral("fktPerPNr"), QString(), 8);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.startsWith(
        QStringLiteral("Mailversand nicht möglich!\rDer Mailserver ist nicht erreichbar.\r")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ErrorRoutine, testing::ValuesIn(test::engines()), test::engineName);
