#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

// The assignment and meal-allowance list of the employee shown, a range of employees or
// all employees of the branch: mode 0 a year with the times without assignment, 1 a year
// without them, 2 and 3 the same for a month. Fills tblStdTemp per week segment and asks
// the host for "repEinsatzliste". Returns Empty.
ZY_EXPORT QVariant fktPerEinsatzliste(const QVariant &persnr, const QVariant &branch, const QVariant &mode);

// The order list of one employee for a year: type 0 the assignments and internal
// transfers by start ("repAuftragsliste"), 1 the customer assignments only
// ("repBaustellenliste"). Fills tblPTemp. Returns Empty.
ZY_EXPORT QVariant fktPerESpiegel(const QVariant &persnr, const QVariant &branch, const QVariant &type);

} // namespace zy
