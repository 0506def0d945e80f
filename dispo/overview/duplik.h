#pragma once
#include "platform/zyexport.h"

#include <QtGlobal>
#include <functional>

namespace zy::dispo {

// Tests: called with each copy number chosen, before the copy is written, so that
// another workstation may take that number in between. Empty: none.
ZY_EXPORT void setDuplicateNumberHook(std::function<void(qint32)> hook);

} // namespace zy::dispo
