#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

// The month lists of entries (kind 0), exits (1), fixed terms ending (3), health
// examinations done (4) and falling due (5), printed from tblPTemp; the order letter
// "N" sorts by name, any other by number. `branch` stands in for a session of every
// branch. Returns Empty.
ZY_EXPORT QVariant fktPerEinAusListe(const QVariant &branch, const QVariant &kind, const QVariant &order);

} // namespace zy
