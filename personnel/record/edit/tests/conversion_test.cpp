/*
 * Tests that converting a person to another kind, through fktPerBewNehmen or the window's button
 * 22, and moving an employee to another branch, through the transfer window, write all or nothing.
 * Each test first queues the clerk's answers in prompts in the order the questions will come. It
 * then checks the message texts and counts rows per key. Hooks run code on a second connection
 * just before a write or halfway through it, to imitate another workstation or a failure; TearDown
 * clears them. everything() takes a snapshot of the keys of all touched tables, so that "nothing
 * written" can be compared before and after.
 */
#include "editfixture.h"

#include "personnel/record/documents.h"
#include "personnel/record/edit/frmPersFilWechsel.h"
#include "platform/variant.h"
#include "testsupport/prompts.h"

#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zy;

// Number ranges 1000 to 1999 for employees and 5000 to 5999 for applicants; branches 1
// and 2; installation 5.
class Conversion : public EditTest {
protected:
    // The settings rows 150 to 153 carry the range bounds and row 16 the installation, as the
    // class comment lists them. The branch names "Zeit 1" and "Zeit 2" reappear in the transfer
    // window's branch list.
    void SetUp() override
    {
        EditTest::SetUp();
        tariff();
        for (const auto &[row, value] : {std::pair{150, "1000"}, std::pair{151, "1999"}, std::pair{152, "5000"},
                                         std::pair{153, "5999"}, std::pair{16, "5"}})
            allg.fktPsySet(row, 1, QString::fromLatin1(value));
        for (int fil : {1, 2})
            insert("tblFilialen", {{QStringLiteral("Fil"), fil}, {QStringLiteral("FilFirma"), QStringLiteral("Zeit %1").arg(fil)}});
    }
    // The hooks are cleared here as well, so that a test stopped by a failed ASSERT cannot leave
    // one active for the next test. An open transfer window is deleted because loaded() would
    // otherwise find it again.
    void TearDown() override
    {
        personal::setBeforeConversionWriteHook({});
        personal::setHalfwayConversionHook({});
        if (frmPersFilWechsel *w = frmPersFilWechsel::loaded())
            delete w;
        EditTest::TearDown();
    }
    // A person of the kind with an appointment, a qualification and a CV stage.
    void someone(int kind, int persnr, int fil = 1, const QString &vorname = QStringLiteral("Jan"))
    {
        // Rows are indexed by person kind: 0 employee, 1 applicant, 2 client. Columns are the
        // person table, appointments, qualifications and CV stages. The third argument of insert
        // names each table's key column.
        static const char *const tables[3][4] = {{"tblPers", "MATermine", "tblQualRefP", "tblProfilP"},
                                                 {"tblBew", "BETermine", "tblQualRefB", "tblProfilB"},
                                                 {"tblKlienten", "KLTermine", "tblQualRefK", "tblProfilK"}};
        person(tables[kind][0], persnr, {{QStringLiteral("vorname"), vorname}}, fil);
        insert(tables[kind][1], {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), fil},
                                 {QStringLiteral("Termin1D"), QDate(2024, 6, 3)}},
               "TerminID");
        insert(tables[kind][2], {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), fil}},
               "QualRID");
        insert(tables[kind][3], {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), fil}},
               "ProfilID");
    }
    // Counts the rows of one person number in one branch, branch 1 unless given.
    int count(const char *table, int persnr, int fil = 1)
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE (persnr=?) AND (Fil=?)").arg(QLatin1String(table)),
                      {persnr, fil})
            .toInt();
    }
    // Every row of the tables the conversion and transfer touch, to compare before and after.
    QStringList everything()
    {
        // Each entry is "table:persnr/Fil", sorted per table. Equal lists therefore mean the same
        // keys in every table, although other columns are not compared.
        QStringList out;
        for (const char *table : {"tblPers", "tblBew", "tblKlienten", "MATermine", "BETermine", "KLTermine", "tblQualRefP",
                                  "tblQualRefB", "tblQualRefK", "tblProfilP", "tblProfilB", "tblProfilK", "tblPHist"}) {
            db::Result q = db::exec(conn, QStringLiteral("SELECT persnr, Fil FROM Zy.%1 ORDER BY persnr, Fil").arg(QLatin1String(table)));
            while (q.next())
                out << QStringLiteral("%1:%2/%3").arg(QLatin1String(table)).arg(q.value(0).toInt()).arg(q.value(1).toInt());
        }
        return out;
    }
    // The kind is set directly without fktPerBewSwitch, for the tests that call fktPerBewNehmen
    // without going through the window.
    void asKind(quint8 kind) { personnel().personKind = kind; }
};

// The three directions: the person under the proposed number in the target kind with
// its appointments and qualifications; the source and what hung on it gone.
TEST_P(Conversion, ThreeDirections)
{
    // questions lists the expected texts in order. entryDate is set only for conversions into
    // employees, which ask for the entry date. appointments is the answer to the "Termine …
    // übernehmen?" question.
    const struct {
        quint8 kind;
        int persnr;
        const char *target;
        int number;
        QStringList questions;
        bool entryDate;
        bool appointments;
    } cases[] = {
        {1, 300, "tblPers", 1000,
         {QStringLiteral("Vorschlag für neue Personalnummer: 1000 annehmen ?"),
          QStringLiteral("Termine von Bewerber 300 übernehmen?"), QStringLiteral("Bewerber 300 löschen?")},
         true, true},
        {2, 301, "tblPers", 1001,
         {QStringLiteral("Vorschlag für neue Personalnummer: 1001 annehmen ?"),
          QStringLiteral("Termine von Klient 301 übernehmen?"), QStringLiteral("Klient 301 löschen?")},
         true, false},
        {0, 302, "tblBew", 5000,
         {QStringLiteral("Wollen Sie diesen Mitarbeiter wirklich in einen Bewerber kopieren?"),
          QStringLiteral("Vorschlag für neue Bewerbernummer: 5000 annehmen ?"),
          QStringLiteral("Termine von Mitarbeiter 302 übernehmen?"), QStringLiteral("Mitarbeiter 302 löschen?")},
         false, true},
    };
    static const char *const appointmentTables[] = {"MATermine", "BETermine", "KLTermine"};
    static const char *const personTables[] = {"tblPers", "tblBew", "tblKlienten"};
    for (const auto &c : cases) {
        SCOPED_TRACE(personTables[c.kind]);
        someone(c.kind, c.persnr, 1, QStringLiteral("Nr%1").arg(c.persnr));
        asKind(c.kind);
        prompts.messages.clear();
        for (int i = 0; i < c.questions.size(); ++i)
            prompts.answer(i + 2 == c.questions.size() && !c.appointments ? MsgResult::No : MsgResult::Yes);
        if (c.entryDate) {
            // The entry date goes into a separate queue of inputs, not into the Yes/No answers.
            prompts.answerInput(QStringLiteral("15.03.2024"));
        }
        fktPerBewNehmen(c.persnr, 1);
        EXPECT_EQ(prompts.texts(), c.questions);
        EXPECT_TRUE(prompts.allAnswersUsed());
        // Employees become applicants (1), and applicants and clients become employees (0).
        const int targetKind = c.kind == 0 ? 1 : 0;
        EXPECT_EQ(count(c.target, c.number), 1);
        EXPECT_EQ(count(appointmentTables[targetKind], c.number), c.appointments ? 1 : 0);
        // Qualifications and CV stages go along even when the appointments were declined.
        EXPECT_EQ(count(targetKind == 0 ? "tblQualRefP" : "tblQualRefB", c.number), 1);
        EXPECT_EQ(count(targetKind == 0 ? "tblProfilP" : "tblProfilB", c.number), 1);
        for (const char *table : {personTables[c.kind], appointmentTables[c.kind]})
            EXPECT_EQ(count(table, c.persnr), 0) << table;
        if (c.entryDate) {
            EXPECT_EQ(db::dateOf(stored(QStringLiteral("SELECT ein FROM Zy.tblPers WHERE persnr=?"), {c.number})),
                      QDate(2024, 3, 15));
            // With setting 176 left empty, the probation is six months less one day: 15.03.2024
            // gives 14.09.2024.
            EXPECT_EQ(db::dateOf(stored(QStringLiteral("SELECT probe FROM Zy.tblPers WHERE persnr=?"), {c.number})),
                      QDate(2024, 9, 14));
        }
    }
}

// Probation months come from settings row 176 when it is a number.
TEST_P(Conversion, ProbationFromSettings)
{
    // The pass with "3" expects 14.06.2024, three months less one day. The pass with an empty
    // setting falls back to the six months of ThreeDirections.
    for (const auto &[setting, probe] : {std::pair{"3", QDate(2024, 6, 14)}, std::pair{"", QDate(2024, 9, 14)}}) {
        allg.fktPsySet(176, 1, QString::fromLatin1(setting));
        // Deriving the number from the expected month gives 316 and 319, a different applicant per
        // pass.
        const int applicant = 310 + probe.month();
        someone(1, applicant);
        asKind(1);
        // Answers are Yes to the number proposal, then the entry date, then No to taking the
        // appointments and No to deleting the applicant.
        prompts.answer(MsgResult::Yes);
        prompts.answerInput(QStringLiteral("15.03.2024"));
        prompts.answer(MsgResult::No);
        prompts.answer(MsgResult::No);
        fktPerBewNehmen(applicant, 1);
        EXPECT_EQ(db::dateOf(stored(QStringLiteral("SELECT probe FROM Zy.tblPers WHERE name='Müller' AND ein=?"),
                                    {QDate(2024, 3, 15)})),
                  probe)
            << setting;
        // Emptying tblPers lets the next pass get the proposal 1000 again and find exactly one
        // Müller with that entry date.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

// Declining the proposal asks for a number until one is free and inside the range; a
// used-up range ends at once; Cancel at the entry date writes nothing.
TEST_P(Conversion, NumbersAndCancel)
{
    someone(1, 300);
    // Because 1000 is taken, the proposal becomes 1001. An employee with the same first name is
    // also what triggers the closing note about namesakes.
    employee(1000, {{QStringLiteral("vorname"), QStringLiteral("Jan")}});
    asKind(1);
    // Declining the proposal leads to three number inputs: 1000 is taken, 5 lies outside 1000 to
    // 1999, and 1500 is accepted.
    prompts.answer(MsgResult::No);
    prompts.answerInput(QStringLiteral("1000"));
    prompts.answerInput(QStringLiteral("5"));
    prompts.answerInput(QStringLiteral("1500"));
    // Cancelling at the entry date comes after the namesake note, so every check has already
    // passed when the conversion stops.
    prompts.answerInput(std::nullopt); // Cancel at "Eintrittsdatum:"
    const QStringList before = everything();
    fktPerBewNehmen(300, 1);
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Vorschlag für neue Personalnummer: 1001 annehmen ?"),
                           QStringLiteral("Die Personalnummer 1000 ist belegt.\nSie müssen eine andere Personalnummer vorschlagen."),
                           QStringLiteral("Die Personalnummer 5 liegt ausserhalb des festgelegten Nummernkreises.\nSie müssen "
                                          "den Ihnen zugewiesenen Nummernkreis erweitern odere eine andere Personalnummer "
                                          "vorschlagen."),
                           QStringLiteral("Hinweis:\nMitarbeiter mit diesem Namen sind auch unter folgenden "
                                          "Personalnummern gespeichert: \n1000")}));
    ASSERT_EQ(prompts.inputs.size(), 4u);
    EXPECT_EQ(prompts.inputs[0].prompt, QStringLiteral("Personalnummer:"));
    EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Bewerber zum Mitarbeiter übernehmen"));
    EXPECT_EQ(prompts.inputs[3].prompt, QStringLiteral("Eintrittsdatum:"));
    EXPECT_EQ(prompts.inputs[3].defaultText, QStringLiteral("15.05.2024"));
    // Cancelling at the last question leaves every key as it was.
    EXPECT_EQ(everything(), before);

    // The range is used up.
    allg.fktPsySet(151, 1, QStringLiteral("1000"));
    prompts.messages.clear();
    fktPerBewNehmen(300, 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Es stehen Ihnen keine weiteren Personalnummern zur Verfügung.\n"
                                                          "Sie müssen den Ihnen zugewiesenen Nummernkreis erweitern.")});
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// An employee with one order, or with payroll records, is converted but kept.
TEST_P(Conversion, DeletionRefused)
{
    // Employee 400 has one order and 401 has hours in tblStd. Each of these alone must block the
    // deletion of the source.
    someone(0, 400);
    insert("Auftrage", {{QStringLiteral("ID"), 1}, {QStringLiteral("FilA"), 1}, {QStringLiteral("persnr"), 400},
                        {QStringLiteral("Fil"), 1}});
    someone(0, 401);
    insert("tblStd", {{QStringLiteral("persnr"), 401}, {QStringLiteral("Fil"), 1}}, "StdID");
    asKind(0);
    const struct {
        int persnr;
        const char *refusal;
    } cases[] = {{400, "Für diesen Mitarbeiter sind 1 Aufträge angelegt.\nSie können diesen Mitarbeiter nicht löschen!"},
                 {401, "Für diesen Mitarbeiter sind gespeichert: Stunden.\nSie können diesen Mitarbeiter nicht löschen!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.persnr);
        prompts.messages.clear();
        // The four answers are Yes to copying into an applicant, the number proposal, the
        // appointments, and the deletion.
        for (int i = 0; i < 4; ++i)
            prompts.answer(MsgResult::Yes);
        fktPerBewNehmen(c.persnr, 1);
        EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count("tblPers", c.persnr), 1);
        EXPECT_EQ(count("tblQualRefP", c.persnr), 1);
        // The appointments moved to the applicant even though the employee stayed.
        EXPECT_EQ(count("MATermine", c.persnr), 0) << "the appointments went along";
    }
    // Both employees were converted all the same, under the next free applicant numbers.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblBew")).toInt(), 2);
}

// An order another workstation gives the employee after the question to delete, before
// the conversion writes, keeps the employee as well: the check is part of the write.
TEST_P(Conversion, OrderGivenMeanwhileKeepsTheSource)
{
    someone(0, 402);
    asKind(0);
    QSqlDatabase second = database->open(QStringLiteral("second"));
    // The hook inserts through a second connection after every question has been answered, so only
    // a check made inside the write itself can see the order.
    personal::setBeforeConversionWriteHook([&second] {
        test::insertRow(second, "Auftrage", {{"ID", 2}, {"FilA", 1}, {"persnr", 402}, {"Fil", 1}});
    });
    for (int i = 0; i < 4; ++i)
        prompts.answer(MsgResult::Yes);
    fktPerBewNehmen(402, 1);
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Für diesen Mitarbeiter sind 1 Aufträge angelegt.\nSie können diesen Mitarbeiter nicht löschen!"));
    EXPECT_EQ(count("tblPers", 402), 1);
    EXPECT_EQ(count("tblQualRefP", 402), 1);
    // The refused deletion does not undo the copy, which is stored under the first applicant
    // number.
    EXPECT_EQ(count("tblBew", 5000), 1) << "converted all the same";
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A failure halfway leaves every table as it was; a target number another workstation
// takes before the write stays untouched and the user is told.
TEST_P(Conversion, FailureOrTakenTargetWritesNothing)
{
    someone(1, 300);
    asKind(1);
    const QStringList before = everything();
    // The answers are Yes to proposal 1000, the entry date, Yes to the appointments, and Yes to
    // the deletion.
    const auto answers = [this] {
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        prompts.answerInput(QStringLiteral("01.06.2024"));
        prompts.answer(MsgResult::Yes);
        prompts.answer(MsgResult::Yes);
    };

    personal::setHalfwayConversionHook([] { throw std::runtime_error("unterbrochen"); });
    answers();
    // This answer is queued after the four from answers(), because the error routine asks its
    // question last.
    prompts.answer(MsgResult::No); // the error routine offers a support mail
    fktPerBewNehmen(300, 1);
    EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("FEHLER in fktPerBewNehmen:")));
    // The exception halfway rolls back everything written before it.
    EXPECT_EQ(everything(), before);
    personal::setHalfwayConversionHook({});

    QSqlDatabase second = database->open(QStringLiteral("second"));
    // The other workstation takes 1000 after the proposal was accepted and before the write.
    personal::setBeforeConversionWriteHook([&second] {
        test::insertRow(second, "tblPers", {{"persnr", 1000}, {"Fil", 1}, {"name", QStringLiteral("Fremd")}});
    });
    answers();
    fktPerBewNehmen(300, 1);
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Die Personalnummer 1000 ist belegt.\nSie müssen eine andere Personalnummer vorschlagen."));
    // The other workstation's row stays as it was, and the applicant and its appointments stay as
    // well.
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr=1000")).toString(), QStringLiteral("Fremd"));
    EXPECT_EQ(count("tblBew", 300), 1);
    EXPECT_EQ(count("BETermine", 300), 1);
    EXPECT_EQ(count("tblQualRefP", 1000), 0);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The window showing a converted and deleted person is emptied: nothing to save into.
TEST_P(Conversion, WindowOfTheDeletedSourceIsEmptied)
{
    someone(1, 300);
    // The window switches to applicants so that button 22 converts the loaded applicant 300.
    fktPerBewSwitch(1);
    fktPerPNr(300, 1);
    ASSERT_EQ(shown("persnr"), QStringLiteral("300"));
    for (int i = 0; i < 3; ++i)
        prompts.answer(MsgResult::Yes);
    prompts.answerInput(QStringLiteral("01.06.2024"));
    // Three Yes answers cover the proposal, the appointments and the deletion, and the date input
    // answers the entry date.
    form->ctlComButton(22)->click();
    EXPECT_EQ(count("tblBew", 300), 0);
    EXPECT_EQ(shown("persnr"), QString());
    EXPECT_EQ(shown("name"), QString());
    EXPECT_FALSE(personnel().loaded.shows(300, 1));
    // "Speichern" finds no record to save into and says so.
    prompts.messages.clear();
    // Button 23 saves. With the window emptied, there is no record to write into.
    form->ctlComButton(23)->click();
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("Es ist kein Datensatz geladen. Bitte wählen Sie zuerst eine Person.")});
    EXPECT_EQ(count("tblBew", 300), 0);
}

// Two workstations: the person shown is deleted by the conversion only while its rows
// hold what the window read. A change made at the other one since is converted with the
// person but not deleted: the clerk is told and the person read again. A person deleted
// there meanwhile is said so, converted to nothing.
TEST_P(Conversion, APersonChangedElsewhereIsNotDeleted)
{
    const QSqlDatabase second = database->open(QStringLiteral("second"));
    // -1 marks a Yes answer in the answers lists. Any other value stands for an input and is
    // answered with the date.
    const int kYes = -1;
    const struct {
        const char *name;
        quint8 kind;
        bool entry;                // an employee shown with a history entry
        const char *elsewhere;     // before the conversion writes
        const char *targetTable;
        int target;
        QList<int> answers;        // kYes, or an input: 0 the entry date
        int sourceAfter, targetAfter;
        QString said;              // the last message
        const char *shownGebort;   // the window afterwards; nullptr: emptied
    } cases[] = {
        {"an applicant, Geburtsort changed", 1, false, "UPDATE Zy.tblBew SET gebort = 'Leipzig' WHERE persnr = 300",
         "tblPers", 1000, {kYes, 0, kYes, kYes}, 1, 1, notDeletedChangedElsewhere(), "Leipzig"},
        {"a client, Geburtsort changed", 2, false, "UPDATE Zy.tblKlienten SET gebort = 'Leipzig' WHERE persnr = 300",
         "tblPers", 1000, {kYes, 0, kYes, kYes}, 1, 1, notDeletedChangedElsewhere(), "Leipzig"},
        {"an employee, Geburtsort changed", 0, false, "UPDATE Zy.tblPers SET gebort = 'Leipzig' WHERE persnr = 300",
         "tblBew", 5000, {kYes, kYes, kYes, kYes}, 1, 1, notDeletedChangedElsewhere(), "Leipzig"},
        {"an employee, the entry shown changed", 0, true, "UPDATE Zy.tblPHist SET wostd = 25 WHERE persnr = 300",
         "tblBew", 5000, {kYes, kYes, kYes, kYes}, 1, 1, notDeletedChangedElsewhere(), "Dresden"},
        {"an applicant deleted", 1, false, "DELETE FROM Zy.tblBew WHERE persnr = 300", "tblPers", 1000,
         {kYes, 0, kYes, kYes}, 0, 0, goneElsewhere(), nullptr},
        {"another person changed", 1, false, "UPDATE Zy.tblBew SET gebort = 'Leipzig' WHERE persnr = 301", "tblPers",
         1000, {kYes, 0, kYes, kYes}, 0, 1, QString(), nullptr},
    };
    // Outcomes per case: a changed source is converted with the change, kept and read again. A
    // deleted source gives neither row and an emptied window. A change to person 301 lets the
    // deletion of 300 go ahead and empties the window.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with only persons 300 and 301 of its kind, plus the history entry where
        // the case needs one.
        for (const char *table : {"tblPers", "tblBew", "tblKlienten", "tblPHist"})
            db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(table)));
        const char *const tables[] = {"tblPers", "tblBew", "tblKlienten"};
        person(tables[c.kind], 300, {{QStringLiteral("gebort"), QStringLiteral("Dresden")}});
        person(tables[c.kind], 301);
        if (c.entry)
            history(300, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
        // The window switches kind only when the previous case showed another one.
        if (personnel().personKind != c.kind)
            fktPerBewSwitch(c.kind);
        fktPerPNr(300, 1);
        ASSERT_EQ(shown("gebort"), QStringLiteral("Dresden"));
        // The hook captures the current case by reference and is cleared at the end of each pass.
        personal::setBeforeConversionWriteHook([&] { db::exec(second, QString::fromLatin1(c.elsewhere)); });
        prompts.messages.clear();
        for (int a : c.answers)
            if (a == kYes)
                prompts.answer(MsgResult::Yes);
            else
                prompts.answerInput(QStringLiteral("01.06.2024"));
        form->ctlComButton(22)->click();
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (c.said.isEmpty())
            EXPECT_NE(prompts.texts().last(), notDeletedChangedElsewhere());
        else
            EXPECT_EQ(prompts.texts().last(), c.said);
        EXPECT_EQ(count(tables[c.kind], 300), c.sourceAfter);
        EXPECT_EQ(count(c.targetTable, c.target), c.targetAfter);
        // The target's gebort is checked only where both rows remain and the other workstation
        // changed gebort. The history case changed wostd, which is why the window still shows
        // "Dresden" there.
        if (c.targetAfter == 1 && c.sourceAfter == 1 && !c.entry) {
            EXPECT_EQ(stored(QStringLiteral("SELECT gebort FROM Zy.%1 WHERE persnr = ?").arg(QLatin1String(c.targetTable)),
                             {c.target})
                          .toString(),
                      QStringLiteral("Leipzig"))
                << "converted with the other workstation's change";
        }
        if (c.shownGebort) {
            EXPECT_EQ(shown("persnr"), QStringLiteral("300"));
            EXPECT_EQ(shown("gebort"), QString::fromLatin1(c.shownGebort)) << "read again";
        } else {
            EXPECT_EQ(shown("persnr"), QString());
        }
        personal::setBeforeConversionWriteHook({});
    }
}

// "Mitarbeiter in Filiale wechseln": the window proposes the key, the transfer moves
// the person with every row to branch 2; the same key, a key taken meanwhile, a source
// gone meanwhile and a failure halfway move nothing.
TEST_P(Conversion, TransferToAnotherBranch)
{
    someone(0, 4711);
    // A history entry gives tblPHist a row that has to move along.
    history(4711, QDate(2024, 1, 1));
    fktPerPNr(4711, 1);
    QAction *menu = nullptr;
    // The transfer command is found in popup 3 by its Command property, not by its caption.
    for (QAction *a : form->pop(3)->actions())
        if (a->property("Command").toString() == QLatin1String("mnuDropMenuExtras/7"))
            menu = a;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    frmPersFilWechsel *w = frmPersFilWechsel::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Filialwechsel"));
    EXPECT_FALSE(w->isModal());
    const auto box = [w](const char *name) { return qobject_cast<widgets::ZyTextBox *>(w->control(QString::fromLatin1(name))); };
    auto *branches = qobject_cast<widgets::ZyMultiColumnCombo *>(w->control(QStringLiteral("ctlFil")));
    EXPECT_EQ(box("ctlPNrAlt")->text(), QStringLiteral("4711"));
    EXPECT_EQ(box("ctlName")->text(), QStringLiteral("Müller, Jan"));
    EXPECT_EQ(box("ctlFilAlt")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("ctlPNrNeu")->text(), QStringLiteral("4711"));
    EXPECT_TRUE(box("ctlPNrAlt")->isLocked());
    ASSERT_EQ(branches->listCount(), 2);
    // The target branch is listed in six digits, and the same form appears in the confirmation
    // question.
    EXPECT_EQ(branches->listItemText(1, 1), QStringLiteral("000002"));
    EXPECT_EQ(branches->listItemText(1, 2), QStringLiteral("Zeit 2"));
    EXPECT_EQ(branches->columnHeaderCaption(1), QStringLiteral("Mandantennummer"));
    QPushButton *go = w->ctlComButton(1);
    EXPECT_EQ(go->text(), QStringLiteral("Wechseln"));

    const QStringList before = everything();
    const QString itself = QStringLiteral("Unter der Personalnummer 4711 ist bereits der Mitarbeiter Müller, Jan gespeichert.\n"
                                          "Bitte geben Sie eine andere Personalnummer vor oder wählen Sie eine andere Filiale aus!");
    // Index 0 is branch 1, the person's own key. The refusal comes without a question and names
    // the person itself.
    branches->setListIndex(0);
    prompts.messages.clear();
    go->click();
    EXPECT_EQ(prompts.texts(), QStringList{itself}) << "onto itself";

    branches->setListIndex(1);
    const QString question = QStringLiteral("Soll der Datensatz 4711 (1)\nauf die Personalnummer 4711 (000002) transferiert "
                                            "werden?\nACHTUNG: Eventuell eingeengte Nummernkreise werden nicht berücksichtigt!");
    // A failure halfway.
    personal::setHalfwayConversionHook([] { throw std::runtime_error("unterbrochen"); });
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    go->click();
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_EQ(prompts.texts().at(0), question);
    EXPECT_TRUE(prompts.texts().at(1).startsWith(
        QStringLiteral("FEHLER: CALL Zy.prcPerFilWechsel (lngPNrAlt=?, lngPNrNeu=?, lngMandantAlt=?, lngMandantNeu=?);\n")))
        << prompts.texts().at(1).toStdString();
    EXPECT_EQ(everything(), before);
    personal::setHalfwayConversionHook({});

    // Another workstation stores someone under the new key before the write.
    QSqlDatabase second = database->open(QStringLiteral("second"));
    // The key 4711 in branch 2 is taken between the question and the write. The message names the
    // person stored there now, and the appointments stay in branch 1.
    personal::setBeforeConversionWriteHook([&second] {
        test::insertRow(second, "tblPers", {{"persnr", 4711}, {"Fil", 2}, {"name", QStringLiteral("Fremd")}, {"vorname", QStringLiteral("Ina")}});
    });
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    go->click();
    personal::setBeforeConversionWriteHook({});
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Unter der Personalnummer 4711 ist bereits der Mitarbeiter Fremd, Ina gespeichert.\n"
                             "Bitte geben Sie eine andere Personalnummer vor oder wählen Sie eine andere Filiale aus!"));
    EXPECT_EQ(count("MATermine", 4711), 1);
    // The foreign row is removed so that the next transfer can succeed.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE (persnr=4711) AND (Fil=2)"));

    // The transfer.
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    go->click();
    EXPECT_EQ(prompts.texts(), QStringList{question});
    // Every table has its row under branch 2 and none left under branch 1.
    for (const char *table : {"tblPers", "MATermine", "tblQualRefP", "tblProfilP", "tblPHist"}) {
        EXPECT_EQ(count(table, 4711), 0) << table;
        EXPECT_EQ(count(table, 4711, 2), 1) << table;
    }
    EXPECT_EQ(shown("persnr"), QString()) << "the old key is no longer shown";

    // The source is gone now.
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    // The source 4711 in branch 1 no longer exists. A new number 4800 is tried, and the message
    // says that nothing was transferred.
    box("ctlPNrNeu")->setText(QStringLiteral("4800"));
    go->click();
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Der Datensatz 4711 (1) ist nicht mehr vorhanden; es wurde nichts transferiert."));
    EXPECT_EQ(count("tblPers", 4800, 2), 0);

    // The loaded person under the new key has its rows.
    fktPerPNr(4711, 2);
    EXPECT_EQ(shown("name"), QStringLiteral("Müller"));
    EXPECT_EQ(list("ctlPHist")->listCount(), 1);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A name the clerk corrects and saves in the record while the transfer window is open is
// the clerk's own: the transfer window names the person as saved ("name, " even without a
// first name) and "Wechseln" moves it, without taking it for another person.
TEST_P(Conversion, ANameSavedWhileTheTransferWindowIsOpenIsTheClerksOwn)
{
    // An empty first name makes the transfer window show "Müller, " with nothing after the comma.
    someone(0, 4712, 1, QString());
    fktPerPNr(4712, 1);
    personal::openFilWechsel(form);
    frmPersFilWechsel *w = frmPersFilWechsel::loaded();
    ASSERT_NE(w, nullptr);
    auto *name = qobject_cast<widgets::ZyTextBox *>(w->control(QStringLiteral("ctlName")));
    EXPECT_EQ(name->text(), QStringLiteral("Müller, "));
    type("name", QStringLiteral("Meier"));
    // This Yes answers the question that the save asks before it writes.
    prompts.answer(MsgResult::Yes);
    form->ctlComButton(23)->click();
    ASSERT_EQ(stored(QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = 4712 AND Fil = 1")).toString(),
              QStringLiteral("Meier"));
    // The transfer window follows the saved name, so "Wechseln" treats Meier as the same person
    // and not as a replacement.
    EXPECT_EQ(name->text(), QStringLiteral("Meier, "));
    qobject_cast<widgets::ZyMultiColumnCombo *>(w->control(QStringLiteral("ctlFil")))->setListIndex(1);
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    w->ctlComButton(1)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Soll der Datensatz 4712 (1)\nauf die Personalnummer 4712 (000002) "
                                                          "transferiert werden?\nACHTUNG: Eventuell eingeengte Nummernkreise "
                                                          "werden nicht berücksichtigt!")});
    EXPECT_EQ(count("tblPers", 4712, 2), 1);
    EXPECT_EQ(count("tblPers", 4712, 1), 0);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Every command asked about a person acts only on the person the clerk was shown. Another
// workstation deletes that person after the question and makes another under the number:
// the command does nothing for the other one, both are named with what was not done, and
// a window showing the number shows who is stored there now.
TEST_P(Conversion, ACommandAskedAboutAPersonLeavesAnotherUnderItsNumberAlone)
{
    const QSqlDatabase second = database->open(QStringLiteral("second"));
    const QString windowNow = QStringLiteral(" Das Fenster zeigt jetzt diesen Datensatz.");
    const char *const tables[] = {"tblPers", "tblBew", "tblKlienten"};
    // The other person under the number, made with a photo.
    const auto remake = [&](quint8 kind, int persnr) {
        const QString table = QString::fromLatin1(tables[kind]);
        db::exec(second, QStringLiteral("DELETE FROM Zy.%1 WHERE persnr = ? AND Fil = 1").arg(table), {persnr});
        test::insertRow(second, tables[kind],
                        {{"persnr", persnr}, {"Fil", 1}, {"name", QStringLiteral("Zweite")}, {"vorname", QStringLiteral("Zora")},
                         {"Bild", QByteArrayLiteral("Zoras Bild")}});
    };
    const auto nameOf = [&](quint8 kind, int persnr) {
        return stored(QStringLiteral("SELECT name FROM Zy.%1 WHERE persnr = ? AND Fil = 1").arg(QLatin1String(tables[kind])),
                      {persnr})
            .toString();
    };
    const struct {
        const char *name;
        quint8 kind;
        int persnr;             // made anew
        QString shownAs;        // how the clerk is told of the person asked about
        QString notDone;        // with the window's sentence when it shows the number
        std::function<void()> run; // asks, is answered, and meets the person made anew
        std::function<void()> nothingDone;
    } cases[] = {
        {"Filialwechsel", 0, 4711, QStringLiteral("Der Mitarbeiter 4711.1 (Müller, Jan)"),
         QStringLiteral("Es wurde nichts transferiert.") + windowNow,
         [&] {
             personal::openFilWechsel(form);
             frmPersFilWechsel *w = frmPersFilWechsel::loaded();
             ASSERT_NE(w, nullptr);
             qobject_cast<widgets::ZyMultiColumnCombo *>(w->control(QStringLiteral("ctlFil")))->setListIndex(1);
             prompts.answer(MsgResult::Yes);
             // The guard lets remake run while the clerk is being asked, between the question and
             // the write.
             const test::WhileAsked meanwhile(prompts, [&] { remake(0, 4711); });
             w->ctlComButton(1)->click();
         },
         [&] {
             EXPECT_EQ(count("tblPers", 4711, 2), 0);
             EXPECT_EQ(count("MATermine", 4711), 1);
             EXPECT_EQ(qobject_cast<widgets::ZyTextBox *>(frmPersFilWechsel::loaded()->control(QStringLiteral("ctlName")))->text(),
                       QStringLiteral("Zweite, Zora"));
         }},
        {"Bewerber zum Mitarbeiter übernehmen", 1, 300, QStringLiteral("Der Bewerber 300.1 (Müller, Jan)"),
         QStringLiteral("Es wurde nichts übernommen.") + windowNow,
         [&] {
             for (int i = 0; i < 3; ++i)
                 prompts.answer(MsgResult::Yes);
             prompts.answerInput(QStringLiteral("01.06.2024"));
             // The conversion reaches the new person through the write hook, not during a
             // question.
             personal::setBeforeConversionWriteHook([&] { remake(1, 300); });
             form->ctlComButton(22)->click();
             personal::setBeforeConversionWriteHook({});
         },
         [&] {
             // No employee is written, neither under the proposed number nor under any other.
             EXPECT_EQ(count("tblPers", 1000), 0);
             EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 0);
         }},
        {"Daten von … übernehmen? (die Quelle)", 0, 4800, QStringLiteral("Der Mitarbeiter 4800.1 (Muster, Max)"),
         QStringLiteral("Es wurden keine Daten übernommen."),
         [&] {
             type("name", QStringLiteral("Muster"));
             type("vorname", QStringLiteral("Max"));
             prompts.answer(MsgResult::Yes);
             const test::WhileAsked meanwhile(prompts, [&] { remake(0, 4800); });
             // Typing the name Muster Max makes fktPerNameCheck offer the data of 4800. This case
             // remakes 4800, the source; the next case remakes 4711, the record itself.
             fktPerNameCheck(4711, 1, QStringLiteral("vorname"));
         },
         [&] {
             // Nothing is copied, so zweitb and gebort of 4711 stay empty.
             EXPECT_TRUE(stored(QStringLiteral("SELECT zweitb FROM Zy.tblPers WHERE persnr = 4711")).isNull());
             EXPECT_TRUE(stored(QStringLiteral("SELECT gebort FROM Zy.tblPers WHERE persnr = 4711")).isNull());
         }},
        {"Daten von … übernehmen? (der Datensatz)", 0, 4711, QStringLiteral("Der Mitarbeiter 4711.1"),
         QStringLiteral("Es wurden keine Daten übernommen.") + windowNow,
         [&] {
             type("name", QStringLiteral("Muster"));
             type("vorname", QStringLiteral("Max"));
             prompts.answer(MsgResult::Yes);
             const test::WhileAsked meanwhile(prompts, [&] { remake(0, 4711); });
             fktPerNameCheck(4711, 1, QStringLiteral("vorname"));
         },
         [&] {
             EXPECT_TRUE(stored(QStringLiteral("SELECT zweitb FROM Zy.tblPers WHERE persnr = 4711")).isNull());
             EXPECT_TRUE(stored(QStringLiteral("SELECT gebort FROM Zy.tblPers WHERE persnr = 4711")).isNull());
         }},
        {"Historie: Neu", 0, 4711, QStringLiteral("Der Mitarbeiter 4711.1 (Müller, Jan)"),
         QStringLiteral("Es wurde kein Historieneintrag angelegt.") + windowNow,
         [&] {
             // The input names the month the new entry applies from, and the hook runs just before
             // the entry is made.
             prompts.answerInput(QStringLiteral("08/2024"));
             personal::setBeforeHistoryEntryHook([&] { remake(0, 4711); });
             form->ctlComButton(0)->click();
             personal::setBeforeHistoryEntryHook({});
         },
         [&] {
             // Only the entry created in setup remains, and no entry for 08/2024 was added.
             EXPECT_EQ(count("tblPHist", 4711), 1) << "the entry of before only";
             EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist WHERE GiltAbJahr = 2024 AND GiltAbMonat = 8")).toInt(), 0);
         }},
        {"Historieneintrag löschen", 0, 4711, QStringLiteral("Der Mitarbeiter 4711.1 (Müller, Jan)"),
         QStringLiteral("Der Eintrag wurde nicht gelöscht.") + windowNow,
         [&] {
             // The key of the entry is read before the question, so it still belongs to the person
             // the clerk was shown.
             const QVariant id = stored(QStringLiteral("SELECT PHistID FROM Zy.tblPHist WHERE persnr = 4711"));
             prompts.answer(MsgResult::Yes);
             const test::WhileAsked meanwhile(prompts, [&] {
                 remake(0, 4711);
                 // the new person's entry under the old one's key, as a reused key would be
                 db::exec(second, QStringLiteral("UPDATE Zy.tblPHist SET wostd = 20 WHERE persnr = 4711"));
             });
             fktPerHistLöschen(id, 1);
         },
         [&] { EXPECT_EQ(count("tblPHist", 4711), 1); }},
        {"Bild löschen", 0, 4711, QStringLiteral("Der Mitarbeiter 4711.1 (Müller, Jan)"),
         QStringLiteral("Das Bild wurde nicht gelöscht.") + windowNow,
         [&] {
             prompts.answer(MsgResult::Yes);
             const test::WhileAsked meanwhile(prompts, [&] { remake(0, 4711); });
             // An empty path asks for the photo to be removed. The new person's photo must
             // survive.
             fktPerPicSave(form, QString(), QStringLiteral("4711"), QStringLiteral("1"));
         },
         [&] {
             EXPECT_EQ(stored(QStringLiteral("SELECT Bild FROM Zy.tblPers WHERE persnr = 4711")).toByteArray(),
                       QByteArrayLiteral("Zoras Bild"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The names typed for a case before stay unsaved.
        if (personal::recordHasPendingEdits())
            personal::letEditsGo();
        // Every case starts from empty person, history and appointment tables.
        for (const char *table : {"tblPers", "tblBew", "tblKlienten", "tblPHist", "MATermine", "BETermine"})
            db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(table)));
        if (personnel().personKind != c.kind)
            fktPerBewSwitch(c.kind);
        // Applicant cases show 300 and all others show 4711.
        const int shownNr = c.kind == 1 ? 300 : 4711;
        if (c.kind == 1) {
            someone(1, 300);
        } else if (QByteArray(c.name).startsWith("Daten von")) {
            // The name is stored as an explicit typed null, so 4711 has no name until the clerk
            // types one.
            person("tblPers", 4711, {{QStringLiteral("name"), QVariant(QMetaType(QMetaType::QString))}});
            person("tblPers", 4800, {{QStringLiteral("name"), QStringLiteral("Muster")}, {QStringLiteral("vorname"), QStringLiteral("Max")}});
        } else {
            someone(0, 4711);
            history(4711, QDate(2024, 1, 1));
        }
        fktPerPNr(shownNr, 1);
        ASSERT_TRUE(personnel().loaded.shows(shownNr, 1));
        prompts.messages.clear();
        c.run();
        EXPECT_TRUE(prompts.allAnswersUsed());
        ASSERT_FALSE(prompts.texts().isEmpty());
        // personReplaced builds the expected message from the person asked about, the person now
        // stored, and the sentence saying what was not done.
        EXPECT_EQ(prompts.texts().last(), test::personReplaced(c.shownAs, QStringLiteral("Zweite, Zora"), c.notDone));
        EXPECT_EQ(nameOf(c.kind, c.persnr), QStringLiteral("Zweite"));
        c.nothingDone();
        // Only when the remade number is the one shown does the window read again, leaving no
        // pending edits.
        if (c.persnr == shownNr) {
            EXPECT_EQ(shown("name"), QStringLiteral("Zweite")) << "the window shows who is stored";
            EXPECT_FALSE(personal::recordHasPendingEdits());
        }
        // The transfer window is closed so that the next case opens a fresh one.
        if (frmPersFilWechsel *w = frmPersFilWechsel::loaded())
            delete w;
    }
}

// The whole suite runs once per database engine that test::engines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, Conversion, testing::ValuesIn(test::engines()), test::engineName);
