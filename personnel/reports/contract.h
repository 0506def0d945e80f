#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {
// The employment contract of the person (persnr, Fil) of the current kind: asks for the
// print date, fills the report parameter list and produces the contract as a filled PDF
// form of the archive, or else as the two host reports. Returns Empty.
ZY_EXPORT QVariant fktPerDruckenAV(const QVariant &persnr, const QVariant &Fil);
} // namespace zy
