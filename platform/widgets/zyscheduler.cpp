/*
 * Paints a year planner inside a scroll area: one column per day with a two-line month/day header,
 * rows of dated bars, whole-day shading, and a fixed caption column on the left. Callers fill the
 * widget with addBar, setRowCaption, setStyle and addMarking, then call setRange or refresh. Both
 * the on-screen paintEvent and the paged print() describe their slice of days and rows as a
 * SchedPaint and pass it to the same paint() routine. refresh() recomputes the caption width and
 * scroll ranges from the stored rows and range, so it must run after the data or widget size
 * changes.
 */
#include "platform/widgets/zyscheduler.h"

#include "platform/locale.h"
#include "platform/printing.h"
#include "platform/prompt.h"
#include "platform/widgets/zygantt.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace zy::widgets {

ZyScheduler::ZyScheduler(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The header holds two text lines, the month above and the day below, each one font line plus
    // 4 pixels tall.
    m_view.headerHeight = 2 * (fontMetrics().height() + 4); // month and day
    m_view.rowHeight = fontMetrics().height() + 4;
    m_view.dayWidth = fontMetrics().horizontalAdvance(QStringLiteral("00")) + 6;
    // Every scroll movement only schedules a repaint; paintEvent reads the scroll bar values
    // itself.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

ZyScheduler::~ZyScheduler() = default;

QColor ZyScheduler::colour(quint32 value) { return ZyGantt::colour(value); }

void ZyScheduler::setRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    refresh();
}

void ZyScheduler::setStyle(int number, const SchedStyle &style) { m_styles.insert(number, style); }

SchedStyle ZyScheduler::style(int number) const { return m_styles.value(number, SchedStyle{}); }

void ZyScheduler::addMarking(const SchedMarking &marking) { m_markings.append(marking); }

qint64 ZyScheduler::markingOn(const QDate &day) const
{
    qint64 found = -1;
    for (const SchedMarking &m : m_markings) {
        // A weekday marking matches on dayOfWeek() - 1, so Monday (1) compares as 0; a range
        // marking includes from and excludes to. Later markings overwrite earlier ones, so the
        // last match wins.
        const bool hit = m.weekday >= 0 ? day.dayOfWeek() - 1 == m.weekday : day >= m.from && day < m.to;
        if (hit)
            found = m.colour;
    }
    return found;
}

void ZyScheduler::clearBars()
{
    m_bars.clear();
    m_barsOfRow.clear();
    m_keys.clear();
    m_captions.clear();
    m_rowCount = 0;
}

void ZyScheduler::clearMarkings() { m_markings.clear(); }

void ZyScheduler::addBar(const SchedBar &bar)
{
    // Rows start at 1, so a bar with a row below 1 is dropped and changes nothing.
    if (bar.row < 1)
        return;
    m_bars.append(bar);
    // The per-row index list grows to the highest row seen; a bar in row 4 added first creates
    // empty lists for rows 1 to 3.
    if (m_barsOfRow.size() < bar.row)
        m_barsOfRow.resize(bar.row);
    m_barsOfRow[bar.row - 1].append(int(m_bars.size()) - 1);
    m_rowCount = std::max(m_rowCount, bar.row);
}

void ZyScheduler::setRowKey(int row, const QString &key)
{
    m_keys.insert(row, key);
    // A key alone, without any bar, also extends the row count so that the row is shown.
    m_rowCount = std::max(m_rowCount, row);
}

void ZyScheduler::setRowCaption(int row, const QString &caption)
{
    m_captions.insert(row, caption);
    m_rowCount = std::max(m_rowCount, row);
}

double ZyScheduler::captionWidth(const QFontMetricsF &metrics, double margin) const
{
    double width = 0;
    // Returns 0 when there are no captions, and paint() then skips the caption column entirely.
    for (const QString &caption : m_captions)
        width = std::max(width, metrics.horizontalAdvance(caption) + margin);
    return width;
}

void ZyScheduler::paint(QPainter &p, const SchedPaint &g) const
{
    // An invalid start or an empty range (to <= from) draws nothing.
    if (!g.from.isValid() || g.to <= g.from)
        return;
    const qint64 days = g.from.daysTo(g.to);
    const double left = g.offset.x() + g.keyWidth;
    const double top = g.offset.y() + g.headerHeight;
    const double height = g.rowCount * g.rowHeight;
    // Converts a date into its left x; for example, with from on the 1st, keyWidth 100, offset.x
    // -5 and dayWidth 20, the 3rd starts at 100 - 5 + 2*20 = 135.
    const auto xOf = [&](const QDate &d) { return left + double(g.from.daysTo(d)) * g.dayWidth; };
    const double captionRight = g.captionLeft + g.keyWidth;
    p.save();
    // The clip begins at the caption column's right edge, so day columns moved left by a negative
    // offset never paint over the captions.
    p.setClipRect(QRectF(QPointF(captionRight, g.offset.y()), QPointF(std::max(captionRight, left + double(days) * g.dayWidth),
                                                                       top + height)));

    // Day markings and the day header: one column per day.
    const QPen grid(QColor(200, 200, 200));
    for (qint64 i = 0; i < days; ++i) {
        const QDate d = g.from.addDays(i);
        const QRectF column(left + double(i) * g.dayWidth, top, g.dayWidth, height);
        const qint64 mark = markingOn(d);
        if (mark >= 0)
            p.fillRect(column, colour(quint32(mark)));
        p.setPen(grid);
        p.drawLine(column.topLeft(), column.bottomLeft());
        // The header: the month over its days, then the day of the month.
        const double half = g.headerHeight / 2;
        p.setPen(Qt::black);
        p.drawText(QRectF(column.left(), g.offset.y() + half, g.dayWidth, half), Qt::AlignCenter, QString::number(d.day()));
        if (i == 0 || d.day() == 1) {
            // The month label spans from this day to the end of its month, or to the end of the
            // range if that comes first; starting on the 30th of a 31-day month, it spans 2
            // columns.
            const qint64 monthDays = std::min<qint64>(d.daysTo(QDate(d.year(), d.month(), 1).addMonths(1)), days - i);
            const QRectF month(column.left(), g.offset.y(), double(monthDays) * g.dayWidth, half);
            p.setPen(grid);
            p.drawLine(month.topLeft(), month.bottomLeft());
            p.setPen(Qt::black);
            p.drawText(month.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       germanLocale().toString(d, QStringLiteral("MMMM yyyy")));
        }
    }

    // Row lines and the bars of the rows in view.
    const QFontMetricsF fm(p.font());
    for (int r = g.firstRow; r < g.firstRow + g.rowCount; ++r) {
        const double y = top + (r - g.firstRow) * g.rowHeight;
        p.setPen(grid);
        p.drawLine(QPointF(captionRight, y + g.rowHeight), QPointF(left + double(days) * g.dayWidth, y + g.rowHeight));
        // Row lines are drawn for every visible row; rows with no bars, or past the last row that
        // has a bar, stop after the line.
        if (r < 1 || r > m_barsOfRow.size())
            continue;
        for (int index : m_barsOfRow.at(r - 1)) {
            const SchedBar &b = m_bars.at(index);
            // Each bar is trimmed to the painted range; a bar from the 5th to the 10th drawn from
            // the 8th covers 2 days starting at the 8th.
            const QDate start = std::max(b.start, g.from);
            const QDate end = std::min(b.end, g.to);
            if (end <= start)
                continue;
            const SchedStyle s = style(b.style);
            const QRectF bar(xOf(start), y + 2, double(start.daysTo(end)) * g.dayWidth, g.rowHeight - 4);
            p.fillRect(bar, colour(s.fill));
            p.setPen(Qt::black);
            p.drawRect(bar);
            if (!b.text.isEmpty()) {
                p.setPen(colour(s.text));
                p.drawText(bar.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           fm.elidedText(b.text, Qt::ElideRight, bar.width() - 4));
            }
        }
    }
    p.restore();

    // The caption column over whatever scrolled beneath it.
    if (g.keyWidth <= 0)
        return;
    p.save();
    // The caption column is cleared to white and redrawn after restore(), so it sits over whatever
    // days scrolled beneath it; rows without a caption show empty text.
    p.fillRect(QRectF(g.captionLeft, g.offset.y(), g.keyWidth, g.headerHeight + height), Qt::white);
    for (int r = g.firstRow; r < g.firstRow + g.rowCount; ++r) {
        const double y = top + (r - g.firstRow) * g.rowHeight;
        p.setPen(grid);
        p.drawLine(QPointF(g.captionLeft, y + g.rowHeight), QPointF(captionRight, y + g.rowHeight));
        p.setPen(Qt::black);
        p.drawText(QRectF(g.captionLeft + 2, y, g.keyWidth - 4, g.rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(m_captions.value(r), Qt::ElideRight, g.keyWidth - 4));
    }
    p.setPen(grid);
    p.drawLine(QPointF(captionRight, g.offset.y()), QPointF(captionRight, top + height));
    p.restore();
}

int ZyScheduler::print(QPrinter &printer, const SchedPrint &decoration) const
{
    QPainter p;
    // If the printer cannot start painting, 0 pages are returned, and the convenience print()
    // treats that as having no printer.
    if (!p.begin(&printer))
        return 0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Sizes are given in screen pixels and scaled to printer dots; at 600 dpi, unit is 6.25, so a
    // day is 112.5 dots wide.
    const double unit = printer.resolution() / 96.0; // one screen pixel
    QFont font = p.font();
    font.setPixelSize(int(std::lround(9 * unit)));
    p.setFont(font);
    const double line = QFontMetricsF(font).height();
    SchedPaint g;
    g.dayWidth = 18 * unit;
    g.rowHeight = line + 4 * unit;
    g.headerHeight = 2 * g.rowHeight;
    g.keyWidth = captionWidth(QFontMetricsF(font), 6 * unit);
    const double bodyTop = 2 * line;
    // Two text lines are kept above the chart for the page header and two below for the footer,
    // along with the two-line day header.
    const double bodyHeight = page.height() - 4 * line - g.headerHeight;
    // Both counts are at least 1, so even a very large caption or font still prints one row and
    // one day per page.
    const int rowsPerPage = std::max(1, int(bodyHeight / g.rowHeight));
    const int daysPerPage = std::max(1, int((page.width() - g.keyWidth) / g.dayWidth));
    const int rows = std::max(m_rowCount, 1);
    int pageNumber = 0;
    // Pages run day-slice by day-slice, and within each slice through all rows; for 3 day slices
    // and 2 row slices, that makes 6 pages.
    for (QDate from = m_from; from < m_to; from = from.addDays(daysPerPage)) {
        for (int first = 1; first <= rows; first += rowsPerPage) {
            // The counter is raised before the footer is drawn, so it shows 1-based page numbers,
            // and only pages after the first start a new sheet.
            if (pageNumber++ > 0)
                printer.newPage();
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, decoration.header);
            g.offset = QPointF(0, bodyTop);
            g.firstRow = first;
            // The last page of a day slice gets the remaining rows; with 50 rows and 20 per page,
            // the third page has rows 41 to 50.
            g.rowCount = std::min(rowsPerPage, rows - first + 1);
            g.from = from;
            g.to = std::min(from.addDays(daysPerPage), m_to);
            paint(p, g);
            p.setPen(Qt::black);
            const QRectF foot(0, page.height() - line, page.width(), line);
            p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, decoration.footerLeft);
            p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, decoration.footerPagePrefix + QString::number(pageNumber));
        }
    }
    p.end();
    return pageNumber;
}

bool ZyScheduler::print(const SchedPrint &decoration) const
{
    const PrintService::Job job = PrintService::startJob(decoration.documentName);
    // A missing printer and a printout of zero pages lead to the same warning, and jobDone is then
    // not called.
    if (!job.printer || print(*job.printer, decoration) == 0) {
        Prompt::message(PrintService::noPrinterText(), MsgIcon::Warning);
        return false;
    }
    PrintService::jobDone(job);
    return true;
}

void ZyScheduler::scrollToDay(const QDate &day)
{
    if (!m_from.isValid() || !day.isValid())
        return;
    // refresh() runs first so the scroll bar range covers the whole current range; setValue then
    // clamps a day past the end to the last scroll position.
    refresh();
    horizontalScrollBar()->setValue(int(double(std::max<qint64>(0, m_from.daysTo(day))) * m_view.dayWidth));
}

QDate ZyScheduler::firstDayInView() const
{
    // The whole days scrolled past are truncated; at dayWidth 20 and scroll value 45, the view
    // starts at m_from + 2.
    return m_from.isValid() ? m_from.addDays(int(horizontalScrollBar()->value() / m_view.dayWidth)) : QDate();
}

void ZyScheduler::refresh()
{
    // The caption column as wide as its longest caption, within a third of the view.
    m_view.keyWidth = std::min(captionWidth(QFontMetricsF(font()), 8), std::max(40.0, viewport()->width() / 3.0));
    // The width limit is at least 40 pixels; for example, a 600-pixel viewport caps the caption
    // column at 200 even if a caption needs 250.
    updateScrollBars();
    viewport()->update();
}

void ZyScheduler::updateScrollBars()
{
    // An invalid start, or an end before the start, counts as zero days, so only the caption
    // column is scrollable.
    const qint64 days = m_from.isValid() ? std::max<qint64>(0, m_from.daysTo(m_to)) : 0;
    const double width = m_view.keyWidth + double(days) * m_view.dayWidth;
    const double height = m_view.headerHeight + m_rowCount * m_view.rowHeight;
    // The scroll maximum is the content size minus the viewport, and never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, int(width) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, int(height) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ZyScheduler::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void ZyScheduler::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    if (!m_from.isValid())
        return;
    // Only the days and rows that lie in the viewport; the caption column stays put.
    SchedPaint g = m_view;
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    // Only whole scrolled days are skipped; the leftover fraction becomes a negative x offset. For
    // dx 45 and dayWidth 20, firstDay is 2 and offset.x is -5.
    const int firstDay = int(dx / g.dayWidth);
    g.from = std::min(m_from.addDays(firstDay), m_to);
    // Two spare days cover the partly visible columns at both edges; the range end still limits
    // them.
    g.to = std::min(g.from.addDays(int((viewport()->width() - g.keyWidth) / g.dayWidth) + 2), m_to);
    g.captionLeft = 0;
    g.offset = QPointF(-(dx - firstDay * g.dayWidth), 0);
    g.firstRow = 1 + int(dy / g.rowHeight);
    // The row count never goes negative when the scroll position passes the last row.
    g.rowCount = std::max(0, std::min(m_rowCount - g.firstRow + 1, int(viewport()->height() / g.rowHeight) + 2));
    g.offset.ry() -= dy - (g.firstRow - 1) * g.rowHeight;
    paint(p, g);
}

} // namespace zy::widgets
