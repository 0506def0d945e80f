#pragma once
#include "platform/zyexport.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QTreeView;
class QScrollBar;

namespace zy::widgets {

class GanttModel;
class GanttChart;

// A text on a bar with its placement values: the first is where along the bar the text
// sits (0 left edge .. 100 right edge), the other two are kept for the caller.
struct GanttText {
    QString text;
    int placement = 50;
    int placement2 = 2;
    int placement3 = 0;
};

// A bar on the time axis of one row. Start is the first day, stop the day after the
// last (a bar covers its days completely). Colour is the system's colour value (red in
// the lowest byte); the item kind is the caller's number for what the bar stands for.
struct GanttBar {
    int kind = 0;
    qint32 key = 0;
    QVariant key2;
    QDate start;
    QDate stop;
    quint32 colour = 0;
    int style = 8;    // 1 a thin summary bar, any other a full bar
    int pattern = 0;  // 0 solid, 1 to 7 the denser to thinner hatchings
    int argument = 0; // 1 draws the bar in the lower lane of the row
    QList<GanttText> texts;
};

// What a row shows and is. Cells are the grid columns after the caption (column 1 on).
struct GanttRowData {
    int kind = 0;
    qint32 key = 0;
    QVariant key2;
    QString caption;
    QStringList cells;
    bool flag = false;       // the caller's mark; shown as a marker before the caption
    bool heading = false;    // caption appearance of top-level rows (bold, shaded)
    bool changeable = true;  // bars of the row may be moved and resized with the mouse
    bool mark = false;       // the row mark: the row is drawn highlighted
};

// An item an event is about: a row, and on it a bar (-1 when the event is about the
// row alone), with the caller's kind of that item. row -1: no item.
struct GanttItem {
    int row = -1;
    int bar = -1;
    int kind = 0;
    bool isNone() const { return row < 0; }
};

// An arrow between two bars. Kind 3 runs from the end of the first bar to the start
// of the second (a successor). Bars are named by row handle and place in the row.
struct GanttLink {
    int kind = 3;
    int fromRow = -1;
    int fromBar = -1;
    int toRow = -1;
    int toBar = -1;
};

// Where and what the painting routine draws: rows from firstRow (in the order of the
// rows with every row expanded), rowCount of them, days from `from` to `to`; a grid area
// of gridWidth (unscaled units, 0 for none) left of the time axis. With `lines` a line
// is drawn under every row and between days.
struct GanttPaint {
    QPointF offset;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int gridWidth = 0;
    int firstRow = 0;
    int rowCount = 0;
    bool lines = false;
    QDate from;
    QDate to;
};

// The Gantt board: a tree of rows with grid columns on the left, a time axis with bars
// on the right, one vertical scroll. It knows no table: callers add rows and bars with
// their keys and kinds and listen to the signals. Only what is in view is painted.
// Rows are named by handles that stay valid until the row is removed or the board
// cleared.
class ZY_EXPORT ZyGantt : public QWidget {
    Q_OBJECT
public:
    explicit ZyGantt(QWidget *parent = nullptr);
    ~ZyGantt() override;

    // The system's colour value as a colour (red in the lowest byte).
    static QColor colour(quint32 value);

    // Grid columns: captions, widths (pixels); the first column holds the captions.
    void setColumns(const QStringList &captions, const QList<int> &widths);
    int columnCount() const;
    void setGridWidth(int width);
    int gridWidth() const;

    // Time axis: the lower and upper limit, the first day shown, pixels per day.
    void setLimits(const QDate &lower, const QDate &upper);
    QDate lowerLimit() const;
    QDate upperLimit() const;
    void setFirstDate(const QDate &date);
    QDate firstDate() const;
    void setDayWidth(int pixels);
    int dayWidth() const;

    // Many rows at once: no view work until endUpdate (which expands every row).
    void beginUpdate();
    void endUpdate();

    // Rows. parent -1 adds a top-level row. Returns the row's handle. Removing the current
    // row (or a row it hangs under) leaves no row current, and no rowSelected is sent for
    // the row that takes its place.
    int addRow(int parent, const GanttRowData &row);
    void removeRow(int row);
    void clear();
    const GanttRowData &row(int row) const;
    bool isRow(int row) const;
    int parentRow(int row) const;           // -1 for a top-level row
    QList<int> topRows() const;
    QList<int> childRows(int row) const;
    int rowCount() const;                   // all rows
    // The row's place among all rows shown one under the other, every row expanded.
    int gridRowIndex(int row) const;
    void setCell(int row, int column, const QString &text); // column 0: the caption
    QString cell(int row, int column) const;

    // The row mark and the change permission; one call switches every row.
    void setRowMark(int row, bool on);
    void setChangeable(int row, bool on);
    void setAllChangeable(bool on);

    // Rows and bars by their key and second key, through an index: no walk over all
    // rows or bars. Rows in the order added; bars as (row, place). The keys of a row or
    // bar are fixed once it is added.
    QList<int> findRows(qint32 key, const QVariant &key2) const;
    int findRow(qint32 key, const QVariant &key2) const; // the first, -1 for none
    QList<GanttItem> findBars(qint32 key, const QVariant &key2) const;

    // Arrows between bars; they go with either of their bars.
    int addLink(const GanttLink &link);
    const QList<GanttLink> &links() const;

    // Bars of a row, in the order added.
    int addBar(int row, const GanttBar &bar);
    const QList<GanttBar> &bars(int row) const;
    GanttBar &bar(int row, int index); // call refresh() after changing it
    void removeBar(int row, int index);
    int barCount() const; // all bars

    // Current row and bar (the bar last clicked).
    GanttItem currentItem() const;
    void setCurrentItem(int row, int bar);
    int currentRow() const;
    GanttItem currentBar() const; // row -1 when no bar is current

    // The rectangle of an item in board coordinates; empty when it is not in view.
    QRect itemRect(const GanttItem &item) const;
    // The last pointer position over the chart, in board coordinates.
    QPoint pointerPosition() const;
    // The item under a point of the board (chart or grid).
    GanttItem itemAt(const QPoint &boardPos) const;

    // Draws rows and days as `paint` says onto any painter.
    void paint(QPainter &painter, const GanttPaint &paint) const;

    // While a barChanged signal is handled: the days the bar had before the mouse moved
    // it, and a way to put it back there (a move its owner does not keep). Outside the
    // handler the days are invalid and nothing is put back.
    std::pair<QDate, QDate> daysBeforeMove() const;
    void refuseMove();

    void refresh();
    QTreeView *gridView() const;
    QWidget *chartView() const;

signals:
    void rowSelected(const zy::widgets::GanttItem &item);
    void barPicked(const zy::widgets::GanttItem &item); // a bar pressed with the left button
    void itemDoubleClicked(const zy::widgets::GanttItem &item);
    void itemRightClicked(const zy::widgets::GanttItem &item, const QRect &rect);
    void pointerOverBar(const zy::widgets::GanttItem &item); // item.isNone(): over no bar
    void barChanged(const zy::widgets::GanttItem &item);     // moved or resized by whole days
    void cellEdited(const zy::widgets::GanttItem &item, int column, const QString &text);
    void dragOver(const QPoint &boardPos);
    void dropped(const QPoint &boardPos);
    void hideRequested(const zy::widgets::GanttItem &item); // Escape on the board

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class GanttChart;
    GanttItem itemOf(int row, int bar) const;
    void unindexRow(int row);
    void syncScroll();
    QList<double> paintedColumns(const QPainter &p, const GanttPaint &g, const std::vector<int> &flat) const;

    std::unique_ptr<GanttModel> m_model;
    QTreeView *m_tree = nullptr;
    GanttChart *m_chart = nullptr;
    QScrollBar *m_vscroll = nullptr;
    QScrollBar *m_hscroll = nullptr;
    QDate m_lower{1950, 1, 1};
    QDate m_upper{2050, 12, 31};
    QDate m_first;
    int m_dayWidth = 24;
    int m_gridWidth = 250;
    int m_currentRow = -1;
    int m_currentBar = -1;
    GanttItem m_moved;          // the bar whose move is being handed on
    QDate m_movedStart, m_movedStop;
    int m_updating = 0;
    bool m_removing = false; // a row is being removed: the grid's own moves of its current row are no choice
};

} // namespace zy::widgets

Q_DECLARE_METATYPE(zy::widgets::GanttItem)
