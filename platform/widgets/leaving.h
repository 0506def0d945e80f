#pragma once
#include "platform/zyexport.h"

#include <Qt>
#include <functional>

class QObject;

namespace zy::widgets {

// What a field does when it is left (its checks, defaults and questions), run so that a
// question never takes the click that left the field: a message window opened while a
// button is held takes the button's release, and the click is lost.
//
// Left by pressing a button, the rule runs when the button is released, before the
// release reaches it: the answers are in the fields when the button then does its click.
// Left otherwise (Tab, a click into another field) the rule runs at once. `reason` is
// the reason of the focus-out event; `context` ends a rule still held.
ZY_EXPORT void runLeaveRule(QObject *context, Qt::FocusReason reason, std::function<void()> rule);

// For work that needs what the click did (a correction of stored figures after the save):
// runs after the click that left the field is done, or just after the leaving.
ZY_EXPORT void runAfterLeaving(QObject *context, Qt::FocusReason reason, std::function<void()> rule);

} // namespace zy::widgets
