#pragma once
#include "platform/variant.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Reading dates from database values: PostgreSQL gives dates, SQLite ISO texts.
namespace zy::paydata {

// The date a value holds, or an invalid date when it holds none.
inline QDate dateOf(const QVariant &v)
{
    if (!vb::hasValue(v))
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        const QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
        return iso.isValid() ? iso : QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    }
    default: return {};
    }
}

} // namespace zy::paydata
