#include "common/forms/griddatacontrol.h"

#include "common/forms/formframework.h"
#include "common/forms/periods.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/dbmoney.h"
#include "database/schema/schema.h"
#include "database/sqlparts.h"
#include "platform/locale.h"
#include "platform/money.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/rowchoice.h"
#include "platform/widgets/zydatepicker.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSqlRecord>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace zy {

namespace {

bool isDateValue(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

QVariant typedNull(GridValue kind)
{
    switch (kind) {
    case GridValue::Number:
        return QVariant(QMetaType(QMetaType::Int));
    case GridValue::Currency:
        return QVariant(QMetaType(QMetaType::Double));
    case GridValue::Date:
        return QVariant(QMetaType(QMetaType::QDate));
    default:
        return QVariant(QMetaType(QMetaType::QString));
    }
}

} // namespace

namespace {
QList<std::pair<QPointer<QObject>, std::function<void()>>> &reopenHooks()
{
    static QList<std::pair<QPointer<QObject>, std::function<void()>>> hooks;
    return hooks;
}
} // namespace

void onAdoReopened(QObject *owner, std::function<void()> rebuild)
{
    reopenHooks().removeIf([](const auto &h) { return !h.first; });
    reopenHooks().append({QPointer<QObject>(owner), std::move(rebuild)});
}

void adoReopened()
{
    reopenHooks().removeIf([](const auto &h) { return !h.first; });
    // A rebuild may create or end other data controls: it runs on a copy.
    const auto hooks = reopenHooks();
    for (const auto &[owner, rebuild] : hooks)
        if (owner)
            rebuild();
}

GridDataControl::GridDataControl(QObject *parent) : QSqlTableModel(parent)
{
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    widgets::ZyDatePicker::serveDateCells();
    // The rows of the old connection can no longer be read (PostgreSQL's driver is gone
    // with it): they are read again on the new one, and what the user typed and has not
    // saved yet is typed into them again, so that the next save writes it there.
    onAdoReopened(this, [this] {
        try {
            refreshKeepingEdits(AsRead::First);
        } catch (const std::exception &) {
            // Left empty; the window's next read reports what fails.
        }
    });
}

QList<GridDataControl::PendingRow> GridDataControl::pendingRows() const
{
    // Only the edited cells and their rows' keys, which the table model holds in its
    // cache of edited rows: the old rows' query is never asked.
    const QSqlRecord columns = QSqlQueryModel::record();
    QList<PendingRow> out;
    for (int row = 0; row < rowCount(); ++row) {
        PendingRow p;
        for (const GridColumn &c : m_editable) {
            const int i = columns.indexOf(QString::fromLatin1(c.column));
            if (i >= 0 && isDirty(index(row, i)))
                p.cells.append({i, QSqlTableModel::data(index(row, i), Qt::EditRole), asReadOf(row, i)});
        }
        if (p.cells.isEmpty())
            continue;
        p.row = row;
        for (const QString &k : m_key)
            p.key << QSqlTableModel::data(index(row, columns.indexOf(k)), Qt::EditRole);
        out << p;
    }
    return out;
}

QVariant GridDataControl::asReadOf(int row, int column) const
{
    // Kept when the cell was first edited: the rows' query cannot be read any more once
    // the connection it came from is gone.
    for (const FirstRead &f : m_firstRead)
        if (f.row == row && f.column == column)
            return f.value;
    return QSqlQueryModel::data(index(row, column), Qt::EditRole);
}

void GridDataControl::retype(const QList<PendingRow> &pending, AsRead asRead)
{
    if (pending.isEmpty())
        return;
    for (int row = 0; row < rowCount(); ++row) {
        const QVariantList key = keyOf(row);
        for (const PendingRow &p : pending) {
            if (p.key != key)
                continue;
            // A row gone meanwhile takes nothing; one locked meanwhile refuses as it
            // refuses the user.
            for (const PendingCell &c : p.cells) {
                if (!setData(index(row, c.column), c.value) || asRead != AsRead::First)
                    continue;
                for (FirstRead &f : m_firstRead)
                    if (f.row == row && f.column == c.column)
                        f.value = c.asRead;
            }
        }
    }
}

void GridDataControl::setWriteTarget(const QString &table, const QStringList &key, const QList<GridColumn> &editable)
{
    m_table = table;
    m_key = key;
    m_editable = editable;
}

void GridDataControl::setRecordSource(const QString &sql, const QVariantList &values)
{
    m_sql = sql;
    m_values = values;
}

void GridDataControl::refresh()
{
    if (m_sql.isEmpty())
        return;
    // Read first: a read that fails leaves the rows shown (held apart from the connection)
    // and their edits pending.
    QSqlQuery rows = db::readForModel(session().ensureAdo(), m_sql, m_values);
    // The table model's own state (pending edits, its record) goes with the old rows.
    QSqlTableModel::clear();
    m_firstRead.clear();
    m_refused.clear();
    db::fillModel(this, std::move(rows), m_sql);
}

void GridDataControl::refreshKeepingEdits() { refreshKeepingEdits(AsRead::First); }

void GridDataControl::refreshKeepingEdits(AsRead asRead)
{
    const QList<PendingRow> pending = pendingRows();
    // The refused texts too, by their rows' keys.
    QList<std::tuple<QVariantList, int, QString>> refused;
    for (auto it = m_refused.cbegin(); it != m_refused.cend(); ++it)
        refused.append({keyOf(it.key().first), it.key().second, it.value()});
    refresh();
    retype(pending, asRead);
    for (int row = 0; row < rowCount(); ++row) {
        const QVariantList key = keyOf(row);
        for (const auto &[k, column, text] : std::as_const(refused))
            if (k == key)
                m_refused.insert({row, column}, text);
    }
}

bool GridDataControl::select()
{
    try {
        refresh();
        return !m_sql.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

QString GridDataControl::rowLock(int row, const QString &column) const
{
    if (!m_rowLock || row < 0 || row >= QSqlQueryModel::rowCount())
        return {};
    return m_rowLock(QSqlQueryModel::record(row), column);
}

QVariantList GridDataControl::keyOf(int row) const
{
    const QSqlRecord stored = QSqlQueryModel::record(row);
    QVariantList out;
    for (const QString &k : m_key)
        out << stored.value(k);
    return out;
}

int GridDataControl::rowOf(const QVariantList &key) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (keyOf(r) == key)
            return r;
    return -1;
}

namespace {

QString keyWhere(const QStringList &key)
{
    QStringList parts;
    for (const QString &k : key)
        parts << k + QStringLiteral("=?");
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

bool writeChangedCells(const QSqlDatabase &db, const QString &table, const QStringList &key, const QVariantList &keyValues,
                       const QList<CellChange> &cells)
{
    if (cells.isEmpty())
        return true;
    const db::Engine engine = db::engineOf(db);
    QStringList sets, asRead;
    QVariantList binds, readValues;
    for (const CellChange &c : cells) {
        sets << c.column + QStringLiteral("=?");
        binds << c.value;
        asRead << db::sql::holdsShown(engine, c.column, c.asRead, readValues);
    }
    binds << keyValues << readValues;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4")
                            .arg(table, sets.join(QStringLiteral(", ")), keyWhere(key), asRead.join(QStringLiteral(" AND ")));
    return db::updateCountingRows(db, sql, binds) > 0;
}

bool writeChangedRows(const QSqlDatabase &db, const QString &table, const QStringList &key, const QList<RowChange> &rows)
{
    return writeRowsAsRead(db, table, key, rows) == RowAsRead::Done;
}

namespace {

QString goneElsewhere(const QString &which)
{
    return which + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
}

// What happened to the row, the first sentence of each message of a row not as read.
QString happenedElsewhere(RowAsRead why)
{
    return why == RowAsRead::ChangedElsewhere
               ? QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert.")
               : goneElsewhere(QStringLiteral("Der Datensatz"));
}

} // namespace

void tellRowChangedElsewhere()
{
    Prompt::message(happenedElsewhere(RowAsRead::ChangedElsewhere)
                        + QStringLiteral(" Die Zeile wurde neu gelesen; Ihre Eingaben stehen wieder darin und werden "
                                         "erst beim nächsten Speichern geschrieben."),
                    MsgIcon::Warning);
}

bool rowStored(const QSqlDatabase &db, const QString &table, const QStringList &key, const QVariantList &keyValues)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, keyWhere(key));
    return db::scalar(db, sql, keyValues).toLongLong() > 0;
}

bool rowGoneElsewhere(const QString &table, const QStringList &key, const QVariantList &keyValues)
{
    try {
        return !rowStored(session().ensureAdo(), table, key, keyValues);
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// Why a write or delete by that key as read found no row: the key is gone, or the row
// holds other values now.
RowAsRead whyNothingFound(const QSqlDatabase &db, const QString &table, const QStringList &key, const QVariantList &keyValues)
{
    return rowStored(db, table, key, keyValues) ? RowAsRead::ChangedElsewhere : RowAsRead::DeletedElsewhere;
}

} // namespace

namespace {

// The condition that finds the row by its key only while it holds each shown cell; what to
// bind is appended to binds.
QString asReadWhere(db::Engine engine, const QStringList &key, const QList<ShownCell> &shown, QVariantList &binds)
{
    QStringList asRead{keyWhere(key)};
    for (const ShownCell &c : shown)
        asRead << db::sql::holdsShown(engine, c.column, c.asRead, binds);
    return asRead.join(QStringLiteral(" AND "));
}

} // namespace

RowAsRead deleteRowAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key, const QVariantList &keyValues,
                          const QList<ShownCell> &shown)
{
    QVariantList binds = keyValues;
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, asReadWhere(db::engineOf(db), key, shown, binds));
    // Counted as an update is: a view's INSTEAD OF trigger deletes the row.
    if (db::updateCountingRows(db, sql, binds) > 0)
        return RowAsRead::Done;
    return whyNothingFound(db, table, key, keyValues);
}

RowAsRead holdRowAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key, const QVariantList &keyValues,
                        const QList<ShownCell> &shown, HeldFor purpose)
{
    const db::Engine engine = db::engineOf(db);
    QVariantList binds = keyValues;
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2%3")
                            .arg(table, asReadWhere(engine, key, shown, binds),
                                 purpose == HeldFor::Writing ? db::sql::heldForWriting(engine)
                                                             : db::sql::keptUntilCommit(engine, shown.isEmpty()));
    if (db::exec(db, sql, binds).next())
        return RowAsRead::Done;
    return whyNothingFound(db, table, key, keyValues);
}

namespace {

// The columns that carry the key of another row, the row's table and key, and how the clerk
// is told of it.
struct NamedRow {
    std::vector<const char *> columns;
    const char *table;
    std::vector<const char *> key;
    const char *which;
};

const NamedRow kNamedRows[] = {
    {{"TarID", "TarSN"}, "Zy.tblTarife", {"TarID", "SN"}, "Die gewählte Entgeltgruppe"},
    {{"kk"}, "Zy.Krankenkassen", {"kk"}, "Die gewählte Krankenkasse"},
};

// "[unbekannt]" is the insurer written when the clerk declines choosing one: no row of its own.
bool namesNoRow(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == QLatin1String("0")
           || value.toString() == QLatin1String("[unbekannt]");
}

} // namespace

std::optional<OwnerRow> goneNamedRow(const QSqlDatabase &db, const QSqlRecord &stored, const FormChanges &changes)
{
    for (const NamedRow &n : kNamedRows) {
        bool written = false;
        QVariantList values;
        for (const char *column : n.columns) {
            const QString name = QString::fromLatin1(column);
            const FormChange *change = changes.find(name);
            written = written || change;
            values << (change ? change->value : stored.value(name));
        }
        if (!written || namesNoRow(values.first()))
            continue;
        QStringList key;
        for (const char *column : n.key)
            key << QString::fromLatin1(column);
        if (holdRowAsRead(db, QString::fromLatin1(n.table), key, values) != RowAsRead::Done)
            return OwnerRow{QString::fromLatin1(n.table), key, values, QString::fromUtf8(n.which)};
    }
    return std::nullopt;
}

RowAsRead writeRowsAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key, const QList<RowChange> &rows,
                          const std::function<void()> &check)
{
    db::Transaction tx(db);
    if (check)
        check();
    for (const RowChange &r : rows)
        if (!writeChangedCells(db, table, key, r.key, r.cells))
            return whyNothingFound(db, table, key, r.key); // the transaction rolls back
    tx.commit();
    return RowAsRead::Done;
}

std::optional<RowAsRead> writeOwnedRowsAsRead(const QSqlDatabase &db, const QString &table, const QStringList &key,
                                              const QList<RowChange> &rows, const std::optional<OwnerRow> &owner)
{
    struct OwnerGone {};
    try {
        return writeRowsAsRead(db, table, key, rows, [&] {
            if (owner && holdRowAsRead(db, owner->table, owner->key, owner->keyValues) != RowAsRead::Done)
                throw OwnerGone{};
        });
    } catch (const OwnerGone &) {
        tellRowGone(owner->which, QStringLiteral("Ihre Eingaben wurden nicht gespeichert."));
        return std::nullopt;
    }
}

void tellRowNotWritten(RowAsRead why)
{
    if (why == RowAsRead::ChangedElsewhere)
        tellRowChangedElsewhere();
    else if (why == RowAsRead::DeletedElsewhere)
        Prompt::message(happenedElsewhere(why) + QStringLiteral(" Ihre Eingaben darin wurden nicht gespeichert."),
                        MsgIcon::Warning);
}

void tellRowNotDeleted(RowAsRead why)
{
    if (why == RowAsRead::ChangedElsewhere)
        Prompt::message(QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht "
                                       "gelöscht. Die Zeile wurde neu gelesen."),
                        MsgIcon::Warning);
    else if (why == RowAsRead::DeletedElsewhere)
        Prompt::message(happenedElsewhere(why), MsgIcon::Warning);
}

void tellNoRowChosen()
{
    Prompt::message(QStringLiteral("Bitte wählen Sie eine Zeile aus!"), MsgIcon::Information);
}

void tellCommandNotDone(RowAsRead why, const QString &notDone)
{
    if (why != RowAsRead::Done)
        Prompt::message(happenedElsewhere(why) + QLatin1Char(' ') + notDone, MsgIcon::Warning);
}

void tellRowGone(const QString &which, const QString &notDone)
{
    Prompt::message(goneElsewhere(which) + QLatin1Char(' ') + notDone, MsgIcon::Warning);
}

bool GridDataControl::updateRowInTable(int row, const QSqlRecord &values)
{
    QList<CellChange> cells;
    for (const GridColumn &c : std::as_const(m_editable)) {
        const int i = values.indexOf(QString::fromLatin1(c.column));
        if (i < 0 || !values.isGenerated(i))
            continue;
        cells << CellChange{QString::fromLatin1(c.column), asReadOf(row, i), values.value(i)};
    }
    // The table model's own write follows the rule of save(); a row changed elsewhere fails it.
    try {
        const QSqlDatabase db = session().ensureAdo();
        db::Transaction tx(db);
        if (m_owner && holdRowAsRead(db, m_owner->table, m_owner->key, m_owner->keyValues) != RowAsRead::Done)
            return false;
        if (!writeChangedCells(db, m_table, m_key, keyOf(row), cells))
            return false;
        tx.commit();
        return true;
    } catch (const db::DbError &) {
        m_failure = std::current_exception();
        return false;
    }
}

QStringList schemaColumns(const QString &target)
{
    const QString name = target.section(QLatin1Char('.'), -1);
    QStringList out;
    if (const schema::Table *t = schema::findTable(schema::Store::Main, name)) {
        for (const schema::Column &c : t->columns)
            out << QString::fromLatin1(c.name);
        return out;
    }
    for (const schema::View &v : schema::views())
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            for (const schema::ViewColumn &c : v.writable)
                out << QString::fromLatin1(c.view);
    return out;
}

QList<ShownCell> GridDataControl::shownCellsOf(int row) const
{
    // The row as read, column by column, whatever the clerk typed over it since; the key
    // selects the row.
    const QSqlRecord columns = QSqlQueryModel::record();
    QList<ShownCell> shown;
    for (const QString &column : schemaColumns(m_table)) {
        const int i = columns.indexOf(column);
        if (i >= 0 && !m_key.contains(column, Qt::CaseInsensitive))
            shown << ShownCell{column, asReadOf(row, i)};
    }
    return shown;
}

RowAsRead GridDataControl::deleteAsRead(int row)
{
    return deleteRowAsRead(session().ensureAdo(), m_table, m_key, keyOf(row), shownCellsOf(row));
}

bool GridDataControl::deleteRowFromTable(int row)
{
    try {
        return deleteAsRead(row) == RowAsRead::Done;
    } catch (const db::DbError &) {
        m_failure = std::current_exception();
        return false;
    }
}

// The table model calls the writes; a failure stays here until save() raises it, as
// no exception may pass through the table model.
bool GridDataControl::run(const QString &sql, const QVariantList &values)
{
    try {
        db::exec(session().ensureAdo(), sql, values);
        return true;
    } catch (const db::DbError &) {
        m_failure = std::current_exception();
        return false;
    }
}

bool GridDataControl::insertRowIntoTable(const QSqlRecord &)
{
    return false; // rows are created by their own routines
}

bool refuseCellNumber(const QString &caption, double number, const NumberRule &own, const QString &table,
                      const QString &column)
{
    const NumberRule rule = own.within(schema::columnRule(table, column));
    if (rule.takes(number))
        return false;
    refuseNumber(caption, number, own.takes(number) ? rule : own);
    return true;
}

QString GridDataControl::captionOf(const GridColumn &column, int at) const
{
    return column.caption ? QString::fromUtf8(column.caption) : headerData(at, Qt::Horizontal).toString();
}

QStringList refusedCells(const QAbstractItemModel *model, const std::function<QString(int column)> &caption)
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString refused = refusedTextOf(model->index(row, column));
            if (!refused.isEmpty())
                lines << refusedCellLine(caption ? caption(column) : model->headerData(column, Qt::Horizontal).toString(),
                                         refused.trimmed());
        }
    return lines;
}

bool refuseSaveOfRefusedCells(const QStringList &refused)
{
    if (refused.isEmpty())
        return false;
    Prompt::message((QStringList(refused) << formNotSavedText()).join(kCr), MsgIcon::Warning);
    return true;
}

QStringList GridDataControl::refusedCells() const
{
    if (m_refused.isEmpty())
        return {};
    return zy::refusedCells(this, [this](int at) {
        const GridColumn *column = editable(at);
        return column ? captionOf(*column, at) : headerData(at, Qt::Horizontal).toString();
    });
}

bool GridDataControl::save()
{
    // A refused text stops the whole save until it is corrected: writing the rest would
    // leave the rows half written.
    if (refuseSaveOfRefusedCells(refusedCells()))
        return false;
    if (!isDirty())
        return true;
    // Written here, not by the table model's submitAll(): that takes each row written as
    // saved, although a later row's failure rolls it back, and the next save would skip
    // it. Here a failure leaves every edit pending as it was.
    const QList<PendingRow> pending = pendingRows();
    const QSqlDatabase db = session().ensureAdo();
    QList<RowChange> rows;
    for (const PendingRow &p : pending) {
        RowChange r{p.key, {}};
        for (const PendingCell &c : p.cells)
            r.cells << CellChange{QString::fromLatin1(editable(c.column)->column), c.asRead, c.value};
        rows << r;
    }
    // The row the rows hang on is gone: nothing is written, the edits stay pending.
    const std::optional<RowAsRead> owned = writeOwnedRowsAsRead(db, m_table, m_key, rows, m_owner);
    if (!owned)
        return false;
    const RowAsRead written = *owned;
    if (written == RowAsRead::Done) {
        refresh();
        return true;
    }
    // A row changed elsewhere since it was read: nothing of this save is stored, and what
    // was typed stays pending over the rows as they are stored now (a row deleted there
    // takes its input with it); the clerk is told, so the next save writes it over them.
    refreshKeepingEdits(AsRead::Stored);
    tellRowNotWritten(written);
    return false;
}

void GridDataControl::revertAll()
{
    const auto refused = m_refused.keys();
    m_refused.clear();
    for (const auto &[row, column] : refused)
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, kRefusedTextRole});
    QSqlTableModel::revertAll();
}

void GridDataControl::deleteRow(int row)
{
    if (row < 0 || row >= QSqlQueryModel::rowCount() || !rowLock(row).isEmpty())
        return;
    const RowAsRead done = deleteAsRead(row);
    // What is typed into the other rows stays pending.
    refreshKeepingEdits();
    tellRowNotDeleted(done);
}

void GridDataControl::attachGrid(QTableView *grid, const QString &routine)
{
    // Rows deleted or read again leave none current, whatever the focus does.
    widgets::currentOnlyWhenChosen(grid);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, routine](const QModelIndex &current, const QModelIndex &previous) {
                // A refused text waits for its correction; the clerk is told on saving.
                if (!previous.isValid() || current.row() == previous.row() || !isDirty() || !m_refused.isEmpty())
                    return;
                try {
                    save();
                } catch (const std::exception &) {
                    fktAllErrorHandler(routine, m_sql, 0);
                }
            });
}

namespace {
// What a column of the kind takes, as the refusal of a typed text says it.
QString expectedOf(GridValue kind)
{
    switch (kind) {
    case GridValue::Currency: return QStringLiteral("Bitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €.");
    case GridValue::Number: return QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
    case GridValue::Date: return QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ ein.");
    case GridValue::Choice: return QStringLiteral("Bitte wählen Sie einen Wert aus der Liste.");
    case GridValue::Text: break;
    }
    return {};
}
} // namespace

void refuseCellText(const QString &caption, const QString &typed, GridValue kind)
{
    refuseEntry(caption, typed, expectedOf(kind));
}

QString refusedCellLine(const QString &caption, const QString &typed)
{
    return QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.").arg(caption, typed);
}

void refuseCellValue(const QString &caption)
{
    Prompt::message(caption.isEmpty() ? QStringLiteral("Kein zulässiger Eingabewert!")
                                      : QStringLiteral("Kein zulässiger Eingabewert für \"%1\"!").arg(caption),
                    MsgIcon::Warning);
}

QString gridText(GridShow show, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (show) {
    case GridShow::Date: {
        const QDate d = db::dateOf(value);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    case GridShow::Currency: {
        // A stored value: PostgreSQL's numeric may come as its text ("1.5000").
        const std::optional<Money> m = db::moneyOf(value);
        return m ? m->toString() : value.toString();
    }
    case GridShow::Rate: {
        const std::optional<Money> m = db::moneyOf(value);
        return m ? m->toRateText() + QStringLiteral(" €") : value.toString();
    }
    case GridShow::YesNo:
        return value.toInt() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case GridShow::General:
        if (isDateValue(value))
            return gridText(GridShow::Date, value);
        break;
    }
    return value.toString();
}

namespace {
// The text an amount cell is edited as: the amount without its currency sign; a rate's
// with every decimal it holds.
QString amountEditText(const QVariant &value, GridShow show = GridShow::Currency)
{
    if (!value.isValid() || value.isNull())
        return {};
    const std::optional<Money> m = db::moneyOf(value);
    if (!m)
        return value.toString();
    return show == GridShow::Rate ? m->toRateText() : m->toNumberText();
}

bool isAmount(GridShow show) { return show == GridShow::Currency || show == GridShow::Rate; }
} // namespace

QWidget *GridShowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isAmount(m_show))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = new QLineEdit(parent);
    line->setFrame(false);
    return line;
}

QString refusedTextOf(const QModelIndex &index)
{
    const QVariant refused = index.data(kRefusedTextRole);
    return refused.isValid() && !refused.isNull() ? refused.toString() : QString();
}

namespace {
void showRefusedText(QStyleOptionViewItem *option, const QModelIndex &index)
{
    const QString refused = refusedTextOf(index);
    if (refused.isEmpty())
        return;
    option->text = refused;
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, Qt::red);
}
} // namespace

void GridShowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    showRefusedText(option, index);
}

void GridShowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && isAmount(m_show)) {
        const QString refused = refusedTextOf(index);
        line->setText(!refused.isEmpty() ? refused : amountEditText(index.data(Qt::EditRole), m_show));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridShowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || !isAmount(m_show)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Left as shown: the value keeps the decimals the cell does not show.
    const QString typed = line->text().trimmed();
    const bool refusedBefore = !refusedTextOf(index).isEmpty();
    if (typed == (refusedBefore ? refusedTextOf(index).trimmed() : amountEditText(index.data(Qt::EditRole), m_show)))
        return;
    const auto take = [&](const QVariant &value) {
        if (refusedBefore)
            model->setData(index, QVariant(), kRefusedTextRole);
        model->setData(index, value, Qt::EditRole);
    };
    if (typed.isEmpty()) {
        take(QVariant(QMetaType(QMetaType::Double)));
        return;
    }
    const QString caption = model->headerData(index.column(), Qt::Horizontal).toString();
    // An amount is stored at the cent, as it is shown; a rate as typed, to the fourth
    // decimal its column keeps, and never rounded without a word.
    bool rounded = false;
    const std::optional<Money> m = m_show == GridShow::Rate ? Money::parse(typed, rounded) : Money::parseCents(typed);
    if (m && rounded)
        Prompt::message(QStringLiteral("Im Feld '%1' ist nur ein Betrag mit höchstens vier Nachkommastellen zulässig.").arg(caption),
                        MsgIcon::Warning);
    else if (m && !refuseNumber(caption, m->toDouble(), m_rule)) {
        take(db::moneyValue(*m));
        return;
    }
    if (!m)
        refuseCellText(caption, typed, GridValue::Currency);
    // The typed text stays in the cell for correcting.
    model->setData(index, line->text(), kRefusedTextRole);
}

namespace {
// The column of a data control's cell that is edited as text; nullptr for a date, a cell
// shown only and a cell of any other model.
const GridColumn *textColumnOf(const QModelIndex &index)
{
    const auto *control = qobject_cast<const GridDataControl *>(index.model());
    const GridColumn *column = control ? control->editable(index.column()) : nullptr;
    return column && column->kind != GridValue::Date ? column : nullptr;
}

QString cellEditText(const GridColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return column.kind == GridValue::Currency ? amountEditText(value) : value.toString();
}
} // namespace

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!textColumnOf(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = new QLineEdit(parent);
    line->setFrame(false);
    return line;
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    showRefusedText(option, index);
}

void GridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString refused = refusedTextOf(index);
    // A date cell's refused text is offered again in its picker.
    if (auto *picker = qobject_cast<widgets::ZyDatePicker *>(editor); picker && !refused.isEmpty()) {
        picker->setCellValue(refused);
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    const GridColumn *column = textColumnOf(index);
    if (!line || !column) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    line->setText(!refused.isEmpty() ? refused : cellEditText(*column, index.data(Qt::EditRole)));
}

void GridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString refused = refusedTextOf(index);
    // A refused date text left as it was is refused once, not again on every leaving.
    if (auto *picker = qobject_cast<widgets::ZyDatePicker *>(editor);
        picker && !refused.isEmpty() && picker->text().trimmed() == refused.trimmed())
        return;
    auto *line = qobject_cast<QLineEdit *>(editor);
    const GridColumn *column = textColumnOf(index);
    if (!line || !column) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (line->text() == (!refused.isEmpty() ? refused : cellEditText(*column, index.data(Qt::EditRole))))
        return;
    model->setData(index, line->text(), Qt::EditRole);
}

void fitGridColumns(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    // Values written in digits (dates, times, amounts, numbers) are never cut; free text
    // keeps the column's width and may be cut.
    static const QRegularExpression digits(QStringLiteral("^[-+0-9.,:/ €%]+$"));
    const int rows = std::min(model->rowCount(), 1000);
    // A cell's text has the column's width less the grid line, and a pixel to spare.
    const int gridLine = grid->showGrid() ? 2 : 1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        int need = header->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const auto *delegate = qobject_cast<const QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
            const QString shown = delegate ? delegate->displayText(index.data(), grid->locale()) : index.data().toString();
            if (!shown.isEmpty() && digits.match(shown).hasMatch())
                need = std::max(need, grid->sizeHintForIndex(index).width() + gridLine);
        }
        if (grid->columnWidth(c) < need)
            grid->setColumnWidth(c, need);
    }
}

namespace {
// Dates as every grid shows them; any other value as the grid would show it.
class GridDateDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return isDateValue(value) ? gridText(GridShow::Date, value) : QStyledItemDelegate::displayText(value, locale);
    }
};
} // namespace

void setUpGridDisplay(QTableView *grid)
{
    grid->setItemDelegate(new GridDateDelegate(grid));
    widgets::currentOnlyWhenChosen(grid);
    fitGridColumns(grid);
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    // Connected after the header, whose own handling of a reset sets the widths back.
    const auto refit = [grid, model] {
        if (grid->model() == model)
            fitGridColumns(grid);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, refit);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, grid, refit);
    // Rows come one by one into some models: the grid fits once they are all in.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, [grid, refit] {
        if (grid->property("zyFitPending").toBool())
            return;
        grid->setProperty("zyFitPending", true);
        QMetaObject::invokeMethod(
            grid,
            [grid, refit] {
                grid->setProperty("zyFitPending", false);
                refit();
            },
            Qt::QueuedConnection);
    });
}

const GridCaption *GridDataControl::shown(int column) const
{
    const QString name = QSqlQueryModel::record().fieldName(column);
    for (const GridCaption &c : m_shown)
        if (name.compare(QString::fromLatin1(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant GridDataControl::data(const QModelIndex &index, int role) const
{
    if ((role == kRefusedTextRole || role == Qt::DisplayRole) && index.isValid())
        if (const auto it = m_refused.constFind({index.row(), index.column()}); it != m_refused.cend())
            return *it;
    if (role == kRefusedTextRole)
        return {};
    if (role == Qt::DisplayRole && index.isValid())
        if (const GridCaption *c = shown(index.column()); c && c->show != GridShow::General)
            return gridText(c->show, QSqlTableModel::data(index, Qt::EditRole));
    // A date column is edited as a date on either engine (SQLite hands dates over as text).
    if (role == Qt::EditRole && index.isValid())
        if (const GridColumn *c = editable(index.column()); c && c->kind == GridValue::Date) {
            const QDate d = db::dateOf(QSqlTableModel::data(index, role));
            return d.isValid() ? QVariant(d) : typedNull(GridValue::Date);
        }
    return QSqlTableModel::data(index, role);
}

QVariant GridDataControl::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const GridCaption *c = shown(section))
            return QString::fromUtf8(c->caption);
    return QSqlTableModel::headerData(section, orientation, role);
}

void GridDataControl::hideUnlisted(QTableView *grid) const
{
    if (m_shown.isEmpty())
        return;
    for (int i = 0; i < columnCount(); ++i)
        grid->setColumnHidden(i, !shown(i));
}

void GridDataControl::showIn(QTableView *grid)
{
    connect(this, &QAbstractItemModel::modelReset, grid, [this, grid] { hideUnlisted(grid); });
    hideUnlisted(grid);
}

const GridColumn *GridDataControl::editable(int column) const
{
    const QString name = QSqlQueryModel::record().fieldName(column);
    for (const GridColumn &c : m_editable)
        if (name.compare(QString::fromLatin1(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Qt::ItemFlags GridDataControl::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable(index.column()) && rowLock(index.row(), QSqlQueryModel::record().fieldName(index.column())).isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

std::optional<QVariant> GridDataControl::convert(const GridColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return typedNull(column.kind);
    switch (column.kind) {
    case GridValue::Text:
        return QVariant(column.reading ? column.reading(value.toString()) : value.toString());
    case GridValue::Number: {
        // A whole number a typed figure names exactly; the column's own range is its rule's.
        constexpr double exact = 9007199254740991.0;
        const std::optional<double> n = value.metaType().id() == QMetaType::QString ? vb::parseNumber(value.toString())
                                                                                    : std::optional<double>(value.toDouble());
        if (!n || std::abs(*n) > exact || *n != std::trunc(*n))
            return std::nullopt;
        const auto whole = static_cast<qint64>(*n);
        if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max())
            return QVariant(static_cast<qint32>(whole));
        return QVariant(static_cast<qlonglong>(whole));
    }
    case GridValue::Currency: {
        // Text is what the user typed; any other value came from code as a number (an
        // item's value taken over). Stored at the cent, as the cell shows it, rounded once.
        if (value.metaType().id() == QMetaType::QString) {
            const std::optional<Money> m = Money::parseCents(value.toString());
            return m ? std::optional<QVariant>(db::moneyValue(*m)) : std::nullopt;
        }
        const std::optional<Money> m = Money::fromDouble(value.toDouble());
        return m ? std::optional<QVariant>(db::moneyValue(m->roundedToCent())) : std::nullopt;
    }
    case GridValue::Date: {
        const std::optional<QDate> d =
            value.metaType().id() == QMetaType::QString ? typedDate(value.toString()) : vb::dateOf(value);
        if (!d)
            return std::nullopt;
        return QVariant(*d);
    }
    case GridValue::Choice:
        for (const QString &choice : column.choices)
            if (choice.compare(value.toString().trimmed(), Qt::CaseInsensitive) == 0)
                return QVariant(choice);
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {
// A day typed into one end of a period, with the other end as the row shows it.
bool periodInOrder(const GridDataControl &model, const QString &table, const QModelIndex &index, const QVariant &value)
{
    const QSqlRecord columns = model.QSqlQueryModel::record();
    return acceptTypedDay(table, columns.fieldName(index.column()), db::dateOf(value),
                          [&](const QString &other) -> std::optional<QDate> {
                              const int i = columns.indexOf(other);
                              if (i < 0)
                                  return std::nullopt;
                              return db::dateOf(model.data(model.index(index.row(), i), Qt::EditRole));
                          });
}
} // namespace

bool GridDataControl::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QSqlTableModel::setData(index, value, role);
    const GridColumn *column = index.isValid() ? editable(index.column()) : nullptr;
    if (!column || !rowLock(index.row(), QString::fromLatin1(column->column)).isEmpty())
        return false;
    const QString caption = captionOf(*column, index.column());
    const std::pair<int, int> cell{index.row(), index.column()};
    // A refused text stays in the cell for correcting, a date's as any other.
    const auto keepRefused = [&] {
        m_refused.insert(cell, value.toString());
        emit dataChanged(index, index, {Qt::DisplayRole, kRefusedTextRole});
        return false;
    };
    const std::optional<QVariant> v = convert(*column, value);
    if (!v) {
        if (column->kind == GridValue::Date)
            refuseCellValue(caption);
        else
            refuseCellText(caption, value.toString().trimmed(), column->kind);
        return keepRefused();
    }
    if ((column->kind == GridValue::Currency || column->kind == GridValue::Number) && !v->isNull()) {
        const double number = column->kind == GridValue::Currency ? db::moneyOf(*v).value_or(Money()).toDouble() : v->toDouble();
        if (refuseCellNumber(caption, number, column->rule, m_table, QString::fromLatin1(column->column)))
            return keepRefused();
    }
    if (column->kind == GridValue::Date && !periodInOrder(*this, m_table, index, *v))
        return false;
    // A cell typed into afresh keeps the value it shows as read (one whose edit was dropped
    // included).
    if (!isDirty(index)) {
        m_firstRead.removeIf([&](const FirstRead &f) { return f.row == index.row() && f.column == index.column(); });
        m_firstRead.append({index.row(), index.column(), QSqlQueryModel::data(index, Qt::EditRole)});
    }
    const bool wasRefused = m_refused.remove(cell) > 0;
    const bool taken = QSqlTableModel::setData(index, *v, role);
    if (wasRefused)
        emit dataChanged(index, index, {Qt::DisplayRole, kRefusedTextRole});
    return taken;
}

} // namespace zy
