#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

class frmPersonal;

// The social-insurance notification of one employee through sv.net classic: checks
// the company number and the employee, asks what the reason needs, hands the lists to
// the bridge, shows its answer and records every notification made in Zy.tblSVMeld.
// Failures go to the central error routine (steps 9700 to 9732); nothing leaves it.
ZY_EXPORT void fktPerSVMeldung(const QVariant &persnr, const QVariant &fil, const QVariant &meldegrund);

namespace personal {
// The button "SV-Meldung" of the window: the chosen reason, or a hint when none is chosen.
void connectSVMeldung(frmPersonal *form);
} // namespace personal

} // namespace zy
