#include "customers/clsZyDebit.h"
#include "common/clsZyAllgemein.h"
#include "common/tempdb.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"
#include "platform/settings.h"
#include "platform/vberror.h"

namespace zy {

namespace {
const QString kDaoConnection = QStringLiteral("ZyDebitDAO");
}

void clsZyDebit::fktExpDebAktionen(const QVariant &varKNr, const QVariant &varGrp, qint16 intKdIn)
{
    debit::fktDebAktionen(varKNr, varGrp, intKdIn);
}

bool clsZyDebit::fktDBInit(const QString &strDAOConnect, const QString &strADOConnect)
{
    debit::DebitState &st = debit::debit();
    int step = 100;
    try {
        step = 101;
        if (!strDAOConnect.isEmpty())
            db::open(db::ConnectString::parse(strDAOConnect, Paths::dataSourceFile()), kDaoConnection);
        step = 102;
        db::close(debit::kConnection);
        st.connectionMade = false;
        st.command();
        step = 103;
        st.adoConnect = strADOConnect;
        step = 104;
        st.connection();
        st.connectionMade = true;
        step = 105;
        if (fktTempDBOpen(debit::kTempConnection, false))
            return true;
        step = 106;
        throw VbError(1, QStringLiteral("Die temporäre Datenbank konnte nicht geöffnet werden."));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
        return false;
    }
}

void clsZyDebit::fktShutDown()
{
    // The windows first: the remark editor saves while the connection is still open.
    frmDebBemBearb::unload();
    frmAktionen::unload();
    db::close(kDaoConnection);
    db::close(debit::kConnection);
    debit::debit().connectionMade = false;
}

RepParams clsZyDebit::AccConnect() const { return debit::debit().command().record(); }

void clsZyDebit::setAccConnect(const QVariant &kind) { debit::debit().command().setKind(kind); }

} // namespace zy
