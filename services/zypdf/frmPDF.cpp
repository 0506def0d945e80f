#include "services/zypdf/frmPDF.h"

#include "platform/pdfform.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QResizeEvent>

namespace zy::zypdf {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kMarginTwips = 400;

int lessMargin(int pixels)
{
    const int twips = pixels * kTwipsPerPixel - kMarginTwips;
    return twips > 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : 0;
}
} // namespace

frmPDF::frmPDF()
    : m_document(new QPdfDocument(this)), m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("frmPDF"));
    setWindowTitle(QStringLiteral("Zy PDF Viewer"));
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads the window
    m_view->setObjectName(QStringLiteral("AcroPDF1"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView); // the page's height fits the window
    m_view->move(0, 0);
    resize(7590 / kTwipsPerPixel, 10890 / kTwipsPerPixel);
}

frmPDF::~frmPDF() = default;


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
    m_page = page >= 0 && page < m_document->pageCount() ? page : 0;
    m_view->pageNavigator()->jump(m_page, QPointF(), 0);
}

void frmPDF::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->resize(lessMargin(event->size().width()), lessMargin(event->size().height()));
}

} // namespace zy::zypdf
