#pragma once
#include <QDate>
#include <QSqlDatabase>

namespace zy::demo {

// What the regrouping, change and permit lists find in the demo office: the pay groups'
// regrouping rule, permits of some employees running out around `today`, and a log of
// master-data changes over the last three months (the rows the generation itself
// logged go). Runs in the caller's transaction. Throws zy::db::DbError.
void fillMasterDataLists(const QSqlDatabase &db, quint32 seed, const QDate &today);

} // namespace zy::demo
