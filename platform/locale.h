#pragma once
#include "platform/datereading.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <optional>

class QLocale;

namespace zy {
// German number and date forms for the whole program, whatever the system's locale,
// and Qt's own German texts (file and print dialogs, the context menus of text fields).
// Called once the application object exists; false when Qt's German translation
// is not installed (the program then runs with Qt's English texts in those places).
ZY_EXPORT bool initLocale();

// The German locale without group separators ("1234,5"), for the libraries' own parsing
// and formatting: they must not depend on whether a program set the default locale.
ZY_EXPORT const QLocale &germanLocale();

// A typed text with a minus sign before its figure written as "-": any minus sign (-, −,
// –; word processors and mail make "–" of "-") reads as a minus. Blanks around the text go.
ZY_EXPORT QString withPlainMinus(const QString &text);
// The one reader of a number as a German user types it ("12,5", "1.234,5", "−3"), the
// minus signs read by withPlainMinus; nullopt for an empty text and for any other.
ZY_EXPORT std::optional<double> typedNumber(const QString &text);

// A number with two decimals in that form ("1234,50").
ZY_EXPORT QString twoDecimals(double value);

// A date as a German user types or pastes it: "1.12.2026", "01.12.26", "01122026",
// "011226", "2026-12-01". Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
// A day alone ("3") or day and month ("3.12", "0312") take the missing parts from
// `base`. nullopt for any other text and for a day that does not exist ("31.02.2026").
ZY_EXPORT std::optional<QDate> typedDate(const QString &text, const QDate &base = QDate());
// The form a date is shown in: "01.12.2026".
ZY_EXPORT QString dateText(const QDate &date);

// German name order (DIN 5007, variant 1), the order of every list by name: ä ö ü as
// a o u, ß as ss, accents and the letters Ł Ø Đ as their base letter, case left out;
// blanks before marks, marks before digits, digits before letters. The key two names
// are compared by; names with the same key keep the order of their UTF-8 bytes.
ZY_EXPORT QString nameSortKey(const QString &text);
ZY_EXPORT int compareNames(const QString &a, const QString &b);
} // namespace zy
