/*
 * Drives the personnel window's command bar, drop-down menus and function keys as a user would,
 * and checks each against the command table from personal::commandTable() and the window's waiting
 * list. Every test starts from a loaded, shown window with no request pending. Most commands
 * either write a host request into the session's command record, checked through request() and
 * requestKind(), or run a routine that opens another window or asks for input through the scripted
 * prompts. The fixture also checks header scaling, Enter handling in the number field, and that
 * function keys act before the focused control.
 */
#include "common/protokoll/servicewindows.h"
#include "common/session.h"
#include "common/waiting.h"
#include "demo/help_demo.h"
#include "personnel/record/commands.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/reports/unfanz.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/gunt.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "services/zypdf/clsZyPDF.h"
#include "recordfixture.h"
#include "testsupport/prompts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace zy;
using personal::CommandAct;

namespace {

// Window name used with isWaiting() and waitingCommands() to look up this window's waiting
// commands.
const QString kWindow = QStringLiteral("frmPersonal");

// Each test gets the personnel window already prepared, loaded and shown, plus a scripted prompt
// recorder that captures messages and input requests instead of showing them.
class Commands : public RecordTest {
protected:
    // The order matters: the base fixture opens the database, the window is prepared and loaded,
    // and only then can frmPersonal::loaded() return it. The request is cleared last, so anything
    // written during loading does not count as a command's request.
    void SetUp() override
    {
        RecordTest::SetUp();
        preparedWindow();
        fktPerFormLoad();
        form = frmPersonal::loaded();
        ASSERT_NE(form, nullptr);
        form->show();
        clearRequest();
    }
    // Drops the scaling screen-size override set by the header test and closes the black screen
    // that F2 opens, so neither carries over into the next test.
    void TearDown() override
    {
        personal::setScalingScreenSize(std::nullopt);
        if (frmBlackScreen *b = frmBlackScreen::loaded())
            b->close();
        RecordTest::TearDown();
    }
    // Resets the command record to kind "-" with an empty value and clears the focus-back target;
    // tests compare against "-" to see that nothing was requested.
    void clearRequest()
    {
        session().command().write(QStringLiteral("-"), QString());
        session().focusBack.clear();
    }
    // Fills the person number and branch the way a user would type them; commands build their call
    // text from these two fields.
    void setPerson(const QString &persnr, const QString &fil)
    {
        form->control<widgets::ZyTextBox>(QStringLiteral("persnr"))->setText(persnr);
        form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(fil);
    }
    // Value and kind of the last host request written to the session; a routine that opens a
    // window itself leaves both as clearRequest() set them.
    QString request() const { return session().command().record().strParValue.toString(); }
    QString requestKind() const { return session().command().record().strParField.toString(); }
    // Finds a menu action by its "Command" property, searching every action of the window; returns
    // nullptr when no action carries that command.
    QAction *menuItem(const QString &command) const
    {
        for (QAction *a : form->findChildren<QAction *>())
            if (a->property("Command").toString() == command)
                return a;
        return nullptr;
    }
    // Acts as the user would: clicks the button, chooses the item or presses the key
    // in the number field.
    void act(const QString &command)
    {
        // The 13 characters of "ctlComButton_" are skipped, so "ctlComButton_7" clicks button 7.
        if (command.startsWith(QLatin1String("ctlComButton_"))) {
            form->ctlComButton(command.mid(13).toInt())->click();
        } else if (command.startsWith(QLatin1String("mnuDropMenu"))) {
            // A failed ASSERT here only returns from act(); the calling test carries on, with the
            // failure recorded.
            QAction *a = menuItem(command);
            ASSERT_NE(a, nullptr) << command.toStdString();
            a->trigger();
        } else {
            // Anything else is a function key sent to the number field: "Shift+F5" skips the 7
            // characters "Shift+F" and gives 5 with Shift held, while "F12" skips 1 and gives
            // Key_F1 + 11, which is F12.
            const bool held = command.startsWith(QLatin1String("Shift+"));
            const int number = command.mid(held ? 7 : 1).toInt();
            QTest::keyClick(form->control(QStringLiteral("persnr")), Qt::Key(Qt::Key_F1 + number - 1),
                            held ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

    test::ScriptedPrompts prompts;
    frmPersonal *form = nullptr;
};

// Checks that the table has one row per command, that a row is marked Waiting exactly when the
// window's waiting list has it, and that the table covers every command the window has.
TEST_P(Commands, TheTableNamesEveryCommandOfTheWindowAndIsTheWaitingList)
{
    QSet<QString> tabled;
    for (const auto &row : personal::commandTable()) {
        const QString c = QString::fromUtf8(row.command);
        // A command listed twice would make the lookup ambiguous, so duplicates fail here.
        EXPECT_FALSE(tabled.contains(c)) << "twice: " << row.command;
        tabled << c;
        EXPECT_EQ(row.act == CommandAct::Waiting, isWaiting(kWindow, c)) << row.command;
    }
    // Every button of the bar and every item (not a sub-menu) has its row.
    for (int i = 0; i <= 25; ++i)
        EXPECT_TRUE(tabled.contains(QStringLiteral("ctlComButton_%1").arg(i))) << i;
    // Only the menus named mnuDropMenu* are the window's own; entries that open a sub-menu and
    // separators are skipped, since they have no command of their own.
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        if (!menu->objectName().startsWith(QLatin1String("mnuDropMenu")))
            continue; // a date picker's own menus
        for (const QAction *a : menu->actions()) {
            if (!a->menu() && !a->isSeparator()) {
                EXPECT_TRUE(tabled.contains(a->property("Command").toString())) << a->text().toStdString();
            }
        }
    }
    // All twelve plain function keys need a row, including those that do nothing.
    for (int f = 1; f <= 12; ++f)
        EXPECT_TRUE(tabled.contains(QStringLiteral("F%1").arg(f))) << f;
    // What waits of the bar and the menus is in the table.
    for (const QString &w : waitingCommands(kWindow)) {
        // Waiting entries for keys are not checked against the table here; only bar buttons and
        // menu items are.
        if (w.startsWith(QLatin1String("ctlComButton_")) || w.startsWith(QLatin1String("mnuDropMenu"))) {
            EXPECT_TRUE(tabled.contains(w)) << w.toStdString();
        }
    }
}

// Each case sets the person shown, runs one command and checks the request text, its kind "F", the
// focus-back target and whether the window hid. The cases show that empty fields become 0, that
// "123" with branch "2" gives ",123,2)", and that a person number that is not a plain number turns
// both values into 0 instead of being copied into the call text.
TEST_P(Commands, HostRequestsCarryTheCallTextAndHideWhereTabled)
{
    // hides is true for commands that switch to another part of the program and so leave the
    // personnel window hidden.
    const struct {
        const char *command;
        const char *persnr;
        const char *fil;
        const char *text;
        bool hides;
    } cases[] = {
        {"ctlComButton_13", "", "", "fktAllSerienbriefOpen(\"Personal\",0,0)", false},
        {"ctlComButton_13", "123", "2", "fktAllSerienbriefOpen(\"Personal\",123,2)", false},
        {"ctlComButton_13", "1);fktSrtBye(0", "2", "fktAllSerienbriefOpen(\"Personal\",0,0)", false},
        {"mnuDropMenuDatei/1", "5", "1", "fktSrtBye(0)", false},
        {"mnuDropMenuWechselnZu/4", "", "", "fktAllOpen(\"Disposition\")", true},
        {"mnuDropMenuWechselnZu/11", "", "", "fktAllOpen(\"Disposition\")", true},
        {"mnuDropMenuWechselnZu/13", "", "", "fktAllOpen(\"Chefmenü\")", true},
        {"mnuDropMenuListen/9", "5", "1", "fktAbrAusgabeliste(Null,Null)", false},
        {"mnuDropMenuListenStunden/1", "5", "1", "fktAbrLohnartenliste(0,0)", false},
        {"mnuDropMenuListenStunden/2", "123", "2", "fktAbrLohnartenliste(123,2)", false},
        {"mnuDropMenuListenStunden/3", "123", "2", "fktAbrAbrechnungsliste(\"S\",0,0,0,0,0,123)", false},
        {"mnuDropMenuExtras/4", "", "", "fktAllOpen(\"frmPersAngebote\")", false},
        {"mnuDropMenuExtras/8", "123", "2", "fktAbrPersonalSync(0,0,123,0)", false},
        {"mnuDropMenuExtras/8", "abc", "2", "fktAbrPersonalSync(0,0,0,0)", false},
        {"F5", "", "", "fktAllOpen(\"Personal\")", true},
        {"Shift+F5", "", "", "fktAllOpen(\"Sonstige\")", true},
        {"F7", "", "", "fktAllOpen(\"Aufträge\")", true},
        {"Shift+F7", "", "", "fktAllOpen(\"Disposition\")", true},
        {"Shift+F2", "", "", "fktAllOpen(\"Chefmenü\")", true},
        {"F12", "", "", "fktAllOpen(\"frmAufVisual\")", true},
    };
    // The window is shown again before each case because the previous case may have hidden it. The
    // person is set before the request is cleared, so typing into the fields cannot leave a
    // request behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        form->show();
        setPerson(QString::fromUtf8(c.persnr), QString::fromUtf8(c.fil));
        clearRequest();
        act(QString::fromUtf8(c.command));
        EXPECT_EQ(requestKind(), QStringLiteral("F"));
        EXPECT_EQ(request(), QString::fromUtf8(c.text));
        EXPECT_EQ(session().focusBack, QStringLiteral("Personalmenü"));
        EXPECT_EQ(form->isVisible(), !c.hides);
    }
}

// With no command left waiting, Shift+F6, Shift+F8 and Shift+F12 have no row, and pressing them
// must change nothing: no request, no focus-back target, and the window stays visible.
TEST_P(Commands, KeysWithoutARowDoNothingAndNoCommandWaits)
{
    // Every button, menu item and key of the window has its routine now.
    EXPECT_TRUE(waitingCommands(QStringLiteral("frmPersonal")).isEmpty());
    for (const auto &row : personal::commandTable())
        EXPECT_NE(row.act, CommandAct::Waiting) << row.command;
    // Each key starts from a cleared request, so a leftover from the previous key cannot hide a
    // request this key wrote.
    for (const QString &c : {QStringLiteral("Shift+F6"), QStringLiteral("Shift+F8"), QStringLiteral("Shift+F12")}) {
        SCOPED_TRACE(c.toStdString());
        clearRequest();
        act(c);
        EXPECT_EQ(request(), QString());
        EXPECT_TRUE(session().focusBack.isEmpty());
        EXPECT_TRUE(form->isVisible());
    }
    // Two commands that were once disabled as waiting must now be enabled.
    EXPECT_TRUE(menuItem(QStringLiteral("mnuDropMenuListen/9"))->isEnabled());
    EXPECT_TRUE(form->ctlComButton(13)->isEnabled());
}

// Even with the branch combobox focused, F4 minimizes the window instead of opening the list, F3
// maximizes it and F2 shows the black screen. showNormal() between the presses keeps each check
// independent of the last.
TEST_P(Commands, FunctionKeysComeBeforeTheControls)
{
    auto *fil = form->control<widgets::ZyComboBox>(QStringLiteral("Fil"));
    fil->setFocus();
    QTest::keyClick(fil, Qt::Key_F4);
    EXPECT_FALSE(fil->view()->isVisible()) << "F4 opens no list";
    EXPECT_TRUE(form->isMinimized());
    form->showNormal();
    QTest::keyClick(fil, Qt::Key_F3);
    EXPECT_TRUE(form->isMaximized());
    form->showNormal();
    QTest::keyClick(fil, Qt::Key_F2);
    ASSERT_NE(frmBlackScreen::loaded(), nullptr);
    EXPECT_TRUE(frmBlackScreen::loaded()->isVisible());
}

// The number field gets Tab in place of Return only when setting 194 column 1 is exactly "J".
// Lower case, empty, or "J" followed by a space all keep Return.
TEST_P(Commands, EnterMovesOnOnlyWithRow194ExactlyJ)
{
    // What the number field gets of a press of Enter.
    class Keys : public QObject {
    public:
        QList<int> pressed;
        // Only records key presses and returns false, so the field still handles every key as
        // usual.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                pressed << static_cast<QKeyEvent *>(e)->key();
            return false;
        }
    } keys;
    auto *number = form->control<widgets::ZyTextBox>(QStringLiteral("persnr"));
    number->installEventFilter(&keys);
    const struct {
        const char *setting;
        int key;
    } cases[] = {{"j", Qt::Key_Return}, {"", Qt::Key_Return}, {"J ", Qt::Key_Return}, {"J", Qt::Key_Tab}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // The setting is read on each press, so changing it between presses takes effect at once.
        session().psy[194][1] = QString::fromLatin1(c.setting);
        keys.pressed.clear();
        QTest::keyClick(number, Qt::Key_Return);
        // Exactly one key per press: the replacement Tab must not arrive together with the Return.
        EXPECT_EQ(keys.pressed, QList<int>{c.key});
    }
}

// With the screen size forced to 1280x960, one header click scales by 1.25: 1001x703 becomes
// 1251x879 after rounding 1251.25 and 878.75; position (40,30) becomes (50,38); and an 8.25 pt
// font becomes 10.3125 pt. A second click restores the exact original size, position and fonts
// rather than dividing the scaled values back.
TEST_P(Commands, TwoHeaderClicksEnlargeToTheScreenAndRestoreExactly)
{
    personal::setScalingScreenSize(QSize(1280, 960));
    form->move(40, 30);
    form->resize(1001, 703);
    QLabel *header = form->Überschrift();
    auto *number = form->control<widgets::ZyTextBox>(QStringLiteral("persnr"));
    QFont small = number->font();
    small.setPointSizeF(8.25);
    number->setFont(small);
    const QFont headerFont = header->font();
    const QPoint pos = form->pos();

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(form->size(), QSize(1251, 879));
    EXPECT_DOUBLE_EQ(number->font().pointSizeF(), 8.25 * 1.25);
    EXPECT_EQ(form->pos(), QPoint(qRound(pos.x() * 1.25), qRound(pos.y() * 1.25)));

    // The state survives hiding.
    form->hide();
    // Hiding and showing must not reset the enlarged state; the next click still restores.
    form->show();
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(form->size(), QSize(1001, 703));
    EXPECT_EQ(form->pos(), pos);
    EXPECT_EQ(number->font().pointSizeF(), 8.25);
    EXPECT_EQ(header->font().pointSizeF(), headerFont.pointSizeF());

    // And again, as often as clicked.
    QTest::mouseClick(header, Qt::LeftButton);
    // Clicks toggle between the two states, so an even number of further clicks ends at the
    // original values.
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(form->size(), QSize(1001, 703));
    EXPECT_EQ(number->font().pointSizeF(), 8.25);
}

// Setting 12 column 1 holds the program folder, under which F1 looks for the manual. While the
// file is missing, the help item and F1 show no viewer, no message and no request.
TEST_P(Commands, TheButtonsCallTheirRoutines)
{
    // "Beenden" hides; "Hilfe zu Tesk.Zy" and F1 without the manual show nothing.
    const QString folder = database->folder() + QStringLiteral("/Zy");
    allg.fktPsySet(12, 1, folder);
    form->ctlComButton(24)->click();
    EXPECT_FALSE(form->isVisible());
    form->show();
    menuItem(QStringLiteral("mnuDropMenuHilfe/1"))->trigger();
    act(QStringLiteral("F1"));
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(request(), QString());

    // With the manual F1 shows it, from its first page.
    const QString manual = folder + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    // Once the manual file exists, F1 opens the built-in PDF viewer on that file at page index 0.
    // The viewer is deleted at the end so it does not outlive the test.
    demo::writeManual(manual);
    act(QStringLiteral("F1"));
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownFile(), manual);
    EXPECT_EQ(zypdf::shownPage(), 0);
    delete zypdf::viewerWindow();
}

// Every entry of the window that prints, lists or exports an employee's papers has its
// routine: none of them waits, and each of the routines is reached from the window.
TEST_P(Commands, NoPrintoutOfTheRecordWaits)
{
    // Routine names as they appear before the opening parenthesis of a row's call text.
    const QStringList routines{QStringLiteral("fktPerStatusOpen"),       QStringLiteral("fktPerStatusDrucken"),
                               QStringLiteral("fktPerDruckenSteckbrief"), QStringLiteral("fktPerDispokarte"),
                               QStringLiteral("fktPerDruckenZwischenbescheid"), QStringLiteral("fktPerUnfAnzOpen"),
                               QStringLiteral("fktPerBGUnfAnzListe"),    QStringLiteral("fktPerExport"),
                               QStringLiteral("fktPerKonsistenz")};
    QSet<QString> reached;
    for (const auto &row : personal::commandTable()) {
        // Rows without a call text have a null text pointer and yield an empty name, which no
        // listed routine matches.
        const QString text = row.text ? QString::fromUtf8(row.text) : QString();
        // "fktPerExport(...)" becomes "fktPerExport": the part before the first '(' with spaces
        // trimmed.
        const QString routine = text.section(QLatin1Char('('), 0, 0).trimmed();
        if (!routines.contains(routine))
            continue;
        reached << routine;
        EXPECT_EQ(row.act, CommandAct::Routine) << row.command;
        EXPECT_NE(row.routine, nullptr) << row.command;
        EXPECT_FALSE(isWaiting(kWindow, QString::fromUtf8(row.command))) << row.command;
    }
    // Each routine must be reached by at least one row, so a routine dropped from the table fails
    // here.
    EXPECT_EQ(reached, QSet<QString>(routines.cbegin(), routines.cend()));
}

// The accident button opens the accident reports of the person shown; the list entry
// asks the year of its list.
TEST_P(Commands, TheAccidentButtonAndListEntryRunTheirRoutines)
{
    // Button 7 opens the accident reports keyed to the person number shown, 4711 here; the window
    // is deleted so the list entry below runs without it.
    setPerson(QStringLiteral("4711"), QStringLiteral("1"));
    act(QStringLiteral("ctlComButton_7"));
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->keyNr(), 4711);
    delete w;
    // The year prompt is answered as cancelled, so the list stops after asking exactly once and
    // writes no request.
    prompts.answerInput(std::nullopt);
    act(QStringLiteral("mnuDropMenuListen/23"));
    ASSERT_EQ(prompts.inputs.size(), 1u);
    EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Liste der Unfallanzeigen für Jahr:"));
    EXPECT_EQ(request(), QString());
}

// "G-Unters." opens the examinations of the person shown; "Vors.-Karte" and its menu item
// make the file of that person (here one without entries).
TEST_P(Commands, ExaminationsAndTheFileOfThePersonShown)
{
    // A person with no examinations or relevant orders, so the file commands report that there is
    // nothing to list.
    test::insertRow(conn, "tblPers", {{"persnr", 17}, {"Fil", 1}, {"name", QStringLiteral("Weiß")}});
    personnel().personKind = 0;
    setPerson(QStringLiteral("17"), QStringLiteral("1"));
    // Button 11 opens the examinations window, titled with the person number typed into the field.
    act(QStringLiteral("ctlComButton_11"));
    ASSERT_NE(frmGUnt::loaded(), nullptr);
    EXPECT_TRUE(frmGUnt::loaded()->isVisible());
    EXPECT_EQ(frmGUnt::loaded()->windowTitle(), QStringLiteral("Gesundheitsuntersuchungen für Mitarbeiter 17"));
    delete frmGUnt::loaded();
    // Button 12 and the fourth item of the operations sub-menu must give the same single message;
    // the messages are cleared before each so they are counted per command.
    for (const char *command : {"ctlComButton_12", "mnuDropMenuListenEinsatz/4"}) {
        SCOPED_TRACE(command);
        prompts.messages.clear();
        act(QString::fromLatin1(command));
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Keine Einträge (G-Untersuchungen bzw. vorsorgerelevante Aufträge).")});
    }
}

// The change and regrouping lists from "Listen" and the permit list from its button.
TEST_P(Commands, TheMasterDataListsRunFromTheirCommands)
{
    // Each list asks for a month, answered here with "03/1990"; with no matching data each reports
    // one message, in command order. They run in the program, so the request kind stays "-".
    prompts.answerInput(QStringLiteral("03/1990"));
    act(QStringLiteral("mnuDropMenuListen/21"));
    prompts.answerInput(QStringLiteral("03/1990"));
    act(QStringLiteral("mnuDropMenuListen/22"));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Keine Stammdatenänderungen in 03/1990."),
                                            QStringLiteral("Keine Mitarbeiter im Auswertungszeitraum vorhanden.")}));
    EXPECT_EQ(requestKind(), QStringLiteral("-"));

    // The permit button, by contrast, writes a host request of kind "R" naming the report.
    act(QStringLiteral("ctlComButton_21"));
    EXPECT_EQ(requestKind(), QStringLiteral("R"));
    EXPECT_EQ(request(), QStringLiteral("Mitarbeiter_Erlaubnisse"));
}

// Each test runs once for every database engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Commands, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
