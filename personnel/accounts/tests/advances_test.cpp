/*
 * Tests fktPerAbschlNeu and fktPerAbschlBuchen against every engine in test::engines(). Each test
 * seeds employees and rows through the fixture, scripts the month input and the yes/no answers,
 * runs the routine, and then compares the messages shown with the rows read back from
 * Zy.tblAbschlaege. The advances helper turns each stored row into one line of day, amount, user,
 * SN and pay month, so a whole table state can be compared as one QStringList. Every row these
 * tests expect to be created shows u42 and sn3, which matches the session set up in SetUp.
 */
#include "personnel/accounts/tests/accountsfixture.h"

#include "database/dbmoney.h"
#include "personnel/accounts/advances.h"
#include "personnel/record/personkind.h"

#include <gtest/gtest.h>

using namespace zy;

// Fixture for the advance routines, with the session switched to the settings every expected row
// is checked against.
class Advances : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // This must run after the base SetUp, which sets 16, 1, 1; otherwise that value would
        // remain.
        allg.fktPsySet(16, 1, 3);
        // The user index that every created row is expected to carry, shown as u42.
        session().usrIdx = 42;
    }
    // Advances of the employee: day, amount (Null: none typed) and user, oldest first.
    QStringList advances(int persnr)
    {
        // One line per stored row, for example "30.04.2010 100,00 u42 sn3 4/2010".
        QStringList out;
        // Ordering by AbschlID after the day keeps rows of the same day in insertion order, so the
        // expected lists stay stable.
        db::Result rows = db::exec(conn,
                                   QStringLiteral("SELECT AbschlDatum, AbschBetrag, USRIDX, SN, LohnJahr, LohnMonat FROM Zy.tblAbschlaege "
                                                  "WHERE persnr = ? ORDER BY AbschlDatum, AbschlID"),
                                   {persnr});
        while (rows.next()) {
            // A Null amount shows as "-". fktPerAbschlNeu creates rows without an amount, so its
            // expected row reads "10.03.2010 -".
            const std::optional<Money> amount = db::moneyOf(rows.value(1));
            // The first arg fills %1 and %2 with day and amount, and the later int args fill %3 to
            // %6. The month column is passed before the year, so the line reads month/year, as in
            // 4/2010.
            out << QStringLiteral("%1 %2 u%3 sn%4 %5/%6")
                       .arg(db::dateOf(rows.value(0)).toString(QStringLiteral("dd.MM.yyyy")),
                            amount ? amount->toNumberText() : QStringLiteral("-"))
                       .arg(rows.value(2).toInt())
                       .arg(rows.value(3).toInt())
                       .arg(rows.value(5).toInt())
                       .arg(rows.value(4).toInt());
        }
        return out;
    }
};

// The pay month must lie in the employment and be open; the refusals name dates and month.
TEST_P(Advances, PayMonthChecksEntryExitAndSettledHours)
{
    // One employee per case, with the refusal text expected for pay month 3/2010.
    struct Case {
        QVariantMap person;
        const char *message; // nullptr: created
    };
    // Entry on 15.03 lies inside the month and entry on 01.04 lies after it. Exit on 01.03 still
    // touches the month and exit on 28.02 does not. A Null entry date is refused without naming a
    // month.
    const Case cases[] = {
        {{{"ein", QDate(2010, 3, 15)}}, nullptr},
        {{{"ein", QDate(2010, 4, 1)}}, "Der Mitarbeiter tritt erst zum 01.04.2010 ein, Abschlagszahlung für Monat 03/2010 nicht möglich!"},
        {{{"ein", QDate(2001, 1, 1)}, {"aus", QDate(2010, 3, 1)}}, nullptr},
        {{{"ein", QDate(2001, 1, 1)}, {"aus", QDate(2010, 2, 28)}},
         "Der Mitarbeiter ist zum 28.02.2010 ausgetreten, Abschlagszahlung für Monat 03/2010 nicht möglich!"},
        {{{"ein", QVariant(QMetaType(QMetaType::QDate))}}, "Eintrittsdatum unbekannt, Abschlagszahlung nicht möglich!"},
    };
    // The pre-increment makes the first case employee 101, which is reused for the applicant check
    // below.
    int persnr = 100;
    for (const Case &c : cases) {
        employee(++persnr, c.person);
        prompts.answerInput(QStringLiteral("3/2010"));
        // Counting the messages first means only the message of this round is checked.
        const size_t before = prompts.messages.size();
        fktPerAbschlNeu(persnr, 1);
        if (c.message) {
            ASSERT_EQ(prompts.messages.size(), before + 1) << persnr;
            EXPECT_EQ(prompts.messages.back().text, QString::fromUtf8(c.message));
            EXPECT_EQ(prompts.messages.back().title, QStringLiteral("Tesk.Zy® 5.50"));
            EXPECT_TRUE(advances(persnr).isEmpty());
        } else {
            // A created advance has no amount, is dated 10.03.2010 and carries the pay month
            // typed.
            EXPECT_EQ(advances(persnr), QStringList{QStringLiteral("10.03.2010 - u42 sn3 3/2010")}) << persnr;
        }
    }

    // A month with any settled week row refuses the new advance and the standing ones.
    employee(200);
    // Only the second week row is settled, and that one row is enough to refuse the month.
    insert("tblStd", {{"persnr", 200}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 3}, {"kw", 9}, {"ID", 0}, {"Abgerechnet", 0}});
    insert("tblStd", {{"persnr", 200}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 3}, {"kw", 10}, {"ID", 0}, {"Abgerechnet", 1}});
    const QString settled = QStringLiteral("Der Monat 03/2010 ist bereits abgerechnet.\rSie können für diesen Monat keine "
                                           "Abschlagszahlung mehr vornehmen.");
    // Both routines check the month, so each one needs its own scripted month answer.
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlNeu(200, 1);
    EXPECT_EQ(prompts.texts().last(), settled);
    prompts.answerInput(QStringLiteral("3/2010"));
    // The one standing advance is valid, so the refusal comes from the settled month and not from
    // an empty or invalid list.
    fktPerAbschlBuchen(200, 1, {{{QStringLiteral("100"), QStringLiteral("15")}}});
    EXPECT_EQ(prompts.texts().last(), settled);
    EXPECT_TRUE(advances(200).isEmpty());

    // Applicants get no advance, nor a number that is no number.
    personnel().personKind = 1;
    fktPerAbschlNeu(101, 1);
    fktPerAbschlBuchen(101, 1, {});
    // Resetting the kind makes the next call refused for its number alone.
    personnel().personKind = 0;
    fktPerAbschlNeu(QStringLiteral("x"), 1);
    EXPECT_TRUE(prompts.allAnswersUsed());
    // Five case rounds plus two settled-month rounds make seven month inputs, so the applicant
    // calls and "x" asked nothing.
    EXPECT_TRUE(prompts.inputs.size() == 7u);
}

// Standing advances: days clamped into the month, each taken once, the result counted; an
// amount without a day is named as not taken.
TEST_P(Advances, StandingAdvancesAreTakenOnce)
{
    employee(300);
    // The third standing advance has an amount but an empty day, so it is named after the count.
    const QString withoutDay = QStringLiteral("\rDer 3. Abschlag über 50,00 € wurde nicht übernommen: Im Feld 'zum' ist kein Tag angegeben.");
    // Day 31 is clamped to 30.04.2010. The amount "0" is neither taken nor named, which leaves two
    // taken out of four.
    const std::array<StandingAdvance, 4> standing{{{QStringLiteral("100"), QStringLiteral("31")},
                                                   {QStringLiteral("50,00"), QStringLiteral("1")},
                                                   {QStringLiteral("50"), QStringLiteral("")},
                                                   {QStringLiteral("0"), QStringLiteral("5")}}};
    // Each run scripts month 4/2010 and Yes to the question, then returns the final message text.
    auto run = [&](const std::array<StandingAdvance, 4> &s) {
        prompts.answerInput(QStringLiteral("4/2010"));
        prompts.answer(MsgResult::Yes);
        fktPerAbschlBuchen(300, 1, s);
        return prompts.texts().last();
    };
    EXPECT_EQ(run(standing), QStringLiteral("Die 2 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen.") + withoutDay);
    // The rows come back ordered by day, so the advance for day 1 precedes the one clamped to day
    // 30.
    EXPECT_EQ(advances(300), (QStringList{QStringLiteral("01.04.2010 50,00 u42 sn3 4/2010"),
                                          QStringLiteral("30.04.2010 100,00 u42 sn3 4/2010")}));
    // Both amounts already stand on their days, so 0 of 2 are taken, and the advance without a day
    // is still named.
    EXPECT_EQ(run(standing), QStringLiteral("Von den 2 vorgemerkten Abschlagszahlungen wurden 0 in die Abschlagsliste "
                                            "übernommen.\rDie übrigen Abschlagszahlungen waren bereits eingetragen.") + withoutDay);
    // "12,5" and "12,50" are the same amount on day 10, so the second counts as already entered: 1
    // of 2 taken.
    EXPECT_EQ(run({{{QStringLiteral("12,5"), QStringLiteral("10")}, {QStringLiteral("12,50"), QStringLiteral("10")}}}),
              QStringLiteral("Von den 2 vorgemerkten Abschlagszahlungen wurden 1 in die Abschlagsliste übernommen.\r"
                             "Die übrigen Abschlagszahlungen waren bereits eingetragen."));
    EXPECT_EQ(run({}), QStringLiteral("Es waren keine Abschlagszahlungen vorgemerkt."));
    // The two rows from the first run plus the one from the 12,5 run make 3.
    EXPECT_EQ(advances(300).size(), 3);

    // No at the question takes nothing.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege"));
    prompts.answerInput(QStringLiteral("4/2010"));
    prompts.answer(MsgResult::No);
    fktPerAbschlBuchen(300, 1, standing);
    EXPECT_TRUE(advances(300).isEmpty());
}

// Standing advances are booked at the cent, as the advances show them; an advance booked
// before with more decimals counts as the same amount on its day and is not booked twice.
TEST_P(Advances, StandingAdvancesAreBookedAtTheCent)
{
    employee(500);
    // A row booked before with 100.555 on day 10, one decimal more than the cent.
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 500}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 4, 10)},
                             {"AbschBetrag", 100.555}, {"LohnJahr", 2010}, {"LohnMonat", 4}, {"bestaetigt", 0}, {"USRIDX", 1}});
    prompts.answerInput(QStringLiteral("4/2010"));
    prompts.answer(MsgResult::Yes);
    // 250,555 on day 15 is new and is booked as 250,56. 100,555 on day 10 equals the stored row,
    // so only 1 of 2 is taken.
    fktPerAbschlBuchen(500, 1, {{{QStringLiteral("250,555"), QStringLiteral("15")}, {QStringLiteral("100,555"), QStringLiteral("10")}}});
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Von den 2 vorgemerkten Abschlagszahlungen wurden 1 in die Abschlagsliste "
                                                     "übernommen.\rDie übrigen Abschlagszahlungen waren bereits eingetragen."));
    QStringList stored;
    db::Result rows = db::exec(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 500 ORDER BY AbschlDatum"));
    while (rows.next())
        stored << db::moneyOf(rows.value(0)).value_or(Money()).toIsoText();
    // The old row keeps its three decimals. Only the new advance is rounded, and the rows are
    // ordered by day 10 and then day 15.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("100.555"), QStringLiteral("250.56")}));
    EXPECT_TRUE(prompts.allAnswersUsed());

    // Rounded once at the cent from the digits typed; an amount that comes to 0,00 € there is
    // no advance, as 0 is none.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege"));
    prompts.answerInput(QStringLiteral("4/2010"));
    prompts.answer(MsgResult::Yes);
    // Each amount is rounded once from all typed digits: 12,34499 gives 12,34 and not 12,35 by a
    // second rounding, 0,00499 gives 0,00 and is dropped unnamed, 1.234,564999 gives 1.234,56, and
    // 99,994999 gives 99,99.
    fktPerAbschlBuchen(500, 1,
                       {{{QStringLiteral("12,34499"), QStringLiteral("12")}, {QStringLiteral("0,00499"), QStringLiteral("13")},
                         {QStringLiteral("1.234,564999"), QStringLiteral("14")}, {QStringLiteral("99,994999"), QStringLiteral("15")}}});
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Die 3 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen."));
    EXPECT_EQ(advances(500), (QStringList{QStringLiteral("12.04.2010 12,34 u42 sn3 4/2010"), QStringLiteral("14.04.2010 1.234,56 u42 sn3 4/2010"),
                                          QStringLiteral("15.04.2010 99,99 u42 sn3 4/2010")}));
    // An exact SQL equality on 12.34 shows that no fraction below the cent was stored.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE persnr = 500 AND AbschBetrag = 12.34"))
                  .toInt(), 1) << "stored exactly at the cent";
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Standing amounts as a clerk types them: the dot groups thousands, the comma separates the
// cents. A text that is no amount, or a negative amount, is named with its field, and
// nothing is asked or taken.
TEST_P(Advances, StandingAmountsAreReadAsTyped)
{
    employee(400);
    const QString negative = QStringLiteral("Im Feld '2. Abschlag' ist kein negativer Betrag zulässig.");
    // taken is the amount text expected in the row. refusal, when set, is the negative-amount
    // message. Otherwise a refused case expects the invalid-input message.
    const struct {
        const char *typed;
        const char *taken; // nullptr: refused
        QString refusal = {}; // empty: refused as no amount
    } cases[] = {
        {"1.500", "1.500,00"}, {"1.500,00", "1.500,00"}, {"1500,5", "1.500,50"}, {"12,50 €", "12,50"},
        {"1.50", nullptr},     {"1500.50", nullptr},     {"12,5o", nullptr},     {"-5", nullptr, negative},
        {"-0,01 €", nullptr, negative},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege"));
        // A fresh ScriptedPrompts per case, so its texts and inputs hold only this round.
        test::ScriptedPrompts typing;
        // Only accepted amounts get a month and a Yes, because refusals come before the month is
        // asked.
        if (c.taken) {
            typing.answerInput(QStringLiteral("4/2010"));
            typing.answer(MsgResult::Yes);
        }
        // The first standing advance is valid, so a refused second one shows that nothing at all
        // is taken, not even the first.
        fktPerAbschlBuchen(400, 1, {{{QStringLiteral("100"), QStringLiteral("1")}, {QString::fromUtf8(c.typed), QStringLiteral("15")}}});
        EXPECT_TRUE(typing.allAnswersUsed());
        if (c.taken) {
            EXPECT_EQ(advances(400), (QStringList{QStringLiteral("01.04.2010 100,00 u42 sn3 4/2010"),
                                                  QStringLiteral("15.04.2010 %1 u42 sn3 4/2010").arg(QString::fromUtf8(c.taken))}));
        } else if (!c.refusal.isEmpty()) {
            EXPECT_EQ(typing.texts(), QStringList{c.refusal});
            EXPECT_TRUE(typing.inputs.empty()) << "no month asked";
            EXPECT_TRUE(advances(400).isEmpty());
        } else {
            EXPECT_EQ(typing.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld '2. Abschlag': „%1“.\r"
                                                                 "Bitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €.")
                                                      .arg(QString::fromUtf8(c.typed))});
            EXPECT_TRUE(typing.inputs.empty()) << "no month asked";
            EXPECT_TRUE(advances(400).isEmpty());
        }
    }
}

// The day of a standing advance is a whole day of a month, 1 to 31: any other text is named
// with its field before the month is asked, and nothing is taken; a day past the month's
// end is its last day. An advance whose amount has no day is named as not taken.
TEST_P(Advances, StandingDaysAreWholeDaysOfAMonthAndEveryAdvanceNotTakenIsNamed)
{
    employee(500);
    // The refusal for a day that parses but lies outside 1 to 31 or is not whole.
    const QString rule = QStringLiteral("Im Feld 'zum (4. Abschlag)' ist nur eine ganze Zahl von 1 bis 31 zulässig.");
    // result is the final message expected when the list is taken, which by default is all four
    // advances.
    const struct {
        const char *day;
        const char *taken; // the fourth advance's day; nullptr: refused
        QString refusal = {};
        QString result = QStringLiteral("Die 4 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen.");
    } cases[] = {
        {"4o", nullptr, QStringLiteral("Ungültige Eingabe im Feld 'zum (4. Abschlag)': „4o“.\r"
                                       "Bitte geben Sie den Tag als ganze Zahl von 1 bis 31 ein.")},
        {"0", nullptr, rule},
        {"32", nullptr, rule},
        {"-1", nullptr, rule},
        {"1,5", nullptr, rule},
        {"15", "15.04.2010"},
        {"31", "30.04.2010"},
        {" 7 ", "07.04.2010"},
        {"", nullptr, {},
         QStringLiteral("Die 3 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen.\r"
                        "Der 4. Abschlag über 250,00 € wurde nicht übernommen: Im Feld 'zum' ist kein Tag angegeben.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege"));
        // A fresh ScriptedPrompts per case. An empty day counts as no refusal, so it is scripted
        // like the days that are taken.
        test::ScriptedPrompts typing;
        if (c.refusal.isEmpty()) {
            typing.answerInput(QStringLiteral("4/2010"));
            typing.answer(MsgResult::Yes);
        }
        fktPerAbschlBuchen(500, 1,
                           {{{QStringLiteral("100"), QStringLiteral("1")}, {QStringLiteral("100"), QStringLiteral("2")},
                             {QStringLiteral("100"), QStringLiteral("3")}, {QStringLiteral("250"), QString::fromUtf8(c.day)}}});
        EXPECT_TRUE(typing.allAnswersUsed());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(typing.texts(), QStringList{c.refusal});
            EXPECT_TRUE(typing.inputs.empty()) << "no month asked";
            EXPECT_TRUE(advances(500).isEmpty());
            continue;
        }
        EXPECT_EQ(typing.texts().last(), c.result);
        QStringList expected{QStringLiteral("01.04.2010 100,00 u42 sn3 4/2010"), QStringLiteral("02.04.2010 100,00 u42 sn3 4/2010"),
                             QStringLiteral("03.04.2010 100,00 u42 sn3 4/2010")};
        // The fourth advance is expected only when its day was taken.
        if (c.taken)
            expected << QStringLiteral("%1 250,00 u42 sn3 4/2010").arg(QString::fromUtf8(c.taken));
        // The expected rows are kept in date order, as advances() returns them, wherever the
        // fourth day falls.
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return QDate::fromString(a.left(10), QStringLiteral("dd.MM.yyyy")) < QDate::fromString(b.left(10), QStringLiteral("dd.MM.yyyy"));
        });
        EXPECT_EQ(advances(500), expected);
    }
}

// Every test of Advances runs once for each engine in test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Advances, testing::ValuesIn(test::engines()), test::engineName);
