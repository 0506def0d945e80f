#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace zy {

// The personnel public class: the host and the disposition library open the personnel
// area through it. It holds no state of its own; every instance works on the module
// state of ZyPers (the current PersonKind, the session). Members in the order of the
// classic interface's slots. Members that return a Variant return Empty unless stated.
//
// Errors of a member's own few steps (reading Mandant as a number, the registry,
// showing the window) reach the caller as exceptions (zy::VbError); the routines it
// calls report their own failures.
class ZY_EXPORT clsZyPers {
public:
    // Opens the master-record window for employees (right 101 permitting) and shows the
    // session branch in its branch box. The first opening of the session prepares the
    // window as fktVBPersPreStart(1) and (2) do.
    QVariant fktVBPersOpen();

    // The vacation entitlement of the employee at the key date (fktPerUrlaubsanspruch).
    float fktExpPerUrlaubsanspruch(qint32 lngPNr, qint32 lngMandant, const QDate &datStichtag, const QString &strModus,
                                   qint16 intMonatOffset, std::optional<QVariant> varAustrittTheoretisch = std::nullopt);

    // Switches the personnel area and its window to the kind.
    QVariant fktExpPerBewSwitch(quint8 bytPerTyp);

    // Shows the window and loads that person of the current kind at datAkt; the kind
    // is not changed.
    QVariant fktExpPerPNr(const QVariant &varPNr, const QVariant &varFil, std::optional<QVariant> datAkt = std::nullopt);

    // The person picker for the host; the choice goes back as command record "E".
    QVariant fktExpPerÜbersicht(const QString &strCallingForm, const QVariant &varD1, qint16 intAus,
                               std::optional<QVariant> varD2 = std::nullopt);

    // Advance and provision lists (right 101 of the session's branch).
    QVariant fktExpPerAbschlagsliste(qint16 intTyp);

    // The qualification catalogue without an owner for the branch, when varMandant is
    // numeric; frmCallingForm stays as it is.
    QVariant fktPerQualSucheÖffnen(const QVariant &varMandant);

    // The year gross-pay card window. Waits for its routine.
    QVariant fktExpPerBKarte(const QVariant &varPNr, const QVariant &varMandant);

    // The current PersonKind (a Byte); the let stores the value converted to a Byte
    // without switching the window (VbError 13/94 for no number, 6 outside 0 to 255).
    QVariant VBPersBewSwitch() const;
    void setVBPersBewSwitch(const QVariant &value);

    // The health-insurer list, then FocusBack is emptied. The list waits for its routine.
    QVariant fktVBPerKKListe(const QVariant &varMandant, const QVariant &varTyp);

    // The occupation catalogue for the host. Waits for its routine.
    QVariant fktExpBerÜbersicht();

    // Vacation account correction of a year. Waits for its routine.
    QVariant fktExpPerUrlKorr(const QVariant &varPNr, const QVariant &varMandant, qint32 lngJahr);

    // The qualifications of a customer (3) or prospect (4), when both keys are numeric;
    // closing the window hands their texts to the host ("E").
    QVariant fktDebQualÖffnen(const QVariant &varKNr, const QVariant &varGrp, qint16 intTyp);

    // Shows the master-record window again, as it was left.
    QVariant fktVBPersFokus(const QString &strForm);

    // Working-time account printout (right 101 of the session's branch).
    QVariant fktExpPerZKto(quint8 bytTyp, const QVariant &varPNr, const QVariant &varMandant, const QVariant &varBTyp,
                           std::optional<QVariant> varJahr = std::nullopt);

    // Prepares the window: step 1 creates it, step 2 sets it up; other steps do
    // nothing. A failure shows "Fehler beim Initialisieren:" and returns normally.
    QVariant fktVBPersPreStart(qint16 intStep);

    // The health-examination window of an employee, when both keys are numeric. Waits
    // for its routine.
    QVariant fktPerGUntSucheÖffnen(const QVariant &varPNr, const QVariant &varMandant);

    // The issued-items window of an employee, when both keys are numeric; a chosen item
    // goes back to the host.
    QVariant fktPerSachSucheÖffnen(const QVariant &varPNr, const QVariant &varMandant);
};

} // namespace zy
