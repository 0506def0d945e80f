#pragma once
#include "common/forms/griddatacontrol.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace zy::db {
class Result;
}

namespace zy {

// The array object behind a grid: rows of values handed over as a whole. The columns
// are the grid's own when it names captions; without captions the widest row gives
// the column count. Read-only.
class ZY_EXPORT GridArrayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridArrayModel(const QStringList &captions = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new array: R rows of C values, in result order. An empty list empties the grid.
    // Captions given here name the columns from now on (a result's own column names).
    void setArray(const QList<QVariantList> &rows, const QStringList &captions = {});
    // The value of a cell (rows and columns from 0); invalid outside the array.
    QVariant cell(int row, int column) const;
    // No rows, and no columns until captions are given again.
    void clear();
    // How a column shows its values (from 0; kept through every new array).
    void setColumnShow(int column, GridShow show) { m_shows.insert(column, show); }

private:
    QHash<int, GridShow> m_shows;
    QStringList m_captions;
    QList<QVariantList> m_rows;
    int m_columns = 0;
};

// The rows of a data control's record source, read at once: the result's columns under
// their names, the cells as the database gave them (a Null shows empty). Read-only.
class ZY_EXPORT ResultModel : public GridArrayModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr) : GridArrayModel({}, parent) {}

    // Every row of the result, which is released afterwards.
    void setResult(db::Result &result);
    // A row with the result's column names and that row's values (none outside the rows).
    QSqlRecord record(int row) const;
    void clear();

private:
    QSqlRecord m_columns;
};

// The data control of a bound grid: its record source runs on the session's OLE DB
// connection (opened again when it is closed) into the grid's model.
class ZY_EXPORT DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject *parent = nullptr);

    ResultModel *model() const { return m_model; }
    QString recordSource() const { return m_sql; }
    QVariantList recordValues() const { return m_values; }
    // The statement ("?" for each value) and its values; runs only on refresh().
    void setRecordSource(const QString &sql, const QVariantList &values = {});
    // Runs the record source again; an empty record source leaves the model as it is.
    // Throws db::DbError.
    void refresh();
    // Empties the model and the record source.
    void clear();

private:
    ResultModel *m_model;
    QString m_sql;
    QVariantList m_values;
};

} // namespace zy
