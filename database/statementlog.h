#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace zy::db {

// A statement as it ran: its connection, text and values; or the rows an appender
// added to a table (then `sql` is empty).
struct LoggedStatement {
    QString connection;
    QString sql;
    QVariantList values;
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// While a log is set, every statement that exec and fillModel run and every batch a
// RowAppender adds goes to it first, in order. A measurement replays a routine's
// statements with it to learn what the statements alone cost. Empty: no log.
ZY_EXPORT void setStatementLog(std::function<void(const LoggedStatement &)> log);

// Runs a logged statement again on its connection and reads every value of every row
// it returns once (appended rows are added again).
ZY_EXPORT void replay(const LoggedStatement &statement);

} // namespace zy::db
