#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace zy::demo {

// The employee whose gross pay card shows every day code and insurer changes within a
// year: the second active employee of branch 1 employed since before last year.
std::optional<std::pair<int, int>> grossPayShowcase(const QSqlDatabase &db);

// The day code of the showcase employee's worked day, or an empty text: Monday and
// Tuesday of every other week, each fortnight the next code of the hours recording,
// an unknown one included.
QString grossPayShowcaseCode(const QDate &day);

// The catalogues of the insurer window: the insurer types and the federal states with
// their office numbers; for the showcase employee two insurer changes in the last
// months. Runs in the caller's transaction. Throws zy::db::DbError.
void fillGrossPay(const QSqlDatabase &db);

} // namespace zy::demo
