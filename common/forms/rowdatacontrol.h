#pragma once
#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "database/db.h"

#include <QList>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>

namespace zy {

// The data control of a window that shows one row, read by its key with the values bound.
// Edits wait for submitAll(), which writes the changed columns by the key, and only while
// each of them still holds what the row showed when read. A row changed or deleted at
// another workstation meanwhile is left as it is: submitAll() succeeds without writing (so
// that the form framework's save does not take it for a failure), the control keeps the row
// as read with the edits pending, and notWritten() says why, for the window to tell the
// clerk. A write the database refuses fails submitAll() as any failure does.
class RowDataControl : public QSqlTableModel {
public:
    // table: with owner, as the statements name it ("Zy.Krankenkassen"), a table or a view
    // written through; key: its key columns, bound to keyValues on every read.
    // The session's connection gives the table's columns; every read and write takes it
    // as it is then, so that one opened again after an outage serves the window too.
    RowDataControl(QObject *parent, const QString &table, const QStringList &key)
        : QSqlTableModel(parent, session().ensureAdo()), m_table(table), m_key(key)
    {
        // PostgreSQL knows the name in lower case only; Qt would quote it as given.
        setTable(db::engineOf(database()) == db::Engine::PostgreSQL ? table.toLower() : table);
        setEditStrategy(QSqlTableModel::OnManualSubmit);
        QSqlIndex index(QString(), QStringLiteral("key"));
        QStringList where;
        for (const QString &column : key) {
            index.append(record().field(column));
            where << column + QStringLiteral(" = ?");
        }
        setPrimaryKey(index);
        setFilter(where.join(QStringLiteral(" AND ")));
    }
    QVariantList keyValues;

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        // A field shows a NULL as an empty text: handing that back is no change of it.
        if (role == Qt::EditRole && value.typeId() == QMetaType::QString && value.toString().isEmpty())
            if (const QVariant read = QSqlQueryModel::data(index, Qt::EditRole); read.isNull())
                return QSqlTableModel::setData(index, read, role);
        return QSqlTableModel::setData(index, value, role);
    }

    // The data control a window holds as its table model.
    static RowDataControl *of(QSqlTableModel *model) { return static_cast<RowDataControl *>(model); }

    bool select() override
    {
        revertAll();
        // A write that found the row changed or gone keeps the row as read, with the edits.
        if (m_notWritten != RowAsRead::Done) {
            typeAgain(std::exchange(m_unwritten, {}));
            return true;
        }
        try {
            QSqlQueryModel::setQuery(db::readForModel(session().ensureAdo(), selectStatement(), keyValues));
        } catch (const db::DbError &e) {
            setLastError(QSqlError(QString(), e.message(), QSqlError::StatementError));
            return false;
        }
        return true;
    }

    // Why the last submitAll() wrote nothing (Done when it wrote, or had nothing to write);
    // asked once.
    RowAsRead notWritten() { return std::exchange(m_notWritten, RowAsRead::Done); }
    // The database's failure that failed the last submitAll(), as the database layer gave
    // it (an outage stays one); asked once.
    std::optional<db::DbError> takeFailure() { return std::exchange(m_failure, std::nullopt); }

    // The row as read, without the edits pending in it (QSqlQueryModel::record() holds them).
    QSqlRecord asRead(int row) const
    {
        QSqlRecord out = QSqlQueryModel::record();
        for (int column = 0; column < out.count(); ++column)
            out.setValue(column, QSqlQueryModel::data(index(row, column), Qt::EditRole));
        return out;
    }

    // The edits pending in the row: column and value.
    using Edits = QList<std::pair<QString, QVariant>>;
    Edits edits() const
    {
        Edits out;
        for (int column = 0; column < columnCount(); ++column)
            if (rowCount() > 0 && isDirty(index(0, column)))
                out.append({record().fieldName(column), index(0, column).data(Qt::EditRole)});
        return out;
    }
    // Types edits into the row as it is read now: pending again, held to the values read now.
    void typeAgain(const Edits &edits)
    {
        if (rowCount() == 0)
            return;
        const QSqlRecord read = asRead(0);
        for (const auto &[column, value] : edits)
            if (const int at = fieldIndex(column); at >= 0) {
                // A row the table model took for written shows the typed value as no edit:
                // the value read first, so that the typed one is an edit again.
                setData(index(0, at), read.value(at), Qt::EditRole);
                setData(index(0, at), value, Qt::EditRole);
            }
    }

protected:
    bool updateRowInTable(int row, const QSqlRecord &values) override
    {
        // The row as read, under the names the schema gives the columns.
        const QSqlRecord read = asRead(row);
        QList<CellChange> cells;
        Edits typed;
        for (const QString &column : schemaColumns(m_table)) {
            const int i = values.indexOf(column);
            if (i >= 0 && values.isGenerated(i) && !m_key.contains(column, Qt::CaseInsensitive)) {
                cells << CellChange{column, read.value(i), values.value(i)};
                typed.append({column, values.value(i)});
            }
        }
        try {
            m_notWritten = writeRowsAsRead(session().ensureAdo(), m_table, m_key, {RowChange{keyValues, cells}});
        } catch (const db::DbError &e) {
            m_failure = e;
            setLastError(QSqlError(QString(), e.message(), QSqlError::StatementError));
            return false;
        }
        if (m_notWritten != RowAsRead::Done)
            m_unwritten = typed;
        return true;
    }

private:
    QString m_table;
    QStringList m_key;
    RowAsRead m_notWritten = RowAsRead::Done;
    Edits m_unwritten;
    std::optional<db::DbError> m_failure;
};

} // namespace zy
