/*
 * Turns rows of values into a read-only Qt table: GridArrayModel keeps whole rows with captions or
 * a derived column count, ResultModel fills it from a database result and gives rows back as
 * records, and DataControl holds a statement with its values and runs it into its ResultModel only
 * on refresh().
 */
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
    // Only the top level has rows, because the model is a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridArrayModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant GridArrayModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The edit role gets the raw value and only the display role is formatted, so an editor starts
    // from the stored value rather than its shown text.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = cell(index.row(), index.column());
    // A Null of the database shows as an empty cell.
    if (v.metaType().id() == QMetaType::Nullptr)
        return {};
    // A column with a GridShow set through setColumnShow() shows the text gridText() makes of the
    // value; other columns show the value as it is.
    if (role == Qt::DisplayRole)
        if (const auto show = m_shows.constFind(index.column()); show != m_shows.cend())
            return gridText(*show, v);
    return v;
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
    // Captions given here win. Without them, the old captions and column count stay. Only when no
    // captions are held does the widest row decide: rows of 3 and 5 values give 5 columns.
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
    // m_columns bounds the column, not the row's own length; QList::value() then gives an invalid
    // QVariant for a short row, e.g. column 4 of a 3-value row.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows.at(row).value(column);
}

void GridArrayModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_captions.clear();
    m_columns = 0;
    endResetModel();
}

void ResultModel::setResult(db::Result &result)
{
    // The result's record is kept so that record() can rebuild a row under the same names.
    m_columns = result.record();
    QStringList names;
    for (int i = 0; i < m_columns.count(); ++i)
        names << m_columns.fieldName(i);
    QList<QVariantList> rows;
    while (result.next()) {
        QVariantList row;
        row.reserve(m_columns.count());
        for (int i = 0; i < m_columns.count(); ++i)
            row << db::value(result, i);
        rows << row;
    }
    // The result is released only after every row has been read.
    result.release();
    // Without column names the base captions are cleared first, so setArray() derives the column
    // count from the rows instead of keeping the previous result's captions.
    if (names.isEmpty())
        GridArrayModel::clear();
    setArray(rows, names);
}

QSqlRecord ResultModel::record(int row) const
{
    // A row outside the model gives the column record without setting any row's values.
    QSqlRecord r = m_columns;
    if (row < 0 || row >= rowCount())
        return r;
    for (int i = 0; i < r.count(); ++i) {
        const QVariant v = cell(row, i);
        // A database Null comes back as an invalid QVariant.
        r.setValue(i, v.metaType().id() == QMetaType::Nullptr ? QVariant() : v);
    }
    return r;
}

void ResultModel::clear()
{
    m_columns = QSqlRecord();
    GridArrayModel::clear();
}

DataControl::DataControl(QObject *parent) : QObject(parent), m_model(new ResultModel(this)) {}

void DataControl::setRecordSource(const QString &sql, const QVariantList &values)
{
    m_sql = sql;
    m_values = values;
}

void DataControl::refresh()
{
    // With no record source the model keeps its rows.
    if (m_sql.isEmpty())
        return;
    db::Result result = db::exec(session().ensureAdo(), m_sql, m_values);
    m_model->setResult(result);
}

void DataControl::clear()
{
    m_model->clear();
    m_sql.clear();
    m_values.clear();
}

} // namespace zy
