/*
 * Gives the demo persons of branch 1 bank, tax office and municipality codes and, for a few of
 * them, a painted photo. When a document archive is given, it also writes each photo's files there
 * and names them in the person row. Codes cycle through fixed tables by person index. The photos
 * come from one QRandomGenerator seeded from seed, so the same seed paints the same images. Last,
 * banks are set on the first history rows of branch 1.
 */
#include "demo/documents_demo.h"

#include "database/db.h"
#include "demo/demotools.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

namespace zy::demo {

namespace {

// A head-and-shoulders silhouette on a coloured ground; a large photo gets a noisy
// ground, which JPEG cannot shrink.
QByteArray paintPhoto(QRandomGenerator &rng, bool large)
{
    // Large is 480×600 pixels and small is 150×190.
    QImage image(large ? 480 : 150, large ? 600 : 190, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(rng.bounded(360), 60, 230));
    // The per-pixel noise overwrites the uniform fill and draws three values per pixel from rng.
    if (large)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(rng.bounded(40), 90, 120));
    const int w = image.width(), h = image.height();
    // For a small photo the head is centred at (75, 76) with radii 30 by 31; the body rectangle
    // starts at y 114 and reaches past the bottom edge, so the shoulders are cut off.
    p.drawEllipse(QPoint(w / 2, h * 2 / 5), w / 5, h / 6);
    p.drawRoundedRect(QRect(w / 6, h * 3 / 5, w * 2 / 3, h / 2), w / 8, w / 8);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The large photo is saved at quality 95 and the small one at 80.
    image.save(&buffer, "JPEG", large ? 95 : 80);
    return bytes;
}

struct Code {
    const char *code;
    const char *name;
};
// Bank codes are numbers in person and history rows.
constexpr Code kDocumentBanks[] = {{"37050198", "Sparkasse KölnBonn"}, {"38050000", "Sparkasse Bonn"},
                           {"39050000", "Sparkasse Aachen"},   {"37040044", "Commerzbank Köln"}};
constexpr Code kHistoryBanks[] = {{"37050198", "Sparkasse KölnBonn"}, {"37060590", "Sparda-Bank West"}};
// fa_nr and gem_nr are bound as text, so codes such as "unbek." or "ohne" reach the row as they
// are.
constexpr Code kDocumentTaxOffices[] = {
    {"5215", "Köln-Mitte"}, {"5205", "Bonn-Innenstadt"}, {"5201", "Aachen-Innenstadt"}, {"unbek.", "Unbekannt"}};
constexpr Code kMunicipalities[] = {
    {"05315000", "Köln"}, {"05314000", "Bonn"}, {"05334002", "Aachen"}, {"053340021", "Zu lang"}, {"ohne", "Ohne"}};

// A one-page PDF with a title and the person's name.
void writeLetter(const QString &path, const QString &title, const QString &person)
{
    tools::writeOnce(path, [&](const QString &draft) {
        QPdfWriter writer(draft);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots per inch, drawing coordinates are points: the title sits 50 pt from the left
        // and 80 pt from the top.
        writer.setResolution(72);
        writer.setTitle(title);
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(18);
        p.setFont(font);
        p.drawText(QPointF(50, 80), title);
        font.setPointSizeF(12);
        p.setFont(font);
        p.drawText(QPointF(50, 120), person);
    });
}

// The files of a person with a photo in the archive, named in the person row: the
// photo as it is stored (Dokument3), a profile (Dokument2) and, for every other one,
// a certificate in the archive itself (Dokument5). Files already there stay.
void writeDocuments(const QSqlDatabase &db, const QString &folder, qint32 persnr, int index, const QByteArray &photo)
{
    QString person;
    {
        // When no row matches, person stays empty and the letters carry an empty name line.
        db::Result q = db::exec(db, QStringLiteral("SELECT vorname, name FROM Zy.tblPers WHERE persnr=? AND Fil=?"), {persnr, 1});
        if (q.next())
            person = QStringLiteral("%1 %2 (%3)").arg(q.value(0).toString(), q.value(1).toString()).arg(persnr);
    }
    const QDir archive(folder);
    const QString picture = archive.filePath(QStringLiteral("BILDER/%1-1.jpg").arg(persnr));
    tools::writeOnce(picture, [&](const QString &draft) { tools::writeDraft(draft, photo); });
    const QString profile = archive.filePath(QStringLiteral("PROFILE/Profil-%1-1.pdf").arg(persnr));
    writeLetter(profile, QStringLiteral("Profil"), person);
    QVariant certificate;
    // index runs from 0 to 7, so persons 0, 2, 4 and 6 get a certificate; for the others Dokument5
    // is set to null.
    if (index % 2 == 0) {
        certificate = archive.filePath(QStringLiteral("Bescheinigung-%1-1.pdf").arg(persnr));
        writeLetter(certificate.toString(), QStringLiteral("Bescheinigung"), person);
    }
    // The row is updated even when the files already existed and writeOnce kept them.
    db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET Dokument2=?, Dokument3=?, Dokument5=? WHERE persnr=? AND Fil=?"),
             {profile, picture, certificate, persnr, 1});
}

} // namespace

void fillPersonDocuments(const QSqlDatabase &db, quint32 seed, const QString &documentFolder)
{
    // A constant mixed into the seed separates this stream from other generators built on the same
    // seed.
    QRandomGenerator rng(seed ^ 0x5eedu);
    QList<qint32> employees;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr FROM Zy.tblPers WHERE Fil = ? ORDER BY persnr"), {1});
        while (q.next())
            employees << q.value(0).toInt();
    }
    for (int i = 0; i < employees.size(); ++i) {
        const qint32 persnr = employees.at(i);
        // Person 5 gets bank 1, tax office 1 and municipality 0, because the tables have 4, 4 and
        // 5 entries.
        const Code &bank = kDocumentBanks[i % std::size(kDocumentBanks)];
        const Code &office = kDocumentTaxOffices[i % std::size(kDocumentTaxOffices)];
        const Code &municipality = kMunicipalities[i % std::size(kMunicipalities)];
        // Only persons 0, 25, 50 … 175 get a photo, at most eight in all; only person 0 gets the
        // large one.
        const bool withPhoto = i % 25 == 0 && i / 25 < 8;
        const QByteArray bytes = withPhoto ? paintPhoto(rng, i == 0) : QByteArray();
        // Persons without a photo have Bild set to null.
        const QVariant photo = withPhoto ? QVariant(bytes) : QVariant();
        db::exec(db,
                 QStringLiteral("UPDATE Zy.tblPers SET blz=?, bank=?, fa_nr=?, fa=?, gem_nr=?, gemeinde=?, Bild=? "
                                "WHERE persnr=? AND Fil=?"),
                 {QString::fromLatin1(bank.code).toInt(), QString::fromUtf8(bank.name), QString::fromLatin1(office.code),
                  QString::fromUtf8(office.name), QString::fromLatin1(municipality.code),
                  QString::fromUtf8(municipality.name), photo, persnr, 1});
        // Without an archive folder the photo is still stored in the row, but no files are written
        // or named.
        if (withPhoto && !documentFolder.isEmpty())
            writeDocuments(db, documentFolder, persnr, i / 25, bytes);
    }
    // Bank i goes to the i-th history row of branch 1 by PHistID; when there are fewer rows, the
    // UPDATE matches nothing.
    for (size_t i = 0; i < std::size(kHistoryBanks); ++i)
        db::exec(db,
                 QStringLiteral("UPDATE Zy.tblPHist SET blz=?, bank=? WHERE PHistID IN (SELECT PHistID FROM Zy.tblPHist "
                                "WHERE Fil = 1 ORDER BY PHistID LIMIT 1 OFFSET ?)"),
                 {QString::fromLatin1(kHistoryBanks[i].code).toInt(), QString::fromUtf8(kHistoryBanks[i].name),
                  static_cast<int>(i)});
}

} // namespace zy::demo
