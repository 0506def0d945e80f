#pragma once
#include "database/connectstring.h"

#include <QMap>
#include <QString>

#include <optional>

// The installation file as zystart reads it, apart from the session it opens: zydemo
// reads it the same way to tell whether a workstation is set up.
namespace zy::host {

// The installation file of a workstation (zystart.ini): connect strings, session
// values, the user and the settings table. Of [Benutzer] the session takes the password
// only: the rest is the user table's. The file may hold passwords (PWD= in a
// connect string, strKennwort); none of them is ever shown or logged.
struct Installation {
    QString file;
    QString daoConnect;
    QString adoConnect;
    QString mandant;
    QString usrIdx;
    QString tarifgebiet;
    QString psyVAnschrift;
    struct User {
        QString strName;
        QString strAnrede;
        QString strAbteilung;
        QString lngLevel;
        QString lngGrpID;
        QString lngGrpSN;
        QString strAnmeldename;
        QString strKennwort;
    } user;
    QMap<int, QString> psy; // settings row -> value of column 1

    // The data-source name, or where the data lies when there is none; never a password.
    QString dataSourceLabel() const;
};

// The result of reading or applying: a German message for the user when it failed.
struct InstallationResult {
    bool ok = false;
    QString message;
};

// Reads the file into `out`. Fails on a missing or unreadable file, missing connect
// strings, settings rows that are not row numbers, a branch left out, and a branch or
// user that is no whole number.
InstallationResult readInstallation(const QString &file, Installation &out);

// The data source of the demo installation.
inline const QString kDemoDataSource = QStringLiteral("ZyDemo");

// What an installation file is to a set-up that would write it anew.
enum class InstallationKind {
    Missing,    // no file: nothing to lose
    Own,        // names the data source the set-up installs or the demo's, leading to the set-up's
                // database or to none on a server, or holds no setting at all
    Office,     // names another data source, or the demo's leading to another server's database (or
                // missing from odbc.ini, with a user or branch of its own), or holds settings without
                // naming one
    Unreadable, // cannot be read (or is a folder): whose it is cannot be told
};
// `target`: the database the set-up installs; without, the demo database of the data folder.
// `why` gets what makes the file an office's, or unreadable, as the end of a sentence that
// begins with the file ("nennt die Datenquelle „Buero“, nicht ZyDemo").
InstallationKind installationKind(const QString &file, const QString &dataSource,
                                  const std::optional<db::ConnectString> &target = std::nullopt, QString *why = nullptr);
// The data source the file names ("DSN=..."), else where its connection leads; empty
// when it names none or cannot be read.
QString namedDataSource(const QString &file);

// Why zystart can open no session with the file as it stands (the file, or the data
// source it names in odbc.ini); empty when both are in order. Says nothing of the database.
QString installationProblem(const QString &file);

// The command that sets the workstation up again for the demo: "zydemo --install" when
// that keeps everything the file holds, else "zydemo --force", which keeps the old files
// as a dated copy beside them.
QString mendingCommand(const QString &file);
// The sentence that names it, for the end of a message.
QString mendingHint(const QString &file);

} // namespace zy::host
