#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The time-recording transponders of an employee: periods that follow each other.
namespace zy {

// A new transponder starting today (the first one) or the day after the current one
// ended; refused while the current one has no end. Returns Empty.
ZY_EXPORT QVariant fktPerTransponderNeu(const QVariant &varPNr, const QVariant &varMandant);

// A transponder's number as the chip reads it, which is what is stored and compared: the
// blanks around it trimmed, its letters in capitals (the chips give their numbers in
// hexadecimal, "04003ABBCD"), so that " 04003abbcd " names the same chip.
ZY_EXPORT QString transponderNumber(const QString &typed);

// Why a transponder row may not be stored as edited: its end lies before its start, or
// its number (as the chip reads it, also where an older row holds it otherwise written)
// is valid for another employee in the same period (the placeholder of a new row
// excepted); empty when it may.
ZY_EXPORT QString transponderRowProblem(qint64 id, qint64 sn, const QString &number, const QDate &from, const QDate &to);

} // namespace zy
