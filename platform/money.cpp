#include "platform/money.h"

#include "platform/locale.h"

#include <QList>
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

// Whole euros and decimal digits as a count of ten-thousandths; nullopt when either holds
// anything but digits, both are empty or the whole euros are too many. `rounded` tells
// whether a digit beyond the fourth decimal was not 0.
std::optional<qint64> unitsOf(QString integerPart, QStringView fraction, bool &rounded)
{
    if ((integerPart.isEmpty() && fraction.isEmpty()) || !allDigits(integerPart) || !allDigits(fraction))
        return std::nullopt;
    while (integerPart.size() > 1 && integerPart.front() == u'0')
        integerPart.remove(0, 1);
    if (integerPart.size() > kMaxIntegerDigits)
        return std::nullopt;
    qint64 units = integerPart.isEmpty() ? 0 : integerPart.toLongLong() * Money::kUnitsPerEuro;
    qint64 scale = Money::kUnitsPerEuro / 10;
    for (qsizetype i = 0; i < fraction.size() && i < 4; ++i, scale /= 10)
        units += (fraction[i].unicode() - '0') * scale;
    if (fraction.size() > 4 && fraction[4].unicode() >= '5')
        ++units;
    rounded = false;
    for (qsizetype i = 4; i < fraction.size(); ++i)
        rounded = rounded || fraction[i] != u'0';
    return units;
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    bool rounded = false;
    return parse(text, rounded);
}

std::optional<Money> Money::parseCents(const QString &text)
{
    const std::optional<Money> m = parse(text);
    return m ? std::optional<Money>(m->roundedToCent()) : std::nullopt;
}

std::optional<Money> Money::parse(const QString &text, bool &rounded)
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
    const std::optional<qint64> units = unitsOf(whole.toString().remove(u'.'), fraction, rounded);
    if (!units)
        return std::nullopt;
    return Money(negative ? -*units : *units);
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
        unitsOf(s.left(dot >= 0 ? dot : s.size()).toString(), dot >= 0 ? s.mid(dot + 1) : QStringView(), rounded);
    if (!units)
        return std::nullopt;
    return Money(negative ? -*units : *units);
}

Money Money::times(double quantity) const
{
    // Units of a cent amount times hours with two decimals come out whole in a double.
    const double units = double(m_units) * quantity;
    if (!std::isfinite(units) || std::fabs(units) >= 9.2e18)
        return Money();
    return Money(std::llround(units));
}

// The one rounding of amounts: half away from zero to a whole number of steps.
Money Money::roundedTo(qint64 step) const
{
    qint64 steps = m_units / step;
    const qint64 rest = m_units % step;
    if (2 * rest >= step)
        ++steps;
    else if (2 * rest <= -step)
        --steps;
    return Money(steps * step);
}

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
