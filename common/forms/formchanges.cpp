/*
 * Builds the SET-list texts of a form's changes and writes them as one UPDATE with every value
 * bound. Texts from FormChange and FormChanges (fragment, text, quoteSqlText) are for display;
 * runUpdate never runs them. runUpdate validates every name, then adds to the WHERE clause a check
 * that each known loaded value and each held cell is still stored. When no row is written, a count
 * over the original WHERE tells a changed row from a deleted one.
 */
#include "common/forms/formchanges.h"

#include "database/db.h"
#include "database/sqlparts.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace zy {

// For example "plz=NULL, "; the trailing separator is removed by text() and kept by rawText().
QString FormChange::fragment() const { return column + QLatin1Char('=') + literal + QStringLiteral(", "); }

QString FormChanges::rawText() const
{
    QString out;
    for (const FormChange &c : items)
        out += c.fragment();
    return out;
}

QString FormChanges::text() const
{
    QString out = rawText();
    if (out.isEmpty())
        return out;
    out.chop(2);
    return out + QLatin1Char(' ');
}

const FormChange *FormChanges::find(const QString &column) const
{
    for (const FormChange &c : items)
        if (c.column.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList FormChanges::columns() const
{
    QStringList out;
    for (const FormChange &c : items)
        out << c.column;
    return out;
}

QString quoteSqlText(const QString &text)
{
    const QString quote(QLatin1Char('\''));
    if (!text.contains(QLatin1Char('\'')))
        return quote + text + quote;
    QString out = quote + QString(text).replace(quote, QStringLiteral("'||char(39)||'")) + quote;
    // A text starting with "'" yields "''||char(39)||..."; dropping those four characters leaves
    // "char(39)||...". The same happens at the end with "||''".
    if (out.startsWith(QStringLiteral("''||")))
        out.remove(0, 4);
    if (out.endsWith(QStringLiteral("||''")))
        out.chop(4);
    return out;
}

QSqlRecord readStoredRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    db::Result q = db::exec(db, sql, values);
    if (!q.next())
        return {};
    return q.record();
}

namespace {

void requireIdentifier(const QString &name, bool qualified, const QString &statement)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression owned(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!(qualified ? owned : plain).match(name).hasMatch())
        throw db::DbError(QStringLiteral("Ungültiger Name '%1' in einer Änderung.").arg(name), statement);
}

} // namespace

RowAsRead runUpdate(const QSqlDatabase &db, const QString &table, const FormChanges &changes, const QString &whereSql,
               const QVariantList &whereValues, const QList<std::pair<QString, QVariant>> &leading,
               const QList<ShownCell> &held)
{
    // With no changes and no leading columns there is no SET list, so nothing runs.
    if (changes.empty() && leading.isEmpty())
        return RowAsRead::Done;
    QStringList sets, asLoaded;
    QVariantList values, loadedValues;
    const QString statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ...");
    // Only the table may carry an owner prefix such as "Zy.tblPers"; column names must be plain.
    // The statement is only a label for the error.
    requireIdentifier(table, true, statement);
    for (const auto &[column, value] : leading) {
        requireIdentifier(column, false, statement);
        sets << column + QStringLiteral("=?");
        values << value;
    }
    for (const FormChange &c : changes.items) {
        requireIdentifier(c.column, false, statement);
        sets << c.column + QStringLiteral("=?");
        values << c.value;
        // A column whose loaded value is unknown is written unconditionally.
        if (c.asLoaded)
            asLoaded << db::sql::holdsShown(db::engineOf(db), c.column, *c.asLoaded, loadedValues);
    }
    for (const ShownCell &cell : held) {
        requireIdentifier(cell.column, false, statement);
        asLoaded << db::sql::holdsShown(db::engineOf(db), cell.column, cell.asRead, loadedValues);
    }
    // Bound values must follow the placeholders' order: SET values, then whereSql's, then the
    // loaded-value checks appended after it.
    values << whereValues << loadedValues;
    QString where = whereSql;
    if (!asLoaded.isEmpty())
        where = QStringLiteral("(%1) AND %2").arg(whereSql, asLoaded.join(QStringLiteral(" AND ")));
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE ") + where;
    if (db::updateCountingRows(db, sql, values) > 0)
        return RowAsRead::Done;
    // Rerun with only the caller's whereSql: a matching row means a check failed because the
    // stored value changed; no match means the row is gone.
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + whereSql;
    return db::scalar(db, exists, whereValues).toLongLong() > 0 ? RowAsRead::ChangedElsewhere
                                                                  : RowAsRead::DeletedElsewhere;
}

} // namespace zy
