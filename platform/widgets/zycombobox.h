#pragma once
#include "platform/zyexport.h"

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QVariant>

class QTreeView;

namespace zy::widgets {

class ZyListModel;

// Combo box whose list may have several columns (the drop-down shows them with their
// header captions). Numbering as the system's windows use it:
//   - rows (ListIndex, list positions) count from 0; -1 means nothing is selected;
//   - COLUMNS COUNT FROM 1 in every member that takes a column (captions, widths,
//     the text column, ListItemText, ListItemData, FindItem, HelpContextID).
// Text is the text column of the selected row. An editable combo shows any text; a
// list-only combo given a text that no row holds keeps and shows that text (greyed)
// with ListIndex -1, so that a value outside the list is neither lost nor changed.
// Locked: enabled and focusable, but neither the selection nor the text can change.
class ZY_EXPORT ZyComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int ListIndex READ listIndex WRITE setListIndex)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    explicit ZyComboBox(QWidget *parent = nullptr);

    // --- columns (from 1) ---
    int columns() const;
    void setColumns(int count); // at least 1
    QString columnHeaderCaption(int column) const;
    void setColumnHeaderCaption(int column, const QString &caption);
    // Width in pixels of the drop-down column; 0 hides the column.
    void setColumnWidth(int column, int width);
    int textColumn() const;
    void setTextColumn(int column);

    // --- rows (from 0) ---
    // An item: the column values joined by a tab character, in column order.
    void addListItem(const QString &item);
    void addRow(const QStringList &texts, const QVariantList &values = {});
    // Empties the list and the text.
    void clearList();
    int listCount() const;
    // Empty for a row or column outside the list.
    QString listItemText(int row, int column) const;

    // The selected row; for an editable combo the row whose text column equals the
    // text shown, -1 when the text matches none.
    int listIndex() const;
    // -1 (or any position outside the list) selects nothing and empties the text.
    void setListIndex(int index);
    QString text() const;
    // Selects the first row whose text column equals the text exactly; otherwise no row.
    void setText(const QString &text);

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    ZyListModel *listModel() const { return m_model; }

public slots:
    void showPopup() override;

signals:
    // The list is about to drop down: whoever fills it may read it anew first.
    void popupAboutToShow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void clearFreeText();
    void updateHeader();
    void applyWidths();

    ZyListModel *m_model;
    QTreeView *m_view;
    QList<int> m_widths; // per column from 0; -1 = fit to contents
    QString m_freeText;
    QString m_textBeforeInsert;
    bool m_unselectedBeforeInsert = false;
    bool m_locked = false;
};

// A cell found by FindItem: row and column both counted from 1.
struct ZyListCell {
    int row;
    int column;
    bool operator==(const ZyListCell &) const = default;
};

// Multi-column combo with a value per cell. HelpContextID names the list column
// (from 1) that carries the key of a "DBMLCombo1" control; for "DBMLCombo2" the last
// two columns carry the keys and their captions name the record's columns.
class ZY_EXPORT ZyMultiColumnCombo : public ZyComboBox {
    Q_OBJECT
    Q_PROPERTY(int HelpContextID READ helpContextID WRITE setHelpContextID)
public:
    explicit ZyMultiColumnCombo(QWidget *parent = nullptr);

    // The value of a cell; a cell given no value answers its text. Invalid outside the list.
    QVariant listItemData(int row, int column) const;
    void setListItemData(int row, int column, const QVariant &value);

    // Every cell whose text equals the text exactly, row by row, left to right.
    QList<ZyListCell> findItem(const QString &text) const;

    int helpContextID() const { return m_helpContextId; }
    void setHelpContextID(int column) { m_helpContextId = column; }

private:
    int m_helpContextId = 0;
};

// Fills a plain combo box with the entries and chooses none of them (QComboBox would
// choose the first entry that arrives in an empty list): only the entry equal to `kept`,
// what was chosen before, stays chosen; an editable box shows `kept` in any case.
ZY_EXPORT void fillUnchosen(QComboBox *box, const QStringList &entries, const QString &kept = QString());

} // namespace zy::widgets
