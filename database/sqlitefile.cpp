#include "database/sqlitefile.h"

#include "database/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zy::db {

void requireSqliteFile(const QString &file)
{
    if (file.isEmpty())
        throw InstallationError(QStringLiteral("Keine Datenbankdatei angegeben."));
    const QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists())
        throw InstallationError(QStringLiteral("Die Datenbankdatei „%1“ ist nicht vorhanden.").arg(shown));
    if (!info.isFile())
        throw InstallationError(QStringLiteral("Die Datenbankdatei „%1“ ist keine Datei.").arg(shown));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw InstallationError(
            QStringLiteral("Die Datenbankdatei „%1“ kann nicht gelesen werden: %2").arg(shown, f.errorString()));
    // Every SQLite database starts with this header; SQLite itself would only say
    // "file is not a database" at the first statement.
    static const QByteArray header("SQLite format 3\0", 16);
    const QByteArray start = f.read(header.size());
    if (!start.isEmpty() && start != header)
        throw InstallationError(QStringLiteral("Die Datei „%1“ ist keine SQLite-Datenbank.").arg(shown));
}

} // namespace zy::db
