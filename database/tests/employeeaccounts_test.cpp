/*
 * Exercises employee-account stored procedures on every test engine: advances per pay month, the
 * working-time account at a month's end, deposit posting for issued items and the value of items
 * out on a key date. The fixture helpers insert rows through the test connection. `post` calls
 * `Zy.prcKautBuchen` and returns the first cell as a status. `state` reads back what that call
 * wrote. The status codes these tests pin are 0 when something was posted, 1 for a settled month,
 * 2 when there is nothing to post, and 3 when the amount no longer matches the stored value.
 */
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/registry.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Dereferences the parse result unchecked, so every literal passed here must parse; amounts use a
// comma as the decimal separator, as in "25,50".
Money euros(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

class EmployeeAccounts : public test::DbTest {
protected:
    void person(int persnr, int fil, const char *name)
    {
        test::insertRow(conn, "tblPers", {{"persnr", persnr}, {"Fil", fil}, {"name", QString::fromUtf8(name)}, {"vorname", "Eva"}});
    }
    void advance(int persnr, int fil, int year, int month, const char *amount, bool cash, bool confirmed)
    {
        // A cash advance gets a `KasseID` of 1 and any other advance Null; `confirmed` becomes the
        // integer 1 or 0 in `bestaetigt`.
        test::insertRow(conn, "tblAbschlaege",
                        {{"persnr", persnr}, {"Fil", fil}, {"LohnJahr", year}, {"LohnMonat", month},
                         {"AbschBetrag", db::moneyValue(euros(amount))}, {"KasseID", cash ? QVariant(1) : vb::Null()},
                         {"bestaetigt", confirmed ? 1 : 0}});
    }
    // Returns the generated `ALNr` key of the new item; an invalid `back` stores Null in
    // `Rckgabe`, so the item counts as not returned.
    qint64 item(int persnr, const char *value, const QDate &out, const QDate &back = {})
    {
        return test::insertRow(conn, "tblAusgL",
                               {{"SN", 1}, {"persnr", persnr}, {"Fil", 1}, {"Sache", "Schlüssel"},
                                {"Wert", db::moneyValue(euros(value))}, {"Ausgabe", out},
                                {"Rckgabe", back.isValid() ? QVariant(back) : vb::Null()}},
                               "ALNr");
    }
    db::ProcResult call(const QSqlDatabase &on, const char *name, const db::ProcArgs &args)
    {
        return db::Procedures::call(on, QString::fromLatin1(name), args);
    }
    // Runs on the fixture connection unless `on` names another one, which lets a test act as a
    // second workstation.
    int post(qint64 alnr, const char *amount, int year, int month, int week, const QSqlDatabase *on = nullptr)
    {
        return call(on ? *on : conn, "Zy.prcKautBuchen",
                    {{"lngALNr", alnr}, {"lngALSN", 1}, {"dblWert", db::moneyValue(euros(amount))}, {"lngJahr", year},
                     {"lngMonat", month}, {"lngKW", week}, {"lngSN", 1}})
            .value(0, 0)
            .toInt();
    }
    // The posted sum in the week row and the two marks of the item.
    std::tuple<std::optional<Money>, int, int> state(qint64 alnr, int persnr, int year, int month, int week)
    {
        // The week row with `ID = 0` holds the posted deposit sum in `ANleist08_anz`; without such
        // a row the sum reads back as no value.
        const QVariant posted = db::scalar(conn, QStringLiteral("SELECT ANleist08_anz FROM Zy.tblStd WHERE persnr = ? AND Fil = 1 "
                                                                "AND Jahr = ? AND Monat = ? AND kw = ? AND ID = 0"),
                                           {persnr, year, month, week});
        db::Result marks = db::exec(conn, QStringLiteral("SELECT GebuchtE, GebuchtR FROM Zy.tblAusgL WHERE ALNr = ?"), {alnr});
        // Moves onto the item's single row before reading `GebuchtE` (set by a retention) and
        // `GebuchtR` (set by a refund).
        marks.next();
        return {db::moneyOf(posted), db::value(marks, 0).toInt(), db::value(marks, 1).toInt()};
    }
};

TEST_P(EmployeeAccounts, AdvancesOfTwoPayMonthsSplitByCashAndConfirmedExactlyWithZeroForNone)
{
    person(10, 1, "Adler");
    person(20, 2, "Berg");
    advance(10, 1, 2024, 12, "100", false, true);
    advance(10, 1, 2024, 12, "50", true, false);
    for (int i = 0; i < 3; ++i)
        advance(10, 1, 2025, 1, "0,10", true, i == 0);
    advance(10, 1, 2025, 2, "999", false, false); // outside both months
    advance(20, 2, 2025, 1, "0,20", false, false);

    auto rows = [&](int branch) {
        return call(conn, "prcPAbschl",
                    {{"lngMandant", branch}, {"lngVorjahr", 2024}, {"lngVormonat", 12}, {"lngJahr", 2025}, {"lngMonat", 1}});
    };
    // Passing 999999 as the branch returns the employees of both branches; 2 or 3 restricts the
    // result to that branch.
    const db::ProcResult all = rows(999999);
    ASSERT_EQ(all.rows.size(), 2);
    EXPECT_EQ(all.value(0, "name_komplett").toString(), QStringLiteral("Adler, Eva"));
    // A kind of advance nobody had is 0, not Null: the lists subtract and add these figures.
    struct Expect {
        const char *column;
        std::optional<Money> adler, berg;
    };
    // Traced for Adler: the three January cash advances of 0,10 give 0,30 in `Num5`, while `Num4`
    // holds only the confirmed one at 0,10.
    const Expect expected[] = {
        {"Num0", euros("100"), Money()},    {"Num1", euros("100"), Money()}, {"Num2", euros("50"), Money()},
        {"Num3", Money(), euros("0,20")},    {"Num4", euros("0,10"), Money()}, {"Num5", euros("0,30"), Money()},
    };
    for (const Expect &e : expected) {
        EXPECT_EQ(db::moneyOf(all.value(0, QString::fromLatin1(e.column))), e.adler) << e.column;
        EXPECT_EQ(db::moneyOf(all.value(1, QString::fromLatin1(e.column))), e.berg) << e.column;
    }
    const db::ProcResult branch2 = rows(2);
    ASSERT_EQ(branch2.rows.size(), 1);
    EXPECT_EQ(branch2.value(0, "persnr").toInt(), 20);
    EXPECT_TRUE(rows(3).isEmpty());
}

// Traced from the two rows: January 2025 and November 2024 give 12.5 from the November row,
// October 2024 predates every row and gives 0, and March 2025 gives -3 from the February row.
TEST_P(EmployeeAccounts, WorkingTimeAccountAtTheEndOfAMonth)
{
    test::insertRow(conn, "AZKto", {{"persnr", 5}, {"Fil", 1}, {"jahr", 2024}, {"monat", 11}, {"kto_vaz", 12.5}});
    test::insertRow(conn, "AZKto", {{"persnr", 5}, {"Fil", 1}, {"jahr", 2025}, {"monat", 2}, {"kto_vaz", -3.0}});
    struct Case {
        int year, month;
        double hours;
    };
    for (const Case c : {Case{2025, 1, 12.5}, Case{2024, 11, 12.5}, Case{2024, 10, 0.0}, Case{2025, 3, -3.0}}) {
        const db::ProcResult r = call(conn, "prcMitZKtoMonat",
                                      {{"lngPNr", 5}, {"lngMandant", 1}, {"lngJahr", c.year}, {"lngMonat", c.month}});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), c.hours) << c.year << "/" << c.month;
    }
}

// The retention of -25,50 writes the week row and sets the retention mark; a repeat returns 2.
// Once `Rckgabe` is set, the refund of 25,50 brings the sum back to 0 and sets the second mark.
TEST_P(EmployeeAccounts, DepositIsRetainedThenRefundedOnceEach)
{
    const qint64 key = item(7, "25,50", QDate(2025, 3, 4));
    EXPECT_EQ(post(key, "-25,50", 2025, 3, 14), 0);
    EXPECT_EQ(state(key, 7, 2025, 3, 14), std::make_tuple(std::optional(euros("-25,50")), 1, 0));
    // Posting again writes nothing.
    EXPECT_EQ(post(key, "-25,50", 2025, 3, 14), 2);
    EXPECT_EQ(state(key, 7, 2025, 3, 14), std::make_tuple(std::optional(euros("-25,50")), 1, 0));

    db::exec(conn, QStringLiteral("UPDATE Zy.tblAusgL SET Rckgabe = ? WHERE ALNr = ?"), {QDate(2025, 3, 20), key});
    EXPECT_EQ(post(key, "25,50", 2025, 3, 14), 0);
    EXPECT_EQ(state(key, 7, 2025, 3, 14), std::make_tuple(std::optional(Money()), 1, 1));
    EXPECT_EQ(post(key, "25,50", 2025, 3, 14), 2);

    // Returned before the retention was posted, or no such item: nothing to post.
    const qint64 early = item(7, "10", QDate(2025, 3, 4), QDate(2025, 3, 5));
    EXPECT_EQ(post(early, "10", 2025, 3, 14), 2);
    EXPECT_EQ(post(999, "10", 2025, 3, 14), 2);
    // Both postings went into the same week row, so exactly one `tblStd` row exists after every
    // case.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblStd")).toInt(), 1);
}

TEST_P(EmployeeAccounts, SettledMonthAndSecondWorkstationPostNothing)
{
    const qint64 key = item(8, "40", QDate(2025, 5, 2));
    // Any settled week row of the employee settles the month.
    test::insertRow(conn, "tblStd", {{"persnr", 8}, {"Fil", 1}, {"Jahr", 2025}, {"Monat", 5}, {"kw", 18}, {"ID", 0},
                                     {"Abgerechnet", 0}});
    // Only the week-19 row is settled, yet a posting for week 22 of May returns 1 and leaves the
    // sum and both marks untouched.
    test::insertRow(conn, "tblStd", {{"persnr", 8}, {"Fil", 1}, {"Jahr", 2025}, {"Monat", 5}, {"kw", 19}, {"ID", 0},
                                     {"Abgerechnet", 1}});
    EXPECT_EQ(post(key, "-40", 2025, 5, 22), 1);
    EXPECT_EQ(state(key, 8, 2025, 5, 22), std::make_tuple(std::optional<Money>(), 0, 0));

    // Opens a second connection to the same database. A June posting made through it returns 0,
    // and the same posting through `conn` then returns 2 because the item is already marked.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    EXPECT_EQ(post(key, "-40", 2025, 6, 27, &other), 0);
    EXPECT_EQ(post(key, "-40", 2025, 6, 27), 2);
    EXPECT_EQ(state(key, 8, 2025, 6, 27), std::make_tuple(std::optional(euros("-40")), 1, 0));
}

// The amount posted is the item's value as the caller read it: once another workstation
// has stored another value, neither the retention nor the refund posts or marks anything.
TEST_P(EmployeeAccounts, AnAmountThatIsNoLongerTheValuePostsNothing)
{
    // `back` is already marked as retained, so only its refund is open. The other workstation then
    // raises both stored values, to 80 and to 17.
    const qint64 out = item(8, "40", QDate(2025, 5, 2));
    const qint64 back = item(8, "16,95", QDate(2025, 5, 2), QDate(2025, 5, 20));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblAusgL SET GebuchtE = 1 WHERE ALNr = ?"), {back});
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("UPDATE Zy.tblAusgL SET Wert = ? WHERE ALNr = ?"), {db::moneyValue(euros("80")), out});
    db::exec(other, QStringLiteral("UPDATE Zy.tblAusgL SET Wert = ? WHERE ALNr = ?"), {db::moneyValue(euros("17")), back});
    EXPECT_EQ(post(out, "-40", 2025, 5, 22), 3);
    EXPECT_EQ(post(back, "16,95", 2025, 5, 22), 3);
    EXPECT_EQ(state(out, 8, 2025, 5, 22), std::make_tuple(std::optional<Money>(), 0, 0));
    EXPECT_EQ(state(back, 8, 2025, 5, 22), std::make_tuple(std::optional<Money>(), 1, 0));
    // The values as stored now post, to the cent.
    EXPECT_EQ(post(out, "-80", 2025, 5, 22), 0);
    EXPECT_EQ(post(back, "17", 2025, 5, 22), 0);
    EXPECT_EQ(state(back, 8, 2025, 5, 22), std::make_tuple(std::optional(euros("-63")), 1, 1));
}

TEST_P(EmployeeAccounts, ItemsOutOnTheKeyDateSumExactly)
{
    // On 31 January the sum is 0,10 plus 0,20 = 0,30, because the 0,30 item returned that day no
    // longer counts. On 1 February it is 0,10 plus 5 = 5,10, because the 0,20 item is then
    // returned.
    item(9, "0,10", QDate(2025, 1, 1));
    item(9, "0,20", QDate(2025, 1, 10), QDate(2025, 2, 1)); // returned after the key date: still out
    item(9, "0,30", QDate(2025, 1, 10), QDate(2025, 1, 31)); // returned on the key date
    item(9, "5", QDate(2025, 2, 1));                        // issued later
    auto total = [&](int persnr, const QDate &day) {
        return db::moneyOf(call(conn, "Zy.prcAusgWert", {{"lngMandant", 1}, {"lngPNr", persnr}, {"datStichtag", day}}).value(0, 0));
    };
    EXPECT_EQ(total(9, QDate(2025, 1, 31)), euros("0,30"));
    EXPECT_EQ(total(9, QDate(2025, 2, 1)), euros("5,10"));
    // An employee with no items yields Null rather than 0.
    EXPECT_EQ(total(4, QDate(2025, 2, 1)), std::nullopt);
}

// Instantiates every test once for each engine that `test::engines()` lists, named by
// `test::engineName`.
INSTANTIATE_TEST_SUITE_P(Engines, EmployeeAccounts, testing::ValuesIn(test::engines()), test::engineName);
