/*
 * Tests the step buttons and number fields of the personnel window, once per database engine. Each
 * test seeds the people from office(), loads one person with fktPerPNr, clears the scripted
 * prompts, presses a button through click() and then checks the shown fields, the prompt texts
 * and, where it matters, stored rows or statement counts. The form, the prompts, the seeding
 * helpers and the connection all come from the EditTest fixture.
 */
#include "editfixture.h"

#include "common/session.h"
#include "personnel/record/personpicker.h"
#include "common/waiting.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Expected text of the save question that a step asks when the shown record has changes.
const QString kSave = QStringLiteral("Änderungen speichern?");

} // namespace

class Navigation : public EditTest {
protected:
    // Branch 1 in number order 1001, 1005, 1006, 1011; in name order 1001 and 1006 (the
    // same name, by number), 1005 and 1011, both with an apostrophe. Branch 2 has 1003.
    void office()
    {
        // Each tuple becomes one employee in branch fil. The literals are narrow strings, so
        // fromUtf8 turns them into the name and vorname values.
        for (const auto &[persnr, name, vorname, fil] :
             {std::tuple{1001, "Meier", "Anna", 1}, std::tuple{1005, "O'Brien", "Sean", 1},
              std::tuple{1006, "Meier", "Anna", 1}, std::tuple{1011, "Z'graggen", "Zoe", 1},
              std::tuple{1003, "Abel", "Ben", 2}})
            employee(persnr, {{QStringLiteral("name"), QString::fromUtf8(name)},
                              {QStringLiteral("vorname"), QString::fromUtf8(vorname)}}, fil);
    }
    // An ASSERT here ends only this helper, not the test. A missing or disabled button is still
    // recorded as a fatal failure and is never clicked.
    void click(const char *button)
    {
        auto *b = form->control<QAbstractButton>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
};

// Number order in branch 1 is 1001, 1005, 1006, 1011. For example, 1006 with ctlNumLinks shows
// 1005. Only a press past either end shows a message, and the shown person then stays the same.
TEST_P(Navigation, StepsByNumberAndByNameAndTellsTheEnds)
{
    office();
    // An empty message means that no prompt is expected for that case.
    const struct {
        int from;
        const char *button;
        int shown;
        QString message;
    } cases[] = {
        {1001, "ctlNumLinks", 1001, QStringLiteral("Die Nummer 1001 ist die kleinste Personalnummer.")},
        {1001, "ctlNumRechts", 1005, {}},
        {1006, "ctlNumLinks", 1005, {}},
        {1011, "ctlNumRechts", 1011, QStringLiteral("Die Nummer 1011 ist die grösste Personalnummer.")},
        // The same name continues with branch and number.
        {1001, "ctlAlphRechts", 1006, {}},
        {1006, "ctlAlphLinks", 1001, {}},
        {1006, "ctlAlphRechts", 1005, {}},
        {1005, "ctlAlphRechts", 1011, {}},
        {1011, "ctlAlphLinks", 1005, {}},
        {1001, "ctlAlphLinks", 1001,
         QStringLiteral("Der Name 'MeierAnna11001' ist die erste in der alphabetischen Reihenfolge.")},
        {1011, "ctlAlphRechts", 1011,
         QStringLiteral("Der Name 'Z'graggenZoe11011' ist die letzte in der alphabetischen Reihenfolge.")},
    };
    for (const auto &c : cases) {
        // Labels every failure inside the loop with the starting number and the button.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.from).arg(QLatin1String(c.button)).toStdString());
        fktPerPNr(c.from, 1);
        // Only the prompts of this one click are compared.
        prompts.messages.clear();
        // Counts statements from here, so that only the click's own queries are measured.
        const quint64 before = db::statementCount();
        click(c.button);
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(shown("persnr"), QString::number(c.shown));
        EXPECT_EQ(shown("persnr_E"), QString::number(c.shown));
        // Branch 2's 1003 is never reached, because the steps stay in the branch of the loaded
        // person.
        EXPECT_EQ(shown("Fil"), QStringLiteral("1"));
        if (!c.message.isEmpty()) {
            // At an end, a single statement both looks for the neighbour and finds none.
            EXPECT_EQ(db::statementCount() - before, 1u) << "one statement finds the neighbour";
        }
    }
}

// After fktPerBewSwitch, the steps run over the applicant or client table alone. The employees
// 1001 and up do not count, so 50000 is the smallest number there. In name order Adam (50004)
// precedes Bauer (50000).
TEST_P(Navigation, ApplicantsAndClientsStepInTheirOwnNumbers)
{
    office();
    for (const auto &[kind, table] : {std::pair{1, "tblBew"}, std::pair{2, "tblKlienten"}}) {
        SCOPED_TRACE(table);
        fktPerBewSwitch(static_cast<quint8>(kind));
        person(table, 50000, {{QStringLiteral("name"), QStringLiteral("Bauer")}});
        person(table, 50004, {{QStringLiteral("name"), QStringLiteral("Adam")}});
        fktPerPNr(50000, 1);
        prompts.messages.clear();
        click("ctlNumLinks");
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Die Nummer 50000 ist die kleinste Personalnummer.")});
        click("ctlAlphRechts");
        // Prompts are not cleared between the two clicks, so the second message is the last of two
        // texts.
        EXPECT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts().last(),
                  QStringLiteral("Der Name 'Bauer150000' ist die letzte in der alphabetischen Reihenfolge."));
        click("ctlAlphLinks");
        EXPECT_EQ(shown("persnr"), QStringLiteral("50004"));
        EXPECT_EQ(shown("name"), QStringLiteral("Adam"));
    }
}

// With no person loaded, all four buttons are enabled, yet pressing them shows nothing. The three
// fktPerZuPersonalnummer calls carry an unusable number, an empty one or a key that is no number,
// and none of them prompts or fills a field.
TEST_P(Navigation, WithoutANumberOrWithAKeyThatIsNoNumberNothingHappens)
{
    office();
    for (const char *button : {"ctlNumLinks", "ctlNumRechts", "ctlAlphLinks", "ctlAlphRechts"})
        click(button);
    fktPerZuPersonalnummer(form, QStringLiteral("9"), QStringLiteral("10a"));
    fktPerZuPersonalnummer(form, QStringLiteral("9"), QString());
    fktPerZuPersonalnummer(form, QStringLiteral("X"), 1001);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(shown("persnr_E"), QString());
    EXPECT_EQ(shown("name"), QString());
}

// Runs No first, then Yes. Either answer still steps on to 1005 Sean, and only the Yes run writes
// its change.
TEST_P(Navigation, TheShownRecordIsSavedBeforeTheStep)
{
    office();
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        fktPerPNr(1001, 1);
        type("vorname", answer == MsgResult::Yes ? QStringLiteral("Emil") : QStringLiteral("Otto"));
        prompts.messages.clear();
        prompts.answer(answer);
        click("ctlNumRechts");
        EXPECT_EQ(prompts.texts(), QStringList{kSave});
        EXPECT_EQ(shown("persnr"), QStringLiteral("1005"));
        EXPECT_EQ(shown("vorname"), QStringLiteral("Sean"));
    }
    // Only the Yes run's "Emil" reached the table; the No run's "Otto" was dropped.
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM Zy.tblPers WHERE persnr=1001")).toString(),
              QStringLiteral("Emil"));
    // The end of the order leaves the changes in the window, unasked.
    fktPerPNr(1001, 1);
    type("vorname", QStringLiteral("Karl"));
    prompts.messages.clear();
    // At the lower end the step does not move, so no save question is asked and the typed "Karl"
    // stays.
    click("ctlNumLinks");
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Die Nummer 1001 ist die kleinste Personalnummer.")});
    EXPECT_EQ(shown("vorname"), QStringLiteral("Karl"));
}

// Employee 1000 sits in the consolidated branch 999999. A step from it searches every branch and
// loads the neighbour under that neighbour's own branch.
TEST_P(Navigation, AllBranchesStepOverEveryBranchAndLoadTheNeighbourUnderItsOwn)
{
    office();
    employee(1000, {{QStringLiteral("name"), QStringLiteral("Konsolidiert")}}, 999999);
    fktPerPNr(1000, 999999);
    prompts.messages.clear();
    click("ctlNumRechts");
    EXPECT_EQ(prompts.texts(), QStringList()) << "no creation question";
    EXPECT_EQ(shown("persnr"), QStringLiteral("1001"));
    EXPECT_EQ(shown("Fil"), QStringLiteral("1"));

    fktPerPNr(1000, 999999);
    click("ctlAlphLinks"); // "Konsolidiert..." follows "Abel..." of branch 2
    EXPECT_EQ(shown("persnr"), QStringLiteral("1003"));
    EXPECT_EQ(shown("Fil"), QStringLiteral("2"));
    // Exactly one row in branch 999999 shows that the steps created no record there.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE Fil=999999")).toInt(), 1);

    // A session in consolidated mode goes on over every branch from there.
    allg.setMandant(999999);
    click("ctlNumRechts");
    EXPECT_EQ(shown("persnr"), QStringLiteral("1005"));
    EXPECT_EQ(shown("Fil"), QStringLiteral("1"));
    EXPECT_EQ(prompts.texts(), QStringList());
}

TEST_P(Navigation, TheStepButtonsAndTheNameKeyFollowTheWindow)
{
    office();
    fktPerPNr(1005, 1);
    // The key joins name, vorname, branch and number, e.g. O'Brien, Sean, 1, 1005 gives
    // "O'BrienSean11005".
    EXPECT_EQ(personal::personKey(form), QStringLiteral("O'BrienSean11005"));
    type("name", QStringLiteral("  Zz "));
    // The typed name is taken trimmed: "  Zz " gives "Zz".
    EXPECT_EQ(personal::personKey(form), QStringLiteral("ZzSean11005"));
    for (const char *button : {"ctlNumLinks", "ctlNumRechts", "ctlAlphLinks", "ctlAlphRechts"})
        EXPECT_FALSE(zy::isWaiting(QStringLiteral("frmPersonal"), QString::fromLatin1(button))) << button;
}

// Each pass first hides any open picker and resets the calling form and controls. This way each
// field proves on its own that the picker opens and is told to fill persnr_E and Fil.
TEST_P(Navigation, ADoubleClickOnANumberFieldOpensThePickerForTheWindow)
{
    office();
    for (const char *field : {"persnr_E", "persnr"}) {
        SCOPED_TRACE(field);
        if (frmPersAuswahl *open = frmPersAuswahl::loaded())
            open->hide();
        session().frmCallingForm = nullptr;
        session().strCallingCtl = {};
        QTest::mouseDClick(form->control(QString::fromLatin1(field)), Qt::LeftButton);
        // A double click ends with the button let go; QTest's leaves it held down.
        QTest::mouseRelease(form->control(QString::fromLatin1(field)), Qt::LeftButton);
        ASSERT_NE(frmPersAuswahl::loaded(), nullptr);
        EXPECT_TRUE(frmPersAuswahl::loaded()->isVisible());
        EXPECT_EQ(session().frmCallingForm, form);
        EXPECT_EQ(session().strCallingCtl[0], QStringLiteral("persnr_E"));
        EXPECT_EQ(session().strCallingCtl[1], QStringLiteral("Fil"));
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The step by name reads the number view's key through an index of the person table,
// per branch and over all branches: the view and the index build the key alike.
TEST_P(Navigation, TheNameOrderKeyIsReadThroughAnIndex)
{
    // Turning sequential scans off makes PostgreSQL pick an index even on tiny tables, so the plan
    // shows whether a usable index exists.
    const bool pg = db::engineOf(conn) == db::Engine::PostgreSQL;
    if (pg)
        db::exec(conn, QStringLiteral("SET enable_seqscan = off"));
    for (const auto &[view, table] : {std::pair{"qryPersID", "tblPers"}, std::pair{"qryBewID", "tblBew"},
                                      std::pair{"qryKliID", "tblKlienten"}}) {
        // The per-branch filter must use the index that leads with Fil; the all-branch filter must
        // use the index on persid alone.
        for (const auto &[filter, index] : {std::pair{"Fil=1", "_fil_persid"}, std::pair{"Fil<>0", "_persid"}}) {
            SCOPED_TRACE(std::string(view) + " " + filter);
            db::Result plan = db::exec(
                conn, QStringLiteral("%1 SELECT persnr, Fil FROM Zy.%2 WHERE (%3) AND (persid>'M') ORDER BY persid ASC "
                                     "LIMIT 1")
                          .arg(pg ? QStringLiteral("EXPLAIN") : QStringLiteral("EXPLAIN QUERY PLAN"),
                               QLatin1String(view), QLatin1String(filter)));
            QString text;
            while (plan.next())
                text += plan.value(pg ? 0 : 3).toString() + QLatin1Char('\n');
            const QString name = QStringLiteral("ix_") + QLatin1String(table) + QLatin1String(index);
            // The name must be followed by a space or a line end, so that a longer index name
            // starting with the same text does not count.
            EXPECT_TRUE(text.contains(name + QLatin1Char(' '), Qt::CaseInsensitive)
                        || text.contains(name + QLatin1Char('\n'), Qt::CaseInsensitive))
                << text.toStdString();
            // In SQLite, a temporary B-tree means a separate sort was needed. Its absence shows
            // that the index also yields the ORDER BY.
            EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
        }
    }
}

// One instance per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Navigation, testing::ValuesIn(test::engines()), test::engineName);
