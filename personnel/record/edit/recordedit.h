#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <optional>

class QWidget;

// Loading, saving and creating person records in the master-record window frmPersonal,
// for the current PersonKind.
namespace zy {

class frmPersonal;

// Shows person (persnr, fil) of the current kind at the date (today when left out):
// the fixed and the variable part (the history entry valid in the date's month, else
// the person row), the pay data at the date, the pay-group list TarDD, the pay fields
// and their locking, the history list ctlPHist and the lists and figures of the person.
// A person who left before the date is shown at the exit date, the pay in red. An
// unknown number leads into the creation dialogue. Needs right 101 (employees) or 102
// for the branch. Not re-entrant: a call while a load runs returns at once. Does
// nothing unless both keys are numeric. Failures go to the error routine as "fktPerPNr".
ZY_EXPORT void fktPerPNr(const QVariant &persnr, const QVariant &fil, std::optional<QVariant> date = std::nullopt);

// True while fktPerPNr runs; events the load itself raises are ignored then.
ZY_EXPORT bool fktPerPNrRunning();

// Writes what changed in the window: the fixed part, the remarks and the variable part
// (for employees the selected history entry, else the person row), each stamped with
// the session user, all in one transaction; then shows the record again, at the entry's
// valid-from date when an entry is selected. Mode 0 asks "Änderungen speichern?" where
// a part changed, mode 2 saves without asking. Does nothing unless both keys are
// numeric. Failures go to the error routine as "fktPerSpeichern"; nothing is written then.
ZY_EXPORT void fktPerSpeichern(const QVariant &persnr, const QVariant &fil, qint16 mode);

// "Neu anlegen": proposes the next free number of the window's branch inside the number
// range of the current kind; on Yes saves the shown record (asking) and loads the number,
// which leads into the creation dialogue. Failures go to the error routine as
// "fktPerZuPersonalnummer".
ZY_EXPORT void fktPerZuPersonalnummer(QWidget *callingForm);

namespace personal {
// Connects the number fields persnr and persnr_E (leaving them loads the number shown)
// and the buttons "Neu anlegen" and "Speichern" of the window.
void connectRecordEditing(frmPersonal *form);
} // namespace personal

} // namespace zy
