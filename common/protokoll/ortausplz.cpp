/*
 * Looks up the town of a five-character numeric post code in Zy.tblGemeinden, returning "" on any
 * miss or failure.
 */
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "database/db.h"
#include "platform/variant.h"

namespace zy {

QString fktAllOrtausPLZ(const QVariant &varPLZ)
{
    const QString sql = QStringLiteral("SELECT GeBez FROM Zy.tblGemeinden WHERE (GePLZ=?)");
    // The step tells the error handler where the failure happened: 2 getting the connection, 3
    // running the query, 4 reading the row.
    int step = 1;
    try {
        // Only a German post code is looked up: five characters that read as a number.
        if (!vb::isNumeric(varPLZ))
            return QString();
        const QString code = vb::toString(varPLZ);
        // A number such as 1234 becomes "1234", which is rejected because it has four characters.
        if (code.size() != 5)
            return QString();
        step = 2;
        const QSqlDatabase ado = session().ensureAdo();
        step = 3;
        db::Result query = db::exec(ado, sql, {code});
        step = 4;
        // Only the first matching row is read.
        if (!query.next())
            return QString();
        const QVariant town = db::value(query, 0);
        return vb::hasValue(town) ? vb::toString(town).trimmed() : QString();
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktAllOrtausPLZ"), sql, step);
        return QString();
    }
}

} // namespace zy
