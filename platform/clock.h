#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace zy {

// "Today" and "now" of the whole system; tests fix them.
class ZY_EXPORT Clock {
public:
    static QDate today();
    static QDateTime now();
    static void set(std::optional<QDateTime> fixed);
};

} // namespace zy
