#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "admin/modVerw.h"
#include "common/clsZyAllgemein.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "platform/settings.h"
#include "platform/vberror.h"

namespace zy {

namespace {
const QString kDaoConnection = QStringLiteral("ZyVerwDAO");
}

bool clsZyVerw::fktDBInit(const QString &strDAOConnect, const QString &strADOConnect)
{
    verw::VerwState &st = verw::verw();
    int step = 100;
    try {
        // Steps 100 and 101: the second connection, opened and kept as the classic one was.
        step = 101;
        if (!strDAOConnect.isEmpty())
            db::open(db::ConnectString::parse(strDAOConnect, Paths::dataSourceFile()), kDaoConnection);
        step = 102;
        db::close(verw::kConnection);
        st.connectionMade = false;
        st.command();
        step = 103;
        st.adoConnect = strADOConnect;
        step = 104;
        st.connection();
        st.connectionMade = true;
        step = 105;
        if (fktTempDBOpen(verw::kTempConnection))
            return true;
        step = 106;
        throw VbError(1, QStringLiteral("Die temporäre Datenbank konnte nicht geöffnet werden."));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
        return false;
    }
}

QVariant clsZyVerw::fktShutDown()
{
    // The windows go first, so that nothing of theirs still works on a closed connection.
    unloadWindows();
    db::close(kDaoConnection);
    db::close(verw::kConnection);
    verw::verw().connectionMade = false;
    return {};
}

RepParams clsZyVerw::AccConnect() const { return verw::verw().command().record(); }

void clsZyVerw::setAccConnect(const QVariant &kind) { verw::verw().command().setKind(kind); }

void clsZyVerw::fktExpTarife(const QVariant &varTarID, const QVariant &varSN) { verw::fktChfTarifLaden(varTarID, varSN); }

QVariant clsZyVerw::fktExpRedFreig()
{
    verw::fktChfRedFreigOpen();
    return {};
}

} // namespace zy
