#pragma once
#include "platform/zyexport.h"

#include <QString>

namespace zy {

// The text a message box shows for a message: lines broken at CR; a message whose lines
// hold tab-separated figures (a "|" before a figure marks a group) shows them as a table
// in rich text, so the columns stand aligned and no value wraps.
struct ShownMessage {
    QString text;
    bool richText = false;
};
ZY_EXPORT ShownMessage shownMessage(const QString &text);

} // namespace zy
