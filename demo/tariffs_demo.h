#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// The tariff system of the demo office: one master tariff per branch (tblFilialen, or
// the branches of the employees when that is empty), activated for its branch, with
// the pay groups "EG 1" to "EG 9" for wage earners and salaried employees and
// "EG 1", "EG 2" for mini-jobs in tariff area "W", each with the rates of the last
// three years. Binds most employees to a pay group of their pay type and branch and,
// when the schema has the master-data history, gives the longer-serving ones a few
// history entries with later pay.
//
// Runs in the caller's transaction, if any (demo::fill has one). The same seed, the
// same persons and the same day of zy::Clock give the same rows. Throws
// zy::db::DbError, also when the database already holds a tariff.
void fillTariffs(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
