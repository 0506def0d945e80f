/*
 * Draws the employee ID card onto one PDF page of 85.6 by 54 mm and files it in the document
 * archive. make first asks the archive for a path, then paints the page into an in-memory buffer
 * through drawCard, hands the finished bytes to archiveWrite and opens the stored file for
 * viewing. The picture comes from the bytes that loadPhoto read into m_photo, so loadPhoto must
 * run before make for the card to show a photo. drawCard takes its texts from the name/value list
 * by name.
 */
#include "common/idcard.h"

#include "common/archive.h"
#include "common/session.h"
#include "database/db.h"
#include "platform/code128.h"
#include "services/zypdf/clsZyPDF.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zy {

namespace {

// Returns the value of the first pair whose name matches, so a duplicate name keeps its first
// value. A missing name gives an empty string, which leaves that text blank on the card.
QString field(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &[n, v] : fields)
        if (n == name)
            return v;
    return {};
}

// The card in millimetres: photo on the left, company above, name, number and barcode.
void drawCard(QPainter &p, const QImage &photo, const QList<QPair<QString, QString>> &fields)
{
    // Device pixels per millimetre. At the 600 dpi that make sets, one millimetre is about 23.6
    // pixels, so the 3.2 mm heading font becomes int(75.6) = 75 pixels.
    const qreal mm = p.device()->logicalDpiX() / 25.4;
    const auto at = [mm](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * mm, y * mm, w * mm, h * mm); };
    p.fillRect(at(0, 0, 85.6, 9), QColor(0x1F, 0x4E, 0x79));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(3.2 * mm));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(at(4, 0, 78, 9), Qt::AlignVCenter | Qt::AlignLeft, field(fields, QStringLiteral("AGBez")));

    // A missing or unreadable photo leaves a grey box of the same size. drawImage stretches a real
    // photo to 22 by 28 mm, whatever its proportions.
    const QRectF photoRect = at(4, 12, 22, 28);
    if (photo.isNull())
        p.fillRect(photoRect, QColor(0xC8, 0xC8, 0xC8));
    else
        p.drawImage(photoRect, photo);

    p.setPen(Qt::black);
    font.setPixelSize(int(3.4 * mm));
    p.setFont(font);
    p.drawText(at(29, 12, 54, 7), Qt::AlignLeft | Qt::AlignVCenter, field(fields, QStringLiteral("name_komplett")));
    font.setBold(false);
    font.setPixelSize(int(2.8 * mm));
    p.setFont(font);
    p.drawText(at(29, 19, 54, 6), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Personalnummer: ") + field(fields, QStringLiteral("PNr")));
    p.drawText(at(29, 25, 54, 6), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mitarbeiterausweis"));

    // The same code value feeds the barcode and the line of text printed beneath it, 45.5 to 49.5
    // mm down the card.
    const QString code = field(fields, QStringLiteral("MACode"));
    code128::paint(p, at(27, 33, 56, 12), code);
    font.setPixelSize(int(2.2 * mm));
    p.setFont(font);
    p.drawText(at(27, 45.5, 56, 4), Qt::AlignHCenter | Qt::AlignVCenter, code);
}

} // namespace

void IdCardDocument::setCell(int row, int column, const QVariant &value)
{
    m_cells.insert({row, column}, value);
}

void IdCardDocument::loadPhoto(qint32 persnr, qint32 fil)
{
    m_photo = db::scalar(session().ensureAdo(), QStringLiteral("SELECT Bild FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)"),
                         {persnr, fil})
                  .toByteArray();
}

QString IdCardDocument::make(const QString &kind, const QString &id, qint32 key1, qint32 key2, qint32 archiveKey1,
                             qint32 archiveKey2, const QList<QPair<QString, QString>> &fields)
{
    const QString path = fktAllArchivPfad(kind, id, key1, key2, archiveKey1, archiveKey2);
    // Without an archive path nothing is drawn or stored, and the caller gets an empty text.
    if (path.isEmpty())
        return {};
    // Made in memory and written whole: the archive never holds half a card, and nothing
    // stays behind when writing fails.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in this inner block. Destroying the painter ends
        // painting and completes the PDF in the buffer, so pdf.data() below must only be read
        // after the block closes.
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QSizeF(85.6, 54.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("Mitarbeiterausweis"));
        QPainter painter(&writer);
        // A painter that cannot start returns empty before anything reaches the archive.
        if (!painter.isActive())
            return {};
        drawCard(painter, QImage::fromData(m_photo, "JPEG"), fields);
    }
    // make returns the path that archiveWrite answers, not the requested one. An empty answer
    // means nothing was stored and nothing is shown.
    const QString stored = archiveWrite(pdf.data(), path);
    if (stored.isEmpty())
        return {};
    clsZyPDF().fktShowPDF2(stored);
    return stored;
}

} // namespace zy
