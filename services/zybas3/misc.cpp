/*
 * Turns dates, date-times and date texts into a quoted ISO date for SQL, and passes notices on to
 * the process-wide message window. Text goes through dateFromText, which tries the German
 * day.month.year form before ISO. Both forms check an optional time, and a valid date with an
 * impossible time gives nothing.
 */
#include "services/zybas3/misc.h"

#include "services/zybas3/messagewindow.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace zy::bas3 {

namespace {

// Two-digit years as the classic run-time read them: 00-29 this century, 30-99 the last.
int fullYear(int twoDigits) { return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits; }

// first is the hour group, with minutes at first+1 and seconds at first+2. No hour means no time
// part, which passes; missing seconds count as 0. For example, "1.2.2024 25:00" fails on hour 25,
// and so the whole date fails.
bool validTime(const QRegularExpressionMatch &m, int first)
{
    if (m.captured(first).isEmpty())
        return true;
    const int second = m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt();
    return QTime(m.captured(first).toInt(), m.captured(first + 1).toInt(), second).isValid();
}

// Both patterns are anchored, so any text after the date or time fails. An impossible date such as
// 31.4.2024 matches but gives an invalid QDate, which the caller turns into "".
QDate dateFromText(const QString &raw)
{
    static const QRegularExpression german(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?: (\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,3})?)?)?$)"));

    const QString text = raw.trimmed();
    if (const auto m = german.match(text); m.hasMatch()) {
        const QString y = m.captured(3);
        // "5.3.29" gives 2029 and "5.3.30" gives 1930; the pattern lets only two or four year
        // digits through.
        const int year = y.size() == 2 ? fullYear(y.toInt()) : y.toInt();
        return validTime(m, 4) ? QDate(year, m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    }
    if (const auto m = iso.match(text); m.hasMatch())
        return validTime(m, 4)
            ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
            : QDate();
    return {};
}

} // namespace

Misc &Misc::instance()
{
    static Misc misc;
    return misc;
}

QString Misc::fktAllDateString(const QVariant &varDate) const
{
    QDate date;
    switch (varDate.metaType().id()) {
    case QMetaType::QDate:
        date = varDate.toDate();
        break;
    case QMetaType::QDateTime:
        date = varDate.toDateTime().date();
        break;
    case QMetaType::QString:
        date = dateFromText(varDate.toString());
        break;
    default:
        break;
    }
    if (!date.isValid())
        return QStringLiteral(""); // an empty text, never a null one
    return QStringLiteral("'%1-%2-%3'")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QVariant Misc::test() const { return {}; }

QVariant Misc::fktMsg(const QString &strMsgText, std::optional<QVariant> varProg)
{
    MessageWindow::instance().showMessage(strMsgText, std::move(varProg));
    return {};
}

} // namespace zy::bas3
