#include "platform/widgets/rowchoice.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

namespace zy::widgets {

namespace {

// Tab or Shift+Tab as the focus chain reads it (Ctrl or Alt make it another key); 0 for any
// other key, 1 forward, -1 back.
int tabDirection(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return -1;
    return key->key() == Qt::Key_Tab ? 1 : 0;
}

QHeaderView *columnHeader(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

// Tab steps to a shown cell of the current row in that direction: a current row, and a shown
// column beside the current one.
bool tabStaysInRow(QAbstractItemView *view, int direction)
{
    const QModelIndex current = view->currentIndex();
    QHeaderView *header = columnHeader(view);
    if (!current.isValid() || !header)
        return false;
    for (int visual = header->visualIndex(current.column()) + direction; visual >= 0 && visual < header->count();
         visual += direction) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && (current.siblingAtColumn(column).flags() & Qt::ItemIsEnabled))
            return true;
    }
    return false;
}

class NoRowOnFocus : public QObject {
public:
    explicit NoRowOnFocus(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view)
            return viewEvent(event);
        if (watched == m_view->viewport()) {
            // An editor opened in a cell: its Tab is this rule's before the delegate's.
            if (event->type() == QEvent::ChildPolished)
                if (auto *editor = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
                    editor && editor->isWidgetType())
                    editor->installEventFilter(this);
            return false;
        }
        if (auto *editor = qobject_cast<QWidget *>(watched); editor && editor->parentWidget() == m_view->viewport())
            return editorEvent(editor, event);
        return false;
    }

private:
    bool viewEvent(QEvent *event)
    {
        // The view picks its first row on focus only while no current index was ever set
        // since its rows were last reset: setting none counts as set.
        if (event->type() == QEvent::FocusIn && m_view->selectionModel() && !m_view->currentIndex().isValid())
            m_view->setCurrentIndex(QModelIndex());
        if (event->type() == QEvent::KeyPress && !m_view->currentIndex().isValid()) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // Space picks the first row, as the arrow keys do.
            if (plain && key->key() == Qt::Key_Space) {
                if (const QModelIndex first = firstCell(); first.isValid())
                    m_view->setCurrentIndex(first);
                return true;
            }
            // A letter typed with none current is meant for a cell, not a search that picks
            // the row it finds.
            if (plain && !key->text().isEmpty() && key->text().at(0).isPrint())
                return true;
        }
        // Tab steps from cell to cell of the current row only: with none current, or at the
        // row's end, it leaves the view as it leaves any other control, and picks no row
        // (the view would step to its first row, or into the next one).
        const int direction = tabDirection(event);
        if (!direction || m_passing || !m_view->tabKeyNavigation() || tabStaysInRow(m_view, direction))
            return false;
        m_passing = true;
        m_view->setTabKeyNavigation(false);
        QCoreApplication::sendEvent(m_view, event);
        m_view->setTabKeyNavigation(true);
        m_passing = false;
        return true;
    }

    // The first shown cell of the first shown row.
    QModelIndex firstCell() const
    {
        QAbstractItemModel *model = m_view->model();
        if (!model)
            return {};
        const QModelIndex root = m_view->rootIndex();
        auto *table = qobject_cast<QTableView *>(m_view);
        int row = 0;
        while (row < model->rowCount(root) && table && table->isRowHidden(row))
            ++row;
        if (row >= model->rowCount(root))
            return {};
        if (QHeaderView *header = columnHeader(m_view)) {
            for (int visual = 0; visual < header->count(); ++visual)
                if (const int column = header->logicalIndex(visual); !header->isSectionHidden(column))
                    return model->index(row, column, root);
            return {};
        }
        return model->index(row, 0, root);
    }

    bool editorEvent(QWidget *editor, QEvent *event)
    {
        // Tab in the row's last cell ends the edit as Enter does and stays in the row; the
        // delegate would open the next row's first cell.
        const int direction = tabDirection(event);
        const QModelIndex current = m_view->currentIndex();
        if (!direction || !current.isValid() || tabStaysInRow(m_view, direction))
            return false;
        if (QAbstractItemDelegate *delegate = m_view->itemDelegateForIndex(current)) {
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        return true;
    }

    QAbstractItemView *m_view;
    bool m_passing = false;
};

} // namespace

void currentOnlyWhenChosen(QAbstractItemView *view)
{
    static const char *const installed = "zyCurrentOnlyWhenChosen";
    if (!view || view->property(installed).toBool())
        return;
    view->setProperty(installed, true);
    auto *filter = new NoRowOnFocus(view);
    view->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
}

} // namespace zy::widgets
