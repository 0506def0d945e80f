#pragma once
#include "platform/zyexport.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTableView;

namespace zy::widgets {

class ZyButtonLineEdit;
class GridListModel;

// A grid over all rows of one statement, held in memory: filters and sorts run over every
// row and never ask the database. It knows no table; the caller hands rows in field order.
class ZY_EXPORT ZyGridList : public QWidget {
    Q_OBJECT
public:
    explicit ZyGridList(QWidget *parent = nullptr);
    ~ZyGridList() override;

    // Columns: caption shown and field name (the result column); width in pixels (0 hides).
    void setColumns(const QStringList &captions, const QStringList &fields, const QList<int> &widths = {});
    // Replaces every row (values in field order). The filter and the last sort stay in force.
    void setRows(QList<QVariantList> rows);
    int rowCount() const; // rows shown (after the filter)
    int totalRowCount() const;
    QVariant value(int shownRow, const QString &field) const;
    int currentRow() const; // shown row, -1 for none
    void setCurrentRow(int shownRow);
    // Keeps the rows the predicate accepts (values in field order); nullptr shows all.
    void setFilter(std::function<bool(const QVariantList &)> accept);
    void sortBy(const QString &field, Qt::SortOrder order); // stable; text compare ignores case and umlauts
    QTableView *view() const;
    // A filter box with a button, placed 8 px right of the left edge of `column` (from 0)
    // above the grid and moved when columns move, resize or scroll.
    ZyButtonLineEdit *addFilterBox(const QString &objectName, int column, const QString &toolTip = {});
    // Header clicks sort: first ascending, then alternating; the first column does nothing.
    void setHeaderSorting(bool on);

signals:
    void chosen(int shownRow); // double click, Enter or Tab in the grid
    void rowsShownChanged(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFilterBoxes();
    void headerClicked(int column);

    GridListModel *m_model;
    QTableView *m_view;
    QWidget *m_boxStrip;
    QList<QPair<ZyButtonLineEdit *, int>> m_boxes;
    bool m_headerSorting = false;
    int m_headerColumn = -1;
    Qt::SortOrder m_headerOrder = Qt::AscendingOrder;
};

// Text as the lists compare it: case-folded, umlauts and ß folded (ä->a ... ß->ss).
ZY_EXPORT QString foldedForCompare(const QString &text);

} // namespace zy::widgets
