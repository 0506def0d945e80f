#pragma once
#include "platform/zyexport.h"

class QAbstractItemView;

namespace zy::widgets {

// The view makes a row current only when the clerk picks one (a click, a key) or the code
// chooses it. Qt's item views make their first row current, unmarked, whenever they get the
// focus with none current: when a message box closes over them, on Tab, after their rows
// were read again. A command on the current row would then act on a row nobody chose.
ZY_EXPORT void currentOnlyWhenChosen(QAbstractItemView *view);

} // namespace zy::widgets
