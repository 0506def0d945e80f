#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QList>

namespace zy::db {

// A maximal run of days of a period that share the calendar month and the ISO week:
// no segment crosses a month end or a Sunday/Monday boundary. The hours recording
// keeps one week row per such run, so its month and week find that row.
struct WeekSegment {
    QDate first;
    QDate last;
    int month = 0;
    int week = 0;
};

// The segments of the period from `from` to `to`, in date order.
ZY_EXPORT QList<WeekSegment> weekSegments(const QDate &from, const QDate &to);

} // namespace zy::db
