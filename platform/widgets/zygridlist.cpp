/*
 * Holds a table-style list of rows in memory and offers sorting, filtering, current-row tracking
 * and filter boxes that follow the columns. GridListModel keeps every row in `rows`, a sorted
 * permutation of them in `order`, and the accepted subset of that permutation in `shown`. The view
 * sees only `shown`, so each view row number is a position in `shown`, which maps to an index into
 * `rows`. Every change goes through reset(), so the view's current index is lost each time;
 * setFilter and sortBy remember the row's index into `rows` beforehand and restore it afterwards.
 */
#include "platform/widgets/zygridlist.h"

#include "platform/locale.h"
#include "platform/widgets/zybuttonlineedit.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace zy::widgets {

// Pure-ASCII text returns right after case folding. Other text is decomposed so that accents
// become separate marks, which are then dropped. For example, "Äpfel" folds to "äpfel", decomposes
// to "a" followed by a combining diaeresis, and comes out as "apfel".
QString foldedForCompare(const QString &text)
{
    QString folded = text.toCaseFolded();
    bool ascii = true;
    for (QChar c : std::as_const(folded)) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return folded;
    // Decomposed, the umlaut's dots are a mark of their own; dropping the marks leaves the letter.
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size() + 2);
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // NFD leaves ß and capital ẞ as a single letter, so both are written out as "ss" by hand,
        // and "Straße" becomes "strasse".
        if (c == QChar(0x00DF) || c == QChar(0x1E9E))
            out += QLatin1String("ss");
        else
            out += c;
    }
    return out;
}

namespace {

// Bool counts as a number, so true and false sort as 1 and 0 and are aligned right.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// One cell's sort key: empty cells first, then numbers and dates, then texts.
struct SortKey {
    int rank = 0;
    double number = 0;
    QString text;
};

// The rank puts empty cells first, numbers and dates next, and texts last. A date becomes its
// Julian day and a date-time its milliseconds since the epoch, so both compare on the number axis.
// The text key comes from nameSortKey.
SortKey sortKey(const QVariant &v)
{
    if (isEmptyValue(v))
        return {};
    if (isNumber(v))
        return {1, v.toDouble(), {}};
    if (v.typeId() == QMetaType::QDate)
        return {1, static_cast<double>(v.toDate().toJulianDay()), {}};
    if (v.typeId() == QMetaType::QDateTime)
        return {1, static_cast<double>(v.toDateTime().toMSecsSinceEpoch()), {}};
    return {2, 0, nameSortKey(v.toString())};
}

// Forms a strict ordering, first by rank and then by number or text, which std::stable_sort
// requires.
bool keyLess(const SortKey &a, const SortKey &b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.rank == 1)
        return a.number < b.number;
    return a.text < b.text;
}

} // namespace

// All rows in their sort order; the rows shown are the ones the filter accepts, in that order.
class GridListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Counts only the accepted rows, so view row numbers index into `shown`, not `rows`.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(shown.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(fields.size());
    }

    // UserRole hands back the raw value for callers, while DisplayRole gives the formatted text.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= shown.size() || index.column() >= fields.size())
            return {};
        const QVariant &v = cell(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
            return displayText(v);
        case Qt::UserRole:
            return v;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(isNumber(v) ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        return captions.at(section);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // PostgreSQL reports column names in lower case: field names ignore case.
    int column(const QString &field) const
    {
        for (int c = 0; c < fields.size(); ++c)
            if (fields.at(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // A row shorter than `fields` yields the static invalid variant; it is static because the
    // result is returned by reference.
    const QVariant &cell(int shownRow, int column) const
    {
        static const QVariant none;
        const QVariantList &row = rows.at(shown.at(shownRow));
        return column < row.size() ? row.at(column) : none;
    }

    // Dates use a fixed day.month.year pattern, while doubles follow the default QLocale.
    static QString displayText(const QVariant &v)
    {
        if (isEmptyValue(v))
            return {};
        switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        case QMetaType::Double:
        case QMetaType::Float:
            return QLocale().toString(v.toDouble());
        default:
            return v.toString();
        }
    }

    // Filtering keeps the sorted order. For example, with order [2,0,1] and a predicate accepting
    // rows 0 and 2, shown becomes [2,0]. Without a predicate every row is shown.
    void applyFilter()
    {
        shown.clear();
        if (!accept) {
            shown = order;
            return;
        }
        shown.reserve(order.size());
        for (int i : std::as_const(order)) {
            if (accept(rows.at(i)))
                shown.append(i);
        }
    }

    // The key cache is indexed by position in `rows` and rebuilt only when its size differs from
    // the row count. setRows and setColumns clear it, so it never outlives the rows it was made
    // from. Descending swaps the comparison arguments instead of reversing the result, so equal
    // rows keep their earlier order in both directions.
    void sortOrder(int column, Qt::SortOrder direction)
    {
        // The keys of a column are made once per set of rows: header clicks only reorder.
        QList<SortKey> &keys = sortKeys[column];
        if (keys.size() != rows.size()) {
            keys.clear();
            keys.reserve(rows.size());
            for (const QVariantList &row : std::as_const(rows))
                keys.append(sortKey(column < row.size() ? row.at(column) : QVariant()));
        }
        // Stable in both directions: equal rows keep the order they had.
        if (direction == Qt::AscendingOrder)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(keys[a], keys[b]); });
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(keys[b], keys[a]); });
    }

    // The change must run between begin and end so the view drops every index it held; after this
    // call the current index is gone.
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    QStringList captions;
    QStringList fields;
    QList<QVariantList> rows;
    QList<int> order; // all rows, sorted
    QList<int> shown; // the accepted ones, in `order`
    // An empty function means no filter.
    std::function<bool(const QVariantList &)> accept;
    QHash<int, QList<SortKey>> sortKeys;
    int sortColumn = -1;
    Qt::SortOrder sortDirection = Qt::AscendingOrder;
};

// The event filter on the view catches the keys that choose a row. The header and scroll bar
// signals reposition the filter boxes whenever columns move, resize or scroll.
ZyGridList::ZyGridList(QWidget *parent)
    : QWidget(parent), m_model(new GridListModel(this)), m_view(new QTableView(this)), m_boxStrip(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_boxStrip);
    layout->addWidget(m_view);
    m_boxStrip->hide();

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights: the view never measures 50,000 rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->installEventFilter(this);

    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit chosen(index.row());
    });
    QHeaderView *header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &ZyGridList::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &ZyGridList::placeFilterBoxes);
    connect(header, &QHeaderView::sectionMoved, this, &ZyGridList::placeFilterBoxes);
    connect(header, &QHeaderView::geometriesChanged, this, &ZyGridList::placeFilterBoxes);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ZyGridList::placeFilterBoxes);
}

ZyGridList::~ZyGridList()
{
    // The view outlives this part of the object while QWidget hides and deletes the
    // children: its header must not place boxes that are gone.
    delete m_view;
}

// Clears the sort state and key cache because a column number may now mean another field, but the
// rows stay as they are. A missing width gives -1, which keeps the column visible at its default
// width. Resetting m_headerColumn makes the next header click sort ascending.
void ZyGridList::setColumns(const QStringList &captions, const QStringList &fields, const QList<int> &widths)
{
    m_model->reset([&] {
        m_model->captions = captions;
        m_model->fields = fields;
        m_model->sortKeys.clear();
        m_model->sortColumn = -1;
    });
    for (int c = 0; c < fields.size(); ++c) {
        const int width = c < widths.size() ? widths.at(c) : -1;
        m_view->setColumnHidden(c, width == 0);
        if (width > 0)
            m_view->setColumnWidth(c, width);
    }
    m_headerColumn = -1;
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    placeFilterBoxes();
}

// The order starts as 0..n-1 and is then re-sorted by the last sort column, if there is one.
// Filtering runs last, so the new rows appear sorted and filtered, and the count is signalled
// after the reset.
void ZyGridList::setRows(QList<QVariantList> rows)
{
    m_model->reset([&] {
        m_model->rows = std::move(rows);
        m_model->sortKeys.clear();
        m_model->order.resize(m_model->rows.size());
        std::iota(m_model->order.begin(), m_model->order.end(), 0);
        if (m_model->sortColumn >= 0)
            m_model->sortOrder(m_model->sortColumn, m_model->sortDirection);
        m_model->applyFilter();
    });
    emit rowsShownChanged(m_model->rowCount());
}

int ZyGridList::rowCount() const
{
    return m_model->rowCount();
}

int ZyGridList::totalRowCount() const
{
    return static_cast<int>(m_model->rows.size());
}

// An unknown field or an out-of-range row gives an invalid variant.
QVariant ZyGridList::value(int shownRow, const QString &field) const
{
    const int column = m_model->column(field);
    if (column < 0 || shownRow < 0 || shownRow >= m_model->rowCount())
        return {};
    return m_model->cell(shownRow, column);
}

int ZyGridList::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// The current index is put on the first column that is not hidden, stopping at the last column, so
// the row can be scrolled into view. An out-of-range row, including -1, clears both the current
// index and the selection.
void ZyGridList::setCurrentRow(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_model->rowCount()) {
        m_view->setCurrentIndex({});
        m_view->clearSelection();
        return;
    }
    int column = 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(shownRow, column);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

// `kept` is the row's index into `rows`, read before the reset drops the current index. If the new
// filter rejects that row, indexOf gives -1 and the call below clears the selection.
void ZyGridList::setFilter(std::function<bool(const QVariantList &)> accept)
{
    // The current row stays current while the filter keeps it.
    const int current = currentRow();
    const int kept = current >= 0 ? m_model->shown.at(current) : -1;
    m_model->reset([&] {
        m_model->accept = std::move(accept);
        m_model->applyFilter();
    });
    if (kept >= 0)
        setCurrentRow(static_cast<int>(m_model->shown.indexOf(kept)));
    emit rowsShownChanged(m_model->rowCount());
}

// An unknown field leaves order and view unchanged. The current row is kept in the same way as in
// setFilter.
void ZyGridList::sortBy(const QString &field, Qt::SortOrder order)
{
    const int column = m_model->column(field);
    if (column < 0)
        return;
    const int current = currentRow();
    const int kept = current >= 0 ? m_model->shown.at(current) : -1;
    m_model->reset([&] {
        // Sorted by this key already: a stable sort would leave the order as it is.
        if (m_model->sortColumn != column || m_model->sortDirection != order)
            m_model->sortOrder(column, order);
        m_model->sortColumn = column;
        m_model->sortDirection = order;
        m_model->applyFilter();
    });
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, order);
    if (kept >= 0)
        setCurrentRow(static_cast<int>(m_model->shown.indexOf(kept)));
}

QTableView *ZyGridList::view() const
{
    return m_view;
}

// The first box shows the strip and fixes its height to the box's preferred height.
ZyButtonLineEdit *ZyGridList::addFilterBox(const QString &objectName, int column, const QString &toolTip)
{
    auto *box = new ZyButtonLineEdit(m_boxStrip);
    box->setObjectName(objectName);
    box->setToolTip(toolTip);
    m_boxes.append({box, column});
    m_boxStrip->setFixedHeight(box->sizeHint().height());
    m_boxStrip->show();
    box->show();
    placeFilterBoxes();
    return box;
}

void ZyGridList::setHeaderSorting(bool on)
{
    m_headerSorting = on;
}

// The first column and columns past the fields are ignored. A click on column 2 sorts ascending, a
// second click on 2 sorts descending, a third ascending again, and a click on 3 starts at
// ascending.
void ZyGridList::headerClicked(int column)
{
    if (!m_headerSorting || column <= 0 || column >= m_model->fields.size())
        return;
    m_headerOrder = column == m_headerColumn && m_headerOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder;
    m_headerColumn = column;
    sortBy(m_model->fields.at(column), m_headerOrder);
}

// Boxes for hidden or out-of-range columns are hidden. The others start 8 pixels inside their
// column and are at least 40 pixels wide.
void ZyGridList::placeFilterBoxes()
{
    const QHeaderView *header = m_view->horizontalHeader();
    // Viewport positions are relative to the view's viewport; the strip shares the view's left edge.
    const int origin = m_view->viewport()->geometry().left() + m_view->geometry().left() - m_boxStrip->geometry().left();
    for (const auto &[box, column] : std::as_const(m_boxes)) {
        if (column < 0 || column >= m_model->columnCount() || m_view->isColumnHidden(column)) {
            box->hide();
            continue;
        }
        const int left = origin + header->sectionViewportPosition(column) + 8;
        const int width = std::max(40, header->sectionSize(column) - 8);
        box->setGeometry(left, 0, width, m_boxStrip->height());
        box->show();
    }
}

// Return, Enter and Tab are consumed even when no row is current, so the view never acts on them
// itself.
bool ZyGridList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            if (currentRow() >= 0)
                emit chosen(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Columns may have shifted with the new size, so the boxes are placed again.
void ZyGridList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFilterBoxes();
}

} // namespace zy::widgets
