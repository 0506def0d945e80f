#pragma once
#include <QColor>

namespace zy {

// A colour value of the classic platform (red in the low byte) as a QColor.
constexpr QColor oleColor(quint32 value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace zy
