/*
 * A one-level table model that stores each cell as display text plus an optional Qt::UserRole
 * value, with one header caption per column. m_rows holds one list of cells per row, and
 * m_captions sets the column count. Every row-changing method keeps each row exactly as long as
 * m_captions, so data() and setData() can index a row by any column that valid() accepts. Row and
 * column changes are wrapped in the matching begin/end calls so attached views stay in step.
 */
#include "platform/widgets/zylistmodel.h"

namespace zy::widgets {

// Starts with one column whose caption is empty, matching the at-least-one-column rule of
// setColumnCount.
ZyListModel::ZyListModel(QObject *parent) : QAbstractTableModel(parent), m_captions(1) {}

int ZyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ZyListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

// Accepts only top-level indexes created by this model and within the current row and column
// counts, so the .at() and [] lookups that follow never go out of range.
bool ZyListModel::valid(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() >= 0
        && index.row() < m_rows.size() && index.column() >= 0 && index.column() < m_captions.size();
}

QVariant ZyListModel::data(const QModelIndex &index, int role) const
{
    if (!valid(index))
        return {};
    // Display and edit roles share the one text; Qt::UserRole reads the separate value, and every
    // other role yields an invalid QVariant.
    const Cell &cell = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::UserRole:
        return cell.value;
    default:
        return {};
    }
}

bool ZyListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!valid(index))
        return false;
    // The index is checked before the cell is taken by reference; an unsupported role returns
    // false before dataChanged is sent.
    Cell &cell = m_rows[index.row()][index.column()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        cell.text = value.toString();
    else if (role == Qt::UserRole)
        cell.value = value;
    else
        return false;
    // Only the role that was written is reported, so views refresh just that part of the cell.
    emit dataChanged(index, index, {role});
    return true;
}

QVariant ZyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= m_captions.size())
        return {};
    return m_captions.at(section);
}

bool ZyListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= m_captions.size())
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ZyListModel::flags(const QModelIndex &index) const
{
    if (!valid(index))
        return Qt::NoItemFlags;
    // ItemIsEditable is not among these flags, so views do not open editors; setData still works
    // when called directly.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool ZyListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // row may equal the row count, which appends; for example, with 3 rows, insertRows(3, 2) adds
    // rows 3 and 4.
    if (parent.isValid() || row < 0 || row > m_rows.size() || count < 1)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.insert(row, QList<Cell>(m_captions.size()));
    endInsertRows();
    return true;
}

bool ZyListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole block must exist; with 5 rows, removeRows(3, 3) fails because 3 + 3 > 5.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void ZyListModel::setColumnCount(int count)
{
    // A count below 1 is raised to 1, so the model never has zero columns.
    count = qMax(1, count);
    const int old = static_cast<int>(m_captions.size());
    if (count > old) {
        // Growing from 3 to 5 columns announces columns 3..4; each row is padded with empty cells
        // before endInsertColumns.
        beginInsertColumns(QModelIndex(), old, count - 1);
        m_captions.resize(count);
        for (QList<Cell> &r : m_rows)
            r.resize(count);
        endInsertColumns();
    } else if (count < old) {
        // Shrinking from 5 to 2 announces columns 2..4 as removed; each row drops its trailing
        // cells.
        beginRemoveColumns(QModelIndex(), count, old - 1);
        m_captions.resize(count);
        for (QList<Cell> &r : m_rows)
            r.resize(count);
        endRemoveColumns();
    }
}

void ZyListModel::appendRow(const QStringList &texts, const QVariantList &values)
{
    const int row = static_cast<int>(m_rows.size());
    // The row is built before beginInsertRows, so texts or values beyond the column count are
    // ignored and never reach the model.
    QList<Cell> cells(m_captions.size());
    for (int c = 0; c < cells.size(); ++c) {
        if (c < texts.size())
            cells[c].text = texts.at(c);
        if (c < values.size())
            cells[c].value = values.at(c);
    }
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(cells);
    endInsertRows();
}

void ZyListModel::clearRows()
{
    // An empty model returns early, because beginRemoveRows would otherwise be given the range
    // 0..-1.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

} // namespace zy::widgets
