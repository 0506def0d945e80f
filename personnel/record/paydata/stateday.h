#pragma once
#include "platform/zyexport.h"

#include <QDate>

namespace zy {

// The day whose pay a printout shows for a state of the history valid from `from` until
// the day before `next` (invalid: no state follows): the printout's date when the state
// is valid then, else the state's last day before it, or its first day after it.
ZY_EXPORT QDate stateDay(const QDate &printout, const QDate &from, const QDate &next);

} // namespace zy
