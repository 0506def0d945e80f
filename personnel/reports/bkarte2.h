#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {
class frmPersonal;

// The printed gross pay card of an employee for a year: the two host reports
// "repBruttokarte2" and "repBruttokarte22S", one after the other. Returns Empty.
ZY_EXPORT QVariant fktPerB2Karte(const QVariant &persnr, const QVariant &Fil);

} // namespace zy
