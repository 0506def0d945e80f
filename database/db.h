#pragma once
#include "database/connectstring.h"
#include "database/dberror.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlQueryModel;

// The database layer: every connection of the system is opened here, so the
// settings of each engine live in one place, and every statement runs with bound values.
namespace zy::db {

struct OpenOptions {
    // SQLite: the schema name the file goes by ("Zy" for the main database; empty
    // leaves it "main", as for the temporary one).
    QString attachAs = QStringLiteral("Zy");
    // SQLite: create the file when it is missing (schema set-up and tests only).
    bool create = false;
    // How long the open may wait: PostgreSQL's connect time-out; on SQLite the wait for
    // another connection's lock while the file is set up (its statements
    // wait lockWaitMilliseconds() afterwards).
    int timeoutSeconds = 10;
    // SQLite: the file as it is, read-only (another program's file): nothing is created,
    // attached or set on it.
    bool readOnly = false;
};

// Opens, or re-opens, the connection of that name. Throws DbError; the message
// never holds the password.
ZY_EXPORT QSqlDatabase open(const ConnectString &cs, const QString &connectionName,
                            const OpenOptions &options = {});
ZY_EXPORT QSqlDatabase open(const QString &connectText, const QString &connectionName,
                            const OpenOptions &options = {});
// Opens a connection of the session again (after it broke, or was closed): it must find
// the database it was opened on before (PostgreSQL's server identity and database oid,
// SQLite's file), else it is closed and DbError::Kind::Replaced thrown. A database found
// damaged, read-only or on a full disk throws that kind; every other failure is thrown as
// DbError::Kind::Unreachable.
ZY_EXPORT QSqlDatabase openAgain(const ConnectString &cs, const QString &connectionName,
                                 const OpenOptions &options = {});
// Whether an open connection answers, on the database it was opened on (a PostgreSQL
// connection found broken is opened again in place when it can be).
ZY_EXPORT bool isSound(const QSqlDatabase &db);
// How long a statement waits for a lock that another connection holds before it fails
// as DbError::Kind::Busy: SQLite's busy timeout and PostgreSQL's lock_timeout alike,
// given to every connection opened from then on. 10 s unless a test shortens it.
ZY_EXPORT int lockWaitMilliseconds();
ZY_EXPORT void setLockWaitMilliseconds(int milliseconds);

// Closes and forgets the connection; nothing happens when there is none.
ZY_EXPORT void close(const QString &connectionName);

ZY_EXPORT Engine engineOf(const QSqlDatabase &db);

namespace detail {
struct Statement;
}
class Result;

// Runs one statement with its values bound in order; throws DbError. A statement
// without values is not prepared (PostgreSQL cannot prepare SET, PRAGMA or DDL).
// A SELECT that finds its PostgreSQL connection broken (the server restarted) runs once
// more on the connection opened again, unless a transaction of ours or a result still
// read was lost with it.
ZY_EXPORT Result exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The result of exec: a forward-only query lent to the caller until the Result goes.
// A statement with values stays prepared on its connection for the next exec of the
// same text; the Result hands it back, finished (SQLite keeps no read open), when it
// is destroyed. Read through it or through query(); never keep a copy of query()
// beyond the Result.
class ZY_EXPORT Result {
public:
    Result(Result &&other) noexcept;
    Result &operator=(Result &&other) noexcept;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    ~Result();

    bool next() { return m_query->next(); }
    QVariant value(int column) const { return m_query->value(column); }
    QVariant value(const QString &column) const { return m_query->value(column); }
    QSqlRecord record() const { return m_query->record(); }
    QVariant lastInsertId() const { return m_query->lastInsertId(); }
    int numRowsAffected() const { return m_query->numRowsAffected(); }
    QSqlQuery &query() { return *m_query; }
    const QSqlQuery &query() const { return *m_query; }
    // Finishes and hands the statement back now.
    void release();

private:
    friend Result exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values);
    explicit Result(std::shared_ptr<detail::Statement> statement);
    std::shared_ptr<detail::Statement> m_statement;
    QSqlQuery *m_query;
};

// Runs a statement through the same path (counted, values bound) into a model that keeps
// a scrollable query of its own; every row is fetched, so no read stays open. Throws DbError.
ZY_EXPORT void fillModel(QSqlQueryModel *model, const QSqlDatabase &db, const QString &sql,
                         const QVariantList &values = {});
// The same in two steps, for a model whose rows must stay until the new ones could be
// read: the statement run (counted, values bound), then its rows put into the model.
ZY_EXPORT QSqlQuery readForModel(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
ZY_EXPORT void fillModel(QSqlQueryModel *model, QSqlQuery &&rows, const QString &sql);
// Appends rows to one table: each row holds the values of the columns in their order.
// Table and column names come from code, never from input. On SQLite one statement is
// prepared for all the rows an appender adds and runs per row, bound through the engine
// directly, inside the caller's transaction or one of its own for each add; elsewhere
// many rows go into one statement. statementCount counts what is prepared. Throws DbError.
class ZY_EXPORT RowAppender {
public:
    RowAppender(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    ~RowAppender();
    RowAppender(const RowAppender &) = delete;
    RowAppender &operator=(const RowAppender &) = delete;
    void add(const QList<QVariantList> &rows);
    const QStringList &columns() const { return m_columns; }

private:
    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    std::shared_ptr<void> m_sqlite; // the prepared statement, once the first rows came
};

// How many statements exec and fillModel have run in this process, on every connection,
// failed ones included (the benchmark counts the statements of a load with it).
ZY_EXPORT quint64 statementCount();
// How many statements have been prepared in this process (tests of the statement cache).
ZY_EXPORT quint64 prepareCount();
// The first column of the first row, or an invalid QVariant when there is no row.
ZY_EXPORT QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Whether a table of the owner Zy (named without owner, in any case) has the column:
// the database catalogue that the system's column checks ask.
ZY_EXPORT bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column);
// Runs an UPDATE and returns how many rows it changed, the rows of a view written through
// its triggers too (SQLite counts those only in its running total). Throws DbError.
ZY_EXPORT qint64 updateCountingRows(const QSqlDatabase &db, const QString &updateSql, const QVariantList &values);
// Runs an INSERT and returns the key the database gave to the new row.
ZY_EXPORT qint64 insertReturningKey(const QSqlDatabase &db, const QString &insertSql,
                                    const QVariantList &values, const QString &keyColumn);
// A value read from a query as the engines deliver it, made uniform: NULL becomes
// a Null variant, SQLite's date texts stay texts (callers use toDate()).
ZY_EXPORT QVariant value(const QSqlQuery &query, int column);
// A date as the engines deliver it: PostgreSQL's QDate (or date and time), SQLite's ISO
// text; an invalid date for NULL or anything else.
ZY_EXPORT QDate dateOf(const QVariant &value);
ZY_EXPORT QVariant value(const QSqlQuery &query, const QString &column);
inline QVariant value(const Result &result, int column) { return value(result.query(), column); }
inline QVariant value(const Result &result, const QString &column) { return value(result.query(), column); }

// A check that every change of rows on the connection of that name runs first: a write
// transaction at its start (inside it), an INSERT, UPDATE or DELETE outside a transaction
// before it is sent. What it throws refuses the change, and nothing of it is written. An
// empty function removes it.
ZY_EXPORT void setChangeCheck(const QString &connectionName, std::function<void(const QSqlDatabase &)> check);

// A transaction that rolls back unless it was committed.
class ZY_EXPORT Transaction {
public:
    // A write transaction takes SQLite's write lock at its start; a read transaction stays
    // deferred there and is read-only on PostgreSQL.
    enum class Kind { Write, Read };
    explicit Transaction(QSqlDatabase db, Kind kind = Kind::Write); // throws DbError when it cannot begin
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit(); // throws DbError
    // Ends it now without writing anything (before the clerk is told why); nothing when it
    // has ended.
    void rollback();
    // Holds off every other writer of the table (a schema name such as "Zy.Auftrage")
    // until the end: numbers chosen as the highest plus one stay free until the commit.
    // SQLite's write transaction holds the whole file already.
    void lockTable(const QString &table); // throws DbError

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace zy::db
