#include "platform/locale.h"

#include <QLocale>

namespace zy {

void initLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

const QLocale &germanLocale()
{
    static const QLocale german = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return german;
}

} // namespace zy
