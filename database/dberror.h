#pragma once
#include "platform/zyexport.h"

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace zy::db {

// A failure of the database layer: what went wrong and the statement in hand
// (with placeholders, never with values).
class ZY_EXPORT DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sql = QString());
    // The driver's text comes after a German sentence that says what failed.
    DbError(const QSqlError &error, const QString &sql);
    QString message() const { return QString::fromUtf8(what()); }
    QString sql() const { return m_sql; }

private:
    QString m_sql;
};

} // namespace zy::db
