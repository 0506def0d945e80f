#pragma once
// Helpers shared by the sources of this folder only.
#include "common/session.h"
#include "platform/variant.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace zy::protokoll {

// The windows' measures come in twips, 15 to a pixel.
constexpr int px(int twips) { return twips / 15; }

// Tahoma 9.75, with a font every Linux desktop has behind it.
inline QFont tahoma(bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(9.75);
    font.setBold(bold);
    return font;
}

// A settings row as text; "" when it holds nothing that reads as text.
inline QString psyText(int row)
{
    const QVariant v = session().psyValue(row);
    if (!vb::hasValue(v))
        return QString();
    try {
        return vb::toString(v);
    } catch (...) {
        return QString();
    }
}

} // namespace zy::protokoll
