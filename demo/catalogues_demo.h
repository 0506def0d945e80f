#pragma once
#include <QSqlDatabase>

// The catalogues behind the lists of the master-record window, for the demo office.
namespace zy::demo {

// Fills the occupation statistics groups, denominations, nationalities, cost centres
// and health insurers of an empty main database. Runs inside the caller's
// transaction, if any. Throws zy::db::DbError.
void fillPersonnelCatalogues(const QSqlDatabase &db);

// Fills the banks, occupation codes and tax offices of the catalogue pickers. The
// occupations reach every statistics group of the master record, and codes that
// leave its choice alone (55.., 00..). Throws zy::db::DbError.
void fillPickerCatalogues(const QSqlDatabase &db);

// Adds `rows` made-up occupations with codes spread over all groups (volume for the
// benchmark). Throws zy::db::DbError.
void fillOccupationVolume(const QSqlDatabase &db, int rows);

} // namespace zy::demo
