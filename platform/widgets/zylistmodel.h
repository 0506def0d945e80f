#pragma once
#include "platform/zyexport.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace zy::widgets {

// The item list behind the combo boxes: rows of cells, each with a text (display and
// edit role) and an optional value (Qt::UserRole), and one header caption per column.
// Qt numbering here: rows and columns from 0.
class ZY_EXPORT ZyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ZyListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // At least one column; rows keep their cells of the columns that remain.
    void setColumnCount(int count);
    // Appends a row; missing texts are empty, missing values invalid.
    void appendRow(const QStringList &texts, const QVariantList &values = {});
    void clearRows();

private:
    struct Cell {
        QString text;
        QVariant value;
    };
    bool valid(const QModelIndex &index) const;

    QList<QList<Cell>> m_rows;
    QStringList m_captions;
};

} // namespace zy::widgets
