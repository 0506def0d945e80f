/*
 * German locale services. initLocale makes German the default and installs Qt's own German texts,
 * and germanLocale formats and reads numbers without group separators. typedDate reads day-first,
 * digit-only and ISO dates, and DateReading classes them as day, empty or refused. nameSortKey and
 * compareNames order names by a key that folds case and accents.
 */
#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zy {

bool initLocale()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The default is set before the application check, so numbers and dates are German even when
    // false comes back.
    QLocale::setDefault(german);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Owned by the application, so that it lives as long as the texts it gives.
    auto *qtTexts = new QTranslator(app);
    // Loads Qt's German "qtbase" file from its translation folder; if loading or installing fails,
    // the translator is deleted and false returned.
    if (!qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(qtTexts)) {
        delete qtTexts;
        return false;
    }
    return true;
}

const QLocale &germanLocale()
{
    static const QLocale german = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        // Without group separators: 1234.5 gives "1234,50".
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return german;
}

QString twoDecimals(double value) { return germanLocale().toString(value, 'f', 2); }

QString withPlainMinus(const QString &text)
{
    QString t = text.trimmed();
    if (!t.isEmpty() && (t.front() == QChar(0x2212) || t.front() == QChar(0x2013)))
        t[0] = QLatin1Char('-');
    return t;
}

std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double d = germanLocale().toDouble(withPlainMinus(text), &ok);
    // Non-finite results are refused, so only ordinary numbers come back.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

namespace {

int fullYear(const QString &digits, const QDate &base)
{
    if (digits.isEmpty())
        return base.isValid() ? base.year() : 0;
    const int y = digits.toInt();
    if (digits.size() == 4)
        return y;
    // Two digits pivot at 30: 29 gives 2029, 30 gives 1930; the patterns only capture two or four
    // digits.
    return y < 30 ? 2000 + y : 1900 + y;
}

// The ASCII marks in the order of the Unicode collation (as PostgreSQL's ICU sorts them),
// all before the digits.
const QString kAsciiMarks = QStringLiteral("_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$");

// A character of a name as its key appends it: letters in lower case, ä ö ü and accented
// letters as their base letter (the text comes decomposed), the letters without a
// decomposition by hand; blanks and marks before digits, digits before letters.
void appendKeyOf(QString &key, QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
        key += c;
        return;
    }
    if (u >= u'A' && u <= u'Z') {
        key += QChar(char16_t(u + 32));
        return;
    }
    switch (u) {
    case u'ß': case u'ẞ': key += QStringLiteral("ss"); return;
    case u'Æ': case u'æ': key += QStringLiteral("ae"); return;
    case u'Œ': case u'œ': key += QStringLiteral("oe"); return;
    case u'Ł': case u'ł': key += QLatin1Char('l'); return;
    case u'Ø': case u'ø': key += QLatin1Char('o'); return;
    case u'Đ': case u'đ': key += QLatin1Char('d'); return;
    case u'ı': key += QLatin1Char('i'); return;
    default: break;
    }
    // Combining marks of the decomposed text are dropped, so "é" keys as "e" and "Müller" as
    // "muller".
    if (c.isMark())
        return;
    if (c.isSpace())
        key += QChar(char16_t(1));
    else if (c.isLetterOrNumber())
        key += c.toCaseFolded();
    else if (const qsizetype mark = kAsciiMarks.indexOf(c); mark >= 0)
        key += QChar(char16_t(2 + mark));
    else
        key += QChar(char16_t(2 + kAsciiMarks.size()));
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

std::optional<QDate> typedDate(const QString &text, const QDate &base)
{
    // Day and month with dots, or as digits without them, then an optional year.
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,2})(?:\.(\d{1,2})(?:\.(\d{2}|\d{4})?)?)?\.?$)"));
    static const QRegularExpression digits(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    const QString t = text.trimmed();
    int day = 0, month = 0, year = 0;
    QRegularExpressionMatch m;
    if ((m = iso.match(t)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if ((m = digits.match(t)).hasMatch() || (m = dotted.match(t)).hasMatch()) {
        day = m.captured(1).toInt();
        const QString monthText = m.captured(2);
        // A lone day like "5" takes its month from the base; without a valid base it is no date.
        if (monthText.isEmpty() && !base.isValid())
            return std::nullopt;
        month = monthText.isEmpty() ? base.month() : monthText.toInt();
        year = fullYear(m.captured(3), base);
        if (year == 0)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    const QDate d(year, month, day);
    // QDate rejects days like 31.2.; years below 1000, such as ISO "0999-01-01", are refused too.
    if (!d.isValid() || year < 1000)
        return std::nullopt;
    return d;
}

DateReading DateReading::read(const QString &text)
{
    DateReading r;
    r.m_text = text.trimmed();
    if (r.m_text.isEmpty())
        return r;
    if (const std::optional<QDate> d = typedDate(r.m_text)) {
        r.m_kind = Kind::Day;
        r.m_date = *d;
    } else {
        r.m_kind = Kind::Refused;
    }
    return r;
}

DateReading DateReading::of(const std::optional<QDate> &day)
{
    DateReading r;
    if (day && day->isValid()) {
        r.m_kind = Kind::Day;
        r.m_date = *day;
        // A held day gets its dd.MM.yyyy text, so text() shows it as typed.
        r.m_text = dateText(*day);
    }
    return r;
}

std::optional<QDate> DateReading::day() const
{
    if (isRefused())
        throw std::logic_error("a refused date text taken as a day: \"" + m_text.toStdString() + "\"");
    return isDay() ? std::optional<QDate>(m_date) : std::nullopt;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString nameSortKey(const QString &text)
{
    QString key;
    key.reserve(text.size());
    // ASCII text needs no decomposition, so it is walked as it is.
    for (const QChar c : isAscii(text) ? text : text.normalized(QString::NormalizationForm_D))
        appendKeyOf(key, c);
    return key;
}

int compareNames(const QString &a, const QString &b)
{
    const int byKey = nameSortKey(a).compare(nameSortKey(b));
    if (byKey != 0)
        return byKey;
    // Names with equal keys, like "Müller" and "Muller", are ordered by their UTF-8 bytes, so 0
    // comes only for the same bytes.
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return ua < ub ? -1 : (ub < ua ? 1 : 0);
}

} // namespace zy
