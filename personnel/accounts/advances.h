#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <array>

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

} // namespace zy
