#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The periods of the main database, each a first and a last day in two columns of one
// row. Wherever a clerk types one end, the last day may not lie before the first: one
// list, one check and one message serve the forms, the grids and the board.
namespace zy {

struct Period {
    QString table; // with owner, as the statements name it
    QString from;
    QString to;
    QString fromCaption; // as the clerk reads it beside the day
    QString toCaption;
    bool numbers = false; // a range of numbers, its end not below its start, in place of days
};

// Every period of the schema, and the ranges of numbers kept the same way.
ZY_EXPORT const QList<Period> &periods();

// The periods whose first or last day the column of the table holds (names compared
// without case).
ZY_EXPORT QList<const Period *> periodsOf(const QString &table, const QString &column);

// The first period of the table that holds the column; throws std::out_of_range when
// none does (a name the code spells wrong).
ZY_EXPORT const Period &periodOf(const QString &table, const QString &column);

// "Das Datum im Feld '<to>' liegt vor dem Datum im Feld '<from>'." (a range of numbers:
// "Der Wert im Feld '<to>' liegt unter dem Wert im Feld '<from>'."), with the captions
// given (the period's own when empty).
ZY_EXPORT QString periodFaultText(const Period &period, const QString &fromCaption = {}, const QString &toCaption = {});

// True when the days may be stored: a missing day puts nothing out of order. Otherwise
// the clerk is told, naming both captions (the period's own when empty), and nothing is
// to be stored.
ZY_EXPORT bool acceptPeriod(const Period &period, const QDate &from, const QDate &to, const QString &fromCaption = {},
                            const QString &toCaption = {});

// A day typed into one column of a row: checked against the other end of each period of
// the column, as `shown` gives it for a column name (nullopt: the row lacks it). False,
// the clerk told, when it puts a last day before a first.
ZY_EXPORT bool acceptTypedDay(const QString &table, const QString &column, const QDate &typed,
                              const std::function<std::optional<QDate>(const QString &column)> &shown);

} // namespace zy
