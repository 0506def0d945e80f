#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The accounts and records around the demo persons already in the database: per
// employee the hours recording (week rows of tblStd with hours and the day codes
// "U" vacation and "K" illness) from 1 January of the year before up to today, the
// monthly working-time and vacation account (AZKto) for each closed month of the
// last five years, consistent with those days, advances of the last months for
// some, benefit contracts and wage-cost subsidies for a few; appointments for
// employees, applicants and clients around today.
//
// Runs in the caller's transaction, if any (demo::fill has one). The same seed, the
// same persons and users and the same day of zy::Clock give the same rows. Throws
// zy::db::DbError.
void fillAccounts(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
