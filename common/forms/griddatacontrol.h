#pragma once
#include "common/forms/formchanges.h"
#include "platform/numberrule.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>
#include <functional>
#include <optional>

class QTableView;

namespace zy {

// What a grid column takes when it is edited.
enum class GridValue {
    Text,
    Number,   // a whole number
    Currency, // an amount of money, stored at the cent as it is shown
    Date,
    Choice,   // one of a fixed list of texts
};

// The data controls that read through the session's OLE DB connection: when the error
// routine has opened that connection anew, each one's rebuild runs, so that no window
// keeps reading rows of the old connection. A hook ends with its owner.
ZY_EXPORT void onAdoReopened(QObject *owner, std::function<void()> rebuild);
ZY_EXPORT void adoReopened();

// The one check of a figure typed into a cell of a number column (`table` with owner, or a
// view written through): the binding's own rule within what the column holds
// (schema::columnRule). When the figure breaks it, warns naming the caption, in the
// binding's words where the figure breaks them, else in the column's (refuseNumber), and
// answers true.
ZY_EXPORT bool refuseCellNumber(const QString &caption, double number, const NumberRule &own, const QString &table,
                                const QString &column);

// "Kein zulässiger Eingabewert für "<caption>"!" (without a caption: "Kein zulässiger
// Eingabewert!"), the refusal of a value a grid cell cannot take.
ZY_EXPORT void refuseCellValue(const QString &caption);
// The refusal of a text typed into a cell of that kind, as a field refuses it:
// "Ungültige Eingabe im Feld '<caption>': „<typed>“." and what the column takes.
ZY_EXPORT void refuseCellText(const QString &caption, const QString &typed, GridValue kind);
// The line naming a refused cell when a save stores nothing: "Ungültige Eingabe im Feld
// '<caption>': „<typed>“.".
ZY_EXPORT QString refusedCellLine(const QString &caption, const QString &typed);

// The role under which a grid's model holds the text a cell refused: the cell shows it
// and its editor starts from it, until the cell takes a value; a save stores nothing of
// the grid while a cell holds one.
inline constexpr int kRefusedTextRole = Qt::UserRole + 90;
// The text a cell refused, shown in it until it takes a value; empty when none.
ZY_EXPORT QString refusedTextOf(const QModelIndex &index);
// The lines naming the cells of a model that hold a refused text (refusedCellLine), row by
// row; `caption` names a column (else its header).
ZY_EXPORT QStringList refusedCells(const QAbstractItemModel *model, const std::function<QString(int column)> &caption = {});
// When there are refused cells: tells the clerk that nothing is saved until they are
// corrected, and true.
ZY_EXPORT bool refuseSaveOfRefusedCells(const QStringList &refused);

// How a grid column shows its values. A rate is a price per unit that the pay data may
// carry beyond the cent (a wage per hour).
enum class GridShow { General, Date, Currency, YesNo, Rate };

// The text a grid shows for a value, the same in every grid: dates "dd.MM.yyyy" (a date
// text as SQLite delivers it too), amounts with two decimals ("1.234,50 €"), rates with
// every decimal they hold, at least two ("14,1235 €"), yes/no as "Ja"/"Nein"; General
// shows a date as a date and any other value as it is. Null shows nothing.
ZY_EXPORT QString gridText(GridShow show, const QVariant &value);

// Shows a column's values as gridText does, for grids on a model of their own. An amount
// or a rate is edited as text ("1.234,50") and read as typed: an emptied cell takes Null,
// an amount its value at the cent (Money::parseCents), a rate its value to the fourth
// decimal, as a double. A text that is no amount, a rate with more decimals than four, or
// a value the column's rule does not take (refuseNumber), is refused naming the column's
// caption; the cell keeps its value and shows the refused text (kRefusedTextRole, set on
// the model) until it is corrected. Other values keep the plain editing.
class ZY_EXPORT GridShowDelegate : public QStyledItemDelegate {
public:
    GridShowDelegate(GridShow show, QObject *parent, const NumberRule &rule = NumberRule::any())
        : QStyledItemDelegate(parent), m_show(show), m_rule(rule)
    {
    }
    QString displayText(const QVariant &value, const QLocale &) const override { return gridText(m_show, value); }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    GridShow m_show;
    NumberRule m_rule;
};

// The delegate of a grid on a GridDataControl (any other model keeps the plain editing):
// a cell's editor follows its column's kind, never the type the database driver delivers.
// An amount, a number, a choice or a text is edited as text and read by the control's
// reader of its kind (setData); a date by the date picker. A cell left as shown keeps its
// value (an amount the decimals the cell does not show).
class ZY_EXPORT GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Widens the grid's shown columns so that none cuts its caption or a value written in
// digits (a date, a time, an amount, a number); free text keeps the column's width.
// Columns never get narrower. Called after the grid's rows or widths were set.
ZY_EXPORT void fitGridColumns(QTableView *grid);
// The one set-up of how a grid shows its values: dates "dd.MM.yyyy" in every column
// without a delegate of its own (other values as the grid shows them), and the columns
// fitted now and whenever the grid's model gives it new rows. No row is current until the
// clerk picks one (widgets::currentOnlyWhenChosen).
ZY_EXPORT void setUpGridDisplay(QTableView *grid);

// A cell of a grid row the clerk changed: its column (a fixed name of the caller), the
// value the row showed when it was read, and the value to store.
struct CellChange {
    QString column;
    QVariant asRead;
    QVariant value;
};

// Writes the changed cells of one row by its key, and only while each of them still holds
// the value the row showed when read; a row changed (or deleted) at another workstation
// meanwhile is left as it is, and false returned. Throws db::DbError.
ZY_EXPORT bool writeChangedCells(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                 const QVariantList &keyValues, const QList<CellChange> &cells);
// The changed cells of one row, by the row's key values.
struct RowChange {
    QVariantList key;
    QList<CellChange> cells;
};
// Writes the rows as writeChangedCells does, all in one transaction: either every row is
// written, or (one of them changed elsewhere) none, and false returned. Throws db::DbError.
ZY_EXPORT bool writeChangedRows(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                const QList<RowChange> &rows);
// Tells the clerk that a row was not written since another workstation changed it, and
// that it was read again with the typed values still in it.
ZY_EXPORT void tellRowChangedElsewhere();

// The columns of a table or of a view written through ("Zy.tblPers"), as the schema names
// them; empty for a name the schema does not know.
ZY_EXPORT QStringList schemaColumns(const QString &target);
// Deletes one row by its key, and only while each shown cell still holds the value read
// (NULL-safe): a row changed or deleted at another workstation meanwhile is left as it is,
// and the answer says which. Throws db::DbError.
ZY_EXPORT RowAsRead deleteRowAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                    const QVariantList &keyValues, const QList<ShownCell> &shown);
// As writeChangedRows, and when nothing was written: whether a row was changed or deleted
// at another workstation. A check given runs in the same transaction before the first row
// is written; what it throws refuses the whole write. Throws db::DbError.
ZY_EXPORT RowAsRead writeRowsAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                    const QList<RowChange> &rows, const std::function<void()> &check = {});
// As writeRowsAsRead, for rows that hang on another row (a person): that row is held in the
// write's transaction before the first row is written. When it is gone nothing is written,
// the clerk is told so ("… Ihre Eingaben wurden nicht gespeichert.", after the transaction)
// and the answer is none. Throws db::DbError.
ZY_EXPORT std::optional<RowAsRead> writeOwnedRowsAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                                        const QList<RowChange> &rows, const std::optional<OwnerRow> &owner);
// Tells the clerk why a save wrote nothing (a row changed elsewhere: tellRowChangedElsewhere;
// a row deleted elsewhere: its input is not stored), once the rows were read again.
ZY_EXPORT void tellRowNotWritten(RowAsRead why);
// Tells the clerk why a delete deleted nothing, once the rows were read again.
ZY_EXPORT void tellRowNotDeleted(RowAsRead why);
// "Bitte wählen Sie eine Zeile aus!": a command on a grid's current row while none is (the
// row chosen has left the grid, or none was chosen yet).
ZY_EXPORT void tellNoRowChosen();
// A row of that key is stored: what a window asks of a row its list still shows when the
// row cannot be read. Throws db::DbError.
ZY_EXPORT bool rowStored(const QSqlDatabase &db, const QString &table, const QStringList &key,
                         const QVariantList &keyValues);
// A row a window still lists is gone: its key finds no row on the session's connection.
// False as well when that cannot be read (the failed read of the row has been reported).
ZY_EXPORT bool rowGoneElsewhere(const QString &table, const QStringList &key, const QVariantList &keyValues);
// Tells the clerk that a command on a row the window showed did nothing, since another
// workstation changed or deleted the row meanwhile, followed by the caller's sentence of
// what was not done and what was read again. Nothing for Done.
ZY_EXPORT void tellCommandNotDone(RowAsRead why, const QString &notDone);
// The row of that key still holds each shown cell (NULL-safe, as deleteRowAsRead compares;
// without cells: the row is there at all), and stays so until the transaction ends (SQLite's
// write transaction holds the file, PostgreSQL locks the row). The check of a command that
// asked before it writes, and of a write that carries the key of another row (a contact, a
// user, a person): run inside the write's transaction after the last answer, it writes
// nothing unless Done. A row the transaction then updates or deletes is held for writing
// (HeldFor::Writing): a second workstation doing the same waits, then finds it changed or
// gone. Throws db::DbError.
enum class HeldFor { Reading, Writing };
ZY_EXPORT RowAsRead holdRowAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                  const QVariantList &keyValues, const QList<ShownCell> &shown = {},
                                  HeldFor purpose = HeldFor::Reading);
// A row that a written column names by its key: the pay group of a person or of a history
// entry (TarID with TarSN), the health insurer (kk). Run inside the write's transaction
// before it writes: the first row the written values name that is not stored, else none,
// and each named row is held until the transaction ends (holdRowAsRead). A column not
// written names by the stored row's value; an empty value or 0 names no row. Throws
// db::DbError.
ZY_EXPORT std::optional<OwnerRow> goneNamedRow(const QSqlDatabase &db, const QSqlRecord &stored, const FormChanges &changes);
// Tells the clerk that a write did nothing since the row it names (`which`: "Der
// Ansprechpartner „Schulz“") was deleted at another workstation meanwhile, followed by the
// caller's sentence of what was not done.
ZY_EXPORT void tellRowGone(const QString &which, const QString &notDone);

// A column a grid shows, with its caption and display form.
struct GridCaption {
    const char *column;
    const char *caption;
    GridShow show = GridShow::General;
};

// A column of the grid that the user may edit; the other columns are shown only. The
// names are the caller's fixed names, never taken from input.
struct GridColumn {
    const char *column;
    GridValue kind;
    QStringList choices = {}; // GridValue::Choice
    const char *caption = nullptr; // named when a value is refused (else the grid's caption)
    NumberRule rule = {};          // GridValue::Currency, GridValue::Number: what the column takes
    // GridValue::Text: the one reading of what is typed (a chip's number as the chip reads
    // it); nullptr: the text as typed.
    QString (*reading)(const QString &typed) = nullptr;
};

// The editable data control of a bound grid (the form framework's QSqlTableModel,
// edit strategy OnManualSubmit; its grids edit through GridCellDelegate): the record
// source is a statement with bound values;
// edits of the editable columns stay pending until save() (or the grid leaves the row,
// see attachGrid) writes them, one bound UPDATE per changed row by the key, all rows of a
// save in one transaction. A row writes only its changed cells, and only while they still
// hold what the row showed when read (writeChangedCells). A text a column cannot take, or
// a number its rule does not take, is refused naming the column's caption (else the
// grid's), as a field refuses it; the cell keeps its value and shows the refused text
// (kRefusedTextRole) until it takes a value, and no save writes anything while a cell holds
// a refused text. The statements name
// the table written to as the caller gives it ("Zy.tblVWL"); Qt never sees that name,
// so it never quotes it.
class ZY_EXPORT GridDataControl : public QSqlTableModel {
    Q_OBJECT
public:
    explicit GridDataControl(QObject *parent = nullptr);

    // The data control's model is the control itself (the form framework takes it).
    GridDataControl *model() { return this; }

    // The table (or view written through) with owner, its key and the editable columns.
    void setWriteTarget(const QString &table, const QStringList &key, const QList<GridColumn> &editable);
    QString writeTable() const { return m_table; }
    QStringList keyColumns() const { return m_key; }
    QList<GridColumn> editableColumns() const { return m_editable; }

    // The statement ("?" for each value) and its values; runs only on refresh().
    void setRecordSource(const QString &sql, const QVariantList &values = {});
    QString recordSource() const { return m_sql; }
    QVariantList recordValues() const { return m_values; }
    // Runs the record source again on the session's OLE DB connection; pending edits are
    // dropped (but not when the error routine opened that connection anew: then they are
    // kept for the rows of the same key). An empty record source leaves the model as it is,
    // and so does a read that fails. Throws db::DbError.
    void refresh();
    // The same, but what the user typed and has not saved yet is typed again into the rows
    // of the same key, so that it stays pending; each edited cell keeps the value it had
    // when first read, so that its save still finds a change made elsewhere meanwhile.
    // Throws db::DbError.
    void refreshKeepingEdits();
    bool select() override;

    // Writes the pending edits in one transaction and reads the rows again; nothing
    // pending: nothing runs. When a row was changed at another workstation since it was
    // read, nothing is written: the rows are read again with the edits kept pending, and
    // the clerk is told (tellRowNotWritten). While a cell holds a refused text nothing is
    // written either: the clerk is told which. False when something stays unwritten.
    // Throws db::DbError (the edits stay pending).
    bool save();
    // Edits not written yet: values taken, or texts refused.
    bool hasEdits() const { return isDirty() || !m_refused.isEmpty(); }
    // Drops every edit, the refused texts too: the rows show what was read, and nothing
    // is pending. (The table model's own revertAll() keeps the refused texts; the form
    // framework and the windows call this one.)
    void revertAll();
    // The lines naming the cells that hold a refused text; empty when none does.
    QStringList refusedCells() const;
    // Deletes the row by its key, only while it is stored as it was read (every column the
    // schema gives the write target), and reads the rows again; otherwise nothing is
    // deleted, the rows are read again with their edits kept, and the clerk is told
    // (tellRowNotDeleted). Throws db::DbError.
    void deleteRow(int row);
    // Why a cell may not be changed (column: its field) or a row not deleted (column
    // empty); empty when it may. Asked with the row as read.
    using RowLock = std::function<QString(const QSqlRecord &row, const QString &column)>;
    void setRowLock(RowLock lock) { m_rowLock = std::move(lock); }
    QString rowLock(int row, const QString &column = QString()) const;
    // The key values of a row as read (without pending edits).
    QVariantList keyOf(int row) const;
    // The other cells of a row as read, under the names the schema gives its columns: what
    // a delete or a command on the row holds the stored row to.
    QList<ShownCell> shownCellsOf(int row) const;
    // The row of that key, -1 when the rows no longer hold it: a row chosen before a read
    // is found again by its key, never by its place.
    int rowOf(const QVariantList &key) const;

    // The row the grid's rows hang on (the person of an account window): a save writes only
    // while it is stored, found in the save's transaction; otherwise nothing is written, the
    // edits stay pending and the clerk is told that it was deleted (tellRowGone). None: the
    // rows hang on nothing.
    void setOwnerRow(std::optional<OwnerRow> owner) { m_owner = std::move(owner); }
    const std::optional<OwnerRow> &ownerRow() const { return m_owner; }

    // Writes the pending edits when the grid's current row changes to another row; a
    // failure goes to the error routine under the given name. The grid makes no row current
    // that the clerk did not pick (widgets::currentOnlyWhenChosen).
    void attachGrid(QTableView *grid, const QString &routine);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The columns its grids show, with captions and display forms; the others are hidden
    // in the grids given to showIn(). Kept through every read and emptying.
    void setShownColumns(const QList<GridCaption> &columns) { m_shown = columns; }
    void showIn(QTableView *grid);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value as the column stores it, or nothing when the column cannot take it.
    static std::optional<QVariant> convert(const GridColumn &column, const QVariant &value);
    // The editable column at that position; nullptr for a column shown only.
    const GridColumn *editable(int column) const;

    // The typed values of the edited rows, by each row's key: what a read of the rows
    // would drop is typed again into the rows of the same key by retype().
    struct PendingCell {
        int column;
        QVariant value;
        QVariant asRead; // the value the cell had when first read
    };
    struct PendingRow {
        QVariantList key;
        QList<PendingCell> cells;
        int row = -1;
    };
    QList<PendingRow> pendingRows() const;
    // Which value an edited cell compares with when saved: the one it was first read with,
    // or the one stored now (after the clerk was told of a change made elsewhere).
    enum class AsRead { First, Stored };
    void retype(const QList<PendingRow> &pending, AsRead asRead);

protected:
    bool updateRowInTable(int row, const QSqlRecord &values) override;
    bool deleteRowFromTable(int row) override;
    bool insertRowIntoTable(const QSqlRecord &values) override;

private:
    void refreshKeepingEdits(AsRead asRead);
    QVariant asReadOf(int row, int column) const;
    QString captionOf(const GridColumn &column, int at) const;
    const GridCaption *shown(int column) const;
    void hideUnlisted(QTableView *grid) const;
    bool run(const QString &sql, const QVariantList &values);
    RowAsRead deleteAsRead(int row);

    QString m_sql;
    QVariantList m_values;
    QString m_table;
    QStringList m_key;
    QList<GridColumn> m_editable;
    std::exception_ptr m_failure;
    RowLock m_rowLock;
    std::optional<OwnerRow> m_owner;
    QList<GridCaption> m_shown;
    // The value each edited cell had when first read (also over a re-read that kept the
    // edit), by row and column of the rows shown.
    struct FirstRead {
        int row;
        int column;
        QVariant value;
    };
    QList<FirstRead> m_firstRead;
    // The refused texts by row and column; they go with the rows they were typed into.
    QHash<std::pair<int, int>, QString> m_refused;
};

} // namespace zy
