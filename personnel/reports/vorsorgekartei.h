#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

// The occupational-health file of an employee: the examinations and the assignments
// that call for preventive care, each row with the person's data, printed by the host as
// "repVorsorgekartei" from tblPTemp. Employees only. Returns Empty.
ZY_EXPORT QVariant fktPerVorsK(const QVariant &persnr, const QVariant &Fil);

} // namespace zy
