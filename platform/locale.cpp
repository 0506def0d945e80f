#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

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

int fullYear(const QString &digits, const QDate &base)
{
    if (digits.isEmpty())
        return base.isValid() ? base.year() : 0;
    const int y = digits.toInt();
    if (digits.size() == 4)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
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
    if (!d.isValid() || year < 1000)
        return std::nullopt;
    return d;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace zy
