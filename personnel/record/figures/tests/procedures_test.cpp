/*
 * Runs the account procedures through db::Procedures::call against a database filled by the
 * fixture's advance, account and hours helpers, once for each engine that test::engines() lists.
 * The AccountProcedures fixture builds the named argument lists the procedures take: the person's
 * two keys, then one month or two months appended in that order. Each test seeds rows, including
 * rows of another person, branch, month or year that must not count. It then checks the result's
 * columns, row count and values, and some cases trace a sum by hand.
 */
#include "figuresfixture.h"

#include "database/procedures/registry.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>

using namespace zy;
using namespace figures_test;

namespace {

// An invalid variant and a null one both count as no value, so the check passes whichever of the
// two the result carries.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

QDate asDate(const QVariant &v) { return v.toDate(); }

} // namespace

class AccountProcedures : public test::DbTest {
protected:
    // Runs the procedure by name on the fixture's connection conn; the tests call names with the
    // Zy. prefix and without it.
    db::ProcResult call(const char *name, const db::ProcArgs &args)
    {
        return db::Procedures::call(conn, QString::fromLatin1(name), args);
    }
    // Every procedure takes the person number and branch as lngPNr and lngMandant; month and
    // twoMonths start from these two arguments.
    static db::ProcArgs person(int persnr, int fil)
    {
        return {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), fil}};
    }
    static db::ProcArgs month(int persnr, int fil, int year, int m)
    {
        db::ProcArgs a = person(persnr, fil);
        a << db::ProcArg{QStringLiteral("lngJahr"), year} << db::ProcArg{QStringLiteral("lngMonat"), m};
        return a;
    }
    // The previous year and month go before the current ones, e.g. 2023, 12, 2024, 1 for January
    // and the month before it.
    static db::ProcArgs twoMonths(int persnr, int fil, int py, int pm, int y, int m)
    {
        db::ProcArgs a = person(persnr, fil);
        a << db::ProcArg{QStringLiteral("lngVorjahr"), py} << db::ProcArg{QStringLiteral("lngVormonat"), pm}
          << db::ProcArg{QStringLiteral("lngJahr"), y} << db::ProcArg{QStringLiteral("lngMonat"), m};
        return a;
    }
};

// The grid's rows: newest payment first, an undated advance before all, same day by
// the later entry; only the person's own rows in its own branch.
TEST_P(AccountProcedures, AdvancesComeNewestFirstWithTheirStateInWords)
{
    advance(conn, 1001, 1, QDate(2024, 4, 12), 150.0, 2024, 4, 1);
    advance(conn, 1001, 1, QDate(2024, 5, 10), 200.5, 2024, 5, 0, 2);
    // An advance with neither date nor amount: it comes first and its amount stays null.
    advance(conn, 1001, 1, null(), null(), 2024, 5);
    advance(conn, 1001, 1, QDate(2024, 4, 12), 80.0, 2024, 3, 1);
    // Another person and another branch: both are left out, leaving the four rows asserted below.
    advance(conn, 1002, 1, QDate(2024, 5, 1), 999.0, 2024, 5);
    advance(conn, 1001, 2, QDate(2024, 5, 1), 888.0, 2024, 5);

    const db::ProcResult r = call("Zy.prcAbschlaege", person(1001, 1));
    EXPECT_EQ(r.columns, (QStringList{QStringLiteral("Abschlagsdatum"), QStringLiteral("Jahr"), QStringLiteral("Monat"),
                                      QStringLiteral("Betrag"), QStringLiteral("bestätigt"), QStringLiteral("Art")}));
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_TRUE(isNullValue(r.value(0, 0)));
    EXPECT_TRUE(isNullValue(r.value(0, 3)));
    // Row order traced: the undated row, then 2024-05-10, then the two rows of 2024-04-12 with the
    // later entry of 80.0 ahead of 150.0.
    EXPECT_EQ(asDate(r.value(1, 0)), QDate(2024, 5, 10));
    EXPECT_EQ(r.value(1, 1).toInt(), 2024);
    EXPECT_EQ(r.value(1, 2).toInt(), 5);
    EXPECT_DOUBLE_EQ(r.value(1, 3).toDouble(), 200.5);
    EXPECT_EQ(r.value(1, 4).toString(), QStringLiteral("N"));
    EXPECT_EQ(r.value(1, 5).toString(), QStringLiteral("bar"));
    EXPECT_DOUBLE_EQ(r.value(2, 3).toDouble(), 80.0) << "the same day: the later entry first";
    EXPECT_EQ(r.value(2, 2).toInt(), 3);
    EXPECT_EQ(asDate(r.value(3, 0)), QDate(2024, 4, 12));
    EXPECT_EQ(r.value(3, 4).toString(), QStringLiteral("J"));
    EXPECT_EQ(r.value(3, 5).toString(), QStringLiteral("unbar"));

    // Called without the Zy. prefix; a person without advances gives no rows but still all six
    // columns.
    const db::ProcResult none = call("prcAbschlaege", person(1003, 1));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.columns.size(), 6);
}

// The balance of the latest month, months compared as numbers and across years.
TEST_P(AccountProcedures, CurrentWorkingTimeBalanceIsTheLatestMonths)
{
    // Month 10 of 2024 is the latest; compared as text, "10" would sort below "2", so -3.75 comes
    // out only when months compare as numbers.
    account(conn, 1001, 1, 2023, 12, 5.0);
    account(conn, 1001, 1, 2024, 10, -3.75);
    account(conn, 1001, 1, 2024, 2, 12.5);
    // Branch 2's later month must not count for branch 1; person 1002's only month has a null
    // balance and reads as 0.
    account(conn, 1001, 2, 2025, 1, 99.0);
    account(conn, 1002, 1, 2024, 3, null());

    const struct {
        int persnr;
        double expected;
    } cases[] = {{1001, -3.75}, {1002, 0.0}, {1003, 0.0}};
    for (const auto &c : cases) {
        // Even person 1003, without any account row, gets exactly one row.
        const db::ProcResult r = call("Zy.prcMitZKtoAkt", person(c.persnr, 1));
        ASSERT_EQ(r.rows.size(), 1) << c.persnr;
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("AktKto")).toDouble(), c.expected) << c.persnr;
    }
}

// Advances by pay month: every advance of the month, confirmed or not, a missing
// amount as 0; January's month before lies in the year before.
TEST_P(AccountProcedures, AdvancesOfTwoPayMonths)
{
    // Dated in January but booked to pay month 12/2023: the pay month decides, not the payment
    // date.
    advance(conn, 1001, 1, QDate(2024, 1, 3), 100.0, 2023, 12, 1);
    advance(conn, 1001, 1, QDate(2023, 12, 15), 50.25, 2023, 12, 0, 1);
    advance(conn, 1001, 1, QDate(2024, 1, 15), 75.0, 2024, 1);
    advance(conn, 1001, 1, QDate(2024, 1, 20), null(), 2024, 1);
    advance(conn, 1001, 1, QDate(2024, 2, 15), 999.0, 2024, 2);
    advance(conn, 1002, 1, QDate(2023, 12, 15), 500.0, 2023, 12);

    const struct {
        int py, pm, y, m;
        double previous, current;
    } cases[] = {{2023, 12, 2024, 1, 150.25, 75.0}, {2024, 1, 2024, 2, 75.0, 999.0}, {2024, 4, 2024, 5, 0.0, 0.0}};
    for (const auto &c : cases) {
        const db::ProcResult r = call("Zy.prcMitAbschlag", twoMonths(1001, 1, c.py, c.pm, c.y, c.m));
        ASSERT_EQ(r.rows.size(), 1) << c.y << "/" << c.m;
        EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), c.previous) << c.y << "/" << c.m;
        EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), c.current) << c.y << "/" << c.m;
    }
}

// Hours of a month: the weekday hours of its week rows; order rows below them and
// other months do not count.
TEST_P(AccountProcedures, HoursOfAMonthFromTheWeekRows)
{
    hours(conn, 1001, 1, 2024, 4, 14, 0, {8.0, 8.0, 8.0, 8.0, 8.0, null(), null()});
    hours(conn, 1001, 1, 2024, 4, 18, 0, {7.5, null(), null(), null(), null(), 4.25, null()}, {nullptr, "U"});
    // The same week with 17 in place of 0: per the expected sum these hours do not count.
    hours(conn, 1001, 1, 2024, 4, 14, 17, {8.0, 8.0, 8.0, 8.0, 8.0, null(), null()});
    hours(conn, 1001, 1, 2024, 5, 18, 0, {null(), null(), 8.0, 8.0, 8.0, null(), null()});
    hours(conn, 1001, 1, 2023, 4, 14, 0, {8.0, null(), null(), null(), null(), null(), null()});
    hours(conn, 1002, 1, 2024, 4, 14, 0, {8.0, null(), null(), null(), null(), null(), null()});

    const struct {
        int persnr, year, month;
        double expected;
    } cases[] = {{1001, 2024, 4, 51.75}, {1001, 2024, 5, 24.0}, {1001, 2024, 6, 0.0}, {1003, 2024, 4, 0.0}};
    for (const auto &c : cases) {
        const db::ProcResult r = call("Zy.prcMitAZ", month(c.persnr, 1, c.year, c.month));
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("AZ")).toDouble(), c.expected) << c.persnr << " " << c.month;
    }
}

// V1: the vacation account of December of the year before; V2: the days coded "U" in the
// year's week rows up to the month on the days that book: Monday to Friday, and Saturday
// too in a week of six working days (a Sunday "U" books none).
TEST_P(AccountProcedures, VacationCorrectionsFromTheAccountAndTheDayCodes)
{
    // Only December of the year before feeds V1: 4.5 for the 2024 cases; November's 9.0 never
    // counts, and 2022's 7.0 serves the 2023 case.
    account(conn, 1001, 1, 2023, 12, 0.0, 4.5, 1.0);
    account(conn, 1001, 1, 2023, 11, 0.0, 9.0);
    account(conn, 1001, 1, 2022, 12, 0.0, 7.0);
    const std::array<QVariant, 7> day{8.0, 8.0, 8.0, 8.0, 8.0, null(), null()};
    hours(conn, 1001, 1, 2024, 1, 2, 0, day, {"U", "U", "K"});
    // The lower-case "u" books nothing: up to April the count is January's 2 plus this row's one
    // "U", giving 3.
    hours(conn, 1001, 1, 2024, 3, 11, 0, day, {"U", nullptr, nullptr, nullptr, "u"});
    // A non-zero value after the week number: per the expected counts, none of these five "U"
    // books.
    hours(conn, 1001, 1, 2024, 3, 11, 5, day, {"U", "U", "U", "U", "U"});
    hours(conn, 1001, 1, 2024, 5, 20, 0, day, {nullptr, nullptr, nullptr, "U", "U"});
    hours(conn, 1001, 1, 2024, 6, 23, 0, day, {"U"});
    // A Saturday and a Sunday "U": the Saturday books only with lngArbTage 6, so December gives 2
    // + 1 + 2 + 1 = 6, or 7 with six working days; the Sunday never books.
    hours(conn, 1001, 1, 2024, 7, 27, 0, day, {nullptr, nullptr, nullptr, nullptr, nullptr, "U", "U"});
    // A 2023 row: it counts only in the 2023 case, giving V2 = 5 there.
    hours(conn, 1001, 1, 2023, 8, 33, 0, day, {"U", "U", "U", "U", "U"});
    hours(conn, 1002, 1, 2024, 1, 2, 0, day, {"U"});

    const QVariant none;
    const struct {
        int persnr, year, month;
        QVariant workingDays;
        double v1, v2;
    } cases[] = {{1001, 2024, 5, none, 4.5, 5}, {1001, 2024, 4, none, 4.5, 3}, {1001, 2024, 12, none, 4.5, 6},
                 {1001, 2024, 12, 5, 4.5, 6},   {1001, 2024, 12, 6, 4.5, 7},   {1001, 2024, 6, 6, 4.5, 6},
                 {1001, 2023, 12, none, 7.0, 5}, {1003, 2024, 5, none, 0, 0}};
    for (const auto &c : cases) {
        db::ProcArgs args = month(c.persnr, 1, c.year, c.month);
        // lngArbTage is passed only when the case gives it; the cases without it come out the same
        // as with 5.
        if (c.workingDays.isValid()) {
            args << db::ProcArg{QStringLiteral("lngArbTage"), c.workingDays};
        }
        const db::ProcResult r = call("Zy.prcUrlTatsaechl", args);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.columns, (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
        EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), c.v1) << c.year << "/" << c.month;
        EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), c.v2)
            << c.year << "/" << c.month << " " << c.workingDays.toString().toStdString();
    }
}

// The one-row procedures answer with one row of zeros for a person without records,
// also when a value is missing (Null).
TEST_P(AccountProcedures, OneRowProceduresAlwaysAnswerOneRow)
{
    // Person 4711 has no records; the last two calls leave arguments out or pass a null person
    // number, and still expect one row.
    const struct {
        const char *name;
        db::ProcArgs args;
    } calls[] = {
        {"prcMitZKtoAkt", person(4711, 1)},
        {"prcMitAbschlag", twoMonths(4711, 1, 2024, 4, 2024, 5)},
        {"prcMitAZ", month(4711, 1, 2024, 5)},
        {"prcUrlTatsaechl", month(4711, 1, 2024, 5)},
        {"prcUrlTatsaechl", {{QStringLiteral("lngPNr"), 4711}}},
        {"prcMitAbschlag", {{QStringLiteral("lngPNr"), QVariant::fromValue(nullptr)}}},
    };
    for (const auto &c : calls) {
        const db::ProcResult r = call(c.name, c.args);
        ASSERT_EQ(r.rows.size(), 1) << c.name;
        // Every column of that row must read 0, whatever columns the procedure returns.
        for (int i = 0; i < r.columns.size(); ++i)
            EXPECT_EQ(r.value(0, i).toDouble(), 0.0) << c.name << " " << r.columns.at(i).toStdString();
    }
}

// Each test runs once for every engine that test::engines() lists, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountProcedures, testing::ValuesIn(test::engines()), test::engineName);
