/*
 * Holds one registered picker function in a function-local static; opening the picker does nothing
 * until one is set.
 */
#include "common/pickerhook.h"

namespace zy {

namespace {

PersonPickerHook &hook()
{
    static PersonPickerHook h;
    return h;
}

} // namespace

void setPersonPickerHook(PersonPickerHook h) { hook() = std::move(h); }

void openPersonPicker(const QString &condition, const QVariantList &values)
{
    if (hook())
        hook()(condition, values);
}

} // namespace zy
