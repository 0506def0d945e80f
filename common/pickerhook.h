#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariantList>
#include <functional>

namespace zy {

// The person picker as the search run reaches it: the personnel area registers it, so
// that the common services know no personnel code. The condition is the search
// builder's text with "?" placeholders and the values bound to them.
using PersonPickerHook = std::function<void(const QString &condition, const QVariantList &values)>;
ZY_EXPORT void setPersonPickerHook(PersonPickerHook hook);
// Opens the picker with the condition; nothing when no picker is registered.
ZY_EXPORT void openPersonPicker(const QString &condition, const QVariantList &values);

} // namespace zy
