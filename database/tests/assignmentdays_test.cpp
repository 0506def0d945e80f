#include "database/procedures/assignmentdays.h"
#include "database/procedures/registry.h"
#include "testsupport/dates.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

QString text(const db::WeekSegment &s)
{
    return QStringLiteral("%1-%2 m%3 w%4")
        .arg(s.first.toString(QStringLiteral("dd.MM.yyyy")), s.last.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(s.month)
        .arg(s.week);
}

// Runs of one month and ISO week: a year begins in the last week of the year before, a
// week over a month end splits, a month ends on its last day.
TEST(WeekSegments, MonthAndIsoWeek)
{
    const struct {
        const char *name;
        QDate from, to;
        QStringList want;
    } cases[] = {
        {"2006 begins with a Sunday of week 52", d(2006, 1, 1), d(2006, 1, 10),
         {"01.01.2006-01.01.2006 m1 w52", "02.01.2006-08.01.2006 m1 w1", "09.01.2006-10.01.2006 m1 w2"}},
        {"a week over a month end", d(2024, 1, 29), d(2024, 2, 4),
         {"29.01.2024-31.01.2024 m1 w5", "01.02.2024-04.02.2024 m2 w5"}},
        {"a month to its last day", d(2024, 3, 1), d(2024, 3, 31),
         {"01.03.2024-03.03.2024 m3 w9", "04.03.2024-10.03.2024 m3 w10", "11.03.2024-17.03.2024 m3 w11",
          "18.03.2024-24.03.2024 m3 w12", "25.03.2024-31.03.2024 m3 w13"}},
        {"December into week 1 of the next year", d(2024, 12, 30), d(2025, 1, 5),
         {"30.12.2024-31.12.2024 m12 w1", "01.01.2025-05.01.2025 m1 w1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const db::WeekSegment &s : db::weekSegments(c.from, c.to))
            got << text(s);
        EXPECT_EQ(got, c.want);
    }
}

// Every day of a year lies in exactly one segment, in order.
TEST(WeekSegments, CoverTheYearOnce)
{
    const QList<db::WeekSegment> all = db::weekSegments(d(2006, 1, 1), d(2006, 12, 31));
    QDate next = d(2006, 1, 1);
    for (const db::WeekSegment &s : all) {
        ASSERT_EQ(s.first, next);
        ASSERT_LE(s.first, s.last);
        EXPECT_EQ(s.first.month(), s.last.month());
        EXPECT_EQ(s.first.weekNumber(), s.last.weekNumber());
        next = s.last.addDays(1);
    }
    EXPECT_EQ(next, d(2007, 1, 1));
}

// Employee 7 of branch 1: assignments 11 (4 to 6 March 2024), 12 (6 to 8 March, one
// day shared with 11) and 13 (from 20 March, open); another person and another branch
// in the same days.
class AssignmentDays : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        const QVariant open = QVariant(QMetaType::fromType<QDate>());
        order(11, 1, 7, 1, d(2024, 3, 4), d(2024, 3, 6));
        order(12, 1, 7, 1, d(2024, 3, 6), d(2024, 3, 8));
        order(13, 2, 7, 1, d(2024, 3, 20), open);
        order(14, 1, 8, 1, d(2024, 3, 1), d(2024, 3, 31));
        order(15, 1, 7, 2, d(2024, 3, 1), d(2024, 3, 31));
    }
    void order(int id, int filA, int persnr, int fil, const QDate &start, const QVariant &end)
    {
        db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, filA, persnr, fil, start, end});
    }
    int days(int persnr, const QDate &d1, const QDate &d2, int anr = 0, int filA = 0)
    {
        const db::ProcResult r = db::Procedures::call(
            conn, QStringLiteral("prcMitATage"),
            {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), 1}, {QStringLiteral("datD1"), d1},
             {QStringLiteral("datD2"), d2}, {QStringLiteral("lngANr"), anr}, {QStringLiteral("lngFilA"), filA}});
        EXPECT_EQ(r.columns, QStringList{QStringLiteral("ATage")});
        EXPECT_EQ(r.rows.size(), 1);
        return r.value(0, QStringLiteral("ATage")).toInt();
    }
};

TEST_P(AssignmentDays, DaysWithAssignment)
{
    const struct {
        const char *name;
        QDate d1, d2;
        int anr, filA, want;
    } cases[] = {
        {"every assignment, the shared day once", d(2024, 3, 1), d(2024, 3, 10), 0, 0, 5},
        {"one assignment", d(2024, 3, 1), d(2024, 3, 10), 11, 1, 3},
        {"the other one", d(2024, 3, 7), d(2024, 3, 10), 12, 1, 2},
        {"an open end up to the piece's end", d(2024, 3, 18), d(2024, 3, 22), 0, 0, 3},
        {"a week without assignment", d(2024, 3, 11), d(2024, 3, 17), 0, 0, 0},
        {"the key of another branch's order", d(2024, 3, 18), d(2024, 3, 22), 13, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(days(7, c.d1, c.d2, c.anr, c.filA), c.want) << c.name;
}

// The set form gives every piece of the period, each with the number the single form
// gives for it.
TEST_P(AssignmentDays, SetFormEqualsSingleForm)
{
    const db::ProcResult all = db::Procedures::call(
        conn, QStringLiteral("Zy.prcMitATageAlle"),
        {{QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngVonPNr"), 0}, {QStringLiteral("lngBisPNr"), 99},
         {QStringLiteral("datD1"), d(2024, 3, 1)}, {QStringLiteral("datD2"), d(2024, 3, 31)}});
    QStringList pieces;
    for (int r = 0; r < all.rows.size(); ++r) {
        const int persnr = all.value(r, QStringLiteral("persnr")).toInt();
        const QDate d1 = all.value(r, QStringLiteral("d01")).toDate(), d2 = all.value(r, QStringLiteral("d02")).toDate();
        EXPECT_EQ(all.value(r, QStringLiteral("ATage")).toInt(), days(persnr, d1, d2)) << r;
        pieces << QStringLiteral("%1/%2:%3-%4=%5")
                      .arg(persnr)
                      .arg(all.value(r, QStringLiteral("ID")).toInt())
                      .arg(d1.day())
                      .arg(d2.day())
                      .arg(all.value(r, QStringLiteral("ATage")).toInt());
    }
    EXPECT_EQ(pieces, (QStringList{"7/11:4-6=3", "7/12:6-8=3", "7/13:20-24=5", "7/13:25-31=7", "8/14:1-3=3",
                                   "8/14:4-10=7", "8/14:11-17=7", "8/14:18-24=7", "8/14:25-31=7"}));
}

// Week rows of assignment 21 (employee 5, branch 1, from 15 January 2024): tax-free meal
// allowance counts in January, April (the third month after the start) and May; May is
// settled by the summary row of its second week (its first week has only the
// assignment's row), June's row by itself.
class MealAllowance : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) "
                                      "VALUES (21, 1, 5, 1, ?, NULL)"),
                 {d(2024, 1, 15)});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) "
                                      "VALUES (22, 1, 6, 1, ?, NULL)"),
                 {d(2023, 1, 2)});
    }
    void weeks()
    {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        const struct {
            int persnr, monat, kw, id, abgerechnet;
            QVariant v02, v16;
        } rows[] = {
            {5, 1, 3, 21, 0, 5.0, QVariant()},  {5, 4, 16, 21, 0, 4.0, 1.0}, {5, 5, 19, 21, 0, 5.0, 1.0},
            {5, 5, 20, 21, 0, 5.0, 0.0},        {5, 5, 20, 0, 1, QVariant(), QVariant()},
            {5, 6, 23, 21, 1, 5.0, 0.0},        {6, 5, 19, 22, 0, 2.0, 0.0},
        };
        for (const auto &r : rows)
            test::insertRow(conn, "tblStd",
                            {{"persnr", r.persnr}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", r.monat}, {"kw", r.kw},
                             {"ID", r.id}, {"FilA", 1}, {"Abgerechnet", r.abgerechnet},
                             {"ANleist02_anz", r.v02.isValid() ? r.v02 : QVariant(QMetaType::fromType<double>())},
                             {"ANleist16_anz", r.v16.isValid() ? r.v16 : QVariant(QMetaType::fromType<double>())}});
    }
    QStringList state()
    {
        db::Result q = db::exec(conn, QStringLiteral("SELECT persnr, Monat, kw, ID, ANleist02_anz, ANleist16_anz "
                                                     "FROM Zy.tblStd WHERE ID > 0 ORDER BY persnr, Monat, kw"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2/%3: %4 %5")
                       .arg(db::value(q, 0).toInt())
                       .arg(db::value(q, 1).toInt())
                       .arg(db::value(q, 2).toInt())
                       .arg(db::value(q, 4).isNull() ? QStringLiteral("-") : QString::number(db::value(q, 4).toDouble()))
                       .arg(db::value(q, 5).isNull() ? QStringLiteral("-") : QString::number(db::value(q, 5).toDouble()));
        return out;
    }
};

// Past the third month the tax-free count turns taxable; every week of a settled month
// stays, also one without a summary row of its own; a second run changes nothing more.
// The set form does for the selection what the single form does for its assignment.
TEST_P(MealAllowance, CorrectionIsIdempotentAndLeavesSettledMonths)
{
    const QStringList corrected{"5 1/3: 5 -", "5 4/16: 4 1", "5 5/19: 5 1", "5 5/20: 5 0", "5 6/23: 5 0",
                                "6 5/19: 2 0"};
    const db::ProcArgs single{{QStringLiteral("lngPNr"), 5}, {QStringLiteral("lngMandant"), 1},
                              {QStringLiteral("lngANr"), 21}, {QStringLiteral("lngFilA"), 1},
                              {QStringLiteral("lngJahr"), 2024}};
    const db::ProcArgs set{{QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngVonPNr"), 5},
                           {QStringLiteral("lngBisPNr"), 5}, {QStringLiteral("lngJahr"), 2024},
                           {QStringLiteral("datD1"), d(2024, 1, 1)}, {QStringLiteral("datD2"), d(2024, 12, 31)}};
    for (const auto &[name, args] : {std::pair{"Zy.prcStdVMAKorr", single}, std::pair{"Zy.prcStdVMAKorrAlle", set}}) {
        SCOPED_TRACE(name);
        weeks();
        db::Procedures::call(conn, QString::fromLatin1(name), args);
        EXPECT_EQ(state(), corrected);
        db::Procedures::call(conn, QString::fromLatin1(name), args);
        EXPECT_EQ(state(), corrected);
    }
    // Employee 6's assignment runs since 2023: the whole branch moves its count too.
    weeks();
    db::ProcArgs branch = set;
    branch[1].value = 0;
    branch[2].value = 99;
    db::Procedures::call(conn, QStringLiteral("Zy.prcStdVMAKorrAlle"), branch);
    EXPECT_EQ(state().last(), QStringLiteral("6 5/19: 0 2"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, AssignmentDays, testing::ValuesIn(test::engines()), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, MealAllowance, testing::ValuesIn(test::engines()), test::engineName);
