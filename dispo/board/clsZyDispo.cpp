/*
 * Implements the host's entry points on top of the one library state from dispo::dispo() and the
 * single-instance windows. Each opening routine gets its window from instance(), shows it and only
 * then loads data. For the board, instance() builds the window and runs its set-up on the first
 * call. fktDBInit has to open the connection before fktShutDown can succeed: shut-down throws
 * while the connection is closed, and otherwise closes it and then unloads the board, matching and
 * overview windows.
 */
#include "dispo/board/clsZyDispo.h"

#include "common/clsZyAllgemein.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "dispo/matching/frmZyMatching.h"
#include "dispo/matching/mdlMatching.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "platform/vberror.h"

#include <QLabel>

namespace zy {

// The getter returns the command channel's whole record, while the setter below changes only its
// kind.
RepParams clsZyDispo::AccConnect() const { return dispo::dispo().command().record(); }

void clsZyDispo::setAccConnect(const QVariant &kind) { dispo::dispo().command().setKind(kind); }

QVariant clsZyDispo::fktVBDispoOpen()
{
    // The first showing loads the window, whose load runs the set-up.
    frmZyDispo *form = frmZyDispo::instance();
    form->showMaximized();
    form->raise();
    form->activateWindow();
    // The board is filled after it is shown and raised, so a failing load still leaves the window
    // up.
    dispo::fktDisLaden();
    return {};
}

QString clsZyDispo::FocusBack() const { return dispo::dispo().focusBack; }

void clsZyDispo::setFocusBack(const QVariant &value) { dispo::dispo().focusBack = vb::toString(value); }

bool clsZyDispo::fktDBInit(const QString &, const QString &strADOConnect)
{
    // The board works on its own connection only.
    return fktLibraryDBInit(dispo::dispo(), QString(), QString(), strADOConnect, dispo::kTempConnection, true);
}

void clsZyDispo::fktShutDown()
{
    dispo::DispoState &st = dispo::dispo();
    // Closing a connection that is not open fails, as the classic one did; nothing
    // is unloaded then.
    if (!st.isOpen())
        throw VbError(3704, QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
    // The connection goes before the windows. Unloading the board also unloads the print preview.
    st.close();
    frmZyDispo::unload();
    matching::frmZyMatching::unload();
    frmZyTUebers::unload();
}

QVariant clsZyDispo::fktVBMatchingOpen(QVariant &varANr, QVariant &varFilA, QVariant &strTabelle)
{
    matching::frmZyMatching *form = matching::frmZyMatching::instance();
    form->showMaximized();
    form->raise();
    matching::fktMatchStart(varANr, varFilA, strTabelle);
    return {};
}

QVariant clsZyDispo::fktVBDispoFokus(const QString &strForm)
{
    try {
        // Names are compared exactly and case-sensitively. An unknown name shows nothing and still
        // returns an empty variant.
        if (strForm == QLatin1String("frmZyMatching")) {
            matching::frmZyMatching *form = matching::frmZyMatching::instance();
            form->show();
            form->raise();
            form->activateWindow();
        } else if (strForm == QLatin1String("frmZyDispo")) {
            frmZyDispo *form = frmZyDispo::instance();
            form->show();
            form->raise();
            form->activateWindow();
        } else if (strForm == QLatin1String("frmZyTUebers")) {
            // Loading the window runs its set-up.
            if (!frmZyTUebers::loaded())
                dispo::fktTUebersFormLoad();
            frmZyTUebers *form = frmZyTUebers::instance();
            form->show();
            form->raise();
            form->activateWindow();
        }
    } catch (...) {
        // Failures while showing are ignored.
    }
    return {};
}

QVariant clsZyDispo::fktVBTUebersOpen()
{
    dispo::fktTUebersFormLoad();
    // The returned text describes the loaded period and becomes the window's period label.
    const QString period = dispo::fktTUebersLaden(Clock::today(), false);
    frmZyTUebers::instance()->lblZeitraum->setText(period);
    return {};
}

} // namespace zy
