#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

namespace zy::db::detail {

// The one-row INSERT prepared on the connection's SQLite handle; finalized when the last
// owner lets go. Throws DbError.
std::shared_ptr<void> sqlitePrepare(const QSqlDatabase &db, const QString &sql);

// Whether the connection is outside any transaction.
bool sqliteAutocommit(const QSqlDatabase &db);

// The rows the connection's statements have changed since it opened, those its triggers
// wrote included; read from the handle, without a statement.
qint64 sqliteTotalChanges(const QSqlDatabase &db);

// Gives the connection's main database (its file) the schema name `name` in place of
// "main", so that "name.table" and bare names both lead to the file. Throws DbError.
void sqliteNameMain(const QSqlDatabase &db, const QString &name);

// Runs the prepared INSERT for each row, binding each value as the Qt driver would;
// the caller holds the transaction. Throws DbError.
void sqliteInsertRows(const QSqlDatabase &db, void *statement, const QString &sql, int columns,
                      const QList<QVariantList> &rows);

} // namespace zy::db::detail
