/*
 * Implements the clsZyStd entry points on top of the shared hours() connection object. fktDBInit
 * points that connection at a new connection string. fktShutDown unloads the remark,
 * shift-planning, wage-splitting and person-selection windows, then closes the connection, and
 * throws VbError 3704 if it was not open. Each fktExt wrapper forwards its arguments to a
 * hours-module function and returns an empty QVariant.
 */
#include "hours/clsZyStd.h"

#include "database/db.h"
#include "hours/frmBemerkungen.h"
#include "hours/frmLohnsplitting.h"
#include "hours/frmPersAuswahl.h"
#include "hours/frmSchichtplanung.h"
#include "hours/modStd.h"
#include "platform/variant.h"
#include "platform/vberror.h"

namespace zy {

using namespace hours;

bool clsZyStd::fktDBInit(const QString &, const QString &strADOConnect)
{
    // step records how far setup got and is handed to reportError on any std::exception; for
    // example, 102 means the connection string was set but connection() failed.
    int step = 100;
    try {
        hours::hours().close();
        hours::hours().command();
        step = 101;
        hours::hours().adoConnect = strADOConnect;
        step = 102;
        hours::hours().connection();
        hours::hours().connectionMade = true;
        step = 103;
        return true;
    } catch (const std::exception &) {
        reportError(QStringLiteral("fktDBInit"), QString(), step);
        return false;
    }
}

void clsZyStd::fktShutDown()
{
    if (!hours::hours().isOpen())
        throw VbError(3704, QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
    // The windows first: the remark editor saves on its connection while it unloads.
    DefaultInstance<frmBemerkungen>::unload();
    // The program end has asked for unsaved cells and quantities already.
    if (frmSchichtplanung *plan = DefaultInstance<frmSchichtplanung>::loaded())
        plan->markShown();
    DefaultInstance<frmSchichtplanung>::unload();
    if (frmLohnsplitting *split = DefaultInstance<frmLohnsplitting>::loaded())
        split->markSettled();
    DefaultInstance<frmLohnsplitting>::unload();
    DefaultInstance<stdwin::frmPersAuswahl>::unload();
    // The connection closes only after every window that might still save through it has unloaded.
    hours::hours().close();
}

QVariant clsZyStd::fktExtSchPlanungZeigen(qint32 lngSN, qint32 lngJahr, qint32 lngMonat, qint32 lngPNr,
                                          qint32 lngMandant)
{
    fktSchPlanungZeigen(lngSN, lngJahr, lngMonat, lngPNr, lngMandant);
    return {};
}

QVariant clsZyStd::fktExtLohnsplitting(const QVariant &varJahr, const QVariant &varMonat, const QVariant &varKW,
                                       const QVariant &varPNr, const QVariant &varMandant)
{
    // Any argument that vb::isNumeric rejects skips the call entirely.
    for (const QVariant *v : {&varJahr, &varMonat, &varKW, &varPNr, &varMandant})
        if (!vb::isNumeric(*v))
            return {};
    // The order changes here: varPNr and varMandant go first, then varJahr, varMonat and varKW.
    fktStdLohnsplitting(vb::toLong(varPNr), vb::toLong(varMandant), vb::toLong(varJahr), vb::toLong(varMonat),
                        vb::toLong(varKW));
    return {};
}

QVariant clsZyStd::fktExtPerKdÜbersicht(qint32 lngMandant, const QVariant &varJahr, const QVariant &varMonat,
                                        const QVariant &varKW, qint16 intTyp)
{
    fktPerKdÜbersicht(lngMandant, varJahr, varMonat, varKW, intTyp);
    return {};
}

// The setter and AccConnect both go through hours().command(), so they act on the same command
// object.
void clsZyStd::setAccConnect(const QVariant &kind) { hours::hours().command().setKind(kind); }

RepParams clsZyStd::AccConnect() const { return hours::hours().command().record(); }

QVariant clsZyStd::fktExtStdBemerkung(qint32 lngID1, qint32 lngID2, qint16 intTyp, bool bolEinAus)
{
    fktStdBemerkung(lngID1, lngID2, intTyp, bolEinAus);
    return {};
}

} // namespace zy
