/*
 * Implements a Gantt board: a grid of rows on the left, a QTreeView, and a painted time axis on
 * the right, both reading one GanttModel that keeps every row in a flat vector addressed by its
 * handle. A removed row stays in the vector marked dead, so the handles of other rows keep their
 * meaning; two hashes find rows and bars by their keys. The chart paints only the rows the tree
 * shows, taking their places from the tree, and one vertical scroll bar drives both sides. A mouse
 * drag changes a bar's days in place and announces barChanged, during which daysBeforeMove and
 * refuseMove read and undo the move. beginUpdate and endUpdate nest to batch changes under one
 * model reset, and paint draws the whole board onto any painter with its own column layout.
 */
#include "platform/widgets/zygantt.h"

#include "platform/widgets/rowchoice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zy::widgets {

namespace {

// The row height of paint() and the scroll bar's single step; on screen the chart takes row
// heights from the tree.
constexpr int kRowHeight = 20;
// Within this many pixels of either end a drag resizes that end of the bar.
constexpr int kEdge = 4; // pixels at a bar's ends that resize instead of moving

// One entry of the row store, alive or removed.
struct Node {
    GanttRowData data;
    QList<GanttBar> bars;
    // -1 for a top row.
    int parent = -1;
    // Equal to the row's index in its siblings list and used as the model row; remove renumbers
    // the siblings after it.
    int pos = 0; // among the parent's children (or the top rows)
    QList<int> children;
    // Set false by remove; the entry stays so that no other handle changes. nodes only shrinks in
    // clearAll.
    bool alive = true;
};

QColor headingShade() { return QColor(0xE8, 0xEE, 0xF4); }
QColor markShade() { return QColor(0xFF, 0xF2, 0xB0); }

// The index key of a row or bar: its key and second key, a text kept apart from a number.
QString indexKey(qint32 key, const QVariant &key2)
{
    // A text second key and a number second key give different keys: key 7 with the text "5" gives
    // "7|s5", with the number 5 it gives "7|n5".
    const QChar kind = key2.metaType().id() == QMetaType::QString ? QLatin1Char('s') : QLatin1Char('n');
    return QString::number(key) + QLatin1Char('|') + kind + key2.toString();
}

// An arrow from the end of one bar to the start of the other, around a corner.
void drawLink(QPainter &p, const QRectF &from, const QRectF &to)
{
    // a is the middle of from's right edge, b 6 pixels further right, c at the height of to's
    // middle, d at to's left edge.
    const QPointF a(from.right(), from.center().y());
    const QPointF b(from.right() + 6, a.y());
    const QPointF c(b.x(), to.center().y());
    const QPointF d(to.left(), c.y());
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(QList<QPointF>{a, b, c, d});
    // The head points right when the target starts right of the corner, left when it starts before
    // it; the triangle reaches 5 pixels back from d and is 6 pixels tall.
    const double dir = d.x() >= c.x() ? 1 : -1;
    p.setBrush(Qt::black);
    p.drawPolygon(QList<QPointF>{d, QPointF(d.x() - 5 * dir, d.y() - 3), QPointF(d.x() - 5 * dir, d.y() + 3)});
    p.restore();
}

} // namespace

// The rows as a tree model over one flat store; a row's handle is its place in the store.
class GanttModel : public QAbstractItemModel {
public:
    // Indexed by handle; an entry is never reused before clearAll.
    std::vector<Node> nodes;
    // Handles of the top rows in their order.
    QList<int> tops;
    // One empty caption, so the model always has a column; setColumns keeps at least one.
    QStringList captions{QString()};
    // Screen widths of the grid columns, used by paintedColumns when it has to share the width by
    // ratio.
    QList<int> widths{100};
    // True inside beginUpdate/endUpdate: add, remove, clearAll and setCell then send no signals of
    // their own, and index and rowCount answer nothing, as one reset covers the whole batch.
    bool resetting = false;
    int barTotal = 0;
    int aliveRows = 0;
    // A multi-hash, since several rows may share a key.
    QMultiHash<QString, int> rowIndex; // key of a row -> its handle
    // Holds a row once for each of its bars, which is why removeBar puts back the entries of the
    // row's other bars with the same keys.
    QMultiHash<QString, int> barIndex; // key of a bar -> the handle of its row, once per bar
    // Links name bars by row handle and bar index.
    QList<GanttLink> links;
    // Receives cellEdited when the grid edits a cell.
    ZyGantt *owner = nullptr;

    // Parent -1 names the top rows.
    const QList<int> &siblings(int parent) const { return parent < 0 ? tops : nodes[size_t(parent)].children; }
    QList<int> &siblings(int parent) { return parent < 0 ? tops : nodes[size_t(parent)].children; }
    // The internal id of a model index is the row's handle.
    int idOf(const QModelIndex &index) const { return index.isValid() ? int(index.internalId()) : -1; }
    // Handle -1 gives the invalid root index; other rows use their pos as row number.
    QModelIndex indexOf(int id, int column = 0) const
    {
        if (id < 0)
            return {};
        return createIndex(nodes[size_t(id)].pos, column, quintptr(id));
    }

    // Rows one under the other with every row expanded, built when asked for.
    mutable std::vector<int> flat;
    // Position of each handle in flat; -1 for rows not in the tree.
    mutable std::vector<int> flatPos; // by handle
    // Cleared by add, remove and clearAll; flatOrder rebuilds the order on the next call.
    mutable bool flatValid = false;
    // Depth-first order with every row counted as expanded, whatever the tree has collapsed.
    const std::vector<int> &flatOrder() const
    {
        if (!flatValid) {
            flat.clear();
            flatPos.assign(nodes.size(), -1);
            // The top rows and each row's children are pushed in reverse so that the first pops
            // first: tops A and B, with A's children A1 and A2, give A, A1, A2, B.
            std::vector<int> stack(tops.rbegin(), tops.rend());
            while (!stack.empty()) {
                const int id = stack.back();
                stack.pop_back();
                flatPos[size_t(id)] = int(flat.size());
                flat.push_back(id);
                const QList<int> &c = nodes[size_t(id)].children;
                for (auto it = c.rbegin(); it != c.rend(); ++it)
                    stack.push_back(*it);
            }
            flatValid = true;
        }
        return flat;
    }

    // The new row's handle is the end of the store and its place the end of its siblings.
    int add(int parent, const GanttRowData &data)
    {
        const int id = int(nodes.size());
        QList<int> &sib = siblings(parent);
        const int pos = int(sib.size());
        // Outside a batch the views are told of the insertion; inside one the reset covers it.
        if (!resetting)
            beginInsertRows(indexOf(parent), pos, pos);
        Node n;
        n.data = data;
        n.parent = parent;
        n.pos = pos;
        nodes.push_back(std::move(n));
        // The siblings list is fetched again instead of using sib, because push_back may have
        // moved the nodes, and with them a parent's children list that sib refers to.
        siblings(parent).append(id);
        // Only the row's own keys are indexed; bars come through ZyGantt::addBar.
        rowIndex.insert(indexKey(data.key, data.key2), id);
        ++aliveRows;
        flatValid = false;
        if (!resetting)
            endInsertRows();
        return id;
    }

    // Marks the row and all rows under it dead, but leaves the key hashes and links alone:
    // ZyGantt::removeRow calls unindexRow first, while the children and bars are still there to
    // walk.
    void remove(int id)
    {
        Node &n = nodes[size_t(id)];
        const int parent = n.parent;
        const int pos = n.pos;
        if (!resetting)
            beginRemoveRows(indexOf(parent), pos, pos);
        std::vector<int> stack{id};
        while (!stack.empty()) {
            const int r = stack.back();
            stack.pop_back();
            Node &x = nodes[size_t(r)];
            x.alive = false;
            // The bars of each dead row leave the total with it.
            barTotal -= int(x.bars.size());
            x.bars.clear();
            --aliveRows;
            for (int c : x.children)
                stack.push_back(c);
            x.children.clear();
        }
        QList<int> &sib = siblings(parent);
        // The later siblings move up one place: siblings [4, 7, 9] less 7 at place 1 leave [4, 9]
        // with row 9's pos going from 2 to 1.
        sib.removeAt(pos);
        for (int i = pos; i < sib.size(); ++i)
            nodes[size_t(sib[i])].pos = i;
        flatValid = false;
        if (!resetting)
            endRemoveRows();
    }

    // After this handles start again at 0. Inside a batch the reset begun by beginUpdate covers
    // it.
    void clearAll()
    {
        if (!resetting)
            beginResetModel();
        nodes.clear();
        tops.clear();
        rowIndex.clear();
        barIndex.clear();
        links.clear();
        barTotal = 0;
        aliveRows = 0;
        flatValid = false;
        if (!resetting)
            endResetModel();
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        // While resetting the structure is changing under a reset already begun, so views are
        // given no rows.
        if (resetting || column < 0 || column >= columnCount(parent) || row < 0)
            return {};
        const QList<int> &sib = siblings(idOf(parent));
        if (row >= sib.size())
            return {};
        return createIndex(row, column, quintptr(sib[row]));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid())
            return {};
        // Top rows answer the invalid root index as parent.
        return indexOf(nodes[size_t(idOf(child))].parent);
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // Only column 0 carries children, as tree views expect.
        if (resetting || parent.column() > 0)
            return 0;
        return int(siblings(idOf(parent)).size());
    }
    // One column per caption.
    int columnCount(const QModelIndex &) const override { return int(captions.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Node &n = nodes[size_t(idOf(index))];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Column 0 is the caption, column n is cells[n - 1]; a cell not yet stored reads as
            // empty.
            return column == 0 ? n.data.caption : n.data.cells.value(column - 1);
        case Qt::FontRole:
            // Heading rows are bold.
            if (n.data.heading) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            // A marked row takes the mark shade even when it is a heading.
            if (n.data.mark)
                return QVariant(markShade());
            return n.data.heading ? QVariant(headingShade()) : QVariant();
        case Qt::DecorationRole:
            // Flagged rows show a blue colour swatch in the first column.
            return column == 0 && n.data.flag ? QVariant(QColor(0x3A, 0x6E, 0xA5)) : QVariant();
        default:
            return {};
        }
    }
    // Reached only from editing in the grid, and only for EditRole.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const int id = idOf(index);
        const QString text = value.toString();
        setCell(id, index.column(), text);
        if (owner)
            emit owner->cellEdited(GanttItem{id, -1, nodes[size_t(id)].data.kind}, index.column(), text);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Every valid cell is editable; the constructor limits editing to a double click or the
        // edit key.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // A section without a caption answers an empty text.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return captions.value(section);
        return {};
    }

    // beginResetModel and endResetModel are protected, so ZyGantt reaches them through these two.
    void startReset() { beginResetModel(); }
    void finishReset() { endResetModel(); }

    // Column 0 is the caption; other columns pad cells with empty texts as needed: with one cell
    // stored, column 3 pads cells to three and sets cells[2].
    void setCell(int id, int column, const QString &text)
    {
        GanttRowData &d = nodes[size_t(id)].data;
        if (column == 0) {
            d.caption = text;
        } else {
            while (d.cells.size() < column)
                d.cells.append(QString());
            d.cells[column - 1] = text;
        }
        // Inside a batch the final reset repaints the grid instead.
        if (!resetting) {
            const QModelIndex i = indexOf(id, column);
            emit dataChanged(i, i);
        }
    }
};

// The time axis: paints only the rows the grid shows, in the grid's places.
class GanttChart : public QWidget {
public:
    explicit GanttChart(ZyGantt *owner) : QWidget(owner), m_owner(owner)
    {
        // Mouse tracking lets hover work without a button held down.
        setMouseTracking(true);
        // Drags are accepted and announced as dragOver and dropped in board coordinates.
        setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumWidth(100);
    }

    // The chart's day header has the grid header's height, so that chart rows line up with grid
    // rows.
    int headerHeight() const { return m_owner->m_tree->header()->height(); }
    // Rows in view with their top in chart coordinates.
    template <class F> void forVisibleRows(F f) const
    {
        QTreeView *tree = m_owner->m_tree;
        const int top = headerHeight();
        // The row at the top of the tree's viewport, perhaps scrolled partly out of view.
        QModelIndex index = tree->indexAt(QPoint(1, 1));
        const int bottom = tree->viewport()->height();
        while (index.isValid()) {
            const QRect r = tree->visualRect(index);
            // Stops at the first row that starts below the viewport.
            if (r.top() >= bottom)
                break;
            // f gets the handle, the row's top in chart coordinates (viewport top plus header) and
            // its height; returning false stops the walk.
            if (!f(int(index.internalId()), top + r.top(), r.height()))
                break;
            // indexBelow skips the children of collapsed rows, as the tree shows them.
            index = tree->indexBelow(index);
        }
    }
    // Days from the first date shown times the day width, negative for days before it.
    double xOf(const QDate &d) const { return double(m_owner->m_first.daysTo(d)) * m_owner->m_dayWidth; }

    // The bar under the point, the last drawn (topmost) first.
    GanttItem hit(const QPoint &p) const
    {
        // Inside a row the hit is the row itself (bar -1) unless a bar contains the point; later
        // bars are tried first since they are painted over earlier ones.
        GanttItem found;
        forVisibleRows([&](int id, int y, int h) {
            if (p.y() < y || p.y() >= y + h)
                return true;
            found = m_owner->itemOf(id, -1);
            const QList<GanttBar> &bars = m_owner->m_model->nodes[size_t(id)].bars;
            for (int i = int(bars.size()) - 1; i >= 0; --i) {
                if (barRect(bars[i], y, h).contains(QPointF(p))) {
                    found = m_owner->itemOf(id, i);
                    break;
                }
            }
            // Only one row can contain the point, so the walk ends there.
            return false;
        });
        return found;
    }
    QRectF barRect(const GanttBar &b, int y, int h) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    // The wheel scrolls the rows, not the days.
    void wheelEvent(QWheelEvent *e) override { QApplication::sendEvent(m_owner->m_vscroll, e); }
    // Leaving the chart clears the hover and announces the empty item.
    void leaveEvent(QEvent *) override { setHover(GanttItem{}); }
    void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        e->acceptProposedAction();
        // Positions are mapped to board coordinates, as itemAt expects.
        emit m_owner->dragOver(mapTo(m_owner, e->position().toPoint()));
    }
    void dropEvent(QDropEvent *e) override
    {
        e->acceptProposedAction();
        emit m_owner->dropped(mapTo(m_owner, e->position().toPoint()));
    }

private:
    void setHover(const GanttItem &item)
    {
        // pointerOverBar is emitted only when the row or bar under the pointer changes.
        if (item.row == m_hover.row && item.bar == m_hover.bar)
            return;
        m_hover = item;
        emit m_owner->pointerOverBar(item);
    }

    ZyGantt *m_owner;
    GanttItem m_hover;
    // A bar being moved or resized with the mouse.
    enum class Drag { None, Move, Start, Stop } m_drag = Drag::None;
    // The bar being dragged, held by row handle and bar index.
    GanttItem m_dragItem;
    // Pointer x at the press.
    int m_dragX = 0;
    // The bar's days at the press; each move is measured from these, so rounding does not pile up
    // as the pointer moves.
    QDate m_dragStart, m_dragStop;
};

namespace {

Qt::BrushStyle brushOf(int pattern)
{
    // Patterns 1 to 7 pick Qt's Dense1Pattern to Dense7Pattern, which follow one another in
    // Qt::BrushStyle: 3 gives Dense3Pattern. Any other value fills solid.
    if (pattern >= 1 && pattern <= 7)
        return Qt::BrushStyle(int(Qt::Dense1Pattern) + pattern - 1);
    return Qt::SolidPattern;
}

// One bar in a rectangle: the fill by colour and pattern, a border, text 0 inside.
void drawBar(QPainter &p, const GanttBar &b, const QRectF &r)
{
    const QColor c = ZyGantt::colour(b.colour);
    if (b.pattern != 0) {
        // White under the pattern, so the gaps show white rather than the row's shade.
        p.fillRect(r, Qt::white);
        p.fillRect(r, QBrush(c, brushOf(b.pattern)));
    } else {
        p.fillRect(r, c);
    }
    // Very light fills (lightness above 200) get a dark grey border, others a darker border of
    // their own colour.
    p.setPen(c.lightness() > 200 ? QColor(Qt::darkGray) : c.darker(160));
    p.drawRect(r.adjusted(0, 0, -0.5, -0.5));
    // No text on a bar narrower than 12 pixels or without a first text.
    if (b.texts.isEmpty() || b.texts.first().text.isEmpty() || r.width() < 12)
        return;
    const GanttText &t = b.texts.first();
    const QFontMetricsF fm(p.font());
    const double w = std::min(fm.horizontalAdvance(t.text), r.width() - 4);
    // Placement 0 puts the text at the left, 100 at the right, 50 in the middle: a bar 104 pixels
    // wide with a text 40 wide leaves 60 free, so 50 puts the text 32 pixels from the left edge.
    const double x = r.left() + 2 + (r.width() - 4 - w) * std::clamp(t.placement, 0, 100) / 100.0;
    // Black on light or patterned fills, white on dark solid ones.
    p.setPen(c.lightness() > 120 || b.pattern != 0 ? Qt::black : Qt::white);
    p.drawText(QRectF(x, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(t.text, Qt::ElideRight, w));
}

// The part of a row between two days as bars: start at `x0` for day `from`, dayWidth each.
QRectF barArea(const GanttBar &b, double x0, const QDate &from, double dayWidth, double y, double h)
{
    // The bar runs from the left of its start day to the left of its stop day, so stop is the
    // first day it no longer covers: with day width 20, first day 1 March and a bar from 3 to 5
    // March, left is 40 and right 80.
    const double left = x0 + double(from.daysTo(b.start)) * dayWidth;
    const double right = x0 + double(from.daysTo(b.stop)) * dayWidth;
    // Style 1 draws a thin bar, 30 percent of the row's height, in the lower half when argument is
    // 1 and otherwise in the upper half.
    if (b.style == 1) {
        const double top = b.argument == 1 ? y + h * 0.55 : y + h * 0.15;
        return QRectF(left, top, std::max(1.0, right - left), h * 0.3);
    }
    // A bar is at least one pixel wide, so a bar without days still shows.
    return QRectF(left, y + 2, std::max(1.0, right - left), h - 4);
}

void drawDayHeader(QPainter &p, double x0, double y, double h, const QDate &from, const QDate &to, double dayWidth,
                   double right)
{
    // Today is the system date, shaded in the header.
    const QDate today = QDate::currentDate();
    int i = 0;
    for (QDate d = from; d <= to; d = d.addDays(1), ++i) {
        const QRectF cell(x0 + i * dayWidth, y, dayWidth, h);
        // Days whose cell starts past the right end are not drawn.
        if (cell.left() > right)
            break;
        // Saturdays and Sundays (days 6 and 7 of the week) are darker.
        p.fillRect(cell, d.dayOfWeek() >= 6 ? QColor(0xD0, 0xD8, 0xE0) : QColor(0xF0, 0xF0, 0xF0));
        if (d == today)
            p.fillRect(cell, QColor(0xFF, 0xE0, 0xA0));
        p.setPen(Qt::gray);
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(Qt::black);
        // At 36 pixels a day shows day and month, at 18 the day's number, below that no text.
        if (dayWidth >= 18)
            p.drawText(cell, Qt::AlignCenter, dayWidth >= 36 ? d.toString(QStringLiteral("dd.MM.")) : QString::number(d.day()));
    }
}

} // namespace

QRectF GanttChart::barRect(const GanttBar &b, int y, int h) const
{
    // Chart coordinates, with x 0 at the first date shown.
    return barArea(b, 0, m_owner->m_first, m_owner->m_dayWidth, y, h);
}

void GanttChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double dw = m_owner->m_dayWidth;
    const QDate from = m_owner->m_first;
    // The last day at least partly in view: a chart 700 pixels wide at 20 pixels a day shows up to
    // 36 days after the first.
    const QDate to = from.addDays(int(width() / dw) + 1);
    // Weekends shaded under the rows.
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (d.dayOfWeek() >= 6)
            p.fillRect(QRectF(xOf(d), 0, dw, height()), QColor(0xF4, 0xF6, 0xF8));
    const auto &nodes = m_owner->m_model->nodes;
    // The rows in view, kept so that arrows are drawn only between rows that are both shown.
    QHash<int, QPair<int, int>> shown; // rows in view: top and height
    forVisibleRows([&](int id, int y, int h) {
        const Node &n = nodes[size_t(id)];
        shown.insert(id, {y, h});
        if (n.data.heading)
            p.fillRect(QRect(0, y, width(), h), headingShade());
        if (n.data.mark)
            p.fillRect(QRect(0, y, width(), h), markShade());
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawLine(0, y + h - 1, width(), y + h - 1);
        for (const GanttBar &b : n.bars) {
            // A bar that stops on or before the first day shown, or starts after the last, is
            // skipped.
            if (b.stop <= from || b.start > to)
                continue;
            const QRectF r = barArea(b, 0, from, dw, y, h);
            // Clipping the rectangle rather than the painter keeps the text of a bar that starts
            // before the first day within its visible part.
            drawBar(p, b, r.intersected(QRectF(-2, y, width() + 4, h)));
        }
        return true;
    });
    // Arrows are painted after all bars, so they lie over them.
    for (const GanttLink &l : std::as_const(m_owner->m_model->links)) {
        const auto f = shown.constFind(l.fromRow), t = shown.constFind(l.toRow);
        if (f == shown.cend() || t == shown.cend())
            continue;
        drawLink(p, barRect(nodes[size_t(l.fromRow)].bars[l.fromBar], f->first, f->second),
                 barRect(nodes[size_t(l.toRow)].bars[l.toBar], t->first, t->second));
    }
    // The day header is painted last, over the weekend shading, at the grid header's height.
    drawDayHeader(p, 0, 0, headerHeight(), from, to, dw, width());
    // The current bar gets a dotted frame when its row is in view.
    const GanttItem cur = m_owner->currentBar();
    if (!cur.isNone()) {
        forVisibleRows([&](int id, int y, int h) {
            if (id != cur.row)
                return true;
            p.setPen(QPen(Qt::black, 2, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(barRect(nodes[size_t(id)].bars[cur.bar], y, h).adjusted(-1, -1, 1, 1));
            return false;
        });
    }
}

void GanttChart::mousePressEvent(QMouseEvent *e)
{
    const GanttItem item = hit(e->position().toPoint());
    // A press below the last row or between rows hits nothing and is ignored.
    if (item.isNone())
        return;
    // The pressed item becomes current before any signal, so that slots read it as current.
    m_owner->setCurrentItem(item.row, item.bar);
    // A right button only makes the item current; itemRightClicked follows on release.
    if (e->button() == Qt::RightButton)
        return;
    if (e->button() == Qt::LeftButton && item.bar >= 0)
        emit m_owner->barPicked(item);
    // The pick may have read the row again and found it gone: what left the chart is not dragged.
    if (e->button() != Qt::LeftButton || item.bar < 0 || !m_owner->isRow(item.row)
        || item.bar >= m_owner->bars(item.row).size() || !m_owner->row(item.row).changeable)
        return;
    const GanttBar &b = m_owner->m_model->nodes[size_t(item.row)].bars[item.bar];
    const double left = xOf(b.start);
    const double right = xOf(b.stop);
    const double x = e->position().x();
    // Within kEdge of the left end the start moves, within kEdge of the right end the stop,
    // elsewhere the whole bar: for a bar from 40 to 80, a press at 42 resizes the start, at 77 the
    // stop, at 60 it moves. On a bar narrower than 2 * kEdge the start wins.
    m_drag = x - left <= kEdge ? Drag::Start : (right - x <= kEdge ? Drag::Stop : Drag::Move);
    m_dragItem = item;
    m_dragX = int(x);
    m_dragStart = b.start;
    m_dragStop = b.stop;
}

void GanttChart::mouseMoveEvent(QMouseEvent *e)
{
    // Without a drag only bars count for the hover; a row alone counts as nothing.
    if (m_drag == Drag::None) {
        const GanttItem item = hit(e->position().toPoint());
        setHover(item.bar >= 0 ? item : GanttItem{});
        return;
    }
    // The distance in days, rounded: at 20 pixels a day, 31 pixels are 1.55 days, taken as 2.
    const int days = int(std::lround((e->position().x() - m_dragX) / m_owner->m_dayWidth));
    // The bar is changed in the store itself while the drag goes on.
    GanttBar &b = m_owner->m_model->nodes[size_t(m_dragItem.row)].bars[m_dragItem.bar];
    QDate start = m_dragStart, stop = m_dragStop;
    if (m_drag == Drag::Move) {
        start = start.addDays(days);
        stop = stop.addDays(days);
    } else if (m_drag == Drag::Start) {
        // Resizing keeps at least one day between start and stop.
        start = std::min(start.addDays(days), stop.addDays(-1));
    } else {
        stop = std::max(stop.addDays(days), start.addDays(1));
    }
    // Repaints only when the days change.
    if (start != b.start || stop != b.stop) {
        b.start = start;
        b.stop = stop;
        update();
    }
}

void GanttChart::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None) {
        // Also emitted for empty space, with an empty item and rectangle.
        if (e->button() == Qt::RightButton) {
            const GanttItem item = hit(e->position().toPoint());
            emit m_owner->itemRightClicked(item, m_owner->itemRect(item));
        }
        return;
    }
    m_drag = Drag::None;
    const GanttBar &b = m_owner->m_model->nodes[size_t(m_dragItem.row)].bars[m_dragItem.bar];
    // A drag that ends on the days it started with announces nothing.
    if (b.start == m_dragStart && b.stop == m_dragStop)
        return;
    // m_moved is set only while barChanged is emitted, so that its slots can read daysBeforeMove
    // or call refuseMove; afterwards the move is final.
    m_owner->m_moved = m_dragItem;
    m_owner->m_movedStart = m_dragStart;
    m_owner->m_movedStop = m_dragStop;
    emit m_owner->barChanged(m_dragItem);
    m_owner->m_moved = GanttItem{};
}

void GanttChart::mouseDoubleClickEvent(QMouseEvent *e)
{
    const GanttItem item = hit(e->position().toPoint());
    if (!item.isNone())
        m_owner->setCurrentItem(item.row, item.bar);
    // Emitted for empty space too, with an empty item.
    emit m_owner->itemDoubleClicked(item);
}

ZyGantt::ZyGantt(QWidget *parent) : QWidget(parent), m_model(std::make_unique<GanttModel>())
{
    // GanttItem is registered so that it can travel in queued signals and QVariants.
    qRegisterMetaType<GanttItem>();
    m_model->owner = this;
    m_first = m_lower;
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Grid"));
    m_tree->setModel(m_model.get());
    m_tree->setUniformRowHeights(true);
    // Per-pixel scrolling lets the chart follow the tree's exact offset.
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The tree's own bar stays hidden; m_vscroll, right of the chart, drives it.
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps a scroll bar below its viewport as the chart has m_hscroll below it, so both
    // sides end at the same height.
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setIndentation(12);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setAcceptDrops(true);
    // The filter accepts drags on the grid's viewport and announces them as the chart does.
    m_tree->viewport()->installEventFilter(this);
    // A board read again, or a row removed, leaves no row chosen when the grid gets the focus.
    currentOnlyWhenChosen(m_tree);
    m_chart = new GanttChart(this);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_vscroll = new QScrollBar(Qt::Vertical, this);
    m_hscroll = new QScrollBar(Qt::Horizontal, this);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_chart, 1);
    right->addWidget(m_hscroll);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tree);
    layout->addLayout(right, 1);
    layout->addWidget(m_vscroll);
    // The grid keeps the width of setGridWidth; the chart takes the rest.
    m_tree->setFixedWidth(m_gridWidth);

    QScrollBar *treeBar = m_tree->verticalScrollBar();
    // m_vscroll mirrors the tree's range; a page is the viewport's height, a step one row.
    connect(treeBar, &QScrollBar::rangeChanged, m_vscroll, [this](int lo, int hi) {
        m_vscroll->setRange(lo, hi);
        m_vscroll->setPageStep(m_tree->viewport()->height());
        m_vscroll->setSingleStep(kRowHeight);
    });
    // The two bars set each other; the loop ends because a scroll bar announces only a changed
    // value.
    connect(m_vscroll, &QScrollBar::valueChanged, treeBar, &QScrollBar::setValue);
    // Scrolling in the grid moves m_vscroll and repaints the chart's rows.
    connect(treeBar, &QScrollBar::valueChanged, this, [this](int v) {
        m_vscroll->setValue(v);
        m_chart->update();
    });
    // The horizontal value is the number of days after the lower limit.
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_first = m_lower.addDays(v);
        m_chart->update();
    });
    // Expanding or collapsing changes which rows the chart paints.
    connect(m_tree, &QTreeView::expanded, m_chart, qOverload<>(&QWidget::update));
    connect(m_tree, &QTreeView::collapsed, m_chart, qOverload<>(&QWidget::update));
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Ignored during a batch and during removeRow, where the tree moves its current
                // row by itself.
                if (!current.isValid() || m_updating || m_removing)
                    return;
                // Another row chosen in the grid has no bar current: the index of the bar
                // chosen before would name one of that row's bars.
                const int row = int(current.internalId());
                if (row != m_currentRow) {
                    m_currentRow = row;
                    m_currentBar = -1;
                }
                // Announced with bar -1.
                emit rowSelected(itemOf(m_currentRow, -1));
                m_chart->update();
            });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        emit itemDoubleClicked(itemOf(int(index.internalId()), -1));
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_tree->indexAt(pos);
        // A click in empty grid space gives an empty item and rectangle.
        const GanttItem item = index.isValid() ? itemOf(int(index.internalId()), -1) : GanttItem{};
        emit itemRightClicked(item, itemRect(item));
    });
    // Sets the horizontal range from the limits.
    syncScroll();
}

// Members are destroyed before the QWidget base deletes its children, so without this the tree
// would still show a destroyed model.
ZyGantt::~ZyGantt()
{
    // The view goes before the model it shows.
    delete m_tree;
    m_tree = nullptr;
}

QColor ZyGantt::colour(quint32 value)
{
    // The low byte is red, the next green and the third blue: 0x0000FF is red, 0xFF0000 blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void ZyGantt::setColumns(const QStringList &captions, const QList<int> &widths)
{
    // The column count changes, so the views are reset around the new captions.
    m_model->startReset();
    // An empty list still leaves one column without a caption.
    m_model->captions = captions.isEmpty() ? QStringList{QString()} : captions;
    m_model->widths = widths;
    m_model->finishReset();
    // Widths are set after the reset, when the view has its new columns.
    for (int i = 0; i < widths.size(); ++i)
        m_tree->setColumnWidth(i, widths[i]);
    // Inside a batch endUpdate expands all rows itself.
    if (!m_updating)
        m_tree->expandAll();
}

int ZyGantt::columnCount() const { return int(m_model->captions.size()); }

void ZyGantt::setGridWidth(int width)
{
    m_gridWidth = width;
    m_tree->setFixedWidth(width);
}

int ZyGantt::gridWidth() const { return m_gridWidth; }

void ZyGantt::setLimits(const QDate &lower, const QDate &upper)
{
    m_lower = lower;
    m_upper = upper;
    syncScroll();
}

QDate ZyGantt::lowerLimit() const { return m_lower; }
QDate ZyGantt::upperLimit() const { return m_upper; }

void ZyGantt::setFirstDate(const QDate &date)
{
    // std::clamp needs the lower limit not after the upper one.
    m_first = std::clamp(date, m_lower, m_upper);
    syncScroll();
    m_chart->update();
}

QDate ZyGantt::firstDate() const { return m_first; }

void ZyGantt::setDayWidth(int pixels)
{
    // A day is never narrower than 4 pixels.
    m_dayWidth = std::max(4, pixels);
    m_chart->update();
}

int ZyGantt::dayWidth() const { return m_dayWidth; }

void ZyGantt::syncScroll()
{
    // Blocked so that setting the value does not run the valueChanged handler, which would move
    // m_first.
    const QSignalBlocker block(m_hscroll);
    // One step per day between the limits: from 1 to 31 January the range is 0 to 30.
    m_hscroll->setRange(0, int(m_lower.daysTo(m_upper)));
    // A page is 14 days.
    m_hscroll->setPageStep(14);
    m_hscroll->setValue(int(m_lower.daysTo(m_first)));
}

void ZyGantt::beginUpdate()
{
    // Only the outermost call begins the reset; resetting is set after beginResetModel, so add,
    // remove and setCell skip their own signals from then on.
    if (m_updating++ == 0) {
        m_model->startReset();
        m_model->resetting = true;
    }
}

void ZyGantt::endUpdate()
{
    // A call without a matching beginUpdate is ignored; nested calls only count down.
    if (m_updating == 0 || --m_updating > 0)
        return;
    // resetting is cleared first because the views ask for the rows again on endResetModel, and
    // while it is set index and rowCount answer nothing.
    m_model->resetting = false;
    m_model->finishReset();
    m_tree->expandAll();
    m_chart->update();
}

// Outside a batch the parent is expanded so its new child shows; inside one endUpdate expands
// every row.
int ZyGantt::addRow(int parent, const GanttRowData &row)
{
    const int id = m_model->add(parent, row);
    if (!m_updating && parent >= 0)
        m_tree->expand(m_model->indexOf(parent));
    return id;
}

// Removes from the key hashes every row and bar of the subtree, and every link touching any of its
// rows. Must run before GanttModel::remove, which clears the children and bars it walks.
void ZyGantt::unindexRow(int top)
{
    std::vector<int> stack{top};
    QSet<int> gone;
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        gone.insert(r);
        const Node &n = m_model->nodes[size_t(r)];
        // Removes only this handle's entry for the key.
        m_model->rowIndex.remove(indexKey(n.data.key, n.data.key2), r);
        for (const GanttBar &b : n.bars)
            m_model->barIndex.remove(indexKey(b.key, b.key2), r);
        for (int c : n.children)
            stack.push_back(c);
    }
    m_model->links.removeIf([&](const GanttLink &l) { return gone.contains(l.fromRow) || gone.contains(l.toRow); });
}

// Takes the row and its subtree out of the grid and chart, together with their keys and links.
void ZyGantt::removeRow(int row)
{
    // Unknown and removed handles are ignored.
    if (!isRow(row))
        return;
    unindexRow(row);
    // The grid hands a removed current row on to the row that slides into its place: no
    // one chose that row, so none is current (and none is announced) until the clerk picks one.
    const QModelIndex treeCurrent = m_tree->currentIndex();
    const int gridCurrent = treeCurrent.isValid() ? int(treeCurrent.internalId()) : -1;
    // Keeps the currentRowChanged handler quiet while the tree moves its current row.
    m_removing = true;
    m_model->remove(row);
    // When the grid's current row went with the subtree, clearing the selection model also clears
    // the current index, so the row sliding in is not current.
    if (gridCurrent >= 0 && !isRow(gridCurrent))
        m_tree->selectionModel()->clear();
    m_removing = false;
    // The current row may have gone with it (or under it).
    if (!isRow(m_currentRow)) {
        m_currentRow = -1;
        m_currentBar = -1;
    }
    m_chart->update();
}

// Handles start again at 0 afterwards, so an old handle may name a new row.
void ZyGantt::clear()
{
    m_model->clearAll();
    m_currentRow = -1;
    m_currentBar = -1;
    m_chart->update();
}

// at() throws std::out_of_range for a handle beyond the store; a removed row still answers its
// data.
const GanttRowData &ZyGantt::row(int row) const { return m_model->nodes.at(size_t(row)).data; }

bool ZyGantt::isRow(int row) const
{
    return row >= 0 && size_t(row) < m_model->nodes.size() && m_model->nodes[size_t(row)].alive;
}

// A removed row keeps its parent handle, but remove emptied its children list.
int ZyGantt::parentRow(int row) const { return m_model->nodes.at(size_t(row)).parent; }

QList<int> ZyGantt::topRows() const { return m_model->tops; }

QList<int> ZyGantt::childRows(int row) const { return m_model->nodes.at(size_t(row)).children; }

// Counts only rows not removed.
int ZyGantt::rowCount() const { return m_model->aliveRows; }

// The place in the fully expanded order, counting rows under collapsed ones too: with tops A and B
// and A's children A1 and A2, B is at 3.
int ZyGantt::gridRowIndex(int row) const
{
    if (!isRow(row))
        return -1;
    m_model->flatOrder();
    return m_model->flatPos[size_t(row)];
}

// Stores the text and, outside a batch, repaints the cell; unlike grid editing it emits no
// cellEdited.
void ZyGantt::setCell(int row, int column, const QString &text) { m_model->setCell(row, column, text); }

QString ZyGantt::cell(int row, int column) const
{
    const GanttRowData &d = this->row(row);
    return column == 0 ? d.caption : d.cells.value(column - 1);
}

// Returns the new bar's index among the row's bars.
int ZyGantt::addBar(int row, const GanttBar &bar)
{
    QList<GanttBar> &bars = m_model->nodes.at(size_t(row)).bars;
    bars.append(bar);
    ++m_model->barTotal;
    m_model->barIndex.insert(indexKey(bar.key, bar.key2), row);
    // Inside a batch endUpdate repaints.
    if (!m_updating)
        m_chart->update();
    return int(bars.size()) - 1;
}

const QList<GanttBar> &ZyGantt::bars(int row) const { return m_model->nodes.at(size_t(row)).bars; }

// Changes through this reference show after refresh().
GanttBar &ZyGantt::bar(int row, int index) { return m_model->nodes.at(size_t(row)).bars[index]; }

void ZyGantt::removeBar(int row, int index)
{
    QList<GanttBar> &bars = m_model->nodes.at(size_t(row)).bars;
    // Indexes outside the row's bars are ignored.
    if (index < 0 || index >= bars.size())
        return;
    m_model->barIndex.remove(indexKey(bars[index].key, bars[index].key2), row);
    // removes every entry of that pair; the row's other bars of the same keys come back
    for (const GanttBar &b : std::as_const(bars))
        if (&b != &bars[index] && indexKey(b.key, b.key2) == indexKey(bars[index].key, bars[index].key2))
            m_model->barIndex.insert(indexKey(b.key, b.key2), row);
    bars.removeAt(index);
    --m_model->barTotal;
    QList<GanttLink> &links = m_model->links;
    // Links to the removed bar go.
    links.removeIf([&](const GanttLink &l) {
        return (l.fromRow == row && l.fromBar == index) || (l.toRow == row && l.toBar == index);
    });
    // Links to later bars of the row move down one: removing bar 1 turns a link to bar 3 into one
    // to bar 2.
    for (GanttLink &l : links) {
        if (l.fromRow == row && l.fromBar > index)
            --l.fromBar;
        if (l.toRow == row && l.toBar > index)
            --l.toBar;
    }
    // The removed bar stops being current; a later current bar keeps pointing at the same bar
    // under its new index.
    if (m_currentRow == row && m_currentBar >= index)
        m_currentBar = m_currentBar == index ? -1 : m_currentBar - 1;
    m_chart->update();
}

int ZyGantt::barCount() const { return m_model->barTotal; }

// dataChanged spans every column so the grid repaints the whole row's background.
void ZyGantt::setRowMark(int row, bool on)
{
    if (!isRow(row))
        return;
    m_model->nodes[size_t(row)].data.mark = on;
    if (!m_updating) {
        emit m_model->dataChanged(m_model->indexOf(row, 0), m_model->indexOf(row, columnCount() - 1));
        m_chart->update();
    }
}

// Read at the next press on a bar, so nothing needs repainting.
void ZyGantt::setChangeable(int row, bool on)
{
    if (isRow(row))
        m_model->nodes[size_t(row)].data.changeable = on;
}

// Every entry of the store, removed rows included.
void ZyGantt::setAllChangeable(bool on)
{
    for (Node &n : m_model->nodes)
        n.data.changeable = on;
}

// Handles grow as rows are added, so the rows come back in the order they were added.
QList<int> ZyGantt::findRows(qint32 key, const QVariant &key2) const
{
    QList<int> rows = m_model->rowIndex.values(indexKey(key, key2));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row added first with these keys, or -1.
int ZyGantt::findRow(qint32 key, const QVariant &key2) const
{
    const QList<int> rows = findRows(key, key2);
    return rows.isEmpty() ? -1 : rows.first();
}

QList<GanttItem> ZyGantt::findBars(qint32 key, const QVariant &key2) const
{
    const QString k = indexKey(key, key2);
    // barIndex holds a row once per bar, so repeated rows are dropped before each row's bars are
    // scanned for the key.
    QList<int> rows = m_model->barIndex.values(k);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<GanttItem> out;
    for (int r : rows) {
        const QList<GanttBar> &bars = m_model->nodes[size_t(r)].bars;
        // The result goes by row handle, then bar index.
        for (int i = 0; i < bars.size(); ++i)
            if (indexKey(bars[i].key, bars[i].key2) == k)
                out << GanttItem{r, i, bars[i].kind};
    }
    return out;
}

int ZyGantt::addLink(const GanttLink &link)
{
    // A link to an unknown row or bar is refused with -1.
    if (!isRow(link.fromRow) || !isRow(link.toRow) || link.fromBar < 0 || link.toBar < 0 ||
        link.fromBar >= bars(link.fromRow).size() || link.toBar >= bars(link.toRow).size())
        return -1;
    m_model->links.append(link);
    if (!m_updating)
        m_chart->update();
    // The index of the new link in links().
    return int(m_model->links.size()) - 1;
}

const QList<GanttLink> &ZyGantt::links() const { return m_model->links; }

GanttItem ZyGantt::itemOf(int row, int bar) const
{
    // An unknown or removed row gives the empty item.
    if (!isRow(row))
        return {};
    const Node &n = m_model->nodes[size_t(row)];
    // A bar index outside the row's bars gives the row itself.
    if (bar >= 0 && bar < n.bars.size())
        return GanttItem{row, bar, n.bars[bar].kind};
    return GanttItem{row, -1, n.data.kind};
}

GanttItem ZyGantt::currentItem() const { return itemOf(m_currentRow, m_currentBar); }

void ZyGantt::setCurrentItem(int row, int bar)
{
    if (!isRow(row))
        return;
    // The bar is not checked here; currentItem falls back to the row through itemOf.
    m_currentBar = bar;
    // m_currentRow is set before the tree's current index, so the currentRowChanged handler sees
    // the same row and keeps the bar just set; it still announces rowSelected.
    if (m_currentRow != row) {
        m_currentRow = row;
        m_tree->setCurrentIndex(m_model->indexOf(row));
    }
    m_chart->update();
}

int ZyGantt::currentRow() const { return isRow(m_currentRow) ? m_currentRow : -1; }

GanttItem ZyGantt::currentBar() const
{
    const GanttItem item = currentItem();
    // The empty item when only a row is current.
    return item.bar >= 0 ? item : GanttItem{};
}

// The item's rectangle in board coordinates; empty when the item is not in view.
QRect ZyGantt::itemRect(const GanttItem &item) const
{
    QRect out;
    if (item.isNone())
        return out;
    m_chart->forVisibleRows([&](int id, int y, int h) {
        if (id != item.row)
            return true;
        if (item.bar >= 0)
            out = m_chart->barRect(m_model->nodes[size_t(id)].bars[item.bar], y, h).toAlignedRect();
        else
            out = QRect(0, y, m_chart->width(), h);
        // A row reaches from the board's left edge, over the grid, to the chart's right edge.
        out.translate(m_chart->pos());
        if (item.bar < 0)
            out.setLeft(0);
        return false;
    });
    return out;
}

// The pointer in board coordinates.
QPoint ZyGantt::pointerPosition() const { return mapFromGlobal(QCursor::pos()); }

GanttItem ZyGantt::itemAt(const QPoint &boardPos) const
{
    // Over the chart a bar or row is hit; over the grid only rows; elsewhere nothing.
    if (m_chart->geometry().contains(boardPos))
        return m_chart->hit(boardPos - m_chart->pos());
    const QPoint p = m_tree->viewport()->mapFrom(this, boardPos);
    const QModelIndex index = m_tree->indexAt(p);
    return index.isValid() ? itemOf(int(index.internalId()), -1) : GanttItem{};
}

// Where the grid columns begin on paper. The columns after the first (the dates) get the
// width their widest text needs, so that no date is cut; the first column (the names)
// takes the rest. Where that leaves the names too little, the columns keep the ratio of
// their widths on screen.
QList<double> ZyGantt::paintedColumns(const QPainter &p, const GanttPaint &g, const std::vector<int> &flat) const
{
    const int columns = int(m_model->captions.size());
    QList<double> colX;
    if (columns == 0) {
        colX.append(g.gridWidth);
        return colX;
    }
    QFont bold = p.font();
    bold.setBold(true);
    const QFontMetricsF plainMetrics(p.font()), boldMetrics(bold);
    QList<double> needed(columns, 0.0);
    // Each column needs at least its caption and 4 pixels of margin.
    for (int c = 0; c < columns; ++c)
        needed[c] = plainMetrics.horizontalAdvance(m_model->captions[c]) + 4;
    // Only the rows to be painted count.
    for (int i = 0; i < g.rowCount; ++i) {
        const int index = g.firstRow + i;
        if (index < 0 || size_t(index) >= flat.size())
            break;
        const Node &n = m_model->nodes[size_t(flat[size_t(index)])];
        // Heading rows are measured bold, as they are painted.
        const QFontMetricsF &m = n.data.heading ? boldMetrics : plainMetrics;
        for (int c = 1; c < columns; ++c)
            needed[c] = std::max(needed[c], m.horizontalAdvance(n.data.cells.value(c - 1)) + 4);
    }
    double rest = g.gridWidth;
    for (int c = 1; c < columns; ++c)
        rest -= needed[c];
    QList<double> widths(columns, 0.0);
    // The names take what is left when it fits their widest text or is at least a third of the
    // grid: a grid of 300 with two date columns of 60 leaves 180. Columns needing 110 each leave
    // 80, under a third, so unless the names need no more than 80 all columns share the width by
    // their screen widths.
    if (rest >= needed[0] || rest >= g.gridWidth / 3.0) {
        widths[0] = rest;
        for (int c = 1; c < columns; ++c)
            widths[c] = needed[c];
    } else {
        double total = 0;
        for (int c = 0; c < columns; ++c)
            total += m_model->widths.value(c, 75);
        for (int c = 0; c < columns; ++c)
            widths[c] = total > 0 ? g.gridWidth * m_model->widths.value(c, 75) / total : 0;
    }
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        colX.append(x);
        x += widths[c];
    }
    // The closing edge, so column c runs from colX[c] to colX[c + 1].
    colX.append(g.gridWidth);
    return colX;
}

void ZyGantt::paint(QPainter &p, const GanttPaint &g) const
{
    const std::vector<int> &flat = m_model->flatOrder();
    // Without dates the board starts at the first day shown and spans 14 days.
    const QDate from = g.from.isValid() ? g.from : m_first;
    const QDate to = g.to.isValid() ? g.to : from.addDays(13);
    // Both ends count.
    const int days = int(from.daysTo(to)) + 1;
    const double dw = m_dayWidth;
    const double x0 = g.gridWidth;
    const double right = x0 + days * dw;
    const int headerH = kRowHeight;
    p.save();
    // Offset and scale apply to everything below, which is drawn in unscaled units.
    p.translate(g.offset);
    p.scale(g.scaleX, g.scaleY);
    // Nothing is painted below the last row or right of the last day.
    p.setClipRect(QRectF(0, 0, right + 1, headerH + double(g.rowCount) * kRowHeight + 1));
    // The day header starts right of the grid.
    drawDayHeader(p, x0, 0, headerH, from, to, dw, right);
    const QList<double> colX = paintedColumns(p, g, flat);
    if (g.gridWidth > 0) {
        p.setPen(Qt::black);
        for (int c = 0; c < m_model->captions.size(); ++c)
            p.drawText(QRectF(colX[c] + 2, 0, colX[c + 1] - colX[c] - 4, headerH), Qt::AlignVCenter | Qt::AlignLeft,
                       m_model->captions[c]);
    }
    // Bars starting after the last day are skipped.
    const QDate stopLimit = to.addDays(1);
    for (int i = 0; i < g.rowCount; ++i) {
        const int index = g.firstRow + i;
        if (index < 0 || size_t(index) >= flat.size())
            break;
        const Node &n = m_model->nodes[size_t(flat[size_t(index)])];
        const double y = headerH + double(i) * kRowHeight;
        if (n.data.heading)
            p.fillRect(QRectF(0, y, right, kRowHeight), headingShade());
        if (n.data.mark)
            p.fillRect(QRectF(0, y, right, kRowHeight), markShade());
        if (g.gridWidth > 0) {
            QFont f = p.font();
            f.setBold(n.data.heading);
            p.save();
            p.setFont(f);
            p.setPen(Qt::black);
            // Child rows are indented 8 pixels.
            const double indent = n.parent >= 0 ? 8 : 0;
            for (int c = 0; c < m_model->captions.size(); ++c) {
                const QString text = c == 0 ? n.data.caption : n.data.cells.value(c - 1);
                const double left = colX[c] + 2 + (c == 0 ? indent : 0);
                // The caption runs on over the empty cells beside it, as an employee's name does.
                int end = c + 1;
                // The caption runs on over the empty cells right of it: with columns name, from
                // and to, and both dates empty, it may use the width up to colX[3].
                if (c == 0)
                    while (end < m_model->captions.size() && n.data.cells.value(end - 1).isEmpty())
                        ++end;
                const QRectF cellRect(left, y, colX[end] - left - 2, kRowHeight);
                p.drawText(cellRect, Qt::AlignVCenter | Qt::AlignLeft,
                           QFontMetricsF(f).elidedText(text, Qt::ElideRight, cellRect.width()));
            }
            p.restore();
        }
        p.save();
        // Bars are clipped to the row's day area, so none spills into the grid.
        p.setClipRect(QRectF(x0, y, right - x0, kRowHeight), Qt::IntersectClip);
        for (const GanttBar &b : n.bars) {
            if (b.stop <= from || b.start >= stopLimit)
                continue;
            drawBar(p, b, barArea(b, x0, from, dw, y, kRowHeight));
        }
        p.restore();
        // Row lines only when asked for.
        if (g.lines) {
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawLine(QPointF(0, y + kRowHeight), QPointF(right, y + kRowHeight));
        }
    }
    // Arrows between bars of the rows drawn.
    p.setClipRect(QRectF(x0, headerH, right - x0, double(g.rowCount) * kRowHeight));
    // flatPos is current, as flatOrder ran at the start; -1 for rows outside the rows painted.
    auto placeOf = [&](int row) {
        const int pos = m_model->flatPos[size_t(row)];
        return pos >= g.firstRow && pos < g.firstRow + g.rowCount ? pos - g.firstRow : -1;
    };
    for (const GanttLink &l : std::as_const(m_model->links)) {
        const int f = placeOf(l.fromRow), t = placeOf(l.toRow);
        if (f < 0 || t < 0)
            continue;
        drawLink(p, barArea(m_model->nodes[size_t(l.fromRow)].bars[l.fromBar], x0, from, dw, headerH + f * kRowHeight, kRowHeight),
                 barArea(m_model->nodes[size_t(l.toRow)].bars[l.toBar], x0, from, dw, headerH + t * kRowHeight, kRowHeight));
    }
    p.restore();
}

// An empty pair except while barChanged is being emitted.
std::pair<QDate, QDate> ZyGantt::daysBeforeMove() const
{
    return m_moved.isNone() ? std::pair<QDate, QDate>{} : std::pair{m_movedStart, m_movedStop};
}

// Puts the dragged bar back on its days from before the drag; only within a barChanged slot, as
// m_moved is empty otherwise.
void ZyGantt::refuseMove()
{
    if (m_moved.isNone() || !isRow(m_moved.row) || m_moved.bar >= bars(m_moved.row).size())
        return;
    GanttBar &b = bar(m_moved.row, m_moved.bar);
    b.start = m_movedStart;
    b.stop = m_movedStop;
    // Clearing here leaves nothing for the release handler, which clears it again after the
    // signal.
    m_moved = GanttItem{};
    refresh();
}

// Repaints both sides, for example after changes made through bar().
void ZyGantt::refresh()
{
    m_chart->update();
    m_tree->viewport()->update();
}

QTreeView *ZyGantt::gridView() const { return m_tree; }

QWidget *ZyGantt::chartView() const { return m_chart; }

bool ZyGantt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            e->acceptProposedAction();
            if (event->type() == QEvent::DragMove)
                emit dragOver(m_tree->viewport()->mapTo(this, e->position().toPoint()));
            // Consumed, so the tree's own drag handling does not run.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            e->acceptProposedAction();
            emit dropped(m_tree->viewport()->mapTo(this, e->position().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZyGantt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape asks for the current item to be hidden and is not handed on to the parent.
        emit hideRequested(currentItem());
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zy::widgets
