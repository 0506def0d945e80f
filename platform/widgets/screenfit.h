#pragma once
#include "platform/zyexport.h"

class QWidget;

namespace zy::widgets {

// Places a top-level window wholly inside the work area of the screen it is shown on: a
// window larger than the work area shrinks to it (below its layout's minimum if need
// be), and one that the program placed over an edge moves in. A window the window
// manager places is left to it once it fits.
ZY_EXPORT void fitWindowToScreen(QWidget *window);

// Does so for every window and dialog the program shows from now on, whenever it is shown.
ZY_EXPORT void keepWindowsOnScreen();

} // namespace zy::widgets
