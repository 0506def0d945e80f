#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

// The personnel list of one of eleven kinds (0 personnel list, 1 and 2 tax card
// checks, 3 to 6 person groups, 7 export marks, 8 monthly list, 9 and 10 disabled
// employees), ordered by number (order 0) or name (1). The host runs the statement for
// "Personalliste". Returns Empty.
ZY_EXPORT QVariant fktPerDruckenPersListe(const QVariant &order, const QVariant &kind);

} // namespace zy
