#include "admin/forms.h"
#include "admin/modVerw.h"
#include "common/clsZyAllgemein.h"
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace zy {

namespace {

QPointer<frmTarife> g_tarife;

struct RateColumn {
    const char *caption;
    const char *column;
    int width;
};
// The rate grid; the first two columns are the hidden key.
const RateColumn kRateColumns[] = {
    {"TarEgID", "TarEgID", 0},     {"SN", "SN", 0},                 {"Tarifdatum", "TarDatum", 100},
    {"gilt von", "TarGiltVon", 100}, {"gilt bis", "TarGiltBis", 100}, {"Produktivlohn", "PLohn", 100},
    {"Grundlohn", "GLohn", 100},    {"Ecklohn", "ELohn", 100},       {"Zulage 1", "TZulage1", 80},
    {"Zulage 2", "TZulage2", 80},
};
constexpr int kFirstDate = 2, kLastDate = 4;

const char *const kTooltips[] = {"neues Entgelt für Entgeltgruppe", "Entgelt speichern", "Entgelt löschen",
                                 "höhere Entgeltgruppe", "neue Entgeltgruppe", "Entgeltgruppe speichern",
                                 "Entgeltgruppe löschen", "niedrigere Entgeltgruppe"};

QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }
// The last date a date cell took, given back when a typed text is no date.
constexpr int kAcceptedDate = Qt::UserRole + 1;
// A cell's value when the rates were read: as stored (what a save finds still stored, or
// writes nothing) and as the cell took it (what tells a changed cell).
constexpr int kStored = Qt::UserRole + 2;
constexpr int kLoaded = Qt::UserRole + 3;

// A rate as the grid shows it, by its row: what a delete finds still stored, or deletes nothing.
QList<ShownCell> shownRate(const QStandardItemModel *rates, int row)
{
    QList<ShownCell> shown;
    for (int c = kFirstDate; c < int(std::size(kRateColumns)); ++c)
        shown << ShownCell{QString::fromLatin1(kRateColumns[c].column), rates->index(row, c).data(kStored)};
    return shown;
}

PendingEdits tarifEdits(bool groupToo)
{
    return {QStringLiteral("Entgeltgruppen"),
            [groupToo] { return frmTarife::loaded() && frmTarife::loaded()->hasPendingEdits(groupToo); },
            [groupToo] {
                if (frmTarife::loaded())
                    frmTarife::loaded()->saveEdits(true, groupToo);
            },
            [] {
                if (frmTarife::loaded())
                    frmTarife::loaded()->discardEdits();
            }};
}

} // namespace

namespace verw {
namespace {
bool writeGroup(int tarId, int sn, int mode, int &step, QString &sql);
const QString kGroupSql = QStringLiteral("SELECT * FROM Zy.tblTarife WHERE (TarID=?) AND (SN=?)");
} // namespace
} // namespace verw

frmTarife::frmTarife(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTarife"));
    setWindowTitle(QStringLiteral("Entgeltgruppen"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    auto bound = [&](QWidget *w, const char *name, const char *tag, const char *label) {
        widgets::bindControl(w, QString::fromLatin1(name), QString::fromLatin1(tag));
        if (label) {
            auto *l = new QLabel(QString::fromUtf8(label), this);
            l->setBuddy(w);
            grid->addWidget(l, row, 0);
            grid->addWidget(w, row++, 1, 1, 3);
        } else {
            w->hide();
        }
    };
    bound(new QLineEdit(this), "TarName", "DBText", "Entgeltgruppe");
    bound(new QLineEdit(this), "TarGruppe", "DBText", "in Gruppe");
    bound(new QComboBox(this), "TarGebiet", "DBCombo", "Tarifgebiet");
    bound(new QComboBox(this), "ttg", "DBCombo", "Lohn / Gehalt / Minijob");
    bound(new widgets::ZyDatePicker(this), "TarGiltVon", "DBDateP", "gültig von");
    bound(new widgets::ZyDatePicker(this), "TarGiltBis", "DBDateP", "bis");
    bound(new QLineEdit(this), "QPunkteVon", "DBInteger", "Entgeltgruppenpunkte von");
    bound(new QLineEdit(this), "QPunkteBis", "DBInteger", "Entgeltgruppenpunkte bis");
    bound(new QPlainTextEdit(this), "TarMerkm", "DBBlob", "Beschreibung");
    for (const char *key : {"TarID", "SN", "MTarID", "MTarSN"})
        bound(new QLineEdit(this), key, "DBInteger", nullptr);

    grid->addWidget(new QLabel(QStringLiteral("Entgelte"), this), row++, 0);
    m_rates = new QStandardItemModel(0, int(std::size(kRateColumns)), this);
    for (int c = 0; c < int(std::size(kRateColumns)); ++c)
        m_rates->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kRateColumns[c].caption));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setModel(m_rates);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < int(std::size(kRateColumns)); ++c) {
        if (kRateColumns[c].width == 0)
            m_grid->setColumnHidden(c, true);
        else
            m_grid->setColumnWidth(c, kRateColumns[c].width);
    }
    // Wages and supplements are paid: none is negative. They are rates per hour, shown with
    // every decimal they hold.
    for (int c = kFirstDate; c < int(std::size(kRateColumns)); ++c)
        m_grid->setItemDelegateForColumn(c, new GridShowDelegate(c <= kLastDate ? GridShow::Date : GridShow::Rate, m_grid, NumberRule::paidAmount()));
    setUpGridDisplay(m_grid);
    grid->addWidget(m_grid, row++, 0, 1, 4);
    widgets::ZyDatePicker::serveDateCells();
    connect(m_rates, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (m_filling)
            return;
        if (item->column() >= kFirstDate && item->column() <= kLastDate && !takeDate(item))
            return;
        m_dirty.insert(item->row());
    });

    // Two rows of four, so that the window with its captioned buttons fits a small screen.
    auto *buttons = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("ctlComButton%1").arg(i));
        b->setToolTip(QString::fromUtf8(kTooltips[i]));
        b->setText(QString::fromUtf8(kTooltips[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { clicked(i); });
        buttons->addWidget(b, i / 4, i % 4);
    }
    grid->addLayout(buttons, row, 0, 1, 4);
    registerPendingEdits(objectName(), tarifEdits(true));
}

PendingEdits frmTarife::pendingEdits() const { return tarifEdits(true); }
PendingEdits frmTarife::pendingRateEdits() const { return tarifEdits(false); }

bool frmTarife::hasPendingEdits(bool groupToo) const
{
    if (ratesPending())
        return true;
    if (!groupToo || m_tarId == 0)
        return false;
    auto *self = const_cast<frmTarife *>(this);
    const QSqlRecord row = readStoredRow(verw::verw().connection(), verw::kGroupSql, {m_tarId, m_sn});
    // A group deleted meanwhile has no row to compare with: what was typed is still pending.
    return row.isEmpty() ? !formUntouched(self) : fktAllFormChanged(row, self);
}

void frmTarife::saveEdits(bool rates, bool group)
{
    int step = 0;
    QString sql;
    try {
        if (refusesSave(group))
            return;
        if (rates && !saveRates())
            return;
        if (group)
            (void)verw::writeGroup(m_tarId, m_sn, 2, step, sql); // a refusal leaves the edits pending
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("frmTarife.Änderungen speichern"), sql, step);
    }
}

void frmTarife::discardEdits()
{
    try {
        fktAllFormFill(readStoredRow(verw::verw().connection(), verw::kGroupSql, {m_tarId, m_sn}), this, verw::kGroupSql);
        loadRates(m_tarId, m_sn);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("frmTarife.Änderungen verwerfen"), verw::kGroupSql, 0);
    }
}

void frmTarife::closeEvent(QCloseEvent *event)
{
    if (!settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

frmTarife *frmTarife::instance()
{
    if (!g_tarife)
        g_tarife = new frmTarife;
    return g_tarife;
}

frmTarife *frmTarife::loaded() { return g_tarife; }

void frmTarife::unload()
{
    delete g_tarife.data();
    g_tarife = nullptr;
}

QWidget *frmTarife::control(const QString &name) const { return findChild<QWidget *>(name); }

QPushButton *frmTarife::button(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("ctlComButton%1").arg(index));
}

QString frmTarife::key(const char *name) const
{
    auto *edit = control<QLineEdit>(QString::fromLatin1(name));
    return edit ? edit->text() : QString();
}

void frmTarife::loadRates(int tarId, int sn)
{
    m_tarId = tarId;
    m_sn = sn;
    m_filling = true;
    m_rates->removeRows(0, m_rates->rowCount());
    m_dirty.clear();
    db::Result r = db::exec(verw::verw().connection(),
                            QStringLiteral("SELECT TarEgID, SN, TarDatum, TarGiltVon, TarGiltBis, PLohn, GLohn, ELohn, "
                                           "TZulage1, TZulage2 FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?) "
                                           "ORDER BY TarGiltVon DESC, TarEgID DESC, SN DESC"),
                            {tarId, sn});
    while (r.next()) {
        QList<QStandardItem *> items;
        for (int c = 0; c < int(std::size(kRateColumns)); ++c) {
            auto *item = new QStandardItem;
            const QVariant v = r.value(c);
            if (c >= kFirstDate && c <= kLastDate) {
                // Typed, also when empty: the cell is edited as a date.
                const QDate d = db::dateOf(v);
                item->setData(d.isValid() ? QVariant(d) : nullDate(), Qt::EditRole);
                item->setData(item->data(Qt::EditRole), kAcceptedDate);
            } else if (c > kLastDate) {
                // An amount as a number, whichever form the engine delivered it in.
                if (const std::optional<Money> m = db::moneyOf(v))
                    item->setData(db::moneyValue(*m), Qt::EditRole);
            } else if (!v.isNull()) {
                item->setData(v, Qt::EditRole);
            }
            if (c < kFirstDate)
                item->setEditable(false);
            item->setData(v, kStored);
            item->setData(item->data(Qt::EditRole), kLoaded);
            items << item;
        }
        m_rates->appendRow(items);
    }
    m_filling = false;
}

bool frmTarife::takeDate(QStandardItem *item)
{
    const QVariant v = item->data(Qt::EditRole);
    std::optional<QDate> d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.isNull() || v.toString().trimmed().isEmpty())
        d = QDate();
    else
        d = typedDate(v.toString());
    // A day that puts the rate's end before its start is refused too; the cell keeps its day.
    const bool inOrder = !d || acceptTypedDay(QStringLiteral("Zy.tblTarEntgelte"),
                                             QString::fromLatin1(kRateColumns[item->column()].column), *d,
                                             [&](const QString &other) -> std::optional<QDate> {
                                                 for (int c = kFirstDate; c <= kLastDate; ++c)
                                                     if (other.compare(QLatin1String(kRateColumns[c].column),
                                                                       Qt::CaseInsensitive) == 0)
                                                         return m_rates->item(item->row(), c)->data(kAcceptedDate).toDate();
                                                 return std::nullopt;
                                             });
    m_filling = true;
    if (d && inOrder)
        item->setData(d->isValid() ? QVariant(*d) : nullDate(), Qt::EditRole);
    else
        item->setData(item->data(kAcceptedDate), Qt::EditRole);
    item->setData(item->data(Qt::EditRole), kAcceptedDate);
    m_filling = false;
    if (!d)
        refuseCellValue(QString::fromUtf8(kRateColumns[item->column()].caption));
    return d && inOrder;
}

bool frmTarife::refusesSave(bool groupToo)
{
    QStringList refused = refusedCells(m_rates);
    if (groupToo && m_tarId != 0)
        refused << fktAllFormRefusals(this);
    return refuseSaveOfRefusedCells(refused);
}

bool frmTarife::saveRates()
{
    if (refuseSaveOfRefusedCells(refusedCells(m_rates)))
        return false;
    if (m_dirty.isEmpty())
        return true;
    // The cells the clerk changed, by each row's key.
    struct TypedRow {
        QVariantList key;
        QList<std::pair<int, QVariant>> cells; // column, value as the cell holds it
        QList<CellChange> changes;
    };
    QList<TypedRow> typed;
    for (int row : std::as_const(m_dirty)) {
        TypedRow t{{m_rates->data(m_rates->index(row, 0)), m_rates->data(m_rates->index(row, 1))}, {}, {}};
        for (int c = kFirstDate; c < int(std::size(kRateColumns)); ++c) {
            const QModelIndex at = m_rates->index(row, c);
            const QVariant v = at.data(Qt::EditRole);
            if (v == at.data(kLoaded))
                continue;
            QVariant stored;
            if (c <= kLastDate)
                stored = v.isValid() && !v.isNull() && v.toDate().isValid() ? QVariant(v.toDate()) : nullDate();
            else
                stored = db::moneyValue(db::moneyOf(v)); // the cells hold numbers: the delegate reads what is typed
            t.cells << std::pair{c, v};
            t.changes << CellChange{QString::fromLatin1(kRateColumns[c].column), at.data(kStored), stored};
        }
        typed << t;
    }
    const QSqlDatabase conn = verw::verw().connection();
    QList<RowChange> rows;
    for (const TypedRow &t : std::as_const(typed))
        rows << RowChange{t.key, t.changes};
    // The rates are the group's: deleted elsewhere, nothing is written and the input stays.
    const std::optional<RowAsRead> owned =
        writeOwnedRowsAsRead(conn, QStringLiteral("Zy.tblTarEntgelte"), {QStringLiteral("TarEgID"), QStringLiteral("SN")}, rows,
                             OwnerRow{QStringLiteral("Zy.tblTarife"), {QStringLiteral("TarID"), QStringLiteral("SN")},
                                      {m_tarId, m_sn}, QStringLiteral("Die Entgeltgruppe")});
    if (!owned)
        return false;
    const RowAsRead written = *owned;
    loadRates(m_tarId, m_sn);
    if (written == RowAsRead::Done)
        return true;
    // Nothing was stored: what was typed stays pending over the rates as they are stored now.
    for (int row = 0; row < m_rates->rowCount(); ++row)
        for (const TypedRow &t : std::as_const(typed))
            if (t.key == QVariantList{m_rates->data(m_rates->index(row, 0)), m_rates->data(m_rates->index(row, 1))})
                for (const auto &[column, value] : t.cells)
                    m_rates->setData(m_rates->index(row, column), value);
    tellRowNotWritten(written);
    return false;
}

void frmTarife::deleteCurrentRate()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        tellNoRowChosen();
        return;
    }
    if (Prompt::message(QStringLiteral("Sollen diese Entgelte gelöscht werden?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // Only while the rate is stored as the grid read it.
    const int row = current.row();
    const RowAsRead done = deleteRowAsRead(verw::verw().connection(), QStringLiteral("Zy.tblTarEntgelte"),
                                           {QStringLiteral("TarEgID"), QStringLiteral("SN")},
                                           {m_rates->data(m_rates->index(row, 0)), m_rates->data(m_rates->index(row, 1))},
                                           shownRate(m_rates, row));
    loadRates(m_tarId, m_sn);
    tellRowNotDeleted(done);
}

RowAsRead frmTarife::deleteShownGroup(const QSqlDatabase &db, int tarId, int sn)
{
    // Another group than the one shown has nothing shown to hold it to.
    const bool shown = tarId == m_tarId && sn == m_sn;
    // The group gone is said to be gone, whatever became of its rates.
    if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE (TarID=?) AND (SN=?)"), {tarId, sn}).toLongLong()
        == 0)
        return RowAsRead::DeletedElsewhere;
    if (shown) {
        for (int row = 0; row < m_rates->rowCount(); ++row) {
            QList<ShownCell> cells = shownRate(m_rates, row);
            cells << ShownCell{QStringLiteral("TarID"), tarId} << ShownCell{QStringLiteral("TarSN"), sn};
            // A rate changed or gone is a change of the group as the window shows it.
            if (deleteRowAsRead(db, QStringLiteral("Zy.tblTarEntgelte"), {QStringLiteral("TarEgID"), QStringLiteral("SN")},
                                {m_rates->data(m_rates->index(row, 0)), m_rates->data(m_rates->index(row, 1))}, cells)
                != RowAsRead::Done)
                return RowAsRead::ChangedElsewhere;
        }
        // A rate the grid does not show was added meanwhile.
        if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?)"), {tarId, sn})
                .toLongLong()
            > 0)
            return RowAsRead::ChangedElsewhere;
    } else {
        db::exec(db, QStringLiteral("DELETE FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?)"), {tarId, sn});
    }
    QList<ShownCell> fields;
    if (shown) {
        const auto controls = findChildren<QWidget *>();
        for (QWidget *w : controls)
            if (!w->property("Tag").toString().isEmpty())
                if (const std::optional<QVariant> asRead = fktAllFormLoadedValue(w))
                    fields << ShownCell{w->objectName(), *asRead};
    }
    return deleteRowAsRead(db, QStringLiteral("Zy.tblTarife"), {QStringLiteral("TarID"), QStringLiteral("SN")}, {tarId, sn},
                           fields);
}

void frmTarife::clicked(int index)
{
    // Each of these reads the window again: what was typed is saved or dropped first.
    if ((index == 0 || index == 3 || index == 4 || index == 7) && !settlePendingEdits(pendingEdits()))
        return;
    if (index == 2 && m_grid->currentIndex().isValid()) {
        // The rate to delete by its key: a save reads the rates again.
        const int row = m_grid->currentIndex().row(), column = m_grid->currentIndex().column();
        const QVariant id = m_rates->data(m_rates->index(row, 0)), rateSn = m_rates->data(m_rates->index(row, 1));
        if (!settlePendingEdits(pendingRateEdits()))
            return;
        for (int r = 0; r < m_rates->rowCount(); ++r)
            if (m_rates->data(m_rates->index(r, 0)) == id && m_rates->data(m_rates->index(r, 1)) == rateSn)
                m_grid->setCurrentIndex(m_rates->index(r, column));
    }
    const QString tarId = key("TarID"), sn = key("SN");
    try {
        switch (index) {
        case 0: verw::fktChfTarEgNeu(tarId, sn); break;
        case 1: saveRates(); break;
        case 2: deleteCurrentRate(); break;
        case 3: verw::fktChfTarifVorZur(tarId, sn, -1); break;
        case 4: verw::fktChfTarifNeu(key("MTarID"), key("MTarSN")); break;
        case 5:
            // Reading the group again would drop rates typed over a refused save; a refused
            // cell or field stores nothing of the window.
            if (!refusesSave(true) && saveRates())
                verw::fktChfTarifSpeichern(tarId, sn);
            break;
        case 6: verw::fktChfTarifLoeschen(tarId, sn); break;
        case 7: verw::fktChfTarifVorZur(tarId, sn, 1); break;
        default: break;
        }
    } catch (const std::exception &) {
        // The grid's own writes report under a name of ours.
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("frmTarife.ctlComButton_Click"), QString(), index);
    }
}

namespace verw {

namespace {

bool keys(const QVariant &a, const QVariant &b, int &x, int &y)
{
    if (!vb::isNumeric(a) || !vb::isNumeric(b))
        return false;
    x = vb::toLong(a);
    y = vb::toLong(b);
    return true;
}

int installation() { return vb::toLong(clsZyAllgemein().fktPsyGet(16, 1)); }

// False when a field was refused (nothing is written, and the typed text stays), or when
// another workstation changed a field of the group since the window showed it: nothing is
// written, the group's fields show what is stored with the clerk's edits typed in again
// (the rates keep theirs), and the clerk is told.
bool writeGroup(int tarId, int sn, int mode, int &step, QString &sql)
{
    sql = kGroupSql;
    step = 31701;
    const QSqlDatabase conn = verw().connection();
    step = 31702;
    const QSqlRecord row = readStoredRow(conn, sql, {tarId, sn});
    step = 31703;
    frmTarife *form = frmTarife::instance();
    FormChanges changes = fktAllFormSafe(row, form, mode);
    step = 31704;
    if (changes.refused)
        return false;
    const auto showStored = [&] { fktAllFormFill(readStoredRow(conn, kGroupSql, {tarId, sn}), form, kGroupSql); };
    // Deleted at another workstation: no row to compare with, and none to write into.
    if (row.isEmpty())
        return settleFormWrite(form, RowAsRead::DeletedElsewhere, showStored);
    // The description is a long text, which the framework counts as a change but leaves to
    // the window's own statement: it goes with the group's save, as read.
    if (mode == 1)
        if (const std::optional<FormChange> description = fktAllFormBlobChange(row, form->control(QStringLiteral("TarMerkm"))))
            changes.items << *description;
    if (changes.empty())
        return true;
    sql = QStringLiteral("UPDATE Zy.tblTarife SET %1 WHERE (TarID=?) AND (SN=?)").arg(changes.text());
    step = 31705;
    const RowAsRead written =
        runUpdate(conn, QStringLiteral("Zy.tblTarife"), changes, QStringLiteral("(TarID=?) AND (SN=?)"), {tarId, sn});
    sql = kGroupSql;
    // A caller that goes on without reading the group again (a new rate refused) compares
    // with what was written here.
    return settleFormWrite(form, written, changes, showStored);
}

// The list refilled keeps the code it shows: a group without a row leaves its fields as they are.
void fillList(QComboBox *list, std::initializer_list<const char *> items)
{
    const QString shown = list->currentText();
    list->clear();
    for (const char *item : items)
        list->addItem(QString::fromLatin1(item));
    list->setCurrentIndex(list->findText(shown));
}

} // namespace

void fktChfTarifLaden(const QVariant &tarIdArg, const QVariant &snArg)
{
    int step = 31500;
    QString sql;
    try {
        int tarId = 0, sn = 0;
        if (!keys(tarIdArg, snArg, tarId, sn))
            return;
        sql = kGroupSql;
        step = 31501;
        frmTarife *form = frmTarife::instance();
        form->show();
        form->raise();
        fillList(form->control<QComboBox>(QStringLiteral("TarGebiet")), {"W", "O"});
        fillList(form->control<QComboBox>(QStringLiteral("ttg")), {"L", "G", "A"});
        step = 31502;
        fktAllFormFill(readStoredRow(verw().connection(), sql, {tarId, sn}), form, sql);
        step = 31503;
        sql = QStringLiteral("SELECT * FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?) ORDER BY TarGiltVon DESC, TarEgID DESC, SN DESC");
        form->loadRates(tarId, sn);
        step = 31504;
    } catch (const std::exception &) {
        report("fktChfTarifLaden", sql, step);
    }
}

void fktChfTarifSpeichern(const QVariant &tarIdArg, const QVariant &snArg)
{
    int step = 31700;
    QString sql;
    try {
        int tarId = 0, sn = 0;
        if (!keys(tarIdArg, snArg, tarId, sn))
            return;
        // Reading the group again would throw a refused text away, and a save refused for a
        // change elsewhere shows the group as stored with the edits over it already.
        if (!writeGroup(tarId, sn, 0, step, sql))
            return;
        step = 31706;
        fktChfTarifLaden(tarId, sn);
    } catch (const std::exception &) {
        report("fktChfTarifSpeichern", sql, step);
    }
}

namespace {

int inUse(const db::ProcResult &counts)
{
    int sum = 0;
    for (int c = 0; c < 4; ++c)
        sum += counts.value(0, c).toInt();
    return sum;
}

// The refusal when anything still names the group; the groups that regroup into it
// get a line of their own, the persons keep the usual text.
bool refusedInUse(const db::ProcResult &counts)
{
    if (inUse(counts) == 0)
        return false;
    QString text = QStringLiteral("Die Entgeltgruppe kann nicht gelöscht werden, weil\r%1 Mitarbeiter\r"
                                  "%2 Bewerber\r%3 Klienten\rdieser Entgeltgruppe angehören!")
                       .arg(counts.value(0, 0).toInt())
                       .arg(counts.value(0, 1).toInt())
                       .arg(counts.value(0, 2).toInt());
    if (const int groups = counts.value(0, 3).toInt())
        text += QStringLiteral("\r%1 Entgeltgruppen nennen sie als Folgegruppe der Umgruppierung.").arg(groups);
    Prompt::message(text, MsgIcon::Warning);
    return true;
}

} // namespace

void fktChfTarifLoeschen(const QVariant &tarIdArg, const QVariant &snArg)
{
    int step = 31600;
    QString sql;
    try {
        int tarId = 0, sn = 0;
        if (!keys(tarIdArg, snArg, tarId, sn))
            return;
        step = 31601;
        if (sn == 1) {
            Prompt::message(QStringLiteral("Diese Entgeltgruppe ist eine systemeigene Entgeltgruppe\r"
                                           "und kann nicht gelöscht werden."),
                            MsgIcon::Warning);
            return;
        }
        const db::ProcArgs args{{QStringLiteral("lngTarID"), tarId}, {QStringLiteral("lngSN"), sn}};
        sql = db::Procedures::callText(QStringLiteral("prcTarifDel"), args);
        step = 31602;
        const QSqlDatabase conn = verw().connection();
        step = 31603;
        if (refusedInUse(db::Procedures::call(conn, QStringLiteral("prcTarifDel"), args)))
            return;
        step = 31604;
        if (Prompt::message(QStringLiteral("Wollen Sie die ausgewählte Entgeltgruppe löschen?"), MsgIcon::Question,
                            MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
            != MsgResult::Yes)
            return;
        // The group's rates go with it, all or nothing, and only as the window shows them;
        // counted again in the same transaction, as somebody may have taken the group while
        // the question was open.
        sql = QStringLiteral("DELETE FROM Zy.tblTarife WHERE (TarID=?) AND (SN=?)");
        step = 31605;
        db::ProcResult usedMeanwhile;
        RowAsRead deleted = RowAsRead::Done;
        {
            db::Transaction transaction(conn);
            usedMeanwhile = db::Procedures::call(conn, QStringLiteral("prcTarifDel"), args);
            if (inUse(usedMeanwhile) == 0) {
                deleted = frmTarife::instance()->deleteShownGroup(conn, tarId, sn);
                if (deleted == RowAsRead::Done)
                    transaction.commit();
            }
        }
        if (refusedInUse(usedMeanwhile))
            return;
        if (deleted == RowAsRead::ChangedElsewhere) {
            step = 31606;
            fktChfTarifLaden(tarId, sn);
            tellRowNotDeleted(deleted);
            return;
        }
        // Gone already: the window is hidden as after its own delete.
        tellRowNotDeleted(deleted);
        step = 31606;
        // Edits of the deleted group's rates have nothing left to be saved into.
        frmTarife::instance()->loadRates(tarId, sn);
        frmTarife::instance()->hide();
    } catch (const std::exception &) {
        report("fktChfTarifLoeschen", sql, step);
    }
}

void fktChfTarifNeu(const QVariant &mTarIdArg, const QVariant &mTarSnArg)
{
    int step = 31650;
    QString sql;
    try {
        int mTarId = 0, mTarSn = 0;
        if (!keys(mTarIdArg, mTarSnArg, mTarId, mTarSn))
            return;
        const int sn = installation();
        sql = QStringLiteral("INSERT INTO Zy.tblTarife (SN, MTarID, MTarSN, TarName, PLohn, GLohn, ELohn, TarGiltVon) "
                             "VALUES (?, ?, ?, ?, 0, 0, 0, ?)");
        step = 31651;
        const QSqlDatabase conn = verw().connection();
        step = 31652;
        const qint64 tarId = db::insertReturningKey(
            conn, sql, {sn, mTarId, mTarSn, QStringLiteral("[Neue Entgeltgruppe]"), Clock::today()}, QStringLiteral("TarID"));
        step = 31654;
        fktChfTarifLaden(int(tarId), sn);
    } catch (const std::exception &) {
        report("fktChfTarifNeu", sql, step);
    }
}

void fktChfTarEgNeu(const QVariant &tarIdArg, const QVariant &snArg)
{
    int step = 31550;
    QString sql;
    try {
        int tarId = 0, sn = 0;
        if (!keys(tarIdArg, snArg, tarId, sn))
            return;
        step = 31551;
        const QSqlDatabase conn = verw().connection();
        // The check and the new rate's start (after the latest end) in the transaction
        // that writes it, under the rates' lock: two workstations cannot both add an
        // open rate from the same day.
        bool openEnded = false;
        bool groupGone = false;
        {
            db::Transaction tx(conn);
            tx.lockTable(QStringLiteral("Zy.tblTarEntgelte"));
            // A rate only for a group still stored.
            groupGone = holdRowAsRead(conn, QStringLiteral("Zy.tblTarife"), {QStringLiteral("TarID"), QStringLiteral("SN")},
                                      {tarId, sn})
                        != RowAsRead::Done;
            sql = QStringLiteral("SELECT TarEgID FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?) AND "
                                 "(TarGiltBis IS NULL)");
            step = 31552;
            openEnded = !groupGone && db::exec(conn, sql, {tarId, sn}).next();
            if (!openEnded && !groupGone) {
                sql = QStringLiteral("SELECT MAX(TarGiltBis) FROM Zy.tblTarEntgelte WHERE (TarID=?) AND (TarSN=?)");
                step = 31554;
                const QVariant latest = db::scalar(conn, sql, {tarId, sn});
                step = 31555;
                const QDate start = nextRateStart(latest.isNull() ? QDate() : latest.toDate(), Clock::today());
                sql = QStringLiteral("INSERT INTO Zy.tblTarEntgelte (SN, TarID, TarSN, TarDatum, TarGiltVon, PLohn, "
                                     "GLohn, ELohn) VALUES (?, ?, ?, ?, ?, 0, 0, 0)");
                step = 31556;
                db::exec(conn, sql, {installation(), tarId, sn, start, start});
                tx.commit();
            }
        }
        step = 31553;
        if (groupGone) {
            tellRowGone(QStringLiteral("Die Entgeltgruppe"), QStringLiteral("Es wurde kein Entgelt angelegt."));
            return;
        }
        if (openEnded) {
            Prompt::message(QStringLiteral("Sie müssen 'gilt bis' für alle Entgelte eintragen, bevor ein neuer Eintrag "
                                           "erstellt werden kann!"),
                            MsgIcon::Warning);
            return;
        }
        step = 31557;
        fktChfTarifLaden(tarId, sn);
    } catch (const std::exception &) {
        report("fktChfTarEgNeu", sql, step);
    }
}

void fktChfTarifVorZur(const QVariant &tarIdArg, const QVariant &snArg, int direction)
{
    int step = 31750;
    QString sql;
    try {
        int tarId = 0, sn = 0;
        if (!keys(tarIdArg, snArg, tarId, sn))
            return;
        sql = QStringLiteral("SELECT MTarID, MTarSN, TarName FROM Zy.tblTarife WHERE (TarID=?) AND (SN=?)");
        step = 31751;
        const QSqlDatabase conn = verw().connection();
        step = 31752;
        db::Result group = db::exec(conn, sql, {tarId, sn});
        step = 31753;
        if (!group.next())
            throw VbError(3021, QStringLiteral("Kein aktueller Datensatz."));
        const int mTarId = vb::toLong(group.value(0)), mTarSn = vb::toLong(group.value(1));
        group.release();
        // Only these two statements: the comparison and order come from this fixed pair.
        sql = direction == 1
                  ? QStringLiteral("SELECT TarID, SN FROM Zy.tblTarife WHERE (MTarID=?) AND (MTarSN=?) AND "
                                   "((TarID<>?) OR (SN<>?)) AND (TarID<?) ORDER BY TarID DESC, SN DESC LIMIT 1")
                  : QStringLiteral("SELECT TarID, SN FROM Zy.tblTarife WHERE (MTarID=?) AND (MTarSN=?) AND "
                                   "((TarID<>?) OR (SN<>?)) AND (TarID>?) ORDER BY TarID ASC, SN ASC LIMIT 1");
        step = 31754;
        db::Result next = db::exec(conn, sql, {mTarId, mTarSn, tarId, sn, tarId});
        step = 31755;
        if (next.next()) {
            tarId = vb::toLong(next.value(0));
            sn = vb::toLong(next.value(1));
        } else {
            Prompt::message(QStringLiteral("Dies ist die erste/letzte Entgeltgruppe."), MsgIcon::Information);
        }
        next.release();
        step = 31756;
        fktChfTarifLaden(tarId, sn);
    } catch (const std::exception &) {
        report("fktChfTarifVorZur", sql, step);
    }
}

} // namespace verw

} // namespace zy
