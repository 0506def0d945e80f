/*
 * Checks the clsZyPers members the host calls: preparing and opening the personnel window, the
 * kind property, focus and closing, members that wait for their routines, account members guarded
 * by right 101, and the vacation entitlement. The fixture keeps one clsZyPers and prepares the
 * window with steps 1 and 2. On tear-down it empties the KDNR registry value, so no case sees
 * another's customer number. branchItems reads column 1 of each branch combo entry, which the
 * opening cases use to see which branches get added.
 */
#include "common/forms/formframework.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/paydata/urlaubsanspruch.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Machine registry key whose KDNR value the first case sets and tear-down empties.
const QString kKey = QStringLiteral("SOFTWARE\\Vantor\\tesk.Zy\\1.80\\Zy");

QStringList branchItems(frmPersonal *form)
{
    auto *box = form->control<widgets::ZyComboBox>(QStringLiteral("Fil"));
    QStringList out;
    for (int i = 0; i < box->listCount(); ++i)
        out << box->listItemText(i, 1);
    return out;
}

} // namespace

class PersonnelClass : public RecordTest {
protected:
    void TearDown() override
    {
        // The registry value is emptied before the base tear-down runs.
        Registry::write(Registry::LocalMachine, kKey, QStringLiteral("KDNR"), QString());
        RecordTest::TearDown();
    }
    // The host's preparation: create the window, set it up.
    frmPersonal *prepare()
    {
        pers.fktVBPersPreStart(1);
        pers.fktVBPersPreStart(2);
        return frmPersonal::loaded();
    }
    clsZyPers pers;
};

TEST_P(PersonnelClass, OpenShowsEmployeesAndTheSessionBranch)
{
    fillCatalogues();
    // Opening copies this value into the session's gvarKDNR.
    Registry::write(Registry::LocalMachine, kKey, QStringLiteral("KDNR"), QStringLiteral("40815"));
    test::ScriptedPrompts prompts;
    frmPersonal *form = prepare();
    ASSERT_NE(form, nullptr);
    // Preparation leaves the window hidden; only opening shows it.
    EXPECT_FALSE(form->isVisible());

    allg.setMandant(QStringLiteral("999999"));
    // Opening returns an invalid QVariant, that is, no value.
    EXPECT_FALSE(pers.fktVBPersOpen().isValid());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(session().gvarKDNR.toString(), QStringLiteral("40815"));
    // The session branch 999999 is not among the table's branches 1 to 3, so it is appended and
    // selected.
    EXPECT_EQ(branchItems(form), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("999999")}));
    EXPECT_EQ(form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->text(), QStringLiteral("999999"));
    EXPECT_EQ(personnel().personKind, 0);

    form->hide();
    form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(QStringLiteral("2"));
    // Branch 0 is not added, and the combo keeps the "2" set before the call.
    allg.setMandant(QStringLiteral("0"));
    pers.fktVBPersOpen();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(branchItems(form).size(), 4) << "branch 0 is not added";
    EXPECT_EQ(form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->text(), QStringLiteral("2"));

    // A branch of the table, and one added before, are not listed again.
    for (const char *branch : {"1", "999999", "1"}) {
        // Branch 1 comes from the table and 999999 was added earlier; neither is listed twice,
        // including when 1 is opened again.
        allg.setMandant(QString::fromLatin1(branch));
        pers.fktVBPersOpen();
        EXPECT_EQ(branchItems(form).join(QLatin1Char(' ')), QStringLiteral("1 2 3 999999")) << branch;
        EXPECT_EQ(form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->text(), QString::fromLatin1(branch));
    }

    // A branch that is no number fails the call.
    allg.setMandant(QStringLiteral("Nord"));
    // A session branch that is not a number makes opening throw VbError.
    EXPECT_THROW(pers.fktVBPersOpen(), VbError);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(PersonnelClass, OpenFromApplicantsNeedsRight101)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = prepare();
    pers.fktExpPerBewSwitch(1);
    form->control<widgets::ZyTextBox>(QStringLiteral("name"))->setText(QStringLiteral("Kowalska"));
    fktAllFormMarkShown(form); // as a load shows it: no edit
    // Level 10 denies right 101: opening keeps kind 1 and clears the name. Level 1 then lets
    // opening switch to employees.
    allg.setUser_lngLevel(10);
    pers.fktVBPersOpen();
    EXPECT_EQ(personnel().personKind, 1);
    EXPECT_EQ(form->Überschrift()->text(), QStringLiteral("Bewerberstamm"));
    EXPECT_TRUE(form->control<widgets::ZyTextBox>(QStringLiteral("name"))->text().isEmpty());
    allg.setUser_lngLevel(1);
    pers.fktVBPersOpen();
    EXPECT_EQ(personnel().personKind, 0);
    EXPECT_EQ(form->Überschrift()->text(), QStringLiteral("Personalstamm"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(PersonnelClass, TheKindPropertyStoresAByteWithoutSwitchingTheWindow)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = prepare();
    const QVariant start = pers.VBPersBewSwitch();
    // The property reads back as an unsigned char variant, starting at 0.
    EXPECT_EQ(start.metaType().id(), QMetaType::UChar);
    EXPECT_EQ(start.toInt(), 0);

    // Setting the property changes only the stored kind: the window that fktExpPerPNr loads
    // afterwards still shows the employee caption, button and buttons.
    pers.setVBPersBewSwitch(1);
    EXPECT_EQ(personnel().personKind, 1);
    EXPECT_EQ(pers.VBPersBewSwitch().toInt(), 1);
    prompts.answer(MsgResult::No); // applicant 17 does not exist: the load offers to create it
    pers.fktExpPerPNr(17, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Überschrift()->text(), QStringLiteral("Personalstamm"));
    EXPECT_TRUE(form->kindButton(PersonKind::Employee)->isChecked());
    EXPECT_TRUE(form->employeeButtonsOn());

    // Text holding a number is accepted as the kind.
    pers.setVBPersBewSwitch(QStringLiteral("2"));
    EXPECT_EQ(personnel().personKind, 2);
    const struct {
        QVariant value;
        int error;
    } refused[] = {{300, 6}, {-1, 6}, {vb::Null(), 94}, {QStringLiteral("Klienten"), 13}};
    for (const auto &r : refused) {
        try {
            pers.setVBPersBewSwitch(r.value);
            ADD_FAILURE() << "accepted " << r.value.toString().toStdString();
        } catch (const VbError &e) {
            EXPECT_EQ(e.number(), r.error);
        }
        EXPECT_EQ(personnel().personKind, 2);
    }
    // The only prompt of the whole case is the offer to create the missing record.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Neuen Datensatz anlegen?")});
}

TEST_P(PersonnelClass, PreparationStepsAndFocus)
{
    test::ScriptedPrompts prompts;
    // Step 3 alone loads no window and leaves bolPersReady false.
    pers.fktVBPersPreStart(3);
    EXPECT_EQ(frmPersonal::loaded(), nullptr);
    EXPECT_FALSE(personnel().bolPersReady);

    pers.fktVBPersPreStart(1);
    frmPersonal *form = frmPersonal::loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(personnel().bolPersReady);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesk.Zy Personalmenü"));

    // Focus with any argument shows the prepared window.
    pers.fktVBPersFokus(QStringLiteral("egal"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(PersonnelClass, ClosingHidesTheWindowUntilTheShutDown)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = prepare();
    pers.fktVBPersOpen();
    form->control<widgets::ZyTextBox>(QStringLiteral("name"))->setText(QStringLiteral("Weiß"));
    // Closing is refused, and after unloading the window is hidden but still loaded; focus brings
    // it back with the name kept. Only the shutdown followed by unloading removes it.
    EXPECT_FALSE(form->close());
    unloadWindows();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(frmPersonal::loaded(), form);
    pers.fktVBPersFokus(QString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->control<widgets::ZyTextBox>(QStringLiteral("name"))->text(), QStringLiteral("Weiß"));

    allg.fktShutDown();
    unloadWindows();
    EXPECT_EQ(frmPersonal::loaded(), nullptr);
}

TEST_P(PersonnelClass, MembersWaitingForTheirRoutinesDoNothingVisible)
{
    test::ScriptedPrompts prompts;
    session().focusBack = QStringLiteral("Personalmenü");
    // The command record and focusBack are kept, to show the waiting members change neither.
    const RepParams command = session().command().record();
    pers.fktPerQualSucheÖffnen(1);
    pers.fktExpBerÜbersicht();
    pers.fktExpPerUrlKorr(17, 1, 2024);
    pers.fktDebQualÖffnen(QStringLiteral("12"), QStringLiteral("x"), 3);
    // The member is called with text and with number arguments; neither opens anything.
    pers.fktDebQualÖffnen(12, 1, 3);
    EXPECT_EQ(frmPersonal::loaded(), nullptr);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(session().command().record(), command);
    EXPECT_EQ(session().focusBack, QStringLiteral("Personalmenü"));
    // The list runs (here its month is not given); FocusBack ends empty all the same.
    prompts.answerInput(std::nullopt);
    pers.fktVBPerKKListe(1, 0);
    EXPECT_TRUE(session().focusBack.isEmpty());
}

// The account members ask right 101 of the session's branch: denied, the user is told and
// nothing runs; granted, the routines ask their questions.
TEST_P(PersonnelClass, AccountMembersAskTheRightOfThePersonnelArea)
{
    test::ScriptedPrompts prompts;
    // Level 8 denies right 101: each of the three members shows the access message once, asks
    // nothing and opens no list.
    session().typUser.lngLevel = 8;
    pers.fktExpPerAbschlagsliste(4);
    pers.fktExpPerZKto(0, 17, 1, 1);
    pers.fktPerSachSucheÖffnen(17, 1);
    EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")));
    EXPECT_TRUE(prompts.inputs.empty());
    EXPECT_EQ(frmAusgListe::loaded(), nullptr);

    session().typUser.lngLevel = 0;
    // With level 0 the first member asks one input, which is cancelled. A non-numeric person opens
    // no list, and person 17 opens one titled with the number.
    prompts.answerInput(std::nullopt);
    pers.fktExpPerAbschlagsliste(4);
    EXPECT_EQ(prompts.inputs.size(), 1u);
    pers.fktPerSachSucheÖffnen(QStringLiteral("x"), 1);
    EXPECT_EQ(frmAusgListe::loaded(), nullptr);
    pers.fktPerSachSucheÖffnen(17, 1);
    ASSERT_NE(frmAusgListe::loaded(), nullptr);
    EXPECT_EQ(frmAusgListe::loaded()->windowTitle(), QStringLiteral("Ausgabeliste für Mitarbeiter 17"));
    // The list window is deleted so that none stays loaded for later cases.
    delete frmAusgListe::loaded();
}

TEST_P(PersonnelClass, TheVacationEntitlementIsTheRoutines)
{
    // Person 17 entered on the first day of 2024 with 5 days carried over and 1 day taken.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, ein, url_vorjahr, url_genommen) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
             {17, 1, QStringLiteral("Weiß"), QDate(2024, 1, 1), 5.0, 1.0});
    test::ScriptedPrompts prompts;
    const float entitlement = pers.fktExpPerUrlaubsanspruch(17, 1, QDate(2024, 5, 1), QString(), 0);
    EXPECT_GT(entitlement, 0.0f) << "the carry-over of the entry year at least";
    // The member must give the module routine's result for the same arguments, with and without
    // the optional last date.
    EXPECT_EQ(entitlement, fktPerUrlaubsanspruch(17, 1, QDate(2024, 5, 1), QString(), 0));
    EXPECT_EQ(pers.fktExpPerUrlaubsanspruch(17, 1, QDate(2024, 5, 1), QString(), 0, QDate(2024, 1, 31)),
              fktPerUrlaubsanspruch(17, 1, QDate(2024, 5, 1), QString(), 0, QDate(2024, 1, 31)));
    // For a person not in the table the entitlement is 0.
    EXPECT_EQ(pers.fktExpPerUrlaubsanspruch(18, 1, QDate(2024, 5, 1), QString(), 0), 0.0f) << "unknown employee";
    EXPECT_TRUE(prompts.messages.empty());
}

// One instance of the suite per engine from test::engines.
INSTANTIATE_TEST_SUITE_P(Engines, PersonnelClass, testing::ValuesIn(test::engines()), test::engineName);
