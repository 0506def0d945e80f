#pragma once
#include "common/librarystate.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Module routines and state of the administration library, shared by its two windows.
namespace zy::verw {

inline const QString kConnection = QStringLiteral("ZyVerwADO");
inline const QString kTempConnection = QStringLiteral("ZyVerwTemp");

// The library state: one per process.
using VerwState = LibraryState;
ZY_EXPORT VerwState &verw();

// The first day of a new pay rate: the day after the latest end of the group's rates,
// or the first of today's month when none has an end.
ZY_EXPORT QDate nextRateStart(const QDate &latestEnd, const QDate &today);

// The library's error report of a routine that failed at a step, with the statement in hand.
void report(const char *routine, const QString &sql, int step);

// Pay groups ("Entgeltgruppen"). Each does nothing when a key is not a number and
// reports its own failures.
ZY_EXPORT void fktChfTarifLaden(const QVariant &tarId, const QVariant &sn);
ZY_EXPORT void fktChfTarifSpeichern(const QVariant &tarId, const QVariant &sn);
ZY_EXPORT void fktChfTarifLoeschen(const QVariant &tarId, const QVariant &sn);
ZY_EXPORT void fktChfTarifNeu(const QVariant &mTarId, const QVariant &mTarSn);
ZY_EXPORT void fktChfTarEgNeu(const QVariant &tarId, const QVariant &sn);
// direction 1: the next lower group, else the next higher.
ZY_EXPORT void fktChfTarifVorZur(const QVariant &tarId, const QVariant &sn, int direction);

// Invoice-data release ("Rechnungsdaten freigeben").
ZY_EXPORT void fktChfRedFreigOpen();
ZY_EXPORT void fktChfRedFreigSuchen(int perInvoice);
ZY_EXPORT void fktChfRedFreigFreigabe();

} // namespace zy::verw
