#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "admin/modVerw.h"
#include "database/db.h"

namespace zy {

namespace {
const QString kDaoConnection = QStringLiteral("ZyVerwDAO");
}

bool clsZyVerw::fktDBInit(const QString &strDAOConnect, const QString &strADOConnect)
{
    return fktLibraryDBInit(verw::verw(), kDaoConnection, strDAOConnect, strADOConnect, verw::kTempConnection, true);
}

QVariant clsZyVerw::fktShutDown()
{
    // The windows go first, so that nothing of theirs still works on a closed connection.
    unloadWindows();
    db::close(kDaoConnection);
    verw::verw().close();
    return {};
}

RepParams clsZyVerw::AccConnect() const { return verw::verw().command().record(); }

void clsZyVerw::setAccConnect(const QVariant &kind) { verw::verw().command().setKind(kind); }

void clsZyVerw::fktExpTarife(const QVariant &varTarID, const QVariant &varSN)
{
    // The window shows the group asked for anew: what was typed in it is saved or dropped first.
    if (frmTarife *open = frmTarife::loaded(); open && !settlePendingEdits(open->pendingEdits()))
        return;
    verw::fktChfTarifLaden(varTarID, varSN);
}

QVariant clsZyVerw::fktExpRedFreig()
{
    verw::fktChfRedFreigOpen();
    return {};
}

} // namespace zy
