#pragma once
#include <QSqlDatabase>

namespace zy::demo {

// What the master record's history and conversions are tried on: the first applicant
// and the first client of branch 1 have an appointment (besides their qualifications
// and CV stages), and the first employee of branch 1 with several history entries gets
// one more, valid from the first of the month after next. Runs in the caller's
// transaction after the persons, tariffs, appointments, qualifications and profiles.
// Throws zy::db::DbError.
void fillPersonnelExamples(const QSqlDatabase &db);

} // namespace zy::demo
