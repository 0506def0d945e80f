#pragma once
#include "platform/zyexport.h"

class QLocale;

namespace zy {
// German number and date forms for the whole program, whatever the system's locale.
ZY_EXPORT void initLocale();

// The German locale without group separators ("1234,5"), for the libraries' own parsing
// and formatting: they must not depend on whether a program set the default locale.
ZY_EXPORT const QLocale &germanLocale();
} // namespace zy
