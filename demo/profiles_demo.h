#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The CV profiles of the demo persons already in the database: industries, the profile
// reports offered, the order of the CV categories in a printout, and two to five dated
// stages per employee, applicant and client (school or training first, the last one
// sometimes still open).
//
// Runs in the caller's transaction, if any (demo::fill has one), with one prepared
// insert per table. The same seed and persons and the same day of zy::Clock give the
// same rows. Throws zy::db::DbError.
void fillProfiles(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
