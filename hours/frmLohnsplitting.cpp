#include "hours/frmLohnsplitting.h"

#include "common/forms/griddatacontrol.h"
#include "database/db.h"
#include "database/hoursweeks.h"
#include "hours/modStd.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <bitset>
#include <cmath>

namespace zy {

namespace hours {

const std::array<WageColumn, 36> &wageColumns()
{
    static const std::array<WageColumn, 36> columns{{
        {"Lohn", "ANleist01_anz"},         {"Nacht", "ANleist04_anz"},       {"Spät stpfl.", "ANleist14_anz"},
        {"Spät stfr.", "ANleist46_anz"},   {"Sonntag", "ANleist12_anz"},     {"Feiertag 1", "ANleist13_anz"},
        {"Feiertag 2", "ANleist27_anz"},   {"Samstag 1", "ANleist15_anz"},   {"Samstag 2", "ANleist26_anz"},
        {"VMA stfr.", "ANleist02_anz"},    {"VMA stpfl.", "ANleist16_anz"},  {"VMA pausch.", "ANleist31_anz"},
        {"ÜN", "ANleist03_anz"},           {"ÜN Beleg", "ANleist32_anz"},    {"FG stfr.", "ANleist17_anz"},
        {"FG stpfl.", "ANleist18_anz"},    {"FG pausch.", "ANleist34_anz"},  {"Fahrkostenerst.", "ANleist36_anz"},
        {"Reisestd.", "ANleist28_anz"},    {"Arbeit zus.", "ANleist24_anz"}, {"Arbeit Vorm.", "ANleist25_anz"},
        {"Wartez. wö.", "ANleist21_anz"},  {"krank wö.", "ANleist22_anz"},   {"Url. wö.", "ANleist42_anz"},
        {"frei 1", "ANleist37_anz"},       {"frei 2", "ANleist38_anz"},      {"frei 3", "ANleist39_anz"},
        {"Überstd.1", "ANleist19_anz"},    {"Überstd. 2", "ANleist20_anz"},  {"Abfindung", "ANleist35_anz"},
        {"Urlaubsabgelt.", "ANleist05_anz"}, {"Urlaubsgeld", "ANleist23_anz"}, {"Gratifikation", "ANleist30_anz"},
        {"Prämie pr.", "ANleist11_anz"},   {"Prämie up.", "ANleist44_anz"},  {"Zulage", "ANleist29_anz"},
    }};
    return columns;
}

// The week's rows: column 0 the order ("Auftrag"), 1 to 36 the quantities in grid
// order. Each row knows its StdID and which quantities were changed since reading.
class WageSplitModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        qint64 stdId = 0;
        QVariant id;
        std::array<QVariant, 36> values;
        std::array<QVariant, 36> read; // as stored when read: what a save finds still stored
        std::bitset<36> changed;
        std::array<QString, 36> refused; // a typed text that is no quantity, kept for correcting
    };

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row> &rows() const { return m_rows; }
    bool hasChanges() const
    {
        return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) {
            return r.changed.any() || std::any_of(r.refused.begin(), r.refused.end(), [](const QString &t) { return !t.isEmpty(); });
        });
    }
    void markUnchanged()
    {
        for (Row &r : m_rows)
            r.changed.reset();
    }
    // The changed quantities of `typed` over the rows of the same StdID.
    void retype(const QList<Row> &typed)
    {
        for (Row &r : m_rows)
            for (const Row &t : typed)
                if (t.stdId == r.stdId)
                    for (size_t i = 0; i < 36; ++i) {
                        if (t.changed.test(i)) {
                            r.values[i] = t.values[i];
                            r.changed.set(i);
                        }
                        r.refused[i] = t.refused[i];
                    }
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 37; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != kRefusedTextRole))
            return {};
        const Row &r = m_rows.at(index.row());
        if (role == kRefusedTextRole)
            return index.column() == 0 || r.refused.at(index.column() - 1).isEmpty() ? QVariant()
                                                                                     : QVariant(r.refused.at(index.column() - 1));
        if (index.column() == 0)
            return r.id;
        const QVariant &v = r.values.at(index.column() - 1);
        if (role == Qt::DisplayRole) // "Fixed"; an empty quantity shows (and is edited as) nothing
            return v.isNull() ? QVariant() : QVariant(QLocale().toString(v.toDouble(), 'f', 2));
        return v;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 36)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? QStringLiteral("Auftrag") : QString::fromUtf8(wageColumns()[section - 1].caption);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        return index.isValid() && index.column() > 0 ? f | Qt::ItemIsEditable : f;
    }
    // A quantity of either sign (a correction of hours may be negative); a text that is no
    // number is refused and stays in the cell, red, until it is corrected.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() == 0 || (role != Qt::EditRole && role != kRefusedTextRole))
            return false;
        Row &r = m_rows[index.row()];
        QString &refused = r.refused[index.column() - 1];
        const QString wasRefused = refused;
        const auto refusedChanged = [&] {
            if (refused != wasRefused)
                emit dataChanged(index, index, {Qt::DisplayRole, kRefusedTextRole});
        };
        if (role == kRefusedTextRole) {
            refused = value.isNull() ? QString() : value.toString();
            refusedChanged();
            return true;
        }
        QVariant v = value;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) {
                v = QVariant(QMetaType(QMetaType::Double));
            } else if (const std::optional<double> d = vb::parseNumber(t); d && std::isfinite(*d)) {
                v = *d;
            } else {
                refuseCellValue(QString::fromUtf8(wageColumns()[index.column() - 1].caption));
                refused = value.toString();
                refusedChanged();
                return false;
            }
        } else if (!v.isNull()) {
            v = v.toDouble();
        }
        refused.clear();
        refusedChanged();
        QVariant &cell = r.values[index.column() - 1];
        if (cell.isNull() == v.isNull() && (v.isNull() || cell.toDouble() == v.toDouble()))
            return true;
        cell = v;
        r.changed.set(index.column() - 1);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

private:
    QList<Row> m_rows;
};

void fktStdLohnsplitting(qint32 persnr, qint32 fil, qint32 jahr, qint32 monat, qint32 kw)
{
    // The window is reused: quantities typed for the week it shows are settled first.
    if (DefaultInstance<frmLohnsplitting>::loaded() && !settlePendingEdits(frmLohnsplitting::pendingEdits()))
        return;
    frmLohnsplitting *f = DefaultInstance<frmLohnsplitting>::instance();
    f->show();
    f->raise();
    f->load(persnr, fil, jahr, monat, kw);
}

} // namespace hours

namespace {

// Quantities are typed as text, so that what is no number reaches the model and is
// refused there with a message (a spin box would swallow letters and hand over 0). A
// refused text is shown as the grids show one, and offered again for correcting.
class QuantityEditing : public GridShowDelegate {
public:
    explicit QuantityEditing(QObject *parent) : GridShowDelegate(GridShow::General, parent) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(shownText(index));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString typed = static_cast<QLineEdit *>(editor)->text();
        if (typed != shownText(index))
            model->setData(index, typed, Qt::EditRole);
    }

private:
    static QString shownText(const QModelIndex &index)
    {
        const QString refused = refusedTextOf(index);
        return refused.isEmpty() ? index.data(Qt::DisplayRole).toString() : refused;
    }
};

QTableView *makeView(QWidget *parent, QAbstractItemModel *model)
{
    auto *v = new QTableView(parent);
    v->setModel(model);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setDefaultSectionSize(80);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed);
    setUpGridDisplay(v);
    // After the shared set-up, whose delegate would give a spin box: the week has no dates.
    v->setItemDelegate(new QuantityEditing(v));
    return v;
}

} // namespace

frmLohnsplitting::frmLohnsplitting() : m_model(new hours::WageSplitModel(this))
{
    setObjectName(QStringLiteral("frmLohnsplitting"));
    setWindowTitle(QStringLiteral("Lohnsplitting"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    // Built once: per grid a frozen view of the order column beside the scrolling
    // quantities, sharing the model and the vertical position.
    for (int g = 0; g < 4; ++g) {
        auto *row = new QHBoxLayout;
        QTableView *left = makeView(this, m_model);
        left->setObjectName(QStringLiteral("TDBGrid1_%1_Auftrag").arg(g));
        QTableView *right = makeView(this, m_model);
        right->setObjectName(QStringLiteral("TDBGrid1_%1").arg(g));
        for (int c = 1; c <= 36; ++c)
            left->setColumnHidden(c, true);
        right->setColumnHidden(0, true);
        for (int c = 1; c <= 36; ++c)
            right->setColumnHidden(c, (c - 1) / 9 != g);
        left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        left->setFixedWidth(82);
        connect(right->verticalScrollBar(), &QScrollBar::valueChanged, left->verticalScrollBar(), &QScrollBar::setValue);
        connect(left->verticalScrollBar(), &QScrollBar::valueChanged, right->verticalScrollBar(), &QScrollBar::setValue);
        row->addWidget(left);
        row->addWidget(right, 1);
        layout->addLayout(row);
        frozen[g] = left;
        TDBGrid1[g] = right;
    }
    ctlComButton3 = new QPushButton(QStringLiteral("Speichern"), this);
    ctlComButton3->setObjectName(QStringLiteral("ctlComButton_3"));
    ctlComButton3->setToolTip(QStringLiteral("Splitting speichern"));
    connect(ctlComButton3, &QPushButton::clicked, this, [this] { save(); });
    layout->addWidget(ctlComButton3, 0, Qt::AlignLeft);
    resize(900, 600);
    registerPendingEdits(objectName(), pendingEdits());
}

PendingEdits frmLohnsplitting::pendingEdits()
{
    using Split = hours::DefaultInstance<frmLohnsplitting>;
    return {QStringLiteral("Lohnsplitting"), [] { return Split::loaded() && Split::loaded()->hasPendingEdits(); },
            [] {
                if (Split::loaded())
                    Split::loaded()->save();
            },
            [] {
                frmLohnsplitting *f = Split::loaded();
                if (!f || f->m_week.size() != 5)
                    return;
                // The stored quantities again; a week that cannot be read shows no rows
                // rather than quantities that are not stored.
                try {
                    f->load(f->m_week[0], f->m_week[1], f->m_week[2], f->m_week[3], f->m_week[4]);
                } catch (const std::exception &) {
                    f->m_model->setRows({});
                }
            }};
}

void frmLohnsplitting::closeEvent(QCloseEvent *event)
{
    if (!settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmLohnsplitting::commitEditors()
{
    // A grid's pending edit is committed when its current cell moves on.
    for (QTableView *v : TDBGrid1) {
        const QModelIndex current = v->currentIndex();
        v->setCurrentIndex(QModelIndex());
        v->setCurrentIndex(current);
    }
}

bool frmLohnsplitting::hasPendingEdits()
{
    commitEditors();
    return m_model->hasChanges();
}

void frmLohnsplitting::markSettled()
{
    m_model->markUnchanged();
}

void frmLohnsplitting::load(qint32 persnr, qint32 fil, qint32 jahr, qint32 monat, qint32 kw)
{
    m_week = {persnr, fil, jahr, monat, kw};
    QString columns = QStringLiteral("StdID, ID");
    for (const auto &c : hours::wageColumns())
        columns += QStringLiteral(", ") + QLatin1String(c.column);
    const QSqlDatabase db = hours::hours().connection();
    db::Result q = db::exec(db,
                            QStringLiteral("SELECT ") + columns
                                + QStringLiteral(" FROM Zy.tblStd WHERE (persnr=?) AND (Fil=?) AND (Jahr=?) AND "
                                                 "(Monat=?) AND (kw=?) ORDER BY ID ASC"),
                            {persnr, fil, jahr, monat, kw});
    QList<hours::WageSplitModel::Row> rows;
    while (q.next()) {
        hours::WageSplitModel::Row r;
        r.stdId = db::value(q, 0).toLongLong();
        r.id = db::value(q, 1);
        for (int i = 0; i < 36; ++i) {
            const QVariant v = db::value(q, i + 2);
            r.read[i] = v;
            r.values[i] = v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v.toDouble());
        }
        rows << r;
    }
    m_model->setRows(std::move(rows));
}

bool frmLohnsplitting::save()
{
    if (!hasPendingEdits() || m_week.size() != 5)
        return true;
    // A refused text stops the whole save until it is corrected.
    if (refuseSaveOfRefusedCells(refusedCells(m_model)))
        return false;
    try {
        const QSqlDatabase db = hours::hours().connection();
        const QList<hours::WageSplitModel::Row> typed = m_model->rows();
        QList<RowChange> rows;
        for (const auto &r : typed) {
            RowChange row{{r.stdId}, {}};
            for (size_t i = 0; i < 36; ++i)
                if (r.changed.test(i))
                    row.cells << CellChange{QLatin1String(hours::wageColumns()[i].column), r.read[i], r.values[i]};
            rows << row;
        }
        // Nothing of a week of a settled month is written, settled since it was shown too.
        const RowAsRead written =
            writeRowsAsRead(db, QStringLiteral("Zy.tblStd"), {QStringLiteral("StdID")}, rows, [&] {
                db::refuseSettledMonths(db, m_week[0], m_week[1], {db::PayMonth{m_week[2], m_week[3]}});
            });
        load(m_week[0], m_week[1], m_week[2], m_week[3], m_week[4]);
        if (written == RowAsRead::Done)
            return true;
        // Nothing was stored: the typed quantities stay pending over the week as stored now.
        m_model->retype(typed);
        tellRowNotWritten(written);
        return false;
    } catch (const db::SettledMonth &settled) {
        // The typed quantities stay, for the clerk to see and discard.
        Prompt::message(settled.message(), MsgIcon::Warning);
        return false;
    } catch (const std::exception &e) {
        // A failure that is no fault of the save (the database away, busy, full …): the error routine
        // says which, as for every other window; the typed quantities stay.
        if (db::outsideFailure(e)) {
            hours::reportError(QStringLiteral("frmLohnsplitting.Splitting speichern"), QString(), 0);
            return false;
        }
        Prompt::message(QStringLiteral("Das Splitting konnte nicht gespeichert werden.\r") + QString::fromUtf8(e.what()),
                        MsgIcon::Warning);
        return false;
    }
}

} // namespace zy
