/*
 * Shows and edits the presents given to a customer's contacts. frmAktionen holds three lists: the
 * customer's contacts, the catalogue of presents, and the chosen contact's actions. The debit
 * functions below fill these lists, add and delete rows in the tables, and request printed lists.
 * fktDebAktionen opens the one window for a customer and fills contacts and catalogue; clicking a
 * contact runs fktDebAktShow, which loads that contact's actions and keeps a routine to load them
 * again. Cells typed in the catalogue or action grids are flagged and written only on save, and
 * each row is written only while the stored row still matches what was read. Before anything
 * reloads a list, and before the window closes, that list's pending edits are settled: saved or
 * dropped.
 */
#include "common/clsZyAllgemein.h"
#include "common/forms/griddatacontrol.h"
#include "platform/reptypes.h"
#include "common/waiting.h"
#include "common/zeitraum/zeitraum.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "platform/money.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace zy {

namespace {

// The one window. It is a QPointer, so it reads null once the window is deleted; instance()
// creates the window on demand, and loaded() never does.
QPointer<frmAktionen> g_actions;

// Set on a cell the user typed in since the list was filled or last saved. It is set by the
// itemChanged handler and cleared by markSaved; editedRows and writeEditedRows read it.
constexpr int kDirtyRole = Qt::UserRole + 1;
// A cell's value as the list was read: what a save finds still stored, or writes nothing.
constexpr int kReadRole = Qt::UserRole + 2;

// One column of a list, as both the model header and the grid's layout use it.
struct ListColumn {
    const char *caption;
    int width; // 0 hidden, -1 as it comes
    // Any value other than General gives the column a GridShowDelegate that formats amounts or
    // dates.
    GridShow show = GridShow::General;
};
// The first two columns of each list are the row's key (number and SN). Width 0 hides them, though
// keyOf and current still read them.
const ListColumn kContactColumns[] = {{"PaNr", 0}, {"PASN", 0}, {"Ansprechpartner", 200}, {"Bemerkung", 560}};
const ListColumn kCatalogueColumns[] = {{"PraesID", 0}, {"SN", 0}, {"Präsent", 230}, {"Wert", 70, GridShow::Currency}};
// All widths are -1 here: the constructor decides which of the two action panes shows each column,
// instead of setUpColumns.
const ListColumn kActionColumns[] = {{"AktionID", 0}, {"SN", 0},     {"Aktion", -1},  {"Empfänger", -1},
                                     {"Wert", -1, GridShow::Currency}, {"Datum", -1, GridShow::Date},
                                     {"Feedback", -1}};
// Index of "Datum". The action pane shows columns 2 to 5 (Aktion to Datum), and the feedback pane
// shows only column 6.
constexpr int kActionDate = 5;

// Indexed by button number 0 to 10, eleven entries. The nullptr entry, button 10, gets the caption
// "?" and no tooltip.
const char *const kTooltips[] = {"zur Präsenteliste hinzufügen", "Präsenteliste speichern", "Präsent löschen",
                                 "zur Präsenteliste hinzufügen", "zur Präsenteliste hinzufügen", "Präsenteliste speichern",
                                 "Präsent löschen", "Liste (dieses Präsent)", "Liste (Aktionszeitraum)",
                                 "Liste (dieser Kunde)", nullptr};

// The model starts with no rows and one column per entry. It is parented to the form, so it goes
// away with the form.
template <size_t N> QStandardItemModel *makeModel(QObject *parent, const ListColumn (&columns)[N])
{
    auto *m = new QStandardItemModel(0, int(N), parent);
    for (int c = 0; c < int(N); ++c)
        m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(columns[c].caption));
    return m;
}

// A width of 0 hides the column, a positive width fixes it, and -1 leaves the view's default
// width.
template <size_t N> void setUpColumns(QTableView *view, const ListColumn (&columns)[N])
{
    for (int c = 0; c < int(N); ++c) {
        view->setColumnHidden(c, columns[c].width == 0);
        if (columns[c].width > 0)
            view->setColumnWidth(c, columns[c].width);
        if (columns[c].show != GridShow::General) // the amounts are values of presents: never negative
            view->setItemDelegateForColumn(c, new GridShowDelegate(columns[c].show, view, NumberRule::paidAmount()));
    }
    setUpGridDisplay(view);
}

// Replaces every row of the model. A row shorter than the model gets empty trailing cells. A null
// or invalid value leaves the cell with no data at all, so both its edit value and its read value
// stay empty. An editableFrom of -1 locks the whole row; with 2, columns 0 and 1 (the key) stay
// read-only and only the data columns can be typed in.
void fill(QStandardItemModel *model, const QList<QVariantList> &rows, int editableFrom)
{
    model->removeRows(0, model->rowCount());
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < model->columnCount(); ++c) {
            auto *item = new QStandardItem;
            const QVariant v = c < row.size() ? row.at(c) : QVariant();
            if (!v.isNull() && v.isValid()) {
                item->setData(v, Qt::EditRole);
                // The value as read is kept next to the shown value, so a later save or delete can
                // compare against it even after the cell is typed over.
                item->setData(v, kReadRole);
            }
            // The key columns must stay as read, because keyOf finds rows by them.
            item->setEditable(editableFrom >= 0 && c >= editableFrom);
            items << item;
        }
        model->appendRow(items);
    }
}

// The rows of a list whose cells were edited.
QList<int> editedRows(QStandardItemModel *model)
{
    // Each row is counted once, at its first flagged cell, in ascending row order.
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->item(r, c) && model->item(r, c)->data(kDirtyRole).toBool()) {
                rows << r;
                break;
            }
    return rows;
}

// After a save: the rows are as stored, though the list is read again only afterwards.
void markSaved(QStandardItemModel *model)
{
    // setData emits itemChanged here too, so callers set m_filling around this call; otherwise the
    // handler would flag each cell dirty again. The read values stay as they are until the list is
    // filled anew.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (QStandardItem *item = model->item(r, c))
                item->setData(QVariant(), kDirtyRole);
}

// A null value that still carries its type (text here, date below), for a NULL written to a typed
// column.
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }

// A value cell as stored: the cells hold numbers (their delegate reads what is typed).
QVariant amount(const QVariant &v) { return db::moneyValue(db::moneyOf(v)); }

// The cells a list writes, from its first editable column on, in the table's form.
struct EditColumn {
    // Column name in the database table.
    const char *name;
    // How the cell value is converted before it is compared with the stored row or written.
    enum Form { Text, Amount, Date } form;
};
// These entries match catalogue columns 2 and 3 in order: an entry's index is its grid column
// minus kFirstEdit.
const EditColumn kCatalogueEdits[] = {{"Praesent", EditColumn::Text}, {"PraesWert", EditColumn::Amount}};
// These entries match action columns 2 to 6 (Aktion, Empfänger, Wert, Datum, Feedback) in the
// order of kActionColumns.
const EditColumn kActionEdits[] = {{"Praesent", EditColumn::Text},
                                   {"PaNameKmpl", EditColumn::Text},
                                   {"PraesWert", EditColumn::Amount},
                                   {"PraesDatum", EditColumn::Date},
                                   {"Feedback", EditColumn::Text}};
// The first editable column in both lists. It matches the editableFrom of 2 that fill is given for
// catalogue and actions.
constexpr int kFirstEdit = 2;

// Amounts pass through amount(). A date that does not convert to a valid QDate becomes a typed
// null date. Text becomes a string, so a number typed in a text column is written as its text, and
// an empty cell becomes a typed null text.
QVariant storedForm(const QVariant &v, EditColumn::Form form)
{
    switch (form) {
    case EditColumn::Amount: return amount(v);
    case EditColumn::Date: return v.toDate().isValid() ? QVariant(v.toDate()) : nullDate();
    case EditColumn::Text: break;
    }
    return v.isValid() && !v.isNull() ? QVariant(v.toString()) : nullText();
}

// A row's edited cells by its key (ID and SN), to be typed again over the list read anew.
struct TypedRow {
    // The row's ID and SN, as read from columns 0 and 1.
    QVariantList key;
    struct Cell {
        int column;
        QVariant value; // as the cell holds it
        QVariant read;  // as the list was read
    };
    // Only the cells flagged dirty, not the whole row.
    QList<Cell> cells;
};

// Reads columns 0 and 1. Two keys are equal only when both values compare equal as QVariants.
QVariantList keyOf(const QStandardItemModel *model, int row)
{
    return {model->data(model->index(row, 0)), model->data(model->index(row, 1))};
}

// Writes the edited cells of the list's rows in one transaction, each row only while its
// edited cells hold what the list read; a row changed or deleted elsewhere writes nothing
// of the save and says which. `typed` gets the edits either way. Throws db::DbError.
template <size_t N>
RowAsRead writeEditedRows(const QSqlDatabase &conn, QStandardItemModel *model, const QString &table, const QString &id,
                     const EditColumn (&columns)[N], QList<TypedRow> &typed)
{
    // The edited cells are gathered first, from the dirty flags. Cells beyond the last edit column
    // are ignored: for actions, N is 5, so only columns 2 to 6 are taken.
    for (int r : editedRows(model)) {
        TypedRow t{keyOf(model, r), {}};
        for (int c = kFirstEdit; c < kFirstEdit + int(N); ++c)
            if (const QStandardItem *item = model->item(r, c); item && item->data(kDirtyRole).toBool())
                t.cells << TypedRow::Cell{c, item->data(Qt::EditRole), item->data(kReadRole)};
        typed << t;
    }
    // Each cell change carries the column name, the value as read and the value as typed, both in
    // stored form. The read value lets writeRowsAsRead see whether the row changed elsewhere.
    QList<RowChange> rows;
    for (const TypedRow &t : std::as_const(typed)) {
        RowChange r{t.key, {}};
        for (const TypedRow::Cell &cell : t.cells) {
            const EditColumn &e = columns[cell.column - kFirstEdit];
            r.cells << CellChange{QLatin1String(e.name), storedForm(cell.read, e.form), storedForm(cell.value, e.form)};
        }
        rows << r;
    }
    // Rows are matched on the ID column together with SN, in the order of each TypedRow key.
    return writeRowsAsRead(conn, table, {id, QStringLiteral("SN")}, rows);
}

// The row of that key as the list read it, in the table's form, from its first editable
// column on: what a delete finds still stored, or deletes nothing. Empty when the list
// does not show the row.
template <size_t N>
QList<ShownCell> shownRow(const QStandardItemModel *model, const QVariantList &key, const EditColumn (&columns)[N])
{
    // Takes the first row with the key. The values come from the read role, not from what the cell
    // shows, so an unsaved edit in that row does not change what the delete compares against.
    QList<ShownCell> shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (keyOf(model, r) != key)
            continue;
        for (int c = 0; c < int(N); ++c)
            shown << ShownCell{QLatin1String(columns[c].name),
                               storedForm(model->index(r, kFirstEdit + c).data(kReadRole), columns[c].form)};
        break;
    }
    return shown;
}

// The edits of a refused save, pending again over the rows read anew.
void retype(QStandardItemModel *model, const QList<TypedRow> &typed, bool &filling)
{
    // setData emits itemChanged, so filling is set to keep the handler from recursing, and the
    // dirty flag is set here instead. A typed row whose key no longer appears in the reloaded list
    // loses its edits. The read values are the fresh ones, so the next save compares against what
    // is stored now.
    filling = true;
    for (int r = 0; r < model->rowCount(); ++r)
        for (const TypedRow &t : typed)
            if (t.key == keyOf(model, r))
                for (const TypedRow::Cell &cell : t.cells)
                    if (QStandardItem *item = model->item(r, cell.column)) {
                        item->setData(cell.value, Qt::EditRole);
                        item->setData(true, kDirtyRole);
                    }
    filling = false;
}

// "Wert" as typed, an amount of at least 0,00 €. A negative value is a typing slip, not a
// gift: it is refused here and `refused` set. nullopt for that and for a text that is no amount.
std::optional<Money> typedValue(frmAktionen *form, bool &refused)
{
    // The value field is shared by the action and catalogue inputs.
    const QString typed = form->control<QLineEdit>(QStringLiteral("ctlPraesWert"))->text();
    const std::optional<Money> value = Money::parse(typed);
    refused = refuseNegativeAmount(QStringLiteral("Wert"), value);
    return refused ? std::nullopt : value;
}

// Each lambda looks up loaded() on every call instead of capturing the form. A PendingEdits kept
// after the window is unloaded therefore reports no edits and saves or drops nothing.
PendingEdits listEdits(frmAktionen::Lists lists)
{
    return {QStringLiteral("Aktionen"),
            [lists] { return frmAktionen::loaded() && frmAktionen::loaded()->hasPendingEdits(lists); },
            [lists] {
                if (frmAktionen::loaded())
                    frmAktionen::loaded()->saveEdits(lists);
            },
            [lists] {
                if (frmAktionen::loaded())
                    frmAktionen::loaded()->discardEdits(lists);
            }};
}

// A bit test on the Lists flags. It is true when the two share any flag.
bool has(frmAktionen::Lists lists, frmAktionen::Lists one) { return (int(lists) & int(one)) != 0; }

// Hands the routine name, the SQL text (empty when there is none) and the step number to the
// general error handler.
void report(const QString &routine, const QString &sql, int step)
{
    clsZyAllgemein().fktVBErrorHandler(routine, sql, step);
}

// The two tables of each kind: customers, prospects.
QString actionTable(qint16 intKdIn)
{
    // Any nonzero kind picks the Int table; 0 picks the Deb table.
    return intKdIn != 0 ? QStringLiteral("Zy.tblIntAktionen") : QStringLiteral("Zy.tblDebAktionen");
}

} // namespace

// Builds the window: three grids, a fourth pane sharing the action model, an input band for date,
// present and value, and eleven command buttons.
frmAktionen::frmAktionen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAktionen"));
    setWindowTitle(QStringLiteral("Aktionen"));
    auto *layout = new QGridLayout(this);
    // Hidden fields hold the current customer's number, group and kind. fktDebAktionen sets them,
    // and hidden() reads them for every command.
    for (const char *name : {"nr", "gruppe", "intKdIn"}) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->hide();
    }
    m_contacts = makeModel(this, kContactColumns);
    m_catalogue = makeModel(this, kCatalogueColumns);
    m_actions = makeModel(this, kActionColumns);
    // The grids are named TDBGrid1 to TDBGrid3 after their position, and they select whole rows.
    QStandardItemModel *models[3] = {m_contacts, m_catalogue, m_actions};
    for (int i = 0; i < 3; ++i) {
        m_grids[i] = new QTableView(this);
        m_grids[i]->setObjectName(QStringLiteral("TDBGrid%1").arg(i + 1));
        m_grids[i]->setModel(models[i]);
        m_grids[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Only the contact grid is locked outright; in the catalogue and actions, fill locks just the
    // key columns.
    m_grids[0]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpColumns(m_grids[0], kContactColumns);
    setUpColumns(m_grids[1], kCatalogueColumns);
    // The actions in two panes: the action itself, and its feedback.
    m_feedback = new QTableView(this);
    m_feedback->setObjectName(QStringLiteral("TDBGrid3Feedback"));
    m_feedback->setModel(m_actions);
    // The feedback pane shares the action pane's selection model. Choosing a row in either pane
    // chooses it in both, and current() reads the action row from m_grids[2].
    m_feedback->setSelectionModel(m_grids[2]->selectionModel());
    m_feedback->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < int(std::size(kActionColumns)); ++c) {
        // For example, columns 0 and 1 are hidden in both panes, columns 2 to 5 show in the action
        // pane, and column 6 (Feedback) shows only in the feedback pane.
        m_grids[2]->setColumnHidden(c, c < 2 || c > kActionDate);
        m_feedback->setColumnHidden(c, c != kActionDate + 1);
        // Delegates go on the action pane only. The feedback column is General and needs none.
        if (kActionColumns[c].show != GridShow::General)
            m_grids[2]->setItemDelegateForColumn(c, new GridShowDelegate(kActionColumns[c].show, m_grids[2], NumberRule::paidAmount()));
    }
    setUpGridDisplay(m_grids[2]);
    setUpGridDisplay(m_feedback);

    // Layout rows: 0 contacts, 1 input band, 2 buttons, 3 catalogue, middle buttons and the two
    // action panes.
    layout->addWidget(m_grids[0], 0, 0, 1, 3);
    auto *band = new QHBoxLayout;
    auto *date = new widgets::ZyDatePicker(this);
    date->setObjectName(QStringLiteral("ctlPraesDatum"));
    auto *present = new QLineEdit(this);
    present->setObjectName(QStringLiteral("ctlPraesent"));
    auto *value = new QLineEdit(this);
    value->setObjectName(QStringLiteral("ctlPraesWert"));
    band->addWidget(new QLabel(QStringLiteral("Datum"), this));
    band->addWidget(date);
    band->addWidget(new QLabel(QStringLiteral("Präsent"), this));
    band->addWidget(present);
    band->addWidget(new QLabel(QStringLiteral("Wert"), this));
    band->addWidget(value);
    layout->addLayout(band, 1, 0, 1, 3);

    // The captions are long: the buttons beside the lists stand in two rows, so each stays
    // readable on a screen 1024 pixels wide.
    auto *left = new QGridLayout, *right = new QGridLayout;
    auto *middle = new QVBoxLayout;
    // How many buttons each side's grid has taken, to give each button its row and column.
    int placed[2] = {0, 0};
    for (int i = 0; i <= 10; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("ctlComButton%1").arg(i));
        if (kTooltips[i]) {
            b->setToolTip(QString::fromUtf8(kTooltips[i]));
            b->setText(QString::fromUtf8(kTooltips[i]));
        } else {
            b->setText(QStringLiteral("?"));
        }
        // A button starts disabled while isWaiting reports a wait pending for it on this form.
        b->setEnabled(!isWaiting(objectName(), QStringLiteral("ctlComButton_%1").arg(i)));
        // The index is captured by value, so each button reports its own number to clicked().
        connect(b, &QPushButton::clicked, this, [this, i] { clicked(i); });
        // Buttons 3 and 10 stand in the middle column between catalogue and actions, outside the
        // two side grids.
        if (i == 3 || i == 10) {
            middle->addWidget(b);
            continue;
        }
        // Left side, two per row: buttons 0 and 1 in the first row, 2 and 7 in the second. Right
        // side, three per row: 4, 5 and 6 in the first, 8 and 9 in the second.
        const int side = i <= 2 || i == 7 ? 0 : 1;
        const int perRow = side == 0 ? 2 : 3;
        (side == 0 ? left : right)->addWidget(b, placed[side] / perRow, placed[side] % perRow);
        ++placed[side];
    }
    layout->addLayout(left, 2, 0);
    layout->addLayout(right, 2, 2);
    layout->addWidget(m_grids[1], 3, 0);
    layout->addLayout(middle, 3, 1);
    auto *panes = new QHBoxLayout;
    // The action pane gets twice the width of the feedback pane.
    panes->addWidget(m_grids[2], 2);
    panes->addWidget(m_feedback, 1);
    layout->addLayout(panes, 3, 2);

    // A typed cell is flagged dirty. Filling and saving set m_filling, so their own setData calls
    // flag nothing.
    for (QStandardItemModel *m : {m_catalogue, m_actions})
        connect(m, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
            if (m_filling)
                return;
            // Setting the flag emits itemChanged again; m_filling stops that second call from
            // recursing.
            m_filling = true;
            item->setData(true, kDirtyRole);
            m_filling = false;
        });
    // Records where the pointer is over the contact grid, for placing the remark editor.
    m_grids[0]->viewport()->installEventFilter(this);
    connect(m_grids[0], &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A click on the remark column (3) opens the remark editor for the chosen contact, placed
        // near the pointer, instead of loading the contact's actions.
        if (index.column() == 3) {
            debit::fktDebBemBerb(hidden("nr"), hidden("gruppe"), qint16(hidden("intKdIn").toInt()), current(m_contacts, 0),
                                 current(m_contacts, 1));
            if (frmDebBemBearb *editor = frmDebBemBearb::loaded())
                editor->move(remarkEditorPlace());
            return;
        }
        contactClicked();
    });
    // Clicking a catalogue header sorts by that column. Column 0, the hidden ID, is never sorted.
    m_grids[1]->horizontalHeader()->setSectionsClickable(true);
    connect(m_grids[1]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column > 0)
            sortCatalogue(column);
    });
    // Registered under the window's name for both lists, so code outside this window can ask for
    // its edits to be settled.
    registerPendingEdits(objectName(), listEdits(Lists::Both));
}

PendingEdits frmAktionen::pendingEdits(Lists lists) const { return listEdits(lists); }

// True when any row of a named list has a flagged cell.
bool frmAktionen::hasPendingEdits(Lists lists) const
{
    return (has(lists, Lists::Catalogue) && !editedRows(m_catalogue).isEmpty())
        || (has(lists, Lists::Actions) && !editedRows(m_actions).isEmpty());
}

// The catalogue is saved before the actions. A catalogue failure that db::outsideFailure does not
// count as the database being away still lets the actions save.
void frmAktionen::saveEdits(Lists lists)
{
    // Each list on its own, reported under the name of its save button.
    if (has(lists, Lists::Catalogue)) {
        try {
            saveCatalogue();
        } catch (const std::exception &e) {
            report(QStringLiteral("frmAktionen.Präsenteliste speichern"), QString(), 1);
            // With the database away the actions cannot be written either: the clerk is
            // told once, and both lists keep their edits.
            if (db::outsideFailure(e))
                return;
        }
    }
    if (has(lists, Lists::Actions)) {
        try {
            saveActions();
        } catch (const std::exception &) {
            report(QStringLiteral("frmAktionen.Aktionen speichern"), QString(), 5);
        }
    }
}

// The catalogue's edits are dropped by reading it anew from the database. The actions are read
// again through the routine stored by fillActions; when none is stored, their edits stay.
void frmAktionen::discardEdits(Lists lists)
{
    try {
        if (has(lists, Lists::Catalogue))
            fillCatalogue();
    } catch (const std::exception &) {
        report(QStringLiteral("frmAktionen"), QString(), 0);
    }
    // A copy: reading the actions again replaces the routine.
    if (const std::function<void()> reread = m_rereadActions; has(lists, Lists::Actions) && reread)
        reread();
}

// Closing waits until the pending edits of both lists are saved or dropped; if they are kept, the
// window stays open.
void frmAktionen::closeEvent(QCloseEvent *event)
{
    if (!settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Created without a parent, so the window stands on its own as a top-level window.
frmAktionen *frmAktionen::instance()
{
    if (!g_actions)
        g_actions = new frmAktionen;
    return g_actions;
}

frmAktionen *frmAktionen::loaded() { return g_actions; }

void frmAktionen::unload()
{
    // The window is deleted; the pointer is reset explicitly as well.
    delete g_actions.data();
    g_actions = nullptr;
}

QWidget *frmAktionen::control(const QString &name) const { return findChild<QWidget *>(name); }

QPushButton *frmAktionen::button(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("ctlComButton%1").arg(index));
}

// Numbered from 1: 1 is contacts, 2 the catalogue, 3 the action pane (not the feedback pane). Any
// other number gives nullptr.
QTableView *frmAktionen::grid(int number) const { return number >= 1 && number <= 3 ? m_grids[number - 1] : nullptr; }

QString frmAktionen::hidden(const char *name) const
{
    auto *e = control<QLineEdit>(QString::fromLatin1(name));
    return e ? e->text() : QString();
}

// The view is picked by which model is passed. With no current row, or a cell that holds no data,
// the answer is vb::Null, which callers test with vb::isNull.
QVariant frmAktionen::current(QStandardItemModel *model, int column) const
{
    const QTableView *view = model == m_contacts ? m_grids[0] : model == m_catalogue ? m_grids[1] : m_grids[2];
    const int row = view->currentIndex().row();
    if (row < 0 || row >= model->rowCount())
        return vb::Null();
    const QVariant v = model->data(model->index(row, column), Qt::EditRole);
    return v.isValid() ? v : vb::Null();
}

void frmAktionen::fillContacts(const QList<QVariantList> &rows)
{
    // The flag is set around fill as in the other lists, though the contact grid is not editable.
    m_filling = true;
    fill(m_contacts, rows, -1);
    m_filling = false;
}

// Reads the whole catalogue, highest value first. The value becomes a double so the amount
// delegate and sorting see a number; a NULL value leaves the cell empty.
void frmAktionen::fillCatalogue()
{
    db::Result r = db::exec(debit::debit().connection(),
                            QStringLiteral("SELECT PraesID,SN,Praesent,PraesWert FROM Zy.tblPraesente ORDER BY PraesWert DESC"));
    QList<QVariantList> rows;
    while (r.next())
        rows << QVariantList{r.value(0), r.value(1), r.value(2), r.value(3).isNull() ? QVariant() : QVariant(r.value(3).toDouble())};
    m_filling = true;
    fill(m_catalogue, rows, 2);
    m_filling = false;
}

// Keeps the routine that reads this same list again, which discardEdits calls to drop the action
// edits.
void frmAktionen::fillActions(const QList<QVariantList> &rows, std::function<void()> reread)
{
    m_rereadActions = std::move(reread);
    m_filling = true;
    fill(m_actions, rows, 2);
    m_filling = false;
}

// m_sortMarker remembers each column's last direction. The first click sorts ascending and the
// next descending; for example, Wert runs from cheapest to dearest, then back. Sorting uses the
// edit role, so amounts sort by value, not by text.
void frmAktionen::sortCatalogue(int column)
{
    const bool ascending = m_sortMarker[column] == 0;
    m_sortMarker[column] = ascending ? 1 : 0;
    m_catalogue->setSortRole(Qt::EditRole);
    m_catalogue->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmAktionen::contactClicked()
{
    // With no contact chosen, the action list stays as it is.
    if (m_grids[0]->currentIndex().row() < 0)
        return;
    // The contact chosen, by its key: the save below may read the lists again.
    const QVariant paNr = current(m_contacts, 0), paSn = current(m_contacts, 1);
    // The contact's actions replace the list: what was typed in it is saved or dropped first.
    if (!settlePendingEdits(pendingEdits(Lists::Actions)))
        return;
    // Loads the chosen contact's actions for the customer held in the hidden fields.
    debit::fktDebAktShow(hidden("nr"), hidden("gruppe"), qint16(hidden("intKdIn").toInt()), paNr, paSn);
}

// Nothing is written when no row is edited, or when refuseSaveOfRefusedCells turns the save down
// for refused cells. After writing, the flags are cleared and the list is read anew. If
// writeEditedRows did not answer Done, retype puts the typed edits back as pending over the new
// rows; it must follow fillCatalogue, because it finds rows by their key in the list just read.
void frmAktionen::saveCatalogue()
{
    if (editedRows(m_catalogue).isEmpty() || refuseSaveOfRefusedCells(refusedCells(m_catalogue)))
        return;
    QList<TypedRow> typed;
    const RowAsRead written = writeEditedRows(debit::debit().connection(), m_catalogue, QStringLiteral("Zy.tblPraesente"),
                                              QStringLiteral("PraesID"), kCatalogueEdits, typed);
    m_filling = true;
    markSaved(m_catalogue);
    m_filling = false;
    fillCatalogue();
    if (written != RowAsRead::Done) {
        retype(m_catalogue, typed, m_filling);
        tellRowNotWritten(written);
    }
}

// The flags are cleared before contactClicked, because contactClicked settles pending action
// edits. Without markSaved it would ask about edits just written. The action list is then read
// again for the chosen contact, and a refused save's edits are typed back over it.
void frmAktionen::saveActions()
{
    if (editedRows(m_actions).isEmpty() || refuseSaveOfRefusedCells(refusedCells(m_actions)))
        return;
    const qint16 kind = qint16(hidden("intKdIn").toInt());
    QList<TypedRow> typed;
    const RowAsRead written = writeEditedRows(debit::debit().connection(), m_actions, actionTable(kind),
                                              QStringLiteral("AktionID"), kActionEdits, typed);
    m_filling = true;
    markSaved(m_actions);
    m_filling = false;
    contactClicked();
    if (written != RowAsRead::Done) {
        retype(m_actions, typed, m_filling);
        tellRowNotWritten(written);
    }
}

// Builds a filter and sort order for the printed action list, then sends them as a command. Button
// 7 lists the chosen present, button 8 an action period, and any other button this customer (kind
// 1).
void frmAktionen::requestList(int button)
{
    QString filter, sort;
    int kind = 0;
    if (button == 7) {
        const QVariant present = current(m_catalogue, 2);
        if (vb::isNull(present))
            return;
        QString name = vb::toString(present);
        // Both kinds of quote are doubled: single quotes for the SQL literal, double quotes
        // because the filter sits in a double-quoted command argument. For example, O'Neil becomes
        // O''Neil.
        name.replace(QLatin1Char('\''), QStringLiteral("''")).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        filter = QStringLiteral("Praesent='") + name + QLatin1Char('\'');
        sort = QStringLiteral("Praesent");
    } else if (button == 8) {
        // Both ends are asked as a day or a calendar week. The filter runs from the first day of
        // the start to the last day of the end, and a cancelled prompt (lngJahr 0) sends nothing.
        const ZeitraumWerte first = fktAllZeitraum(QStringLiteral("Aktionszeitraum Beginn"), 3);
        if (first.lngJahr == 0)
            return;
        const ZeitraumWerte last = fktAllZeitraum(QStringLiteral("Aktionszeitraum Ende"), 3);
        if (last.lngJahr == 0)
            return;
        filter = QStringLiteral("PraesDatum>=") + first.strVon + QStringLiteral(" AND PraesDatum<=") + last.strBis;
        sort = QStringLiteral("plz");
    } else {
        const QString table = hidden("intKdIn").toInt() != 0 ? QStringLiteral("tblIntAktionen") : QStringLiteral("tblDebAktionen");
        filter = QStringLiteral("%1.nr=%2 AND %1.gruppe=%3").arg(table, hidden("nr"), hidden("gruppe"));
        sort = QStringLiteral("nr");
        kind = 1;
    }
    debit::debit().command().write(CommandKind::Function,
                                   QStringLiteral("fktDebAktListe(%1,\"%2\",\"%3\")").arg(kind).arg(filter, sort));
}

// Records the pointer in the contact viewport's coordinates on move, press and release. The event
// is never consumed.
bool frmAktionen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grids[0]->viewport()
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease))
        m_pointer = static_cast<QMouseEvent *>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

// Converts twips at 15 per pixel, in integer division: 6400 / 15 gives 426 and 620 / 15 gives 41.
// With the window at (10, 20) and the pointer at (500, 100), the editor goes to (84, 161).
QPoint frmAktionen::remarkEditorPlace() const
{
    // 620 twips below and 6400 twips left of the pointer, from this window's corner.
    const QRect g = geometry();
    return {g.left() + m_pointer.x() - 6400 / 15, g.top() + m_pointer.y() + 620 / 15};
}

// Runs the command of button index, 0 to 10. An exception is reported under that command's name,
// with the index as the step.
void frmAktionen::clicked(int index)
{
    const QString nr = hidden("nr"), gruppe = hidden("gruppe");
    const qint16 kind = qint16(hidden("intKdIn").toInt());
    // The catalogue, save and list commands have no report of their own: ours.
    static const char *const names[] = {"fktDebPraesNeu", "frmAktionen.Präsenteliste speichern", "fktDebPraesDel",
                                        nullptr, nullptr, "frmAktionen.Aktionen speichern", nullptr,
                                        "frmAktionen.Liste", "frmAktionen.Liste", "frmAktionen.Liste", nullptr};
    // The rows to delete are taken before a save reads their list again.
    const QVariant presentId = current(m_catalogue, 0), presentSn = current(m_catalogue, 1);
    const QVariant actionId = current(m_actions, 0), actionSn = current(m_actions, 1);
    const QVariant paNr = current(m_contacts, 0), paSn = current(m_contacts, 1);
    // Adding or deleting reads the list again: its edits are saved or dropped first.
    if ((index == 0 || index == 2) && !settlePendingEdits(pendingEdits(Lists::Catalogue)))
        return;
    if ((index == 3 || index == 4 || index == 6) && !settlePendingEdits(pendingEdits(Lists::Actions)))
        return;
    try {
        switch (index) {
        case 0: debit::fktDebPraesNeu(); break;
        case 1: saveCatalogue(); break;
        case 2:
            // With no present chosen, the delete button does nothing.
            if (!vb::isNull(presentId))
                debit::fktDebPraesDel(presentId, presentSn);
            break;
        case 3:
        // Button 3 adds the present chosen in the catalogue; button 4 adds the present and value
        // typed in the band.
        case 4: debit::fktDebAktNeu(nr, gruppe, kind, paNr, paSn, index == 3); break;
        case 5: saveActions(); break;
        case 6:
            debit::fktDebAktDel(nr, gruppe, kind, paNr, paSn, actionId, actionSn);
            break;
        case 7:
        case 8:
        case 9: requestList(index); break;
        case 10: clsZyAllgemein().fktVBAllHelp(QStringLiteral("test_destination")); break;
        default: break;
        }
    } catch (const std::exception &) {
        // names has an entry for every button index from 0 to 10; a null entry falls back to
        // "frmAktionen".
        report(QString::fromUtf8(names[index] ? names[index] : "frmAktionen"), QString(), index);
    }
}

namespace debit {

namespace {

// Used as the SN of new rows.
int installation() { return vb::toLong(clsZyAllgemein().fktPsyGet(16, 1)); }

} // namespace

// Opens the window for one customer and fills its contacts and catalogue. step follows progress
// for the error report. Keys that are not numeric end the call silently, and the answer is always
// an empty QVariant.
QVariant fktDebAktionen(const QVariant &varKNr, const QVariant &varGrp, qint16 intKdIn)
{
    int step = 5550;
    QString sql;
    try {
        if (!vb::isNumeric(varKNr))
            return {};
        const qint32 nr = vb::toLong(varKNr);
        step = 5551;
        if (!vb::isNumeric(varGrp))
            return {};
        const qint32 gruppe = vb::toLong(varGrp);
        step = 5552;
        const QString procedure = intKdIn != 0 ? QStringLiteral("prcInAnspID") : QStringLiteral("prcKdAnspID");
        step = 5553;
        // Decided before instance() runs, because instance() creates the window when none is
        // loaded.
        const bool first = !frmAktionen::loaded();
        frmAktionen *form = frmAktionen::instance();
        // The window is read again, for this or another customer: its edits are saved or
        // dropped first; kept, the window stays as it is.
        if (!first && !settlePendingEdits(form->pendingEdits())) {
            form->show();
            form->raise();
            return {};
        }
        // On first opening, the date field starts at today, and the action list is loaded for
        // number -1 with zeros for the other keys.
        if (first) {
            form->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"))->setCurrentDate(Clock::today());
            fktDebAktShow(-1, 0, 0, 0, 0);
        }
        form->show();
        form->raise();
        const db::ProcArgs args{{QStringLiteral("lngKNr"), nr}, {QStringLiteral("lngGrp"), gruppe}};
        // Kept only as the SQL text for the error report.
        sql = db::Procedures::callText(procedure, args);
        step = 5554;
        // The hidden fields take the new customer before the contacts are filled, so later clicks
        // act for this customer.
        form->control<QLineEdit>(QStringLiteral("nr"))->setText(QString::number(nr));
        form->control<QLineEdit>(QStringLiteral("gruppe"))->setText(QString::number(gruppe));
        form->control<QLineEdit>(QStringLiteral("intKdIn"))->setText(QString::number(intKdIn));
        step = 5555;
        const db::ProcResult contacts = db::Procedures::call(debit().connection(), procedure, args);
        step = 5556;
        QList<QVariantList> rows;
        // The procedure's columns are taken by name and laid out in the order of kContactColumns.
        const int columns[] = {contacts.columnIndex(QStringLiteral("PaNr")), contacts.columnIndex(QStringLiteral("PASN")),
                               contacts.columnIndex(QStringLiteral("AP")), contacts.columnIndex(QStringLiteral("Bemerkung"))};
        for (int r = 0; r < contacts.rows.size(); ++r) {
            QVariantList row;
            for (int c : columns)
                row << contacts.value(r, c);
            rows << row;
        }
        form->fillContacts(rows);
        step = 5557;
        // Kept only for the error report; fillCatalogue runs its own statement.
        sql = QStringLiteral("SELECT PraesID,SN,Praesent,PraesWert FROM Zy.tblPraesente ORDER BY Praeswert DESC");
        step = 5558;
        form->fillCatalogue();
        step = 5559;
    } catch (const std::exception &) {
        report(QStringLiteral("fktDebAktionen"), sql, step);
    }
    return {};
}

// Loads one contact's actions, newest date first, with the highest AktionID first on the same day.
// Keys that are not numeric end the call without touching the list.
QVariant fktDebAktShow(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                       const QVariant &paSnArg)
{
    int step = 5650;
    QString sql;
    try {
        if (!numericKeys({nrArg, gruppeArg, paNrArg, paSnArg}, step))
            return {};
        step = 5654;
        sql = QStringLiteral("SELECT AktionID, SN, Praesent, PaNameKmpl, PraesWert, PraesDatum, Feedback FROM %1 "
                             "WHERE (nr=?) AND (gruppe=?) AND (PaNr=?) AND (PASN=?) ORDER BY PraesDatum DESC, AktionID DESC")
                  .arg(actionTable(intKdIn));
        step = 5655;
        db::Result r = db::exec(debit().connection(), sql,
                                {vb::toLong(nrArg), vb::toLong(gruppeArg), vb::toLong(paNrArg), vb::toLong(paSnArg)});
        QList<QVariantList> rows;
        while (r.next()) {
            QVariantList row;
            for (int c = 0; c < 7; ++c) {
                const QVariant v = r.value(c);
                // Wert (4) becomes a double and Datum (5) a QDate, matching what storedForm and
                // the delegates expect; NULLs stay empty cells.
                row << (v.isNull() ? QVariant() : c == 4 ? QVariant(v.toDouble()) : c == 5 ? QVariant(v.toDate()) : v);
            }
            rows << row;
        }
        step = 5656;
        // The routine captures these keys by value, so discardEdits reloads this same contact even
        // after the hidden fields change.
        frmAktionen::instance()->fillActions(rows, [=] { fktDebAktShow(nrArg, gruppeArg, intKdIn, paNrArg, paSnArg); });
    } catch (const std::exception &) {
        report(QStringLiteral("fktDebAktShow"), sql, step);
    }
    return {};
}

// Inserts an action for the chosen contact, taken either from the catalogue (bolAusListe) or from
// the typed fields, then reloads the contact's actions. Each input mistake shows a message and
// inserts nothing.
QVariant fktDebAktNeu(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                      const QVariant &paSnArg, bool bolAusListe)
{
    int step = 5600;
    QString sql;
    try {
        if (!numericKeys({nrArg, gruppeArg, paNrArg, paSnArg}, step))
            return {};
        step = 5604;
        const QString table = actionTable(intKdIn);
        frmAktionen *form = frmAktionen::instance();
        step = 5605;
        // An empty date records nothing; a text that is no date is named, each time.
        const DateReading typedDay = form->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"))->takeDay();
        if (!typedDay.isDay())
            return {};
        const QDate date = *typedDay.day();
        step = 5606;
        // The recipient is the chosen contact's name column; with no contact chosen, it is empty
        // text.
        const QVariant ap = form->current(form->contacts(), 2);
        const QString recipient = vb::isNull(ap) ? QStringLiteral("") : vb::toString(ap);
        step = 5607;
        QString present;
        Money value;
        if (bolAusListe) {
            step = 5609;
            const QVariant name = form->current(form->catalogue(), 2);
            // No present chosen is an input mistake, as the typed fields' are.
            if (vb::isNull(form->current(form->catalogue(), 0))) {
                Prompt::message(QStringLiteral("Bitte wählen Sie ein Präsent aus!"), MsgIcon::Warning);
                return {};
            }
            present = vb::isNull(name) ? QStringLiteral("") : vb::toString(name);
            // A value that does not read as money falls back to a default Money().
            value = db::moneyOf(form->current(form->catalogue(), 3)).value_or(Money());
        } else {
            step = 5608;
            present = form->control<QLineEdit>(QStringLiteral("ctlPraesent"))->text();
            if (present.isEmpty()) {
                Prompt::message(QStringLiteral("Bitte geben Sie eine Aktion ein!"), MsgIcon::Warning);
                return {};
            }
            // typedValue reports a refused negative amount itself, so only a missing amount gets
            // the message below.
            bool refused = false;
            const std::optional<Money> typed = typedValue(form, refused);
            if (refused)
                return {};
            if (!typed) {
                Prompt::message(QStringLiteral("Bitte geben Sie einen Wert ein!"), MsgIcon::Warning);
                return {};
            }
            value = *typed;
        }
        sql = QStringLiteral("INSERT INTO %1 (SN, nr, gruppe, PaNr, PASN, PaNameKmpl, Praesent, PraesWert, PraesDatum) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table);
        step = 5610;
        // The new row's SN is the installation value; the date is the day taken from the date
        // field.
        db::exec(debit().connection(), sql,
                 {installation(), vb::toLong(nrArg), vb::toLong(gruppeArg), vb::toLong(paNrArg), vb::toLong(paSnArg),
                  recipient, present, db::moneyValue(value), date});
        step = 5611;
        fktDebAktShow(nrArg, gruppeArg, intKdIn, paNrArg, paSnArg);
    } catch (const std::exception &) {
        report(QStringLiteral("fktDebAktNeu"), sql, step);
    }
    return {};
}

// Deletes one action after a Yes to the question, then reloads the contact's actions.
// tellRowNotDeleted runs after the reload, so its message stands over the current list.
QVariant fktDebAktDel(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                      const QVariant &paSnArg, const QVariant &aktionId, const QVariant &sn)
{
    int step = 5500;
    QString sql;
    try {
        if (!numericKeys({aktionId, sn, nrArg, gruppeArg, paNrArg, paSnArg}, step))
            return {};
        // Asked as every other delete asks.
        if (Prompt::message(QStringLiteral("Soll diese Aktion gelöscht werden?"), MsgIcon::Question, MsgButtons::YesNo)
            != MsgResult::Yes)
            return {};
        step = 5506;
        sql = QStringLiteral("DELETE FROM %1 WHERE (AktionID=?) AND (SN=?)").arg(actionTable(intKdIn));
        step = 5507;
        // Only while the action is stored as the list shows it.
        const QVariantList key{vb::toLong(aktionId), vb::toLong(sn)};
        const frmAktionen *form = frmAktionen::loaded();
        // The delete applies only while the stored row matches the read values the list shows.
        // With no window loaded, an empty row is passed.
        const RowAsRead done = deleteRowAsRead(debit().connection(), actionTable(intKdIn),
                                               {QStringLiteral("AktionID"), QStringLiteral("SN")}, key,
                                               form ? shownRow(form->actions(), key, kActionEdits) : QList<ShownCell>());
        step = 5508;
        fktDebAktShow(nrArg, gruppeArg, intKdIn, paNrArg, paSnArg);
        tellRowNotDeleted(done);
    } catch (const std::exception &) {
        report(QStringLiteral("fktDebAktDel"), sql, step);
    }
    return {};
}

// Adds a present to the catalogue from the typed name and value. An empty name adds nothing,
// without a word. It has no catch of its own: a database error reaches clicked, which reports it
// as fktDebPraesNeu.
QVariant fktDebPraesNeu()
{
    frmAktionen *form = frmAktionen::instance();
    const QString present = form->control<QLineEdit>(QStringLiteral("ctlPraesent"))->text();
    if (present.isEmpty())
        return {};
    bool refused = false;
    const std::optional<Money> value = typedValue(form, refused);
    if (!value) {
        // Nothing typed adds nothing; a text that is no amount is named.
        const QString typed = form->control<QLineEdit>(QStringLiteral("ctlPraesWert"))->text();
        if (!refused && !typed.trimmed().isEmpty())
            refuseAmount(QStringLiteral("Wert"), typed);
        return {};
    }
    // The SN is the installation value, like new actions.
    db::exec(debit().connection(), QStringLiteral("INSERT INTO Zy.tblPraesente (SN, Praesent, PraesWert) VALUES (?, ?, ?)"),
             {installation(), present, db::moneyValue(*value)});
    form->fillCatalogue();
    return {};
}

// Deletes one present after a Yes, only while it is stored as the catalogue read it, then reads
// the catalogue anew. Keys that are not numeric end the call silently.
QVariant fktDebPraesDel(const QVariant &praesId, const QVariant &sn)
{
    if (!vb::isNumeric(praesId) || !vb::isNumeric(sn))
        return {};
    if (Prompt::message(QStringLiteral("Soll dieses Präsent gelöscht werden?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return {};
    // Only while the present is stored as the catalogue shows it.
    const QVariantList key{vb::toLong(praesId), vb::toLong(sn)};
    // instance() creates the window when none is loaded, so the row check uses an empty catalogue
    // in that case.
    frmAktionen *form = frmAktionen::instance();
    const RowAsRead done = deleteRowAsRead(debit().connection(), QStringLiteral("Zy.tblPraesente"),
                                           {QStringLiteral("PraesID"), QStringLiteral("SN")}, key,
                                           shownRow(form->catalogue(), key, kCatalogueEdits));
    form->fillCatalogue();
    tellRowNotDeleted(done);
    return {};
}

} // namespace debit

} // namespace zy
