/*
 * Fills a table of the temporary report database from a query result in one transaction, and shows
 * notices under the system's standard title.
 */
#include "personnel/accounts/accountsupport.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "platform/variant.h"

namespace zy::accounts {

int fillTemp(const QString &table, db::Result &rows, const std::function<QVariantHash(const db::Result &)> &row)
{
    TempTable temp = fktTempDBOpenTable(table);
    db::Transaction tx(QSqlDatabase::database(kTempConnection));
    int count = 0;
    // The count rises only after each added row, so it equals the rows written; an empty result
    // returns 0.
    for (; rows.next(); ++count)
        temp.addRow(row(rows));
    tx.commit();
    return count;
}

void inform(const QString &text, MsgIcon icon)
{
    Prompt::message(text, icon, MsgButtons::Ok, Prompt::standardTitle());
}

} // namespace zy::accounts
