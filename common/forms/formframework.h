#pragma once
#include "common/forms/formchanges.h"
#include "platform/zyexport.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QWidget>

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
// opens when closed. Without a row the controls keep what they show. Failures show
// "FEHLER in fktAllFormLoad: " with the description, the statement and the hotline.
ZY_EXPORT void fktAllFormLoad(const QString &sql, QWidget *form, const QVariantList &values = {},
                              QSqlQueryModel *dataControl = nullptr);

// Compares the form's enabled, unlocked bound controls with the stored row and settles
// whether to save. `row` is the row in its stored state; an empty record (no fields)
// is a record set at its end: no control is compared. See readStoredRow().
// mode in: 0 ask "Änderungen speichern?", 1 No without asking, 2 Yes without asking.
// mode out: 1 saved, 0 declined (or shown under Alt), unchanged when nothing changed or
// on failure. Returns the changes on a save, else an empty list. A changed "DBBlob"
// control counts as a change but adds no column. A number or "DBDate" entry that is
// neither empty nor valid is left out, and the user is told so.
ZY_EXPORT FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, QSqlQueryModel *dataControl, int &mode);
ZY_EXPORT FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, int &mode);

// Empties the bound controls ("AutoDB" and untagged controls keep their contents).
// Throws VbError when a tagged control cannot take the value.
ZY_EXPORT void fktAllFormClear(QWidget *form);

} // namespace zy
