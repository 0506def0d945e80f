/*
 * Reaches past the Qt SQLite driver to its sqlite3 handle to prepare a one-row INSERT, bind rows
 * as the driver would store them, and read or set connection state (autocommit, total changes,
 * main schema name). handleOf fetches the handle for every entry point and throws DbError when
 * none is exposed. The statement from sqlitePrepare is the one sqliteInsertRows steps, reset after
 * each row and cleared of bindings at the end.
 */
#include "database/sqlitebulk.h"

#include "database/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <sqlite3.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace zy::db::detail {

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out a QVariant whose type name must read exactly "sqlite3*"; anything else
    // throws before the cast below.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("Die SQLite-Verbindung gibt ihren Zugriff nicht heraus."), QString());
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// As UTF-8, the database's own encoding: SQLite would convert UTF-16 itself, row by row,
// far slower.
int bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed when this
    // function returns.
    return sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The same storage the Qt driver gives a bound value, so rows read back alike.
int bind(sqlite3_stmt *st, int i, const QVariant &v)
{
    // Invalid, null and nullptr variants all become SQL NULL before the type switch is consulted.
    if (!v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr)
        return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Bool and every integer width go in as a 64-bit integer, so true is stored as 1.
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QDateTime:
        return bindText(st, i, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QDate: {
        // The ISO text the driver stores ("2024-03-01"), without a string of its own.
        const QDate d = v.toDate();
        // An invalid date or a year outside 1..9999 cannot be written as four digits, so it falls
        // back to the QVariant's own text.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return bindText(st, i, v.toString());
        // Ten characters plus the terminator snprintf writes, e.g. 2024-03-01; only the ten are
        // bound.
        char text[11];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        return sqlite3_bind_text(st, i, text, 10, SQLITE_TRANSIENT);
    }
    case QMetaType::QTime:
        return bindText(st, i, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return bindText(st, i, v.toString());
    }
}

QString lastError(sqlite3 *h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

} // namespace

std::shared_ptr<void> sqlitePrepare(const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *h = handleOf(db);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Die Zeilen konnten nicht geschrieben werden: ") + lastError(h), sql);
    // The deleter finalizes the statement, so the handle is released once the last shared owner
    // goes.
    return std::shared_ptr<void>(st, [](void *p) { sqlite3_finalize(static_cast<sqlite3_stmt *>(p)); });
}

bool sqliteAutocommit(const QSqlDatabase &db) { return sqlite3_get_autocommit(handleOf(db)) != 0; }

qint64 sqliteTotalChanges(const QSqlDatabase &db) { return sqlite3_total_changes64(handleOf(db)); }

void sqliteNameMain(const QSqlDatabase &db, const QString &name)
{
    // SQLite keeps the pointer for the connection's lifetime: every name is kept for good
    // (there is one, "Zy").
    static std::mutex mutex;
    static std::set<std::string> names;
    const char *kept = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // For a name already kept, insert returns the existing node, whose string never moves, so
        // the pointer SQLite holds stays valid.
        kept = names.insert(name.toStdString()).first->c_str();
    }
    sqlite3 *h = handleOf(db);
    if (sqlite3_db_config(h, SQLITE_DBCONFIG_MAINDBNAME, kept) != SQLITE_OK)
        throw DbError(QStringLiteral("Die Datenbank kann nicht als „%1“ geöffnet werden: ").arg(name) + lastError(h),
                      QString());
}

void sqliteInsertRows(const QSqlDatabase &db, void *statement, const QString &sql, int columns,
                      const QList<QVariantList> &rows)
{
    sqlite3 *h = handleOf(db);
    auto *st = static_cast<sqlite3_stmt *>(statement);
    QString failure;
    for (const QVariantList &row : rows) {
        // Columns past the row's values are bound as NULL: with columns 3 and a row of two values,
        // the third is NULL; binding stops at the first failure.
        for (int c = 0; c < columns && failure.isEmpty(); ++c)
            if (bind(st, c + 1, c < row.size() ? row.at(c) : QVariant()) != SQLITE_OK)
                failure = lastError(h);
        if (failure.isEmpty() && sqlite3_step(st) != SQLITE_DONE)
            failure = lastError(h);
        // Reset after every row, failed or not, so the statement can be stepped again and no
        // failed step is left pending.
        sqlite3_reset(st);
        if (!failure.isEmpty())
            break;
    }
    // Clearing at the end leaves the shared statement holding no values of the last row.
    sqlite3_clear_bindings(st);
    if (!failure.isEmpty())
        throw DbError(QStringLiteral("Die Zeilen konnten nicht geschrieben werden: ") + failure, sql);
}

} // namespace zy::db::detail
