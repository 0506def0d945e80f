#pragma once
#include "database/connectstring.h"
#include "database/dberror.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

// The database layer: every connection of the system is opened here, so the
// settings of each engine live in one place, and every statement runs with bound values.
namespace zy::db {

struct OpenOptions {
    // SQLite: the schema name under which the file is attached ("Zy" for the main
    // database; empty opens the file as the main database, as for the temporary one).
    QString attachAs = QStringLiteral("Zy");
    // SQLite: create the file when it is missing (schema set-up and tests only).
    bool create = false;
    // How long the open may wait: PostgreSQL's connect time-out; on SQLite the wait for
    // another connection's lock while the file is attached and set up (its statements
    // wait the usual 10 s afterwards).
    int timeoutSeconds = 10;
};

// Opens, or re-opens, the connection of that name. Throws DbError; the message
// never holds the password.
ZY_EXPORT QSqlDatabase open(const ConnectString &cs, const QString &connectionName,
                            const OpenOptions &options = {});
ZY_EXPORT QSqlDatabase open(const QString &connectText, const QString &connectionName,
                            const OpenOptions &options = {});
// Closes and forgets the connection; nothing happens when there is none.
ZY_EXPORT void close(const QString &connectionName);

ZY_EXPORT Engine engineOf(const QSqlDatabase &db);

// Runs one statement with its values bound in order; throws DbError.
ZY_EXPORT QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// How many statements exec has run in this process, on every connection, failed ones
// included (the benchmark counts the statements of a load with it).
ZY_EXPORT quint64 statementCount();
// The first column of the first row, or an invalid QVariant when there is no row.
ZY_EXPORT QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs an INSERT and returns the key the database gave to the new row.
ZY_EXPORT qint64 insertReturningKey(const QSqlDatabase &db, const QString &insertSql,
                                    const QVariantList &values, const QString &keyColumn);
// A value read from a query as the engines deliver it, made uniform: NULL becomes
// a Null variant, SQLite's date texts stay texts (callers use toDate()).
ZY_EXPORT QVariant value(const QSqlQuery &query, int column);
ZY_EXPORT QVariant value(const QSqlQuery &query, const QString &column);

// A transaction that rolls back unless it was committed.
class ZY_EXPORT Transaction {
public:
    explicit Transaction(QSqlDatabase db); // throws DbError when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit(); // throws DbError

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace zy::db
