#pragma once
#include "platform/zyexport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// The employee ID card: a one-page document the size of a cheque card, with the company,
// the name, the photo and the personnel barcode, filed in the document archive.
namespace zy {

class ZY_EXPORT IdCardDocument {
public:
    // Settings cells the card's archive follows (rows 12 and 173, column 1).
    void setCell(int row, int column, const QVariant &value);
    // The stored photo of the employee, read by key; none when there is no JPEG photo.
    void loadPhoto(qint32 persnr, qint32 fil);
    bool hasPhoto() const { return !m_photo.isEmpty(); }

    // Makes the card from the name/value table ("AGBez", "name_komplett", "PNr", "MACode"),
    // files it under the archive kind and keys and shows it; answers its path, or an empty
    // text when the archive gives no place or the file cannot be written.
    QString make(const QString &kind, const QString &id, qint32 key1, qint32 key2, qint32 archiveKey1,
                 qint32 archiveKey2, const QList<QPair<QString, QString>> &fields);

private:
    QMap<QPair<int, int>, QVariant> m_cells;
    QByteArray m_photo;
};

} // namespace zy
