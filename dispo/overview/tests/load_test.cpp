/*
 * Tests how the overview's Gantt chart loads. It covers the board period around a key date, the
 * tree of customers, cost centres and their entries with bars and cells, the branch filter, the
 * only-free mode with its free-staff heading, and the stable order of rows that sort alike.
 * Loading goes through the fixture's load(), which opens the form as the host does and loads it
 * for 15.05.2024. The chart is then read back through its rows, bars and captions.
 */
#include "overviewfixture.h"

#include "database/procedures/registry.h"

#include <QAbstractItemModelTester>
#include <QTreeView>

using namespace zy;

class Loading : public OverviewTest {};

TEST(OverviewPeriod, RunsFromTheMonthBeforeToTheMonthAfter)
{
    const struct {
        QDate key, first, last;
    } cases[] = {
        {QDate(2024, 5, 15), QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 4, 30)},
        {QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2024, 2, 29)},
        {QDate(2024, 12, 31), QDate(2024, 11, 1), QDate(2025, 1, 31)},
    };
    for (const auto &c : cases) {
        const auto [first, last] = dispo::boardPeriod(c.key);
        EXPECT_EQ(first, c.first) << c.key.toString().toStdString();
        EXPECT_EQ(last, c.last) << c.key.toString().toStdString();
    }
}

TEST_P(Loading, CustomersWithAssignmentsAndOrdersThenCostCentres)
{
    office();
    allg.setMandant(999999);
    test::ScriptedPrompts prompts;
    // The tester checks the model's consistency on every change during the load, and Fatal mode
    // turns any breach into a fatal error.
    QAbstractItemModelTester tester(chart().gridView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(load(), QStringLiteral("01.04.2024-30.06.2024"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    auto &g = chart();
    EXPECT_EQ(g.lowerLimit(), QDate(2024, 4, 1));
    EXPECT_EQ(g.upperLimit(), QDate(2024, 6, 30));
    // The first date shown, 08.05., lies seven days before the key date.
    EXPECT_EQ(g.firstDate(), QDate(2024, 5, 8));
    // Customer captions carry nr.gruppe from tblDebit and the cost centre its KSt. Customer 702
    // has no entry and does not appear.
    EXPECT_EQ(captions(g.topRows()), (QStringList{QStringLiteral("Bäckerei Korn (701.1)"), QStringLiteral("Metallbau (700.0)"),
                                                  QStringLiteral("Lager (5)")}));
    const int metall = g.topRows().at(1);
    EXPECT_EQ(g.row(metall).key, 700);
    EXPECT_EQ(g.row(metall).key2, QVariant(0));
    EXPECT_FALSE(g.row(metall).changeable);
    // By end day, then the order without employee.
    EXPECT_EQ(captions(g.childRows(metall)), (QStringList{QStringLiteral("Müller ,Hans"), QStringLiteral("Müller ,Hans"),
                                                          QStringLiteral("Adler ,Anna"), QStringLiteral("NICHT BESETZT")}));

    // 10.05. to 12.05.: a bar to the start of 13.05. and the two cells.
    const int a11 = entryRow(11, "A12");
    ASSERT_GE(a11, 0);
    EXPECT_EQ(g.parentRow(a11), metall);
    EXPECT_EQ(g.row(a11).cells, (QStringList{QStringLiteral("10.05.2024"), QStringLiteral("12.05.2024")}));
    EXPECT_FALSE(g.row(a11).changeable);
    ASSERT_EQ(g.bars(a11).size(), 1);
    const widgets::GanttBar &bar = g.bars(a11).first();
    EXPECT_EQ(bar.start, QDate(2024, 5, 10));
    EXPECT_EQ(bar.stop, QDate(2024, 5, 13));
    EXPECT_EQ(bar.colour, 0xFFu);
    EXPECT_EQ(bar.style, 8);
    ASSERT_EQ(bar.texts.size(), 2);
    EXPECT_EQ(bar.texts[1].text, QStringLiteral("Müller ,Hans"));
    EXPECT_EQ(bar.texts[1].placement, 50);
    EXPECT_EQ(bar.texts[1].placement2, 2);
    // The summary bars on the heading carry the branch as a number.
    const QList<widgets::GanttItem> summaries = g.findBars(11, 12);
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries.first().row, metall);
    // The Metallbau heading carries one summary bar for each of its four entries.
    EXPECT_EQ(g.bars(metall).size(), 4);
    EXPECT_EQ(g.bars(metall).first().style, 1);

    // A start that 9.105 cleared: the entry stays, its bar from the period's first day.
    const int a15 = entryRow(15, "A1");
    ASSERT_GE(a15, 0);
    EXPECT_EQ(g.row(a15).cells, (QStringList{QString(), QStringLiteral("05.04.2024")}));
    EXPECT_EQ(g.bars(a15).first().start, QDate(2024, 4, 1));
    // Unstaffed order in magenta; open end to the day after the period, its cell empty.
    const int b21 = entryRow(21, "B1");
    ASSERT_GE(b21, 0);
    EXPECT_EQ(g.bars(b21).first().colour, 0xFF00FFu);
    const int a14 = entryRow(14, "A1");
    EXPECT_EQ(g.row(a14).cells, (QStringList{QStringLiteral("20.05.2024"), QString()}));
    EXPECT_EQ(g.bars(a14).first().stop, QDate(2024, 7, 1));
    // An order with an employee is captioned by that employee, unlike the unstaffed B21.
    EXPECT_EQ(g.row(entryRow(22, "B3")).caption, QStringLiteral("Adler ,Anna"));
    const int i31 = entryRow(31, "I1");
    ASSERT_GE(i31, 0);
    EXPECT_EQ(g.bars(i31).first().colour, 0xFFFFu);
    // The internal entry I31 hangs under Lager, the third heading, whose key2 is 0 as well.
    EXPECT_EQ(g.parentRow(i31), g.topRows().at(2));
    EXPECT_EQ(g.row(g.topRows().at(2)).key2, QVariant(0));
}

TEST_P(Loading, OneBranchFiltersTheEntrysBranchAndChangesFollowTheCheckBox)
{
    office();
    allg.setMandant(3);
    load(false, true);
    auto &g = chart();
    // Only entries of branch 3, whatever the employee's branch; customers without one go.
    EXPECT_EQ(captions(g.topRows()), QStringList{QStringLiteral("Bäckerei Korn (701.1)")});
    // A14 under Bäckerei has FilA 1 and drops out; A13 and B22, both FilA 3, remain.
    EXPECT_EQ(captions(g.childRows(g.topRows().first())), (QStringList{QStringLiteral("Adler ,Anna"), QStringLiteral("Adler ,Anna")}));
    // With the change box ticked, the entry becomes changeable while its heading stays fixed.
    EXPECT_TRUE(g.row(entryRow(13, "A3")).changeable);
    EXPECT_FALSE(g.row(g.topRows().first()).changeable);
    // The procedures get the branch; all branches are 0.
    const db::ProcArgs args{{QStringLiteral("datD1"), QDate(2024, 4, 1)},
                            {QStringLiteral("datD2"), QDate(2024, 6, 30)},
                            {QStringLiteral("lngMandant"), 0}};
    // Called with branch 0, the procedure returns both customers with entries, not just branch 3's
    // one.
    EXPECT_EQ(db::Procedures::call(conn, QStringLiteral("Zy.prcKdImZeitraum"), args).rows.size(), 2);
}

TEST_P(Loading, OnlyFreeModeListsEntriesOffTheKeyDateAndTheFreeStaff)
{
    office();
    allg.setMandant(999999);
    EXPECT_EQ(load(true), QStringLiteral("01.04.2024-30.06.2024"));
    auto &g = chart();
    EXPECT_EQ(captions(g.topRows()), (QStringList{QStringLiteral("Bäckerei Korn (701.1)"), QStringLiteral("Metallbau (700.0)"),
                                                  QStringLiteral("Lager (5)"), QStringLiteral("kein Einsatz am 15.05.2024")}));
    // 01.05.-31.05. runs on the key date; no orders; an open end that starts later stays.
    EXPECT_EQ(entryRow(12, "A1"), -1);
    EXPECT_EQ(entryRow(21, "B1"), -1);
    EXPECT_GE(entryRow(13, "A3"), 0);
    EXPECT_GE(entryRow(14, "A1"), 0);
    // The free-staff heading comes last with key 0. Its children have no entry on 15.05.: Müller
    // (A11 ended 12.05., A14 starts 20.05.) and Zander (I31 starts 20.05.). Adler is absent
    // because A12 runs that day.
    const int free = g.topRows().last();
    EXPECT_EQ(g.row(free).key, 0);
    EXPECT_EQ(captions(g.childRows(free)), (QStringList{QStringLiteral("Müller ,Hans"), QStringLiteral("Zander ,Zoe")}));
    const int zander = g.childRows(free).last();
    EXPECT_EQ(g.row(zander).key, 7);
    EXPECT_EQ(g.row(zander).key2, QVariant(QStringLiteral("M1")));
    // Free employees get a row but no bar.
    EXPECT_TRUE(g.bars(zander).isEmpty());

    // A second load leaves nothing of the first; a key date that is no date changes nothing.
    load();
    EXPECT_EQ(g.topRows().size(), 3);
    EXPECT_EQ(dispo::fktTUebersLaden(QStringLiteral("kein Datum"), false), QString());
    EXPECT_EQ(g.topRows().size(), 3);
}

// Rows that sort alike come by their keys on either engine, however the rows were stored
// and changed: entries of one number, days and employee by their branch, free employees of
// one name and number by theirs.
TEST_P(Loading, RowsThatSortAlikeComeByTheirKeys)
{
    office();
    allg.setMandant(999999);
    // Two employees numbered 9 share one name in branches 3 and 1. Branch 3 is inserted first, so
    // the storage order differs from the expected branch order.
    employee(9, 3, QStringLiteral("Ernst"), QStringLiteral("Eva"), QDate(2020, 1, 1));
    employee(9, 1, QStringLiteral("Ernst"), QStringLiteral("Eva"), QDate(2020, 1, 1));
    // Three entries with ID 40 under customer 702 are inserted with FilA 5, 2, 4, yet must come
    // out as A2, A4, A5.
    for (const int fila : {5, 2, 4})
        assignment(40, fila, 7, 1, QDate(2024, 6, 1), QDate(2024, 6, 3), 702, 0);
    const auto tags = [&] {
        QStringList out;
        for (const int top : chart().topRows())
            if (chart().row(top).kind == dispo::TKind::Customer && chart().row(top).key == 702)
                for (const int r : chart().childRows(top))
                    out << chart().row(r).key2.toString();
        return out;
    };
    const auto freeStaff = [&] {
        QStringList out;
        for (const int r : chart().childRows(chart().topRows().last()))
            out << QStringLiteral("%1 %2").arg(chart().row(r).key).arg(chart().row(r).key2.toString());
        return out;
    };
    // Each pass first updates one row (none, then the FilA 2 entry, then employee 9 of branch 1)
    // before loading both modes again.
    for (const char *changed : {"", "UPDATE Zy.Auftrage SET arbort = 'Halle' WHERE ID = 40 AND FilA = 2",
                                "UPDATE Zy.tblPers SET tel = '1' WHERE persnr = 9 AND Fil = 1"}) {
        SCOPED_TRACE(changed);
        if (*changed)
            db::exec(conn, QString::fromLatin1(changed));
        load();
        EXPECT_EQ(tags(), (QStringList{QStringLiteral("A2"), QStringLiteral("A4"), QStringLiteral("A5")}));
        load(true);
        // By name, Ernst comes before Müller and Zander, and the two Ernst rows follow by branch,
        // 1 then 3. Adler is not free because A12 runs on the key date.
        EXPECT_EQ(freeStaff(), (QStringList{QStringLiteral("9 M1"), QStringLiteral("9 M3"), QStringLiteral("5 M1"),
                                            QStringLiteral("7 M1")}));
    }
}

// Each test runs once for every engine that test::engines() yields.
INSTANTIATE_TEST_SUITE_P(Engines, Loading, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
