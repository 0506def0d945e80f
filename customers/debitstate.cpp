/*
 * Provides the customer library's one shared state, built on first call, and a check counting how
 * many leading keys are numbers.
 */
#include "customers/modDebit.h"
#include "platform/variant.h"

namespace zy::debit {

DebitState &debit()
{
    static DebitState state(QStringLiteral("ZyDebit"), kConnection);
    return state;
}

bool numericKeys(std::initializer_list<QVariant> keys, int &step)
{
    for (const QVariant &k : keys) {
        if (!vb::isNumeric(k))
            return false;
        ++step;
    }
    return true;
}

} // namespace zy::debit
