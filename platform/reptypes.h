#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace zy {

// A host command record (kind letter and argument) or a report field (name and value).
struct RepParams {
    QVariant strParField;
    QVariant strParValue;
    bool operator==(const RepParams &o) const
    {
        return strParField == o.strParField && strParValue == o.strParValue;
    }
};

// The logged-in user as the host sets it. The password is only kept to hand it back
// to the host; nothing of the system shows, logs or sends it.
struct UsrWerte {
    QString strName;
    QString strAnrede;
    QString strAbteilung;
    qint32 lngLevel = 0;
    qint32 lngGrpID = 0;
    qint32 lngGrpSN = 0;
    QString strAnmeldename;
    QString strKennwort;
};

// Kinds of the host command record.
namespace CommandKind {
inline const QString Function = QStringLiteral("F");
inline const QString Report = QStringLiteral("R");
inline const QString Selection = QStringLiteral("E");
inline const QString CatalogueAnswer = QStringLiteral("A");
inline const QString Query = QStringLiteral("Q");
inline const QString Sort = QStringLiteral("S");
} // namespace CommandKind

} // namespace zy

Q_DECLARE_METATYPE(zy::RepParams)
