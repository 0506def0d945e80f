/*
 * Tests for the filtered, sortable row list: each test builds the same four-field person table
 * with setUpGrid and then reads back the shown rows through value() and the column() helper, so
 * every check is made against the order and selection the user would see. Filters and sorts are
 * expected to apply to all rows and to stay in force when setRows loads new ones. Text comparisons
 * go through foldedForCompare, which the first test pins down. The remaining tests drive the table
 * view, its header and a filter box with Qt's test events.
 */
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zy::widgets;

namespace {

// persnr, name, Fil, ein: the shape of the person lists.
QList<QVariantList> people()
{
    // Statement order as a query would return it; 1005 and 1002 fold to the same name and share a
    // date, so a stable sort must keep 1005 first, and 1001 has a null date.
    return {
        {1005, QStringLiteral("Müller, Anna"), 1, QDate(2020, 1, 1)},
        {1001, QStringLiteral("maier, Bernd"), 2, QVariant()},
        {1013, QStringLiteral("Mueller, Carl"), 1, QDate(2019, 5, 2)},
        {1006, QStringLiteral("Ölmann, Dora"), 1, QDate(2021, 3, 1)},
        {1011, QStringLiteral("Mai, Emil"), 2, QDate(2018, 7, 9)},
        {1002, QStringLiteral("muller, Anna"), 3, QDate(2020, 1, 1)},
    };
}

QStringList fields()
{
    return {QStringLiteral("persnr"), QStringLiteral("name"), QStringLiteral("Fil"), QStringLiteral("ein")};
}

// Reads only the shown rows, after filter and sort, converted with toInt, so it suits the numeric
// fields.
QList<int> column(const ZyGridList &grid, const QString &field)
{
    QList<int> out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out.append(grid.value(r, field).toInt());
    return out;
}

// Four headers, four field names and four widths, matched by position; the first header is empty.
void setUpGrid(ZyGridList &grid)
{
    grid.setColumns({QString(), QStringLiteral("Name"), QStringLiteral("Filiale"), QStringLiteral("Eintritt")},
                    fields(), {20, 200, 60, 80});
    grid.setRows(people());
}

} // namespace

// Case is lowered, umlauts lose their dots, both ß and capital ẞ become "ss", and punctuation,
// digits and the empty string pass through.
TEST(FoldedForCompare, FoldsCaseUmlautsAndSharpS)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Müller", "muller"}, {"MÜLLER", "muller"}, {"Ärger", "arger"},   {"Öl", "ol"},
        {"Straße", "strasse"}, {"STRAẞE", "strasse"}, {"O'Brien", "o'brien"}, {"12a", "12a"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foldedForCompare(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ZyGridList, ModelStaysConsistentThroughRowsFiltersAndSorts)
{
    ZyGridList grid;
    // Attached before any rows exist, so every reset and change in the steps below is checked and
    // fails the test at once.
    QAbstractItemModelTester tester(grid.view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    setUpGrid(grid);
    grid.setCurrentRow(2);
    grid.setFilter([](const QVariantList &row) { return row.at(2).toInt() == 1; });
    grid.sortBy(QStringLiteral("name"), Qt::DescendingOrder);
    grid.setRows(people().mid(0, 3));
    grid.setFilter(nullptr);
    grid.setRows({});
    grid.setColumns({QStringLiteral("A")}, {QStringLiteral("a")});
    grid.setRows({{1}, {2}});
    EXPECT_EQ(grid.rowCount(), 2);
    const QModelIndex cell = grid.view()->model()->index(0, 0);
    // The raw field value, here the int 1, comes back under Qt::UserRole.
    EXPECT_EQ(cell.data(Qt::UserRole), QVariant(1));
}

TEST(ZyGridList, FiltersCoverAllRowsAndSurviveNewRows)
{
    ZyGridList grid;
    QSignalSpy shownSpy(&grid, &ZyGridList::rowsShownChanged);
    setUpGrid(grid);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.totalRowCount(), 6);

    // Folded once here; the filter holds it by reference, and both it and the grid live until the
    // test ends.
    const QString wanted = foldedForCompare(QStringLiteral("MÜ"));
    grid.setFilter([&](const QVariantList &row) { return foldedForCompare(row.at(1).toString()).startsWith(wanted); });
    // "MÜ" folds to "mu", which matches Müller, Mueller and muller but not maier or Mai, kept in
    // statement order.
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), (QList<int>{1005, 1013, 1002}));
    EXPECT_EQ(grid.totalRowCount(), 6);
    ASSERT_FALSE(shownSpy.isEmpty());
    // The signal carries the count of shown rows, not the total.
    EXPECT_EQ(shownSpy.last().at(0).toInt(), 3);

    // New rows (the leavers toggle reads again): the filter stays in force.
    QList<QVariantList> more = people();
    more.append({2000, QStringLiteral("Mürz, Fritz"), 1, QVariant()});
    grid.setRows(more);
    // Mürz folds to "murz", passes the filter and appears last.
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), (QList<int>{1005, 1013, 1002, 2000}));
    EXPECT_EQ(shownSpy.last().at(0).toInt(), 4);

    grid.setFilter(nullptr);
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(grid.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Müller, Anna")); // field names ignore case
    // Row 7 is one past the seven shown rows; it and an unknown field both give an invalid
    // QVariant.
    EXPECT_FALSE(grid.value(7, QStringLiteral("name")).isValid());
    EXPECT_FALSE(grid.value(0, QStringLiteral("nope")).isValid());
}

TEST(ZyGridList, SortsStablyIgnoringCaseAndUmlauts)
{
    ZyGridList grid;
    setUpGrid(grid);
    const struct {
        const char *field;
        Qt::SortOrder order;
        QList<int> persnr;
    } cases[] = {
        // "Mai" < "maier" < "Mueller" < "Müller" = "muller" (statement order kept) < "Ölmann"
        {"name", Qt::AscendingOrder, {1011, 1001, 1013, 1005, 1002, 1006}},
        {"name", Qt::DescendingOrder, {1006, 1005, 1002, 1013, 1001, 1011}},
        // numbers by value; empty dates first
        {"persnr", Qt::AscendingOrder, {1001, 1002, 1005, 1006, 1011, 1013}},
        {"ein", Qt::AscendingOrder, {1001, 1011, 1013, 1005, 1002, 1006}},
        {"Fil", Qt::DescendingOrder, {1002, 1001, 1011, 1005, 1013, 1006}},
    };
    for (const auto &c : cases) {
        grid.setRows(people()); // a sort keeps across new rows: start from the statement's order
        grid.sortBy(QString::fromLatin1(c.field), c.order);
        grid.setRows(people());
        EXPECT_EQ(column(grid, QStringLiteral("persnr")), c.persnr) << c.field;
    }
    // Stable over the order before: equal branches stay in number order.
    grid.sortBy(QStringLiteral("persnr"), Qt::AscendingOrder);
    grid.sortBy(QStringLiteral("Fil"), Qt::AscendingOrder);
    // Branch 1 holds 1005, 1006, 1013; branch 2 holds 1001, 1011; branch 3 holds 1002, each in the
    // persnr order set just before.
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), (QList<int>{1005, 1006, 1013, 1001, 1011, 1002}));
    // A filter over a sorted list keeps the sort.
    grid.sortBy(QStringLiteral("persnr"), Qt::DescendingOrder);
    grid.setFilter([](const QVariantList &row) { return row.at(2).toInt() == 1; });
    // Of the descending list 1013, 1011, 1006, 1005, 1002, 1001, only branch 1 rows remain, still
    // descending.
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), (QList<int>{1013, 1006, 1005}));
}

// A picker sorted by name shows the German order the database lists give.
TEST(ZyGridList, SortsNamesInGermanOrder)
{
    const char *const german[] = {"Böhm, Eva", "Brandt, Eva", "Jäger, Eva", "Jurić, Eva", "Łukasz, Eva",
                                  "Otto, Eva", "Özdemir, Eva", "Straße, Eva", "Strasser, Eva", "van Dyk, Eva"};
    QList<QVariantList> rows;
    // Rows go in shuffled; each persnr is its index in the list above, so a correct sort reads
    // back 0 to 9.
    for (int i : {9, 1, 5, 3, 7, 0, 2, 8, 4, 6})
        rows.append({i, QString::fromUtf8(german[i]), 1, QVariant()});
    ZyGridList grid;
    setUpGrid(grid);
    grid.setRows(rows);
    grid.sortBy(QStringLiteral("name"), Qt::AscendingOrder);
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ZyGridList, HeaderClicksSortFromTheSecondColumnOnly)
{
    ZyGridList grid;
    setUpGrid(grid);
    grid.setHeaderSorting(true);
    QHeaderView *header = grid.view()->horizontalHeader();
    const QList<int> statement = column(grid, QStringLiteral("persnr"));

    // Column 0 has an empty header; a click there must leave the statement order untouched.
    emit header->sectionClicked(0);
    EXPECT_EQ(column(grid, QStringLiteral("persnr")), statement);

    emit header->sectionClicked(2); // Fil: ascending first
    EXPECT_EQ(grid.value(0, QStringLiteral("Fil")).toInt(), 1);
    emit header->sectionClicked(2); // then descending
    EXPECT_EQ(grid.value(0, QStringLiteral("Fil")).toInt(), 3);
    emit header->sectionClicked(2); // and back
    EXPECT_EQ(grid.value(0, QStringLiteral("Fil")).toInt(), 1);
    emit header->sectionClicked(1); // another column starts ascending again
    // Name ascending puts Mai, 1011, first.
    EXPECT_EQ(grid.value(0, QStringLiteral("persnr")).toInt(), 1011);
    EXPECT_EQ(header->sortIndicatorSection(), 1);

    grid.setHeaderSorting(false);
    emit header->sectionClicked(1);
    // Had the click still sorted, a second click on column 1 would turn it descending and put 1006
    // first; 1011 shows it was ignored.
    EXPECT_EQ(grid.value(0, QStringLiteral("persnr")).toInt(), 1011);
}

TEST(ZyGridList, HandsBackTheRowOnDoubleClickEnterAndTab)
{
    ZyGridList grid;
    setUpGrid(grid);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy chosen(&grid, &ZyGridList::chosen);

    // -1 clears the current row, so Return below has no row to hand back.
    grid.setCurrentRow(-1);
    EXPECT_EQ(grid.currentRow(), -1);
    QTest::keyClick(grid.view(), Qt::Key_Return); // nothing current: nothing handed back
    EXPECT_TRUE(chosen.isEmpty());

    grid.setCurrentRow(3);
    EXPECT_EQ(grid.currentRow(), 3);
    // takeLast empties the spy each time, so each key is checked on its own signal.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        QTest::keyClick(grid.view(), key);
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.takeLast().at(0).toInt(), 3) << key;
    }

    QTableView *view = grid.view();
    // Row 1 is maier, 1001, in the name column.
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center()); // the press the double click needs
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.takeLast().at(0).toInt(), 1);

    // The current row follows its person through a filter, and is gone when filtered out.
    grid.setCurrentRow(2); // 1013
    grid.setFilter([](const QVariantList &row) { return row.at(2).toInt() == 1; });
    // Row 2 was 1013; under the branch 1 filter it moves to a new position, and the current row
    // follows it there.
    EXPECT_EQ(grid.value(grid.currentRow(), QStringLiteral("persnr")).toInt(), 1013);
    grid.setFilter([](const QVariantList &row) { return row.at(2).toInt() == 2; });
    // 1013 is in branch 1, so filtering to branch 2 drops it and leaves no current row.
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST(ZyGridList, FilterBoxesFollowTheirColumn)
{
    ZyGridList grid;
    setUpGrid(grid);
    grid.resize(300, 300);
    // Object name, the column the box sits over, and its tool tip.
    ZyButtonLineEdit *box = grid.addFilterBox(QStringLiteral("GBSelect"), 1, QStringLiteral("Name"));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView *view = grid.view();
    QHeaderView *header = view->horizontalHeader();
    // Viewport left edge in grid coordinates plus the section's position in the viewport, which
    // already counts column widths, moved sections and horizontal scrolling.
    const auto columnLeft = [&](int c) {
        return view->mapTo(&grid, view->viewport()->geometry().topLeft()).x() + header->sectionViewportPosition(c);
    };
    const auto boxLeft = [&] { return box->mapTo(&grid, QPoint(0, 0)).x(); };

    EXPECT_EQ(box->objectName(), QStringLiteral("GBSelect"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Name"));
    // The box's bottom edge is at or above the table's top: it sits above the view.
    EXPECT_LT(box->mapTo(&grid, QPoint(0, box->height())).y(), view->mapTo(&grid, QPoint(0, 0)).y() + 1);
    // Each check below expects the box 8 pixels right of column 1's left edge.
    EXPECT_EQ(boxLeft(), columnLeft(1) + 8);

    view->setColumnWidth(0, 70); // resize
    EXPECT_EQ(boxLeft(), columnLeft(1) + 8);
    // Logical column 1 is moved to visual position 3; columnLeft still asks for logical 1, so the
    // box must follow the column.
    header->moveSection(1, 3); // move
    EXPECT_EQ(boxLeft(), columnLeft(1) + 8);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum()); // scroll
    // The four columns, 350 pixels at the start, are wider than the view, so the scroll bar has
    // room to move; otherwise the scroll step would check nothing.
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(boxLeft(), columnLeft(1) + 8);

    QSignalSpy clicked(box, &ZyButtonLineEdit::buttonClicked);
    box->button()->click();
    // One click on the box's button emits buttonClicked exactly once.
    EXPECT_EQ(clicked.count(), 1);
}
