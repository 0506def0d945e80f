/*
 * Implements a combo box whose drop-down is a tree view over a multi-column list model, with
 * columns counted from 1 and rows from 0 at its interface. The constructor watches the model's
 * insertions so that rows arriving in an unselected list leave it unselected and keep the text it
 * showed. text, setText and listIndex share m_freeText, the text a list-only box keeps and shows
 * greyed as placeholder while no row holds it. Column widths live in m_widths and reach the view
 * through applyWidths, both when set and again in showPopup, which also sizes the popup to the
 * visible columns. While locked, keys, the wheel and the popup are held back.
 */
#include "platform/widgets/zycombobox.h"

#include "platform/widgets/zylistmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

namespace zy::widgets {

// m_widths starts with one entry of -1 (fit to contents); setColumns resizes it to the model's
// column count.
ZyComboBox::ZyComboBox(QWidget *parent)
    : QComboBox(parent), m_model(new ZyListModel(this)), m_view(new QTreeView), m_widths{-1}
{
    // Typing in an editable box never adds a row to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The box keeps the width its layout gives it; the drop-down list grows to its
    // columns instead, so that long catalogue texts never widen a window.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the adjust policy above, the box's minimum width is room for about four characters plus
    // the icon.
    setMinimumContentsLength(4);
    setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->header()->setStretchLastSection(false);
    setView(m_view); // the combo takes ownership
    // No caption is set yet, so the header starts hidden.
    updateHeader();
    // A real selection ends the free-text state so the greyed placeholder does not linger beside a
    // chosen row. For -1 the text stays, since setText selects -1 before it stores the free text.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            clearFreeText();
    });
    // QComboBox selects the first row when rows arrive in an empty list; here nothing is
    // selected until the program or the user selects it (ListIndex stays -1).
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // Read before the rows arrive, because QComboBox may select row 0 during the insertion
        // itself.
        m_unselectedBeforeInsert = currentIndex() < 0;
        m_textBeforeInsert = text();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // Only undoes a selection QComboBox made on its own; a box that had a selection before
        // keeps it.
        if (!m_unselectedBeforeInsert || currentIndex() < 0)
            return;
        setCurrentIndex(-1);
        if (isEditable()) {
            // Selecting -1 empties the line of an editable box, so the text typed before is put
            // back.
            setEditText(m_textBeforeInsert);
        } else if (!m_textBeforeInsert.isEmpty()) {
            m_freeText = m_textBeforeInsert;
            setPlaceholderText(m_textBeforeInsert);
        }
    });
}

int ZyComboBox::columns() const { return m_model->columnCount(); }

// New columns get -1 (fit to contents); m_widths follows the model's count, which may differ from
// count.
void ZyComboBox::setColumns(int count)
{
    m_model->setColumnCount(count);
    m_widths.resize(m_model->columnCount(), -1);
    // The text column falls back to the first when it no longer exists.
    if (modelColumn() >= m_model->columnCount())
        setModelColumn(0);
    applyWidths();
    updateHeader();
}

QString ZyComboBox::columnHeaderCaption(int column) const
{
    // Column 1 is model section 0.
    return m_model->headerData(column - 1, Qt::Horizontal).toString();
}

void ZyComboBox::setColumnHeaderCaption(int column, const QString &caption)
{
    m_model->setHeaderData(column - 1, Qt::Horizontal, caption);
    updateHeader();
}

void ZyComboBox::setColumnWidth(int column, int width)
{
    // Columns outside 1..columns() are ignored. A negative width is stored as 0 and so hides the
    // column: setColumnWidth(2, -5) hides column 2.
    if (column < 1 || column > m_widths.size())
        return;
    m_widths[column - 1] = qMax(0, width);
    applyWidths();
}

// modelColumn is counted from 0.
int ZyComboBox::textColumn() const { return modelColumn() + 1; }

void ZyComboBox::setTextColumn(int column)
{
    // A column outside the list's columns leaves the text column as it is.
    if (column >= 1 && column <= columns())
        setModelColumn(column - 1);
}

// "Name\t42" becomes a row with "Name" in column 1 and "42" in column 2.
void ZyComboBox::addListItem(const QString &item) { addRow(item.split(QLatin1Char('\t'))); }

void ZyComboBox::addRow(const QStringList &texts, const QVariantList &values)
{
    m_model->appendRow(texts, values);
}

void ZyComboBox::clearList()
{
    m_model->clearRows();
    // setListIndex(-1) also clears the free text and the edit text.
    setListIndex(-1);
}

int ZyComboBox::listCount() const { return m_model->rowCount(); }

QString ZyComboBox::listItemText(int row, int column) const
{
    return m_model->index(row, column - 1).data(Qt::DisplayRole).toString();
}

// An editable box's currentIndex can lag behind what was typed, so it counts only while its text
// equals the shown text; otherwise the first exact, case-sensitive match is returned. With rows
// "A" and "B", row 0 selected and "B" typed, the result is 1.
int ZyComboBox::listIndex() const
{
    const int index = currentIndex();
    if (!isEditable())
        return index;
    const QString shown = currentText();
    if (index >= 0 && itemText(index) == shown)
        return index;
    return findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void ZyComboBox::setListIndex(int index)
{
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
        return;
    }
    setCurrentIndex(-1);
    // Needed here because the currentIndexChanged handler clears the free text only for indexes of
    // 0 and above.
    clearFreeText();
    if (isEditable())
        setEditText(QString());
}

QString ZyComboBox::text() const
{
    if (isEditable())
        return currentText();
    const int index = currentIndex();
    // A list-only box with no row selected answers the free text, which is empty unless setText
    // stored one.
    return index >= 0 ? itemText(index) : m_freeText;
}

void ZyComboBox::setText(const QString &text)
{
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        setCurrentIndex(index);
        if (isEditable())
            setEditText(text);
        return;
    }
    // No row holds the text: nothing is selected, and a list-only box keeps the text as free text,
    // shown greyed in place of a row.
    setCurrentIndex(-1);
    if (isEditable()) {
        setEditText(text);
    } else {
        m_freeText = text;
        setPlaceholderText(text);
    }
}

void ZyComboBox::setLocked(bool locked)
{
    // m_locked is read by showPopup, keyPressEvent and wheelEvent; a read-only line still lets the
    // text be selected and copied.
    m_locked = locked;
    // A list-only box has no line edit.
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

void ZyComboBox::clearFreeText()
{
    if (m_freeText.isEmpty() && placeholderText().isEmpty())
        return;
    m_freeText.clear();
    setPlaceholderText(QString());
}

void ZyComboBox::updateHeader()
{
    bool anyCaption = false;
    // The header shows as soon as any one column has a caption.
    for (int c = 1; c <= columns(); ++c)
        anyCaption = anyCaption || !columnHeaderCaption(c).isEmpty();
    m_view->setHeaderHidden(!anyCaption);
}

void ZyComboBox::applyWidths()
{
    for (int c = 0; c < m_widths.size(); ++c) {
        // A width of 0 hides the column; -1 leaves the view's width, which showPopup fits to the
        // contents.
        m_view->setColumnHidden(c, m_widths.at(c) == 0);
        if (m_widths.at(c) > 0)
            m_view->setColumnWidth(c, m_widths.at(c));
    }
}

void ZyComboBox::showPopup()
{
    if (m_locked)
        return;
    // Emitted before the sizing, so that a slot refilling the list is measured with the new rows.
    emit popupAboutToShow();
    applyWidths();
    int total = 0;
    for (int c = 0; c < m_widths.size(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        if (m_widths.at(c) < 0)
            m_view->resizeColumnToContents(c);
        total += m_view->columnWidth(c);
    }
    // The popup is at least as wide as the visible columns, its frame on both sides and a vertical
    // scroll bar. Columns of 100 and 60 pixels, a frame of 1 and a scroll bar of 15 give 178.
    m_view->setMinimumWidth(total + 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}

void ZyComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_locked) {
        // Only keys that neither select nor type: the text of an editable combo can
        // still be selected and copied.
        if (lineEdit())
            lineEdit()->setReadOnly(true);
        switch (event->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_F4: case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter:
            // Ignored keys go on to the parent, so a dialog can still act on Enter.
            event->ignore();
            return;
        // In an editable box Home and End only move the cursor in the read-only line; in a
        // list-only box they would select the first or last row.
        case Qt::Key_Home: case Qt::Key_End:
            if (!isEditable()) {
                event->ignore();
                return;
            }
            break;
        default:
            if (!isEditable()) {
                event->ignore(); // keyboard search would select a row
                return;
            }
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

void ZyComboBox::wheelEvent(QWheelEvent *event)
{
    // Ignored so the wheel scrolls the parent instead of changing the selection.
    if (m_locked) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

ZyMultiColumnCombo::ZyMultiColumnCombo(QWidget *parent) : ZyComboBox(parent) {}

QVariant ZyMultiColumnCombo::listItemData(int row, int column) const
{
    const QModelIndex index = listModel()->index(row, column - 1);
    // A cell outside the list answers an invalid QVariant.
    if (!index.isValid())
        return {};
    const QVariant value = index.data(Qt::UserRole);
    // The value stored with setListItemData wins; a cell without one answers its text.
    return value.isValid() ? value : index.data(Qt::DisplayRole);
}

void ZyMultiColumnCombo::setListItemData(int row, int column, const QVariant &value)
{
    listModel()->setData(listModel()->index(row, column - 1), value, Qt::UserRole);
}

// Unlike listIndex, the cells found count rows from 1 as well.
QList<ZyListCell> ZyMultiColumnCombo::findItem(const QString &text) const
{
    QList<ZyListCell> found;
    for (int r = 0; r < listCount(); ++r)
        for (int c = 1; c <= columns(); ++c)
            if (listItemText(r, c) == text)
                found.append({r + 1, c});
    return found;
}

void fillUnchosen(QComboBox *box, const QStringList &entries, const QString &kept)
{
    box->clear();
    box->addItems(entries);
    // indexOf gives -1 when kept is not among the entries, so nothing is chosen; the cast narrows
    // qsizetype to int.
    box->setCurrentIndex(int(entries.indexOf(kept)));
    // An editable box shows kept even when no entry equals it.
    if (box->isEditable())
        box->setEditText(kept);
}

} // namespace zy::widgets
