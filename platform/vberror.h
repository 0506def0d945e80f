#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <stdexcept>

namespace zy {

// The run-time errors that the public classes raise to their caller, as the
// component classes did: a number and the German description of that number.
// 9 = subscript out of range, 13 = type mismatch, 94 = invalid use of Null.
class ZY_EXPORT VbError : public std::runtime_error {
public:
    enum Number { SubscriptOutOfRange = 9, TypeMismatch = 13, InvalidUseOfNull = 94 };

    explicit VbError(int number);
    VbError(int number, const QString &description);

    int number() const noexcept { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }

    static QString standardDescription(int number);

private:
    int m_number;
};

} // namespace zy
