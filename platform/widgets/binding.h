#pragma once
#include "platform/zyexport.h"

#include <QString>

class QLabel;
class QWidget;

// A bound control carries the name of its column as Qt object name and its type
// tag ("DBText", "DBDate", ...) in the dynamic property "Tag".
namespace zy::widgets {

inline constexpr const char *kTagProperty = "Tag";

// Names the control after its column and gives it the tag; returns the control.
ZY_EXPORT QWidget *bindControl(QWidget *control, const QString &column, const QString &tag);
// The control's tag as bindControl gave it; empty when it has none.
ZY_EXPORT QString controlTag(const QWidget *control);

// A label's text as the clerk reads it: without its mnemonic marks and colon.
ZY_EXPORT QString labelCaption(const QLabel *label);
// The name a clerk knows a field by, for messages about it: the label whose buddy it
// is, else the label (or switching check box) beside it (before it in its layout row,
// or before the row's box that holds it), else the window's own word (setFieldCaption,
// else its accessible name), else its tooltip; empty when it has none of them.
ZY_EXPORT QString fieldCaption(const QWidget *control);
// The window's own word for a field that has no label beside it.
ZY_EXPORT void setFieldCaption(QWidget *control, const QString &caption);

} // namespace zy::widgets
