#include "dispo/board/modulecommands.h"

#include "common/clsZyAllgemein.h"
#include "dispo/board/modDispo.h"
#include "personnel/record/clsZyPers.h"
#include "platform/variant.h"
#include "services/zypdf/clsZyPDF.h"

#include <QDir>
#include <QWidget>

namespace zy::dispo {

void switchModule(QWidget *window, const QString &module)
{
    window->hide();
    DispoState &st = dispo();
    st.focusBack = QStringLiteral("Disposition");
    st.command().write(QStringLiteral("F"), QStringLiteral("fktAllOpen(\"%1\")").arg(module));
}

void quitSession()
{
    DispoState &st = dispo();
    st.focusBack = QStringLiteral("Disposition");
    st.command().write(QStringLiteral("F"), QStringLiteral("fktSrtBye(0)"));
}

void showManual()
{
    // The viewer does nothing when the file is missing.
    clsZyPDF().fktShowPDF2(
        QDir(vb::toString(clsZyAllgemein().fktPsyGet(12, 1))).filePath(QStringLiteral("DOKUMENTATION/TESKZYLEXIKON.PDF")));
}

void requestSupport(const QString &routine)
{
    try {
        clsZyAllgemein().fktVBEXEC(QStringLiteral("teamviewer"));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(routine, QString(), 0);
    }
}

void openPersonnel(QWidget *window)
{
    window->hide();
    try {
        clsZyPers().fktVBPersOpen();
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktVBPersOpen"), QString(), 0);
    }
}

} // namespace zy::dispo
