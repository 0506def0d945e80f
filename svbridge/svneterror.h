#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <stdexcept>

namespace zy {

// A run-time failure of a notification call of ZySVNET (a database that cannot be
// opened, a failing statement, a missing row the call cannot do without), with a German
// description. clsZySVNET answers it as its error text; Class1 lets it reach its caller.
class ZY_EXPORT SvNetError : public std::runtime_error {
public:
    explicit SvNetError(const QString &description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};

} // namespace zy
