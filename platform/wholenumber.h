#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <optional>

namespace zy::vb {

// A whole number of 32 bits, or nothing: a text of digits with an optional sign (no
// fraction, exponent or grouping), or a stored number without a fraction. Keys, user
// numbers, levels and flags that decide who may do what are read by it, so that a
// value that is no number is refused rather than read as 0 or rounded.
ZY_EXPORT std::optional<qint32> wholeNumber(const QVariant &v);

} // namespace zy::vb
