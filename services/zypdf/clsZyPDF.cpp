/*
 * Opens PDF files in one shared viewer window, built on first use and reused by later calls. The
 * lookup functions at the end read that same window.
 */
#include "services/zypdf/clsZyPDF.h"

#include "platform/utility.h"
#include "services/zypdf/frmPDF.h"

#include <QPointer>

namespace zy {

namespace {
// A function-local static QPointer turns null when the window deletes itself on close, so the next
// call builds a new window.
QPointer<zypdf::frmPDF> &window()
{
    static QPointer<zypdf::frmPDF> w;
    return w;
}
} // namespace

QVariant clsZyPDF::fktShowPDF2(const QString &strDatei) { return fktShowPDFPage(strDatei, 0); }

QVariant clsZyPDF::fktShowPDFPage(const QString &strDatei, int page)
{
    if (!util::fileExists(strDatei) || !strDatei.endsWith(QLatin1String("PDF"), Qt::CaseInsensitive))
        return {};
    if (!window())
        window() = new zypdf::frmPDF;
    zypdf::frmPDF *w = window();
    w->showFile(strDatei, page);
    // A viewer the clerk minimised comes back as it was, maximised or not.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return {};
}

namespace zypdf {
QWidget *viewerWindow() { return window(); }
QString shownFile() { return window() ? window()->file() : QString(); }
int shownPage() { return window() ? window()->page() : -1; }
} // namespace zypdf

} // namespace zy
