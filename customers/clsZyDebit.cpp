#include "customers/clsZyDebit.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"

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
    // The temporary database without a message of its own.
    return fktLibraryDBInit(debit::debit(), kDaoConnection, strDAOConnect, strADOConnect, debit::kTempConnection, false);
}

void clsZyDebit::fktShutDown()
{
    // The windows first: the remark editor saves while the connection is still open.
    frmDebBemBearb::unload();
    frmAktionen::unload();
    db::close(kDaoConnection);
    debit::debit().close();
}

RepParams clsZyDebit::AccConnect() const { return debit::debit().command().record(); }

void clsZyDebit::setAccConnect(const QVariant &kind) { debit::debit().command().setKind(kind); }

} // namespace zy
