#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// How the system compares what a user typed with a column: decided once here, alike
// on both engines. Text compares ignore case and fold the umlauts (ä->a, ß->ss) on both
// sides; "similar" is the classic SOUNDEX of the folded text. SQLite gets both as
// functions registered on every connection, PostgreSQL as functions of the schema, so
// the same result comes from either engine.
namespace zy::db {

// What the column holds: text, a number, a date, or a date compared by its month and day.
enum class ValueKind { Text, Number, Date, MonthDay };
enum class CompareOp { Equal, NotEqual, Less, Greater, Contains, NotContains, Similar, IsSet, IsEmpty };

struct Comparison {
    QString sql;         // "(...)" with "?" for each value
    QVariantList values; // in order
};

// The condition for `column` (a fixed expression of the caller, never typed text) and a
// value already of its kind (text, double or qlonglong, QDate, or "mmdd" for MonthDay).
// Contains and NotContains look for the value's text within the column's text (a date's
// ISO text, a number's digits); typed % and _ match themselves.
ZY_EXPORT Comparison compare(Engine engine, const QString &column, ValueKind kind, CompareOp op,
                             const QVariant &value);

// The folding both engines apply: A-Z to a-z, Ä Ö Ü ä ö ü to a o u, ß to ss; every other
// character stays.
ZY_EXPORT QString foldForCompare(const QString &text);
// Classic SOUNDEX (letter and three digits) of the folded, upper-cased text, letters A-Z
// only; empty for a text without letters.
ZY_EXPORT QString soundex(const QString &text);

// An ORDER BY term (or the left side of a comparison) that puts the text expression in
// German name order (zy::compareNames) on either engine.
ZY_EXPORT QString byName(Engine engine, const QString &expression);
// The same for several, joined by ", " (name, first name).
ZY_EXPORT QString byName(Engine engine, const QStringList &expressions);

// SQLite: registers zy_fold, zy_soundex and the collation zy_name on the connection
// (db::open does it).
void registerSqliteFunctions(const QSqlDatabase &db);
// PostgreSQL: the statements that create zy.zy_fold and zy.zy_soundex with the schema.
ZY_EXPORT QStringList postgresFunctionDdl();
// PostgreSQL: the statement that creates the collation zy.zy_name, an ICU collation
// that compares at the primary level (since schema version 3).
ZY_EXPORT QString postgresCollationDdl();

} // namespace zy::db
