#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace zy {

class PricedAmount;

// An amount of euros as a whole count of ten-thousandths (the precision of the currency
// columns), so that sums and comparisons are exact: 0,10 + 0,20 + 0,30 is 0,60.
class ZY_EXPORT Money
{
public:
    static constexpr qint64 kUnitsPerEuro = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromEuros(qint64 euros) { return Money(euros * kUnitsPerEuro); }
    // A value a database delivers as a binary float: rounded to the nearest ten-thousandth,
    // which is exact for every value a currency column holds. nullopt for NaN, infinity or
    // a value outside the range.
    static std::optional<Money> fromDouble(double value);
    // An amount as a person types it, in German: "," is the decimal point and "." groups
    // thousands by three, so "1.500" and "1.500,00" are 1500 and "1500,5" is 1500,50; "1.50"
    // and "1500.5" are no amount. A sign in front (any minus sign: -, −, –), blanks around
    // the number and a final "€" are allowed. Digits beyond the fourth decimal are rounded half away from zero; an empty
    // text or one that is no amount gives nullopt.
    static std::optional<Money> parse(const QString &text);
    // The same, and whether the text carries a digit other than 0 beyond the fourth decimal
    // (which parse() rounds away): a rate is never rounded without a word.
    static std::optional<Money> parse(const QString &text, bool &rounded);
    // An amount of money as a person types it (parse), rounded once, half away from zero, to
    // whole cents from the digits typed ("12,34499" is 12,34): what an amount column stores
    // is what it shows, so that sums equal their rows.
    static std::optional<Money> parseCents(const QString &text);
    // The same to whole euros, for forms that ask for them ("30.636,49999" is 30.636).
    static std::optional<Money> parseEuros(const QString &text);
    // An amount as a machine writes it (values read from a database, files, literals in
    // code): "." is the decimal point, no grouping, no currency sign, an optional leading
    // "-" ("1234.5", "1.5000"). Rounded as parse() rounds; anything else gives nullopt.
    static std::optional<Money> parseDecimal(const QString &text);

    constexpr qint64 units() const { return m_units; }
    // Binary float of the amount, for the rare API that wants one; never for sums.
    double toDouble() const { return double(m_units) / kUnitsPerEuro; }
    // This price times a quantity (hours, days): what an amount of so many hours at a rate
    // comes to before it is rounded, once, at the cent; exact for a quantity of four decimals.
    PricedAmount times(double quantity) const;
    // Rounded half away from zero to whole cents.
    Money roundedToCent() const;
    // Rounded half away from zero to whole euros, for forms that ask for them.
    Money roundedToEuro() const;
    // "1.234,50 €": German grouping, cents rounded half away from zero.
    QString toString() const;
    // "1.234,50" without the currency sign, as grids show amounts.
    QString toNumberText() const;
    // "14,1235": with every decimal it holds, at least two, as a rate is shown ("14,50").
    QString toRateText() const;
    // "1234.5", the exact decimal as SQL and files write it (no grouping, no trailing zeros).
    QString toIsoText() const;

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money &operator+=(Money other) { m_units += other.m_units; return *this; }
    constexpr Money &operator-=(Money other) { m_units -= other.m_units; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, qint64 factor) { return Money(a.m_units * factor); }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    Money roundedTo(qint64 step) const;
    qint64 m_units = 0;
};

// A rate times a quantity, to a hundred-millionth of a euro (exact for four decimals of the
// rate times four of the quantity), and sums of such products: rounded once, at the cent, when
// the amount is written, never first to the rate's decimals.
class ZY_EXPORT PricedAmount
{
public:
    static constexpr qint64 kPartsPerUnit = 10000;

    constexpr PricedAmount() = default;
    constexpr PricedAmount &operator+=(PricedAmount other) { m_parts += other.m_parts; return *this; }
    friend constexpr PricedAmount operator+(PricedAmount a, PricedAmount b) { return a += b; }
    friend constexpr bool operator==(PricedAmount, PricedAmount) = default;
    // Rounded half away from zero to whole cents.
    Money roundedToCent() const;

private:
    friend class Money;
    constexpr explicit PricedAmount(qint64 parts) : m_parts(parts) {}
    qint64 m_parts = 0; // hundred-millionths of a euro
};

} // namespace zy
