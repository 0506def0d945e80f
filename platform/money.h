#pragma once
#include <QtGlobal>

#include <cmath>
#include <compare>
#include <optional>

namespace zy {

// An amount of money, exact to the ten-thousandth as a currency column holds it, so
// that sums of amounts come out exact.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    // nullopt for a value that is not finite or too large to hold.
    static std::optional<Money> fromDouble(double value)
    {
        if (!std::isfinite(value) || std::abs(value) > 9.0e14)
            return std::nullopt;
        return Money(std::llround(value * 10000.0));
    }
    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }

    constexpr Money &operator+=(Money other)
    {
        m_units += other.m_units;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace zy
