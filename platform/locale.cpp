#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace zy {

bool initLocale()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Owned by the application, so that it lives as long as the texts it gives.
    auto *qtTexts = new QTranslator(app);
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
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return german;
}

QString twoDecimals(double value) { return germanLocale().toString(value, 'f', 2); }

namespace {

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

QString nameSortKey(const QString &text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : isAscii(text) ? text : text.normalized(QString::NormalizationForm_D))
        appendKeyOf(key, c);
    return key;
}

int compareNames(const QString &a, const QString &b)
{
    const int byKey = nameSortKey(a).compare(nameSortKey(b));
    if (byKey != 0)
        return byKey;
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return ua < ub ? -1 : (ub < ua ? 1 : 0);
}

} // namespace zy
