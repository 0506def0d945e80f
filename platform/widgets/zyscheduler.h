#pragma once
#include "platform/zyexport.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

class QFontMetricsF;
class QPainter;
class QPrinter;

namespace zy::widgets {

// A numbered bar style: name, fill and text colour as the system's colour values (red
// in the lowest byte).
struct SchedStyle {
    QString name;
    quint32 fill = 0xFFFFFF;
    quint32 text = 0;
};

// A bar of one row from its first day up to `end` (the day after its last day).
struct SchedBar {
    int row = 1; // rows are numbered from 1
    QDate start;
    QDate end;
    int style = 0;
    QString text;
};

// A whole-day shading behind the bars: a weekday of every week (0 Monday .. 6 Sunday),
// or the days from `from` up to `to` (exclusive).
struct SchedMarking {
    int weekday = -1; // -1: the range
    QDate from;
    QDate to;
    quint32 colour = 0;
};

// What the painting routine draws: rows from firstRow (1-based), rowCount of them, the
// days from `from` up to `to` (exclusive), with the caption column of keyWidth left of
// the days. The days begin at offset.x + keyWidth; the caption column stands at
// captionLeft whatever the days' offset, and the days never reach under it.
struct SchedPaint {
    QPointF offset;
    double captionLeft = 0;
    double dayWidth = 16;
    double rowHeight = 18;
    double headerHeight = 18;
    double keyWidth = 120;
    int firstRow = 1;
    int rowCount = 0;
    QDate from;
    QDate to;
};

// The page decoration of a printout: centred header; footer left, and on the right the
// prefix followed by the page number.
struct SchedPrint {
    QString header;
    QString footerLeft;
    QString footerPagePrefix;
    QString documentName = {}; // names the file written where no printer is set up
};

// The year scheduler: rows of dated bars with a key text, numbered styles, whole-day
// markings and one column per day. It knows no table; callers add bars.
class ZY_EXPORT ZyScheduler : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ZyScheduler(QWidget *parent = nullptr);
    ~ZyScheduler() override;

    static QColor colour(quint32 value); // as the Gantt widget converts

    void setRange(const QDate &from, const QDate &to); // to: exclusive
    QDate rangeFrom() const { return m_from; }
    QDate rangeTo() const { return m_to; }

    void setStyle(int number, const SchedStyle &style);
    SchedStyle style(int number) const; // a style never set: white, black text
    bool hasStyle(int number) const { return m_styles.contains(number); }
    int styleCount() const { return int(m_styles.size()); }

    void addMarking(const SchedMarking &marking);
    const QList<SchedMarking> &markings() const { return m_markings; }
    // The marking colour of a day, or -1 when none (the last marking added wins).
    qint64 markingOn(const QDate &day) const;

    void clearBars(); // bars and row keys; styles and markings stay
    void clearMarkings();
    void addBar(const SchedBar &bar);
    const QList<SchedBar> &bars() const { return m_bars; }
    void setRowKey(int row, const QString &key);
    QString rowKey(int row) const { return m_keys.value(row); }
    // The text of the row's caption column, as the user reads it; the key is not shown.
    void setRowCaption(int row, const QString &caption);
    QString rowCaption(int row) const { return m_captions.value(row); }
    int rowCount() const { return m_rowCount; }

    // Draws what `paint` names onto any painter; only bars inside that range are drawn.
    void paint(QPainter &painter, const SchedPaint &paint) const;
    // Prints every row and day onto the printer, as many pages as it takes. Returns the
    // number of pages.
    int print(QPrinter &printer, const SchedPrint &decoration) const;
    // Prints through the workstation's default printer; false (after telling the user)
    // when there is none.
    bool print(const SchedPrint &decoration) const;

    void refresh();
    // Shows the days from `day` on at the left of the view (as far as the range lets).
    void scrollToDay(const QDate &day);
    QDate firstDayInView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrollBars();
    double captionWidth(const QFontMetricsF &metrics, double margin) const;

    QDate m_from;
    QDate m_to;
    QHash<int, SchedStyle> m_styles;
    QList<SchedMarking> m_markings;
    QList<SchedBar> m_bars;
    QList<QList<int>> m_barsOfRow; // index: row - 1
    QHash<int, QString> m_keys;
    QHash<int, QString> m_captions;
    int m_rowCount = 0;
    SchedPaint m_view;
};

} // namespace zy::widgets
