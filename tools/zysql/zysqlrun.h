#pragma once
#include "database/scriptrunner.h"

#include <QString>
#include <QStringList>
#include <functional>

// ZySQL: runs one SQL script against every database of the system that the
// installation's data-source file names, after asking per database.
namespace zy::zysql {

inline const QString kTitle = QStringLiteral("Tesk.Zy SQL Interface 1.0");

inline const QString kUsage = QStringLiteral(
    "Aufruf: ZySQL [SQL-Datei]\n"
    "Führt das SQL-Skript der Datei in jeder Tesk.Zy-Datenbank der Datenquellen-Datei aus (Benutzer \"Zy\"),\n"
    "nach einer Rückfrage je Datenbank. Jede Datenbank nimmt das Skript ganz oder gar nicht an.\n"
    "Der ganze Text nach dem Programmnamen ist der Pfad der Datei.\n");

// The data sources whose "UID" is exactly "Zy", in the order of the file.
QStringList dataSources(const QString &dataSourceFile);

// The message of a script that failed on a database: the database, the statement by its
// number and text, and the cause.
QString failureMessage(const QString &dataSource, const db::ScriptOutcome &outcome);

// What a run did: the databases that took the script and those that did not (answered
// No, not available, failed, the script gone, or not reached after a cancel).
struct RunOutcome {
    bool anySource = false; // a data source of the owner "Zy" was found
    bool cancelled = false;
    QString refused;        // why the script ran on no database before any was asked
    QString noteOnText;     // how the script's text was read, when not as UTF-8
    QStringList updated;
    QStringList notUpdated;
};

// The script of the file as its writer meant it: UTF-8, or Windows-1252 (as an office's
// Windows tools write it) when the bytes are no UTF-8. A file that is neither, or holds no
// statement (empty, only blanks and comments), is refused with a German message naming
// the file, and the first byte that is no character.
struct ScriptText {
    bool readable = false; // the file could be opened
    QString text;
    QString refusal;       // not empty: the script runs nowhere
    bool windows1252 = false;
};
ScriptText readScript(const QString &script);

// The run over all those data sources; the protocol goes to `append` piece by piece.
// The script is read once, before the first database is asked, and the same text runs on
// every database; a script refused there asks nothing and changes nothing.
// Each confirmed database runs the script through the script runner in a transaction
// of its own, on a connection of a thread of its own while the window repaints; a failure
// writes "FEHLER: " with the statement's number and the database's message in place of
// "OK." and shows failureMessage. While it works on an SQLite file it holds the file's
// "in use" lock; a file being made anew is "Datenbank nicht verfügbar".
RunOutcome fktSQLUpdate(const QString &script, const QString &dataSourceFile,
                        const std::function<void(const QString &)> &append);

// The end of a run: the clerk reads which databases were updated and which not (or that
// no data source of the owner was found, or why the script was refused) before the window
// closes. Returns the exit code: 0 when the script ran on a database, 1 when it ran nowhere.
int fktSQLFinish(const RunOutcome &outcome, const QString &dataSourceFile);

} // namespace zy::zysql
