/*
 * Tests the host main window against a database fixture, once for each database engine. Each test
 * opens a session and builds a window with an installation. It then drives the window through menu
 * actions found by object name, requests written to the session's command channel, or direct host
 * calls. Input answers are queued in scripted prompts, which also record every message and input
 * request. Results are read from the status bar, the static loaded() accessors of the forms and
 * rows in the database. Clock, hours, library and connection state is shared between tests, so
 * tests that change it undo it at their end, e.g. with Clock::set(std::nullopt),
 * hours::hours().reset() or fktShutDown().
 */
#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "customers/clsZyDebit.h"
#include "customers/forms.h"
#include "database/db.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/matching/frmZyMatching.h"
#include "hours/clsZyStd.h"
#include "hours/frmSchichtplanung.h"
#include "hours/modStd.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/record/frmPersonal.h"
#include "host/mainwindow.h"
#include "hostfixture.h"
#include "personnel/record/personpicker.h"
#include "platform/clock.h"
#include "platform/printing.h"
#include "platform/settings.h"
#include "platform/widgets/zygridlist.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// The fixture comes from HostDbTest, which supplies openSession(), session(), conn, database and
// addPerson(); GetParam() gives the engine of the current instantiation.
class MainWindowTest : public hosttest::HostDbTest {
protected:
    // Pumps the event loop a fixed ten rounds so that a request written to the command channel
    // reaches the window's handler before the test reads the result; work that needs more rounds
    // than that would not be seen.
    void serve()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

// The window's side of the requests: the status bar names what happened, a
// printed report opens in the PDF viewer.
TEST_P(MainWindowTest, ShowsSessionModulesAndWhatTheLibrariesAsked)
{
    // The window reads the session when it is built, so the session must be open before the window
    // exists.
    ASSERT_TRUE(openSession());
    clsZyAllgemein allg;
    // This user name reappears in the session label checked below.
    allg.setUser_strName(QStringLiteral("Anna Müller"));
    addPerson(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(1990, 3, 1), 12.5);
    host::Installation in;
    // The label is expected to show only the DSN value as data source; the PWD part of the connect
    // string must not appear in it.
    in.daoConnect = QStringLiteral("ODBC;DSN=ZyDemo;PWD=Db!Geheim42");
    // The prompts are set up before the window and before any request, so every message those
    // cause is recorded in prompts.messages.
    test::ScriptedPrompts prompts;
    host::MainWindow window(in);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tesk.Zy® 5.50"));
    const auto *label = window.findChild<QLabel *>(QStringLiteral("ctlSitzung"));
    ASSERT_NE(label, nullptr);
    // The session label joins the client number, the user name and the data source, separated by "
    // | ".
    EXPECT_EQ(label->text(), QStringLiteral("Mandant: 1 | Benutzer: Anna Müller | Datenquelle: ZyDemo"));
    // The modules of this system by the names a user knows; the original host's other
    // products are not offered.
    const struct {
        const char *module;
        const char *caption; // nullptr: not in the menu
    } modules[] = {{"Personal", "Personal"},
                   {"Debitoren", "Kunden (Aktionen)"},
                   {"Chefmenü", "Verwaltung (Entgeltgruppen)"},
                   {"Aufträge", nullptr},
                   {"Abrechnung", nullptr},
                   {"frmPersAngebote", nullptr}};
    for (const auto &m : modules) {
        const auto *action = window.findChild<QAction *>(QString::fromUtf8(m.module));
        // For a module that is not offered, only its absence is checked and the caption checks are
        // skipped.
        if (!m.caption) {
            EXPECT_EQ(action, nullptr) << m.module;
            continue;
        }
        ASSERT_NE(action, nullptr) << m.module;
        EXPECT_EQ(action->text(), QString::fromUtf8(m.caption));
        EXPECT_TRUE(action->isEnabled()) << m.module;
    }
    const auto *quit = window.findChild<QAction *>(QStringLiteral("Beenden"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->isEnabled());

    // A command written here is only handled once serve() has run the event loop.
    CommandChannel &channel = session().command();
    // The personnel area opens through its public class.
    channel.write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Personal\")"));
    serve();
    // The personnel window is reached through the static loaded() accessor of its form class.
    ASSERT_NE(frmPersonal::loaded(), nullptr);
    EXPECT_TRUE(frmPersonal::loaded()->isVisible());
    EXPECT_EQ(frmPersonal::loaded()->windowTitle(), QStringLiteral("Tesk.Zy Personalmenü"));
    EXPECT_TRUE(prompts.messages.empty());
    // A module outside this system: one message, and the window that hid itself is back.
    frmPersonal::loaded()->hide();
    channel.write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Aufträge\")"));
    serve();
    const QString refused = QStringLiteral("Das Modul „Aufträge“ gehört nicht zu Tesk.Zy für Linux.");
    EXPECT_EQ(window.statusBar()->currentMessage(), refused);
    // Exactly one message is raised, with the same text that the status bar shows.
    EXPECT_EQ(prompts.texts(), QStringList{refused});
    EXPECT_TRUE(frmPersonal::loaded()->isVisible());
    // Cleared so that the later emptiness checks see only messages raised after this point.
    prompts.messages.clear();

    // A selection request is echoed into the status bar with the prefix "Auswahl: ".
    channel.write(CommandKind::Selection, QStringLiteral("4711;1"));
    serve();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Auswahl: 4711;1"));

    // session().sql is the query that the report request reads its data from.
    session().sql = QStringLiteral("SELECT name, vorname FROM Zy.tblPers");
    channel.write(CommandKind::Report, QStringLiteral("Personalliste"));
    serve();
    // Once the report has been handled, the channel's kind is expected to read "X".
    EXPECT_EQ(channel.kind(), QStringLiteral("X"));
    const QString shown = window.statusBar()->currentMessage();
    // The file lies in the Berichte folder under Paths::dataDir(), and its name starts with the
    // report name and an underscore; the rest of the name varies, so only this prefix is checked.
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Bericht erstellt: ") + Paths::dataDir() + QStringLiteral("/Berichte/Personalliste_")))
        << shown.toStdString();
    // The path is what follows the "Bericht erstellt: " prefix in the status message.
    const QString path = shown.mid(QStringLiteral("Bericht erstellt: ").size());
    EXPECT_TRUE(QFileInfo::exists(path));
    // The report opens in the system's PDF viewer, without a message.
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_TRUE(zypdf::viewerWindow()->isVisible());
    EXPECT_EQ(zypdf::shownFile(), path);
    // Deleting the viewer lets the failure case below show that it opens no new one.
    delete zypdf::viewerWindow();
    QFile::remove(path);

    // A report that cannot be read is named with its reason.
    session().sql = QStringLiteral("SELECT * FROM Zy.tblGibtsNicht");
    channel.write(CommandKind::Report, QStringLiteral("Fehlerliste"));
    serve();
    // The failure is raised as exactly one warning, and the status bar repeats its text.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Die Daten des Berichts „Fehlerliste“")));
    EXPECT_EQ(window.statusBar()->currentMessage(), prompts.messages[0].text);
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);

    // Closing the window ends the session.
    window.close();
    // Closing the window sets the session's shut-down flag.
    EXPECT_TRUE(session().bolShutDown);
}

// "Disposition" opens the board; the shut-down ends ZyDispo before ZyPers, and a failure
// of ZyDispo's (never initialised) goes to the status bar without stopping ZyPers's.
TEST_P(MainWindowTest, DispositionOpensTheBoardAndShutsDownFirst)
{
    // Runs twice. In the second run the dispo library is never initialised and the board is never
    // opened, so its shut-down fails and the status bar carries a "ZyDispo: " message, while the
    // session still ends.
    for (const bool initialised : {true, false}) {
        // Each round opens its own session and builds its own window and prompts.
        ASSERT_TRUE(openSession());
        test::ScriptedPrompts prompts;
        host::Installation in;
        host::MainWindow window(in);
        // The module opens the daily overview; the board has an entry of its own.
        auto *action = window.findChild<QAction *>(QStringLiteral("Dispositionstafel"));
        ASSERT_NE(window.findChild<QMenu *>(QStringLiteral("Disposition")), nullptr);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        if (initialised) {
            // The board can open only after the library has been initialised with the fixture's
            // connect string; the first argument is left empty.
            ASSERT_TRUE(clsZyDispo().fktDBInit(QString(), database->connectString()));
            action->trigger();
            ASSERT_NE(frmZyDispo::loaded(), nullptr);
            EXPECT_TRUE(frmZyDispo::loaded()->isVisible());
        }
        window.close();
        // In both runs the board is unloaded after the window closes.
        EXPECT_EQ(frmZyDispo::loaded(), nullptr);
        EXPECT_EQ(window.statusBar()->currentMessage().startsWith(QStringLiteral("ZyDispo: ")), !initialised);
        EXPECT_TRUE(session().bolShutDown);
        // Flushes the deferred deletions and drops the library's "ZyDispoTemp" connection so that
        // the next round starts without them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSqlDatabase::removeDatabase(QStringLiteral("ZyDispoTemp"));
    }
}

// The hours module: its four windows, each after its values are asked; a failure that
// the library lets reach the host stands in the status bar; the shut-down ends the library.
TEST_P(MainWindowTest, HoursMenuOpensItsWindowsAndShowsAFailureInTheStatusBar)
{
    ASSERT_TRUE(openSession());
    // The hours library has to be initialised before its menu entries can read the employee.
    ASSERT_TRUE(clsZyStd().fktDBInit(QString(), database->connectString()));
    test::ScriptedPrompts prompts;
    host::Installation in;
    host::MainWindow window(in);
    auto *menu = window.findChild<QMenu *>(QStringLiteral("Stundenerfassung"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction *a : menu->actions())
        entries << a->text();
    // The order of the entries matters, because the actions below are picked by index: 0 is
    // "Schichtplanung" and 1 is "Lohnsplitting".
    EXPECT_EQ(entries, (QStringList{"Schichtplanung", "Lohnsplitting", "Mitarbeiter pro Kunde", "Bemerkungen"}));
    addPerson(1001, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
    // These answers are taken in order as the personnel number, the year and the month.
    for (const char *answer : {"1001", "2022", "6"})
        prompts.answerInput(QString::fromLatin1(answer));
    menu->actions().at(0)->trigger();
    const frmSchichtplanung *plan = hours::DefaultInstance<frmSchichtplanung>::loaded();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->LabelTag[3]->text(), QStringLiteral("1"));
    // The plan window shows the personnel number that was entered.
    EXPECT_EQ(plan->persnr->text(), QStringLiteral("1001"));

    // Points the hours library at an unreachable SQLite file and closes its connection, so the
    // next query has to reopen the connection and fails.
    hours::hours().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    db::close(hours::kConnection);
    // The wage split asks four values (personnel number, year, month, week), and all four are
    // consumed before the failure occurs.
    for (const char *answer : {"1001", "2024", "5", "20"})
        prompts.answerInput(QString::fromLatin1(answer));
    menu->actions().at(1)->trigger();
    // Only the presence of a status bar message is checked, not its wording.
    EXPECT_FALSE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(prompts.allAnswersUsed());

    hours::hours().adoConnect = database->connectString();
    hours::hours().connection();
    window.close();
    EXPECT_EQ(hours::DefaultInstance<frmSchichtplanung>::loaded(), nullptr);
    EXPECT_FALSE(hours::hours().isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Resets the hours singleton so that later tests start from a fresh state.
    hours::hours().reset();
}

// Year, month and week of the hours windows: what is no whole number of its range is
// named in a message and asked again, never taken.
TEST_P(MainWindowTest, HoursValuesOutOfRangeAreAskedAgain)
{
    ASSERT_TRUE(openSession());
    ASSERT_TRUE(clsZyStd().fktDBInit(QString(), database->connectString()));
    addPerson(1001, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
    host::Installation in;
    host::MainWindow window(in);
    auto *menu = window.findChild<QMenu *>(QStringLiteral("Stundenerfassung"));
    ASSERT_NE(menu, nullptr);
    test::ScriptedPrompts prompts;
    // "13" and "abc" are each refused with one message and the month is asked again; "6" is then
    // accepted, so exactly two messages are expected.
    for (const char *answer : {"1001", "2022", "13", "abc", "6"})
        prompts.answerInput(QString::fromLatin1(answer));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Ungültige Eingabe im Feld 'Monat': „13“.\rBitte geben Sie eine ganze Zahl von 1 bis 12 ein."),
                           QStringLiteral("Ungültige Eingabe im Feld 'Monat': „abc“.\rBitte geben Sie eine ganze Zahl von 1 bis 12 ein.")}));
    ASSERT_NE(hours::DefaultInstance<frmSchichtplanung>::loaded(), nullptr);
    EXPECT_EQ(hours::DefaultInstance<frmSchichtplanung>::loaded()->persnr->text(), QStringLiteral("1001"));
    EXPECT_TRUE(prompts.allAnswersUsed());

    // The wage split's week: 99 and 0 are asked again; cancelled, nothing opens.
    prompts.messages.clear();
    // The week is refused for "99" and for "0", both outside 1 to 53; the third request for it is
    // cancelled by the nullopt answer.
    for (const char *answer : {"1001", "2024", "5", "99", "0"})
        prompts.answerInput(QString::fromLatin1(answer));
    // A nullopt answer stands for the user cancelling the input.
    prompts.answerInput(std::nullopt);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Ungültige Eingabe im Feld 'KW': „99“.\rBitte geben Sie eine ganze Zahl von 1 bis 53 ein."),
                           QStringLiteral("Ungültige Eingabe im Feld 'KW': „0“.\rBitte geben Sie eine ganze Zahl von 1 bis 53 ein.")}));
    EXPECT_TRUE(prompts.allAnswersUsed());
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hours::hours().reset();
}

// The hours windows of one employee take the person's own branch in an all-branches
// session; a number nobody has, or letters, are refused before anything is written.
TEST_P(MainWindowTest, HoursWindowsOfAnEmployeeTakeTheirBranchAndRefuseUnknownNumbers)
{
    ASSERT_TRUE(openSession());
    ASSERT_TRUE(clsZyStd().fktDBInit(QString(), database->connectString()));
    addPerson(1001, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
    // Person 1002 exists in branches 2 and 3 but not in branch 1, so a client-1 session must not
    // find that person.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1002, 2, 'Zwei'), (1002, 3, 'Drei')"));
    host::Installation in;
    host::MainWindow window(in);
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("Stundenerfassung"));
    ASSERT_NE(menu, nullptr);
    // Reads the distinct persnr/Fil pairs written to the shift plan, sorted, as "persnr/Fil"
    // strings such as "1001/1".
    const auto rows = [this] {
        db::Result q = db::exec(conn, QStringLiteral("SELECT DISTINCT persnr, Fil FROM Zy.tblSchichtplanung ORDER BY persnr, Fil"));
        QStringList out;
        while (q.next())
            out << db::value(q, 0).toString() + QLatin1Char('/') + db::value(q, 1).toString();
        return out;
    };
    // The cases run in order against one database, and the plan table is not cleared between them,
    // so each expected planRows list also holds the rows written by earlier cases.
    const struct {
        const char *label;
        int mandant;
        QStringList answers;
        const char *message; // nullptr: the plan opens
        QStringList planRows;  // persnr/Fil of the rows written so far
    } cases[] = {
        {"unknown number", 1, {"1000"}, "Es gibt keinen Mitarbeiter mit der Personalnummer 1000 in der Filiale 1.", {}},
        {"letters", 1, {"abc"}, "„abc“ ist keine Personalnummer. Bitte geben Sie eine Zahl ein.", {}},
        {"another branch's employee", 1, {"1002"},
         "Es gibt keinen Mitarbeiter mit der Personalnummer 1002 in der Filiale 1.", {}},
        {"all branches: the person's own", 999999, {"1001", "2022", "6"}, nullptr, {"1001/1"}},
        {"all branches: unknown", 999999, {"1000"}, "Es gibt keinen Mitarbeiter mit der Personalnummer 1000.", {"1001/1"}},
        {"all branches: the number in two", 999999, {"1002", "3", "2022", "6"}, nullptr, {"1001/1", "1002/3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Sets the client for each case; the cases labelled "all branches" use 999999.
        clsZyAllgemein().setMandant(c.mandant);
        test::ScriptedPrompts prompts;
        for (const QString &a : c.answers)
            prompts.answerInput(a);
        menu->actions().at(0)->trigger();
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(rows(), c.planRows);
        if (!c.message) {
            ASSERT_NE(hours::DefaultInstance<frmSchichtplanung>::loaded(), nullptr);
            // The plan's Fil field shows the branch of the row written last, e.g. "3" for the last
            // case.
            EXPECT_EQ(hours::DefaultInstance<frmSchichtplanung>::loaded()->Fil->text(), c.planRows.last().section('/', 1));
        }
    }
    // Puts the client back to 1 for the tests that follow.
    clsZyAllgemein().setMandant(1);
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hours::hours().reset();
}

// The menu "Listen" leads into the lists the original host opened itself; the issue
// lists take their mode from the entry, or from the request of the master record.
TEST_P(MainWindowTest, ListsMenuAndTheIssueListRequestReachTheirRoutines)
{
    ASSERT_TRUE(openSession());
    // The clock is fixed so that the lists, which depend on the date, give the same result on
    // every run.
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    host::Installation in;
    host::MainWindow window(in);
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("Listen"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction *a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Ausgabeliste (gesamt)", "Ausgabe-Monatsliste…", "Ausgabebeleg eines Mitarbeiters…",
                                    "Krankenkassen: alle Mitarbeiter, auch ausgetretene",
                                    "Krankenkassen: Neuanmeldungen eines Monats", "Jahresbruttokarte…"}));
    // Each case holds how to start the list, the answers it takes and the one message it must
    // raise.
    const struct {
        const char *label;
        std::function<void()> run;
        QStringList answers;
        const char *message;
    } cases[] = {
        {"overall list", [menu] { menu->actions().at(0)->trigger(); }, {}, "Keine Austritte im Monat 0/0."},
        {"month list", [menu] { menu->actions().at(1)->trigger(); }, {"2024", "4"}, "Keine Austritte im Monat 4/2024."},
        {"request of the master record",
         [this] {
             // The master record's request with Null,Null reaches the same routine as the overall
             // list, so it gives the same message.
             session().command().write(CommandKind::Function, QStringLiteral("fktAbrAusgabeliste(Null,Null)"));
             serve();
         },
         {},
         "Keine Austritte im Monat 0/0."},
        {"receipt of nobody", [menu] { menu->actions().at(2)->trigger(); }, {"4711"},
         "Es gibt keinen Mitarbeiter mit der Personalnummer 4711 in der Filiale 1."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        test::ScriptedPrompts prompts;
        for (const QString &a : c.answers)
            prompts.answerInput(a);
        c.run();
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    // No request was left unrecognised as a host function.
    EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Unbekannte Host-Funktion")));
    Clock::set(std::nullopt);
}

// The menu "Konten": the account lists, and the issued items of an employee asked by
// number.
TEST_P(MainWindowTest, AccountsMenuOpensTheIssuedItemsOfAnEmployee)
{
    ASSERT_TRUE(openSession());
    test::ScriptedPrompts prompts;
    host::Installation in;
    host::MainWindow window(in);
    auto *menu = window.findChild<QMenu *>(QStringLiteral("Konten"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction *a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Abschlagslisten…", "Zeitkonten…", "Ausgabeliste eines Mitarbeiters…"}));
    // Letters are named and asked again.
    prompts.answerInput(QStringLiteral("x"));
    prompts.answerInput(std::nullopt);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(frmAusgListe::loaded(), nullptr);
    EXPECT_EQ(prompts.messages.size(), 1u);
    // A valid number opens the list, and its title carries that number.
    prompts.answerInput(QStringLiteral("1001"));
    menu->actions().at(2)->trigger();
    ASSERT_NE(frmAusgListe::loaded(), nullptr);
    EXPECT_EQ(frmAusgListe::loaded()->windowTitle(), QStringLiteral("Ausgabeliste für Mitarbeiter 1001"));
    // Deleted so that later tests find no issue list loaded.
    delete frmAusgListe::loaded();
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The menu "Auswahl": each entry opens the person picker for its context, and the
// choice comes back to the host as "E" "<persnr>;<Fil>".
TEST_P(MainWindowTest, PickerMenuAnswersWithTheChosenPerson)
{
    ASSERT_TRUE(openSession());
    clsZyAllgemein().setMandant(1);
    // A Wednesday, so the week runs from Monday 13.05.2024 to Sunday 19.05.2024; that week appears
    // in the title of the "Delegierte" case.
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0))); // a Wednesday
    // Inserts an employee with a fixed first name and an entry date ("ein").
    const auto add = [&](int nr, int fil, const char *name, QDate ein) {
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein) VALUES (?, ?, ?, ?, ?)"),
                 {nr, fil, QString::fromUtf8(name), QStringLiteral("Anna"), ein});
    };
    add(1001, 1, "Müller", QDate(2020, 1, 1));
    // The entry date of 20.05.2024 is after the clock's date, so this person is not expected in
    // the list.
    add(1005, 1, "Neu", QDate(2024, 5, 20)); // not yet employed
    add(1003, 2, "Berg", QDate(2020, 1, 1)); // lent to branch 1 this week
    // An order from 19.05.2024 to 30.06.2024 places person 1003 of branch 2 with branch 1 (FilA).
    // It starts on the last day of the clock's week, so the person counts as delegated that week.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) VALUES (?, ?, ?, ?, ?, ?)"),
             {7, 1, 1003, 2, QDate(2024, 5, 19), QDate(2024, 6, 30)});
    test::ScriptedPrompts prompts;
    const struct {
        const char *entry;
        const char *title;
        QString answer;
    } cases[] = {
        {"Mitarbeiter", "Mitarbeiter zum 15.05.2024", QStringLiteral("1001;1")},
        {"Delegierte", "delegierte Mitarbeiter zwischen 13.05.2024 und 19.05.2024", QStringLiteral("1003;2")},
    };
    {
        // The window lives only inside this block, so it is destroyed before the FakeHost part
        // below.
        host::MainWindow window{host::Installation()};
        for (const auto &c : cases) {
            auto *action = window.findChild<QAction *>(QStringLiteral("Auswahl") + QString::fromUtf8(c.entry));
            ASSERT_NE(action, nullptr) << c.entry;
            EXPECT_EQ(action->text(), QString::fromUtf8(c.entry));
            action->trigger();
            frmPersAuswahl *picker = frmPersAuswahl::loaded();
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), QString::fromUtf8(c.title));
            // The picker must list at least one row. Emitting chosen(0) stands in for the user
            // picking the first row, which the expected answers take to be 1001 or 1003.
            ASSERT_GE(picker->TDBGrid1()->rowCount(), 1) << c.entry;
            emit picker->TDBGrid1()->chosen(0);
            serve();
            EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Auswahl: ") + c.answer) << c.entry;
        }
        // The cash book is outside this system: its entry says so and opens no picker.
        delete frmPersAuswahl::loaded();
        auto *cashBook = window.findChild<QAction *>(QStringLiteral("AuswahlKassenbuch"));
        ASSERT_NE(cashBook, nullptr);
        cashBook->trigger();
        EXPECT_EQ(frmPersAuswahl::loaded(), nullptr);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Das Modul „Kassenbuch“ gehört nicht zu Tesk.Zy für Linux.")});
        prompts.messages.clear();
    }
    // The same through the fake host's record of requests.
    test::FakeHost host;
    for (const host::HostModule &entry : host::hostSelections()) {
        // Catalogues and the qualification windows are no person pickers.
        if (std::none_of(std::begin(cases), std::end(cases),
                         [&entry](const auto &c) { return entry.name == QString::fromUtf8(c.entry); }))
            continue;
        entry.open();
        emit frmPersAuswahl::loaded()->TDBGrid1()->chosen(0);
        host.serve();
    }
    ASSERT_EQ(host.selections.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(host.selections[i], (std::pair{QStringLiteral("E"), cases[i].answer}));
    EXPECT_TRUE(prompts.messages.empty());
    Clock::set(std::nullopt);
}

// "Verwaltung (Entgeltgruppen)": the group is found by its number or its name; what finds
// none, or a name several groups bear, is told, and no window opens.
// A number the host's menus ask for is taken only as a whole number of its range; anything
// else is named in a message with the field and asked again, the typed text proposed.
TEST_P(MainWindowTest, MenuNumbersThatAreImpossibleAreNamedAndAskedAgain)
{
    ASSERT_TRUE(openSession());
    // Builds the expected refusal text for a field, the typed text and its range, in the same
    // format as the hours messages.
    const auto refused = [](const char *field, const char *typed, int min, int max) {
        return QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\rBitte geben Sie eine ganze Zahl von %3 bis %4 ein.")
            .arg(QString::fromUtf8(field), QString::fromUtf8(typed))
            .arg(min)
            .arg(max);
    };
    const struct {
        const char *action;
        // Every typed value except the last is accepted; the last is refused, and the repeated
        // question is then cancelled.
        QStringList typed; // the last one refused; then cancelled
        QString message;
    } cases[] = {
        {"Abschlagslisten", {"x"}, refused("Liste", "x", 0, 4)},
        {"Abschlagslisten", {"5"}, refused("Liste", "5", 0, 4)},
        {"Ausgabeliste", {"abc"}, refused("Personalnummer", "abc", 1, 999999999)},
        {"Bruttolohn", {"1001", "1", "2026", "13"}, refused("Monat", "13", 1, 12)},
        {"Bruttolohn", {"1001", "1", "zwei"}, refused("Jahr", "zwei", 1951, 2049)},
    };
    host::MainWindow window{host::Installation()};
    for (const auto &c : cases) {
        auto *action = window.findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        test::ScriptedPrompts prompts;
        for (const QString &t : c.typed)
            prompts.answerInput(t);
        prompts.answerInput(std::nullopt);
        action->trigger();
        EXPECT_EQ(prompts.texts(), QStringList{c.message}) << c.action;
        // There is one input request for each typed value plus the repeated one that was
        // cancelled. For "Bruttolohn" with 1001, 1, 2026 and 13 that makes five requests.
        ASSERT_EQ(prompts.inputs.size(), size_t(c.typed.size() + 1)) << c.action;
        // The repeated request proposes the refused text as its default, e.g. "13".
        EXPECT_EQ(prompts.inputs.back().defaultText, c.typed.last()) << c.action;
        EXPECT_TRUE(prompts.allAnswersUsed()) << c.action;
    }
}

TEST_P(MainWindowTest, PayGroupIsFoundByNumberOrNameOrTheUserIsTold)
{
    ASSERT_TRUE(openSession());
    // The lookup needs the administration library initialised, with the fixture's connect string
    // as both arguments.
    ASSERT_TRUE(clsZyVerw().fktDBInit(database->connectString(), database->connectString()));
    // Inserts a pay group with its installation number (SN) and name, and returns the new TarID.
    const auto group = [&](int sn, const char *name) {
        return int(test::insertRow(conn, "tblTarife",
                                   {{"SN", sn}, {"MTarID", 1}, {"MTarSN", 1}, {"TarName", QString::fromUtf8(name)},
                                    {"TarGebiet", "W"}, {"ttg", "L"}, {"TarGiltVon", QDate(2020, 1, 1)}},
                                   "TarID"));
    };
    const int eg3 = group(1, "EG 3");
    // Three groups are named "EG 4", two with SN 1 and one with SN 2. Only the two with SN 1 make
    // the name ambiguous for installation 1; the message expects the first of them to have the id
    // directly after eg3.
    group(1, "EG 4");
    group(2, "EG 4");
    const int eg4b = group(1, "EG 4");
    const int ueber = group(1, "Überlassung");
    const struct {
        QString typed, sn;
        int opened;      // the group shown; 0: none
        QString message; // empty: none
    } cases[] = {
        {QString::number(eg3), QStringLiteral("1"), eg3, {}},
        {QStringLiteral(" eg 3 "), QStringLiteral("1"), eg3, {}},
        {QStringLiteral("überlassung"), QStringLiteral("1"), ueber, {}},
        {QStringLiteral("EG 9"), QStringLiteral("1"), 0,
         QStringLiteral("Es gibt keine Entgeltgruppe „EG 9“ mit der Installationsnummer 1.")},
        {QString::number(eg3), QStringLiteral("2"), 0,
         QStringLiteral("Es gibt keine Entgeltgruppe „%1“ mit der Installationsnummer 2.").arg(eg3)},
        {QStringLiteral("EG 4"), QStringLiteral("1"), 0,
         QStringLiteral("Die Entgeltgruppe „EG 4“ gibt es mehrmals (Nummern %1, %2). Bitte geben Sie die Nummer ein.")
             .arg(eg3 + 1)
             .arg(eg4b)},
        {QStringLiteral("EG 3"), QStringLiteral("eins"), 0,
         QStringLiteral("„eins“ ist keine Installationsnummer. Bitte geben Sie eine Zahl ein.")},
    };
    host::MainWindow window{host::Installation()};
    auto *action = window.findChild<QAction *>(QString::fromUtf8("Chefmenü"));
    ASSERT_NE(action, nullptr);
    for (const auto &c : cases) {
        test::ScriptedPrompts prompts;
        prompts.answerInput(c.typed);
        prompts.answerInput(c.sn);
        // The window from an earlier case is hidden so that visibility reflects only this trigger.
        if (frmTarife::loaded())
            frmTarife::loaded()->hide();
        action->trigger();
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.typed.toStdString();
        const bool shown = frmTarife::loaded() && frmTarife::loaded()->isVisible();
        EXPECT_EQ(shown, c.opened != 0) << c.typed.toStdString();
        if (shown) {
            // The window shows the group that was found through its TarID field.
            EXPECT_EQ(frmTarife::loaded()->control<QLineEdit>(QStringLiteral("TarID"))->text(), QString::number(c.opened))
                << c.typed.toStdString();
        }
    }
    // Ends the administration library that this test initialised.
    clsZyVerw().fktShutDown();
}

// "Matching" finds the orders and the assignments the daily overview shows by number and
// branch; a number that is none is told and opens nothing.
TEST_P(MainWindowTest, MatchingFindsOrdersAndAssignmentsAndRefusesWhatIsNoNumber)
{
    ASSERT_TRUE(openSession());
    ASSERT_TRUE(clsZyDispo().fktDBInit(QString(), database->connectString()));
    // The number 539 exists only as an order and 12 only as an assignment, both in branch 1; the
    // matching lookup has to find each of them.
    test::insertRow(conn, "Auftrage", {{"ID", 539}, {"FilA", 1}, {"nr", 600}, {"gruppe", 1}});
    test::insertRow(conn, "tblAufG", {{"ID", 12}, {"FilA", 1}, {"nr", 600}, {"gruppe", 1}});
    const QString notANumber =
        QStringLiteral("„abc“ ist keine Auftragsnummer. Bitte geben Sie eine Zahl ein (leer: freie Suche).");
    const struct {
        QStringList answers;
        const char *shownOrder; // nullptr: no matching window
        QStringList messages;
    } cases[] = {
        {{QStringLiteral("539"), QStringLiteral("1")}, "539", {}},
        {{QStringLiteral("12"), QStringLiteral("1")}, "12", {}},
        {{QString()}, "0", {}},
        {{QStringLiteral("abc")}, nullptr, {notANumber}},
        {{QStringLiteral("539"), QStringLiteral("x")}, nullptr,
         {QStringLiteral("„x“ ist keine Filiale. Bitte geben Sie die Nummer der Filiale ein.")}},
        {{QStringLiteral("539"), QStringLiteral("2")}, "", {QStringLiteral("Der Auftrag 539.2 existiert nicht.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers.join(QLatin1Char('/')).toStdString());
        // Unloading before each case means that loaded() reflects only the current case.
        matching::frmZyMatching::unload();
        test::ScriptedPrompts prompts;
        // The "No" answers the question about the customer's qualifications; messages starting
        // with "Bei dem Kunden" are removed below because they are not part of what is compared.
        prompts.answer(MsgResult::No); // no qualifications of the customer: not all shown
        for (const QString &a : c.answers)
            prompts.answerInput(a);
        // Matching is opened through the host function directly, without a main window.
        host::openMatching();
        QStringList texts = prompts.texts();
        texts.removeIf([](const QString &t) { return t.startsWith(QStringLiteral("Bei dem Kunden")); });
        EXPECT_EQ(texts, c.messages);
        matching::frmZyMatching *form = matching::frmZyMatching::loaded();
        if (!c.shownOrder) {
            EXPECT_TRUE(!form || !form->isVisible());
            continue;
        }
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        if (*c.shownOrder) {
            EXPECT_EQ(form->ID->text(), QString::fromLatin1(c.shownOrder));
        }
    }
}

// A database failure while "Matching" looks the order up is shown in the status bar like
// a failure of any other menu entry; the program and its windows stay.
TEST_P(MainWindowTest, MatchingWhoseOrderCannotBeReadKeepsTheProgramRunning)
{
    ASSERT_TRUE(openSession());
    ASSERT_TRUE(clsZyDispo().fktDBInit(QString(), database->connectString()));
    test::ScriptedPrompts prompts;
    host::Installation in;
    host::MainWindow window(in);
    auto *matching = window.findChild<QAction *>(QStringLiteral("Matching"));
    ASSERT_NE(matching, nullptr);
    // The reachable connect string is kept so that it can be restored at the end.
    const QString reachable = session().gstrADOConnect;
    // Closing the connection forces the lookup to reconnect with the connect string set below.
    db::close(kAdoConnection);
    // Unreachable in each engine: a SQLite file in a directory that does not exist, or port 1 for
    // the other engines.
    session().gstrADOConnect = GetParam() == db::Engine::SQLite
                                   ? QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db")
                                   : database->connectString() + QStringLiteral(";Port=1");
    prompts.answerInput(QStringLiteral("539"));
    prompts.answerInput(QStringLiteral("1"));
    matching->trigger();
    EXPECT_FALSE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(prompts.allAnswersUsed());
    // The failure leaves the window enabled and usable.
    EXPECT_TRUE(window.isEnabled());

    session().gstrADOConnect = reachable;
    clsZyDispo().fktShutDown();
}

// "Kunden (Aktionen)": a customer or prospect nobody has is told, and no empty window opens.
TEST_P(MainWindowTest, ActionsOfAnUnknownCustomerAreRefusedWithAMessage)
{
    ASSERT_TRUE(openSession());
    ASSERT_TRUE(clsZyDebit().fktDBInit(database->connectString(), database->connectString()));
    // Only customer 600 of group 0 exists, so the other cases find nothing.
    test::insertRow(conn, "tblDebit", {{"nr", 600}, {"gruppe", 0}, {"bez", QStringLiteral("Lager GmbH")}});
    const struct {
        const char *number, *group, *kind;
        bool opens;
        const char *message;
    } cases[] = {
        {"600", "0", "0", true, nullptr},
        {"70002", "0", "0", false, "Es gibt keinen Kunden mit der Nummer 70002 und der Gruppe 0."},
        {"600", "0", "1", false, "Es gibt keinen Interessenten mit der Nummer 600 und der Gruppe 0."},
        {"abc", "0", "0", false, "Bitte geben Sie Nummer und Gruppe des Kunden als Zahlen ein."},
    };
    host::MainWindow window{host::Installation()};
    auto *action = window.findChild<QAction *>(QStringLiteral("Debitoren"));
    ASSERT_NE(action, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // The window from an earlier case is hidden so that visibility reflects only this trigger.
        if (frmAktionen::loaded())
            frmAktionen::loaded()->hide();
        test::ScriptedPrompts prompts;
        for (const char *answer : {c.number, c.group, c.kind})
            prompts.answerInput(QString::fromLatin1(answer));
        action->trigger();
        EXPECT_EQ(prompts.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(frmAktionen::loaded() && frmAktionen::loaded()->isVisible(), c.opens);
    }
    clsZyDebit().fktShutDown();
}

// A printout of a library that found no printer went into the reports folder: the status
// bar names the file whole, beside the session, however long its name, and the viewer
// shows it, as for every report.
TEST_P(MainWindowTest, APrintoutWithoutPrinterIsNamedWholeInTheStatusBar)
{
    ASSERT_TRUE(openSession());
    host::Installation in;
    in.daoConnect = QStringLiteral("ODBC;DSN=ZyDemo");
    test::ScriptedPrompts prompts;
    host::MainWindow window(in);
    window.show();
    serve();
    // With no printer, the job prints to a file in the reports folder; spaces of the job name
    // appear as underscores in the expected file name.
    PrintService::useNoPrinter();
    const PrintService::Job job =
        PrintService::startJob(QStringLiteral("Mitarbeiterausweis und Bruttokarte für Mitarbeiterin Weiß-Müllerschön"));
    ASSERT_NE(job.printer, nullptr);
    {
        // The painter is scoped so that it finishes on the printer before jobDone() is called.
        QPainter p(job.printer.get());
        p.drawText(QPointF(100, 100), QStringLiteral("Seite 1"));
    }
    PrintService::jobDone(job);
    // Switches back to the system's printers for the tests that follow.
    PrintService::useSystem();
    serve();
    const QString text = QStringLiteral("Bericht erstellt: ") + job.file;
    EXPECT_TRUE(job.file.startsWith(Paths::dataDir() + QStringLiteral("/Berichte/Mitarbeiterausweis_und_Bruttokarte_"))) << job.file.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), text);
    const QLabel *session = window.findChild<QLabel *>(QStringLiteral("ctlSitzung"));
    ASSERT_NE(session, nullptr);
    // The status bar's width, minus the session label's width, must hold the whole message text,
    // so the message is not cut.
    EXPECT_GE(window.statusBar()->width() - session->width(), window.statusBar()->fontMetrics().horizontalAdvance(text));
    EXPECT_EQ(zypdf::shownFile(), job.file);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
}

// Instantiates every test once for each engine from test::engines(), named by test::engineName;
// GetParam() in the matching test reads the engine.
INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, testing::ValuesIn(test::engines()), test::engineName);
