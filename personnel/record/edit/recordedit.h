#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <optional>

#include "personnel/record/shownperson.h"

class QWidget;

// Loading, saving and creating person records in the master-record window frmPersonal,
// for the current PersonKind.
namespace zy {

class frmPersonal;

// Shows person (persnr, fil) of the current kind at the date (today when left out):
// the fixed and the variable part (the history entry valid in the date's month, else
// the person row), the pay data at the date, the pay-group list TarDD, the pay fields
// and their locking, the history list ctlPHist and the lists and figures of the person.
// A person who left before the date is shown at the exit date, the pay in red. An
// unknown number leads into the creation dialogue. Needs right 101 (employees) or 102
// for the branch. Not re-entrant: a call while a load runs returns at once. Does
// nothing unless both keys are numeric. Edits of the shown record are asked for first
// (settleShownRecord); Abbrechen keeps them and loads nothing. Failures go to the error
// routine as "fktPerPNr".
ZY_EXPORT void fktPerPNr(const QVariant &persnr, const QVariant &fil, std::optional<QVariant> date = std::nullopt);

// True while fktPerPNr runs; events the load itself raises are ignored then.
ZY_EXPORT bool fktPerPNrRunning();

// Writes what changed in the window: the fixed part, the remarks and the variable part
// (for employees the selected history entry, else the person row), each stamped with
// the session user, all in one transaction; then shows the record again, at the entry's
// valid-from date when an entry is selected. Mode 0 asks "Änderungen speichern?" where
// a part changed, mode 2 saves without asking. Does nothing unless both keys are
// numeric. Failures go to the error routine as "fktPerSpeichern"; nothing is written then.
// False when the record is not stored: no record is shown (the user is told), a field
// holds what its column cannot take, or the write failed; the window then keeps what it shows, and a caller that would go on to
// another record or rebuild the window stays. True when nothing is left unsaved (saved,
// nothing changed, or declined in mode 0). A part whose fields (or grid rows) another
// workstation changed since the window loaded them is not written: the record is shown as
// stored with the clerk's edits typed in again over it, the clerk is told, and the answer
// is false.
ZY_EXPORT bool fktPerSpeichern(const QVariant &persnr, const QVariant &fil, qint16 mode);

// Without a direction, "Neu anlegen": proposes the next free number of the window's
// branch inside the number range of the current kind; on Yes saves the shown record
// (asking) and loads the number, which leads into the creation dialogue.
// With a direction, steps from the key to the neighbouring person of the kind in the
// window's branch (999999: in every branch): "0" previous and "9" next number (the key
// is the number), "A" previous and "Z" next name (the key is the name-order key of
// personKey). Tells when there is none; else saves the shown record (asking) and loads
// the neighbour under its own branch. An empty key does nothing. Failures go to the
// error routine as "fktPerZuPersonalnummer".
ZY_EXPORT void fktPerZuPersonalnummer(QWidget *callingForm, const QString &direction = QString(),
                                      const QVariant &key = QVariant());

// Guards the name of the shown person (field "name" or "vorname"): changing a stored
// name needs "OK" typed, else the stored one comes back. A person whose name is typed
// for the first time is compared with the others of the kind; the numbers under the
// same name are shown, and on Yes the data of the latest entry are copied into the row
// (employees count one more earlier employment, zweitb) and shown again. Does nothing
// unless both keys are numeric and the row exists. Failures go to the error routine as
// "fktPerNameCheck".
ZY_EXPORT void fktPerNameCheck(const QVariant &persnr, const QVariant &fil, const QString &field);

// The eTIN from surname, first name and birth date (a date, or its text "dd.mm.yyyy");
// empty when one of them is missing. Failures go to the error routine as "fktPerETIN".
ZY_EXPORT QString fktPerETIN(const QVariant &name, const QVariant &vorname, const QVariant &geb);

// Shows the history entry (PHistID, SN) of the employee in the window: its variable
// part, the pay data at its valid-from date with the pay fields and their locking, and
// the pay groups of that date with the entry's group selected (TarDD disabled for an
// unbound entry). A save then writes into this entry. Does nothing unless both keys and
// the window's persnr and Fil are numeric, ttg is set and employees are shown. Edits of
// the shown record are asked for first; Abbrechen keeps them and the list's choice goes
// back to the entry shown.
// Failures go to the error routine as "fktPerHistSel".
ZY_EXPORT void fktPerHistSel(const QVariant &phistId, const QVariant &sn);

// "Neu": asks the month ("Gültig ab Monat/Jahr"), saves the window without asking and
// creates the history entry valid from that month, refusing a month after the exit,
// before the entry or already taken. For a future month the state valid today becomes
// an entry of its own from the first of the current month when none is valid today;
// both entries in one transaction. Then the employee is shown at the new entry.
// Failures go to the error routine as "fktPerHistNeu".
ZY_EXPORT void fktPerHistNeu(const QVariant &persnr, const QVariant &fil);

// "Historieneintrag löschen": asks, deletes the entry and shows its employee again at
// today. Failures go to the error routine as "fktPerHistLöschen".
ZY_EXPORT void fktPerHistLöschen(const QVariant &phistId, const QVariant &sn);

// "Historie": the history printout repPHistListe through the host, not waited for.
// Failures go to the error routine as "fktPerHistListe".
ZY_EXPORT void fktPerHistListe(const QVariant &persnr, const QVariant &fil);

// The job share in percent from the monthly hours and the tariff's target hours at
// today, rounded to one place, after the user agreed; -1 when there is none to take over.
ZY_EXPORT float fktPerStelleBerechnen(const QVariant &persnr, const QVariant &fil, const QVariant &std);

// "Übernehmen": the person shown becomes an employee (applicant, client) or an applicant
// (employee). Every question first; then copy, dates, appointments and deletion in one
// transaction. Failures go to the error routine as "fktPerBewNehmen"; nothing is written.
ZY_EXPORT void fktPerBewNehmen(const QVariant &persnr, const QVariant &fil);

// "Wechseln" of the transfer window: moves the person of the current kind and every row
// hanging on it from the old to the new key, in one transaction, after the question.
ZY_EXPORT void fktPerFilWechsel(const QVariant &oldNr, const QVariant &newNr, const QVariant &oldFil,
                                const QVariant &newFil);

namespace personal {
// The person the window shows: its key and its name as the load read it (not as typed
// since); nothing when it shows nobody or its fields come from no load.
ZY_EXPORT std::optional<ShownPerson> shownPerson();
// The person a command on that key is asked about: as the window shows it, else as it
// is stored when the command starts (nothing: nobody is). Throws db::DbError.
ZY_EXPORT std::optional<ShownPerson> personAskedAbout(PersonKind kind, qint32 persnr, qint32 fil);
// A command asked about the person shown that found nobody or another person under the
// number (held, inside its transaction): the clerk is told, naming both, with the
// sentence of what was not done. A window that shows the number shows who is stored
// there now; what was typed into it for the person gone is not carried over.
ZY_EXPORT void refusedForPerson(const ShownPerson &shown, const PersonHeld &held, const QString &notDone);

// Before anything loads a record into the window (another one or the same again) or
// empties it: with unsaved edits "Änderungen speichern?" (Ja, Nein, Abbrechen). True
// when the load may go on: nothing pending, saved, or Nein; false on Abbrechen and when
// the save was refused or failed, the window then showing the record as typed. Edits let
// go with Nein are not asked for again until something is typed. Input in a window that
// shows nobody counts as an edit; its save only tells that no record is shown.
ZY_EXPORT bool settleShownRecord();

// Leaving the field "name" or "vorname" of the window: the name check (for "vorname"
// only with a numeric persnr), then the eTIN from the name fields and geb.
ZY_EXPORT void nameLeft(frmPersonal *form, const QString &field);
void connectNameFields(frmPersonal *form);

// The name-order key of the shown person: trimmed surname, first name, branch and
// number one after the other; empty without a number.
ZY_EXPORT QString personKey(frmPersonal *form);

// Connects the number fields persnr and persnr_E (leaving them loads the number shown, a
// double click opens the picker), the buttons "Neu anlegen" and "Speichern", the four
// step buttons and the picker button "Auswahl" of the window.
void connectRecordEditing(frmPersonal *form);
} // namespace personal

} // namespace zy
