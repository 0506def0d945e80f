/*
 * Checks that a failure thrown inside an event handler goes to the error routine, and that the
 * program keeps running while windows keep their unsaved edits through a lost or stopped database.
 * The suite is instantiated once per engine. Each test opens a session in SetUp. TearDown shuts
 * the modules down and clears their state so the next run starts fresh. CarefulAnswers or
 * ScriptedPrompts replace the prompt handler for as long as they live and record each message. The
 * tests drive windows through clicks, close() and the main window. They then check the recorded
 * texts, which windows are still visible, the shutdown flag and the rows stored in the database.
 */
#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "admin/modVerw.h"
#include "customers/clsZyDebit.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"
#include "database/db.h"
#include "common/termine.h"
#include "host/mainwindow.h"
#include "hours/clsZyStd.h"
#include "hours/frmBemerkungen.h"
#include "hours/frmLohnsplitting.h"
#include "hours/frmSchichtplanung.h"
#include "hours/modStd.h"
#include "hostfixture.h"
#include "personnel/accounts/accountgrid.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/accounts/frmProfil.h"
#include "personnel/accounts/frmQualKat.h"
#include "personnel/accounts/modQual.h"
#include "personnel/accounts/qualgrid.h"
#include "personnel/accounts/profil.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/arbbesch.h"
#include "personnel/reports/checklist.h"
#include "personnel/reports/frmArbBesch.h"
#include "personnel/reports/gunt.h"
#include "personnel/reports/krankenkassen.h"
#include "personnel/reports/unfanz.h"
#include "platform/clock.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "platform/pdfform.h"
#include "platform/pendingedits.h"
#include "platform/vberror.h"
#include "svbridge/svneterror.h"
#include "testsupport/outage.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// SQLite connect string for a file under a directory that does not exist. After a connection is
// closed, a module's or the session's connect string is set to it, so any reopen cannot reach a
// database.
const QString kNoDatabase = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");

// Records every message and answers as a careful user would: Abbrechen to a question
// that offers it (or, for a clerk who wants the edits kept, Ja to "Änderungen speichern?"),
// Nein to the others (no support mail, nothing deleted).
class CarefulAnswers : public PromptHandler {
public:
    // Installs itself as the prompt handler and keeps the one it replaces. With the default
    // Cancel, the save question falls through to the button switch, and a YesNoCancel question is
    // cancelled there too.
    explicit CarefulAnswers(MsgResult toSaveQuestion = MsgResult::Cancel)
        : m_previous(Prompt::handler()), m_toSaveQuestion(toSaveQuestion)
    {
        Prompt::setHandler(this);
    }
    // Puts back the handler seen at construction, so nested instances must end in reverse order of
    // creation. The tests' block scopes give that order.
    ~CarefulAnswers() override { Prompt::setHandler(m_previous); }
    // The text is recorded before the answer is chosen, so answered questions also show up in
    // texts and the tests can check every message that appeared.
    MsgResult message(const MsgRequest &request) override
    {
        texts << request.text;
        // The question before edits are saved or go, whatever buttons it offers.
        if (request.text == QStringLiteral("Änderungen speichern?") && m_toSaveQuestion != MsgResult::Cancel)
            return m_toSaveQuestion;
        // The answer depends only on the buttons offered. OkCancel and RetryCancel get Cancel, so
        // a retry loop stops after one round; AbortRetryIgnore gets Abort. The default No covers
        // Yes/No questions such as the support-mail offer or a delete.
        switch (request.buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        // A three-way question gets the configured answer even when its text differs from the save
        // question. With MsgResult::Yes, every Yes/No/Cancel question is answered Yes.
        case MsgButtons::YesNoCancel: return m_toSaveQuestion;
        case MsgButtons::OkCancel:
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
        default: return MsgResult::No;
        }
    }
    // Text input is refused and file dialogs return an empty path, as if the clerk dismissed them.
    std::optional<QString> input(const InputRequest &) override { return std::nullopt; }
    QString fileDialog(const FileDialogRequest &) override { return QString(); }

    // Every message text, in the order the messages arrived.
    QStringList texts;

private:
    // Handler active before this one; it is restored in the destructor.
    PromptHandler *m_previous;
    // Answer for the save question and for any Yes/No/Cancel question; Cancel means the save
    // question is handled by the button switch.
    MsgResult m_toSaveQuestion;
};

// As CarefulAnswers, and every shown window paints itself while the message is up, as
// behind a message box: its grids read their rows then.
class AnswersOverPaintedWindows final : public CarefulAnswers {
public:
    using CarefulAnswers::CarefulAnswers;
    // Grabs every visible top-level widget before answering, which forces a paint. Grids that read
    // their rows while painting therefore do so while the message is up, possibly with the
    // database gone.
    MsgResult message(const MsgRequest &request) override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                (void)w->grab();
        return CarefulAnswers::message(request);
    }
};

// A message of the system: the question before edits go, the error routine's report, or
// that the database cannot be reached.
bool german(const QString &text)
{
    // True only for the three kinds of message the program itself shows. Raw exception text, for
    // example, returns false.
    return text == QStringLiteral("Änderungen speichern?") || text.startsWith(QStringLiteral("FEHLER in "))
           || text.startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar."));
}

// Each test runs against a session opened on the engine's database. Teardown clears state that the
// tests leave in module singletons and named connections.
class EventGuard : public hosttest::HostDbTest {
protected:
    // Employee 7 of branch 1 with an advance of 10,50 €: the advance's key.
    qint64 employee7WithAnAdvance()
    {
        addPerson(7, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
        // Returns the generated AbschlID of the advance row, so tests can read the stored amount
        // back.
        return zy::test::insertRow(conn, "tblAbschlaege",
                                   {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)},
                                    {"AbschBetrag", 10.5}, {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0},
                                    {"USRIDX", 1}},
                                   "AbschlID");
    }
    // Pay group "EG 1": its key.
    qint64 payGroup()
    {
        // Returns the generated TarID, which fktExpTarife takes to open the group.
        return zy::test::insertRow(conn, "tblTarife",
                                   {{"SN", 1}, {"MTarID", 3}, {"MTarSN", 1}, {"TarName", "EG 1"}, {"TarGebiet", "W"},
                                    {"ttg", "L"}, {"TarGiltVon", QDate(2020, 1, 1)}},
                                   "TarID");
    }
    void SetUp() override
    {
        HostDbTest::SetUp();
        // ASSERT stops the test at once if the session cannot be opened, before any window is
        // built on it.
        ASSERT_TRUE(openSession());
    }
    void TearDown() override
    {
        // Shuts both modules down and deletes the advances window first. Deferred deletions are
        // then processed, so windows scheduled with deleteLater are gone before the module state
        // is reset and the temporary connections are removed.
        clsZyVerw().fktShutDown();
        clsZyDebit().fktShutDown();
        delete frmPersAbschlaege();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        verw::verw().reset();
        debit::debit().reset();
        QSqlDatabase::removeDatabase(verw::kTempConnection);
        QSqlDatabase::removeDatabase(debit::kTempConnection);
        HostDbTest::TearDown();
    }
};

} // namespace

// Whatever a handler lets through, a database, PDF or sv.net failure or any other, goes to
// the error routine under the window and control it happened in; the program runs on, the
// button works again, and a window whose close failed stays open.
TEST_P(EventGuard, AFailureInAHandlerIsReportedAndTheProgramRunsOn)
{
    // One entry per kind of failure: its name for the trace, a callable that throws it, and the
    // SQL text the report should carry. Only the database error carries SQL; the others expect an
    // empty SQL part.
    const struct {
        const char *name;
        std::function<void()> raise;
        const char *sql;
    } failures[] = {
        {"database", [] { throw db::DbError(QStringLiteral("Die Abfrage ist fehlgeschlagen."), QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr=?")); },
         "SELECT * FROM Zy.tblPers WHERE persnr=?"},
        {"PDF form", [] { throw pdf::PdfError("Die Datei ist kein PDF-Formular."); }, ""},
        {"sv.net", [] { throw SvNetError(QStringLiteral("Die sv.net-Datenbank fehlt.")); }, ""},
        {"run-time error", [] { throw VbError(VbError::TypeMismatch); }, ""},
        {"other", [] { throw std::runtime_error("kaputt"); }, ""},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        // A fresh window and button per failure kind. The object names frmProbe and ctlProbe are
        // the ones the report must name.
        QWidget window;
        window.setObjectName(QStringLiteral("frmProbe"));
        auto *button = new QPushButton(QStringLiteral("Los"), &window);
        button->setObjectName(QStringLiteral("ctlProbe"));
        int clicks = 0;
        // The lambda counts clicks before throwing, so the count shows the handler ran even though
        // it never returned normally.
        QObject::connect(button, &QPushButton::clicked, [&] {
            ++clicks;
            f.raise();
        });
        window.show();
        test::ScriptedPrompts prompts;
        // Two clicks per failure: the second proves the button still fires after a throw. Each
        // round queues one No, the answer to the report's mail offer.
        for (int round = 0; round < 2; ++round) {
            prompts.answer(MsgResult::No); // no support mail
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(clicks, 2);
        // Two clicks give exactly two messages. The report is the only prompt per failure; a
        // further question or a second report would change the count.
        ASSERT_EQ(prompts.messages.size(), 2u);
        // Example for the database entry: the text must start with "FEHLER in frmProbe.ctlProbe:",
        // a carriage return, "Zeile: 0", a carriage return, the SELECT, then a carriage return.
        // For the other entries the SQL part is empty, so "Zeile: 0" is followed by two carriage
        // returns.
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in frmProbe.ctlProbe:\rZeile: 0\r")
                                                        + QString::fromUtf8(f.sql) + QStringLiteral("\r")))
            << prompts.messages[0].text.toStdString();
        EXPECT_TRUE(window.isVisible());
        // The failure must not start the program's shutdown.
        EXPECT_FALSE(session().bolShutDown);
    }

    // A close that fails keeps the window.
    class FailingClose : public QWidget {
    protected:
        // A closeEvent that throws. The guard has to report it and also reject the close.
        void closeEvent(QCloseEvent *) override { throw db::DbError(QStringLiteral("Keine Verbindung.")); }
    } window;
    window.setObjectName(QStringLiteral("frmProbe"));
    window.show();
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    // close() returns false because the close failed. The report names only the window, since no
    // control was involved.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in frmProbe:"))) << prompts.messages[0].text.toStdString();
}

// With the connection gone under a window that holds an edit, its buttons, closing it and
// ending the program each show a message (the question, answered Abbrechen, or the error
// routine's report) and nothing ends: the window and its edit stay, the program runs on.
TEST_P(EventGuard, ConnectionGoneUnderAWindow)
{
    // Employee 7 is the one the advances window below opens on.
    addPerson(7, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
    // openAndEdit opens the window and leaves an unsaved edit in it; loseConnection makes its
    // database unreachable; buttons lists the object names to click afterwards.
    struct Window {
        const char *name;
        std::function<QWidget *()> openAndEdit;
        std::function<void()> loseConnection;
        QStringList buttons;
    };
    const Window windows[] = {
        {"Entgeltgruppen",
         [this] {
             // A local module instance initialised on the test database. fktExpTarife then opens
             // the pay-group window on the new row.
             clsZyVerw verw;
             EXPECT_TRUE(verw.fktDBInit(QString(), database->connectString()));
             const qint64 tarId = test::insertRow(conn, "tblTarife",
                                                  {{"SN", 1}, {"MTarID", 3}, {"MTarSN", 1}, {"TarName", "EG 1"},
                                                   {"TarGebiet", "W"}, {"ttg", "L"}, {"TarGiltVon", QDate(2020, 1, 1)}},
                                                  "TarID");
             verw.fktExpTarife(tarId, 1);
             // The name is changed but not saved; this is the edit that must survive.
             frmTarife::loaded()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("EG 1 neu"));
             return frmTarife::loaded();
         },
         [] {
             // The connect string is switched before the connection is closed, so a reopen can
             // only use the unreachable one. The advances entry below does the same two steps in
             // the other order, with the same effect on the next open.
             verw::verw().adoConnect = kNoDatabase;
             db::close(verw::kConnection);
         },
         {"ctlComButton0", "ctlComButton3", "ctlComButton4", "ctlComButton5", "ctlComButton7"}},
        {"Abschläge",
         [this] {
             test::insertRow(conn, "tblAbschlaege",
                             {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.5},
                              {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}},
                             "AbschlID");
             fktPerAbschlOpen(7, 1);
             GridDataControl *rows = frmPersAbschlaege()->Adodc1();
             // Changes the amount in row 0 from the stored 10.5 to 12.0 without saving it.
             rows->setData(rows->index(0, rows->record().indexOf(QStringLiteral("AbschBetrag"))), 12.0);
             return frmPersAbschlaege();
         },
         [] {
             db::close(kAdoConnection);
             session().gstrADOConnect = kNoDatabase;
         },
         {"ctlComButton(0)", "ctlComButton(1)"}},
        {"Aktionen",
         [this] {
             // Customer 500 of group 2 with one present in the catalogue; the actions window opens
             // on them.
             test::insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 2}, {"bez", "Kunde"}, {"ansp1", "Frau Erste"}});
             test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", "Wein"}, {"PraesWert", 12.5}}, "PraesID");
             clsZyDebit debit;
             EXPECT_TRUE(debit.fktDBInit(QString(), database->connectString()));
             debit.fktExpDebAktionen(500, 2, 0);
             frmAktionen *form = frmAktionen::loaded();
             // The present chosen, so that "Präsent löschen" has one to act on.
             form->grid(2)->setCurrentIndex(form->catalogue()->index(0, 2));
             // Column 3 holds the present's value, which goes from 12.5 to 14.0 as the unsaved
             // edit.
             form->catalogue()->setData(form->catalogue()->index(0, 3), 14.0);
             return form;
         },
         [] {
             debit::debit().adoConnect = kNoDatabase;
             db::close(debit::kConnection);
         },
         {"ctlComButton0", "ctlComButton1", "ctlComButton2"}},
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        // Each window gets its own main window, so closing one in the last action does not carry
        // over to the next case.
        host::Installation in;
        host::MainWindow main(in);
        main.show();
        QWidget *window = w.openAndEdit();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // The connection goes only after the window has loaded and holds its edit, as when a
        // server stops under an open window.
        w.loseConnection();
        // Runs in order against the same window: each listed button, then closing the window, then
        // closing the main window. Each action must leave everything open for the next one.
        std::vector<std::pair<QString, std::function<void()>>> actions;
        for (const QString &name : w.buttons) {
            auto *button = window->findChild<QPushButton *>(name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            actions.emplace_back(name, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        }
        actions.emplace_back(QStringLiteral("closing the window"), [window] { window->close(); });
        actions.emplace_back(QStringLiteral("ending the program"), [&main] { main.close(); });
        for (const auto &[name, run] : actions) {
            SCOPED_TRACE(name.toStdString());
            // A fresh recorder per action: Cancel to any save question, so no action may discard
            // the edit or end anything.
            CarefulAnswers answers;
            run();
            // Each action must show at least one message, and each message must be one the program
            // itself shows.
            EXPECT_FALSE(answers.texts.isEmpty());
            for (const QString &text : std::as_const(answers.texts))
                EXPECT_TRUE(german(text)) << text.toStdString();
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(main.isVisible());
            EXPECT_FALSE(session().bolShutDown);
        }
        // The database answers again: the window is closed without its edit.
        session().gstrADOConnect = database->connectString();
        verw::verw().adoConnect = debit::debit().adoConnect = database->connectString();
        test::ScriptedPrompts prompts;
        // No to the save question closes the window and drops its edit. allAnswersUsed shows the
        // question was asked.
        prompts.answer(MsgResult::No);
        window->close();
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

// "Beenden" ends the program after its questions, whichever answer: no window stays open
// behind it and the event loop ends, so that nothing typed later is taken.
TEST_P(EventGuard, TheProgramEndClosesEveryWindowAndEnds)
{
    addPerson(7, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(1990, 1, 1), 12.0);
    const qint64 id = test::insertRow(conn, "tblAbschlaege",
                                      {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)},
                                       {"AbschBetrag", 10.5}, {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0},
                                       {"USRIDX", 1}},
                                      "AbschlID");
    // Two rounds: Yes must store 12.0, No must keep the stored 10.5.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Ja" : "Nein");
        // The previous round ended the program. The flag and the stored amount are reset so each
        // round starts from 10.5 with no shutdown under way.
        session().bolShutDown = false;
        db::exec(conn, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschBetrag = 10.5"));
        host::Installation in;
        host::MainWindow main(in);
        main.show();
        fktPerAbschlOpen(7, 1);
        // QPointer because ending the program may delete the window; the pointer then reads null
        // and the checks below allow that.
        const QPointer<AccountGridWindow> advances = frmPersAbschlaege();
        ASSERT_TRUE(advances->isVisible());
        GridDataControl *rows = advances->Adodc1();
        rows->setData(rows->index(0, rows->record().indexOf(QStringLiteral("AbschBetrag"))), 12.0);

        test::ScriptedPrompts prompts;
        // One answer for the single save question the end is expected to ask.
        prompts.answer(answer);
        auto *quit = main.findChild<QAction *>(QStringLiteral("Beenden"));
        ASSERT_NE(quit, nullptr);
        // Queued with zero delay so the quit action runs inside the event loop started below. A
        // normal end then makes exec() return 0.
        QTimer::singleShot(0, quit, &QAction::trigger);
        // Should the program not end, this ends the wait.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        // Exit code 1 tells a timeout apart from a normal end, so a program that does not end
        // fails the check instead of hanging. The timer waits 120000 ms, two minutes.
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stillRunning.start(120000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(prompts.allAnswersUsed());
        // The save question is the only message; any report or second question fails here.
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_FALSE(main.isVisible());
        // The advances window must be deleted or at least hidden.
        EXPECT_TRUE(!advances || !advances->isVisible());
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id}).toDouble(),
                  answer == MsgResult::Yes ? 12.0 : 10.5);
        // Deleting through a null QPointer does nothing, so this is harmless when the end already
        // removed the window. A new session is opened because the next round needs one.
        delete advances.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(openSession());
    }
}

// The database goes away (the server stopped, the file moved away) under two windows that
// each hold an edit: a rate group's name and an advance. Ending the program, Ja to the
// question, and a plain save each say that the database cannot be reached, with no report
// and no mail offer; every window stays with its edit, the program runs on. Once the
// database is back the next saves store both edits, and the program ends.
TEST_P(EventGuard, AServerOutageKeepsEveryWindowAndItsEdits)
{
    // Every connection built from outage.connectString() goes through this object, so stop() and
    // start() cut and restore the database for all of them at once.
    test::DatabaseOutage outage(*database);
    // The module is initialised through the outage string in both arguments, so its connections go
    // through the outage too.
    ASSERT_TRUE(clsZyAllgemein().fktDBInit(outage.connectString(), outage.connectString()));
    const qint64 advance = employee7WithAnAdvance();
    const qint64 tarId = payGroup();
    host::Installation in;
    host::MainWindow main(in);
    main.show();
    clsZyVerw verw;
    // The pay-group module also connects through the outage, so stopping it reaches that window as
    // well.
    ASSERT_TRUE(verw.fktDBInit(QString(), outage.connectString()));
    verw.fktExpTarife(tarId, 1);
    frmTarife *tarife = frmTarife::loaded();
    ASSERT_NE(tarife, nullptr);
    tarife->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("EG 1 neu"));
    fktPerAbschlOpen(7, 1);
    AccountGridWindow *advances = frmPersAbschlaege();
    GridDataControl *rows = advances->Adodc1();
    const QModelIndex amount = rows->index(0, rows->record().indexOf(QStringLiteral("AbschBetrag")));
    // ASSERT on setData, so a cell that refuses the edit stops the test before the outage checks.
    ASSERT_TRUE(rows->setData(amount, 12.0));
    // Checked after every step: both windows and the main window are open, there is no shutdown,
    // the session's command kind is not "F", the typed name is still there, and the amount cell is
    // dirty at 12.0.
    const auto stillThere = [&] {
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(tarife->isVisible());
        EXPECT_TRUE(advances->isVisible());
        EXPECT_FALSE(session().bolShutDown);
        EXPECT_NE(session().command().kind(), QStringLiteral("F"));
        EXPECT_EQ(tarife->control<QLineEdit>(QStringLiteral("TarName"))->text(), QStringLiteral("EG 1 neu"));
        EXPECT_TRUE(rows->isDirty(amount));
        EXPECT_EQ(amount.data(Qt::EditRole).toDouble(), 12.0);
    };
    // Passes ["Änderungen speichern?", "Der Datenbankserver ist nicht erreichbar. …"]. Fails an
    // empty list, any "FEHLER in" report, or a list that ends with the question, since the notice
    // must come last.
    const auto unreachableOnly = [](const QStringList &texts) {
        EXPECT_FALSE(texts.isEmpty());
        for (const QString &text : texts) {
            EXPECT_TRUE(text == QStringLiteral("Änderungen speichern?")
                        || text.startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.")))
                << text.toStdString();
        }
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.")))
            << texts.join(QLatin1Char('|')).toStdString();
    };

    // From here every connection through the outage fails.
    outage.stop();
    {
        SCOPED_TRACE("ending the program");
        // Yes to the save question, so ending the program tries to save and runs into the outage
        // instead of dropping the edits.
        CarefulAnswers answers(MsgResult::Yes);
        main.close();
        unreachableOnly(answers.texts);
        stillThere();
    }
    // The advances save, then the pay-group save, each with the database still gone.
    for (QPushButton *save : {advances->ctlComButton(1), tarife->findChild<QPushButton *>(QStringLiteral("ctlComButton5"))}) {
        SCOPED_TRACE(save->objectName().toStdString());
        CarefulAnswers answers(MsgResult::Yes);
        QTest::mouseClick(save, Qt::LeftButton);
        unreachableOnly(answers.texts);
        // The save's own question may come first: a moved SQLite file still reads.
        EXPECT_EQ(answers.texts.filter(QStringLiteral("nicht erreichbar")).size(), 1);
        stillThere();
    }

    // The database is back. The same saves must now store the edits through reopened connections.
    outage.start();
    {
        CarefulAnswers answers(MsgResult::Yes);
        QTest::mouseClick(advances->ctlComButton(1), Qt::LeftButton);
        QTest::mouseClick(tarife->findChild<QPushButton *>(QStringLiteral("ctlComButton5")), Qt::LeftButton);
        // Only the group's save asks, as it always does.
        EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Änderungen speichern?")});
    }
    // Both edits are stored: 12.0 for the advance and the new group name.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {advance}).toDouble(),
              12.0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT TarName FROM Zy.tblTarife WHERE TarID = ?"), {tarId}).toString(),
              QStringLiteral("EG 1 neu"));
    // With nothing left unsaved, ending the program asks nothing and the main window closes.
    CarefulAnswers answers(MsgResult::Yes);
    main.close();
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(main.isVisible());
}

// The windows with a save each hold an edit when the database goes away (the server stopped,
// the file moved away). Each save says that the database cannot be reached, and only that;
// every window repaints behind each message and keeps what was typed. Once the database is
// back the same save stores the edit, once, through the connections opened again.
TEST_P(EventGuard, EveryWindowKeepsItsEditThroughAnOutageAndSavesItAfter)
{
    test::DatabaseOutage outage(*database);
    ASSERT_TRUE(clsZyAllgemein().fktDBInit(outage.connectString(), outage.connectString()));
    // User index 1 matches the USRIDX of the rows below and the user row in tblZyUser.
    session().usrIdx = 1;
    const qint64 advance = employee7WithAnAdvance();
    // The stage starting in 2001 is the one the window must open on. The CV-stage case asserts
    // that; the second stage, starting in 1999, is inserted next.
    const qint64 stage = test::insertRow(conn, "tblProfilP",
                                         {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"PMonatVon", 1}, {"PJahrVon", 2001},
                                          {"PTyp", "Sonstiges"}, {"PArt", "Lager"}},
                                         "ProfilID");
    test::insertRow(conn, "tblProfilP", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"PMonatVon", 1}, {"PJahrVon", 1999},
                                         {"PTyp", "Sonstiges"}, {"PArt", "Versand"}});
    test::insertRow(conn, "tblZyUser", {{"USRIDX", 1}, {"UsrName", "Anna Adler"}, {"gesperrt", 0}});
    const qint64 appointment = test::insertRow(conn, "MATermine",
                                               {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"USRIDX", 1},
                                                {"Termin1D", QDate(2026, 12, 1)}, {"Termin1Info", "anrufen"}},
                                               "TerminID");
    test::insertRow(conn, "tblAusgL", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0},
                                       {"Ausgabe", QDate(2010, 1, 4)}});
    test::insertRow(conn, "tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 25.0}});
    test::insertRow(conn, "Krankenkassen", {{"kk", "AOK"}, {"kkBezeichn", "AOK Rheinland"}, {"kk_Typ", "1"}, {"tel", "0221 1"}});
    const qint64 tarId = payGroup();
    const qint64 accidentKey = test::insertRow(conn, "tblUnfAnz", {{"SN", 1}, {"persnr", 7}, {"Fil", 1},
                                                                   {"UADatum", QDate(2024, 5, 2)}}, "UAKey");
    // The accident row is created by its UAKey. Its UnfAnzIDX is read back because the report
    // window loads by that value.
    const QVariant accident = db::scalar(conn, QStringLiteral("SELECT UnfAnzIDX FROM Zy.tblUnfAnz WHERE UAKey = ?"), {accidentKey});
    test::insertRow(conn, "tblGUnt", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"GUnt", "Lärm"}, {"Unters", QDate(2023, 4, 1)},
                                       {"USRIDX", 1}});
    test::insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 2}, {"bez", "Kunde"}});
    test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", "Wein"}, {"PraesWert", 12.5}}, "PraesID");
    // The contact's PaNr and SN 5 are what the action row below refers to, so the actions window
    // shows one action for it.
    const qint64 contact = test::insertRow(conn, "tblDebPa", {{"SN", 5}, {"nr", 500}, {"gruppe", 2}, {"PaName", "Dritte"}},
                                           "PaNr");
    test::insertRow(conn, "tblDebAktionen", {{"SN", 7}, {"nr", 500}, {"gruppe", 2}, {"PaNr", contact}, {"PASN", 5},
                                             {"PaNameKmpl", "Dritte"}, {"Praesent", "Anruf"}, {"PraesWert", 0},
                                             {"PraesDatum", QDate(2025, 7, 1)}});
    // The board and overview rows are dated from Clock::today(), so they fall in the period those
    // windows load.
    const QDate today = Clock::today();
    // Employee 8, who has an entry date: the board shows the employees of the period, the
    // certificate needs one.
    addPerson(8, QStringLiteral("Berg"), QStringLiteral("Ben"), QDate(1985, 2, 2), 12.0);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ein = ? WHERE persnr = 8"), {QDate(2020, 1, 1)});
    // A board entry for employee 8 running from today for two days; its DNr is used to find its
    // bar. "start" is quoted as a column name.
    const qint64 dispoEntry = test::insertRow(conn, "tblDispo",
                                              {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"\"start\"", today}, {"ende", today.addDays(2)},
                                               {"nr", 0}, {"gruppe", 0}, {"status", "D"}, {"USRIDX", 1}, {"stdsatz", 0},
                                               {"Bemerkung", "Plan"}},
                                              "DNr");
    // Order 11 for employee 7 from today for three days. The daily overview finds its row by 11
    // and "A1".
    test::insertRow(conn, "Auftrage", {{"ID", 11}, {"FilA", 1}, {"persnr", 7}, {"Fil", 1}, {"\"start\"", today},
                                       {"ende", today.addDays(3)}, {"nr", 500}, {"gruppe", 2}});
    // An hours row for employee 7 with a quantity of 2.0. The wage split opens on its year, month
    // and week.
    test::insertRow(conn, "tblStd", {{"persnr", 7}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 5}, {"kw", 20}, {"ID", 30},
                                     {"FilA", 1}, {"ANleist01_anz", 2.0}});
    // A category with one note, "gut"; the qualifications window loads it by the category text.
    const qint64 qualCategory = test::insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", "Technik"}, {"QualKOrder", 1}},
                                                "QualKID");
    test::insertRow(conn, "tblQualNotes", {{"SN", 1}, {"QualKID", qualCategory}, {"SNK", 1}, {"QualNText", "gut"},
                                           {"QualNValue", 50}});
    host::Installation in;
    host::MainWindow main(in);
    main.show();
    clsZyVerw verw;
    // Each module connects through the outage string, so the save of every window these modules
    // open meets the outage.
    ASSERT_TRUE(verw.fktDBInit(QString(), outage.connectString()));
    clsZyDebit debit;
    ASSERT_TRUE(debit.fktDBInit(QString(), outage.connectString()));
    clsZyStd hoursModule;
    ASSERT_TRUE(hoursModule.fktDBInit(QString(), outage.connectString()));
    clsZyDispo dispoModule;
    ASSERT_TRUE(dispoModule.fktDBInit(QString(), outage.connectString()));

    // Reads whichever text widget it is given; ZyTextBox is tried first. A placeholder is returned
    // for anything else, so the comparison fails and shows it.
    const auto text = [](QWidget *w) {
        if (auto *box = qobject_cast<widgets::ZyTextBox *>(w))
            return box->text();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            return memo->toPlainText();
        if (auto *line = qobject_cast<QLineEdit *>(w))
            return line->text();
        return QStringLiteral("<kein Textfeld>");
    };
    // Writes through the same three kinds of widget as the reader above. Any other widget is
    // recorded as a failure.
    const auto type = [](QWidget *w, const QString &typed) {
        if (auto *box = qobject_cast<widgets::ZyTextBox *>(w))
            box->setText(typed);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->setPlainText(typed);
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setText(typed);
        else
            ADD_FAILURE() << "no text field";
    };
    // COUNT(*) as an int, the value storedEdits compares with 1.
    const auto count = [this](const char *sql, const QVariantList &values) {
        return db::scalar(conn, QString::fromUtf8(sql), values).toInt();
    };
    // Each window: how it opens with the edit typed, the field or cell that shows it, its
    // save, and how many stored rows hold the edit.
    struct Window {
        // Name used in the traces and failure output.
        const char *name;
        // Opens the window and makes the edit without saving it.
        std::function<void()> openAndType;
        // What the window shows for the edit now; compared before and after each failed save.
        std::function<QString()> shown;
        // Triggers the window's own save path: a button, a command, close() or a module call.
        std::function<void()> save;
        // Number of stored rows that hold the edit; must be 1 once the database is back.
        std::function<int()> storedEdits;
    };
    // Each locator looks the widget up again when called, so later checks read the window's
    // current widget rather than one captured earlier.
    const auto recordField = [] { return frmPersonal::loaded()->control(QStringLiteral("persnr_Ref")); };
    const auto stageField = [] { return frmProfil::loaded()->field(QStringLiteral("PArt")); };
    const auto appointmentText = [] { return frmTerInfo::loaded()->control<QPlainTextEdit>(QStringLiteral("Termin1Info")); };
    const auto advanceCell = [] {
        GridDataControl *rows = frmPersAbschlaege()->Adodc1();
        return rows->index(0, rows->record().indexOf(QStringLiteral("AbschBetrag")));
    };
    const auto itemCell = [] {
        GridDataControl *rows = frmAusgListe::loaded()->Adodc1();
        return rows->index(0, rows->record().indexOf(QStringLiteral("Sache")));
    };
    const auto insurerField = [] { return frmPersKrankenkassen::loaded()->field(QStringLiteral("tel")); };
    const auto payGroupField = [] { return frmTarife::loaded()->control<QLineEdit>(QStringLiteral("TarName")); };
    const auto presentValue = [] { return frmAktionen::loaded()->catalogue()->index(0, 3); };
    const auto accidentField = [] { return frmUnfAnz::loaded()->field(QStringLiteral("U31")); };
    // May return null; the remarks case's shown function checks for that.
    const auto remark = [] { return hours::DefaultInstance<frmBemerkungen>::loaded(); };
    const auto contactRemark = [] { return frmDebBemBearb::loaded()->control<QPlainTextEdit>(QStringLiteral("Bem")); };
    const auto examinationCell = [] {
        GridDataControl *rows = frmGUnt::loaded()->Adodc1();
        return rows->index(0, rows->record().indexOf(QStringLiteral("GUnt")));
    };
    const auto checklistFlag = [] { return frmPersStatus::loaded()->flag(QStringLiteral("flgE18")); };
    const auto certificateField = [] { return frmArbBesch::loaded()->field(QStringLiteral("F9")); };
    const auto actionFeedback = [] { return frmAktionen::loaded()->actions()->index(0, 6); };
    const auto boardRemark = [] { return frmZyDispo::instance()->Bemerkung(); };
    const auto overviewStart = [] { return frmZyTUebers::instance()->DispoVon; };
    const auto shiftCell = [] { return hours::DefaultInstance<frmSchichtplanung>::loaded()->ComboTag[3]; };
    const auto wageCell = [] {
        QAbstractItemModel *rows = hours::DefaultInstance<frmLohnsplitting>::loaded()->TDBGrid1[0]->model();
        return rows->index(0, 1);
    };
    const auto ratingCell = [] {
        qual::QualGridModel *rows = frmQualKat::loaded()->Adodc1();
        return rows->index(0, rows->columnOf(QStringLiteral("QualNText")));
    };
    const std::vector<Window> windows{
        {"record",
         [&] {
             // The person kind and the ready flag are set before the record form loads; fktPerPNr
             // then shows employee 7.
             personnel().personKind = 0;
             personnel().bolPersReady = true;
             fktPerFormLoad();
             fktPerPNr(7, 1);
             type(recordField(), QStringLiteral("R-17"));
         },
         [&] { return text(recordField()); }, [] { fktPerSpeichern(7, 1, 0); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblPers WHERE persnr_Ref = ?", {QStringLiteral("R-17")}); }},
        {"CV stage",
         [&] {
             fktPerProfOpen(7, 1);
             // An ASSERT here ends only this lambda, but the failure is still recorded for the
             // test.
             ASSERT_EQ(frmProfil::loaded()->currentKey().toLongLong(), stage);
             type(stageField(), QStringLiteral("Lager und Versand"));
         },
         [&] { return text(stageField()); }, [] { frmProfil::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblProfilP WHERE PArt = ?", {QStringLiteral("Lager und Versand")}); }},
        {"appointment",
         [&] {
             // Opens the appointment of kind "PE" by its key.
             fktTerInfo(QStringLiteral("PE"), appointment, 1);
             type(appointmentText(), QStringLiteral("OUT-A anrufen"));
         },
         [&] { return text(appointmentText()); },
         [] { frmTerInfo::loaded()->control<QPushButton>(QStringLiteral("ctlButton_1"))->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.MATermine WHERE Termin1Info = ?", {QStringLiteral("OUT-A anrufen")}); }},
        {"advances",
         [&] {
             fktPerAbschlOpen(7, 1);
             // Changes the advance amount from 10.5 to 175.0.
             ASSERT_TRUE(frmPersAbschlaege()->Adodc1()->setData(advanceCell(), 175.0));
         },
         [&] { return advanceCell().data(Qt::EditRole).toString(); }, [] { frmPersAbschlaege()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE AbschBetrag = ?", {175.0}); }},
        {"issued items",
         [&] {
             fktPerAusgOpen(7, 1);
             // The item "Schuhe" becomes "Helm", which the catalogue also holds.
             ASSERT_TRUE(frmAusgListe::loaded()->Adodc1()->setData(itemCell(), QStringLiteral("Helm")));
         },
         [&] { return itemCell().data(Qt::EditRole).toString(); }, [] { frmAusgListe::loaded()->command(1); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblAusgL WHERE Sache = ?", {QStringLiteral("Helm")}); }},
        {"insurer",
         [&] {
             // The insurer window opens with -1 and the insurer code; only its phone number is
             // changed.
             fktPerKrankenkassen(-1, QStringLiteral("AOK"));
             type(insurerField(), QStringLiteral("0221 999"));
         },
         [&] { return text(insurerField()); }, [] { frmPersKrankenkassen::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.Krankenkassen WHERE tel = ?", {QStringLiteral("0221 999")}); }},
        {"pay groups",
         [&] {
             verw.fktExpTarife(tarId, 1);
             type(payGroupField(), QStringLiteral("EG 1 neu"));
         },
         [&] { return text(payGroupField()); },
         [] { frmTarife::loaded()->findChild<QPushButton *>(QStringLiteral("ctlComButton5"))->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarName = ?", {QStringLiteral("EG 1 neu")}); }},
        {"customer presents",
         [&] {
             // The presents window is saved by closing it, so its save function calls close().
             debit.fktExpDebAktionen(500, 2, 0);
             ASSERT_TRUE(frmAktionen::loaded()->catalogue()->setData(presentValue(), 99.0));
         },
         [&] { return presentValue().data(Qt::EditRole).toString(); }, [] { frmAktionen::loaded()->close(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblPraesente WHERE PraesWert = ?", {99.0}); }},
        {"customer actions",
         [&] {
             // The window the presents opened: the third contact, the one of its own table, with its action.
             frmAktionen *form = frmAktionen::loaded();
             // Row 2 is the third contact. setCurrentIndex does not emit clicked, so the signal is
             // emitted by hand to load that contact's actions.
             form->grid(1)->setCurrentIndex(form->contacts()->index(2, 2));
             emit form->grid(1)->clicked(form->contacts()->index(2, 2));
             ASSERT_EQ(form->actions()->rowCount(), 1);
             // Column 6 of the actions model is compared with Feedback in storedEdits.
             ASSERT_TRUE(form->actions()->setData(actionFeedback(), QStringLiteral("ruft zurück")));
         },
         [&] { return actionFeedback().data(Qt::EditRole).toString(); }, [] { frmAktionen::loaded()->button(5)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblDebAktionen WHERE Feedback = ?", {QStringLiteral("ruft zurück")}); }},
        {"accident report",
         [&] {
             // Opens the report list for employee "7", then loads the one report by its UnfAnzIDX.
             fktPerUnfAnzOpen(QStringLiteral("7"), 1);
             fktPerUnfAnzLaden(accident);
             type(accidentField(), QStringLiteral("Rampe Süd"));
         },
         [&] { return text(accidentField()); }, [] { frmUnfAnz::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblUnfAnz WHERE U31 = ?", {QStringLiteral("Rampe Süd")}); }},
        {"examinations",
         [&] {
             fktPerGUntOpen(7, 1);
             ASSERT_TRUE(frmGUnt::loaded()->Adodc1()->setData(examinationCell(), QStringLiteral("Nachtarbeit")));
         },
         [&] { return examinationCell().data(Qt::EditRole).toString(); }, [] { frmGUnt::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblGUnt WHERE GUnt = ?", {QStringLiteral("Nachtarbeit")}); }},
        {"checklist",
         [&] {
             fktPerStatusOpen(QStringLiteral("7"), 1);
             // Clicking sets flgE18. shown gives "1" or "0", and storedEdits counts employee 7
             // with the flag set to 1.
             checklistFlag()->click();
         },
         [&] { return QString::number(int(checklistFlag()->isChecked())); },
         [] { frmPersStatus::loaded()->ctlComButton(0)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = ? AND flgE18 = ?", {7, 1}); }},
        {"employment certificate",
         [&] {
             // Employee 8, the one with an entry date.
             fktPerABLaden(8, 1);
             type(certificateField(), QStringLiteral("Lagerist"));
         },
         [&] { return text(certificateField()); }, [] { frmArbBesch::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblArbBesch WHERE F9 = ?", {QStringLiteral("Lagerist")}); }},
        {"disposition board",
         [&] {
             frmZyDispo *board = frmZyDispo::instance();
             dispo::fktDisLaden();
             widgets::GanttItem entry;
             // An entry can have several bars; only the one whose kind is Entry plus DetailBar is
             // selected before ctlDispoNeu(0) is clicked.
             for (const widgets::GanttItem &bar : board->phGantX1()->findBars(qint32(dispoEntry), 1))
                 if (board->phGantX1()->bars(bar.row).at(bar.bar).kind == dispo::Kind::Entry + dispo::Kind::DetailBar)
                     entry = bar;
             ASSERT_FALSE(entry.isNone());
             board->phGantX1()->setCurrentItem(entry.row, entry.bar);
             board->ctlDispoNeu(0)->click();
             // The period is set to the entry's own span before the remark is typed.
             board->DispoVon()->setCurrentDate(today);
             board->DispoBis()->setCurrentDate(today.addDays(2));
             type(boardRemark(), QStringLiteral("Plan neu"));
         },
         [&] { return text(boardRemark()); }, [] { frmZyDispo::instance()->ctlComButton(3)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblDispo WHERE Bemerkung = ?", {QStringLiteral("Plan neu")}); }},
        {"daily overview",
         [&] {
             dispo::fktTUebersFormLoad();
             frmZyTUebers *form = frmZyTUebers::instance();
             // The change box is ticked before loading and changeClicked() applies it, so the
             // picked bar can be edited.
             form->ctlChange->setChecked(true);
             dispo::fktTUebersLaden(today, false);
             form->changeClicked();
             // The row for order 11 and "A1"; its bar 0 is picked as an entry bar and its start
             // moved to tomorrow.
             const int row = form->phGantX1->findRow(11, QStringLiteral("A1"));
             ASSERT_GE(row, 0);
             form->itemPicked(widgets::GanttItem{row, 0, dispo::TKind::EntryBar});
             overviewStart()->setCurrentDate(today.addDays(1));
         },
         [&] { return overviewStart()->text(); },
         [] { frmZyTUebers::instance()->commandClicked(3); },
         [&] { return count("SELECT COUNT(*) FROM Zy.Auftrage WHERE \"start\" = ?", {today.addDays(1)}); }},
        {"shift plan",
         [&] {
             // Opens the shift plan for one employee and month; day 3's cell is then edited.
             hoursModule.fktExtSchPlanungZeigen(1, 2022, 6, 7, 1);
             QComboBox *cell = shiftCell();
             // Typed as a clerk does: the cell takes the code when the focus leaves it.
             QFocusEvent focusIn(QEvent::FocusIn), focusOut(QEvent::FocusOut);
             QCoreApplication::sendEvent(cell->lineEdit(), &focusIn);
             // The edit text is set between the two focus events, as when a clerk types into the
             // cell and leaves it.
             cell->setEditText(QStringLiteral("N"));
             QCoreApplication::sendEvent(cell->lineEdit(), &focusOut);
         },
         [&] { return shiftCell()->currentText(); },
         [] { hours::DefaultInstance<frmSchichtplanung>::loaded()->ctlComButton3->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblSchichtplanung WHERE T3d_Plan = ?", {QStringLiteral("N")}); }},
        {"wage split",
         [&] {
             hoursModule.fktExtLohnsplitting(2024, 5, 20, 7, 1);
             // The decimal comma in "8,5" must be stored as 8.5.
             ASSERT_TRUE(hours::DefaultInstance<frmLohnsplitting>::loaded()->TDBGrid1[0]->model()->setData(wageCell(),
                                                                                                             QStringLiteral("8,5")));
         },
         [&] { return wageCell().data(Qt::DisplayRole).toString(); },
         [] { hours::DefaultInstance<frmLohnsplitting>::loaded()->ctlComButton3->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblStd WHERE ANleist01_anz = ?", {8.5}); }},
        {"qualifications",
         [&] {
             fktPerQualQShow(0, 1, 0);
             frmQualKat *form = frmQualKat::loaded();
             // The category text is set and button 5 loads that category's notes; exactly one note
             // is expected.
             form->ctlKategorie()->setText(QStringLiteral("Technik"));
             form->ctlComButton(5)->click();
             ASSERT_EQ(form->Adodc1()->rowCount(), 1);
             form->TDBGrid1()->setCurrentIndex(ratingCell());
             ASSERT_TRUE(form->Adodc1()->setData(ratingCell(), QStringLiteral("sehr gut")));
         },
         [&] { return ratingCell().data(Qt::EditRole).toString(); }, [] { frmQualKat::loaded()->ctlComButton(1)->click(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualNText = ?", {QStringLiteral("sehr gut")}); }},
        {"remarks editor",
         [&] {
             // Opens the remarks editor; the save is the same module call with true as the last
             // argument.
             hoursModule.fktExtStdBemerkung(7, 1, 0, false);
             type(remark()->TextFeld, QStringLiteral("Helm fehlt"));
         },
         [&] { return remark() ? text(remark()->TextFeld) : QStringLiteral("<geschlossen>"); },
         [] { hours::fktStdBemerkung(7, 1, 0, true); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblPers WHERE sachen = ?", {QStringLiteral("Helm fehlt")}); }},
        {"contact remarks",
         [&] {
             // Opens the remark of customer 500 of group 2; save() stores it into anspbem1.
             debit::fktDebBemBerb(500, 2, 0, 0, 0);
             type(contactRemark(), QStringLiteral("Rückruf zugesagt"));
         },
         [&] { return text(contactRemark()); }, [] { frmDebBemBearb::loaded()->save(); },
         [&] { return count("SELECT COUNT(*) FROM Zy.tblDebit WHERE anspbem1 = ?", {QStringLiteral("Rückruf zugesagt")}); }},
    };
    // Each window's shown value after typing, in the same order as windows. Used as the reference
    // after every save.
    QStringList typed;
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        // Opening and typing must show no message while the database is still up.
        CarefulAnswers opening;
        w.openAndType();
        EXPECT_TRUE(opening.texts.isEmpty()) << opening.texts.join(QLatin1Char('|')).toStdString();
        typed << w.shown();
    }

    // From here every save meets a database that cannot be reached.
    outage.stop();
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        // Yes to any save question, and every visible window repaints while each message is up.
        AnswersOverPaintedWindows answers(MsgResult::Yes);
        w.save();
        EXPECT_EQ(answers.texts.filter(QStringLiteral("Der Datenbankserver ist nicht erreichbar.")).size(), 1)
            << answers.texts.join(QLatin1Char('|')).toStdString();
        // No report of a fault of the program (a window's own notices may come first).
        EXPECT_TRUE(answers.texts.filter(QStringLiteral("FEHLER in ")).isEmpty())
            << answers.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(session().bolShutDown);
        // After each failed save, every window, not only the one saved, must still show what was
        // typed into it.
        for (qsizetype i = 0; i < qsizetype(windows.size()); ++i)
            EXPECT_EQ(windows[size_t(i)].shown(), typed[i]) << windows[size_t(i)].name;
    }

    // The database is back. The same saves must now store each edit exactly once.
    outage.start();
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        AnswersOverPaintedWindows answers(MsgResult::Yes);
        w.save();
        EXPECT_TRUE(answers.texts.filter(QStringLiteral("nicht erreichbar")).isEmpty())
            << answers.texts.join(QLatin1Char('|')).toStdString();
        // Exactly one row holds the edit: none means it was lost, two means it was stored twice.
        EXPECT_EQ(w.storedEdits(), 1);
    }
    // The advance row itself now holds 175.0.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {advance}).toDouble(),
              175.0);
    {
        // Saved, no window holds an edit any more.
        hosttest::Clerk ending;
        // Any message here is a failure; No keeps a stray question from storing or dropping
        // anything.
        ending.decide = [](const MsgRequest &) { return MsgResult::No; };
        EXPECT_TRUE(settleAllPendingEdits());
        for (const MsgRequest &m : ending.messages)
            ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
    }
    // Shuts down the modules and deletes the windows this test left open. The record form is
    // hidden and the personnel state reset, then deferred deletions are processed before the
    // fixture's teardown.
    hoursModule.fktShutDown();
    dispoModule.fktShutDown();
    delete frmArbBesch::loaded();
    delete frmQualKat::loaded();
    delete frmTerInfo::loaded();
    delete frmPersAbschlaege();
    delete frmUnfAnz::loaded();
    delete frmPersStatus::loaded();
    delete frmGUnt::loaded();
    delete frmPersKrankenkassen::loaded();
    delete frmProfil::loaded();
    delete frmAusgListe::loaded();
    frmPersonal::loaded()->hide();
    personnel().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs every test of the suite once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, EventGuard, testing::ValuesIn(test::engines()), test::engineName);
