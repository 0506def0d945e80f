#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The qualification catalogue of the demo office (chapters, categories with their
// qualifications, and per category a rating scale that reaches every band from below 0
// to above 90), two to eight rated qualifications for every employee, applicant and
// client, and the required qualifications of the customers (a few customers are added
// when there are none).
//
// Runs in the caller's transaction, if any (demo::fill has one). Throws zy::db::DbError.
void fillQualifications(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
