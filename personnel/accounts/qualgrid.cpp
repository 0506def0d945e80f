/*
 * Backs one grid of catalogue rows. reset loads a table's columns and rows, and edits made through
 * setData wait in m_changes, by row and then by column, over the rows as read. value and data show
 * a pending change in place of the value read, and save writes one row's changes, guarded by the
 * values read. typedRows and retype carry pending edits across a reload by each row's two-column
 * key, matching them to the rows' new positions. Columns 0 and 1 form that key and are never
 * editable.
 */
#include "personnel/accounts/qualgrid.h"

#include "common/forms/griddatacontrol.h"

#include "database/db.h"
#include "platform/prompt.h"

namespace zy::qual {

void QualGridModel::reset(const QString &table, const QList<GridColumn> &columns, const QList<QVariantList> &rows)
{
    beginResetModel();
    m_table = table;
    m_columns = columns;
    m_rows = rows;
    // Pending changes are keyed by the old row positions, so they go with the old rows; retype can
    // bring them back by key.
    m_changes.clear();
    endResetModel();
}

void QualGridModel::clear() { reset(QString(), {}, {}); }

void QualGridModel::dropChanges()
{
    // A full reset rather than dataChanged, since any cell anywhere may revert to its value as
    // read.
    beginResetModel();
    m_changes.clear();
    endResetModel();
}

int QualGridModel::columnOf(const QString &name) const
{
    // Case-insensitive, so a caller's spelling need not match the level list's; -1 when no column
    // has the name.
    for (int c = 0; c < m_columns.size(); ++c)
        if (name.compare(QLatin1String(m_columns[c].name), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant QualGridModel::value(int row, const QString &column) const
{
    const int c = columnOf(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    // A pending change for this cell wins over the value read.
    const auto change = m_changes.constFind(row);
    if (change != m_changes.cend() && change->contains(c))
        return change->value(c);
    return m_rows[row].value(c);
}

QList<ShownCell> QualGridModel::shownCells(int row) const
{
    QList<ShownCell> out;
    // Starts at column 2 to leave out the two key columns; reads m_rows directly, so pending
    // changes are not included.
    for (int c = 2; c < m_columns.size(); ++c)
        out << ShownCell{QLatin1String(m_columns[c].name), m_rows[row].value(c)};
    return out;
}

RowAsRead QualGridModel::save(const QSqlDatabase &db, int row)
{
    const auto change = m_changes.constFind(row);
    if (change == m_changes.cend())
        return RowAsRead::Done;
    QList<CellChange> cells;
    // Each CellChange pairs the value read with the new one, so the write can require the stored
    // value to still equal what was read.
    for (auto it = change->cbegin(); it != change->cend(); ++it)
        cells << CellChange{QLatin1String(m_columns[it.key()].name), m_rows[row].value(it.key()), it.value()};
    const RowAsRead written = writeRowsAsRead(
        db, m_table, {QLatin1String(m_columns[0].name), QLatin1String(m_columns[1].name)}, {RowChange{keyOf(row), cells}});
    // On a refusal the change stays in m_changes and m_rows keeps what was read, so the user's
    // edit survives for another attempt.
    if (written != RowAsRead::Done)
        return written;
    // Only after a successful write do the read values take over the changes, so a later save
    // compares against what is now stored.
    for (auto it = change->cbegin(); it != change->cend(); ++it)
        m_rows[row][it.key()] = it.value();
    m_changes.remove(row);
    return RowAsRead::Done;
}

QVariantList QualGridModel::keyOf(int row) const { return {m_rows[row].value(0), m_rows[row].value(1)}; }

QList<QualGridModel::TypedRow> QualGridModel::typedRows() const
{
    QList<TypedRow> out;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        out << TypedRow{keyOf(it.key()), it.value()};
    return out;
}

// Each typed row is applied to every current row with an equal key; a typed row whose key is no
// longer among the rows is dropped.
void QualGridModel::retype(const QList<TypedRow> &typed)
{
    for (int row = 0; row < m_rows.size(); ++row)
        for (const TypedRow &t : typed)
            if (t.key == keyOf(row))
                m_changes.insert(row, t.cells);
    // One signal covers the whole grid because retyped rows may be anywhere; it is skipped when
    // there are no rows, since index(-1, …) would not be valid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}

int QualGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QualGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant QualGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = value(index.row(), QLatin1String(m_columns[index.column()].name));
    // A Null value shows as an empty cell in both roles.
    if (v.isNull())
        return {};
    // A number is edited as typed text, so that the check below sees what was typed
    // (a spin box would clamp it silently).
    if (role == Qt::EditRole && m_columns[index.column()].number)
        return v.toString();
    return v;
}

QVariant QualGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Anything other than horizontal display text goes to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns[section];
    return QString::fromUtf8(c.caption ? c.caption : c.name);
}

Qt::ItemFlags QualGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The key and the installation number are the row's identity.
    if (index.column() >= 2)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QualGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() < 2)
        return false;
    const GridColumn &c = m_columns[index.column()];
    QVariant v = value;
    if (c.number) {
        const QString caption = QString::fromUtf8(c.caption ? c.caption : c.name);
        // Read as every grid reads a whole number; the figure is held to what its column
        // holds here, alike on every engine, and never left to the server to refuse.
        const std::optional<QVariant> n = GridDataControl::convert(zy::GridColumn{c.name, GridValue::Number}, value);
        // An empty optional means the text could not be read as a whole number. A result holding
        // Null skips the range check below and is stored as Null.
        if (!n) {
            Prompt::message(QStringLiteral("Ungültige Eingabe: In der Spalte \"%1\" sind nur ganze Zahlen erlaubt.").arg(caption),
                            MsgIcon::Information, MsgButtons::Ok);
            return false;
        }
        // A true answer from refuseCellNumber refuses the edit, and the cell keeps its previous
        // value.
        if (!n->isNull() && refuseCellNumber(caption, n->toDouble(), NumberRule::wholeNumber(), m_table, QLatin1String(c.name)))
            return false;
        v = *n;
    }
    // Stored even when it equals the value read, so the row then counts as changed and save writes
    // it.
    m_changes[index.row()].insert(index.column(), v);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace zy::qual
