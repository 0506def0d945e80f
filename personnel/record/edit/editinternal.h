#pragma once
// Shared by the sources of this folder only.
#include "common/forms/griddatacontrol.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QSqlRecord;
class QWidget;

namespace zy {
class frmPersonal;
struct PendingEdits;
}

namespace zy::personal {

// The branch number that stands for every branch.
constexpr qint32 kAllBranches = 999999;

// Backgrounds of the pay-group fields: plain, and marked for a second look.
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kHighlight = 0xD3BAFE;

// The text a text box or list of the window shows; empty when there is no such control.
QString textOf(frmPersonal *form, const char *name);

// "Personalnummer", "Bewerbernummer", "Klientennummer".
QString numberWord(const PersonKindTraits &kind);

// The number range of a kind from its two settings rows; a bound that is empty or no
// number is not checked.
struct NumberRange {
    std::optional<double> low;
    std::optional<double> high;
};
NumberRange numberRange(const PersonKindTraits &kind);

// A column's value of a row; Null where the row has no such column or holds Null.
QVariant column(const QSqlRecord &row, const char *name);
// Two keys are the same when both are numbers of the same value.
bool sameKey(const QVariant &a, const QVariant &b);

// The pay groups of the branch valid at the date for the pay type in the tariff area
// (prcPerTarDaten2: TarID, TarSN, name, productive wage, base wage).
db::ProcResult payGroups(const QSqlDatabase &db, const QDate &date, const QString &ttg, const QString &area,
                         qint32 fil);
// The call as the error report names it.
QString payGroupsCall();

// Empties TarDD and fills it with the groups: "Entgeltgruppe", "Produktivlohn",
// "Grundlohn" (width 100) and the hidden keys "TarID", "TarSN"; the wages as text with
// a decimal comma, a missing wage as 0. Nothing is selected.
void fillPayGroupList(frmPersonal *form, const db::ProcResult &groups);

// The creation dialogue of the load for a number without a row. `sql` and `step` follow
// the statement in hand for the load's error report. True when the load goes on (the row
// was created or exists meanwhile); false when the user declined or the number lies
// outside the range.
bool creationDialogue(frmPersonal *form, const PersonKindTraits &kind, qint32 persnr, qint32 fil, const QDate &loadDate,
                      QString &sql, int &step);

// "Neu anlegen": the next free number of the branch inside the kind's range, proposed
// to the user; nullopt when none is left or the user declines. `sql` and `step` follow
// the statement in hand for the error report.
std::optional<qint32> proposeNumber(const PersonKindTraits &kind, qint32 fil, QString &sql, int &step);
// The next free number of the branch inside the kind's range, as "Neu anlegen" proposes
// it; nullopt, after the warning, when the range is used up.
std::optional<qint32> nextFreeNumber(const PersonKindTraits &kind, qint32 fil, QString &sql, int &step);

// Empties the window as after a declined creation: bound fields, lists and photo; the
// window then shows no record that a save could write to.
void showNobody(frmPersonal *form);

// The statement of the insurer list "kk".
inline constexpr const char *kInsurersSql = "SELECT kk FROM Zy.Krankenkassen ORDER BY kk ASC;";
// Fills the insurer list "kk", keeping its text: from the session's list, or read anew
// (fresh) and kept for the session. Throws db::DbError.
void fillInsurerList(frmPersonal *form, const QSqlDatabase &db, bool fresh);

// The neighbour of the key in a direction of fktPerZuPersonalnummer ("0", "9", "A",
// "Z"), as the step finds it: persnr 0 when there is none, nullopt for a direction or a
// key that does not fit. Throws db::DbError. For the benchmark.
struct Neighbour {
    qint32 persnr;
    qint32 fil;
};
ZY_EXPORT std::optional<Neighbour> neighbour(const PersonKindTraits &kind, const QString &direction, qint32 fil,
                                             const QString &key);

// The eTIN step of the name fields and the birth date: an empty eTIN takes the one
// computed from name, vorname and geb; another text is overwritten only on Yes.
void etinStep(frmPersonal *form);

// Tests: runs between the creation dialogue's last check and the creation.
ZY_EXPORT void setBeforeCreationHook(std::function<void()> hook);

// Locks and enables the pay fields, TarDD and the supplements by pay type and tariff
// binding, as the load and the history selection do; another pay type changes nothing.
void lockPayFields(frmPersonal *form, const QString &ttg, bool bound);
// The shown person's fixed part, remarks or variable part differ from the stored rows;
// with nobody shown, a field holds input. Throws db::DbError.
ZY_EXPORT bool recordHasPendingEdits();
// The window's edits for the question at program end: Ja saves as "Speichern" does;
// Nein lets them go, and they count no more until something is typed.
PendingEdits recordPendingEdits();
ZY_EXPORT void letEditsGo();
bool editsLetGo();
// A load of the number replaces what the window shows, so that its edits are asked for
// first; a load of a number that loads nobody asks nothing.
bool loadReplacesShown(const QVariant &persnr);
// After the window's own write into the shown record (the name check's copy): the rows
// as stored now are what a save holds the fields to, whatever the fields show. Throws
// db::DbError.
void takeStoredRecord();

// The cells of the row as the window read them: each bound control named after a column
// of `row` (but those in `except`) with the value its fill read.
QList<ShownCell> shownCells(QWidget *form, const QSqlRecord &row, const QStringList &except = {});
// Inside the caller's transaction, before the person is deleted: whether the rows the
// window shows of the person (the person row, and the history entry shown) still hold
// what the window read. They stay locked against other writers until the transaction
// ends. Done when the window does not show this person. Throws db::DbError.
RowAsRead holdShownRecord(const QSqlDatabase &db, qint32 nr, qint32 fil);

// The background of a field as the classic colour value (&HBBGGRR).
void setBackground(QWidget *w, quint32 colour);

// The installation number (settings row 16) as the procedures take it; Null when it is none.
QVariant installationNumber();

// The history chooser's row event.
void connectHistory(frmPersonal *form);
// "Historieneintrag löschen": the entry chosen in the history list.
void deleteChosenHistoryEntry(frmPersonal *form);
// Tests: runs before the transaction that checks and writes a new history entry.
ZY_EXPORT void setBeforeHistoryEntryHook(std::function<void()> hook);

// The handlers of pay type, pay group, tariff binding and the job-share button.
void connectTariffHandlers(frmPersonal *form);
// A pay type picked in ttg: saves a changed type and, for a bound person, offers the
// groups of the new type at today, highlighted. Any failure ends silently.
ZY_EXPORT void payTypeChanged(frmPersonal *form);
// A row chosen in TarDD: its two wages into the pay fields of the pay type.
ZY_EXPORT void payGroupChosen(frmPersonal *form, int row);
// TarDD left: after a pay-type change the focus moves on; the highlight goes.
ZY_EXPORT void payGroupListLeft(frmPersonal *form);
// The mouse released over TarBindung: TarDD follows the box.
ZY_EXPORT void bindingReleased(frmPersonal *form);

// Tests: run after the checks of a conversion or a transfer, before its transaction
// begins, and halfway through its writes.
ZY_EXPORT void setBeforeConversionWriteHook(std::function<void()> hook);
ZY_EXPORT void setHalfwayConversionHook(std::function<void()> hook);

} // namespace zy::personal
