#include "common/zeitraum/zeitraum.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "services/zybas3/misc.h"

#include <QRegularExpression>

namespace zy {

namespace {

const QString kGermanDate = QStringLiteral("dd.MM.yyyy");

QString sqlDate(const QDate &date) { return bas3::Misc::instance().fktAllDateString(QVariant(date)); }

// A date as the system reads one: the same forms that the SQL date text accepts.
std::optional<QDate> readDate(const QVariant &value)
{
    const QString sql = bas3::Misc::instance().fktAllDateString(value);
    if (sql.isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(sql.mid(1, 10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A month, week or year part: digits only (blanks around them allowed). Anything else,
// or a number too long to hold, makes the prompt ask again instead of failing.
std::optional<int> partNumber(const QString &part)
{
    const QString t = part.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Two-digit years: up to 50 this century, 80 to 99 the last; the rest is left to the
// range check of the mode.
int fullYear(int year)
{
    if (year < 51)
        return 2000 + year;
    if (year >= 80 && year <= 99)
        return 1900 + year;
    return year;
}

QString answerOf(const QString &prompt, const QString &title, const QString &defaultText)
{
    return Prompt::input(prompt, title, defaultText).value_or(QString());
}

void setDays(ZeitraumWerte &w, const QDate &from, const QDate &to)
{
    w.datVon = from;
    w.datBis = to;
    w.strVon = sqlDate(from);
    w.strBis = sqlDate(to);
}

// A cancelled month or year prompt still answers dates, so that callers building SQL
// from them never get an empty text.
void setCancelledDays(ZeitraumWerte &w) { setDays(w, QDate(1950, 1, 1), QDate(1950, 1, 31)); }

ZeitraumWerte singleDay(const QDate &date, int month)
{
    ZeitraumWerte w;
    w.lngJahr = date.year();
    w.intMonat = static_cast<qint16>(month);
    setDays(w, date, date);
    w.strText = date.toString(kGermanDate);
    return w;
}

ZeitraumWerte askMonth(const QString &title, const QDate &proposed)
{
    static const QRegularExpression separator(QStringLiteral("[/.-]"));
    static const QRegularExpression pattern(QStringLiteral("([0-9]+)([/.-])([0-9]+)"));

    const QString prompt = title + QChar(13) + QStringLiteral("Monat/Jahr:");
    const QString preset = QString::number(proposed.month()) + QLatin1Char('/') + QString::number(proposed.year());
    int year = 0;
    int month = 0;
    for (;;) {
        const QString answer = answerOf(prompt, title, preset);
        year = 0;
        month = 0;
        if (answer.size() < 4 || answer.size() > 7)
            break;
        std::optional<int> m = 0;
        std::optional<int> y = 0;
        if (!answer.contains(separator)) {
            // mmyy or mmyyyy; five or seven characters stay 0 and are asked again below
            if (answer.size() == 4 || answer.size() == 6) {
                m = partNumber(answer.left(2));
                y = partNumber(answer.mid(2));
            }
        } else {
            const QRegularExpressionMatch match = pattern.match(answer);
            if (!match.hasMatch())
                continue;
            m = partNumber(match.captured(1));
            y = partNumber(match.captured(3));
        }
        if (!m || !y)
            continue;
        month = *m;
        year = fullYear(*y);
        if (year >= 1951 && year <= 2049 && month >= 1 && month <= 12)
            break;
    }

    ZeitraumWerte w;
    w.lngJahr = year;
    w.intMonat = static_cast<qint16>(month);
    if (year == 0)
        setCancelledDays(w);
    else
        setDays(w, util::firstDayOfMonth(year, month), util::lastDayOfMonth(year, month));
    w.strText = QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
    return w;
}

ZeitraumWerte askYear(const QString &title, const QDate &proposed)
{
    int year = 0;
    for (;;) {
        const QString answer = answerOf(QStringLiteral("Jahr:"), title, QString::number(proposed.year()));
        year = 0;
        if (!vb::isNumeric(QVariant(answer)) || answer.size() < 2)
            break;
        const std::optional<int> y = partNumber(answer);
        if (!y)
            continue;
        year = fullYear(*y);
        if (year >= 1951 && year <= 2049)
            break;
    }

    ZeitraumWerte w;
    w.lngJahr = year;
    if (year == 0)
        setCancelledDays(w);
    else
        setDays(w, QDate(year, 1, 1), QDate(year, 12, 31));
    w.strText = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return w;
}

ZeitraumWerte askKeyDate(const QString &title, const QDate &proposed)
{
    const QString answer = answerOf(QStringLiteral("Stichtag:"), title, proposed.toString(kGermanDate));
    if (const std::optional<QDate> date = readDate(QVariant(answer)))
        return singleDay(*date, 0);
    if (!answer.trimmed().isEmpty())
        refuseEntry(title, answer, QStringLiteral("Bitte geben Sie den Stichtag als TT.MM.JJJJ ein."));
    ZeitraumWerte w;
    setCancelledDays(w);
    return w;
}

// The first day of the week that the date utility places, trying the weekdays in order.
std::optional<QDate> placedDay(int year, int week, int firstWeekday, int step)
{
    for (int day = firstWeekday; day >= 1 && day <= 7; day += step)
        if (const std::optional<QDate> date = util::dateOfWeek(year, week, day))
            return date;
    return std::nullopt;
}

ZeitraumWerte askDayOrWeek(const QString &title, const QDate &proposed)
{
    static const QRegularExpression pattern(QStringLiteral("([0-9]+)(/)([0-9]+)"));

    const QString prompt = QStringLiteral("Zeitraum (TT.MM.JJJJ oder KW/JJJJ):");
    for (;;) {
        const QString answer = answerOf(prompt, title, proposed.toString(kGermanDate));
        if (answer.size() <= 4)
            return {};
        if (!answer.contains(QLatin1Char('/'))) {
            if (const std::optional<QDate> date = readDate(QVariant(answer)))
                return singleDay(*date, date->month());
            // Not taken, as before, but no longer without a word.
            refuseEntry(title, answer,
                        QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ oder eine Kalenderwoche als KW/JJJJ ein."));
            return {};
        }

        const QRegularExpressionMatch match = pattern.match(answer);
        if (!match.hasMatch())
            continue;
        const std::optional<int> week = partNumber(match.captured(1));
        const std::optional<int> y = partNumber(match.captured(3));
        if (!week || !y)
            continue;
        const int year = fullYear(*y);
        if (year < 1950 || year > 2050 || *week < 1 || *week > 53)
            continue;
        // Week 53 of a year with 52 weeks has no days: ask again rather than answer a
        // period without dates.
        const std::optional<QDate> from = placedDay(year, *week, 1, 1);
        const std::optional<QDate> to = placedDay(year, *week, 7, -1);
        if (!from || !to)
            continue;

        ZeitraumWerte w;
        w.lngJahr = year;
        w.intMonat = static_cast<qint16>(*week);
        setDays(w, *from, *to);
        w.strText = QStringLiteral("KW %1 / %2").arg(*week, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
        return w;
    }
}

} // namespace

ZeitraumWerte fktAllZeitraum(const QString &title, int mode, std::optional<QVariant> defaultDate)
{
    std::optional<QDate> proposed;
    if (defaultDate)
        proposed = readDate(*defaultDate);
    const QDate date = proposed.value_or(Clock::today());

    switch (mode) {
    case 0: return askMonth(title, date);
    case 1: return askYear(title, date);
    case 2: return askKeyDate(title, date);
    case 3: return askDayOrWeek(title, date);
    case 4: return singleDay(date, date.month());
    default: return {};
    }
}

} // namespace zy
