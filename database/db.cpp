#include "database/db.h"

#include "database/sqlitefile.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

namespace zy::db {

DbError::DbError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_sql(sql)
{
}

namespace {

std::atomic<quint64> g_statements{0};

void applySqliteSettings(const QSqlDatabase &d, const QString &schema)
{
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    exec(d, QStringLiteral("PRAGMA %1journal_mode=WAL").arg(prefix));
    exec(d, QStringLiteral("PRAGMA %1synchronous=NORMAL").arg(prefix));
    exec(d, QStringLiteral("PRAGMA foreign_keys=ON"));
}

} // namespace

QSqlDatabase open(const QString &connectText, const QString &connectionName, const OpenOptions &options)
{
    return open(ConnectString::parse(connectText, QString()), connectionName, options);
}

QSqlDatabase open(const ConnectString &cs, const QString &connectionName, const OpenOptions &options)
{
    close(connectionName);
    QSqlDatabase d;
    if (cs.engine() == Engine::SQLite) {
        const QString file = cs.database();
        if (file.isEmpty())
            throw InstallationError(QStringLiteral("Keine Datenbankdatei angegeben."));
        if (!options.create)
            requireSqliteFile(file);
        d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.timeoutSeconds * 1000));
        // The file is attached under its owner's name, so "Zy.tblPers" reads as it is
        // written, and bare names fall through to it from the empty main database.
        d.setDatabaseName(options.attachAs.isEmpty() ? file : QStringLiteral(":memory:"));
        if (!d.open()) {
            const QSqlError e = d.lastError();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DbError(e, QString());
        }
        try {
            if (!options.attachAs.isEmpty())
                exec(d, QStringLiteral("ATTACH DATABASE ? AS %1").arg(options.attachAs), {file});
            applySqliteSettings(d, options.attachAs);
            if (options.timeoutSeconds != OpenOptions().timeoutSeconds)
                exec(d, QStringLiteral("PRAGMA busy_timeout=%1").arg(OpenOptions().timeoutSeconds * 1000));
        } catch (...) {
            d = QSqlDatabase();
            close(connectionName);
            throw;
        }
        return d;
    }

    d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    d.setHostName(cs.host().isEmpty() ? QStringLiteral("127.0.0.1") : cs.host());
    d.setPort(cs.port());
    d.setDatabaseName(cs.database());
    d.setUserName(cs.user());
    d.setPassword(cs.password());
    d.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(options.timeoutSeconds));
    if (!d.open()) {
        const QSqlError e = d.lastError();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(e, QString());
    }
    // Owner-qualified names live in schema zy; bare names must find it too.
    exec(d, QStringLiteral("SET search_path TO zy, public"));
    exec(d, QStringLiteral("SET client_min_messages TO warning"));
    return d;
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

quint64 statementCount() { return g_statements.load(std::memory_order_relaxed); }

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    g_statements.fetch_add(1, std::memory_order_relaxed);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        // Without values nothing is prepared: PostgreSQL cannot prepare SET, PRAGMA or DDL.
        if (!q.exec(sql))
            throw DbError(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(q.lastError(), sql);
    for (const QVariant &v : values) {
        // Null of the interface binds as SQL NULL.
        if (v.isValid() && v.metaType().id() == QMetaType::Nullptr)
            q.addBindValue(QVariant());
        else
            q.addBindValue(v);
    }
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(db, sql, values);
    if (!q.next())
        return {};
    return value(q, 0);
}

qint64 insertReturningKey(const QSqlDatabase &db, const QString &insertSql, const QVariantList &values,
                          const QString &keyColumn)
{
    if (engineOf(db) == Engine::PostgreSQL) {
        QSqlQuery q = exec(db, insertSql + QStringLiteral(" RETURNING ") + keyColumn, values);
        if (!q.next())
            throw DbError(QStringLiteral("Der neue Schlüssel wurde nicht geliefert."), insertSql);
        return q.value(0).toLongLong();
    }
    QSqlQuery q = exec(db, insertSql, values);
    const QVariant id = q.lastInsertId();
    if (!id.isValid())
        throw DbError(QStringLiteral("Der neue Schlüssel wurde nicht geliefert."), insertSql);
    return id.toLongLong();
}

QVariant value(const QSqlQuery &query, int column)
{
    const QVariant v = query.value(column);
    if (v.isNull())
        return QVariant::fromValue(nullptr);
    return v;
}

QVariant value(const QSqlQuery &query, const QString &column)
{
    const int i = query.record().indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("Spalte '%1' fehlt im Ergebnis.").arg(column), query.lastQuery());
    return value(query, i);
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.transaction())
        throw DbError(m_db.lastError(), QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        m_open = false;
        throw DbError(e, QStringLiteral("COMMIT"));
    }
    m_open = false;
}

} // namespace zy::db
