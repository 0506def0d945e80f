#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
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

} // namespace zy
