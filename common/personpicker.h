#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariantList>
#include <functional>

// The person picker lives in the personnel area; common/ reaches it through this hook,
// which the personnel area registers when it loads.
namespace zy {

// Opens the picker for the master-record window on the persons of the current kind
// whose keys the statement selects: sqlWithPlaceholders is a SELECT of persnr and Fil,
// values are bound to its "?" in order. The picker stays open after a choice and hands
// the chosen person to the window's persnr and Fil, which load it.
using PersonPickerHook = std::function<void(const QString &sqlWithPlaceholders, const QVariantList &values)>;
ZY_EXPORT void setPersonPickerHook(PersonPickerHook hook);
ZY_EXPORT const PersonPickerHook &personPickerHook();

// What the free search needs to know of the current kind of person: its search view
// (with owner) and the right that allows searching it. Registered by the personnel area.
struct SearchTarget {
    QString searchView;
    int right = 0;
};
using SearchTargetHook = std::function<SearchTarget()>;
ZY_EXPORT void setSearchTargetHook(SearchTargetHook hook);
ZY_EXPORT const SearchTargetHook &searchTargetHook();

} // namespace zy
