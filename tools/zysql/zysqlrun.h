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

// The run over all those data sources; the protocol goes to `append` piece by piece.
// Each confirmed database runs the script through the script runner in a transaction
// of its own; a failure writes "FEHLER: " with the statement's number and the
// database's message in place of "OK." and shows failureMessage. While it works on an
// SQLite file it holds the file's "in use" lock; a file being made anew is "Datenbank
// nicht verfügbar".
void fktSQLUpdate(const QString &script, const QString &dataSourceFile,
                  const std::function<void(const QString &)> &append);

} // namespace zy::zysql
