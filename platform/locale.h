#pragma once
#include "platform/zyexport.h"

namespace zy {
// German number and date forms for the whole program, whatever the system's locale,
// and Qt's own German texts (file and print dialogs, the context menus of text fields).
// Called once the application object exists; false when Qt's German translation
// is not installed (the program then runs with Qt's English texts in those places).
ZY_EXPORT bool initLocale();
} // namespace zy
