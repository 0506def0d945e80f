/*
 * Tests how fktPerPNr creates a new person for a number that is not yet stored. Each test writes
 * range bounds into the settings with range(), queues answers on the prompt stub, and then checks
 * three things: the messages shown, the rows stored and the fields the form shows. The cases cover
 * the range check, bounds that are no number, applicant and client kinds, the consolidated branch,
 * rows created by another workstation during the creation, the proposal of the next free number,
 * and accepting that proposal. Every test runs once for each database engine.
 */
#include "editfixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// The confirmation asked before every creation. Most expected message lists start with it.
const QString kCreate = QStringLiteral("Neuen Datensatz anlegen?");

// The refusal expected for a number outside the range, with the number filled into %1.
QString outside(int persnr)
{
    return QStringLiteral("Die Personalnummer %1 liegt ausserhalb des festgelegten Nummernkreises.\nSie müssen den "
                          "Ihnen zugewiesenen Nummernkreis erweitern odere eine andere Personalnummer vorschlagen.")
        .arg(persnr);
}

} // namespace

class Creation : public EditTest {
protected:
    // Writes the lower bound at kindLowRow and the upper bound at the next row, both in column 1.
    // The kinds use separate rows: 150 for employees, 152 and 162 for the other two kinds.
    void range(int kindLowRow, const QVariant &low, const QVariant &high)
    {
        allg.fktPsySet(kindLowRow, 1, low);
        allg.fktPsySet(kindLowRow + 1, 1, high);
    }
    // Counts the rows for one number and branch. The table name is spliced into the SQL text, so
    // callers pass only the fixed table names used here.
    int rows(int persnr, int fil = 1, const char *table = "tblPers")
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE persnr=? AND Fil=?").arg(QLatin1String(table)),
                      {persnr, fil})
            .toInt();
    }
    // Another workstation creates the person in the meantime.
    void otherWorkstationCreates(int persnr)
    {
        // The row is stamped with user index 3. A row created by the form carries 7, so later
        // checks can tell which side wrote the row.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, WhoChngUSRIDX) VALUES (?, 1, ?, 3)"),
                 {persnr, QStringLiteral("Andere")});
    }
};

// Person 999 lies below the range 1000..1999. It exists and loads without a question. Unknown
// numbers 2000 and 998 get the creation question first and the range refusal after it. 1500 inside
// the range is created only when the answer is Yes.
TEST_P(Creation, AnUnknownNumberIsCreatedOnlyInsideTheRange)
{
    tariff();
    range(150, 1000, 1999);
    employee(999, {{QStringLiteral("name"), QStringLiteral("Altbestand")}});
    const struct {
        int persnr;
        std::optional<MsgResult> answer;
        QStringList messages;
        bool created;
        const char *nameShown;
        const char *numberShown; // the entry field shows the number loaded, none without one
    } cases[] = {
        // An existing person below the range loads as always.
        {999, std::nullopt, {}, false, "Altbestand", "999"},
        {2000, MsgResult::Yes, {kCreate, outside(2000)}, false, "Altbestand", "999"},
        {998, MsgResult::Yes, {kCreate, outside(998)}, false, "Altbestand", "999"},
        {1500, MsgResult::No, {kCreate}, false, "", ""},
        {1500, MsgResult::Yes, {kCreate}, true, "", "1500"},
    };
    // The cases share one form and run in order. After each refusal the previously loaded 999
    // stays shown. After the No for 1500 the form shows neither a name nor a number.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.persnr);
        prompts.messages.clear();
        // Only asked cases queue an answer. The 999 case expects no message at all.
        if (c.answer)
            prompts.answer(*c.answer);
        fktPerPNr(c.persnr, 1);
        EXPECT_EQ(prompts.texts(), c.messages);
        // Row 999 comes from employee() and counts as 1 even though that case creates nothing.
        EXPECT_EQ(rows(c.persnr), c.created || c.persnr == 999 ? 1 : 0);
        EXPECT_EQ(shown("name"), QString::fromUtf8(c.nameShown));
        EXPECT_EQ(shown("persnr_E"), QString::fromLatin1(c.numberShown));
    }
    // The new row: stamped, with its defaults, shown with the wage earners' groups.
    EXPECT_EQ(stored(QStringLiteral("SELECT WhoChngUSRIDX FROM Zy.tblPers WHERE persnr=1500")).toInt(), 7);
    EXPECT_EQ(stored(QStringLiteral("SELECT BeschAnt FROM Zy.tblPers WHERE persnr=1500")).toDouble(), 1.0);
    EXPECT_EQ(shown("persnr"), QStringLiteral("1500"));
    EXPECT_EQ(shown("BeschAnt"), QStringLiteral("100 %"));
    EXPECT_EQ(list("TarDD")->listCount(), 2);
    // The tariff list offers two groups with none selected.
    EXPECT_EQ(list("TarDD")->listIndex(), -1);
}

// Bounds that do not convert to a number are skipped, so null and "ab" allow number 101. An upper
// bound of 0 refuses 103. The text "5000" still counts as a lower bound and refuses 104.
TEST_P(Creation, BoundsThatAreNoNumberAreNotChecked)
{
    const struct {
        QVariant low, high;
        bool created;
    } cases[] = {
        {QVariant(), QVariant(), true},
        {QStringLiteral("ab"), QString(), true},
        {QVariant(), 0, false}, // an upper bound of 0 refuses every number
        {QStringLiteral("5000"), QVariant(), false},
    };
    // Pre-incremented in the loop, so the cases use 101 to 104. The trace computes the same value
    // before the increment.
    int persnr = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(persnr + 1);
        range(150, c.low, c.high);
        prompts.answer(MsgResult::Yes);
        fktPerPNr(++persnr, 1);
        EXPECT_EQ(rows(persnr), c.created ? 1 : 0);
    }
}

// Kind 1 keeps its range at rows 152/153 and kind 2 at rows 162/163. For each kind, 60000 is above
// 59999 and refused. 50000 is created in that kind's own table and never in tblPers.
TEST_P(Creation, ApplicantsAndClientsUseTheirRangesAndProcedures)
{
    const struct {
        quint8 kind;
        int lowRow;
        const char *table;
    } kinds[] = {{1, 152, "tblBew"}, {2, 162, "tblKlienten"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.table);
        fktPerBewSwitch(k.kind);
        range(k.lowRow, 50000, 59999);
        prompts.answer(MsgResult::Yes);
        fktPerPNr(60000, 1);
        EXPECT_EQ(rows(60000, 1, k.table), 0);
        prompts.answer(MsgResult::Yes);
        fktPerPNr(50000, 1);
        EXPECT_EQ(rows(50000, 1, k.table), 1);
        EXPECT_EQ(rows(50000, 1, "tblPers"), 0);
        EXPECT_EQ(shown("persnr"), QStringLiteral("50000"));
    }
}

// Branch 999999 first gets the consolidated-mode warning and then the creation question. The row
// is stored and shown under branch 999999.
TEST_P(Creation, TheConsolidatedBranchIsWarnedAbout)
{
    prompts.answer(MsgResult::Yes);
    fktPerPNr(4711, 999999);
    EXPECT_EQ(prompts.texts(),
              (QStringList{
                  QStringLiteral("ACHTUNG:\nSie wollen einen Personal-Datensatz im konsolidierten Modus anlegen.\n"
                                 "Das ist zwar möglich, aber nicht zu empfehlen, da diese Daten NUR im "
                                 "konsolidierten\nModus verwendet werden können und keiner Filiale zugeordnet sind!"),
                  kCreate}));
    EXPECT_EQ(rows(4711, 999999), 1);
    EXPECT_EQ(shown("Fil"), QStringLiteral("999999"));
}

TEST_P(Creation, ANumberTakenWhileTheQuestionWasOpenIsShownNotCreated)
{
    // The PromptAction inserts the other workstation's row while the creation question is open.
    // After the Yes the form reports that the number was taken and loads the other row instead of
    // creating its own.
    PromptAction meanwhile(kCreate, [this] { otherWorkstationCreates(1500); });
    prompts.answer(MsgResult::Yes);
    fktPerPNr(1500, 1);
    EXPECT_EQ(prompts.texts(),
              (QStringList{kCreate, QStringLiteral("Der angeforderte Datensatz wurde inzwischen vergeben.\n"
                                                   "Bitte wiederholen Sie die Aktion 'Neu anlegen'.")}));
    EXPECT_EQ(rows(1500), 1);
    EXPECT_EQ(shown("name"), QStringLiteral("Andere"));
}

TEST_P(Creation, TwoWorkstationsCannotBothCreateTheSameNumber)
{
    // The other workstation's row arrives after the last check, just before the creation.
    personal::setBeforeCreationHook([this] { otherWorkstationCreates(1500); });
    prompts.answer(MsgResult::Yes);
    fktPerPNr(1500, 1);
    EXPECT_EQ(prompts.texts(),
              (QStringList{kCreate, QStringLiteral("Der angeforderte Datensatz wurde inzwischen vergeben.\n"
                                                   "Bitte wiederholen Sie die Aktion 'Neu anlegen'.")}));
    EXPECT_EQ(rows(1500), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT WhoChngUSRIDX FROM Zy.tblPers WHERE persnr=1500")).toInt(), 3)
        << "the other workstation's row is not overwritten";
    EXPECT_EQ(shown("name"), QStringLiteral("Andere"));
}

// Proposals start above the highest number already taken inside the range, or at the lower bound,
// or at 1 with no bound. Numbers above the range are ignored. Traced: taken 5000 and 5007 give
// 5008. Taken 7000 and 5100 give 5101. Taken 5999 leaves none, although 5001 is free. Taken 10
// with upper bound 0 gives 11. 4711 in branch 2 leaves branch 1 at 1.
TEST_P(Creation, TheProposalIsTheNextFreeNumberInsideTheRange)
{
    const QString noneLeft = QStringLiteral("Es stehen Ihnen keine weiteren %1 zur Verfügung.\nSie müssen den Ihnen "
                                            "zugewiesenen Nummernkreis erweitern.");
    const QString proposal = QStringLiteral("Vorschlag für neue %1: %2 Annehmen ?");
    const struct Case {
        const char *label;
        quint8 kind;
        QVariant low, high;
        std::vector<std::pair<int, int>> taken; // persnr, Fil
        QString expected;
    } cases[] = {
        {"empty branch", 0, QVariant(), QVariant(), {{4711, 2}}, proposal.arg(QStringLiteral("Personalnummer")).arg(1)},
        {"lower bound", 0, 5000, QVariant(), {}, proposal.arg(QStringLiteral("Personalnummer")).arg(5000)},
        {"next after the highest",
         0,
         5000,
         5999,
         {{5000, 1}, {5007, 1}},
         proposal.arg(QStringLiteral("Personalnummer")).arg(5008)},
        {"upper bound taken", 0, 5000, 5999, {{5999, 1}}, noneLeft.arg(QStringLiteral("Personalnummern"))},
        {"only numbers above the range",
         0,
         5000,
         5999,
         {{7000, 1}},
         proposal.arg(QStringLiteral("Personalnummer")).arg(5000)},
        {"above the range, some inside",
         0,
         5000,
         5999,
         {{7000, 1}, {5100, 1}},
         proposal.arg(QStringLiteral("Personalnummer")).arg(5101)},
        {"upper bound 0 is no bound here",
         0,
         QVariant(),
         0,
         {{10, 1}},
         proposal.arg(QStringLiteral("Personalnummer")).arg(11)},
        {"applicants", 1, 50000, 59999, {}, proposal.arg(QStringLiteral("Bewerbernummer")).arg(50000)},
        {"clients", 2, 70000, 70001, {{70001, 1}}, noneLeft.arg(QStringLiteral("Klientennummern"))},
    };
    form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(QStringLiteral("1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PersonKindTraits &traits = personKindTraits(static_cast<PersonKind>(c.kind));
        fktPerBewSwitch(c.kind);
        form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(QStringLiteral("1"));
        // Empties the kind's table so rows from earlier cases do not raise the proposal.
        db::exec(conn, QStringLiteral("DELETE FROM %1").arg(QLatin1String(traits.personTable)));
        for (const auto &[persnr, fil] : c.taken)
            person(withoutOwner(traits.personTable).toLatin1().constData(), persnr, {}, fil);
        range(traits.rangeLowRow, c.low, c.high);
        prompts.messages.clear();
        // A proposal is declined with No so nothing is created. The notice that no numbers are
        // left gets no answer.
        if (!c.expected.startsWith(QStringLiteral("Es stehen")))
            prompts.answer(MsgResult::No);
        // Button 2 asks for the proposal that the case expects.
        form->ctlComButton(2)->click();
        EXPECT_EQ(prompts.texts(), QStringList{c.expected});
    }
}

TEST_P(Creation, AnAcceptedProposalSavesTheShownRecordAndCreatesTheNumber)
{
    range(150, 1000, 1999);
    employee(1000, {{QStringLiteral("name"), QStringLiteral("Erster")}});
    fktPerPNr(1000, 1);
    type("vorname", QStringLiteral("Emil"));

    // The three answers are used in the order the form asks: the proposal, saving the edited 1000,
    // and the creation.
    prompts.answer(MsgResult::Yes); // the proposal
    prompts.answer(MsgResult::Yes); // save the changes
    prompts.answer(MsgResult::Yes); // create the number
    fktPerZuPersonalnummer(form);

    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Vorschlag für neue Personalnummer: 1001 Annehmen ?"),
                                            QStringLiteral("Änderungen speichern?"), kCreate}));
    // The unsaved first name typed on 1000 was saved before the form moved to 1001.
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM Zy.tblPers WHERE persnr=1000")).toString(),
              QStringLiteral("Emil"));
    EXPECT_EQ(rows(1001), 1);
    EXPECT_EQ(shown("persnr"), QStringLiteral("1001"));
    EXPECT_EQ(shown("persnr_E"), QStringLiteral("1001"));
    EXPECT_EQ(shown("name"), QString());

    // The row is there from the creation on: stepping back to 1000 has nothing to save,
    // so no question, only the save's notice of the missing activity code; 1001 stays
    // for the user to fill in later.
    prompts.messages.clear();
    // Going back to 1000 finds nothing changed on 1001, so no save question is asked. The save
    // still warns about the missing activity code, and row 1001 remains.
    fktPerZuPersonalnummer(form, QStringLiteral("0"), 1001);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("ACHTUNG: Bitte weisen Sie einen Tätigkeitsschlüssel zu!")});
    EXPECT_EQ(shown("name"), QStringLiteral("Erster"));
    EXPECT_EQ(rows(1001), 1);
}

// Runs every test once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Creation, testing::ValuesIn(test::engines()), test::engineName);
