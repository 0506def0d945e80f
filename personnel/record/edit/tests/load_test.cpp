/*
 * Tests, once for each database engine, how fktPerPNr loads a person into the edit form. It covers
 * which controls get the person row, the history entry valid at the load date and the pay data at
 * that date. It also checks how the pay controls are enabled, locked and coloured by pay type,
 * binding and exit date, and what is logged or prompted when pay groups are missing. Each test
 * seeds rows through the EditTest helpers (tariff, employee, history, insert), calls fktPerPNr,
 * then reads the form back through shown, list, logText and the prompt recorder. Several tests
 * change rows or rights between two loads, so that a second load must read the database again
 * instead of reusing what the form already holds.
 */
#include "editfixture.h"

#include "personnel/record/clsZyPers.h"
#include "services/zybas3/messagewindow.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyTextBox;

namespace {

// Text colours the pay controls are compared with: red for a person loaded at or after the exit
// date, blue otherwise, as the exit test asserts for both dates.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

} // namespace

// Parameterised by engine through the instantiation at the end, so every test below runs once
// against each engine that test::engines returns.
class Load : public EditTest {
protected:
    // Employee 4711 bound to EG 4, with fixed and variable values of its own.
    void boundEmployee(const QVariantMap &over = {})
    {
        // The defaults and the caller's entries are handed to merged together, so a test can vary
        // single columns of this bound employee without restating the rest.
        employee(4711, merged({{QStringLiteral("name"), QStringLiteral("Weiß")},
                               {QStringLiteral("vorname"), QStringLiteral("Jürgen")},
                               {QStringLiteral("TarBindung"), 1},
                               {QStringLiteral("TarID"), eg4},
                               {QStringLiteral("TarSN"), 1},
                               {QStringLiteral("IBAN"), QStringLiteral("DE02100100100006820101")},
                               {QStringLiteral("kk"), QStringLiteral("AOK")},
                               {QStringLiteral("sachen"), QStringLiteral("Stapler-Schein")}},
                              over));
    }
    // Reads the Text role of the control's palette, which is what the form sets to mark a person's
    // pay state; it does not look at how the control is painted.
    QColor textColour(const char *name) const
    {
        return form->control(QString::fromUtf8(name))->palette().color(QPalette::Text);
    }
};

TEST_P(Load, ShowsTheEmployeeWithPayDataAndThePayGroupList)
{
    // The expected rates, captions and group rows below all rest on the pay groups that tariff
    // seeds; without it the missing-groups path runs instead.
    tariff();
    // Inserted as DAK, AOK, BKK, yet AOK is expected at row 0 below, so the combo must order the
    // insurers instead of keeping insertion order.
    for (const char *kk : {"DAK", "AOK", "BKK"})
        insert("Krankenkassen", {{QStringLiteral("kk"), QString::fromLatin1(kk)}});
    boundEmployee();

    // The string overload of the number; the test of numbers that load nothing shows that a
    // non-numeric string loads nothing at all.
    fktPerPNr(QStringLiteral("4711"), 1);

    EXPECT_EQ(shown("persnr_E"), QStringLiteral("4711"));
    // The branch the number was loaded for is shown next to the key.
    EXPECT_EQ(shown("Fil"), QStringLiteral("1"));
    // Fixed part and variable part (the person row: no history entry).
    EXPECT_EQ(shown("persnr"), QStringLiteral("4711"));
    EXPECT_EQ(shown("name"), QStringLiteral("Weiß"));
    EXPECT_EQ(shown("sachen"), QStringLiteral("Stapler-Schein"));
    EXPECT_EQ(shown("IBAN"), QStringLiteral("DE02100100100006820101"));
    EXPECT_EQ(shown("kk"), QStringLiteral("AOK"));
    auto *insurers = form->control<widgets::ZyComboBox>(QStringLiteral("kk"));
    ASSERT_EQ(insurers->listCount(), 3);
    EXPECT_EQ(insurers->listItemText(0, 1), QStringLiteral("AOK"));
    // Pay fields from the pay data at today (the rate valid from 01.05.2024).
    EXPECT_EQ(shown("stdlohn"), QStringLiteral("14,50"));
    // Text boxes show amounts with two decimals and a decimal comma, while the group list below
    // shows 15,5 without the trailing zero, so the two are formatted differently.
    EXPECT_EQ(shown("PLohn"), QStringLiteral("15,50"));
    EXPECT_EQ(shown("gehalt"), QStringLiteral("0,00"));
    EXPECT_EQ(shown("wostd"), QStringLiteral("35,00"));
    // A person who is active at the load date gets blue in all five pay controls.
    for (const char *name : {"TarDD", "stdlohn", "PLohn", "gehalt", "PGehalt"})
        EXPECT_EQ(textColour(name), kBlue) << name;

    // The wage earners' groups, the person's selected.
    auto *groups = list("TarDD");
    // Column indexes are 1-based here: the loop reads captions 1 to 5 against list indexes 0 to 4.
    ASSERT_EQ(groups->columns(), 5);
    const QStringList captions{QStringLiteral("Entgeltgruppe"), QStringLiteral("Produktivlohn"),
                               QStringLiteral("Grundlohn"), QStringLiteral("TarID"), QStringLiteral("TarSN")};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(groups->columnHeaderCaption(c), captions.at(c - 1));
    // Two rows only, EG 4 and EG 5: the list holds the groups of the person's own pay type, not
    // every group that tariff seeds.
    ASSERT_EQ(groups->listCount(), 2);
    EXPECT_EQ(groups->listIndex(), 0);
    EXPECT_EQ(groups->text(), QStringLiteral("EG 4"));
    EXPECT_EQ(groups->listItemText(0, 2), QStringLiteral("15,5"));
    EXPECT_EQ(groups->listItemText(0, 3), QStringLiteral("14,5"));
    EXPECT_EQ(groups->listItemText(1, 1), QStringLiteral("EG 5"));
    EXPECT_EQ(groups->listItemText(1, 2), QStringLiteral("16,25"));
    // Column 4 carries the group's TarID as item data, which is how a displayed row is matched
    // back to the stored key.
    EXPECT_EQ(groups->listItemData(0, 4).toLongLong(), eg4);

    // No history, nothing logged, no prompt, and the re-entry flag is cleared again once the load
    // has returned.
    EXPECT_EQ(list("ctlPHist")->listCount(), 0);
    EXPECT_EQ(logText(), QString());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(fktPerPNrRunning());
}

TEST_P(Load, LocksThePayFieldsByPayTypeAndBinding)
{
    tariff();
    // on is the control's enabled state, locked its read-only state; the two are set
    // independently, so a control can be enabled and locked at once.
    struct State {
        bool on, locked;
    };
    // One row per pay type and binding. For example, "G" bound expects PLohn disabled, gehalt and
    // PGehalt enabled and locked, and the groups on; "A" unbound leaves only gehalt enabled and
    // editable.
    const struct Case {
        const char *ttg;
        int bound;
        bool stdlohnLocked;
        State plohn, gehalt, pgehalt;
        bool groupsOn; // TarDD and the supplements
    } cases[] = {
        {"L", 1, true, {true, true}, {false, false}, {false, false}, true},
        {"L", 0, false, {false, false}, {false, false}, {false, false}, false},
        {"A", 1, true, {true, true}, {false, false}, {false, false}, true},
        {"A", 0, false, {false, false}, {true, false}, {false, false}, false},
        {"G", 1, true, {false, false}, {true, true}, {true, true}, true},
        {"G", 0, false, {false, false}, {true, false}, {false, false}, false},
    };
    // Each case gets a fresh number, 101 to 106, so no row of an earlier case is reloaded.
    int persnr = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ttg) + (c.bound ? " bound" : " not bound"));
        // TarID is picked from the pay type's own groups (G→eg2, A→eg1, otherwise eg4), so that
        // the list can select it; the caption check at the end of the loop expects the matching
        // group.
        const qint64 group = QLatin1String(c.ttg) == QLatin1String("G")   ? eg2
                             : QLatin1String(c.ttg) == QLatin1String("A") ? eg1
                                                                          : eg4;
        employee(++persnr, {{QStringLiteral("ttg"), QString::fromLatin1(c.ttg)},
                            {QStringLiteral("TarBindung"), c.bound},
                            {QStringLiteral("TarID"), group},
                            {QStringLiteral("TarSN"), 1},
                            {QStringLiteral("gehalt"), 1500.0}});
        // The opposite of every state the table sets; stdlohn is never switched on or off.
        for (const char *name : {"PLohn", "gehalt", "PGehalt", "TarDD", "TarZulage", "TarZulageUP"})
            form->control(QString::fromLatin1(name))->setEnabled(true);
        // Disabled beforehand, so the enabled check after the load cannot pass by accident; only
        // the locked state of stdlohn depends on the case.
        form->control<ZyTextBox>(QStringLiteral("stdlohn"))->setEnabled(false);
        fktPerPNr(persnr, 1);

        auto *stdlohn = form->control<ZyTextBox>(QStringLiteral("stdlohn"));
        EXPECT_EQ(stdlohn->isLocked(), c.stdlohnLocked);
        EXPECT_FALSE(stdlohn->isEnabled());
        const std::pair<const char *, State> fields[] = {
            {"PLohn", c.plohn}, {"gehalt", c.gehalt}, {"PGehalt", c.pgehalt}};
        for (const auto &[name, state] : fields) {
            auto *box = form->control<ZyTextBox>(QString::fromLatin1(name));
            EXPECT_EQ(box->isEnabled(), state.on) << name;
            EXPECT_EQ(box->isLocked(), state.locked) << name;
        }
        for (const char *name : {"TarDD", "TarZulage", "TarZulageUP"})
            EXPECT_EQ(form->control(QString::fromLatin1(name))->isEnabled(), c.groupsOn) << name;
        // The list offers the groups of the person's own pay type, the person's selected.
        EXPECT_EQ(list("TarDD")->text(), QLatin1String(c.ttg) == QLatin1String("G")   ? QStringLiteral("EG 2")
                                         : QLatin1String(c.ttg) == QLatin1String("A") ? QStringLiteral("EG 1")
                                                                                      : QStringLiteral("EG 4"));
    }

    // Another pay type changes none of the states.
    employee(200, {{QStringLiteral("ttg"), QStringLiteral("X")}, {QStringLiteral("TarBindung"), 1}});
    form->control<ZyTextBox>(QStringLiteral("PLohn"))->setEnabled(false);
    form->control<ZyTextBox>(QStringLiteral("PLohn"))->setLocked(false);
    form->control(QStringLiteral("TarDD"))->setEnabled(false);
    fktPerPNr(200, 1);
    // The name check shows that the load itself ran, so the untouched presets below are not the
    // result of a skipped load.
    EXPECT_EQ(shown("name"), QStringLiteral("Müller"));
    EXPECT_FALSE(form->control<ZyTextBox>(QStringLiteral("PLohn"))->isEnabled());
    EXPECT_FALSE(form->control<ZyTextBox>(QStringLiteral("PLohn"))->isLocked());
    EXPECT_FALSE(form->control(QStringLiteral("TarDD"))->isEnabled());
}

TEST_P(Load, ShowsTheHistoryEntryOfTheLoadMonth)
{
    employee(4711, {{QStringLiteral("IBAN"), QStringLiteral("DE-PERSON")}, {QStringLiteral("wostd"), 35.0}});
    // The id of the March entry is kept to compare with the item data of the entry selected in
    // ctlPHist.
    const qint64 march = history(4711, QDate(2024, 3, 1),
                                 {{QStringLiteral("IBAN"), QStringLiteral("DE-MAERZ")},
                                  {QStringLiteral("wostd"), 30.0},
                                  {QStringLiteral("stdlohn"), 12.0}});
    history(4711, QDate(2024, 7, 1),
            {{QStringLiteral("IBAN"), QStringLiteral("DE-JULI")}, {QStringLiteral("wostd"), 38.0}});

    // An entry is valid from its first day until the next entry begins. The 29.02 case lies before
    // both entries and falls back to the person row with nothing selected; 30.06 still falls in
    // March's entry, and 31.07 in July's.
    const struct {
        QDate date;
        const char *iban;
        const char *wostd;
        const char *period; // selected in ctlPHist, nullptr: none
    } cases[] = {
        {QDate(2024, 2, 29), "DE-PERSON", "35,00", nullptr},
        {QDate(2024, 3, 1), "DE-MAERZ", "30,00", "ab 03/2024"},
        {QDate(2024, 6, 30), "DE-MAERZ", "30,00", "ab 03/2024"},
        {QDate(2024, 7, 31), "DE-JULI", "38,00", "ab 07/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        fktPerPNr(4711, 1, c.date);
        EXPECT_EQ(shown("IBAN"), QString::fromLatin1(c.iban));
        EXPECT_EQ(shown("wostd"), QString::fromLatin1(c.wostd));
        // The name is not part of the history entries, so it comes from the person row at every
        // date.
        EXPECT_EQ(shown("name"), QStringLiteral("Müller"));
        auto *entries = list("ctlPHist");
        ASSERT_EQ(entries->listCount(), 2);
        EXPECT_EQ(entries->listItemText(0, 1), QStringLiteral("ab 07/2024")) << "newest first";
        EXPECT_EQ(entries->text(), c.period ? QString::fromLatin1(c.period) : QString());
        if (c.period && QLatin1String(c.period) == QLatin1String("ab 03/2024")) {
            // Column 2 of the history list carries the entry's id as item data.
            EXPECT_EQ(entries->listItemData(entries->listIndex(), 2).toLongLong(), march);
            // Checked only for March, because the July entry stores no stdlohn.
            EXPECT_EQ(shown("stdlohn"), QStringLiteral("12,00"));
        }
    }
}

TEST_P(Load, APersonWhoLeftIsShownAtTheExitDateInRed)
{
    tariff();
    employee(4711, {{QStringLiteral("TarBindung"), 1},
                    {QStringLiteral("TarID"), eg4},
                    {QStringLiteral("TarSN"), 1},
                    {QStringLiteral("aus"), QDate(2024, 4, 30)}});
    // Both entries begin after the exit on 30.04.2024, so neither may be applied when the person
    // is loaded at the exit date.
    history(4711, QDate(2024, 5, 1),
            {{QStringLiteral("TarBindung"), 1},
             {QStringLiteral("TarID"), eg5},
             {QStringLiteral("TarSN"), 1},
             {QStringLiteral("wostd"), 20.0}});
    history(4711, QDate(2024, 6, 1),
            {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg5}, {QStringLiteral("TarSN"), 1}});

    // Loaded without a date, i.e. at today, which lies after the exit; the load then uses the exit
    // date.
    fktPerPNr(4711, 1);

    // The rate of April, the person row (the entries begin after the exit).
    EXPECT_EQ(shown("stdlohn"), QStringLiteral("14,00"));
    // The April rate, 14,00 and 15,00, instead of the rate from 01.05.2024 that a load of an
    // active person gets; wostd stays at the person row's 35 instead of May's 20.
    EXPECT_EQ(shown("PLohn"), QStringLiteral("15,00"));
    EXPECT_EQ(shown("wostd"), QStringLiteral("35,00"));
    EXPECT_EQ(list("TarDD")->text(), QStringLiteral("EG 4"));
    // No entry is selected, because none is valid on or before the exit date.
    EXPECT_EQ(list("ctlPHist")->listIndex(), -1);
    for (const char *name : {"TarDD", "stdlohn", "PLohn", "gehalt", "PGehalt"})
        EXPECT_EQ(textColour(name), kRed) << name;
    // The entries after the exit are named in the log, which opens.
    EXPECT_EQ(logText(),
              QStringLiteral("Ungültiger Eintrag in Historie: 01.05.2024\r\n"
                             "Ungültiger Eintrag in Historie: 01.06.2024\r\n"
                             "Bitte löschen Sie Historieneinträge mit Gültigkeit nach dem Austrittsdatum!\r\n"));
    // The log window is opened by the load, not only written to.
    ASSERT_NE(frmProtokoll::loaded(), nullptr);
    EXPECT_TRUE(frmProtokoll::loaded()->isVisible());

    // Loaded at a date before the exit: blue again.
    fktPerPNr(4711, 1, QDate(2024, 4, 10));
    EXPECT_EQ(textColour("stdlohn"), kBlue);
}

TEST_P(Load, MissingPayGroupsAreLoggedAndAnnounced)
{
    // No tariff at all: a bound wage earner and a mini-jobber; the check names "L" for both.
    const QString missing = QStringLiteral("Es sind keine gültigen Entgeltgruppen vorhanden.\r\nSie müssen zunächst "
                                           "Entgeltgruppen für das Tätigkeitsmerkmal %1 anlegen, bevor Sie den "
                                           "Mitarbeiter aufrufen können!\r\n");
    const struct {
        int persnr;
        const char *ttg;
        int bound;
        const char *named;
    } cases[] = {{1, "A", 1, "L"}, {2, "G", 0, "G"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ttg);
        employee(c.persnr,
                 {{QStringLiteral("ttg"), QString::fromLatin1(c.ttg)}, {QStringLiteral("TarBindung"), c.bound}});
        // Clears the message label and restarts an open log, so that the checks below see only
        // this case's output.
        bas3::MessageWindow::instance().label()->clear();
        if (frmProtokoll *log = frmProtokoll::loaded())
            log->startLog(QString());
        fktPerPNr(c.persnr, 1);
        // endsWith, because the log can hold lines written before the check.
        EXPECT_TRUE(logText().endsWith(missing.arg(QLatin1String(c.named)))) << logText().toStdString();
        EXPECT_TRUE(frmProtokoll::loaded()->isVisible());
        EXPECT_EQ(list("TarDD")->listCount(), 0);
        // Only a bound person is told that the list is empty.
        EXPECT_EQ(bas3::MessageWindow::instance().label()->text(),
                  c.bound ? QStringLiteral("Keine Entgeltgruppen vorhanden!") : QString());
    }
}

TEST_P(Load, ApplicantsAndClientsGetTheFirstGroupWhenTheirsIsNotListed)
{
    tariff();
    const struct {
        quint8 kind;
        const char *table;
        // kind selects the table through fktPerBewSwitch: 1 for applicants in tblBew, 2 for
        // clients in tblKlienten.
        int right;
    } kinds[] = {{1, "tblBew", 102}, {2, "tblKlienten", 102}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.table);
        fktPerBewSwitch(k.kind);
        // The person is bound to eg2, which is not among the groups the list offers, so the first
        // offered group, EG 4, is selected instead.
        person(k.table, 50001,
               {{QStringLiteral("name"), QStringLiteral("Kowalska")},
                {QStringLiteral("TarBindung"), 1},
                {QStringLiteral("TarID"), eg2},
                {QStringLiteral("TarSN"), 1}});
        fktPerPNr(50001, 1);
        EXPECT_EQ(shown("name"), QStringLiteral("Kowalska"));
        EXPECT_EQ(list("TarDD")->listIndex(), 0);
        EXPECT_EQ(list("TarDD")->text(), QStringLiteral("EG 4"));
        // Applicants and clients show no history entries.
        EXPECT_EQ(list("ctlPHist")->listCount(), 0);
    }
}

TEST_P(Load, NumbersAndBranchesThatLoadNothing)
{
    employee(4711);
    // The same number once more, stored under branch 999999 with its own name.
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Konsolidiert")}}, 999999);

    // A non-numeric number or branch loads nothing and does not even show the key.
    fktPerPNr(QStringLiteral("abc"), 1);
    fktPerPNr(4711, QStringLiteral("x"));
    EXPECT_EQ(shown("persnr_E"), QString());
    EXPECT_EQ(shown("name"), QString());

    // A negative number only shows the key.
    fktPerPNr(-5, 2);
    EXPECT_EQ(shown("persnr_E"), QStringLiteral("-5"));
    EXPECT_EQ(shown("Fil"), QStringLiteral("2"));
    EXPECT_EQ(shown("name"), QString());

    // Branch 999999 loads the rows stored under it.
    fktPerPNr(4711, 999999);
    EXPECT_EQ(shown("name"), QStringLiteral("Konsolidiert"));

    // Without the right nothing is read.
    allg.setUser_lngLevel(10);
    fktPerPNr(4711, 1);
    EXPECT_EQ(shown("persnr_E"), QStringLiteral("4711"));
    EXPECT_EQ(shown("name"), QStringLiteral("Konsolidiert"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
}

TEST_P(Load, ARightRevokedElsewhereHoldsFromTheNextLoad)
{
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Weiß")}});
    employee(4712, {{QStringLiteral("name"), QStringLiteral("Berg")}});
    // The level alone would deny; the group's stored right grants.
    allg.setUser_lngGrpID(5);
    allg.setUser_lngGrpSN(1);
    allg.setUser_lngLevel(10);
    // MenID 101 with Recht 1 grants this group access although the level alone would deny it.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 101, 0, 1)"));
    fktPerPNr(4711, 1);
    EXPECT_EQ(shown("name"), QStringLiteral("Weiß"));
    EXPECT_TRUE(prompts.messages.empty());

    // The administrator's workstation revokes it.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblGrpRechte SET Recht = 0 WHERE GrpID = 5 AND MenID = 101"));
    fktPerPNr(4712, 1);
    // The form still shows the previous person, so the denial came before any row of 4712 was
    // read.
    EXPECT_EQ(shown("name"), QStringLiteral("Weiß")) << "nothing of the next person was read";
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
}

TEST_P(Load, AnInsurerAddedElsewhereIsOfferedWhenTheListDropsDown)
{
    tariff();
    insert("Krankenkassen", {{QStringLiteral("kk"), QStringLiteral("AOK")}});
    boundEmployee();
    fktPerPNr(4711, 1);
    auto *insurers = form->control<widgets::ZyComboBox>(QStringLiteral("kk"));
    ASSERT_EQ(insurers->listCount(), 1);

    // Another workstation adds one; this session stays connected.
    insert("Krankenkassen", {{QStringLiteral("kk"), QStringLiteral("BKK Neu")}});
    // Opening the drop-down reads the insurers again, so the row inserted after the load appears
    // without a reload.
    insurers->showPopup();
    ASSERT_EQ(insurers->listCount(), 2);
    EXPECT_EQ(insurers->listItemText(1, 1), QStringLiteral("BKK Neu"));
    // Rereading the list keeps the selected insurer.
    EXPECT_EQ(shown("kk"), QStringLiteral("AOK"));
    insurers->hidePopup();
    // The list read anew is no change of the record.
    form->ctlComButton(23)->click();
    // No prompt follows the click, so the rereading did not mark the record as changed.
    EXPECT_TRUE(prompts.messages.empty());
    // And the next load offers it as well.
    fktPerPNr(4711, 1);
    EXPECT_EQ(insurers->listCount(), 2);
}

TEST_P(Load, ASecondCallWhileALoadRunsDoesNothing)
{
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Weiß")}});
    bool runningInside = false;
    // Runs inside the prompt with this text, i.e. while the first load is still on the stack, and
    // records the running flag before making the nested call.
    PromptAction during(QStringLiteral("Neuen Datensatz anlegen?"), [&] {
        runningInside = fktPerPNrRunning();
        fktPerPNr(4711, 1);
    });
    // Declines the creation of the unknown number 4712.
    prompts.answer(MsgResult::No);
    fktPerPNr(4712, 1); // unknown: the creation question comes while the load runs
    EXPECT_TRUE(runningInside);
    EXPECT_EQ(shown("name"), QString()) << "the second call loaded nothing";
    // Declining leaves the key empty, so the form does not look as if 4712 had been loaded.
    EXPECT_EQ(shown("persnr_E"), QString()) << "the declined number is not shown as loaded";
    EXPECT_FALSE(fktPerPNrRunning());

    // Afterwards the number loads again, also when the host asks for it.
    clsZyPers().fktExpPerPNr(4711, 1);
    EXPECT_EQ(shown("name"), QStringLiteral("Weiß"));
    EXPECT_TRUE(form->isVisible());
}

TEST_P(Load, LeavingANumberFieldLoadsItsNumber)
{
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Weiß")}});
    employee(4712, {{QStringLiteral("name"), QStringLiteral("Schmitz")}});
    const struct {
        const char *field;
        int persnr;
        const char *name;
    } cases[] = {{"persnr_E", 4711, "Weiß"}, {"persnr", 4712, "Schmitz"}};
    // The branch is set first, because leaving a number field loads that number for the branch in
    // Fil.
    form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(QStringLiteral("1"));
    for (const auto &c : cases) {
        type(c.field, QString::number(c.persnr));
        // Tab focus-out stands for leaving the field; both persnr_E and persnr trigger a load.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->control(QString::fromLatin1(c.field)), &leave);
        EXPECT_EQ(shown("name"), QString::fromUtf8(c.name));
    }
    // Focus that goes to another window is no leaving.
    type("persnr_E", QStringLiteral("4711"));
    // A focus loss to another window is ignored: the form keeps showing 4712's name.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(form->control(QStringLiteral("persnr_E")), &away);
    EXPECT_EQ(shown("name"), QStringLiteral("Schmitz"));
}

// Runs every Load test once per engine from test::engines, each instance named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Load, testing::ValuesIn(test::engines()), test::engineName);
