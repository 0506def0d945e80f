#include "dispo/matching/searchgrid.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace zy::matching {

class SearchGrid::Model : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    int tickColumn = -1;
    std::function<void(int row, bool ticked)> onTick;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QSqlQueryModel::flags(index);
        if (index.isValid() && index.column() == tickColumn)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() == tickColumn) {
            const bool on = QSqlQueryModel::data(index, Qt::DisplayRole).toInt() != 0;
            if (role == Qt::CheckStateRole)
                return on ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return QSqlQueryModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != tickColumn || role != Qt::CheckStateRole || !onTick)
            return false;
        onTick(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
};

SearchGrid::SearchGrid(std::vector<GridColumn> columns, QStringList keyFields, QWidget *parent)
    : QTableView(parent), m_columns(std::move(columns)), m_keys(std::move(keyFields)),
      m_ascendingNext(m_columns.size(), true), m_model(new Model(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchGrid::headerClicked);
}

QSqlQueryModel *SearchGrid::sqlModel() const { return m_model; }

void SearchGrid::setTickColumn(const char *field, std::function<void(const QVariantList &, bool)> onTick)
{
    m_model->tickColumn = columnOf(QLatin1String(field));
    m_model->onTick = [this, onTick](int row, bool ticked) {
        QVariantList key;
        for (const QString &k : std::as_const(m_keys))
            key << value(row, k);
        onTick(key, ticked);
        refresh(false);
    };
}

void SearchGrid::bind(const QSqlDatabase &db, const QString &fromWhere, const QVariantList &values,
                      const QString &defaultOrder)
{
    m_db = db;
    m_fromWhere = fromWhere;
    m_values = values;
    m_defaultOrder = defaultOrder;
    m_bound = true;
    run(defaultOrder);
}

void SearchGrid::refresh(bool defaultOrder) { run(defaultOrder ? m_defaultOrder : m_order); }

void SearchGrid::resetSortFlags() { std::fill(m_ascendingNext.begin(), m_ascendingNext.end(), true); }

void SearchGrid::headerClicked(int column)
{
    if (!m_bound || column < 0 || column >= int(m_columns.size()))
        return;
    const bool ascending = m_ascendingNext[size_t(column)];
    try {
        run(QStringLiteral("%1 %2").arg(QLatin1String(m_columns[size_t(column)].expression),
                                        ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktMatchSortieren"), m_statement, 0);
        return;
    }
    m_ascendingNext[size_t(column)] = !ascending;
}

void SearchGrid::run(const QString &order)
{
    // The selected row is found again by its key after the new read.
    QVariantList selected;
    const int current = currentRowIndex();
    if (current >= 0)
        for (const QString &k : std::as_const(m_keys))
            selected << value(current, k);
    QStringList select;
    for (const GridColumn &c : m_columns)
        select << QStringLiteral("%1 AS %2").arg(QLatin1String(c.expression), QLatin1String(c.field));
    QStringList keyOrder;
    for (const QString &k : std::as_const(m_keys))
        keyOrder << m_columns[size_t(columnOf(k))].expression;
    m_order = order;
    m_statement = QStringLiteral("SELECT %1 %2 ORDER BY %3, %4")
                      .arg(select.join(QStringLiteral(", ")), m_fromWhere, order, keyOrder.join(QStringLiteral(", ")));
    db::fillModel(m_model, m_db, m_statement, m_values);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_model->setHeaderData(int(i), Qt::Horizontal, QString::fromUtf8(m_columns[i].caption));
        setColumnHidden(int(i), m_columns[i].width == 0);
        if (m_columns[i].width > 0)
            setColumnWidth(int(i), m_columns[i].width);
    }
    if (!selected.isEmpty())
        for (int r = 0; r < rowCount(); ++r) {
            bool same = true;
            for (int k = 0; k < m_keys.size() && same; ++k)
                same = value(r, m_keys[k]) == selected[k];
            if (same) {
                selectRow(r);
                setCurrentIndex(m_model->index(r, columnOf(m_keys.first())));
                return;
            }
        }
    if (rowCount() > 0)
        setCurrentIndex(m_model->index(0, columnOf(m_keys.first())));
}

int SearchGrid::rowCount() const { return m_model->rowCount(); }

QVariant SearchGrid::value(int row, const QString &field) const
{
    return m_model->record(row).value(field);
}

int SearchGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString SearchGrid::statement() const { return m_statement; }

int SearchGrid::columnOf(const QString &field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (field.compare(QLatin1String(m_columns[i].field), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace zy::matching
