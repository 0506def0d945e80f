#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The run of ZyWebUpdate after the download: its command line, the clean-up of the
// installation folder and the four passes of the instruction file.
namespace zy::webupdate {

using Log = std::function<void(const QString &)>;

// The transfer rate text for bytes over the seconds elapsed (German number form).
QString GetRate(qint64 bytes, qint64 elapsedSeconds);

struct Words {
    QString folder;  // on the update server
    QString package; // a plain file name ending ".zip"
    QString dataSource;
};
// The command line: runs of blanks are one, each word is cut at its first "=". Exactly
// three words, the package a plain name ending ".zip", the folder without "..", the
// data source an entry of the data-source file; nullopt otherwise.
std::optional<Words> parseCommandLine(const QStringList &arguments, const QString &dataSourceFile);

// Read-only marks of the folder and everything in it cleared.
void clearReadOnly(const QString &folder);
// The local temporary databases Zy<n>.MDB and DATA/TEMPOR<n>.MDB (n 0 to 99) deleted,
// each with its log line, their -wal and -shm files first; a database whose companion
// stays is kept, with a log line.
void deleteTemporaryDatabases(const QString &folder, const Log &log);

// The passes of "ZyWebUpdate.INI" in the installation folder: [SQL] scripts through the
// script runner on the data source, each in its own transaction, under the "in use"
// lock of an SQLite file (a file being made anew fails the pass); [Registrieren] only
// logged; [Ausführen] programs run with no arguments as this user, waited for;
// [Löschen] files deleted. A script that cannot be read fails as a failing one does. An
// entry that leads out of the folder is refused with a log line. True when the host may be started again: nothing failed and nothing was refused.
bool runPasses(const QString &folder, const QString &dataSourceFile, const QString &dataSource, const Log &log);

} // namespace zy::webupdate
