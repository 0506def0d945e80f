#include "personnel/record/gridmodels.h"

#include "common/session.h"
#include "database/db.h"

#include <algorithm>

namespace zy {

GridArrayModel::GridArrayModel(const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent), m_captions(captions), m_columns(static_cast<int>(captions.size()))
{
}

int GridArrayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridArrayModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant GridArrayModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = cell(index.row(), index.column());
    // A Null of the database shows as an empty cell.
    return v.metaType().id() == QMetaType::Nullptr ? QVariant() : v;
}

QVariant GridArrayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void GridArrayModel::setArray(const QList<QVariantList> &rows, const QStringList &captions)
{
    beginResetModel();
    m_rows = rows;
    if (!captions.isEmpty()) {
        m_captions = captions;
        m_columns = static_cast<int>(captions.size());
    } else if (m_captions.isEmpty()) {
        m_columns = 0;
        for (const QVariantList &r : m_rows)
            m_columns = std::max(m_columns, static_cast<int>(r.size()));
    }
    endResetModel();
}

QVariant GridArrayModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows.at(row).value(column);
}

DataControl::DataControl(QObject *parent) : QObject(parent), m_model(new QSqlQueryModel(this)) {}

void DataControl::setRecordSource(const QString &sql, const QVariantList &values)
{
    m_sql = sql;
    m_values = values;
}

void DataControl::refresh()
{
    if (m_sql.isEmpty())
        return;
    db::fillModel(m_model, session().ensureAdo(), m_sql, m_values);
}

void DataControl::clear()
{
    m_model->clear();
    m_sql.clear();
    m_values.clear();
}

} // namespace zy
