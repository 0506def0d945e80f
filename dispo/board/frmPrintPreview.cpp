/*
 * Keeps one preview window behind a guarded pointer: instance() creates it on first use and
 * unload() deletes it. The board draws into blankPicture() and passes the result to setPicture.
 * setPicture keeps the pixmap for printing and shows it in a fixed label inside a scroll area.
 * printPicture scales the kept pixmap onto one page of a print job and reports std::exception
 * failures together with the step reached.
 */
#include "dispo/board/frmPrintPreview.h"

#include "common/clsZyAllgemein.h"
#include "dispo/board/modDispo.h"
#include "platform/printing.h"
#include "platform/prompt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace zy {

namespace {
// A QPointer becomes null once the window is deleted, so instance() builds a new one after unload.
QPointer<frmPrintPreview> s_preview;

// The wanted size, no larger than the screen the window is shown on.
QSize fittingSize(const QWidget *window, const QSize &wanted)
{
    const QScreen *shown = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return wanted;
    // The frame of the window manager takes some room as well.
    const QSize room = shown->availableGeometry().size() - QSize(16, 40);
    // boundedTo takes each dimension on its own. With 1366×728 available, room is 1350×688, and
    // the wanted 556×813 becomes 556×688.
    return wanted.boundedTo(room);
}
} // namespace

frmPrintPreview *frmPrintPreview::instance()
{
    if (!s_preview)
        s_preview = new frmPrintPreview;
    return s_preview;
}

void frmPrintPreview::unload()
{
    // With no window loaded, data() is null and the delete does nothing.
    delete s_preview.data();
}

// A window of its own with the window manager's frame: it can be moved and closed like
// every other. Its size is the picture's; on a smaller screen the picture scrolls.
frmPrintPreview::frmPrintPreview() : QWidget(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *titleLine = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Druckvorschau"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    titleLine->addWidget(title, 1);
    m_print = new QPushButton(QStringLiteral("Drucken"));
    m_print->setObjectName(QStringLiteral("ctlPrint"));
    m_print->setToolTip(QString::fromUtf8("Übersicht drucken"));
    titleLine->addWidget(m_print);
    auto *close = new QPushButton(QStringLiteral("X"));
    close->setFixedWidth(28);
    titleLine->addWidget(close);
    layout->addLayout(titleLine);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("Picture1_0"));
    // blankPicture takes this size, so every picture drawn for the preview is 548×753.
    m_picture->setFixedSize(548, 753);
    m_picture->setAutoFillBackground(true);
    QPalette pal = m_picture->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_picture->setPalette(pal);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ctlPictureArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_picture);
    layout->addWidget(scroll);
    // Until the board draws, the window shows and prints a white page.
    setPicture(blankPicture());
    // The width is the picture's 548 plus the two 4-pixel margins. The rest of the height is for
    // the title line.
    resize(fittingSize(this, QSize(556, 813)));
    connect(m_print, &QPushButton::clicked, this, &frmPrintPreview::printPicture);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}


QPixmap frmPrintPreview::blankPicture() const
{
    QPixmap p(m_picture->size());
    p.fill(Qt::white);
    return p;
}

void frmPrintPreview::setPicture(const QPixmap &picture)
{
    m_pixmap = picture;
    m_picture->setPixmap(picture);
}

void frmPrintPreview::printPicture()
{
    int step = 500;
    try {
        const PrintService::Job job = PrintService::startJob(QStringLiteral("Dispositionstafel Vorschau"));
        QPrinter *printer = job.printer.get();
        // Without a printer the user is told and nothing is thrown, so the error handler is not
        // reached.
        if (!printer) {
            Prompt::message(PrintService::noPrinterText(), MsgIcon::Warning, MsgButtons::Ok, dispo::kTitle);
            return;
        }
        step = 501;
        // The label's 548×753 is taller than wide, so the page is portrait.
        printer->setPageOrientation(m_picture->height() >= m_picture->width() ? QPageLayout::Portrait
                                                                                : QPageLayout::Landscape);
        step = 503;
        const QSizeF picture = m_pixmap.size();
        step = 504;
        const QRectF printable = printer->pageLayout().paintRectPixels(printer->resolution());
        step = 508;
        // Across the whole width, or the whole height, keeping the picture's ratio.
        QSizeF target;
        // Compares aspect ratios. For a picture of 548×753 (0.728) on a printable area of
        // 4800×6600 (0.727), the picture is relatively wider, so it takes the full 4800 width and
        // about 6596 in height.
        if (picture.width() / picture.height() >= printable.width() / printable.height())
            target = QSizeF(printable.width(), printable.width() * picture.height() / picture.width());
        else
            target = QSizeF(printable.height() * picture.width() / picture.height(), printable.height());
        step = 509;
        QPainter painter;
        if (!painter.begin(printer))
            throw std::runtime_error("Der Drucker nimmt keinen Auftrag an.");
        painter.drawPixmap(QRectF(QPointF(0, 0), target), m_pixmap, QRectF(QPointF(0, 0), picture));
        painter.end();
        // The job is finished only after the painter has ended.
        PrintService::jobDone(job);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("[Vorschau Drucken]"), QString(), step);
    }
}

} // namespace zy
