#pragma once
#include "database/db.h"
#include "platform/zyexport.h"

#include <QStringList>

// The rows that hang on a person, as the schema's person links name them.
namespace zy::db {

// The words of the tables that keep the person (orders, payroll and statutory records)
// in which the person of the kind has rows; empty when it may be deleted. One
// statement for all tables.
ZY_EXPORT QStringList keepingRecords(const QSqlDatabase &db, int kind, qint32 persnr, qint32 fil);

// Deletes the person of the kind and the rows the schema deletes with it; false, with
// nothing deleted, when the person row is gone. Runs in the caller's transaction.
ZY_EXPORT bool deletePerson(const QSqlDatabase &db, int kind, qint32 persnr, qint32 fil);

} // namespace zy::db
