/*
 * Tests fktPerKautBuchen, fktAbrAusgabeliste and fktPerAusgNeu. The IssuedItems fixture inserts
 * tblAusgL rows, by default Sache "Helm" worth 15,00 and issued on 04.03.2010. A deposit posting
 * is read back from ANleist08_anz of the employee's tblStd row with ID 0 for the month. Month and
 * yes/no answers are scripted in prompts, and report requests are caught by a test::FakeHost,
 * whose serve() call must come before its requests are inspected.
 */
#include "personnel/accounts/tests/accountsfixture.h"

#include "common/session.h"
#include "database/dbmoney.h"
#include "personnel/accounts/items.h"
#include "personnel/record/personkind.h"
#include "testsupport/fakehost.h"

#include <gtest/gtest.h>

using namespace zy;

class IssuedItems : public AccountsTest {
protected:
    // The values in over take the place of the defaults, which is how single cases set a Null
    // value or a return date. Returns the ALNr key of the new row.
    qint64 item(int persnr, const QVariantMap &over)
    {
        return insert("tblAusgL",
                      merged({{"SN", 1}, {"persnr", persnr}, {"Fil", 1}, {"Sache", "Helm"}, {"Wert", 15.0},
                              {"Ausgabe", QDate(2010, 3, 4)}, {"GebuchtE", 0}, {"GebuchtR", 0}},
                             over),
                      "ALNr");
    }
    // Empty when the month has no posting, as the give-up case expects.
    std::optional<Money> posted(int persnr, int month)
    {
        return db::moneyOf(db::scalar(conn, QStringLiteral("SELECT ANleist08_anz FROM Zy.tblStd WHERE persnr = ? AND Monat = ? AND ID = 0"),
                                      {persnr, month}));
    }
};

// Retention while out, refund once back, each once; the month prompt proposes the
// booking date's month, and cancelling it asks whether to give up.
TEST_P(IssuedItems, DepositIsRetainedAndRefundedThroughTheMonthPrompt)
{
    employee(1);
    const qint64 key = item(1, {});
    // The first month prompt is cancelled, No declines to give up, and the second month prompt is
    // answered, so two inputs are asked.
    prompts.answerInput(std::nullopt);
    prompts.answer(MsgResult::No);
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerKautBuchen(key, 1);
    ASSERT_EQ(prompts.inputs.size(), 2u);
    // The proposed month comes from the issue date 04.03.2010.
    EXPECT_TRUE(prompts.inputs[0].defaultText.contains(QStringLiteral("3/2010")));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Abbrechen?"), QStringLiteral("Kaution gebucht.")}));
    // While the item is out, its value is retained as a negative posting in the month chosen.
    EXPECT_EQ(posted(1, 3), euros("-15"));

    // With a return date set, the next call refunds the same value in month 5.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblAusgL SET Rckgabe = ? WHERE ALNr = ?"), {QDate(2010, 5, 20), key});
    prompts.answerInput(QStringLiteral("5/2010"));
    fktPerKautBuchen(key, 1);
    EXPECT_EQ(posted(1, 5), euros("15"));
    // Retention and refund are both booked, so a third call is refused.
    fktPerKautBuchen(key, 1);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Es fehlt ein Datum oder der Vorgang war bereits verbucht."));

    // Giving up at the month prompt posts nothing.
    const qint64 other = item(1, {{"Ausgabe", QDate(2010, 4, 1)}});
    // Cancel, then Yes to giving up.
    prompts.answerInput(std::nullopt);
    prompts.answer(MsgResult::Yes);
    fktPerKautBuchen(other, 1);
    EXPECT_EQ(posted(1, 4), std::nullopt);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Rows that cannot be posted, and a settled month.
TEST_P(IssuedItems, RefusedPostings)
{
    employee(2);
    struct Case {
        QVariantMap row;
        const char *message;
    };
    // A Null value is refused with its own text. A return date before any retention, a Null
    // GebuchtE and a Null issue date all get the shared text.
    const Case cases[] = {
        {{{"Wert", QVariant(QMetaType(QMetaType::Double))}}, "Bitte geben Sie einen Wert an!"},
        {{{"Rckgabe", QDate(2010, 3, 5)}}, "Es fehlt ein Datum oder der Vorgang war bereits verbucht."},
        {{{"GebuchtE", QVariant(QMetaType(QMetaType::Int))}}, "Es fehlt ein Datum oder der Vorgang war bereits verbucht."},
        {{{"Ausgabe", QVariant(QMetaType(QMetaType::QDate))}}, "Es fehlt ein Datum oder der Vorgang war bereits verbucht."},
    };
    for (const Case &c : cases) {
        fktPerKautBuchen(item(2, c.row), 1);
        EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(c.message));
    }
    // Each refusal comes before the month is asked.
    EXPECT_TRUE(prompts.inputs.empty());

    // One settled week row in month 3 blocks the posting.
    insert("tblStd", {{"persnr", 2}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 3}, {"kw", 9}, {"ID", 0}, {"Abgerechnet", 1}});
    const qint64 key = item(2, {});
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerKautBuchen(key, 1);
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Der Monat 3 war bereits abgerechnet. Buchungen sind nicht mehr möglich."));
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
    // The refused posting leaves the row unbooked.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT GebuchtE FROM Zy.tblAusgL WHERE ALNr = ?"), {key}).toInt(), 0);
}

// The receipt totals the items out at the key date; the lists carry the posted deposits.
TEST_P(IssuedItems, ReceiptAndListsGoToTheHost)
{
    employee(3, {{"name", "Adler"}});
    employee(4, {{"name", "Berg"}, {"aus", QDate(2010, 2, 15)}});
    // Employee 3 has 0,10 out and 0,20 returned on 20.03, after the key date 10.03, so both count
    // and the receipt totals 0,30.
    item(3, {{"Wert", 0.1}});
    item(3, {{"Wert", 0.2}, {"Rckgabe", QDate(2010, 3, 20)}});
    // Employee 4 left on 15.02. The 40,00 item was retained as -40 in January and 39,9 was posted
    // in February, which leaves -0,10 in the monthly list.
    item(4, {{"Wert", 40.0}, {"Ausgabe", QDate(2010, 1, 5)}, {"Rckgabe", QDate(2010, 2, 15)}});
    insert("tblStd", {{"persnr", 4}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 1}, {"kw", 2}, {"ID", 0}, {"ANleist08_anz", -40.0}});
    insert("tblStd", {{"persnr", 4}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 2}, {"kw", 7}, {"ID", 0}, {"ANleist08_anz", 39.9}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("10.03.2010"));
    // Mode 0 is the receipt for employee 3 of Fil 1, which matches the bound values {3, 1}.
    fktAbrAusgabeliste(0, 3, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repPersonalSachen"));
    EXPECT_EQ(host.requests[0].handOff.sql, QStringLiteral("SELECT * FROM Zy.qryAusgabeliste WHERE (persnr = ?) AND (Fil = ?)"));
    EXPECT_EQ(host.requests[0].handOff.sqlValues, (QVariantList{3, 1}));
    ASSERT_EQ(host.requests[0].handOff.repContent.size(), 1);
    // Compared as Money, so the binary sum of 0.1 and 0.2 still equals 0,30.
    EXPECT_EQ(Money::fromDouble(host.requests[0].handOff.repContent[0].strParValue.toDouble()), euros("0,30"));

    // Mode 1 is the monthly list for 2/2010, and its rows are filled into tblStdTemp on the
    // temporary connection.
    fktAbrAusgabeliste(1, 2010, 2);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    EXPECT_EQ(host.requests[1].argument, QStringLiteral("repAusgabeMonatsliste"));
    EXPECT_EQ(host.requests[1].handOff.repContent.at(0).strParValue.toString(), QStringLiteral("Ausgabe-Monatsliste"));
    db::Result rows = db::exec(QSqlDatabase::database(kTempConnection), QStringLiteral("SELECT persnr, LWert FROM tblStdTemp"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 4);
    EXPECT_EQ(db::moneyOf(rows.value(1)), euros("-0,10"));
    EXPECT_FALSE(rows.next());

    // Mode 2 takes no year or month and gives the total list.
    fktAbrAusgabeliste(2, QVariant(), QVariant());
    host.serve();
    EXPECT_EQ(host.requests.back().handOff.repContent.at(0).strParValue.toString(), QStringLiteral("Ausgabeliste (gesamt)"));
    // Once every item is marked returned on 31.03.2010, the total list finds nothing and only a
    // message is shown, with 0/0 as its month.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblAusgL SET Rckgabe = ?"), {QDate(2010, 3, 31)});
    fktAbrAusgabeliste(2, QVariant(), QVariant());
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine Austritte im Monat 0/0."));
}

TEST_P(IssuedItems, NewRowsForEmployeesAndTheCatalogue)
{
    employee(5);
    // Mode 0 adds an issue row for the employee, and mode 1 adds a catalogue row in tblSachen.
    fktPerAusgNeu(5, 1, 0);
    fktPerAusgNeu(5, 1, 1);
    // For personKind 1 no row is added, so exactly one new issue row, dated 10.03.2010, is
    // counted.
    personnel().personKind = 1;
    fktPerAusgNeu(5, 1, 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAusgL WHERE Sache = '[Neue Ausgabe]' AND Ausgabe = ?"),
                         {QDate(2010, 3, 10)})
                  .toInt(),
              1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSachen WHERE SachBeschr = '[Neue Sache]' AND Wert = 0")).toInt(), 1);
}

// Every test of IssuedItems runs once for each engine in test::engines().
INSTANTIATE_TEST_SUITE_P(Engines, IssuedItems, testing::ValuesIn(test::engines()), test::engineName);
