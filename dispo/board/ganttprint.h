#pragma once
#include <QDate>
#include <QString>

namespace zy::widgets {
class ZyGantt;
}

// The printout and the print preview of a chart, shared by the board and the daily
// overview.
namespace zy::dispo {

// Prints the chart on the default printer, 60 rows a page from the first, the days
// from..to, with three lines above (company, "Vorgänge vom .. bis zum ..", "Seite n"),
// the chart 100/500 device pixels in at that scale. An empty chart shows emptyText.
void printGanttPages(widgets::ZyGantt &gantt, const QDate &from, const QDate &to, double scale, const QString &emptyText);
// Draws 60 rows from the current row and the days from..to into the print preview.
void previewGantt(widgets::ZyGantt &gantt, const QDate &from, const QDate &to);

} // namespace zy::dispo
