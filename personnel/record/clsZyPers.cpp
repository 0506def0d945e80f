#include "personnel/record/clsZyPers.h"
#include "personnel/accounts/urlkorr.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/accounts/accountlists.h"
#include "common/modules.h"

#include "common/katalog/katalog.h"
#include "common/session.h"
#include "personnel/accounts/modQual.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/paydata/urlaubsanspruch.h"
#include "personnel/record/personkind.h"
#include "personnel/record/personpicker.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/zycombobox.h"
#include "personnel/reports/bkarte.h"
#include "personnel/reports/kkliste.h"
#include "personnel/reports/gunt.h"

#include <stdexcept>

namespace zy {

namespace {

// Where the installation keeps its customer number; the hive of the installation
// folder, which lies under the same key.
const QString kInstallationKey = QStringLiteral("SOFTWARE\\Vantor\\tesk.Zy\\1.80\\Zy");

void showWindow()
{
    frmPersonal *form = frmPersonal::instance();
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace

QVariant clsZyPers::fktVBPersOpen()
{
    // Whoever opens the area first gets a prepared window, as the host prepares it.
    if (!frmPersonal::loaded()) {
        fktVBPersPreStart(1);
        fktVBPersPreStart(2);
    }
    SessionState &st = session();
    st.gvarKDNR = Registry::read(Registry::LocalMachine, kInstallationKey, QStringLiteral("KDNR"));
    // The switch empties the window: the edits of another kind's record first.
    if (personnel().personKind == 0 || personal::settleShownRecord())
        fktPerBewSwitch(0);
    showWindow();
    // Raises VbError for a branch that is no number.
    const qint32 branch = vb::toLong(st.mandant);
    if (branch > 0) {
        auto *box = frmPersonal::instance()->control<widgets::ZyComboBox>(QStringLiteral("Fil"));
        // A branch missing from the branch table is added, a listed one not again.
        const QString text = QString::number(branch);
        bool listed = false;
        for (int row = 0; row < box->listCount() && !listed; ++row)
            listed = box->listItemText(row, box->textColumn()) == text;
        if (!listed)
            box->addListItem(text);
        box->setText(text);
    }
    return {};
}

float clsZyPers::fktExpPerUrlaubsanspruch(qint32 lngPNr, qint32 lngMandant, const QDate &datStichtag,
                                          const QString &strModus, qint16 intMonatOffset,
                                          std::optional<QVariant> varAustrittTheoretisch)
{
    return fktPerUrlaubsanspruch(lngPNr, lngMandant, datStichtag, strModus, intMonatOffset, varAustrittTheoretisch);
}

QVariant clsZyPers::fktExpPerBewSwitch(quint8 bytPerTyp)
{
    if (personnel().personKind == bytPerTyp || personal::settleShownRecord())
        fktPerBewSwitch(bytPerTyp);
    return {};
}

QVariant clsZyPers::fktExpPerPNr(const QVariant &varPNr, const QVariant &varFil, std::optional<QVariant> datAkt)
{
    showWindow();
    // The load asks for the shown record's edits itself.
    fktPerPNr(varPNr, varFil, std::move(datAkt));
    return {};
}

QVariant clsZyPers::fktExpPerÜbersicht(const QString &strCallingForm, const QVariant &varD1, qint16 intAus,
                                       std::optional<QVariant> varD2)
{
    // The host's picker answers the host.
    session().frmCallingForm = nullptr;
    fktPerÜbersicht(strCallingForm, varD1, intAus, std::move(varD2));
    return {};
}

QVariant clsZyPers::fktExpPerAbschlagsliste(qint16 intTyp)
{
    if (!fktAllWaechter(101, session().mandantNumber()))
        fktPerAbschlagsliste(intTyp);
    return {};
}

QVariant clsZyPers::fktPerQualSucheÖffnen(const QVariant &varMandant)
{
    // The catalogue without an owner; the calling window stays as it is.
    if (vb::isNumeric(varMandant))
        fktPerQualQShow(0, varMandant, 0);
    return {};
}

QVariant clsZyPers::fktExpPerBKarte(const QVariant &varPNr, const QVariant &varMandant)
{
    // The employee's own branch, not the session's.
    fktPerBKarte(varPNr, varMandant);
    return {};
}

QVariant clsZyPers::VBPersBewSwitch() const { return QVariant::fromValue<quint8>(personnel().personKind); }

void clsZyPers::setVBPersBewSwitch(const QVariant &value)
{
    const qint16 n = vb::toInt(value);
    if (n < 0 || n > 255)
        throw VbError(6);
    personnel().personKind = static_cast<quint8>(n);
}

QVariant clsZyPers::fktVBPerKKListe(const QVariant &varMandant, const QVariant &varTyp)
{
    // A list the host asks for has no window to return to.
    fktPerKKListe(varMandant, varTyp);
    session().focusBack.clear();
    return {};
}

QVariant clsZyPers::fktExpBerÜbersicht()
{
    // Without a calling window the catalogue answers the host through the command record.
    session().frmCallingForm.clear();
    fktAllKatalogBerufe();
    return {};
}

QVariant clsZyPers::fktExpPerUrlKorr(const QVariant &varPNr, const QVariant &varMandant, qint32 lngJahr)
{
    return fktPerUrlKorr(varPNr, varMandant, lngJahr);
}

QVariant clsZyPers::fktDebQualÖffnen(const QVariant &varKNr, const QVariant &varGrp, qint16 intTyp)
{
    // Opened for the host: closing hands the texts back through the command record.
    if (vb::isNumeric(varKNr) && vb::isNumeric(varGrp)) {
        session().frmCallingForm.clear();
        fktPerQualQShow(varKNr, varGrp, intTyp);
    }
    return {};
}

QVariant clsZyPers::fktVBPersFokus(const QString &)
{
    showWindow();
    return {};
}

QVariant clsZyPers::fktExpPerZKto(quint8 bytTyp, const QVariant &varPNr, const QVariant &varMandant, const QVariant &varBTyp,
                                  std::optional<QVariant> varJahr)
{
    if (!fktAllWaechter(101, session().mandantNumber()))
        fktPerZKto(bytTyp, varPNr, varMandant, varBTyp, std::move(varJahr));
    return {};
}

QVariant clsZyPers::fktVBPersPreStart(qint16 intStep)
{
    try {
        if (intStep == 1) {
            personnel().bolPersReady = false;
            frmPersonal::instance()->setWindowTitle(QStringLiteral("Tesk.Zy Personalmenü"));
            personnel().bolPersReady = true;
        } else if (intStep == 2) {
            fktPerFormLoad();
        }
    } catch (const std::exception &e) {
        Prompt::message(QStringLiteral("Fehler beim Initialisieren:\n") + QString::fromUtf8(e.what()),
                        MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Tesk.Zy® 5.50"));
    }
    return {};
}

QVariant clsZyPers::fktPerGUntSucheÖffnen(const QVariant &varPNr, const QVariant &varMandant)
{
    // No calling window: each row selected goes back to the host.
    if (!vb::isNumeric(varPNr) || !vb::isNumeric(varMandant))
        return {};
    session().frmCallingForm = nullptr;
    fktPerGUntOpen(varPNr, varMandant);
    return {};
}

QVariant clsZyPers::fktPerSachSucheÖffnen(const QVariant &varPNr, const QVariant &varMandant)
{
    // No calling window: a chosen item goes back to the host.
    if (!vb::isNumeric(varPNr) || !vb::isNumeric(varMandant) || fktAllWaechter(101, session().mandantNumber()))
        return {};
    session().frmCallingForm = nullptr;
    fktPerAusgOpen(varPNr, varMandant);
    return {};
}

} // namespace zy
