#include "platform/locale.h"

#include <QLocale>

namespace zy {
void initLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
} // namespace zy
