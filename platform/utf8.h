#pragma once
#include <QString>

// The sources are UTF-8: German texts with umlauts are written as they read and
// turned into QString here.
namespace zy {

inline QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace zy
