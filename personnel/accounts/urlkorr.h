#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <functional>
#include <optional>

namespace zy {

// Recomputes the vacation columns of the employee's account rows of the year from the
// entitlement at each month's start (settings row 193, offset 1) and the days taken,
// shows old and new values and writes them on Yes, all months in one transaction.
// Months without a row are computed but neither shown nor written. With varAustritt
// (the exit date as typed in the window) the entitlement takes it as theoretical exit
// and months starting after it are written with 0. Does nothing unless the current kind
// is employees, the year is above 0 and both keys are numeric. Failures go to the error
// routine as "fktPerUrlKorr"; nothing is written then.
ZY_EXPORT QVariant fktPerUrlKorr(const QVariant &varPNr, const QVariant &varMandant, qint32 lngJahr,
                                 std::optional<QVariant> varAustritt = std::nullopt);

namespace personal {
// Tests: runs before the update of each month (1..12) inside the transaction.
ZY_EXPORT void setUrlKorrUpdateHook(std::function<void(int month)> hook);
} // namespace personal

} // namespace zy
