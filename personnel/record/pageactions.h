#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

// The actions on the pages of the master-record window: the benefit-contract and
// subsidy grids, the check of what still runs at the exit date, the appointments,
// the jump to an order, dialling, mail, clipboard and the large remark editor.
namespace zy {

class frmPersonal;

// A new benefit contract ("[Vertragsnummer]", valid from today) of an employee.
ZY_EXPORT QVariant fktPerVWLNeu(const QVariant &persnr, const QVariant &fil);
// A new wage-cost subsidy of today of an employee.
ZY_EXPORT QVariant fktPerLKZNeu(const QVariant &persnr, const QVariant &fil);
// Shows the assignments, internal transfers and disposition entries of the employee
// still active at the date.
ZY_EXPORT QVariant fktPerAktivPrüfen(const QVariant &persnr, const QVariant &fil, const QVariant &datum);

namespace personal {

void connectPageActions(frmPersonal *form);

// The address of page 1 or 2 as the clipboard buttons put it.
ZY_EXPORT QString addressText(frmPersonal *form, int page);
// The jump from row `row` of the order list to the order in the host.
ZY_EXPORT void openOrder(frmPersonal *form, int row);
// The bank catalogue for the current benefit contract (the "Bank" column's button).
ZY_EXPORT void openContractBank(frmPersonal *form);

} // namespace personal
} // namespace zy
