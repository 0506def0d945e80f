#pragma once
#include "platform/zyexport.h"

#include <QString>

class QWidget;

// A bound control carries the name of its column as Qt object name and its type
// tag ("DBText", "DBDate", ...) in the dynamic property "Tag".
namespace zy::widgets {

inline constexpr const char *kTagProperty = "Tag";

// Names the control after its column and gives it the tag; returns the control.
ZY_EXPORT QWidget *bindControl(QWidget *control, const QString &column, const QString &tag);
// The control's tag as bindControl gave it; empty when it has none.
ZY_EXPORT QString controlTag(const QWidget *control);

} // namespace zy::widgets
