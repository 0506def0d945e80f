#pragma once
#include "common/forms/formchanges.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QPointer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>

// The data-bound form framework of the windows. A bound control is named after its
// column (Qt object name, compared without case) and carries its type tag in the
// dynamic property "Tag": "DBText", "DBCombo", "DBFloat", "DBInteger", "DBProzent",
// "DBDate", "DBDateP", "DBCheck", "DBComboID", "DBMLCombo1", "DBMLCombo2", "DBBlob";
// "AutoDB" and "NODB" mark controls that the window fills itself. The controls are the
// widgets of platform/widgets (plain QLineEdit, QPlainTextEdit, QComboBox, QCheckBox and
// QDateEdit are served as well). "Enabled" is the control's own setEnabled() flag, so a
// control on a disabled page or frame still takes part.
//
// Data control: the grid's model of a window. fktAllFormLoad gives a QSqlQueryModel the
// statement and values; a QSqlTableModel (the editable kind, with its own table and
// filter, edit strategy OnManualSubmit) is refreshed with select() instead.
// fktAllFormSafe counts pending edits of a QSqlTableModel as a change when no control
// changed, writes them with submitAll() on Yes and drops them with revertAll() on No.
namespace zy {

// Fills the bound controls from the first row that the statement selects ("?" for
// each value; a trailing ";" is ignored) on the session's OLE DB connection, which it
// opens when closed. Each control whose column the row has starts empty, so a value the
// control cannot show (a key missing from its list) leaves it empty; a control that
// fails leaves the others filled. Without a row the controls keep what they show.
// Failures show "FEHLER in fktAllFormLoad: " with the description, the statement and the
// hotline. Returns the row it read (an empty record without a row or on failure), so
// that callers need not read it again.
ZY_EXPORT QSqlRecord fktAllFormLoad(const QString &sql, QWidget *form, const QVariantList &values = {},
                                    QSqlQueryModel *dataControl = nullptr);

// The fill of fktAllFormLoad from a row the caller has read already ("sql" names it in
// the failure message). An empty record changes nothing.
ZY_EXPORT void fktAllFormFill(const QSqlRecord &row, QWidget *form, const QString &sql);

// Compares the form's enabled, unlocked bound controls with the stored row and settles
// whether to save. `row` is the row in its stored state; an empty record (no fields)
// is a record set at its end: no control is compared. See readStoredRow().
// mode in: 0 ask "Änderungen speichern?", 1 No without asking, 2 Yes without asking.
// mode out: 1 saved, 0 declined (or shown under Alt), unchanged when nothing changed or
// on failure. Returns the changes on a save, else an empty list. A changed "DBBlob"
// control counts as a change but adds no column. A control that still shows what it
// showed when the record was loaded, or what the fill makes of the stored value, counts
// as unchanged, however rounded or computed that display is. A
// number or date entry that is neither empty nor valid, or a number that breaks its
// field's rule, stops the whole save: the user is told (fktAllFormRefusals, then
// formNotSavedText), nothing is asked or saved, mode goes out as 0 and the result is
// marked `refused`; the typed text stays.
ZY_EXPORT FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, QSqlQueryModel *dataControl, int &mode);
ZY_EXPORT FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, int &mode);

// The change of a long-text control ("DBBlob") that fktAllFormSafe counts but leaves to
// the window's own statement, found as fktAllFormSafe finds the others (an enabled,
// unlocked control edited since its fill that differs from the row): its column, the text
// (Null when empty) and the value the fill read, so that it is written only while still
// stored; nullopt when there is none.
ZY_EXPORT std::optional<FormChange> fktAllFormBlobChange(const QSqlRecord &row, QWidget *control);

// The refusals of the bound controls that hold what their column cannot take, one line
// each, naming the field by its caption: a number that breaks the field's rule (its sign,
// bounds or wholeness, declared with setNumberRule where the field is bound; a "DBInteger"
// field takes whole numbers) in the rule's words (numberRefusal), any other text as
// "Ungültige Eingabe im Feld '<caption>': „<typed>“.". Compared as fktAllFormSafe compares.
ZY_EXPORT QStringList fktAllFormRefusals(const QSqlRecord &row, QWidget *form);
// The same for what the controls hold by themselves, without the stored row: every bound
// control the clerk changed since the record was shown.
ZY_EXPORT QStringList fktAllFormRefusals(QWidget *form);
// "Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.", the line after
// the refusals when a save stores nothing.
ZY_EXPORT QString formNotSavedText();

// The refusals of the periods whose last day the form's date pickers show before the
// first (of a range of numbers: its end below its start), after the clerk changed a value
// of the pair ("Das Datum im Feld 'Austrittsdatum'
// liegt vor dem Datum im Feld 'Eintrittsdatum'."); empty when all are in order.
// fktAllFormSafe shows them and stores neither day of such a period.
ZY_EXPORT QStringList fktAllFormPeriodFaults(QWidget *form);

// True when a bound control differs from the stored row as fktAllFormSafe would find
// it (an invalid entry counts), without asking and without touching anything.
ZY_EXPORT bool fktAllFormChanged(const QSqlRecord &row, QWidget *form);

// Takes what the bound controls show now as what the record looks like in the window,
// after the window's own code has put its computed values into bound controls: a save
// counts a control that still shows it as unchanged. fktAllFormLoad marks the controls
// it fills; fktAllFormClear forgets the marks.
// With `names`, only the controls of those names: what the user typed elsewhere stays an edit.
ZY_EXPORT void fktAllFormMarkShown(QWidget *form, const QStringList &names = {});

// After the changes were written: what the bound controls show now is the record, and
// the written values are what a later save holds their columns to.
ZY_EXPORT void fktAllFormMarkSaved(QWidget *form, const FormChanges &written);

// True when the bound control still shows what it showed when its record was loaded (or
// marked shown): the user has not changed it since.
ZY_EXPORT bool fktAllFormUntouched(QWidget *control);

// The row as stored now is what a save holds the columns of the bound controls to, after
// the window's own write into the record; what the controls show stays.
ZY_EXPORT void fktAllFormTakeStored(const QSqlRecord &row, QWidget *form);

// The value of the control's column as the fill that filled it read it; nothing when no
// fill read one.
ZY_EXPORT std::optional<QVariant> fktAllFormLoadedValue(QWidget *control);

// What the clerk typed into the bound controls since their record was shown: each
// control that no longer shows what its fill (or fktAllFormMarkShown) left in it.
struct FormEdits {
    QList<std::pair<QPointer<QWidget>, QVariant>> shown;
};
ZY_EXPORT FormEdits formEdits(QWidget *form);
// Puts the edits back into their controls, which then count as edited again.
ZY_EXPORT void typeFormEditsAgain(const FormEdits &edits);

// After a save that wrote nothing of the record since another workstation changed a field
// of it meanwhile (runUpdate answered false): showStored shows the record as stored now,
// the clerk's edits are typed in again over it, so that the next save writes them, and
// the clerk is told, in the words of the grids.
ZY_EXPORT void offerFormEditsAgain(QWidget *form, const std::function<void()> &showStored);

// The columns of the table (or view written through) that the form's bound controls were
// filled from, with the values their fill read: what a delete of the shown record holds
// the stored row to (deleteRowAsRead). Columns of a join are left out.
ZY_EXPORT QList<ShownCell> formShownCells(QWidget *form, const QString &table);

// The one answer of a form to its write (runUpdate's answer), for every form that saves
// its record: Done is true; a row changed elsewhere is offerFormEditsAgain; a row deleted
// elsewhere leaves the window as it is, with the clerk's edits still pending, and says that
// they were not stored (creating nothing: a new row only when the clerk asks for one). The
// answer is false then, to be reported to the save's caller; the next save says the same.
ZY_EXPORT bool settleFormWrite(QWidget *form, RowAsRead written, const std::function<void()> &showStored);
// As above for a write of those changes that reads the row no more: written, they are
// what a later save or delete of the record holds their columns to (fktAllFormMarkSaved).
ZY_EXPORT bool settleFormWrite(QWidget *form, RowAsRead written, const FormChanges &changes,
                               const std::function<void()> &showStored);

// The captions the user reads beside the controls (their labels), by the controls'
// names in lower case; a control without a label is not in it.
ZY_EXPORT QHash<QString, QString> formCaptions(QWidget *form);

// What the bound controls show, control by control: two equal lists of one form mean
// that nothing was typed in between.
ZY_EXPORT QVariantList formDisplay(QWidget *form);

// True when every bound control still shows what it showed when its record was loaded
// (fktAllFormUntouched): no comparison with a stored row can find a change.
ZY_EXPORT bool formUntouched(QWidget *form);

// True when an enabled, unlocked bound control other than those named holds anything
// (text, a list entry, a date, a tick): input in a form that shows no record.
ZY_EXPORT bool formHoldsInput(QWidget *form, const QStringList &except = {});

// Empties the bound controls ("AutoDB" and untagged controls keep their contents).
// Throws VbError when a tagged control cannot take the value.
ZY_EXPORT void fktAllFormClear(QWidget *form);

} // namespace zy
