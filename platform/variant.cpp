#include "platform/variant.h"
#include "platform/wholenumber.h"

#include "platform/locale.h"
#include "platform/vberror.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace zy::vb {

QVariant Empty() { return {}; }
// A valid variant distinct from Empty, so that isEmpty and isNull can tell the two apart.
QVariant Null() { return QVariant::fromValue(nullptr); }

bool isEmpty(const QVariant &v) { return !v.isValid(); }

bool isNull(const QVariant &v)
{
    // Empty is not Null: an invalid variant gives false here.
    return v.isValid() && (v.metaType().id() == QMetaType::Nullptr || v.isNull());
}

bool hasValue(const QVariant &v) { return v.isValid() && !isNull(v); }

std::optional<QDate> dateOf(const QVariant &v)
{
    if (!hasValue(v))
        return std::nullopt;
    // A stored invalid QDate or QDateTime gives no date, and a date-time loses its time.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().isValid() ? std::optional(v.toDate()) : std::nullopt;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().date()) : std::nullopt;
    // Numbers are not read as dates: 20240301 gives nullopt.
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString t = v.toString().trimmed();
    const struct {
        const char *format;
        bool twoDigitYear; // Qt reads these into the 1900s
    } forms[] = {{"d.M.yyyy", false}, {"d.M.yy", true}, {"yyyy-MM-dd", false}};
    for (const auto &f : forms) {
        const QDate d = QDate::fromString(t, QLatin1String(f.format));
        // The forms are tried in order and the first valid one wins. With "d.M.yy", "1.1.25" reads
        // as 1925 and becomes 2025, while "01.01.30" stays 1930. "29.02.2023" is invalid in every
        // form.
        if (d.isValid())
            return f.twoDigitYear && d.year() < 1930 ? d.addYears(100) : d;
    }
    return std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    const QString t = withPlainMinus(text);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The German reading takes a comma as decimal separator and dots as grouping, so "1.234,5"
    // gives 1234.5.
    const QLocale german(QLocale::German, QLocale::Germany);
    double d = german.toDouble(t, &ok);
    if (ok)
        return d;
    // Only a text that the German reading refuses gets a second try with a point as decimal
    // separator.
    d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d;
    return std::nullopt;
}

bool isNumeric(const QVariant &v)
{
    if (!hasValue(v))
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
        // A text is numeric exactly when parseNumber can read it.
        return parseNumber(v.toString()).has_value();
    default:
        return false;
    }
}

QString toString(const QVariant &v)
{
    if (isEmpty(v))
        return QString();
    // Empty becomes an empty text, but Null raises the run time's error.
    if (isNull(v))
        throw VbError(VbError::InvalidUseOfNull);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::Double: case QMetaType::Float: {
        // Only numbers need the locale: a list turns thousands of texts.
        const QLocale german(QLocale::German, QLocale::Germany);
        // Fifteen significant digits in German form, then the grouping dots are removed: 1234.5
        // gives "1234,5".
        QString s = german.toString(v.toDouble(), 'g', 15);
        s.remove(german.groupSeparator());
        return s;
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at midnight is written as its date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    default:
        // Any other type uses Qt's own conversion where one exists.
        if (v.canConvert<QString>())
            return v.toString();
        throw VbError(VbError::TypeMismatch);
    }
}

double toDouble(const QVariant &v)
{
    if (isEmpty(v))
        return 0.0;
    if (isNull(v))
        throw VbError(VbError::InvalidUseOfNull);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // True reads as -1.
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        const auto d = parseNumber(v.toString());
        // A text parseNumber cannot read is a type mismatch, not 0.
        if (!d)
            throw VbError(VbError::TypeMismatch);
        return *d;
    }
    default:
        bool ok = false;
        // The remaining types use QVariant's conversion, and its ok flag decides about the
        // mismatch.
        const double d = v.toDouble(&ok);
        if (!ok)
            throw VbError(VbError::TypeMismatch);
        return d;
    }
}

template <typename T> static T roundChecked(double d)
{
    // Half to even: 2.5 gives 2 and 3.5 gives 4. The rounded value is checked, so 2147483647.4
    // still fits qint32.
    const double r = std::nearbyint(d); // default rounding mode: half to even
    if (r < static_cast<double>(std::numeric_limits<T>::min())
        || r > static_cast<double>(std::numeric_limits<T>::max()))
        throw VbError(6, QStringLiteral("Überlauf"));
    return static_cast<T>(r);
}

qint32 toLong(const QVariant &v) { return roundChecked<qint32>(toDouble(v)); }
// 32767.5 rounds to the even 32768, which exceeds qint16 and raises overflow.
qint16 toInt(const QVariant &v) { return roundChecked<qint16>(toDouble(v)); }

// Null gives an empty text here instead of the error toString raises.
QString textOrEmpty(const QVariant &v) { return hasValue(v) ? toString(v) : QString(); }

// Qt's own conversion: a Bool gives "true", not "Wahr", and a double is not written in German
// form.
QString rawText(const QVariant &v) { return hasValue(v) ? v.toString() : QString(); }

std::optional<qint32> wholeNumber(const QVariant &v)
{
    if (!hasValue(v))
        return std::nullopt;
    const auto inRange = [](auto n) -> std::optional<qint32> {
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return static_cast<qint32>(n);
    };
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return inRange(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values cannot be negative, so only the upper bound is checked.
        return v.toULongLong() > qulonglong(std::numeric_limits<qint32>::max()) ? std::nullopt
                                                                                : std::optional<qint32>(qint32(v.toULongLong()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Fractions and infinities are refused: 3.0 gives 3, 3.5 gives nullopt.
        if (!std::isfinite(d) || d != std::floor(d))
            return std::nullopt;
        return inRange(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = v.toString().trimmed();
        // One optional sign, then digits only: "42" with blanks around it gives 42, while "+",
        // "4,2" and "1e3" give nullopt.
        const int start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (start == text.size())
            return std::nullopt;
        for (int i = start; i < text.size(); ++i)
            if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
                return std::nullopt;
        bool ok = false;
        // toLongLong fails beyond 64 bits; inRange then applies the 32-bit bound.
        const qlonglong n = text.toLongLong(&ok);
        return ok ? inRange(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace zy::vb
