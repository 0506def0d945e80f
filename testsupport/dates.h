#pragma once
#include <QDate>
#include <QVariant>

// A date as the fixtures write it: d(2024, 3, 15).
inline QDate d(int y, int m, int day) { return QDate(y, m, day); }

// Null as a date column holds it.
inline const QVariant kNoDate{QMetaType::fromType<QDate>()};
