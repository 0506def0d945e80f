#include "personnel/accounts/accountsupport.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "platform/variant.h"

namespace zy::accounts {

std::optional<std::pair<qint32, qint32>> employeeOfCall(const QVariant &persnr, const QVariant &branch)
{
    if (!vb::isNumeric(persnr))
        return std::nullopt;
    qint32 fil = session().mandantNumber();
    if (fil == kAllBranches) {
        if (!vb::isNumeric(branch))
            return std::nullopt;
        fil = vb::toLong(branch);
    }
    return std::pair{vb::toLong(persnr), fil};
}

int fillTemp(const QString &table, db::Result &rows, const std::function<QVariantHash(const db::Result &)> &row)
{
    TempTable temp = fktTempDBOpenTable(table);
    db::Transaction tx(QSqlDatabase::database(kTempConnection));
    int count = 0;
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
