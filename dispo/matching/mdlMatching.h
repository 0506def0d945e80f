#pragma once
#include "database/procedures/registry.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <functional>

// The matching search of an order: its start, the five scored steps, commit and undo,
// the automatic run, the take-over of the chosen person and the hit-list printout.
namespace zy::matching {

inline const QString kWindow = QStringLiteral("frmZyMatching");

ZY_EXPORT QVariant fktMatchStart(const QVariant &varANr, const QVariant &varFilA, const QVariant &strTabelle);
// mode 1 commits, any other undoes.
ZY_EXPORT QVariant fktMatchSpeichern(int mode);
ZY_EXPORT bool fktMatch1Qual(int mode);
ZY_EXPORT bool fktMatch2Zeit(int mode);
ZY_EXPORT bool fktMatch3Sonst(int mode);
ZY_EXPORT bool fktMatch4Einsaetze(const QVariant &lngKNr, const QVariant &lngGrp, int mode);
ZY_EXPORT bool fktMatch5Entfernung();
ZY_EXPORT QVariant fktMatchAuto();
ZY_EXPORT QVariant fktMatchUebernehmen();
ZY_EXPORT QVariant fktMatchDrucken();

// The one way the module calls a procedure (tests record calls and arguments here).
using ProcedureCall = std::function<void(const QSqlDatabase &, const QString &name, const db::ProcArgs &)>;
ZY_EXPORT void setProcedureCall(ProcedureCall call); // empty: Procedures::call
// The pause of the automatic run; the default lets the window paint but takes no input.
using Pause = std::function<void(int milliseconds)>;
ZY_EXPORT void setPause(Pause pause); // empty: the default
ZY_EXPORT void pauseKeepingPaint(int milliseconds);

// How many commits the module has made in this process (tests and the benchmark count them).
ZY_EXPORT quint64 commitCount();

// The search key of this window and program run (0 before the first start).
ZY_EXPORT int searchId();
// Tests: forgets the search of this run.
ZY_EXPORT void resetSearch();

} // namespace zy::matching
