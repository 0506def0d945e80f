#pragma once
#include "platform/money.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

// Amounts between C++ and the currency columns, the same on both engines.
namespace zy::db {

// The value to bind for a currency column. A binary float is exact here: the column keeps
// four decimals (numeric(19,4) on PostgreSQL; on SQLite `moneyOf` rounds to them), and every
// amount below 900 billion euros survives the round trip.
ZY_EXPORT QVariant moneyValue(Money amount);
// Bound NULL when there is no amount.
ZY_EXPORT QVariant moneyValue(const std::optional<Money> &amount);
// A currency column's value (float, integer or text as the engine delivers it); nullopt for NULL
// or a value that is no amount.
ZY_EXPORT std::optional<Money> moneyOf(const QVariant &value);
// The same, NULL read as zero.
ZY_EXPORT Money moneyOrZero(const QVariant &value);

// SQL for an amount as a whole count of ten-thousandths (a 64-bit integer on both engines), so
// that comparisons never meet binary floats: `expression` is a column or SQL expression from code.
ZY_EXPORT QString moneyUnitsSql(const QString &expression);
// SQL for the exact sum of a currency expression in ten-thousandths; read it with `moneyFromUnits`.
ZY_EXPORT QString moneySumUnitsSql(const QString &expression);
// A count of ten-thousandths as the two statements above deliver it; NULL (no rows) is zero.
ZY_EXPORT Money moneyFromUnits(const QVariant &value);

} // namespace zy::db
