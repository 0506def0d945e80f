/*
 * Tests for the board window frmZyDispo, run once for each engine: its controls, menus, dates and
 * grid after set-up, its width, the manual and support items, reopening and refocusing, the
 * command record, initialisation and shutdown. Menu items and function keys are checked through a
 * test::FakeHost: served() lets the host serve, then returns and clears its requests as "kind
 * argument" strings, so each check sees only what the last action sent. TearDown hides any
 * personnel window a test opened before the base teardown runs.
 */
#include "common/waiting.h"
#include "dispofixture.h"
#include "personnel/record/frmPersonal.h"
#include "platform/pdfform.h"
#include "platform/widgets/zydatepicker.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/fakehost.h"
#include "testsupport/launcher.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace zy;

class BoardWindow : public DispoTest {
protected:
    void TearDown() override
    {
        if (frmPersonal *p = frmPersonal::loaded())
            p->hide();
        DispoTest::TearDown();
    }
    // The requests the board handed the host since the last call.
    QStringList served(test::FakeHost &host)
    {
        // Serving first records what the board handed over; clearing keeps the next call to the
        // requests made since.
        host.serve();
        QStringList out;
        for (const auto &r : host.requests)
            out << r.kind + QLatin1Char(' ') + r.argument;
        host.requests.clear();
        return out;
    }
};

TEST_P(BoardWindow, SetUpBuildsTheWindowItsMenusAndTheBoard)
{
    // instance() builds the window if it is not loaded, running its set-up.
    frmZyDispo *form = frmZyDispo::instance();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Disposition"));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0x3A, 0x6E, 0xA5));
    // Controls are looked up by their names; "Überschrift" needs fromUtf8.
    for (const char *name : {"OsenXPForm1", "Überschrift", "ctlMenu_0", "ctlMenu_4", "phGantX1", "ctlBest", "ctlComButton_0",
                             "ctlComButton_4", "ctlDispoNeu_0", "ctlDispoNeu_3", "DispoVon", "DispoBis", "Bemerkung",
                             "persnr", "Fil"})
        EXPECT_NE(form->control(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_EQ(form->ctlBest()->text(), QStringLiteral(" mit offenen Bestellungen"));
    EXPECT_EQ(form->ctlComButton(4)->toolTip(), QStringLiteral("Druckvorschau (Vortag + 3 Tage, 1 Seite, ab aktuellem Vorgang)"));
    // Menu buttons without a menu are not offered; the status buttons say what they stand for.
    const bool withMenu[] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->ctlMenu(i)->isEnabled(), withMenu[i]) << i;
    const char *const statusTips[] = {"Status noch offen", "Disposition (eingeplant)", "Urlaub", "Krankheit"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->ctlDispoNeu(i)->toolTip(), QString::fromUtf8(statusTips[i])) << i;

    auto captions = [&](int i) {
        QStringList out;
        for (QAction *a : form->pop(i)->actions())
            out << a->text();
        return out;
    };
    EXPECT_EQ(captions(0), QStringList{QStringLiteral("Beenden")});
    // All twelve captions are listed, including "Personal" twice.
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("Abrechnung"), QStringLiteral("Adressen"), QStringLiteral("Aufträge"),
                                        QStringLiteral("Personal"), QStringLiteral("Kassenbuch"), QStringLiteral("Kunden"),
                                        QStringLiteral("Personal"), QStringLiteral("Rechnungen"),
                                        QStringLiteral("Stundenerfassung"), QStringLiteral("Tagesübersicht"),
                                        QStringLiteral("Termine"), QStringLiteral("Verwaltung")}));
    // Each entry is offered once: the fourth item (the board's set-up) keeps its place unseen.
    QStringList offered;
    // Only visible items count here, so the list has eleven names: the hidden fourth item drops
    // out and the seventh "Personal" stays.
    for (QAction *a : form->pop(1)->actions())
        if (a->isVisible())
            offered << a->text();
    EXPECT_EQ(offered.join(QLatin1Char('|')), QStringLiteral("Abrechnung|Adressen|Aufträge|Kassenbuch|Kunden|Personal|"
                                                             "Rechnungen|Stundenerfassung|Tagesübersicht|Termine|Verwaltung"));
    EXPECT_TRUE(captions(2).isEmpty());
    EXPECT_TRUE(captions(3).isEmpty());
    EXPECT_EQ(captions(4), (QStringList{QStringLiteral("Hilfe zu Tesk.Zy"), QStringLiteral("Online-Support anfordern")}));
    EXPECT_EQ(form->pop(1)->objectName(), QStringLiteral("mnuDropMenuWechselnZu"));

    // Dates: today Wednesday, the entry's end the Friday after.
    EXPECT_EQ(form->DispoVon()->currentDate(), today());
    // Today is Wednesday 15.05.2024, so the end field shows Friday 17.05.
    EXPECT_EQ(form->DispoBis()->currentDate(), QDate(2024, 5, 17));
    // A Friday gives the Friday a week later; a Thursday gives the next day.
    EXPECT_EQ(dispo::fridayAfter(QDate(2024, 5, 17)), QDate(2024, 5, 24));
    EXPECT_EQ(dispo::fridayAfter(QDate(2024, 5, 16)), QDate(2024, 5, 17));
    auto &g = *form->phGantX1();
    EXPECT_EQ(g.lowerLimit(), QDate(1950, 1, 1));
    EXPECT_EQ(g.upperLimit(), QDate(2050, 12, 31));
    // The grid starts the day before today.
    EXPECT_EQ(g.firstDate(), today().addDays(-1));
    EXPECT_EQ(g.gridWidth(), 250);
    EXPECT_EQ(g.columnCount(), 3);

    // Waiting commands are disabled where the user sees them; the others are not.
    for (const QString &w : waitingCommands(dispo::kWindow)) {
        if (QWidget *c = form->control(w)) {
            EXPECT_FALSE(c->isEnabled()) << w.toStdString();
        }
    }
    EXPECT_TRUE(form->pop(4)->actions().at(0)->isEnabled());
    EXPECT_TRUE(form->pop(4)->actions().at(1)->isEnabled());
    EXPECT_TRUE(form->pop(1)->actions().at(0)->isEnabled());
    EXPECT_TRUE(form->ctlMenu(1)->isEnabled());

    // A second set-up rebuilds without doubling.
    dispo::fktDisFormLoad();
    EXPECT_EQ(captions(1).size(), 12);
}

// The board fits a screen 1024 pixels wide with its frame: its rows of controls ask for no more.
TEST_P(BoardWindow, FitsAScreenOf1024Pixels)
{
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    ASSERT_NE(form, nullptr);
    // A limit of 1008 leaves 16 of the 1024 pixels for the window frame.
    EXPECT_LE(form->minimumSizeHint().width(), 1008);
}

TEST_P(BoardWindow, ManualOpensInTheViewerOnlyWhenItsFileExists)
{
    const QString folder = database->folder() + QStringLiteral("/Zy");
    // Points the settings at a folder inside the test database's folder; no manual exists there
    // yet, so the first trigger opens no viewer.
    clsZyAllgemein().fktPsySet(12, 1, folder);
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    ASSERT_NE(form, nullptr);
    form->pop(4)->actions().at(0)->trigger();
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);

    const QString manual = folder + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/DOKUMENTATION")));
    // With a PDF written at that path, the same item now opens the viewer on that file.
    pdf::writeFormTemplate(manual, QStringLiteral("Tesk.Zy-Lexikon"), {});
    form->pop(4)->actions().at(0)->trigger();
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownFile(), manual);
    // The viewer is deleted so that the F1 check below must open a new one.
    delete zypdf::viewerWindow();

    QTest::keyClick(form->Bemerkung(), Qt::Key_F1);
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownFile(), manual);
    delete zypdf::viewerWindow();
}

TEST_P(BoardWindow, OnlineSupportAsksBeforeItStartsAnything)
{
    test::RecordingLauncher launcher;
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    ASSERT_NE(form, nullptr);
    // Prompts from opening the window are dropped; answering No must leave the launcher unused.
    quietPrompts.messages.clear();
    quietPrompts.answer(MsgResult::No);
    form->pop(4)->actions().at(1)->trigger();
    ASSERT_EQ(quietPrompts.messages.size(), 1u);
    EXPECT_TRUE(quietPrompts.messages[0].text.endsWith(QStringLiteral("Wollen Sie Produktunterstützung anfordern?")));
    EXPECT_TRUE(launcher.started.empty());
}

TEST_P(BoardWindow, MenusAndKeysHandTheHostTheirCommands)
{
    // The host has no modules, so it refuses each request and records the refusals checked below.
    test::FakeHost host(QList<host::HostModule>{});
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    ASSERT_NE(form, nullptr);
    const QString open = QStringLiteral("F fktAllOpen(\"%1\")");
    const struct {
        int menu, item;
        const char *module;
    } menuCases[] = {
        {1, 1, "Abrechnung"}, {1, 2, "Sonstige"},          {1, 3, "Aufträge"},        {1, 5, "Kassenbuch"},
        {1, 6, "Debitoren"},  {1, 8, "Rechnungen2"},       {1, 9, "Stundenerfassung"}, {1, 10, "Disposition"},
        {1, 11, "Termine"},   {1, 12, "Chefmenü"},
    };
    for (const auto &c : menuCases) {
        // Each request hides the window, so it is shown again before each item.
        form->show();
        form->pop(c.menu)->actions().at(c.item - 1)->trigger();
        EXPECT_EQ(served(host), QStringList{open.arg(QString::fromUtf8(c.module))}) << c.module;
        EXPECT_FALSE(form->isVisible()) << c.module;
        EXPECT_EQ(dispo.FocusBack(), QStringLiteral("Disposition"));
    }
    // What this system lacks is told by the host, and the board comes back.
    ASSERT_FALSE(host.refusals.isEmpty());
    EXPECT_EQ(host.refusals.first(), QStringLiteral("Das Modul „Abrechnung“ gehört nicht zu Tesk.Zy für Linux."));
    // After the refusals the board must be visible again.
    host.bringBackRefused();
    EXPECT_TRUE(form->isVisible());

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *module; // nullptr: nothing for the host
    } keyCases[] = {
        {Qt::Key_F5, Qt::NoModifier, "Personal"},     {Qt::Key_F5, Qt::ShiftModifier, "Sonstige"},
        {Qt::Key_F2, Qt::NoModifier, nullptr},        {Qt::Key_F2, Qt::AltModifier, "Chefmenü"},
        {Qt::Key_F6, Qt::NoModifier, "Debitoren"},    {Qt::Key_F7, Qt::NoModifier, "Aufträge"},
        {Qt::Key_F7, Qt::ControlModifier, "Disposition"}, {Qt::Key_F8, Qt::NoModifier, "Stundenerfassung"},
        {Qt::Key_F9, Qt::NoModifier, "Kassenbuch"},   {Qt::Key_F10, Qt::NoModifier, "Rechnungen2"},
        {Qt::Key_F10, Qt::ControlModifier, "Abrechnung"}, {Qt::Key_F10, Qt::ShiftModifier, "Abrechnung"},
        {Qt::Key_F11, Qt::NoModifier, "Termine"},     {Qt::Key_F12, Qt::NoModifier, "frmAufVisual"},
        {Qt::Key_F1, Qt::NoModifier, nullptr},        {Qt::Key_F1, Qt::ShiftModifier, nullptr},
        {Qt::Key_F12, Qt::ShiftModifier, nullptr},
    };
    for (const auto &c : keyCases) {
        form->show();
        // The key goes to the control that has the focus; the window sees it first.
        QTest::keyClick(form->Bemerkung(), c.key, c.mods);
        const QStringList expected = c.module ? QStringList{open.arg(QString::fromUtf8(c.module))} : QStringList{};
        EXPECT_EQ(served(host), expected) << QKeySequence(c.key | c.mods).toString().toStdString();
        // The window hides only when a module is requested; keys that send nothing leave it shown.
        EXPECT_EQ(form->isVisible(), c.module == nullptr);
    }
    // None of the keys typed into the remark field.
    EXPECT_TRUE(form->Bemerkung()->text().isEmpty());

    // "Beenden" writes the quit and leaves the board shown (the record is read before
    // the host would serve it and end the session).
    form->show();
    // FocusBack is cleared so that the check below shows "Beenden" setting it again.
    dispo.setFocusBack(QString());
    form->pop(0)->actions().at(0)->trigger();
    EXPECT_EQ(dispo.AccConnect().strParField.toString(), QStringLiteral("F"));
    EXPECT_EQ(dispo.AccConnect().strParValue.toString(), QStringLiteral("fktSrtBye(0)"));
    EXPECT_EQ(dispo.FocusBack(), QStringLiteral("Disposition"));
    EXPECT_TRUE(form->isVisible());
}

TEST_P(BoardWindow, ThePersonnelItemsOfTheSwitchMenu)
{
    test::FakeHost host(QList<host::HostModule>{});
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    // The employee is added after opening, so the reload must draw exactly one row.
    employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
    dispo::fktDisLaden();
    ASSERT_EQ(form->phGantX1()->rowCount(), 1);

    // Item 4 runs the set-up again: board emptied, window hidden, nothing for the host.
    form->pop(1)->actions().at(3)->trigger();
    EXPECT_TRUE(served(host).isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->phGantX1()->rowCount(), 0);

    // Item 7, the first opening of the personnel area: a prepared master-record window.
    ASSERT_EQ(frmPersonal::loaded(), nullptr);
    form->show();
    form->pop(1)->actions().at(6)->trigger();
    EXPECT_TRUE(served(host).isEmpty());
    EXPECT_FALSE(form->isVisible());
    frmPersonal *pers = frmPersonal::loaded();
    ASSERT_NE(pers, nullptr);
    EXPECT_TRUE(pers->isVisible());
    EXPECT_EQ(pers->windowTitle(), QStringLiteral("Tesk.Zy Personalmenü"));
    EXPECT_EQ(pers->pop(1)->actions().isEmpty(), false); // its set-up ran
}

TEST_P(BoardWindow, OpeningAgainShowsTheSameWindowAndReloads)
{
    employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
    dispo.fktVBDispoOpen();
    frmZyDispo *form = frmZyDispo::loaded();
    ASSERT_EQ(form->phGantX1()->rowCount(), 1);
    form->pop(0)->setProperty("marker", 1);
    form->hide();
    // Employee 43 is added while the window is hidden; opening again returns the same window and
    // reloads, giving two rows.
    employee(43, 1, QStringLiteral("Neu"), QStringLiteral("Nora"), QDate(2020, 1, 1));
    dispo.fktVBDispoOpen();
    EXPECT_EQ(frmZyDispo::loaded(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->phGantX1()->rowCount(), 2);

    // Brought back by name: exactly, and as it is.
    form->hide();
    // A name with different case, an empty name and another form's name must all leave the window
    // hidden.
    for (const char *name : {"frmzydispo", "", "frmZyMatching"}) {
        dispo.fktVBDispoFokus(QString::fromLatin1(name));
        EXPECT_FALSE(form->isVisible()) << name;
    }
    dispo.fktVBDispoFokus(QStringLiteral("frmZyDispo"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->phGantX1()->rowCount(), 2);
}

TEST_P(BoardWindow, CommandRecordAndReturnMenu)
{
    // Nothing has been written yet, so both fields of the record are invalid.
    EXPECT_FALSE(dispo.AccConnect().strParField.isValid());
    EXPECT_FALSE(dispo.AccConnect().strParValue.isValid());
    dispo::dispo().command().write(QStringLiteral("F"), QStringLiteral("fktAufNr(1, 2)"));
    // setAccConnect replaces only the field; the value written before stays.
    dispo.setAccConnect(QStringLiteral("X"));
    EXPECT_EQ(dispo.AccConnect().strParField.toString(), QStringLiteral("X"));
    EXPECT_EQ(dispo.AccConnect().strParValue.toString(), QStringLiteral("fktAufNr(1, 2)"));
    // A number given as the return target is kept as its text.
    dispo.setFocusBack(12);
    EXPECT_EQ(dispo.FocusBack(), QStringLiteral("12"));
}

TEST_P(BoardWindow, InitialisingFailsAtItsStep)
{
    // Shutting down first means fktDBInit starts without an open connection.
    dispo.fktShutDown();
    // The library connection stays open when only the temporary database failed.
    expectDBInitSteps([&](const QString &connect) { return dispo.fktDBInit(QString(), connect); },
                      [] { return dispo::dispo().isOpen(); }, false);
}

TEST_P(BoardWindow, ShutDownClosesAndUnloadsOrFailsWithoutAConnection)
{
    dispo.fktVBDispoOpen();
    ASSERT_NE(frmZyDispo::loaded(), nullptr);
    dispo.fktShutDown();
    EXPECT_EQ(frmZyDispo::loaded(), nullptr);
    EXPECT_FALSE(dispo::dispo().isOpen());
    // Again, without a connection: a failure to the caller, nothing unloaded.
    frmZyDispo::instance();
    EXPECT_NE(test::vbErrorOf([&] { dispo.fktShutDown(); }), 0);
    EXPECT_NE(frmZyDispo::loaded(), nullptr);
}

// Each test runs once for each engine that test::engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, BoardWindow, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
