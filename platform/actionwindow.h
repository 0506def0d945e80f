#pragma once
#include "platform/zyexport.h"

class QEvent;
class QObject;
class QWidget;

namespace zy {

// The window of the clerk's current action, so that a message about the action names
// the window it was taken in: the window that took the last click or key, or the one an
// action has just shown (a window that loads its rows before it is activated). Prompts,
// menus and tooltips are none; a menu's click counts for the window the menu belongs to.
// nullptr when that window is gone or hidden.
ZY_EXPORT QWidget *actionWindow();
// Notes the event's window when the event starts or shows an action; the application
// calls it for every event it delivers.
ZY_EXPORT void noteActionEvent(QObject *receiver, const QEvent *event);

} // namespace zy
