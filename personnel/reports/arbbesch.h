#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

// The employment certificate of an employee who leaves: the certificate row, its pay
// table from the payroll files and its printout as the filled form "ABB".
namespace zy {

// Creates the certificate row of the employee (persnr, Fil) on first use, prefilled from
// the master data, and shows the window bound to it. Employees only; both arguments
// must be numeric.
ZY_EXPORT void fktPerABLaden(const QVariant &persnr, const QVariant &Fil);
// Writes the window's pending edits (after asking) and shows the row again.
ZY_EXPORT void fktPerABSpeichern(const QVariant &persnr, const QVariant &Fil);
// Replaces the pay table by the months of the last year of employment: period, gross
// pay from the payroll files and the interruptions, after asking.
ZY_EXPORT void fktPerABEntgeltLaden(const QVariant &persnr, const QVariant &Fil);
// Fills the form "ABB" into the archive and shows it; the path, or an empty text when
// nothing was produced (among others for an employee without exit date).
ZY_EXPORT QString fktPerABDrucken(const QVariant &persnr, const QVariant &Fil);

} // namespace zy
