#pragma once
#include <QMap>
#include <QString>

namespace zy::db {
class DatabaseUse;
}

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
// strings or settings rows that are not row numbers.
InstallationResult readInstallation(const QString &file, Installation &out);

// Opens the session as the host must: the settings rows and session values first
// (the temporary database lies in the folder of row 26), then fktDBInit. The user is
// the one the file names in USRIDX; name, level and group come from that user's row in
// Zy.tblZyUser, and a user who is missing there or locked opens no session.
InstallationResult applyInstallation(const Installation &installation);

// Reads the file (and the installation settings in it) and applies it; on failure
// the message is shown through zy::Prompt. True when the session is open. With `use`,
// an SQLite database stays marked as in use by this session while `use` lives, so that
// nobody replaces the file under it.
bool openInstallation(const QString &file, Installation *applied = nullptr, db::DatabaseUse *use = nullptr);

} // namespace zy::host
