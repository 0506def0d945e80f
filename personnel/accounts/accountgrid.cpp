/*
 * Shows a person's account rows in an editable table and writes them back. AccountGrid joins a
 * QTableView to a GridDataControl and lays out the columns from an AccountGridColumn list. A
 * private delegate paints and edits the cells, a row is saved when another row becomes current,
 * and presses and releases on in-cell buttons become buttonClicked. AccountGridWindow wraps one
 * grid with new, save and delete buttons and hidden persnr and Fil fields that drive its query. It
 * settles unsaved edits through settlePendingEdits before reading again or closing. Two designs
 * describe the advance and transponder windows, each kept as one instance and opened through
 * fktPerAbschlOpen or fktPerTransponderOpen.
 */
#include "personnel/accounts/accountgrid.h"

#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/advances.h"
#include "personnel/accounts/transponders.h"
#include "personnel/record/personkind.h"
#include "platform/prompt.h"
#include "platform/widgets/rowchoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSet>
#include <QSqlQueryModel>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace zy {

namespace {

// Background brush for cells of columns whose grey flag is set.
const QColor kGrey(0xC0, 0xC0, 0xC0); // 12632256

// Formats, grey cells and drop-downs of the columns as the window describes them.
class AccountGridDelegate : public GridCellDelegate {
public:
    // The delegate keeps a pointer to the column list, so choices changed later by setChoices
    // reach the next editor. A null owner, as in drop-down lists, makes dropDown return null, so
    // those cells open no drop-down of their own.
    AccountGridDelegate(const QList<AccountGridColumn> *columns, AccountGrid *owner, QObject *parent)
        : GridCellDelegate(parent), m_columns(columns), m_owner(owner)
    {
    }

    const AccountGridColumn *column(const QModelIndex &index) const
    {
        // A header matches either the field name, ignoring case, or the caption exactly, because
        // layOut sets the caption as header text. For example, header "Betrag" finds the
        // AbschBetrag column. Columns not in the list give null.
        const QString name = index.model()->headerData(index.column(), Qt::Horizontal).toString();
        for (const AccountGridColumn &c : *m_columns)
            if (name.compare(QString::fromLatin1(c.field), Qt::CaseInsensitive) == 0
                || name == QString::fromUtf8(c.caption))
                return &c;
        return nullptr;
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridCellDelegate::initStyleOption(option, index);
        // Cells of columns outside the list keep the base formatting.
        const AccountGridColumn *c = column(index);
        if (!c)
            return;
        if (c->grey)
            option->backgroundBrush = kGrey;
        // A refused text stays shown until the cell takes a value.
        if (refusedTextOf(index).isEmpty())
            option->text = show(*c, index.data(Qt::EditRole));
    }

    static QString show(const AccountGridColumn &c, const QVariant &value)
    {
        // Invalid, null or empty-text values show as blank before gridText is asked to format
        // anything.
        if (!value.isValid() || value.isNull() || value.toString().isEmpty())
            return {};
        return gridText(c.show, value);
    }

    // The cell's button stands at its right end.
    static QRect buttonRect(const QRect &cell)
    {
        // The button is square, its side the smaller of the cell's height and width. For a cell at
        // x 0 with width 100 and height 20, the button spans x 80 to 99.
        const int width = std::min(cell.height(), cell.width());
        return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is painted normally first, and the "…" button is drawn over its right end.
        QStyledItemDelegate::paint(painter, option, index);
        const AccountGridColumn *c = column(index);
        if (!c || !c->button)
            return;
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QWidget *view = qobject_cast<QWidget *>(parent());
        // The view's own style is used when the delegate's parent is a widget, otherwise the
        // application style.
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, view);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // The click itself is the grid's (AccountGrid::eventFilter): here it only opens no editor.
        const AccountGridColumn *c = column(index);
        // Returning true marks a release inside the button as handled; releases elsewhere go on to
        // the base handling.
        if (c && c->button && event->type() == QEvent::MouseButtonRelease
            && buttonRect(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return true;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    const AccountGridDropDown *dropDown(const QModelIndex &index) const
    {
        const AccountGridColumn *c = column(index);
        return c && m_owner ? m_owner->dropDown(QString::fromLatin1(c->field)) : nullptr;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const AccountGridColumn *c = column(index);
        // A column with a drop-down gets a combo box whose list is a table over the drop-down's
        // source rows. The nested delegate formats those rows by the drop-down's own columns.
        if (const AccountGridDropDown *d = dropDown(index); d && d->source) {
            auto *box = new QComboBox(parent);
            auto *list = new QTableView(box);
            box->setModel(d->source);
            box->setView(list);
            list->setSelectionBehavior(QAbstractItemView::SelectRows);
            list->verticalHeader()->hide();
            list->setItemDelegate(new AccountGridDelegate(&d->columns, nullptr, list));
            const QSqlRecord fields = d->source->record();
            int shown = 0;
            // All source columns are hidden first. Then each listed drop-down column is shown with
            // its width and moved to the next place in list order, and unknown fields are skipped.
            for (int i = 0; i < fields.count(); ++i)
                list->setColumnHidden(i, true);
            for (const AccountGridColumn &dc : d->columns) {
                const int i = fields.indexOf(QString::fromLatin1(dc.field));
                if (i < 0)
                    continue;
                list->setColumnHidden(i, false);
                list->setColumnWidth(i, dc.width);
                list->horizontalHeader()->moveSection(list->horizontalHeader()->visualIndex(i), shown++);
                // The second shown column becomes the text of the closed box. With only one listed
                // column the box keeps showing model column 0.
                if (shown == 2)
                    box->setModelColumn(i);
            }
            // No row is preselected, so an editor closed without a pick keeps index −1, and
            // setModelData then writes nothing.
            box->setCurrentIndex(-1);
            // A pick is taken at once.
            auto *self = const_cast<AccountGridDelegate *>(this);
            connect(box, &QComboBox::activated, self, [self, box] {
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            return box;
        }
        // A fixed choice list gives an editable combo box, so text outside the list can still be
        // typed.
        if (c && !c->choices.isEmpty()) {
            auto *box = new QComboBox(parent);
            box->setEditable(true);
            box->addItems(c->choices);
            return box;
        }
        return GridCellDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const AccountGridColumn *c = column(index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && c) {
            // Offered again for correcting.
            if (const QString refused = refusedTextOf(index); !refused.isEmpty()) {
                line->setText(refused);
                return;
            }
            // Date and currency cells are edited in their shown form with the " €" suffix removed.
            // Other columns edit the raw value.
            line->setText(c->show == GridShow::Date || c->show == GridShow::Currency ? show(*c, index.data(Qt::EditRole)).remove(QStringLiteral(" €"))
                                                                                   : index.data(Qt::EditRole).toString());
            return;
        }
        // Drop-down editors get no preset value and open with no row picked.
        if (dropDown(index))
            return;
        GridCellDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (const AccountGridDropDown *d = dropDown(index)) {
            // The editor is a QComboBox here because createEditor built one for every column with
            // a drop-down and a source.
            const int picked = static_cast<QComboBox *>(editor)->currentIndex();
            if (picked >= 0 && d->source && d->text)
                model->setData(index, d->text(d->source->record(picked)));
            return;
        }
        GridCellDelegate::setModelData(editor, model, index);
    }

private:
    const QList<AccountGridColumn> *m_columns;
    AccountGrid *m_owner;
};

// Only unlocked columns wider than zero are handed to the write target as editable. Locked columns
// and hidden width-0 key columns are left out.
QList<GridColumn> editableOf(const QList<AccountGridColumn> &columns)
{
    QList<GridColumn> out;
    for (const AccountGridColumn &c : columns)
        if (!c.locked && c.width > 0)
            out << GridColumn{c.field, c.kind, c.choices, c.caption, c.rule, c.reading};
    return out;
}

} // namespace

AccountGrid::AccountGrid(const char *table, const QStringList &key, const QList<AccountGridColumn> &columns,
                         const QString &routine, QWidget *parent)
    : QObject(parent), m_columns(columns), m_routine(routine), m_grid(new QTableView(parent)), m_model(new GridDataControl(parent))
{
    m_model->setWriteTarget(QString::fromLatin1(table), key, editableOf(columns));
    m_grid->setModel(m_model);
    // A row goes by a delete, or the rows are read again: none is current until the clerk
    // picks one, also when the focus comes back to the grid.
    widgets::currentOnlyWhenChosen(m_grid);
    // layOut runs after every reset, so captions, hidden columns and order are set again on each
    // read.
    connect(m_model, &QAbstractItemModel::modelReset, this, &AccountGrid::layOut);
    // Only moving to a different row saves the row left. A first current row (invalid previous) or
    // a move within the row saves nothing.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (previous.isValid() && current.row() != previous.row())
                    save();
            });
    m_grid->setItemDelegate(new AccountGridDelegate(&m_columns, this, m_grid));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Mouse events on a table arrive at its viewport, so the filter is installed there.
    m_grid->viewport()->installEventFilter(this);
    // A reset between press and release marks the pressed button, so the release is then matched
    // by column alone.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_pressed)
            m_pressed->readAgain = true;
    });
}

// Returns the cell only if the point lies in its column's button square. Otherwise it returns an
// invalid index.
QModelIndex AccountGrid::buttonAt(const QPoint &pos) const
{
    const QModelIndex index = m_grid->indexAt(pos);
    const auto *delegate = static_cast<const AccountGridDelegate *>(m_grid->itemDelegate());
    const AccountGridColumn *c = index.isValid() ? delegate->column(index) : nullptr;
    if (!c || !c->button || !AccountGridDelegate::buttonRect(m_grid->visualRect(index)).contains(pos))
        return {};
    return index;
}

bool AccountGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A press makes its row current, which saves the row left, and that save reads the rows
    // again: they may stand in another order under the pointer by the release. The click is
    // for the row pressed, found again by its key.
    const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
    // Only left-button presses and releases on the viewport are handled here; everything else goes
    // to the base filter.
    if (watched != m_grid->viewport() || !(press || release)
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const QModelIndex at = buttonAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    // A press stores the key, column and row of the button pressed, or clears any earlier one.
    // Returning false lets the view still handle the press and make the row current.
    if (press) {
        m_pressed.reset();
        if (at.isValid())
            m_pressed = PressedButton{m_model->keyOf(at.row()), at.column(), at.row(), false};
        return false;
    }
    // Taking and clearing the stored press means each press yields at most one click.
    const std::optional<PressedButton> pressed = std::exchange(m_pressed, std::nullopt);
    // The release must land on a button in the pressed column, on the same row unless the rows
    // were read again. For example, a press on row 3 with key K, followed by a save that reorders
    // K to row 5, emits row rowOf(K) = 5 with the column's visual index.
    if (pressed && at.isValid() && at.column() == pressed->column && (pressed->readAgain || at.row() == pressed->row))
        emit buttonClicked(m_grid->horizontalHeader()->visualIndex(pressed->column), m_model->rowOf(pressed->key));
    return false;
}

// Every column whose field matches exactly, case included, takes the new list. The next editor
// opened uses it.
void AccountGrid::setChoices(const char *field, const QStringList &choices)
{
    for (AccountGridColumn &c : m_columns)
        if (qstrcmp(c.field, field) == 0)
            c.choices = choices;
}

void AccountGrid::setDropDown(AccountGridDropDown dropDown)
{
    // One drop-down per field: an earlier one with exactly the same field name is replaced, not
    // doubled.
    m_dropDowns.removeIf([&](const AccountGridDropDown &d) { return d.field == dropDown.field; });
    m_dropDowns << std::move(dropDown);
}

// The lookup ignores case, unlike the replacement in setDropDown.
const AccountGridDropDown *AccountGrid::dropDown(const QString &field) const
{
    for (const AccountGridDropDown &d : m_dropDowns)
        if (d.field.compare(field, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

void AccountGrid::pick(int row, const QString &field, int sourceRow)
{
    const AccountGridDropDown *d = dropDown(field);
    const int column = m_model->record().indexOf(field);
    // The call does nothing without a drop-down, source or text function, for an unknown field, or
    // for a source row out of range.
    if (!d || !d->source || !d->text || column < 0 || sourceRow < 0 || sourceRow >= d->source->rowCount())
        return;
    m_model->setData(m_model->index(row, column), d->text(d->source->record(sourceRow)));
}

// Every model column is hidden first. Each listed field then gets its caption, and those wider
// than zero are sized and moved to the next visual place in list order. Width-0 columns stay
// hidden, and fields not in the list stay hidden without a caption.
void AccountGrid::layOut()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QSqlRecord fields = m_model->record();
    for (int i = 0; i < fields.count(); ++i)
        m_grid->setColumnHidden(i, true);
    int visual = 0;
    for (const AccountGridColumn &c : std::as_const(m_columns)) {
        const int i = fields.indexOf(QString::fromLatin1(c.field));
        if (i < 0)
            continue;
        m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(c.caption));
        m_grid->setColumnHidden(i, c.width == 0);
        if (c.width > 0) {
            header->resizeSection(i, c.width);
            header->moveSection(header->visualIndex(i), visual++);
        }
    }
}

bool AccountGrid::save()
{
    // The cell being typed is part of the save: a text it refuses stops it.
    commitOpenEditor(m_grid);
    // With nothing edited there is nothing to write, and the save counts as done.
    if (!m_model->hasEdits())
        return true;
    // Each row with any dirty cell is checked in row order. The first problem text is shown as a
    // warning and stops the whole save, so no row is written.
    if (m_saveProblem) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            bool edited = false;
            for (int c = 0; c < m_model->columnCount() && !edited; ++c)
                edited = m_model->isDirty(m_model->index(row, c));
            if (!edited)
                continue;
            const QString problem = m_saveProblem(m_model->record(row));
            if (!problem.isEmpty()) {
                Prompt::message(problem, MsgIcon::Warning);
                return false;
            }
        }
    }
    try {
        // A thrown database failure goes to fktAllErrorHandler with the routine and record source,
        // and the save reports false.
        return m_model->save();
    } catch (const std::exception &) {
        fktAllErrorHandler(m_routine, m_model->recordSource(), 0);
        return false;
    }
}

bool AccountGrid::hasPendingEdits()
{
    // The open editor is committed first, so text still being typed counts as an edit.
    commitOpenEditor(m_grid);
    return m_model->hasEdits();
}

bool AccountGrid::remove(const QString &question, MsgIcon lockIcon)
{
    // The rows are read again after a delete: the cell being typed joins the edits kept.
    commitOpenEditor(m_grid);
    // A missing current row, a locked row or a "No" answer returns true without deleting. Only a
    // failing delete returns false.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount()) {
        tellNoRowChosen();
        return true;
    }
    // A non-empty lock text blocks the delete and is shown with the given icon.
    const QString locked = m_model->rowLock(row);
    if (!locked.isEmpty()) {
        Prompt::message(locked, lockIcon);
        return true;
    }
    if (Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return true;
    try {
        m_model->deleteRow(row);
        return true;
    } catch (const std::exception &) {
        fktAllErrorHandler(m_routine, m_model->recordSource(), 0);
        return false;
    }
}

QPushButton *AccountGrid::commandButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    // A click leaves the focus in the cell being typed, so that the command takes that
    // cell itself: a refusal shown on leaving the cell would swallow the click.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

AccountGridWindow::AccountGridWindow(const AccountWindowDesign &design, QWidget *parent)
    : QWidget(parent), m_design(design), m_grid(new AccountGrid(design.table, design.key, design.columns, QString::fromLatin1(design.name), this)),
      m_persnr(new QLineEdit(this)), m_fil(new QLineEdit(this))
{
    setObjectName(QString::fromLatin1(design.name));
    setWindowTitle(QString::fromUtf8(design.caption));
    // TDBGrid1 and Adodc1 are given object names alongside the two hidden fields.
    TDBGrid1()->setObjectName(QStringLiteral("TDBGrid1"));
    Adodc1()->setObjectName(QStringLiteral("Adodc1"));
    m_persnr->setObjectName(QStringLiteral("persnr"));
    m_fil->setObjectName(QStringLiteral("Fil"));
    // The hidden fields carry the current person's number and branch as text, read back by reload,
    // neu and tellWritten.
    m_persnr->hide();
    m_fil->hide();
    // Each row with edits is checked by saveProblem before the grid writes.
    if (design.saveProblem)
        m_grid->setSaveProblem(design.saveProblem);

    auto *bar = new QHBoxLayout;
    // New, save, delete: the pictures say it, the tooltips name it.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon};
    // Three buttons named ctlComButton(0) to (2) are built. A missing tooltip in the design leaves
    // an empty one.
    for (int i = 0; i < 3; ++i) {
        auto *b = AccountGrid::commandButton(this);
        b->setObjectName(QStringLiteral("ctlComButton(%1)").arg(i));
        b->setToolTip(design.tooltips.value(i));
        b->setIcon(style()->standardIcon(pictures[i]));
        bar->addWidget(b);
        m_buttons << b;
    }
    bar->addStretch();
    connect(m_buttons[0], &QPushButton::clicked, this, &AccountGridWindow::neu);
    connect(m_buttons[1], &QPushButton::clicked, this, &AccountGridWindow::save);
    connect(m_buttons[2], &QPushButton::clicked, this, &AccountGridWindow::remove);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(TDBGrid1());
    resize(700, 400);
    // The window's pending edits are registered under its object name.
    registerPendingEdits(objectName(), pendingEdits());
}

void AccountGridWindow::open(qint32 persnr, qint32 fil)
{
    // The rows are read again: what is typed into them is settled first.
    if (!settlePendingEdits(pendingEdits()))
        return;
    // The title is the design's prefix followed by the person number.
    setWindowTitle(QString::fromUtf8(m_design.titlePrefix) + QString::number(persnr));
    m_persnr->setText(QString::number(persnr));
    m_fil->setText(QString::number(fil));
    // The latest first; rows of one day the one entered last first, on either engine.
    QStringList order{QString::fromLatin1(m_design.orderBy)};
    for (const QString &k : std::as_const(m_design.key))
        order << k;
    // The rows are the employee's: typed into after the employee was deleted, they stay unwritten.
    Adodc1()->setOwnerRow(personRow(PersonKind::Employee, persnr, fil));
    // Number and branch are bound as parameters, not pasted into the SQL.
    Adodc1()->setRecordSource(QStringLiteral("SELECT * FROM %1 WHERE (persnr = ?) AND (Fil = ?) ORDER BY %2 DESC")
                                  .arg(QString::fromLatin1(m_design.table), order.join(QStringLiteral(" DESC, "))),
                              {persnr, fil});
    show();
    raise();
    reload();
}

void AccountGridWindow::reload()
{
    // The row lock is rebuilt before every read, so months settled since the last read are locked
    // too.
    if (m_design.rowLock)
        m_grid->setRowLock(m_design.rowLock(m_persnr->text().toInt(), m_fil->text().toInt()));
    m_grid->reload();
}

PendingEdits AccountGridWindow::pendingEdits()
{
    // The callbacks hold a QPointer: once the window is gone they report no edits and do nothing.
    // Discarding reverts every edit in Adodc1.
    const QPointer<AccountGridWindow> window(this);
    return {windowTitle(), [window] { return window && window->m_grid->hasPendingEdits(); },
            [window] {
                if (window)
                    window->save();
            },
            [window] {
                if (window)
                    window->Adodc1()->revertAll();
            }};
}

void AccountGridWindow::closeEvent(QCloseEvent *event)
{
    // A cancelled settling keeps the window open. Otherwise fktAllCloseWindow handles the close.
    if (!settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

void AccountGridWindow::neu()
{
    // The new row is read with the others: what is typed is settled first, so that
    // neither the new row nor a cancelled prompt drops it.
    if (!settlePendingEdits(pendingEdits()))
        return;
    // The design's routine gets number and branch as the hidden fields' text.
    if (m_design.neu)
        m_design.neu(m_persnr->text(), m_fil->text());
    // A button's failure ends in the error routine, never out of the event loop.
    try {
        reload();
    } catch (const std::exception &) {
        fktAllErrorHandler(QString::fromLatin1(m_design.name), Adodc1()->recordSource(), 0);
    }
    // The written notice follows even when the reload failed.
    tellWritten();
}

// The record's figures are read again only after a write: after a failure (a lock held
// elsewhere, the server gone) that read would wait and fail a second time.
void AccountGridWindow::save()
{
    if (m_grid->save())
        tellWritten();
}

void AccountGridWindow::remove()
{
    // tellWritten follows every true result, including no row chosen, a locked row or a "No"
    // answer.
    if (m_grid->remove(m_design.deleteQuestion))
        tellWritten();
}

void AccountGridWindow::tellWritten()
{
    // Only a design with a written routine is told. It gets number and branch as integers.
    if (m_design.written)
        m_design.written(m_persnr->text().toInt(), m_fil->text().toInt());
}

namespace {

// Confirmed advances and those of a settled month stay as they are. A month is settled
// when any of its week rows is.
GridDataControl::RowLock advanceLock(qint32 persnr, qint32 fil)
{
    // A month key is year × 100 + month, so May 2024 gives 202405. Settled months are queried
    // once, when the lock is built. A null Abgerechnet counts as 0.
    QSet<int> settled;
    db::Result rows = db::exec(session().ensureAdo(),
                               QStringLiteral("SELECT DISTINCT Jahr, Monat FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                                              "AND (ID = 0) AND (COALESCE(Abgerechnet, 0) <> 0)"),
                               {persnr, fil});
    while (rows.next())
        settled.insert(rows.value(0).toInt() * 100 + rows.value(1).toInt());
    // A confirmed row is refused before its month is checked. The month in the message is padded
    // to two digits, so May 2024 reads "05/2024".
    return [settled](const QSqlRecord &row, const QString &) -> QString {
        if (row.value(QStringLiteral("bestaetigt")).toInt() != 0)
            return QStringLiteral("Bestätigte Abschlagszahlungen können nicht gelöscht werden!");
        const int year = row.value(QStringLiteral("LohnJahr")).toInt(), month = row.value(QStringLiteral("LohnMonat")).toInt();
        if (settled.contains(year * 100 + month))
            return QStringLiteral("Der Monat %1/%2 ist bereits abgerechnet.").arg(month, 2, 10, QLatin1Char('0')).arg(year) + kCr
                   + QStringLiteral("Sie können für diesen Monat keine Abschlagszahlung mehr vornehmen.");
        return {};
    };
}

QDate dateIn(const QSqlRecord &row, const char *field)
{
    const QVariant v = row.value(QString::fromLatin1(field));
    // A QDate is taken as is; otherwise the first 10 characters are read as an ISO date. For
    // example, "2024-05-01 00:00:00" gives 1 May 2024, and other text gives an invalid date.
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString transponderProblem(const QSqlRecord &row)
{
    // The row's id, SN, transponder number and validity dates are passed to transponderRowProblem.
    // Its text, empty or not, decides whether the save goes on.
    return transponderRowProblem(row.value(QStringLiteral("GPRZZETrID")).toLongLong(), row.value(QStringLiteral("SN")).toLongLong(),
                                 row.value(QStringLiteral("TransponderNr")).toString(), dateIn(row, "TrGiltVon"),
                                 dateIn(row, "TrGiltBis"));
}

AccountWindowDesign advancesDesign()
{
    // The key AbschlID is not among the columns, so layOut hides it. The save-problem slot is
    // empty and the written routine is set.
    return {"frmPersAbschlaege",
            "Abschläge",
            "Abschläge für Mitarbeiter ",
            "Zy.tblAbschlaege",
            {QStringLiteral("AbschlID")},
            "AbschlDatum",
            {{"AbschlDatum", "Abschlagsdatum", 190, GridValue::Date, GridShow::Date},
             {"LohnJahr", "Jahr", 75, GridValue::Number, GridShow::General, true, true},
             {"LohnMonat", "Monat", 75, GridValue::Number, GridShow::General, true, true},
             // An advance is money paid out: a negative amount would be a deduction booked as one.
             {"AbschBetrag", "Betrag", 100, GridValue::Currency, GridShow::Currency, false, false, {}, false, NumberRule::paidAmount()},
             {"bestaetigt", "bestätigt", 75, GridValue::Number, GridShow::YesNo, true}},
            {QStringLiteral("Neuen Abschlag anlegen"), QStringLiteral("Abschlag speichern"), QStringLiteral("Abschlag löschen")},
            QStringLiteral("Soll dieser Abschlag gelöscht werden?"),
            true,
            &fktPerAbschlNeu,
            &advanceLock,
            {},
            &advancesWritten};
}

AccountWindowDesign transpondersDesign()
{
    // Both key columns have width 0, so they stay hidden and are not editable. No row lock is set,
    // and transponderProblem checks rows before a save.
    return {"frmTransponder",
            "Transponder",
            "Transponder für Mitarbeiter ",
            "Zy.tblGPRSZE_Transponder",
            {QStringLiteral("GPRZZETrID"), QStringLiteral("SN")},
            "TrGiltVon",
            {{"GPRZZETrID", "GPRZZETrID", 0, GridValue::Number},
             {"SN", "SN", 0, GridValue::Number},
             {"TransponderNr", "Transponder Nr.", 150, GridValue::Text, GridShow::General, false, false, {}, false, {},
              &transponderNumber},
             {"SyncID", "SyncID", 100, GridValue::Number},
             {"TrGiltVon", "gilt von", 100, GridValue::Date, GridShow::Date},
             {"TrGiltBis", "gilt bis", 100, GridValue::Date, GridShow::Date},
             {"TrBemerkung", "Bemerkung", 180}},
            {QStringLiteral("Neuen Transponder hinzufügen"), QStringLiteral("Transponder speichern"),
             QStringLiteral("Transponder löschen")},
            QStringLiteral("Soll dieser Transponder gelöscht werden?"),
            false,
            &fktPerTransponderNeu,
            {},
            &transponderProblem};
}

AccountGridWindow *windowOf(QPointer<AccountGridWindow> &slot, AccountWindowDesign (*design)())
{
    // A window is built on the first call and again after the previous one was destroyed, when the
    // QPointer turned null. It has no parent.
    if (!slot)
        slot = new AccountGridWindow(design());
    return slot;
}

QVariant openFor(AccountGridWindow *(*window)(), bool employeesOnly, const QVariant &varPNr, const QVariant &varMandant)
{
    // With employeesOnly set, nothing opens unless the person kind is 0. It also stays shut when
    // personOfCall finds no key. The result is always an empty QVariant.
    if (employeesOnly && personnel().personKind != 0)
        return {};
    const auto key = personOfCall(varPNr, varMandant);
    if (!key)
        return {};
    window()->open(key->first, key->second);
    return {};
}

} // namespace

AccountGridWindow *frmPersAbschlaege()
{
    // One window is kept per function in a static QPointer.
    static QPointer<AccountGridWindow> w;
    return windowOf(w, &advancesDesign);
}

AccountGridWindow *frmTransponder()
{
    static QPointer<AccountGridWindow> w;
    return windowOf(w, &transpondersDesign);
}

QVariant fktPerAbschlOpen(const QVariant &varPNr, const QVariant &varMandant)
{
    // Advances open only for person kind 0.
    return openFor(&frmPersAbschlaege, true, varPNr, varMandant);
}

QVariant fktPerTransponderOpen(const QVariant &varPNr, const QVariant &varMandant)
{
    // Transponders open for any person kind.
    return openFor(&frmTransponder, false, varPNr, varMandant);
}

} // namespace zy
