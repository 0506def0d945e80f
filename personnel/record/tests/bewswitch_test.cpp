/*
 * Checks switching the personnel window between person kinds 0, 1 and 2, both with fktPerBewSwitch
 * and with the kind radio buttons. The fixture loads catalogues, prepares the window, runs its
 * load routine and keeps the loaded window. showRecord fills fields and both array lists as a load
 * would, and recordCleared checks they are empty again. expectKindShown checks the caption, button
 * colours, the employee-only buttons, other controls and the tab pages for one kind. The cases
 * cover repeated switches, emptying the data-bound lists, staying on the kind shown, an
 * out-of-range kind and the right 101 that guards leaving applicants.
 */
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "common/waiting.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyTextBox;

namespace {

const QColor kChosen(255, 216, 158); // &H9ED8FF as the platform writes it: blue 9E, green D8, red FF
const QColor kOther(58, 110, 165);   // &HA56E3A

} // namespace

class KindSwitch : public RecordTest {
protected:
    // The base set-up runs first, then catalogues, preparation and the load routine; form is the
    // window these steps leave loaded.
    void SetUp() override
    {
        RecordTest::SetUp();
        fillCatalogues();
        preparedWindow();
        fktPerFormLoad();
        form = frmPersonal::loaded();
    }

    // Something shown, as after a load.
    void showRecord()
    {
        form->control<ZyTextBox>(QStringLiteral("persnr"))->setText(QStringLiteral("4711"));
        form->control<ZyTextBox>(QStringLiteral("name"))->setText(QStringLiteral("Weiß"));
        // staat_st is filled but left out of recordCleared; the switch test expects it to keep its
        // text.
        form->control<ZyTextBox>(QStringLiteral("staat_st"))->setText(QStringLiteral("D"));
        form->control<widgets::ZyCheckBox>(QStringLiteral("Befristet"))->setValue(1);
        form->control<widgets::ZyDatePicker>(QStringLiteral("ein"))->setCurrentDate(QDate(2024, 3, 1));
        form->control<widgets::ZyComboBox>(QStringLiteral("geschl"))->setListIndex(1);
        // One row for the appointment list and one month row for the other list, so clearing shows
        // in both row counts.
        form->ListeTArray()->setArray({{1, 1, QDate(2024, 3, 1), QStringLiteral("08:00:00"), QStringLiteral("Termin"),
                                        QStringLiteral("N")}});
        form->ListeZArray()->setArray({{QStringLiteral("03/2024"), 150.0}});
        fktAllFormMarkShown(form); // as a load shows them: no edit
    }

    // True only when the number, name, fixed-term flag, entry date and sex combo are empty and
    // both array lists have no rows; combo index -1 means nothing chosen.
    bool recordCleared() const
    {
        return form->control<ZyTextBox>(QStringLiteral("persnr"))->text().isEmpty()
               && form->control<ZyTextBox>(QStringLiteral("name"))->text().isEmpty()
               && form->control<widgets::ZyCheckBox>(QStringLiteral("Befristet"))->value() == 0
               && form->control<widgets::ZyDatePicker>(QStringLiteral("ein"))->isEmpty()
               && form->control<widgets::ZyComboBox>(QStringLiteral("geschl"))->listIndex() == -1
               && form->ListeTArray()->rowCount() == 0 && form->ListeZArray()->rowCount() == 0;
    }

    // For the given kind, only its button may be checked and coloured kChosen, and the others
    // kOther. Among ctlComButton 0 to 25, employee-only buttons are on just for kind 0 and the
    // rest are on for every kind. ctlPHist, ctlAbschEintragen, ListeLZu and pages 1 and 2 of tab
    // set 4 follow kind 0, while page 0 stays enabled.
    void expectKindShown(int kind, const char *caption)
    {
        SCOPED_TRACE(caption);
        EXPECT_EQ(form->Überschrift()->text(), QString::fromUtf8(caption));
        for (int k = 0; k < 3; ++k) {
            QRadioButton *b = form->kindButton(static_cast<PersonKind>(k));
            EXPECT_EQ(b->isChecked(), k == kind) << k;
            EXPECT_EQ(b->palette().color(QPalette::Window), k == kind ? kChosen : kOther) << k;
        }
        const bool employees = kind == 0;
        EXPECT_EQ(form->employeeButtonsOn(), employees);
        for (int i = 0; i <= 25; ++i) {
            const bool employeeOnly = frmPersonal::employeeButtons().contains(i);
            // A button registered as waiting for its routine must be disabled whatever the kind.
            const bool waiting = zy::isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_%1").arg(i));
            EXPECT_EQ(form->ctlComButton(i)->isEnabled(), !waiting && (employees || !employeeOnly)) << i;
        }
        EXPECT_EQ(form->control(QStringLiteral("ctlPHist"))->isEnabled(), employees);
        EXPECT_EQ(form->control(QStringLiteral("ctlAbschEintragen"))->isEnabled(), employees);
        EXPECT_EQ(form->ListeLZu()->isEnabled(), employees);
        QTabWidget *lists = form->tabSet(4);
        EXPECT_TRUE(lists->isTabEnabled(0));
        EXPECT_EQ(lists->isTabEnabled(1), employees);
        EXPECT_EQ(lists->isTabEnabled(2), employees);
    }

    frmPersonal *form = nullptr;
};

TEST_P(KindSwitch, EachKindShowsItsCaptionColoursButtonsAndPages)
{
    test::ScriptedPrompts prompts;
    expectKindShown(0, "Personalstamm");
    // With this list, buttons 1, 2, 3, 5, 6, 13, 15 and 22 to 25 stay enabled for applicants and
    // clients.
    EXPECT_EQ(frmPersonal::employeeButtons(), (QList<int>{0, 4, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21}));

    const struct {
        quint8 kind;
        const char *caption;
    } steps[] = {{1, "Bewerberstamm"}, {2, "Klientenstamm"}, {0, "Personalstamm"}, {2, "Klientenstamm"}};
    for (const auto &s : steps) {
        showRecord();
        // Page 2 is shown before each switch, so a switch away from employees must leave it,
        // because that page gets disabled.
        form->tabSet(4)->setCurrentIndex(2);
        fktPerBewSwitch(s.kind);
        EXPECT_EQ(personnel().personKind, s.kind);
        expectKindShown(s.kind, s.caption);
        EXPECT_TRUE(recordCleared()) << s.caption;
        EXPECT_EQ(form->control<ZyTextBox>(QStringLiteral("staat_st"))->text(), QStringLiteral("D"))
            << "the window's own fields are not cleared";
        if (s.kind != 0) {
            EXPECT_EQ(form->tabSet(4)->currentIndex(), 0) << "a switched-off page is not left shown";
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(KindSwitch, EmptiesTheDataBoundListsForApplicantsAndClients)
{
    // A contract loaded into Adodc3 first shows that the switch empties a list that held rows.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, persnr, Fil, vwl_vertr) VALUES (?, ?, ?, ?)"),
             {1, 4711, 1, QStringLiteral("[Vertragsnummer]")});
    form->Adodc3()->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblVWL WHERE (persnr=?) AND (Fil=?)"), {4711, 1});
    form->Adodc3()->refresh();
    ASSERT_EQ(form->Adodc3()->model()->rowCount(), 1);

    fktPerBewSwitch(1);
    for (GridDataControl *control : {form->Adodc3(), form->Adodc4()}) {
        EXPECT_TRUE(control->recordSource().isEmpty());
        EXPECT_EQ(control->model()->rowCount(), 0);
        // The emptied model still carries the grid's field layout; for Adodc3 that is 13 columns.
        EXPECT_GT(control->model()->columnCount(), 0) << "the grid keeps its columns";
    }
    EXPECT_EQ(form->Adodc3()->model()->columnCount(), 13);
    // Adodc5 is checked for rows and record source only, not for columns.
    EXPECT_EQ(form->Adodc5()->model()->rowCount(), 0);
    EXPECT_TRUE(form->Adodc5()->recordSource().isEmpty());
}

TEST_P(KindSwitch, TheKindShownChangesNothing)
{
    test::ScriptedPrompts prompts;
    showRecord();
    // Switching to kind 0 while it is shown and clicking its button must keep the name and the
    // list row.
    fktPerBewSwitch(0);
    form->kindButton(PersonKind::Employee)->click();
    EXPECT_EQ(form->control<ZyTextBox>(QStringLiteral("name"))->text(), QStringLiteral("Weiß"));
    EXPECT_EQ(form->ListeTArray()->rowCount(), 1);
    expectKindShown(0, "Personalstamm");

    // This switch clears the record, so showRecord refills it before clicking the applicant button
    // already checked.
    fktPerBewSwitch(1);
    showRecord();
    form->kindButton(PersonKind::Applicant)->click();
    EXPECT_EQ(form->control<ZyTextBox>(QStringLiteral("persnr"))->text(), QStringLiteral("4711"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(KindSwitch, TheKindButtonsSwitch)
{
    form->kindButton(PersonKind::Client)->click();
    EXPECT_EQ(personnel().personKind, 2);
    expectKindShown(2, "Klientenstamm");
    form->kindButton(PersonKind::Applicant)->click();
    expectKindShown(1, "Bewerberstamm");
    form->kindButton(PersonKind::Employee)->click();
    expectKindShown(0, "Personalstamm");
}

TEST_P(KindSwitch, AKindThatIsNoneClearsAndKeepsTheRest)
{
    fktPerBewSwitch(1);
    showRecord();
    // Kind 3 lies outside 0 to 2: the record is cleared, but the kind stays 1 and the window keeps
    // showing applicants.
    clsZyPers().fktExpPerBewSwitch(3);
    EXPECT_EQ(personnel().personKind, 1);
    expectKindShown(1, "Bewerberstamm");
    EXPECT_TRUE(recordCleared());
}

TEST_P(KindSwitch, WithoutRight101TheApplicantsStaySilently)
{
    fktPerBewSwitch(1);
    allg.setUser_lngLevel(10); // above the level that function 101 allows
    showRecord();
    test::ScriptedPrompts prompts;
    // Denied right 101, the employee button clears the record yet leaves kind 1 shown, and no
    // message appears.
    form->kindButton(PersonKind::Employee)->click();
    EXPECT_EQ(personnel().personKind, 1);
    expectKindShown(1, "Bewerberstamm");
    EXPECT_TRUE(recordCleared());
    EXPECT_TRUE(prompts.messages.empty());

    // The right is asked for the session branch.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (?, ?, ?, ?, ?)"),
             {5, 1, 101, 2, 1});
    // Group 5 of SN 1 holds right 101 only for branch 2, so switching fails for branch 1 and
    // succeeds once the session branch is 2.
    allg.setUser_lngGrpID(5);
    allg.setUser_lngGrpSN(1);
    fktPerBewSwitch(0);
    EXPECT_EQ(personnel().personKind, 1) << "branch 1 has no right";
    allg.setMandant(2);
    fktPerBewSwitch(0);
    EXPECT_EQ(personnel().personKind, 0);
    expectKindShown(0, "Personalstamm");
}

// One instance of the suite per engine from test::engines.
INSTANTIATE_TEST_SUITE_P(Engines, KindSwitch, testing::ValuesIn(test::engines()), test::engineName);
