#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace zy::widgets {
class ZyGantt;
}

// The pieces of the board loading: an item as its statement delivers it, and how
// employees and items become rows and bars.
namespace zy::dispo {

// The four item kinds of an employee, in the order they are added.
enum class Source { Assignment, Order, Transfer, Entry };
inline constexpr Source kSources[] = {Source::Assignment, Source::Order, Source::Transfer, Source::Entry};

// One assignment, order, internal transfer or disposition entry.
struct BoardItem {
    Source source = Source::Assignment;
    qint32 persnr = 0;
    qint32 fil = 0;
    qint32 key = 0;  // ID, or DNr of an entry
    qint32 key2 = 0; // FilA, or SN of an entry
    QDate start;     // invalid: none
    QDate ende;
    QString text;    // the item text (Firma, Beschreibung, Bemerkung, or its stand-in)
    QString shift;   // SchichtBeginn
    QString status;  // entries
};

// What each statement selects, in this order: persnr, Fil, the two keys, "start",
// ende, the text column, SchichtBeginn (entries: status), the customer number or cost
// centre (entries: Disponent). `x` names the source; FROM follows.
ZY_EXPORT QString itemSelect(Source source);
// The source with its joins, as it follows FROM.
ZY_EXPORT QString itemFrom(Source source);
// The order of the items of one employee.
ZY_EXPORT QString itemOrder(Source source);
ZY_EXPORT BoardItem readItem(Source source, const QSqlQuery &query);

// The loading's statements: the employees of the board period (values: last day, first
// day, and the branch when oneBranch), and one per kind for all of them (the same values,
// then the upper and the lower board limit). The employees come in German name order.
ZY_EXPORT QString employeeStatement(db::Engine engine, bool oneBranch);
ZY_EXPORT QString itemStatement(Source source, bool oneBranch);

// The open orders' statements: the customers (values: last day, first day, and the
// branch when oneBranch) and the orders of them all (last, first, and with a branch
// last, first, branch again).
ZY_EXPORT QString openCustomerStatement(bool oneBranch);
ZY_EXPORT QString openOrderStatement(bool oneBranch);

// The employee row: caption name_komplett, " (", the number with at least five digits, ")".
ZY_EXPORT int addEmployee(widgets::ZyGantt &board, qint32 persnr, qint32 fil, const QVariant &nameKomplett);
// The item's rows and bars under the employee row.
ZY_EXPORT void addItem(widgets::ZyGantt &board, int employeeRow, const BoardItem &item);

} // namespace zy::dispo
