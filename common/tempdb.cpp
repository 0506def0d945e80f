#include "common/tempdb.h"

#include "common/session.h"
#include "database/db.h"
#include "database/localcount.h"
#include "database/schema/schema.h"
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

bool fktTempDBOpen(const QString &connectionName, bool showMessage)
{
    try {
        const QString path = fktTempDBPath();
        // A file the installation (or an update) left out is made from its schema: whole
        // under a name of its own, then moved to its name unless another session was first.
        if (!QFileInfo::exists(path)) {
            QTemporaryFile fresh(path + QStringLiteral(".neu-XXXXXX"));
            if (!QFileInfo(path).absoluteDir().exists() || !fresh.open())
                throw db::DbError(QStringLiteral("Die Datei '%1' wurde nicht gefunden und kann nicht angelegt werden.")
                                      .arg(QDir::toNativeSeparators(path)));
            fresh.close();
            schema::createSqliteFile(fresh.fileName(), schema::Store::Temp);
            if (!util::moveToFreeName(fresh.fileName(), path) && !QFileInfo::exists(path))
                throw db::DbError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden.").arg(QDir::toNativeSeparators(path)));
        }
        db::open(db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database={%1}").arg(path)), connectionName,
                 db::OpenOptions{QString(), false});
        db::countApart(connectionName);
        return true;
    } catch (const db::DbError &e) {
        if (showMessage)
            Prompt::message(e.message(), MsgIcon::None, MsgButtons::Ok, QString());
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
