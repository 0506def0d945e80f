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
    QStringList updated;
    QStringList notUpdated;
};

// The run over all those data sources; the protocol goes to `append` piece by piece.
// Each confirmed database runs the script through the script runner in a transaction
// of its own, on a connection of a thread of its own while the window repaints; a failure
// writes "FEHLER: " with the statement's number and the database's message in place of
// "OK." and shows failureMessage. While it works on an SQLite file it holds the file's
// "in use" lock; a file being made anew is "Datenbank nicht verfügbar".
RunOutcome fktSQLUpdate(const QString &script, const QString &dataSourceFile,
                        const std::function<void(const QString &)> &append);

// The end of a run: the clerk reads which databases were updated and which not (or that
// no data source of the owner was found) before the window closes. Returns the exit
// code: 0 when the script ran on a database, 1 when it ran nowhere.
int fktSQLFinish(const RunOutcome &outcome, const QString &dataSourceFile);

} // namespace zy::zysql
