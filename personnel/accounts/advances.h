#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

// Advances of an employee: a new one for a pay month, and the standing advances of the
// master record taken into the table.
namespace zy {

// A new, empty advance of the session's user for a pay month the user chooses; refused
// for a month before the entry, after the exit or already settled. Returns Empty.
ZY_EXPORT QVariant fktPerAbschlNeu(const QVariant &varPNr, const QVariant &varMandant);

// The four standing advances as the master-record window holds them: amount and day texts.
struct StandingAdvance {
    QString amount;
    QString day;
};

// Takes the standing advances into the pay month the user chooses, each once. Returns Empty.
ZY_EXPORT QVariant fktPerAbschlBuchen(const QVariant &varPNr, const QVariant &varMandant,
                                      const std::array<StandingAdvance, 4> &standing);

// Whoever shows an employee's advances (the master record) is told when they were
// written; a second registration replaces the first. The hook catches its own failures.
ZY_EXPORT void onAdvancesWritten(std::function<void(qint32 persnr, qint32 fil)> hook);
ZY_EXPORT void advancesWritten(qint32 persnr, qint32 fil);

} // namespace zy
