#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Expressions that the two engines spell differently, written once.
namespace zy::db::sql {

// A date column as the whole number yyyymmdd (NULL stays NULL).
ZY_EXPORT QString dateNumber(Engine engine, const QString &column);
// The texts of a group joined by ", " in their order (on SQLite: the order of a sorted
// subquery the group reads).
ZY_EXPORT QString joinTexts(Engine engine, const QString &expression);
// The column holds the bound value, NULL counting as equal to NULL: the test that a value
// read earlier is still the stored one.
ZY_EXPORT QString holdsValue(Engine engine, const QString &column);
// The column still holds what a window showed, as holdsValue does, and appends what to
// bind to values. A window shows a stored NULL text and an empty one alike, so an empty
// text as read matches both.
ZY_EXPORT QString holdsShown(Engine engine, const QString &column, const QVariant &asRead, QVariantList &values);
// The clause that keeps the rows a SELECT finds as they are until the transaction ends:
// on PostgreSQL a row lock (against deletion and a change of its key only, where
// `keyOnly`); empty on SQLite, whose write transaction holds the whole file already.
ZY_EXPORT QString keptUntilCommit(Engine engine, bool keyOnly);
// The same for rows the transaction goes on to write (update or delete): on PostgreSQL a
// write lock, so that a second writer waits for the first's end and then finds the row
// changed or gone, where two holding it for reading would deadlock on their writes.
ZY_EXPORT QString heldForWriting(Engine engine);

} // namespace zy::db::sql
