#pragma once
#include <QSqlDatabase>

namespace zy::demo {

// What the master record's history is tried on: the first employee of branch 1 with
// several history entries gets one more, valid from the first of the month after next
// (applicants and clients have their appointments, qualifications and CV stages from
// the other units). Runs in the caller's transaction after the tariffs.
// Throws zy::db::DbError.
void fillPersonnelExamples(const QSqlDatabase &db);

} // namespace zy::demo
