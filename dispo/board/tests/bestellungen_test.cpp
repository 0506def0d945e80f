/*
 * Tests the loading of open orders onto the disposition board on every database engine of the
 * suite. OpenOrders fills customers and orders around the board period 01.04. to 30.06.2024. Then
 * fktDisBestellungenLaden or the full fktDisLaden runs, and the board is compared as dumped lines,
 * as sorted captions or by row kinds, together with the number of statements issued.
 */
#include "dispofixture.h"

#include "testsupport/prompts.h"

#include <QCheckBox>

using namespace zy;

// Open orders of the board period 01.04. to 30.06.2024 in two branches.
class OpenOrders : public DispoTest {
protected:
    void fixture()
    {
        // Customers 700 and 703 share name and department, so only their number tells their rows
        // apart.
        const QString debit = QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (?, 0, ?, ?)");
        db::exec(conn, debit, {700, QStringLiteral("Metallbau"), QStringLiteral("Montage")});
        db::exec(conn, debit, {701, QStringLiteral("Bau"), QStringLiteral("Hof")});
        db::exec(conn, debit, {702, QStringLiteral("Später"), QStringLiteral("Lager")});
        db::exec(conn, debit, {703, QStringLiteral("Metallbau"), QStringLiteral("Montage")});
        const QString order = QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, "
                                             "arbbereich, SchichtBeginn) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
        // Order 41 fills every column: its area becomes the detail caption and its shift start the
        // first bar text.
        db::exec(conn, order, {41, 1, nullInt(), nullInt(), QDate(2024, 5, 6), QDate(2024, 5, 10), 700,
                               QString::fromUtf8("Schweißen"), QStringLiteral("06:00")});
        // Order 42 has no dates, area or shift, so its bars run between the board limits and its
        // cells stay empty.
        db::exec(conn, order, {42, 2, nullInt(), nullInt(), nullDate(), nullDate(), 700, nullText(), nullText()});
        db::exec(conn, order, {43, 2, nullInt(), nullInt(), QDate(2024, 5, 1), QDate(2024, 5, 31), 701,
                               QStringLiteral("Hof"), QStringLiteral("14:00")});
        // staffed: belongs to its employee row
        db::exec(conn, order, {44, 1, 42, 1, QDate(2024, 5, 1), QDate(2024, 5, 31), 701, QStringLiteral("Hof"), nullText()});
        // open, but after the period
        db::exec(conn, order, {45, 1, nullInt(), nullInt(), QDate(2024, 8, 1), QDate(2024, 8, 5), 702, nullText(), nullText()});
        // open, ended before the period
        db::exec(conn, order, {46, 1, nullInt(), nullInt(), QDate(2024, 2, 1), QDate(2024, 3, 31), 702, nullText(), nullText()});
        // Order 47 starts in June with no end, so its bars run to the upper limit 2051-01-01.
        db::exec(conn, order, {47, 1, nullInt(), nullInt(), QDate(2024, 6, 3), nullDate(), 703, QStringLiteral("Halle"),
                               nullText()});
    }
    QStringList captions()
    {
        QStringList out;
        // Top rows come in the order the board holds them; sorting makes the comparison
        // independent of that order.
        for (int r : board().topRows())
            out << QStringLiteral("%1/%2 %3").arg(board().row(r).key).arg(board().row(r).key2.toString(),
                                                                          board().row(r).caption);
        out.sort();
        return out;
    }
};

// Rows, bars, texts and cells of the open orders; a missing date falls back to the
// board limits and leaves its cell empty.
TEST_P(OpenOrders, CustomerRowsWithTheirOpenOrders)
{
    fixture();
    const quint64 before = db::statementCount();
    // False means no failure was reported; the whole load takes exactly two statements.
    EXPECT_FALSE(dispo::fktDisBestellungenLaden(0, QDate(2024, 4, 1), QDate(2024, 6, 30)));
    EXPECT_EQ(db::statementCount() - before, 2u);
    // Bars end on the day after the order's last day, so 10.05. gives a stop of 2024-05-11.
    // Customer 702 is absent because its orders lie after or before the period, and order 44 is
    // absent because it is staffed. Kind 71 is the open order's summary bar, 72 its detail row and
    // 73 its detail bar.
    const QStringList expected{
        QStringLiteral("row 20 700/0 'Metallbau (Montage)' [] heading"),
        QStringLiteral("  bar 71 0/0 2024-05-06-2024-05-11 ffff s1 p0 a0 {}"),
        QStringLiteral("  bar 71 0/0 1950-01-01-2051-01-01 ffff s1 p0 a0 {}"),
        QString::fromUtf8("  row 72 0/0 'Schweißen' [06.05.2024|10.05.2024]"),
        QStringLiteral("    bar 73 0/0 2024-05-06-2024-05-11 ffff s8 p0 a0 {06:00@20,2,0;Metallbau (Montage)@50,2,0}"),
        QStringLiteral("  row 72 0/0 '' [|]"),
        QStringLiteral("    bar 73 0/0 1950-01-01-2051-01-01 ffff s8 p0 a0 {@20,2,0;Metallbau (Montage)@50,2,0}"),
        QStringLiteral("row 20 701/0 'Bau (Hof)' [] heading"),
        QStringLiteral("  bar 71 0/0 2024-05-01-2024-06-01 ffff s1 p0 a0 {}"),
        QStringLiteral("  row 72 0/0 'Hof' [01.05.2024|31.05.2024]"),
        QStringLiteral("    bar 73 0/0 2024-05-01-2024-06-01 ffff s8 p0 a0 {14:00@20,2,0;Bau (Hof)@50,2,0}"),
        QStringLiteral("row 20 703/0 'Metallbau (Montage)' [] heading"),
        QStringLiteral("  bar 71 0/0 2024-06-03-2051-01-01 ffff s1 p0 a0 {}"),
        QStringLiteral("  row 72 0/0 'Halle' [03.06.2024|]"),
        QStringLiteral("    bar 73 0/0 2024-06-03-2051-01-01 ffff s8 p0 a0 {@20,2,0;Metallbau (Montage)@50,2,0}"),
    };
    EXPECT_EQ(dump(), expected);
}

// A customer is listed for a branch when one of its open orders is of that branch,
// and then shows its open orders of every branch.
TEST_P(OpenOrders, OneBranchListsItsCustomersWithAllTheirOpenOrders)
{
    fixture();
    const struct {
        int branch;
        QStringList customers;
        int rows;
    } cases[] = {
        {1, {QStringLiteral("700/0 Metallbau (Montage)"), QStringLiteral("703/0 Metallbau (Montage)")}, 5},
        {2, {QStringLiteral("700/0 Metallbau (Montage)"), QStringLiteral("701/0 Bau (Hof)")}, 5},
        {3, {}, 0},
    };
    for (const auto &c : cases) {
        board().clear();
        test::ScriptedPrompts prompts;
        const quint64 before = db::statementCount();
        EXPECT_FALSE(dispo::fktDisBestellungenLaden(c.branch, QDate(2024, 4, 1), QDate(2024, 6, 30)));
        // At most two statements, since a branch without customers may need fewer.
        EXPECT_LE(db::statementCount() - before, 2u);
        EXPECT_EQ(captions(), c.customers) << c.branch;
        EXPECT_EQ(board().rowCount(), c.rows) << c.branch;
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// The loading adds them after the employees when the box is ticked, also after the
// message that no employee is in the period; unticked it adds none.
TEST_P(OpenOrders, TheLoadingAddsThemWhenTheBoxIsTicked)
{
    fixture();
    // Branch 999999 shows all branches, and with no employee stored the loading tells the clerk
    // so.
    allg.setMandant(999999);
    frmZyDispo::instance()->ctlBest()->setChecked(false);
    {
        test::ScriptedPrompts prompts;
        dispo::fktDisLaden();
        EXPECT_EQ(board().rowCount(), 0);
        ASSERT_EQ(prompts.messages.size(), 1u);
    }
    frmZyDispo::instance()->ctlBest()->setChecked(true);
    {
        test::ScriptedPrompts prompts;
        dispo::fktDisLaden();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine Personaldaten im Zeitraum vorhanden!"));
        // The same message still comes, and the three customers 700, 701 and 703 are added after
        // it.
        EXPECT_EQ(board().topRows().size(), 3);
    }
    employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
    dispo::fktDisLaden();
    const QList<int> top = board().topRows();
    // With one employee stored, the top rows are that employee first, then the three customers.
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(board().row(top[0]).kind, dispo::Kind::Employee);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(board().row(top[i]).kind, dispo::Kind::Customer);
}

// The customers of the open orders come by their number on either engine, however their
// rows were stored and whichever way the server groups them (PostgreSQL by hashing here).
TEST_P(OpenOrders, CustomersComeByTheirNumber)
{
    // With sorting disabled on the library's own connection, PostgreSQL has to group by hashing,
    // so the order must come from the statement itself.
    if (db::engineOf(conn) == db::Engine::PostgreSQL)
        db::exec(dispo::dispo().connection(), QStringLiteral("SET enable_sort = off"));
    QStringList expected;
    // Inserted from 729 down to 710, while prepend builds the expected list in ascending order,
    // 710 to 729.
    for (int nr = 729; nr >= 710; --nr) {
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (?, 0, 'Kunde', 'Halle')"), {nr});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, \"start\", ende, nr, gruppe) VALUES (?, 1, ?, ?, ?, 0)"),
                 {nr, QDate(2024, 5, 6), QDate(2024, 5, 10), nr});
        expected.prepend(QString::number(nr));
    }
    EXPECT_FALSE(dispo::fktDisBestellungenLaden(0, QDate(2024, 4, 1), QDate(2024, 6, 30)));
    QStringList shown;
    for (const int r : board().topRows())
        shown << QString::number(board().row(r).key);
    EXPECT_EQ(shown, expected);
    // Reset on the same connection so that later tests see the default planner.
    if (db::engineOf(conn) == db::Engine::PostgreSQL)
        db::exec(dispo::dispo().connection(), QStringLiteral("RESET enable_sort"));
}

// On a demo office the ticked box adds two statements to the loading's five, and
// every open order of the period gets its detail row.
TEST_P(OpenOrders, DemoOfficeLoadsInSevenStatements)
{
    // Sixty employees; demoOffice also sets branch 999999, so every branch is shown.
    demoOffice(60);
    frmZyDispo::instance()->ctlBest()->setChecked(true);
    const quint64 before = db::statementCount();
    dispo::fktDisLaden();
    // The loading's five statements plus two for the open orders.
    EXPECT_EQ(db::statementCount() - before, 7u);
    int customers = 0, openRows = 0;
    for (int r : board().topRows()) {
        if (board().row(r).kind != dispo::Kind::Customer)
            continue;
        ++customers;
        openRows += int(board().childRows(r).size());
    }
    EXPECT_GT(customers, 0);
    const QDate first(2024, 4, 1), last(2024, 6, 30);
    // The reference count applies the period rule directly: unstaffed orders that start by the
    // last day or have no start, and end on or after the first day or have no end.
    EXPECT_EQ(openRows, db::scalar(conn,
                                   QStringLiteral("SELECT COUNT(*) FROM Zy.tblAufG a JOIN Zy.tblDebit d ON d.nr = a.nr AND "
                                                  "d.gruppe = a.gruppe WHERE a.persnr IS NULL AND (a.\"start\" <= ? OR "
                                                  "a.\"start\" IS NULL) AND (a.ende >= ? OR a.ende IS NULL)"),
                                   {last, first})
                            .toInt());
}

// Each test runs once for every engine the test support provides.
INSTANTIATE_TEST_SUITE_P(Engines, OpenOrders, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
