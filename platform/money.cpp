#include "platform/money.h"

#include "platform/locale.h"

#include <QList>
#include <QtNumeric>
#include <cmath>

namespace zy {

namespace {

// At most 14 digits before the decimal point keep every count of ten-thousandths inside 64 bits
// (and inside the 15 integer digits of a currency column).
constexpr int kMaxIntegerDigits = 14;

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

// "1.234.567" with groups of exactly three after the first.
bool isGroupedByThree(QStringView text)
{
    const auto groups = text.split(u'.');
    if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (!allDigits(groups[i]) || (i > 0 && groups[i].size() != 3))
            return false;
    return true;
}

QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return digits;
}

} // namespace

std::optional<Money> Money::fromDouble(double value)
{
    const double scaled = value * kUnitsPerEuro;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return Money(std::llround(scaled));
}

namespace {

// Whole euros and decimal digits as a count of ten-thousandths, kept to `decimals` places
// (at most the four of the currency columns) and rounded once, half away from zero, at the
// first digit dropped; nullopt when either part holds anything but digits, both are empty
// or the whole euros are too many. `rounded` tells whether a digit beyond the fourth
// decimal was not 0.
std::optional<qint64> unitsOf(QString integerPart, QStringView fraction, int decimals, bool &rounded)
{
    if ((integerPart.isEmpty() && fraction.isEmpty()) || !allDigits(integerPart) || !allDigits(fraction))
        return std::nullopt;
    while (integerPart.size() > 1 && integerPart.front() == u'0')
        integerPart.remove(0, 1);
    if (integerPart.size() > kMaxIntegerDigits)
        return std::nullopt;
    qint64 units = integerPart.isEmpty() ? 0 : integerPart.toLongLong() * Money::kUnitsPerEuro;
    qint64 scale = Money::kUnitsPerEuro / 10;
    for (qsizetype i = 0; i < fraction.size() && i < decimals; ++i, scale /= 10)
        units += (fraction[i].unicode() - '0') * scale;
    if (fraction.size() > decimals && fraction[decimals].unicode() >= '5') {
        qint64 step = 1;
        for (int i = decimals; i < 4; ++i)
            step *= 10;
        units += step;
    }
    rounded = false;
    for (qsizetype i = 4; i < fraction.size(); ++i)
        rounded = rounded || fraction[i] != u'0';
    return units;
}

// A typed amount kept to `decimals` places; see Money::parse.
std::optional<qint64> typedUnits(const QString &text, int decimals, bool &rounded)
{
    rounded = false;
    const QString plain = withPlainMinus(text);
    QStringView s(plain);
    if (s.endsWith(u'€'))
        s = s.chopped(1).trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0 && s.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    const QStringView whole = comma >= 0 ? s.left(comma) : s;
    const QStringView fraction = comma >= 0 ? s.mid(comma + 1) : QStringView();
    // A dot only ever groups thousands: "1.500" is fifteen hundred, "1.50" no amount.
    if (whole.contains(u'.') && !isGroupedByThree(whole))
        return std::nullopt;
    const std::optional<qint64> units = unitsOf(whole.toString().remove(u'.'), fraction, decimals, rounded);
    if (!units)
        return std::nullopt;
    return negative ? -*units : *units;
}

std::optional<Money> typedMoney(const QString &text, int decimals)
{
    bool rounded = false;
    const std::optional<qint64> units = typedUnits(text, decimals, rounded);
    return units ? std::optional<Money>(Money::fromUnits(*units)) : std::nullopt;
}

// The one rounding of amounts: `value` to a whole number of steps, half away from zero.
qint64 roundedSteps(qint64 value, qint64 step)
{
    qint64 steps = value / step;
    const qint64 rest = value % step;
    if (2 * rest >= step)
        ++steps;
    else if (2 * rest <= -step)
        --steps;
    return steps;
}

} // namespace

std::optional<Money> Money::parse(const QString &text) { return typedMoney(text, 4); }

std::optional<Money> Money::parseCents(const QString &text) { return typedMoney(text, 2); }

std::optional<Money> Money::parseEuros(const QString &text) { return typedMoney(text, 0); }

std::optional<Money> Money::parse(const QString &text, bool &rounded)
{
    const std::optional<qint64> units = typedUnits(text, 4, rounded);
    return units ? std::optional<Money>(Money(*units)) : std::nullopt;
}

std::optional<Money> Money::parseDecimal(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    const bool negative = s.startsWith(u'-');
    if (negative)
        s = s.mid(1);
    const qsizetype dot = s.indexOf(u'.');
    bool rounded = false;
    const std::optional<qint64> units =
        unitsOf(s.left(dot >= 0 ? dot : s.size()).toString(), dot >= 0 ? s.mid(dot + 1) : QStringView(), 4, rounded);
    if (!units)
        return std::nullopt;
    return Money(negative ? -*units : *units);
}

PricedAmount Money::times(double quantity) const
{
    // The product is taken whole and only it is rounded, to a hundred-millionth: 7,8 hours
    // (7,7999999… as a double) come to the exact integer, and a day of a six-day week
    // (38,5 / 6 = 6,41666… hours) is not first cut to four decimals, which a month of such
    // days would add up to a cent.
    const long double parts = static_cast<long double>(m_units) * quantity * PricedAmount::kPartsPerUnit;
    if (!std::isfinite(parts) || std::fabs(parts) >= 9.2e18L)
        return PricedAmount();
    return PricedAmount(std::llround(parts));
}

Money PricedAmount::roundedToCent() const
{
    constexpr qint64 cent = Money::kUnitsPerEuro / 100;
    return Money::fromUnits(roundedSteps(m_parts, kPartsPerUnit * cent) * cent);
}

Money Money::roundedTo(qint64 step) const { return Money(roundedSteps(m_units, step) * step); }

Money Money::roundedToCent() const { return roundedTo(kUnitsPerEuro / 100); }

Money Money::roundedToEuro() const { return roundedTo(kUnitsPerEuro); }

QString Money::toNumberText() const
{
    const qint64 cents = roundedToCent().m_units / 100;
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), grouped(magnitude / 100))
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toRateText() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    QString decimals = QStringLiteral("%1").arg(magnitude % kUnitsPerEuro, 4, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return QStringLiteral("%1%2,%3")
        .arg(m_units < 0 ? QStringLiteral("-") : QString(), grouped(magnitude / kUnitsPerEuro), decimals);
}

QString Money::toString() const
{
    return toNumberText() + QStringLiteral(" €");
}

QString Money::toIsoText() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    QString result = (m_units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / kUnitsPerEuro);
    if (const qint64 rest = magnitude % kUnitsPerEuro) {
        QString digits = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        result += u'.' + digits;
    }
    return result;
}

} // namespace zy
