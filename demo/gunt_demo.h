#pragma once
#include <QSqlDatabase>

namespace zy::demo {

// The catalogue of examination kinds, examinations of employees in work that calls for
// them (valid-until dates around today: run out, running out, valid) and the
// preventive care their latest assignment names. Runs in the caller's transaction.
// Throws zy::db::DbError.
void fillExaminations(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
