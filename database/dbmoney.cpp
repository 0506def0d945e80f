/*
 * Binds amounts as doubles, reads them back from whatever type the engine delivers, and builds SQL
 * that turns amounts into whole ten-thousandths so that sums and comparisons stay integer.
 */
#include "database/dbmoney.h"

#include <cmath>

namespace zy::db {

QVariant moneyValue(Money amount)
{
    return amount.toDouble();
}

QVariant moneyValue(const std::optional<Money> &amount)
{
    // A null QVariant that still carries the double type, the same type bound for a present
    // amount.
    return amount ? moneyValue(*amount) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<Money> moneyOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // An integer is read as whole euros: 12 gives 12 euros, not 12 ten-thousandths.
        return Money::fromEuros(value.toLongLong());
    default:
        // Text as SQLite may hold it, or PostgreSQL's numeric read at high precision
        // ("1.5000"): written by a machine, never in the German form a person types.
        return Money::parseDecimal(value.toString());
    }
}

Money moneyOrZero(const QVariant &value)
{
    return moneyOf(value).value_or(Money());
}

QString moneyUnitsSql(const QString &expression)
{
    // The parentheses keep an expression such as a + b multiplied as a whole; 12.34 becomes
    // 123400.
    return QStringLiteral("CAST(ROUND((%1) * 10000) AS BIGINT)").arg(expression);
}

QString moneySumUnitsSql(const QString &expression)
{
    return QStringLiteral("CAST(SUM(%1) AS BIGINT)").arg(moneyUnitsSql(expression));
}

Money moneyFromUnits(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    if (value.typeId() == QMetaType::Double)
        return Money::fromUnits(std::llround(value.toDouble()));
    return Money::fromUnits(value.toLongLong());
}

} // namespace zy::db
