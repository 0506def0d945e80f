/*
 * Prints a chart onto the default printer and draws one slice of it into the print preview window.
 * printGanttPages stops with a warning before printing anything if the chart is empty, there is no
 * printer, or the painter cannot begin on it. Otherwise it prints pages of 60 rows, each under a
 * three-line header, and hands the job back to the print service. previewGantt opens the preview,
 * paints 60 rows at a fixed 0.75 scale into the preview's blank pixmap, and hands the pixmap back.
 */
#include "dispo/board/ganttprint.h"

#include "common/clsZyAllgemein.h"
#include "dispo/board/frmPrintPreview.h"
#include "dispo/board/modDispo.h"
#include "platform/printing.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zygantt.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace zy::dispo {

using widgets::GanttPaint;

namespace {

void setBoardFont(QPainter &p, int pixels)
{
    // The painter's current font is changed only in pixel size and strategy, so its family and
    // weight carry over to both the header and the chart.
    QFont f = p.font();
    f.setPixelSize(pixels);
    // Without ligatures the printed words stay searchable ("Musterfirma", not "Muster\uFB01rma").
    f.setStyleStrategy(QFont::PreferNoShaping);
    p.setFont(f);
}

} // namespace

void printGanttPages(widgets::ZyGantt &gantt, const QDate &from, const QDate &to, double scale, const QString &emptyText)
{
    // The check comes before the job starts, so an empty chart never produces a blank page.
    if (gantt.rowCount() == 0) {
        Prompt::message(emptyText, MsgIcon::Warning, MsgButtons::Ok, kTitle);
        return;
    }
    const PrintService::Job job = PrintService::startJob(QStringLiteral("Dispositionstafel"));
    QPrinter *printer = job.printer.get();
    if (!printer) {
        Prompt::message(PrintService::noPrinterText(), MsgIcon::Warning, MsgButtons::Ok, kTitle);
        return;
    }
    QPainter p;
    if (!p.begin(printer)) {
        Prompt::message(PrintService::noPrinterText(), MsgIcon::Warning, MsgButtons::Ok, kTitle);
        return;
    }
    // The cursor is set only after every early return, so those returns never leave it changed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString company = vb::toString(clsZyAllgemein().fktPsyGet(0, 1));
    const QString period = QString::fromUtf8("Vorgänge vom %1 bis zum %2")
                               .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
    const int rows = gantt.rowCount();
    // The three lines above the chart, which begins 500 device pixels down.
    const int lineHeight = std::min(printer->resolution() / 8, 160);
    int page = 1;
    // For 130 rows the pages start at rows 0, 60 and 120. For exactly 120 rows the test after the
    // second page ends the loop, so no empty third page is printed.
    for (int first = 0;; first += 60) {
        setBoardFont(p, lineHeight * 3 / 4);
        p.setPen(Qt::black);
        p.drawText(QPointF(100, lineHeight), company);
        p.drawText(QPointF(100, 2 * lineHeight), period);
        p.drawText(QPointF(100, 3 * lineHeight), QStringLiteral("Seite %1").arg(page));
        // The chart's text is 12 pixels whatever the printer resolution.
        setBoardFont(p, 12);
        gantt.paint(p, GanttPaint{QPointF(100, 500), scale, scale, 200, first, 60, true, from, to});
        if (first + 60 >= rows)
            break;
        printer->newPage();
        ++page;
    }
    p.end();
    QApplication::restoreOverrideCursor();
    PrintService::jobDone(job);
}

void previewGantt(widgets::ZyGantt &gantt, const QDate &from, const QDate &to)
{
    frmPrintPreview *preview = frmPrintPreview::instance();
    preview->show();
    QPixmap picture = preview->blankPicture();
    // The chart is refreshed before its current row is read and drawn.
    gantt.refresh();
    const int current = gantt.currentRow();
    // With no current row, or one that isRow rejects, the preview starts at grid row 0.
    const int first = current >= 0 && gantt.isRow(current) ? gantt.gridRowIndex(current) : 0;
    {
        QPainter p(&picture);
        gantt.paint(p, GanttPaint{QPointF(1, 0), 0.75, 0.75, gantt.gridWidth(), first, 60, false, from, to});
    }
    preview->setPicture(picture);
}

} // namespace zy::dispo
