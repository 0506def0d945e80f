#pragma once
#include "database/db.h"
#include "platform/settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>

// What the tests of the bridge and of the notification share about the installation:
// a data source of the main database, and reading sv.net classic's file.
namespace zy::test {

// The data source `name` in the installation's data-source file, with the pairs of `connect`.
inline void addDataSource(const QString &name, const QString &connect)
{
    QSettings ini(Paths::dataSourceFile(), QSettings::IniFormat);
    ini.beginGroup(name);
    for (const QString &pair : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ini.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    ini.endGroup();
}

// The first column of the first row of a statement on sv.net's file.
inline QVariant svNetScalar(const QString &file, const QString &sql, const QVariantList &values = {})
{
    const QString name = QStringLiteral("svnet-check");
    QVariant v;
    {
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(file), name, db::OpenOptions{QString(), false});
        v = db::scalar(d, sql, values);
    }
    db::close(name);
    return v;
}

} // namespace zy::test
