#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <optional>

namespace zy {

// The update server as the updater's own settings file names it. The file holds a
// password: only its owner may read it, and nothing is built in.
struct UpdateServer {
    QString server; // "host:port" of the FTPS server
    QString user;
    QString password;
    QString caFile; // optional: the CA of the server's certificate
};

// The file in the installation's configuration folder.
ZY_EXPORT QString updateSettingsFile();
// nullopt with the reason when the file is missing, readable by others than its owner,
// or lacks server, user or password.
ZY_EXPORT std::optional<UpdateServer> readUpdateServer(const QString &file, QString &error);

} // namespace zy
