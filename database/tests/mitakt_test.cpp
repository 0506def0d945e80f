/*
 * Tests Zy.prcMitAkt, which lists what is running for one person of one branch at a date. It draws
 * on assignments (Auftrage), transfers (tblIntUeberl) and dispositions (tblDispo). SetUp inserts
 * one row of each source that runs at 30.06.2024, plus assignment rows that must stay out. The
 * tests then check the result columns, the order by start and the empty results.
 */
#include "database/procedures/registry.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

// What runs for employee 7 of branch 1 at 30.06.2024: rows that end before, start after,
// belong to another person or to another branch stay out.
class MitAkt : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A null value typed as QDate, written as the open end of an assignment.
        const QVariant open = QVariant(QMetaType::fromType<QDate>());
        // User 4, whose name the disposition row reports in the Disponent column.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName) VALUES (4, 'Berta Böhm')"));
        // Inserts an assignment with FilA fixed at 1. Only the number, person, branch and dates
        // vary.
        const auto order = [&](int id, int persnr, int fil, QDate start, QVariant end) {
            db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) "
                                          "VALUES (?, 1, ?, ?, ?, ?)"),
                     {id, persnr, fil, start, end});
        };
        order(11, 7, 1, QDate(2024, 6, 1), open);                 // open end: runs
        order(12, 7, 1, QDate(2024, 5, 1), QDate(2024, 6, 29));   // ended the day before
        order(13, 7, 1, QDate(2024, 7, 1), open);                 // starts later
        order(14, 8, 1, QDate(2024, 6, 1), open);                 // another person
        order(15, 7, 2, QDate(2024, 6, 1), open);                 // another branch
        // Starts and ends on the date itself, so a row running just that day counts.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende) "
                                      "VALUES (21, 1, 7, 1, ?, ?)"),
                 {QDate(2024, 6, 30), QDate(2024, 6, 30)}); // the very day
        // Runs from March to December around the date and names user 4 as its dispatcher.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, USRIDX) "
                                      "VALUES (1, 7, 1, ?, ?, 4)"),
                 {QDate(2024, 3, 1), QDate(2024, 12, 31)});
    }
    db::ProcResult run(const QVariant &persnr, const QVariant &date)
    {
        return db::Procedures::call(conn, QStringLiteral("Zy.prcMitAkt"),
                                    {{QStringLiteral("lngPNr"), persnr},
                                     {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("datD1"), date}});
    }
};

TEST_P(MitAkt, RowsActiveAtTheDateByStart)
{
    // The call is made on the date the SetUp rows are built around.
    const db::ProcResult r = run(7, QDate(2024, 6, 30));
    EXPECT_EQ(r.columns, (QStringList{"Typ", "ID", "Start", "ende", "Disponent"}));
    ASSERT_EQ(r.rows.size(), 3);
    // Sorted by start: the disposition from 01.03, then assignment 11 from 01.06, then the
    // transfer from 30.06.
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Dispo"));
    EXPECT_EQ(r.value(0, 2).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(r.value(0, 3).toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("Berta Böhm"));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("Auftrag"));
    EXPECT_EQ(r.value(1, 1).toInt(), 11);
    // The open end comes back as a null value.
    EXPECT_TRUE(vb::isNull(r.value(1, 3)));
    // An assignment has no dispatcher, so its Disponent reads as an empty string.
    EXPECT_EQ(r.value(1, 4).toString(), QString());
    EXPECT_EQ(r.value(2, 0).toString(), QStringLiteral("Überlassung"));
    EXPECT_EQ(r.value(2, 1).toInt(), 21);
}

TEST_P(MitAkt, NothingRunsBeforeEveryStartOrWithoutDate)
{
    // 01.01.2024 precedes every start. A null date and an unknown person also give no rows.
    EXPECT_TRUE(run(7, QDate(2024, 1, 1)).isEmpty());
    EXPECT_TRUE(run(7, QVariant()).isEmpty());
    EXPECT_TRUE(run(99, QDate(2024, 6, 30)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MitAkt, testing::ValuesIn(test::engines()), test::engineName);
