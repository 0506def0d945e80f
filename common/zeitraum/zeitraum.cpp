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

struct MonthOfYear {
    int month = 0;
    int year = 0;
};

// "0324", "032024", "3.24", "3/2024", "3-2024" as month and year within the years the
// lists know.
std::optional<MonthOfYear> readMonth(const QString &answer)
{
    static const QRegularExpression separator(QStringLiteral("[/.-]"));
    static const QRegularExpression pattern(QStringLiteral("([0-9]+)([/.-])([0-9]+)"));
    if (answer.size() < 4 || answer.size() > 7)
        return std::nullopt;
    std::optional<int> m;
    std::optional<int> y;
    if (!answer.contains(separator)) {
        // mmyy or mmyyyy
        if (answer.size() == 4 || answer.size() == 6) {
            m = partNumber(answer.left(2));
            y = partNumber(answer.mid(2));
        }
    } else if (const QRegularExpressionMatch match = pattern.match(answer); match.hasMatch()) {
        m = partNumber(match.captured(1));
        y = partNumber(match.captured(3));
    }
    if (!m || !y)
        return std::nullopt;
    const int year = fullYear(*y);
    if (year < 1951 || year > 2049 || *m < 1 || *m > 12)
        return std::nullopt;
    return MonthOfYear{*m, year};
}

std::optional<int> readYear(const QString &answer)
{
    if (!vb::isNumeric(QVariant(answer)) || answer.size() < 2)
        return std::nullopt;
    const std::optional<int> y = partNumber(answer);
    if (!y)
        return std::nullopt;
    const int year = fullYear(*y);
    if (year < 1951 || year > 2049)
        return std::nullopt;
    return year;
}

// An answer that is no period is named and asked again; Cancel or an empty answer
// ends the prompt without a period.
ZeitraumWerte askMonth(const QString &title, const QDate &proposed)
{
    const std::optional<MonthOfYear> answer = askUntilTaken<MonthOfYear>(
        title + QChar(13) + QStringLiteral("Monat/Jahr:"), title,
        QString::number(proposed.month()) + QLatin1Char('/') + QString::number(proposed.year()), title,
        QStringLiteral("Bitte geben Sie Monat und Jahr als MM/JJJJ ein, das Jahr von 1951 bis 2049."), readMonth, true);
    const int year = answer ? answer->year : 0;
    const int month = answer ? answer->month : 0;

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
    const int year = askUntilTaken<int>(QStringLiteral("Jahr:"), title, QString::number(proposed.year()), title,
                                        QStringLiteral("Bitte geben Sie ein Jahr von 1951 bis 2049 ein."), readYear, true)
                         .value_or(0);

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

std::optional<ZeitraumWerte> readWeek(const QString &answer)
{
    static const QRegularExpression pattern(QStringLiteral("([0-9]+)(/)([0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(answer);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<int> week = partNumber(match.captured(1));
    const std::optional<int> y = partNumber(match.captured(3));
    if (!week || !y)
        return std::nullopt;
    const int year = fullYear(*y);
    if (year < 1950 || year > 2050 || *week < 1 || *week > 53)
        return std::nullopt;
    // Week 53 of a year with 52 weeks has no days: asked again rather than a period
    // without dates.
    const std::optional<QDate> from = placedDay(year, *week, 1, 1);
    const std::optional<QDate> to = placedDay(year, *week, 7, -1);
    if (!from || !to)
        return std::nullopt;
    ZeitraumWerte w;
    w.lngJahr = year;
    w.intMonat = static_cast<qint16>(*week);
    setDays(w, *from, *to);
    w.strText = QStringLiteral("KW %1 / %2").arg(*week, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
    return w;
}

ZeitraumWerte askDayOrWeek(const QString &title, const QDate &proposed)
{
    const QString prompt = QStringLiteral("Zeitraum (TT.MM.JJJJ oder KW/JJJJ):");
    const QString expected =
        QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ oder eine Kalenderwoche als KW/JJJJ ein.");
    for (QString offer = proposed.toString(kGermanDate);;) {
        const QString answer = answerOf(prompt, title, offer);
        if (answer.size() <= 4)
            return {};
        if (!answer.contains(QLatin1Char('/'))) {
            if (const std::optional<QDate> date = readDate(QVariant(answer)))
                return singleDay(*date, date->month());
            // Not taken, as before, but no longer without a word.
            refuseEntry(title, answer, expected);
            return {};
        }
        if (const std::optional<ZeitraumWerte> week = readWeek(answer))
            return *week;
        // A week that is none is named and asked again.
        refuseEntry(title, answer.trimmed(), expected);
        offer = answer.trimmed();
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
