#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QVariant>
#include <optional>

// Variant values as the component interfaces pass them: Empty is an invalid
// QVariant, Null a QVariant holding nullptr. The conversions follow the rules of
// the classic run-time (CStr, CLng, CInt) and raise VbError where it raised.
namespace zy::vb {

ZY_EXPORT QVariant Empty();
ZY_EXPORT QVariant Null();
ZY_EXPORT bool isEmpty(const QVariant &v);
ZY_EXPORT bool isNull(const QVariant &v);
// True for values that are neither Empty nor Null.
ZY_EXPORT bool hasValue(const QVariant &v);

// CStr: Empty gives "", Null raises 94, numbers use the German decimal comma,
// dates "dd.MM.yyyy" (with time when there is one), booleans "Wahr"/"Falsch".
ZY_EXPORT QString toString(const QVariant &v);
// CStr for a value that may be missing: Empty and Null give "".
ZY_EXPORT QString textOrEmpty(const QVariant &v);
// QVariant's own text of a value that may be missing (a point in numbers): Empty and Null give "".
ZY_EXPORT QString rawText(const QVariant &v);
// CLng: Empty gives 0, Null raises 94, text must read as a number (German or
// invariant form) or raises 13; fractions round half to even; out of range raises 6.
ZY_EXPORT qint32 toLong(const QVariant &v);
ZY_EXPORT qint16 toInt(const QVariant &v);
ZY_EXPORT double toDouble(const QVariant &v);
// IsNumeric of the classic run-time: numbers, and texts that read as one.
ZY_EXPORT bool isNumeric(const QVariant &v);
// Reads a text as a number the way the classic run-time did under a German locale; any
// minus sign (-, −, –) before the figure reads as a minus.
ZY_EXPORT std::optional<double> parseNumber(const QString &text);
// IsDate/CDate under a German locale: a valid date (or date and time), or a text
// "d.M.yyyy", "d.M.yy" or "yyyy-MM-dd". Two-digit years 30 to 99 lie in the 1900s,
// 00 to 29 in the 2000s; four-digit years stay as written.
ZY_EXPORT std::optional<QDate> dateOf(const QVariant &v);

} // namespace zy::vb
