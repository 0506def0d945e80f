/*
 * Shows the rows of one SQL statement in a table view, reading them a page at a time into an
 * in-memory table model that the grid fills and the view pulls from. bind stores the statement
 * parts and calls run, which builds the SELECT with the chosen order plus the key columns, resets
 * the model and reads the first page. When the user scrolls on, the view calls fetchMore, which
 * reads the next page at the kept offset. With a driving table whose columns alone make the order,
 * each page is cut inside a subquery before the join. Header clicks and tick changes both end in
 * run, which selects the previous row again by its key values.
 */
#include "dispo/matching/searchgrid.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"

#include <QHeaderView>
#include <QAbstractTableModel>

namespace zy::matching {

// Holds the rows read so far as plain value lists, one per row in column order; it never reads the
// database itself but asks the grid for the next page.
class SearchGrid::Model : public QAbstractTableModel {
public:
    Model(SearchGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}
    QStringList headers;
    QStringList fields;
    QList<GridShow> shows;
    QList<QVariantList> rows;
    bool more = false;
    // Stays -1 while no tick column is set, so no column is checkable.
    int tickColumn = -1;
    std::function<void(int row, bool ticked)> onTick;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(headers.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only the tick column gets the checkable and editable flags; every other column keeps the
        // base flags.
        if (index.isValid() && index.column() == tickColumn)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const QVariant v = rows[index.row()].value(index.column());
        // The tick column shows no text, only a check state: any nonzero stored value is checked,
        // so null or 0 reads as unchecked.
        if (index.column() == tickColumn) {
            if (role == Qt::CheckStateRole)
                return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        // A column with a show other than General displays text formatted by gridText, while
        // EditRole still returns the raw value.
        if (role == Qt::DisplayRole && shows.value(index.column()) != GridShow::General)
            return gridText(shows.value(index.column()), v);
        return role == Qt::DisplayRole || role == Qt::EditRole ? v : QVariant();
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // A tick is not written into the rows here: onTick passes it on, and the wrapper set in
        // setTickColumn reads the grid again so the box shows what the database now holds. Any
        // other column or role, or a missing handler, gives false.
        if (!index.isValid() || index.column() != tickColumn || role != Qt::CheckStateRole || !onTick)
            return false;
        onTick(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    // Replaces or extends the rows read, announced as the views expect.
    void reset()
    {
        // Nothing to fetch while the views take the reset in; the first page follows.
        beginResetModel();
        rows.clear();
        more = false;
        endResetModel();
    }
    void append(const QList<QVariantList> &page)
    {
        beginInsertRows({}, int(rows.size()), int(rows.size() + page.size()) - 1);
        rows << page;
        endInsertRows();
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && more; }
    void fetchMore(const QModelIndex &parent) override
    {
        // Reads through the grid, which keeps the statement, values and offset; the grid's reading
        // flag drops a call made while a page is going in.
        if (canFetchMore(parent))
            m_grid->readPage();
    }

private:
    SearchGrid *m_grid;
};

// Nothing is read until bind, and every column's first header click sorts ascending.
SearchGrid::SearchGrid(std::vector<GridColumn> columns, QStringList keyFields, QWidget *parent)
    : QTableView(parent), m_columns(std::move(columns)), m_keys(std::move(keyFields)),
      m_ascendingNext(m_columns.size(), true), m_model(new Model(this))
{
    for (const GridColumn &c : m_columns) {
        m_model->headers << QString::fromUtf8(c.caption);
        m_model->fields << QString::fromLatin1(c.field);
        m_model->shows << c.show;
    }
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchGrid::headerClicked);
}

void SearchGrid::setTickColumn(const char *field, std::function<void(const QVariantList &, bool)> onTick)
{
    // An unknown field gives -1, which leaves no column checkable.
    m_model->tickColumn = columnOf(QLatin1String(field));
    // The row's key values are collected before the handler runs, since the refresh that follows
    // replaces the rows; refresh(false) keeps the order the user chose instead of the default.
    m_model->onTick = [this, onTick](int row, bool ticked) {
        QVariantList key;
        for (const QString &k : std::as_const(m_keys))
            key << value(row, k);
        onTick(key, ticked);
        refresh(false);
    };
}

void SearchGrid::bind(const QSqlDatabase &db, const QString &fromWhere, const QVariantList &values,
                      const QString &defaultOrder, const Driving &driving)
{
    // Only the name is kept; readPage looks the connection up for each page without opening it.
    m_connection = db.connectionName();
    m_driving = driving;
    m_fromWhere = fromWhere;
    m_values = values;
    m_defaultOrder = defaultOrder;
    m_bound = true;
    // run records this as the current order, so a later refresh(false) also starts from
    // defaultOrder.
    run(defaultOrder);
}

void SearchGrid::unbind()
{
    m_bound = false;
    m_statement.clear();
    m_model->reset();
}

void SearchGrid::refresh(bool defaultOrder) { run(defaultOrder ? m_defaultOrder : m_order); }

void SearchGrid::resetSortFlags() { std::fill(m_ascendingNext.begin(), m_ascendingNext.end(), true); }

void SearchGrid::headerClicked(int column)
{
    // Ignored while unbound, so an empty grid has nothing to sort.
    if (!m_bound || column < 0 || column >= int(m_columns.size()))
        return;
    const bool ascending = m_ascendingNext[size_t(column)];
    // A sort the database rejects is reported with the statement last built and leaves this
    // column's flag unchanged, so the next click tries the same direction again.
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
    // The selected row is found again by its key among the rows read anew.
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
    const QString fullOrder = order + QStringLiteral(", ") + keyOrder.join(QStringLiteral(", "));
    // Orders and keys are our own column expressions: "<alias>.<column> [ASC|DESC]".
    m_pageInside = !m_driving.alias.isEmpty();
    const QString own = m_driving.alias + QLatin1Char('.');
    // Every term, keys included, must name a column of the driving alias: with alias "s", "s.Val1
    // DESC, s.persnr" pages inside, while "p.name ASC, s.persnr" pages the whole joined statement.
    for (const QString &term : fullOrder.split(QLatin1Char(',')))
        m_pageInside = m_pageInside && term.trimmed().startsWith(own);
    if (m_pageInside) {
        // The page carries only the driving table's columns the grid shows: fewer bytes to
        // sort for every row of the search.
        QStringList ownColumns;
        for (const GridColumn &c : m_columns) {
            const QString e = QLatin1String(c.expression);
            if (e.startsWith(own) && !ownColumns.contains(e))
                ownColumns << e;
        }
        // The subquery takes the driving alias, so the outer select list, join and order resolve
        // against its page; the outer ORDER BY repeats the order because the join does not keep
        // the subquery's. As the join takes no values, the values bind as fromWhere's first, then
        // limit and offset.
        m_statement = QStringLiteral("SELECT %1 FROM (SELECT %2 %3 ORDER BY %4 LIMIT ? OFFSET ?) %5 %6 ORDER BY %4")
                          .arg(select.join(QStringLiteral(", ")), ownColumns.join(QStringLiteral(", ")),
                               m_driving.fromWhere, fullOrder, m_driving.alias, m_driving.join);
        // Counts the driving rows that the same page window covers, with the same values and marks
        // as the page statement.
        m_pageRows = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS one %1 ORDER BY %2 LIMIT ? OFFSET ?) p")
                         .arg(m_driving.fromWhere, fullOrder);
    } else {
        // Without a driving table the whole joined statement is ordered, and readPage appends the
        // page marks at its end.
        m_statement = QStringLiteral("SELECT %1 %2 ORDER BY %3").arg(select.join(QStringLiteral(", ")), m_fromWhere, fullOrder);
    }
    // The reset also clears the view's current index; the key search below sets it again.
    m_model->reset();
    m_offset = 0;
    readPage();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        setColumnHidden(int(i), m_columns[i].width == 0);
        if (m_columns[i].width > 0)
            setColumnWidth(int(i), m_columns[i].width);
    }
    fitGridColumns(this);
    // Only the rows of the first page are searched: a selected row that now sorts beyond it ends
    // up unselected, like one that is gone.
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
    // A selected row that left the list takes the choice with it: the first row is no one's
    // choice, and a take-over must not hand it back.
    if (rowCount() > 0 && selected.isEmpty())
        setCurrentIndex(m_model->index(0, columnOf(m_keys.first())));
}

void SearchGrid::readPage()
{
    // The views may ask for more while a page goes in: one page at a time.
    if (m_reading)
        return;
    // The guard clears the flag on every exit, an exception from the query included, so a failed
    // page does not block later reads.
    m_reading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_reading};
    QList<QVariantList> page;
    // Page size and offset bind last, after the statement's own values, to match the trailing
    // LIMIT ? OFFSET ?.
    const QVariantList values = m_values + QVariantList{kPage, m_offset};
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    {
        db::Result r = db::exec(db, m_pageInside ? m_statement : m_statement + QStringLiteral(" LIMIT ? OFFSET ?"), values);
        while (r.next()) {
            QVariantList row;
            for (int c = 0; c < int(m_columns.size()); ++c)
                row << db::value(r, c);
            page << row;
        }
    }
    int read = int(page.size());
    // A short page of a driving table may have lost rows to the join (a person deleted
    // since the search): the next page starts after every driving row this one took.
    if (m_pageInside && read < kPage)
        read = db::scalar(db, m_pageRows, values).toInt();
    m_offset += read;
    // No further page is offered while rows go in, so a view reacting to the insertion cannot
    // start a fetch from the old state.
    m_model->more = false;
    // An empty page is not appended, since its insertion range would end before it starts.
    if (!page.isEmpty())
        m_model->append(page);
    // Only a full page promises more: exactly 200 hits cost one further read that returns nothing
    // and clears the flag.
    m_model->more = read == kPage;
}

int SearchGrid::rowCount() const { return m_model->rowCount(); }

QVariant SearchGrid::value(int row, const QString &field) const
{
    const int c = columnOf(field);
    // Gives an invalid QVariant for a row outside the rows read or for an unknown field.
    return row >= 0 && row < m_model->rows.size() && c >= 0 ? m_model->rows[row].value(c) : QVariant();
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
