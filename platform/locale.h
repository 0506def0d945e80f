#pragma once
#include "platform/zyexport.h"

namespace zy {
// German number and date forms for the whole program, whatever the system's locale.
ZY_EXPORT void initLocale();
} // namespace zy
