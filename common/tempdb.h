#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <exception>
#include <memory>

namespace zy {

namespace db {
class RowAppender;
}

// A table of the temporary report database, emptied and open for appending rows.
class ZY_EXPORT TempTable {
public:
    TempTable(QSqlDatabase db, QString table, QStringList columns);
    // Appends one row; names not among the table's columns raise db::DbError.
    void addRow(const QVariantHash &values);
    // Appends rows of the same columns, many rows a statement.
    void addRows(const QStringList &columns, const QList<QVariantList> &rows);
    QString name() const { return m_table; }

private:
    // The column as the statement names it; raises db::DbError for a name not in the table.
    QString columnName(const QString &name) const;
    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    std::shared_ptr<db::RowAppender> m_appender; // kept while rows of the same columns come
};

// The file of the temporary database: "TEMPOR.MDB", or "TEMPOR<n>.MDB" when the
// registry value TSCount holds a number, in the folder of settings row 26 (the
// user's data folder when that row is empty).
ZY_EXPORT QString fktTempDBPath();

// Opens the temporary database under the connection name; true on success. On
// failure the error's description is shown (unless showMessage is false).
ZY_EXPORT bool fktTempDBOpen(const QString &connectionName = QStringLiteral("ZyTemp"), bool showMessage = true);
// The same, throwing the failure as db::DbError instead of showing it. A file that cannot
// be opened or lacks its tables is set aside and made anew; one that cannot be written,
// lies on a full disk or is held by another connection stays as it is.
ZY_EXPORT void openTempDB(const QString &connectionName = QStringLiteral("ZyTemp"));
// What fktTempDBOpen shows for a failure: the error's description alone.
ZY_EXPORT void tellTempDBFailure(const std::exception &e);

// Empties the table and returns it open for appending; throws db::DbError.
ZY_EXPORT TempTable fktTempDBOpenTable(const QString &table, const QString &connectionName = QStringLiteral("ZyTemp"));

} // namespace zy
