#include "common/tempdb.h"

#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "database/db.h"
#include "database/localcount.h"
#include "database/schema/schema.h"
#include "database/sqlitefile.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QDir>
#include <QList>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace zy {

TempTable::TempTable(QSqlDatabase db, QString table, QStringList columns)
    : m_db(std::move(db)), m_table(std::move(table)), m_columns(std::move(columns))
{
}

QString TempTable::columnName(const QString &name) const
{
    // Column names only from the table's own list: the caller's spelling is
    // matched without regard to case, the statement uses the schema's.
    QString column;
    for (const QString &c : m_columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            column = c;
    if (column.isEmpty())
        throw db::DbError(QStringLiteral("Spalte '%1' gibt es in %2 nicht.").arg(name, m_table));
    return column.at(0).isDigit() ? QLatin1Char('"') + column.toLower() + QLatin1Char('"') : column;
}

void TempTable::addRows(const QStringList &columns, const QList<QVariantList> &rows)
{
    QStringList names;
    for (const QString &c : columns)
        names << columnName(c);
    if (!m_appender || m_appender->columns() != names)
        m_appender = std::make_shared<db::RowAppender>(m_db, m_table, names);
    m_appender->add(rows);
}

void TempTable::addRow(const QVariantHash &values)
{
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << columnName(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    if (names.isEmpty())
        return;
    db::exec(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             bound);
}

QString fktTempDBPath()
{
    const QString tsCount = Registry::read(Registry::CurrentUser, QStringLiteral("SOFTWARE\\Haldris\\Tesk.Zy\\3.10\\Sessions"),
                                           QStringLiteral("TSCount"));
    QString folder = vb::hasValue(session().psyValue(26)) ? vb::toString(session().psyValue(26)) : QString();
    // An empty row would put the file at the root of the file system.
    if (folder.trimmed().isEmpty())
        folder = Paths::dataDir();
    const QString name = (!tsCount.isEmpty() && vb::isNumeric(tsCount))
                             ? QStringLiteral("TEMPOR") + tsCount.trimmed() + QStringLiteral(".MDB")
                             : QStringLiteral("TEMPOR.MDB");
    return QDir(folder).filePath(name);
}

namespace {

// A file the installation (or an update) left out is made from its schema: whole
// under a name of its own, then moved to its name unless another session was first.
void createTempFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QTemporaryFile fresh(path + QStringLiteral(".neu-XXXXXX"));
    if (!QFileInfo(path).absoluteDir().exists() || !fresh.open())
        throw db::DbError(QStringLiteral("Die Datei '%1' wurde nicht gefunden und kann nicht angelegt werden.")
                              .arg(QDir::toNativeSeparators(path)));
    fresh.close();
    schema::createSqliteFile(fresh.fileName(), schema::Store::Temp);
    if (!util::moveToFreeName(fresh.fileName(), path) && !QFileInfo::exists(path))
        throw db::DbError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden.").arg(QDir::toNativeSeparators(path)));
}

// The name of a table of the schema that the open file lacks; empty when it has them all.
QString missingTable(const QSqlDatabase &d)
{
    QStringList present;
    db::Result r = db::exec(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (r.next())
        present << r.value(0).toString();
    for (const schema::Table &t : schema::tables(schema::Store::Temp))
        if (!present.contains(QString::fromLatin1(t.name), Qt::CaseInsensitive))
            return QString::fromLatin1(t.name);
    return QString();
}

// Moves a damaged file, with its log files, out of the way under a name of its own; the
// rows it held are report scratch only. A rename touches no descriptor of the file.
void setAside(const QString &path, const QString &cause)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 0; aside.isEmpty() && n < 100; ++n) {
        const QString candidate = path + QStringLiteral(".defekt-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        if (!QFileInfo::exists(candidate) && util::moveToFreeName(path, candidate))
            aside = candidate;
        // Another session may have set it aside first.
        if (!QFileInfo::exists(path))
            break;
    }
    if (aside.isEmpty()) {
        if (QFileInfo::exists(path))
            throw db::DbError(QStringLiteral("Die temporäre Datenbank '%1' ist beschädigt und kann nicht ersetzt werden.")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A log left beside the new file would be played into it.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(path + suffix))
            util::moveToFreeName(path + suffix, aside + suffix);
    fktAllProtokoll(true, QStringLiteral("Die temporäre Datenbank '%1' war nicht zu gebrauchen (%2); sie wurde als '%3' "
                                         "beiseitegelegt und neu angelegt.")
                              .arg(QDir::toNativeSeparators(path), cause, QDir::toNativeSeparators(aside)));
}

void openTempFile(const QString &path, const QString &connectionName)
{
    db::open(db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database={%1}").arg(path)), connectionName,
             db::OpenOptions{QString(), false});
}

} // namespace

void openTempDB(const QString &connectionName)
{
    const QString path = fktTempDBPath();
    createTempFile(path);
    // One that cannot be opened or lacks its tables is made anew the same way.
    QString cause;
    try {
        openTempFile(path, connectionName);
        const QString missing = missingTable(QSqlDatabase::database(connectionName, false));
        if (!missing.isEmpty())
            cause = QStringLiteral("Tabelle %1 fehlt").arg(missing);
    } catch (const db::DbError &e) {
        // Held by another connection, read-only or on a full disk is no damage: the file
        // stays as it is.
        if (const db::DbError *outside = db::outsideFailure(e); outside && outside->kind() != db::DbError::Kind::Damaged)
            throw;
        cause = e.message();
    }
    if (!cause.isEmpty()) {
        db::close(connectionName);
        setAside(path, cause);
        createTempFile(path);
        openTempFile(path, connectionName);
    }
    // The lists write into it: one that cannot be written is said now, not at the first list.
    try {
        db::requireWritable(QSqlDatabase::database(connectionName, false));
    } catch (...) {
        db::close(connectionName);
        throw;
    }
    db::countApart(connectionName);
}

void tellTempDBFailure(const std::exception &e)
{
    Prompt::message(QString::fromUtf8(e.what()), MsgIcon::None, MsgButtons::Ok, QString());
}

bool fktTempDBOpen(const QString &connectionName, bool showMessage)
{
    try {
        openTempDB(connectionName);
        return true;
    } catch (const db::DbError &e) {
        if (showMessage)
            tellTempDBFailure(e);
        return false;
    }
}

TempTable fktTempDBOpenTable(const QString &table, const QString &connectionName)
{
    const schema::Table *def = schema::findTable(schema::Store::Temp, table);
    if (!def)
        throw db::DbError(QStringLiteral("Die Tabelle '%1' gibt es in der temporären Datenbank nicht.").arg(table));
    const QSqlDatabase d = QSqlDatabase::database(connectionName, false);
    if (!d.isValid() || !d.isOpen())
        throw db::DbError(QStringLiteral("Die temporäre Datenbank ist nicht geöffnet."));
    const QString name = QString::fromLatin1(def->name);
    db::exec(d, QStringLiteral("DELETE FROM %1").arg(name));
    QStringList columns;
    for (const schema::Column &c : def->columns)
        columns << QString::fromLatin1(c.name);
    return TempTable(d, name, columns);
}

} // namespace zy
