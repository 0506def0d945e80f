#pragma once
// Shared by the sources of this folder only.
#include "common/forms/griddatacontrol.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace zy::qual {

// A column of a catalogue level; names come from the fixed level list, never from input.
struct GridColumn {
    const char *name;
    const char *caption; // nullptr: the column's name
    int width;           // pixels; 0 hides the column
    bool number = false; // whole numbers only
};

// The rows of one catalogue level, edited in place: a change waits in the row until
// the row is saved, which writes the changed columns by the row's key.
class QualGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // New rows for `table` (with owner) keyed by its first two columns.
    void reset(const QString &table, const QList<GridColumn> &columns, const QList<QVariantList> &rows);
    void clear();

    QString table() const { return m_table; }
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &name) const;
    // The value as read or as changed; invalid outside the rows.
    QVariant value(int row, const QString &column) const;
    // The row's columns other than its key, as read (without changes).
    QList<ShownCell> shownCells(int row) const;
    bool hasChange(int row) const { return m_changes.contains(row); }
    bool hasChanges() const { return !m_changes.isEmpty(); }
    QList<int> changedRows() const { return m_changes.keys(); }
    // The rows show what was read again.
    void dropChanges();
    // Writes the changed columns by the row's key while they hold what the row showed when
    // read (writeChangedCells); the change is gone afterwards. Nothing when the row holds
    // none. A row changed or deleted at another workstation meanwhile: nothing written, the
    // change stays, and the answer says which. Throws DbError.
    RowAsRead save(const QSqlDatabase &db, int row);
    // The changes by the rows' keys, to be typed again over the rows read anew.
    struct TypedRow {
        QVariantList key;
        QMap<int, QVariant> cells; // column -> new value
    };
    QList<TypedRow> typedRows() const;
    void retype(const QList<TypedRow> &typed);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A non-number in a number column is refused with a message; the row stays as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QVariantList keyOf(int row) const;

    QString m_table;
    QList<GridColumn> m_columns;
    QList<QVariantList> m_rows;
    QHash<int, QMap<int, QVariant>> m_changes; // row -> column -> new value
};

} // namespace zy::qual
