#pragma once
#include "platform/zyexport.h"

class QAbstractItemView;

namespace zy::widgets {

// The view makes a row current only when the clerk picks one (a click, a key) or the code
// chooses it. Qt's item views make their first row current, unmarked, whenever they get the
// focus with none current: when a message box closes over them, on Tab, after their rows
// were read again; Tab steps to the first row with none current, and out of a row's last cell
// into the next row. A command on the current row would then act on a row nobody chose.
// Guarded, Tab moves between the cells of the current row only, and leaves the view (ending
// an edit, as Enter does) where it would step into another row or to the first one; the
// arrow keys, a click and Space pick (Space the first row when none is current); a letter
// typed with none current picks nothing (it is meant for a cell).
ZY_EXPORT void currentOnlyWhenChosen(QAbstractItemView *view);

} // namespace zy::widgets
