/*
 * Drives the search window as a user would. Each test fills rows of field, comparison, value and
 * conjunction, clicks a button, and then checks the prompts shown and the statement and values
 * given to the person picker. It also checks the sort list, the filter that remains current and
 * the list request passed to a fake host. The fixture replaces the search target and the person
 * picker with hooks that record what they receive. Every test runs once per database engine.
 */
#include "common/personpicker.h"
#include "common/suchen/frmSuchen.h"
#include "platform/widgets/zycombobox.h"
#include "suchfixture.h"
#include "testsupport/fakehost.h"

#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Expected both as the prompt text of an invalid search and as the sign that the previous filter
// must still be current.
const QString kUngueltig = QStringLiteral("Ungültige Suchanfrage.\nBitte überprüfen Sie den Vergleichsoperator.");

class SuchLauf : public SuchTest {
protected:
    void SetUp() override
    {
        SuchTest::SetUp();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.setUser_lngLevel(7); // searching employees (101) needs level 7 or lower, applicants (1) 8
        // The lambda reads ziel at each call, so RightsOfTheKind can switch to the applicants'
        // view between two clicks.
        setSearchTargetHook([this] { return ziel; });
        // Records instead of opening a window: the last statement, its values and how many times a
        // picker was opened.
        setPersonPickerHook([this](const QString &sql, const QVariantList &values) {
            pickerSql = sql;
            pickerValues = values;
            ++pickerOpened;
        });
        // Opened only after both hooks are in place.
        form = fktAllSuchenOpen(QStringLiteral("Personal"));
    }
    void TearDown() override
    {
        // Both hooks capture this, so they are cleared before the fixture goes away.
        setSearchTargetHook({});
        setPersonPickerHook({});
        SuchTest::TearDown();
    }
    // row is 0 to 2: K1 takes the field, G1 the comparison and F1 the value.
    void fill(int row, const char *feld, const char *vergleich, const char *wert)
    {
        form->K1(row)->setText(QString::fromUtf8(feld));
        form->G1(row)->setText(QString::fromUtf8(vergleich));
        form->F1(row)->setEditText(QString::fromUtf8(wert));
    }
    QStringList sortEntries() const
    {
        QStringList out;
        // Each entry reads column 1, a slash, then column 2, e.g. "name/Name".
        for (int i = 0; i < form->ctlSort()->listCount(); ++i)
            out << form->ctlSort()->listItemText(i, 1) + QLatin1Char('/') + form->ctlSort()->listItemText(i, 2);
        return out;
    }

    // Employees' view with right 101 by default.
    SearchTarget ziel{QStringLiteral("Zy.qryPerSuche"), 101};
    frmSuchen *form = nullptr;
    QString pickerSql;
    QVariantList pickerValues;
    int pickerOpened = 0;
};

} // namespace

TEST_P(SuchLauf, TheWindowIsSetUpAsTheListsSay)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mitarbeiter/Bewerber suchen"));
    EXPECT_EQ(form->lblPers(2)->text(), QStringLiteral("Suchfeld 1"));
    EXPECT_EQ(form->lblPers(0)->text(), QStringLiteral("Suchfeld 2"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->K1(i)->listCount(), 29);
        EXPECT_EQ(form->G1(i)->listCount(), 9);
        EXPECT_EQ(form->F1(i)->listItemText(1, 2), QStringLiteral("leer"));
    }
    EXPECT_EQ(form->L1(1)->listItemText(1, 1), QStringLiteral("ODER"));
    // Printing stays disabled until a search has found hits.
    EXPECT_FALSE(form->ctlSuchen(2)->isEnabled());
    EXPECT_EQ(form->ctlSuchen(2)->toolTip(), QStringLiteral("Suchergebnis als Liste drucken"));
}

// Asked for again while another window is in front, the search window comes to the front.
TEST_P(SuchLauf, AskedForAgainTheWindowComesToTheFront)
{
    // Another window is made active first, so the check below proves the search window was brought
    // forward and not merely left in front.
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    // The open window is returned again; no second one is made.
    EXPECT_EQ(fktAllSuchenOpen(QStringLiteral("Personal")), form);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), form);
}

// Hits open the picker on a bound statement of the persons' keys; the sort list gets the
// three fixed entries and each searched column the list statement has.
TEST_P(SuchLauf, HitsOpenThePickerAndFillTheSortList)
{
    // Traced: "mai" matches Maier (1001, 2001) but not Meyer; the town matches 1001's "Berlin "
    // once trimmed; branch 1 then leaves only 1001.
    fill(0, "Name", "enthält", "mai");
    form->L1(0)->setText(QStringLiteral("UND"));
    fill(1, "Ort", "=", "Berlin");
    form->L1(1)->setText(QStringLiteral("UND"));
    fill(2, "Email", "=", "*");
    test::ScriptedPrompts prompts;
    form->ctlSuchen(0)->click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(pickerOpened, 1);
    EXPECT_TRUE(pickerSql.startsWith(QStringLiteral(
        "SELECT DISTINCT persnr, Fil FROM Zy.qryPerSuche WHERE (Stichtag = ?) AND (persnr>0) AND (Fil = ?) AND (")));
    EXPECT_EQ(keys(pickerSql, pickerValues), QList<int>{1001});
    EXPECT_TRUE(form->ctlSuchen(2)->isEnabled());
    // Email is searched too, but only name and ort follow the three fixed entries.
    EXPECT_EQ(sortEntries(), (QStringList{QStringLiteral("persnr/Personalnummer"), QStringLiteral("name_komplett/Name"),
                                          QStringLiteral("ein/Eintrittsdatum"), QStringLiteral("name/Name"),
                                          QStringLiteral("ort/Ort")}));
    // The current filter text spells the values out, while the picker's statement above carries
    // placeholders.
    EXPECT_EQ(aktuellerSuchFilter().text,
              QStringLiteral("(persnr>0) AND Fil=1 AND (name LIKE '%mai%') AND ((TRIM(ort)='Berlin') AND "
                             "(STRING(Email, ' ', Email2) IS NOT NULL))"));

    // All branches: no branch term.
    allg.setMandant(999999);
    // With the branch term gone, 2001 (Maier, branch 2) joins 1001.
    form->ctlSuchen(0)->click();
    ASSERT_EQ(pickerOpened, 2);
    EXPECT_FALSE(pickerSql.contains(QStringLiteral("(Fil = ?)")));
    EXPECT_EQ(keys(pickerSql, pickerValues), (QList<int>{1001, 2001}));
}

TEST_P(SuchLauf, MessagesOfTheRunAndTheFilterThatStays)
{
    // One step per click on row 0: the prompts expected, whether the picker opens, and whether
    // printing is enabled afterwards.
    const struct {
        const char *feld, *vergleich, *wert, *l1;
        QStringList messages;
        bool picker;
        bool liste;
    } steps[] = {
        {"Name", "=", "Meyer", "", {}, true, true},
        // Typed SQL is no number: invalid, the filter of the search before stays.
        {"Personalnummer", "=", "1) OR (1=1", "", {kUngueltig}, false, true},
        {"Name", "=", "O'Brien'); DELETE", "", {}, true, true},
        {"Name", "=", "Niemand", "", {QStringLiteral("Keine Mitarbeiter / Bewerber mit diesem Suchmuster vorhanden.")},
         false, false},
    };
    // pickerOpened is never reset, so the expected count accumulates over the steps.
    int opened = 0;
    QString filter;
    for (const auto &s : steps) {
        fill(0, s.feld, s.vergleich, s.wert);
        test::ScriptedPrompts prompts;
        form->ctlSuchen(0)->click();
        EXPECT_EQ(prompts.texts(), s.messages) << s.wert;
        if (!s.messages.isEmpty()) {
            EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
        }
        opened += s.picker ? 1 : 0;
        EXPECT_EQ(pickerOpened, opened) << s.wert;
        EXPECT_EQ(form->ctlSuchen(2)->isEnabled(), s.liste) << s.wert;
        // After the invalid step, the filter is still that of the Meyer search before it.
        if (s.messages == QStringList{kUngueltig}) {
            EXPECT_EQ(aktuellerSuchFilter().text, filter);
        }
        // Carried to the next step for that comparison.
        filter = aktuellerSuchFilter().text;
    }
}

// Nothing complete: only the state of the day is prepared. A missing conjunction is said.
TEST_P(SuchLauf, NoRowOrAMissingConjunctionRunsNoSearch)
{
    // An empty comparison leaves the row incomplete: no prompt and no search.
    fill(0, "Name", "", "Maier");
    {
        test::ScriptedPrompts prompts;
        form->ctlSuchen(0)->click();
        EXPECT_TRUE(prompts.messages.empty());
    }
    // The day's state is still prepared: exactly one row for heute().
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPStandTag WHERE Stichtag = ?"), {heute()}).toInt(),
              1);
    fill(0, "Name", "=", "Maier");
    // Row 1 is filled while row 0 has no conjunction.
    fill(1, "Ort", "=", "Berlin");
    {
        test::ScriptedPrompts prompts;
        form->ctlSuchen(0)->click();
        ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie einen der Operatoren 'ODER' oder 'UND' aus!")});
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    }
    EXPECT_EQ(pickerOpened, 0);
    // No search ran, and the fixture cleared the state, so no filter is current.
    EXPECT_TRUE(aktuellerSuchFilter().isEmpty());
}

// Employees need right 101, applicants right 1; a refusal ends the run and the list.
TEST_P(SuchLauf, RightsOfTheKind)
{
    fill(0, "Name", "=", "Maier");
    // Level 8 is above the 7 that employees need, so the click is refused.
    allg.setUser_lngLevel(8);
    {
        test::ScriptedPrompts prompts;
        form->ctlSuchen(0)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
    }
    EXPECT_EQ(pickerOpened, 0);
    // Applicants need level 8 or lower, so the same level now passes.
    ziel = {QStringLiteral("Zy.qryBewSuche"), 1};
    // The only applicant, and so the only hit.
    test::insertRow(conn, "tblBew", {{QStringLiteral("persnr"), 50000}, {QStringLiteral("Fil"), 1},
                                     {QStringLiteral("name"), QStringLiteral("Maier")}});
    {
        test::ScriptedPrompts prompts;
        form->ctlSuchen(0)->click();
        EXPECT_TRUE(prompts.messages.empty());
    }
    ASSERT_EQ(pickerOpened, 1);
    EXPECT_TRUE(pickerSql.contains(QStringLiteral("FROM Zy.qryBewSuche")));
    EXPECT_EQ(keys(pickerSql, pickerValues), QList<int>{50000});
}

// "Liste" hands the host the statement with "?" and the values beside it; the host binds them.
TEST_P(SuchLauf, TheListIsHandedToTheHostWithBoundValues)
{
    allg.setUser_lngLevel(7);
    {
        test::ScriptedPrompts prompts;
        // With no search run yet, the list asks for a filter first.
        fktAllSuchListe(QString());
        ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte erstellen Sie zuerst einen Filter!")});
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    }
    // Created before the clicks so that serve() below answers the list request.
    test::FakeHost host;
    fill(0, "Name", "=", "O'Brien'); DELETE");
    form->L1(0)->setText(QStringLiteral("ODER"));
    // The OR finds 1003 by its exact name and 1001 by "mai".
    fill(1, "Name", "enthält", "mai");
    test::ScriptedPrompts prompts;
    form->ctlSuchen(0)->click();
    ASSERT_EQ(pickerOpened, 1);
    // Index 3 in the order checked in HitsOpenThePickerAndFillTheSortList, so repSort becomes
    // "name".
    form->ctlSort()->setListIndex(3); // name/Name
    form->ctlSuchen(2)->click();
    host.serve();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    // Exactly one request, of kind R.
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const auto &r = host.requests[0];
    EXPECT_EQ(r.argument, QStringLiteral("Personalliste"));
    EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
    EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
    EXPECT_EQ(r.handOff.repSort, QStringLiteral("name"));
    EXPECT_TRUE(r.handOff.sql.startsWith(QStringLiteral("SELECT DISTINCT persnr, name_komplett, Fil, name, A1, ")));
    EXPECT_TRUE(r.handOff.sql.endsWith(QStringLiteral(" ORDER BY persnr, Fil;")));
    // The name occurs only among the bound values, lowercased, never in the statement text.
    EXPECT_FALSE(r.handOff.sql.contains(QStringLiteral("O'Brien")));
    EXPECT_TRUE(r.handOff.sqlValues.contains(QVariant(QStringLiteral("o'brien'); delete"))));
    ASSERT_EQ(host.reports.size(), 1u);
    // The report received the same values, so the host bound them itself.
    EXPECT_EQ(host.reports[0].recordValues, r.handOff.sqlValues);
    ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    // All six persons from the fixture remain.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 6);
}

// Each test runs per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SuchLauf, testing::ValuesIn(test::engines()), test::engineName);
