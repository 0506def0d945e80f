/*
 * A viewer window for a PDF file: a toolbar of page, zoom, print and save commands above a
 * QPdfView. showFile loads a file, flattening a copy first when the file has form fields. The
 * toolbar's actions are built from one table in the constructor and call the page and zoom
 * methods. resizeEvent keeps the toolbar on top and fits the view beneath it, less a margin.
 */
#include "services/zypdf/frmPDF.h"

#include "platform/pdfform.h"
#include "platform/printing.h"
#include "platform/prompt.h"
#include "platform/utility.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace zy::zypdf {

namespace {
// Sizes are reckoned in twips and turned into pixels at 15 twips a pixel. 400 twips come off each
// way in resizeEvent.
constexpr int kTwipsPerPixel = 15;
constexpr int kMarginTwips = 400;

// Takes the margin off in twips and rounds back to the nearest pixel, never below 0. Example: 506
// px is 7590 twips; less 400 that is 7190, and (7190 + 7) / 15 gives 479 px.
int lessMargin(int pixels)
{
    const int twips = pixels * kTwipsPerPixel - kMarginTwips;
    return twips > 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : 0;
}

// Each zoom step multiplies or divides by 1.25, and zoomBy clamps the result to between 0.1 and
// 8.0.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Pages go to the printer as pictures of at most this resolution: enough for text,
// small enough for the printer's memory.
constexpr int kPrintDpi = 300;

// The caption used for the warning messages this window shows.
const QString kTitle = QStringLiteral("Zy PDF Viewer");
} // namespace

frmPDF::frmPDF()
    : m_document(new QPdfDocument(this)), m_view(new QPdfView(this)), m_toolBar(new QToolBar(this)),
      m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("frmPDF"));
    setWindowTitle(QStringLiteral("Zy PDF Viewer"));
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads the window
    m_view->setObjectName(QStringLiteral("AcroPDF1"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView); // the page's height fits the window
    // A fitting zoom that shows or hides the scroll bar changes the width it fits to, which
    // fits again without end: the bar stays, so the width does too.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_toolBar->setObjectName(QStringLiteral("tbrPDF"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A row with a null name stands for a separator. A null run means print or saveCopy: they
    // return bool, so they do not fit this void member pointer and are connected by lambdas
    // further down.
    struct Command {
        const char *name;
        const char *text;
        const char *tip;
        QKeySequence key;
        void (frmPDF::*run)();
    };
    const Command commands[] = {
        {"cmdZurueck", "◀", "Vorherige Seite", QKeySequence(Qt::Key_PageUp), &frmPDF::previousPage},
        {"cmdVor", "▶", "Nächste Seite", QKeySequence(Qt::Key_PageDown), &frmPDF::nextPage},
        {nullptr, nullptr, nullptr, {}, nullptr},
        {"cmdBreite", "Breite", "An die Fensterbreite anpassen", {}, &frmPDF::fitWidth},
        {"cmdSeite", "Seite", "Ganze Seite anzeigen", {}, &frmPDF::fitPage},
        {"cmdGroesser", "+", "Vergrößern", QKeySequence(QKeySequence::ZoomIn), &frmPDF::zoomIn},
        {"cmdKleiner", "−", "Verkleinern", QKeySequence(QKeySequence::ZoomOut), &frmPDF::zoomOut},
        {nullptr, nullptr, nullptr, {}, nullptr},
        {"cmdDrucken", "Drucken…", "Drucken", QKeySequence(QKeySequence::Print), nullptr},
        {"cmdSpeichern", "Speichern…", "Eine Kopie der Datei speichern", QKeySequence(QKeySequence::Save),
         nullptr},
    };
    for (const Command &c : commands) {
        if (!c.name) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = m_toolBar->addAction(QString::fromUtf8(c.text));
        a->setObjectName(QString::fromLatin1(c.name));
        a->setToolTip(QString::fromUtf8(c.tip));
        a->setShortcut(c.key);
        if (c.run)
            connect(a, &QAction::triggered, this, c.run);
        // The page label goes in just before the forward button, so it sits between the back and
        // forward buttons.
        if (a->objectName() == QLatin1String("cmdVor")) {
            m_pageLabel->setObjectName(QStringLiteral("lblSeite"));
            m_pageLabel->setContentsMargins(6, 0, 6, 0);
            m_toolBar->insertWidget(a, m_pageLabel);
        }
    }
    // These lookups rely on the object names in the table above; renaming either entry leaves
    // findChild with null here.
    connect(m_toolBar->findChild<QAction *>(QStringLiteral("cmdDrucken")), &QAction::triggered, this,
            [this] { print(); });
    connect(m_toolBar->findChild<QAction *>(QStringLiteral("cmdSpeichern")), &QAction::triggered, this,
            [this] { saveCopy(); });
    // The label follows both page turns and a newly loaded document's page count.
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &frmPDF::updatePageLabel);
    connect(m_document, &QPdfDocument::pageCountChanged, this, &frmPDF::updatePageLabel);
    m_toolBar->move(0, 0);
    m_view->move(0, m_toolBar->sizeHint().height());
    // 7590 and 10890 twips give the opening size of 506 × 726 pixels.
    resize(7590 / kTwipsPerPixel, 10890 / kTwipsPerPixel);
    // With no document loaded yet, the label starts out empty.
    updatePageLabel();
}

frmPDF::~frmPDF() = default;


// m_file always keeps the path asked for, and page() reports the page asked for; shown may point
// to the flattened copy instead. When form fields cannot be read, or flattening throws, the
// original file is loaded as it is.
void frmPDF::showFile(const QString &path, int page)
{
    m_file = path;
    QString shown = path;
    bool hasFields = false;
    try {
        hasFields = pdf::hasFormFields(path);
    } catch (const pdf::PdfError &) {
        hasFields = false; // the view tells for itself whether it can read the file
    }
    if (hasFields) {
        // The temporary folder is made once and kept with the window, so each file with fields
        // reuses the one copy name in it.
        if (!m_copies)
            m_copies = std::make_unique<QTemporaryDir>();
        const QString copy = m_copies->filePath(QStringLiteral("ansicht.pdf"));
        QFile::remove(copy);
        try {
            pdf::flattenCopy(path, copy);
            shown = copy;
        } catch (const pdf::PdfError &) {
        }
    }
    m_document->close();
    m_document->load(shown);
    // A page outside the loaded document falls back to 0. Example: page 5 of a 3-page file opens
    // at page 0; a file that failed to load has 0 pages, so it too opens at 0.
    m_page = page >= 0 && page < m_document->pageCount() ? page : 0;
    m_view->pageNavigator()->jump(m_page, QPointF(), 0);
    updatePageLabel();
}

void frmPDF::updatePageLabel()
{
    const int count = m_document->pageCount();
    // The navigator counts from 0, but the label counts from 1: page index 1 of 3 reads "Seite 2
    // von 3".
    m_pageLabel->setText(count > 0 ? QStringLiteral("Seite %1 von %2")
                                         .arg(m_view->pageNavigator()->currentPage() + 1)
                                         .arg(count)
                                   : QString());
}

void frmPDF::goToPage(int page)
{
    // A page outside the document is ignored, so the forward button on the last page, and back on
    // the first, leave the view where it is.
    if (page < 0 || page >= m_document->pageCount())
        return;
    // Hands on the zoom factor only in Custom mode; in a fitting mode it passes 0 instead.
    m_view->pageNavigator()->jump(page, QPointF(), m_view->zoomMode() == QPdfView::ZoomMode::Custom
                                                        ? m_view->zoomFactor()
                                                        : 0);
    updatePageLabel();
}

void frmPDF::nextPage() { goToPage(m_view->pageNavigator()->currentPage() + 1); }

void frmPDF::previousPage() { goToPage(m_view->pageNavigator()->currentPage() - 1); }

void frmPDF::fitWidth() { m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth); }

void frmPDF::fitPage() { m_view->setZoomMode(QPdfView::ZoomMode::FitInView); }

void frmPDF::zoomIn() { zoomBy(kZoomStep); }

void frmPDF::zoomOut() { zoomBy(1.0 / kZoomStep); }

// Multiplies the zoom the user sees by factor and switches to Custom. In a fitting mode the factor
// is worked out from the page's size in points, the viewport and the document margins.
void frmPDF::zoomBy(double factor)
{
    double current = m_view->zoomFactor();
    if (m_view->zoomMode() != QPdfView::ZoomMode::Custom && m_document->pageCount() > 0) {
        // A fitting mode keeps its factor to itself: take the one it shows now.
        const QSizeF points = m_document->pagePointSize(m_view->pageNavigator()->currentPage());
        const QSize room = m_view->viewport()->size();
        const int margin = 2 * m_view->documentMargins().left();
        // Points are 1/72 inch, so at 96 dpi one point is 1.333 px. Example: a 595 pt wide page is
        // 793 px; a 479 px viewport with 6 px margins on each side fits it at (479 − 12) / 793 ≈
        // 0.589, and zoomIn then sets about 0.736.
        const double perPoint = logicalDpiX() / 72.0;
        if (points.width() > 0 && points.height() > 0) {
            const double byWidth = (room.width() - margin) / (points.width() * perPoint);
            const double byHeight = (room.height() - margin) / (points.height() * perPoint);
            // Fit-to-width goes by width alone; whole-page fitting takes the smaller of the two
            // factors, so both sides fit.
            current = m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth ? byWidth : std::min(byWidth, byHeight);
        }
    }
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(std::clamp(current * factor, kMinZoom, kMaxZoom));
}

bool frmPDF::print()
{
    const int count = m_document->pageCount();
    // An empty or unloaded document prints nothing and asks for no printer.
    if (count == 0)
        return false;
    PrintService::Choice choice = PrintService::choosePrinter(this, count);
    if (choice.noPrinter)
        Prompt::message(PrintService::noPrinterText(), MsgIcon::Warning, MsgButtons::Ok, kTitle);
    // A missing printer was reported just above; any other case without a printer, such as a
    // cancelled dialog, returns quietly.
    if (!choice.printer)
        return false;
    QPrinter &printer = *choice.printer;
    printer.setDocName(QFileInfo(m_file).fileName());
    // The printer's page numbers count from 1 and are turned into indices from 0, with the end cut
    // to the document. Example: pages 2 to 5 of a 3-page file print indices 1 to 2.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() - 1 : 0;
    const int last = range ? std::min(count, printer.toPage()) - 1 : count - 1;
    QPainter painter;
    for (int page = first; page <= last; ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        // The orientation is set before begin or newPage, so it applies to the page about to
        // start; a landscape page goes out landscape.
        printer.setPageOrientation(points.width() > points.height() ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
        // The first page opens the painter; each later one starts a new sheet. If either fails,
        // the user is warned and the job ends.
        if (page == first ? !painter.begin(&printer) : !printer.newPage()) {
            Prompt::message(QStringLiteral("Der Drucker nimmt keinen Auftrag an; es wurde nichts gedruckt."),
                            MsgIcon::Warning, MsgButtons::Ok, kTitle);
            return false;
        }
        const QRectF room = printer.pageLayout().paintRectPixels(printer.resolution());
        const double dpi = std::min(printer.resolution(), kPrintDpi);
        // Renders at the printer's resolution, but at no more than 300 dpi. Example: an A4 page of
        // 595 × 842 pt gives 2479 × 3508 pixels.
        const QImage image = m_document->render(
            page, QSize(int(std::lround(points.width() * dpi / 72)), int(std::lround(points.height() * dpi / 72))));
        // The whole page on the paper, its proportions kept.
        const double scale = std::min(room.width() / image.width(), room.height() / image.height());
        // One scale for both sides, taken as the smaller of the two ratios, fits the picture into
        // the printable area at its top left.
        painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
    }
    painter.end();
    return true;
}

bool frmPDF::saveCopy()
{
    // With no file shown there is nothing to copy, and no dialog opens.
    if (m_file.isEmpty())
        return false;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Kopie speichern");
    request.startFolder = QDir::homePath();
    request.fileName = QFileInfo(m_file).fileName();
    request.filter = QStringLiteral("PDF-Dateien (*.pdf)");
    QString target = Prompt::fileDialog(request);
    if (target.isEmpty())
        return false;
    // A name with no suffix gets ".pdf": "vertrag" becomes "vertrag.pdf".
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".pdf");
    // Choosing the file itself writes nothing and counts as saved.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(m_file).absoluteFilePath())
        return true;
    // The dialog asked before replacing; the old file stays until the copy is whole.
    QFile source(m_file);
    QByteArray content;
    if (source.open(QIODevice::ReadOnly))
        content = source.readAll();
    // Failing to open the file, a read error, or a failed write all lead to the same warning,
    // which names the target.
    if (!source.isOpen() || source.error() != QFileDevice::NoError || !util::writeWhole(target, content)) {
        Prompt::message(QStringLiteral("Die Kopie „%1“ konnte nicht gespeichert werden.")
                            .arg(QDir::toNativeSeparators(target)),
                        MsgIcon::Warning, MsgButtons::Ok, kTitle);
        return false;
    }
    return true;
}

// The toolbar spans the full width on top. The view starts below it and takes the window less the
// margin each way, less the toolbar's height. Example: 600 × 300 gives a view 573 wide and 273 −
// bar high, never below 0.
void frmPDF::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int bar = m_toolBar->sizeHint().height();
    m_toolBar->resize(event->size().width(), bar);
    m_view->move(0, bar);
    m_view->resize(lessMargin(event->size().width()), std::max(0, lessMargin(event->size().height()) - bar));
}

} // namespace zy::zypdf
