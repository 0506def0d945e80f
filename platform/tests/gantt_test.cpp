#include "platform/widgets/zygantt.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zy::widgets;

namespace {

// Kinds as a caller might number them.
enum Kind { Person = 1, Detail = 2, Summary = 10, Red = 11, Entry = 12 };

const QDate kFirst(2024, 3, 4); // a Monday

// Two people; the first with a red detail bar (two texts) and a summary bar, the second
// with an entry bar in blue.
struct Board {
    ZyGantt gantt;
    int anna = -1, annaDetail = -1, bernd = -1, berndDetail = -1;

    Board()
    {
        gantt.setColumns({QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Stop")}, {100, 75, 75});
        gantt.setLimits(QDate(1950, 1, 1), QDate(2050, 12, 31));
        gantt.setFirstDate(kFirst);
        gantt.setDayWidth(30);
        gantt.beginUpdate();
        anna = gantt.addRow(-1, {Person, 42, 1, QStringLiteral("Muster, Anna (00042)"), {}, false, true});
        bernd = gantt.addRow(-1, {Person, 43, 2, QStringLiteral("Beispiel, Bernd (00043)"), {}, false, true});
        annaDetail = gantt.addRow(anna, {Detail, 0, 0, QStringLiteral("Kunde (A)"), {QStringLiteral("05.03.2024")}});
        berndDetail = gantt.addRow(bernd, {Detail, 7, 99, QStringLiteral("Urlaub"), {}, true});
        gantt.addBar(anna, {Summary, 5, 1, kFirst.addDays(1), kFirst.addDays(4), 0xFF, 1, 0, 0, {}});
        gantt.addBar(annaDetail, {Red, 5, 1, kFirst.addDays(1), kFirst.addDays(4), 0xFF, 8, 0, 0,
                                  {{QStringLiteral("Kunde (A)"), 50}, {QStringLiteral("Kunde (A) ab:06:00"), 50}}});
        gantt.addBar(berndDetail, {Entry, 7, 99, kFirst.addDays(2), kFirst.addDays(6), 0xFF0000, 8, 6, 0,
                                   {{QStringLiteral("Urlaub"), 10}}});
        gantt.endUpdate();
        gantt.resize(900, 300);
        gantt.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&gantt));
    }
    QWidget *chart() const { return gantt.chartView(); }
    QPoint centreOf(int row, int bar) const
    {
        const QRect r = gantt.itemRect({row, bar, 0});
        EXPECT_FALSE(r.isEmpty());
        return r.center() - chart()->pos();
    }
};

} // namespace

TEST(GanttColour, SystemValueHasRedInTheLowestByte)
{
    const struct {
        quint32 value;
        QColor colour;
    } cases[] = {
        {0xFF, Qt::red},          {0xFF00FF, Qt::magenta}, {0xFFFF, Qt::yellow}, {0xFF00, Qt::green},
        {0xFF0000, Qt::blue},     {0xFFFFFF, Qt::white},   {0, Qt::black},       {0x3A6EA5, QColor(0xA5, 0x6E, 0x3A)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZyGantt::colour(c.value), c.colour) << std::hex << c.value;
}

TEST(GanttModel, StaysConsistentThroughAddsRemovesAndBulkLoads)
{
    ZyGantt gantt;
    gantt.setColumns({QStringLiteral("Name"), QStringLiteral("Start")}, {100, 75});
    QAbstractItemModelTester tester(gantt.gridView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int a = gantt.addRow(-1, {1, 1, 1, QStringLiteral("A"), {}});
    const int b = gantt.addRow(-1, {1, 2, 1, QStringLiteral("B"), {}});
    const int a1 = gantt.addRow(a, {2, 0, 0, QStringLiteral("A1"), {}});
    const int a2 = gantt.addRow(a, {2, 0, 0, QStringLiteral("A2"), {}});
    gantt.addRow(b, {2, 0, 0, QStringLiteral("B1"), {}});
    // The grid row index counts rows one under the other, children below their parent.
    EXPECT_EQ(gantt.gridRowIndex(a), 0);
    EXPECT_EQ(gantt.gridRowIndex(a2), 2);
    EXPECT_EQ(gantt.gridRowIndex(b), 3);
    gantt.setCell(a2, 1, QStringLiteral("01.01.2024"));
    EXPECT_EQ(gantt.cell(a2, 1), QStringLiteral("01.01.2024"));
    gantt.removeRow(a1);
    EXPECT_FALSE(gantt.isRow(a1));
    EXPECT_EQ(gantt.childRows(a), QList<int>{a2});
    EXPECT_EQ(gantt.gridRowIndex(a2), 1);
    EXPECT_EQ(gantt.rowCount(), 4);
    gantt.beginUpdate();
    gantt.clear();
    for (int i = 0; i < 50; ++i) {
        const int top = gantt.addRow(-1, {1, i, 1, QString::number(i), {}});
        gantt.addRow(top, {2, 0, 0, QStringLiteral("x"), {}});
    }
    gantt.endUpdate();
    EXPECT_EQ(gantt.rowCount(), 100);
    EXPECT_EQ(gantt.topRows().size(), 50);
    gantt.clear();
    EXPECT_EQ(gantt.rowCount(), 0);
    EXPECT_EQ(gantt.barCount(), 0);
}

TEST(GanttEvents, CarryTheItemAndItsKind)
{
    Board board;
    ZyGantt &g = board.gantt;
    QSignalSpy doubles(&g, &ZyGantt::itemDoubleClicked);
    QSignalSpy rights(&g, &ZyGantt::itemRightClicked);
    QSignalSpy hovers(&g, &ZyGantt::pointerOverBar);
    QSignalSpy selected(&g, &ZyGantt::rowSelected);

    // Double click on the entry bar: the bar, its kind, and it becomes the current bar.
    QTest::mouseDClick(board.chart(), Qt::LeftButton, {}, board.centreOf(board.berndDetail, 0));
    ASSERT_EQ(doubles.size(), 1);
    auto item = doubles.at(0).at(0).value<GanttItem>();
    EXPECT_EQ(item.row, board.berndDetail);
    EXPECT_EQ(item.bar, 0);
    EXPECT_EQ(item.kind, int(Entry));
    EXPECT_EQ(g.currentBar().row, board.berndDetail);
    // Clicking a bar selects its row: the row's own kind.
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(0).value<GanttItem>().kind, int(Detail));

    // Right click on the summary bar: the item and its rectangle.
    const QPoint summary = board.centreOf(board.anna, 0);
    QTest::mousePress(board.chart(), Qt::RightButton, {}, summary);
    QTest::mouseRelease(board.chart(), Qt::RightButton, {}, summary);
    ASSERT_EQ(rights.size(), 1);
    item = rights.at(0).at(0).value<GanttItem>();
    EXPECT_EQ(item.kind, int(Summary));
    EXPECT_TRUE(rights.at(0).at(1).toRect().contains(summary + board.chart()->pos()));
    // Right click on empty time: no bar, the row.
    const QPoint empty(board.chart()->width() - 5, summary.y());
    QTest::mousePress(board.chart(), Qt::RightButton, {}, empty);
    QTest::mouseRelease(board.chart(), Qt::RightButton, {}, empty);
    EXPECT_EQ(rights.last().at(0).value<GanttItem>().bar, -1);
    EXPECT_EQ(rights.last().at(0).value<GanttItem>().kind, int(Person));

    // Pointer over the red bar, then over no bar.
    QTest::mouseMove(board.chart(), board.centreOf(board.annaDetail, 0));
    ASSERT_FALSE(hovers.isEmpty());
    EXPECT_EQ(hovers.last().at(0).value<GanttItem>().kind, int(Red));
    QTest::mouseMove(board.chart(), empty);
    EXPECT_TRUE(hovers.last().at(0).value<GanttItem>().isNone());

    // Selecting a row in the grid: that row's kind.
    g.gridView()->setCurrentIndex(g.gridView()->model()->index(1, 0));
    EXPECT_EQ(selected.last().at(0).value<GanttItem>().row, board.bernd);
    EXPECT_EQ(selected.last().at(0).value<GanttItem>().kind, int(Person));

    // A cell typed into: row, column and text.
    QSignalSpy edits(&g, &ZyGantt::cellEdited);
    QAbstractItemModel *m = g.gridView()->model();
    m->setData(m->index(0, 2, m->index(1, 0)), QStringLiteral("08.03.2024"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.at(0).at(0).value<GanttItem>().row, board.berndDetail);
    EXPECT_EQ(edits.at(0).at(1).toInt(), 2);
    EXPECT_EQ(edits.at(0).at(2).toString(), QStringLiteral("08.03.2024"));

    // Escape asks the board's owner to hide it, with the current item.
    QSignalSpy hides(&g, &ZyGantt::hideRequested);
    QTest::keyClick(board.chart(), Qt::Key_Escape);
    ASSERT_EQ(hides.size(), 1);
}

TEST(GanttEvents, MovingAndResizingABarGoesByWholeDays)
{
    Board board;
    ZyGantt &g = board.gantt;
    QSignalSpy changed(&g, &ZyGantt::barChanged);
    const QPoint from = board.centreOf(board.berndDetail, 0);
    QTest::mousePress(board.chart(), Qt::LeftButton, {}, from);
    QTest::mouseMove(board.chart(), from + QPoint(3 * 30 + 4, 0));
    QTest::mouseRelease(board.chart(), Qt::LeftButton, {}, from + QPoint(3 * 30 + 4, 0));
    ASSERT_EQ(changed.size(), 1);
    const GanttItem item = changed.at(0).at(0).value<GanttItem>();
    EXPECT_EQ(item.kind, int(Entry));
    EXPECT_EQ(g.bars(board.berndDetail).at(0).start, kFirst.addDays(5));
    EXPECT_EQ(g.bars(board.berndDetail).at(0).stop, kFirst.addDays(9));

    // The right end dragged one day further: only the stop moves.
    const QRect r = g.itemRect({board.berndDetail, 0, 0});
    const QPoint edge(r.right() - 1 - board.chart()->x(), r.center().y() - board.chart()->y());
    QTest::mousePress(board.chart(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(board.chart(), edge + QPoint(30, 0));
    QTest::mouseRelease(board.chart(), Qt::LeftButton, {}, edge + QPoint(30, 0));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(g.bars(board.berndDetail).at(0).start, kFirst.addDays(5));
    EXPECT_EQ(g.bars(board.berndDetail).at(0).stop, kFirst.addDays(10));

    // A click without moving changes nothing and says nothing.
    QTest::mouseClick(board.chart(), Qt::LeftButton, {}, board.centreOf(board.berndDetail, 0));
    EXPECT_EQ(changed.size(), 2);
}

// The owner of the board decides whether a move stays: one it refuses goes back to the
// days the bar had, which it may read while it handles the signal. A row whose bars may
// not change does not let the mouse move them at all.
TEST(GanttEvents, MovesTheOwnerRefusesAndFixedRowsStayPut)
{
    Board board;
    ZyGantt &g = board.gantt;
    std::pair<QDate, QDate> before;
    int handled = 0;
    QObject::connect(&g, &ZyGantt::barChanged, &g, [&](const GanttItem &) {
        ++handled;
        before = g.daysBeforeMove();
        g.refuseMove();
    });
    const auto drag = [&](int row, int days) {
        const QPoint from = board.centreOf(row, 0);
        QTest::mousePress(board.chart(), Qt::LeftButton, {}, from);
        QTest::mouseMove(board.chart(), from + QPoint(days * 30, 0));
        QTest::mouseRelease(board.chart(), Qt::LeftButton, {}, from + QPoint(days * 30, 0));
    };
    drag(board.berndDetail, 3);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(before, std::pair(kFirst.addDays(2), kFirst.addDays(6)));
    EXPECT_EQ(g.bars(board.berndDetail).at(0).start, kFirst.addDays(2));
    EXPECT_EQ(g.bars(board.berndDetail).at(0).stop, kFirst.addDays(6));
    EXPECT_EQ(g.daysBeforeMove(), (std::pair<QDate, QDate>{}));
    g.refuseMove(); // outside the handler: nothing to put back
    EXPECT_EQ(g.bars(board.berndDetail).at(0).start, kFirst.addDays(2));

    g.setChangeable(board.annaDetail, false);
    drag(board.annaDetail, 2);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(g.bars(board.annaDetail).at(0).start, kFirst.addDays(1));
}

TEST(GanttPaint, DrawsARangeOfRowsAndDaysOntoAnImage)
{
    Board board;
    // Rows 2 and 3 (Bernd and his entry) from the board's first day, for seven days, at
    // an offset and twice the size; no grid area.
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        GanttPaint g;
        g.offset = QPointF(10, 5);
        g.scaleX = 2.0;
        g.scaleY = 2.0;
        g.firstRow = 2;
        g.rowCount = 2;
        g.from = kFirst;
        g.to = kFirst.addDays(6);
        board.gantt.paint(p, g);
    }
    const int day = 30 * 2; // pixels per day at this scale
    const int rowH = 20 * 2;
    // The entry bar (blue, hatched) covers days 2 to 5 of the second row drawn; the
    // first row drawn (Bernd) has no bar; Anna's red bars are not drawn at all.
    auto countIn = [&](QRect r, QColor c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    };
    const QRect entryArea(10 + 2 * day + 4, 5 + rowH + rowH + 8, 4 * day - 8, rowH - 16);
    const QRect berndArea(10, 5 + rowH + 2, 7 * day, rowH - 4);
    EXPECT_GT(countIn(entryArea, Qt::blue), entryArea.width() * entryArea.height() / 16);
    EXPECT_EQ(countIn(berndArea, Qt::blue), 0);
    EXPECT_EQ(countIn(image.rect(), Qt::red), 0);
    // Nothing beyond the seventh day.
    EXPECT_EQ(countIn(QRect(10 + 7 * day + 4, 0, 800 - 10 - 7 * day - 4, 200), Qt::blue), 0);
}

// What the daily overview needs beyond the board: rows under child rows, lookups by
// keys that follow removals, arrows that go with their bars, marks and permissions.
TEST(GanttOverview, NestedRowsLookupsLinksAndMarks)
{
    ZyGantt gantt;
    gantt.setColumns({QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Stop")}, {100, 75, 75});
    QAbstractItemModelTester tester(gantt.gridView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString tag = QStringLiteral("A12");
    const int customer = gantt.addRow(-1, {1, 700, 0, QStringLiteral("Metallbau (700.0)"), {}, false, true, false});
    const int entry = gantt.addRow(customer, {2, 11, tag, QStringLiteral("Müller ,Hans"), {}});
    const int copy = gantt.addRow(entry, {2, 12, tag, QStringLiteral("Müller ,Hans"), {}});
    const int other = gantt.addRow(customer, {2, 11, QStringLiteral("B12"), QStringLiteral("NICHT BESETZT"), {}});
    EXPECT_EQ(gantt.parentRow(copy), entry);
    EXPECT_EQ(gantt.gridRowIndex(copy), 2);
    EXPECT_EQ(gantt.gridRowIndex(other), 3);

    // A summary bar with the number as second key never answers for the entry tag.
    gantt.addBar(customer, {1, 11, 12, kFirst, kFirst.addDays(2), 0xFF, 1, 0, 0, {}});
    const int source = gantt.addBar(entry, {2, 11, tag, kFirst, kFirst.addDays(2), 0xFF, 8, 0, 0, {}});
    const int dup = gantt.addBar(copy, {2, 12, tag, kFirst.addDays(2), kFirst.addDays(4), 0xFF, 8, 0, 0, {}});
    EXPECT_EQ(gantt.findRow(11, tag), entry);
    EXPECT_EQ(gantt.findRow(11, QStringLiteral("B12")), other);
    EXPECT_EQ(gantt.findRow(11, 12), -1);
    ASSERT_EQ(gantt.findBars(11, tag).size(), 1);
    EXPECT_EQ(gantt.findBars(11, tag).first().row, entry);
    EXPECT_EQ(gantt.findBars(11, 12).size(), 1);
    EXPECT_EQ(gantt.findBars(12, tag).first().row, copy);

    EXPECT_EQ(gantt.addLink({3, entry, source, copy, dup}), 0);
    EXPECT_EQ(gantt.addLink({3, entry, 5, copy, dup}), -1); // no such bar
    ASSERT_EQ(gantt.links().size(), 1);

    gantt.setRowMark(entry, true);
    EXPECT_TRUE(gantt.row(entry).mark);
    EXPECT_TRUE(gantt.gridView()->model()->index(0, 0, gantt.gridView()->model()->index(0, 0)).data(Qt::BackgroundRole).isValid());
    gantt.setAllChangeable(false);
    EXPECT_FALSE(gantt.row(entry).changeable);
    EXPECT_FALSE(gantt.row(copy).changeable);
    gantt.setAllChangeable(true);
    EXPECT_TRUE(gantt.row(customer).changeable);
    gantt.setChangeable(customer, false);
    EXPECT_FALSE(gantt.row(customer).changeable);

    // The arrow goes with its bar; the lookups forget a removed bar and a removed row.
    gantt.removeBar(entry, source);
    EXPECT_TRUE(gantt.links().isEmpty());
    EXPECT_TRUE(gantt.findBars(11, tag).isEmpty());
    EXPECT_EQ(gantt.findBars(12, tag).size(), 1);
    gantt.removeRow(entry);
    EXPECT_EQ(gantt.findRow(12, tag), -1);
    EXPECT_TRUE(gantt.findBars(12, tag).isEmpty());
    EXPECT_EQ(gantt.findRow(11, QStringLiteral("B12")), other);
    gantt.clear();
    EXPECT_EQ(gantt.findRow(11, QStringLiteral("B12")), -1);
}

// A row that leaves the board takes the choice with it: the grid would pass it to the row
// sliding into its place (its neighbour or its parent), which nobody chose. A row removed
// elsewhere on the board leaves the current one as it is.
TEST(GanttOverview, RemovingTheCurrentRowLeavesNoneCurrent)
{
    const struct {
        const char *name;
        int Board::*current;
        int Board::*removed;
        bool stays;
    } cases[] = {
        {"an only child (its parent would follow)", &Board::annaDetail, &Board::annaDetail, false},
        {"a top row (the next would follow)", &Board::anna, &Board::anna, false},
        {"the parent of the current row", &Board::annaDetail, &Board::anna, false},
        {"another row", &Board::berndDetail, &Board::annaDetail, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        ZyGantt &g = board.gantt;
        g.setCurrentItem(board.*c.current, board.*c.current == board.anna ? -1 : 0);
        ASSERT_EQ(g.currentRow(), board.*c.current);
        QSignalSpy selected(&g, &ZyGantt::rowSelected);
        g.removeRow(board.*c.removed);
        EXPECT_EQ(selected.size(), 0);
        if (c.stays) {
            EXPECT_EQ(g.currentRow(), board.*c.current);
            EXPECT_EQ(g.currentBar().row, board.*c.current);
            EXPECT_EQ(int(g.gridView()->currentIndex().internalId()), board.*c.current);
            continue;
        }
        EXPECT_EQ(g.currentRow(), -1);
        EXPECT_TRUE(g.currentItem().isNone());
        EXPECT_TRUE(g.currentBar().isNone());
        EXPECT_FALSE(g.gridView()->currentIndex().isValid());
        EXPECT_FALSE(g.gridView()->selectionModel()->hasSelection());
        // The clerk's next choice counts as before.
        g.gridView()->setCurrentIndex(g.gridView()->model()->index(0, 0));
        EXPECT_EQ(selected.size(), 1);
        EXPECT_GE(g.currentRow(), 0);
    }
}

TEST(GanttOverview, PressingABarPicksItAndDrawsTheArrow)
{
    Board board;
    ZyGantt &g = board.gantt;
    QSignalSpy picked(&g, &ZyGantt::barPicked);
    QTest::mouseClick(board.chart(), Qt::LeftButton, {}, board.centreOf(board.annaDetail, 0));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<GanttItem>().row, board.annaDetail);
    EXPECT_EQ(picked.at(0).at(0).value<GanttItem>().kind, int(Red));
    // A press on empty time picks no bar.
    QTest::mouseClick(board.chart(), Qt::LeftButton, {}, QPoint(board.chart()->width() - 5, board.centreOf(board.anna, 0).y()));
    EXPECT_EQ(picked.size(), 1);
    // Another row chosen in the grid by key has no bar current, not the one of the same
    // place in that row; a bar pressed again is current again.
    QTest::mouseClick(board.chart(), Qt::LeftButton, {}, board.centreOf(board.annaDetail, 0));
    ASSERT_EQ(g.currentBar().row, board.annaDetail);
    g.gridView()->setFocus();
    QTest::keyClick(g.gridView(), Qt::Key_Down);
    QTest::keyClick(g.gridView(), Qt::Key_Down);
    ASSERT_EQ(g.currentRow(), board.berndDetail);
    EXPECT_TRUE(g.currentBar().isNone());
    EXPECT_EQ(g.currentItem().bar, -1);
    QTest::mouseClick(board.chart(), Qt::LeftButton, {}, board.centreOf(board.berndDetail, 0));
    EXPECT_EQ(g.currentBar().row, board.berndDetail);
    EXPECT_EQ(g.currentBar().bar, 0);

    // The arrow from the red bar's end to Bernd's bar is drawn in the printout.
    ASSERT_EQ(g.addLink({3, board.annaDetail, 0, board.berndDetail, 0}), 0);
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        g.paint(p, GanttPaint{QPointF(0, 0), 1.0, 1.0, 0, 0, 4, false, kFirst, kFirst.addDays(13)});
    }
    // Right of the red bar's end (day 4 at 24 pixels a day) the elbow of the arrow is black.
    const int x = 4 * g.dayWidth() + 3;
    bool black = false;
    for (int y = 20; y < 100 && !black; ++y)
        black = image.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(black);
}
