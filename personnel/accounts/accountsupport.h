#pragma once
#include "platform/prompt.h"

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <optional>
#include <utility>

// What the routines of the employee accounts share.
namespace zy::db {
class Result;
}

namespace zy::accounts {

inline constexpr qint32 kAllBranches = 999999;

// Empties the temporary table and writes one row for each row of the result, in one
// transaction; returns how many.
int fillTemp(const QString &table, db::Result &rows, const std::function<QVariantHash(const db::Result &)> &row);

// A notice with the system's title.
void inform(const QString &text, MsgIcon icon = MsgIcon::Information);

} // namespace zy::accounts
