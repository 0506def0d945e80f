#pragma once
#include "platform/zyexport.h"

#include <QString>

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

// A number with two decimals in that form ("1234,50").
ZY_EXPORT QString twoDecimals(double value);

// German name order (DIN 5007, variant 1), the order of every list by name: ä ö ü as
// a o u, ß as ss, accents and the letters Ł Ø Đ as their base letter, case left out;
// blanks before marks, marks before digits, digits before letters. The key two names
// are compared by; names with the same key keep the order of their UTF-8 bytes.
ZY_EXPORT QString nameSortKey(const QString &text);
ZY_EXPORT int compareNames(const QString &a, const QString &b);
} // namespace zy
