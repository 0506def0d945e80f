#pragma once
#include "platform/pendingedits.h"
#include "platform/zyexport.h"

#include <QWidget>
#include <array>

class QPushButton;
class QTableView;

namespace zy {

namespace hours {
class WageSplitModel;
}

// The wage split of one employee's week: four grids of nine quantities each over one
// model of the week's rows, the order column standing still on the left of each.
class ZY_EXPORT frmLohnsplitting : public QWidget {
    Q_OBJECT
public:
    frmLohnsplitting();

    // Grid i: its frozen order column and its nine quantities.
    std::array<QTableView *, 4> TDBGrid1{};
    std::array<QTableView *, 4> frozen{};
    QPushButton *ctlComButton3 = nullptr;
    hours::WageSplitModel *model() const { return m_model; }

    // Reads the week's rows (throws db::DbError).
    void load(qint32 persnr, qint32 fil, qint32 jahr, qint32 monat, qint32 kw);
    // Writes the changed quantities, then reads the week again; false after a failure, which
    // is shown and keeps the edits. A row changed at another workstation since it was read
    // writes nothing of the save: the week is read again with the typed quantities pending
    // in it, and the clerk is told.
    bool save();
    // Quantities typed and not saved, a cell still being edited included.
    bool hasPendingEdits();
    // The question before the window closes, before another week is read into it and
    // before the program ends.
    static PendingEdits pendingEdits();
    // Nothing counts as typed any more (the program end has asked already).
    void markSettled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A cell still being edited hands its text to the model.
    void commitEditors();
    hours::WageSplitModel *m_model;
    QList<qint32> m_week;
};

namespace hours {
// Caption and column of each of the 36 quantities, grid by grid (nine each).
struct WageColumn {
    const char *caption;
    const char *column;
};
ZY_EXPORT const std::array<WageColumn, 36> &wageColumns();
} // namespace hours

} // namespace zy
