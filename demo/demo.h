#pragma once
#include "host/installationset.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The demo office: branches, users, group rights and persons for an empty main
// database, and the installation files that start the system on it.
namespace zy::demo {

struct DemoOptions {
    int employees = 200;
    int applicants = 60;
    int clients = 20;
    int branches = 3;
    quint32 seed = 4711;
    // The installation's document archive (settings row 173, see documentFolder): the
    // fill writes its demo documents there and names them in person rows. Empty: neither.
    QString documentFolder;
    // The installation's own folder (settings row 12): appointment rows name the demo's
    // letters below it. Empty: no letters named.
    QString installationFolder;
};

// Fills an empty main database (tables made by zy::schema::create) in one transaction,
// which carries the demo mark (written first unless the schema brought it) and, as its
// last write, the completion mark. The same seed and the same day of zy::Clock give
// the same rows. Throws zy::db::DbError, also when the database already holds data or
// a number range is too small for the counts asked for.
void fill(const QSqlDatabase &db, const DemoOptions &options);
// The first table of the main database, beside the version table, that holds any row;
// empty when none does.
QString filledTable(const QSqlDatabase &db);

// What the demo marks say of a main database of the current schema. Only a database
// that zydemo made carries the demo mark; one without it is an office's and is never
// filled or replaced unasked. The demo mark without the completion mark: a demo whose
// fill was cut off.
enum class DemoMark { None, Unfinished, Complete };
DemoMark demoMark(const QSqlDatabase &db);
// Writes the demo mark; zydemo hands it to zy::schema::create, so that a schema made for
// a demo is marked from its first moment.
void markDemo(const QSqlDatabase &db);

// The rows of the settings table that the demo installation sets, by row number.
// Row 26 is tempFolder; the document archive (row 173) lies below it.
QMap<int, QString> settingsRows(const QString &installationFolder, const QString &tempFolder);
// Row 173 of an installation whose row 26 is tempFolder.
QString documentFolder(const QString &tempFolder);

// The data-source entry of an SQLite database file, owned by "Zy" as ZySQL expects.
QList<QPair<QString, QString>> fileEntry(const QString &databaseFile);
// The key of the user the demo installation signs in with, in a database the demo filled;
// nullopt when there is none.
std::optional<qint32> demoUser(const QSqlDatabase &db);
// Writes the data-source entry "ZyDemo" (SQLite on databaseFile) into odbc.ini,
// keeping other entries, and a new zystart.ini for the first demo user (key 1); both
// owner-only and replaced as one step. Creates <dataDir>/TEMPOR.MDB when it is missing,
// sv.net classic's database in <dataDir>/sv.net with the demo firm (registry value
// DataDir), and writes the installation's own files (contract form templates, manual,
// letters, mail-merge templates) below <dataDir>, which settings row 12 names; the
// program's folder is only named (registry value ZyPath), never written.
// Throws std::runtime_error (zy::db::DbError for the temporary database).
void writeInstallation(const QString &configDir, const QString &dataDir, const QString &databaseFile);
// The same for the data source `dataSource`: its entry in odbc.ini is replaced by the
// pairs of `entry`, in that order; an empty `entry` leaves the data source as it is
// (one the office keeps itself). With `user` (a database the demo filled) zystart.ini
// signs in as that user with the demo's settings rows, and sv.net's database is made
// when missing; without (an office's database, whose sv.net is left as it is)
// the workstation's zystart.ini keeps its user, settings rows and every other line,
// takes the data source and gets only the folders it lacks (a zystart.ini the demo wrote
// is not the workstation's own: it starts anew, without a user). odbc.ini, registry.ini
// and zystart.ini change last, after `alsoWrite` (the other files of the installation
// that the caller makes), as one step (zy::host::replaceFiles): an installation cut off
// or failing anywhere keeps the files it had. A file whose content changes stays beside
// the new one as a dated copy (zystart.ini.2026-12-17-0412); `announce` is told the
// copies before the step is done, and they are returned.
QList<host::KeptFile> writeInstallation(const QString &configDir, const QString &dataDir, const QString &dataSource,
                                       const QList<QPair<QString, QString>> &entry, std::optional<qint32> user,
                                       const std::function<void()> &alsoWrite = {},
                                       const std::function<void(const QList<host::KeptFile> &)> &announce = {});

} // namespace zy::demo
