#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

namespace zy {

// Looks on the update server for a newer fix of the installed version and build. An
// accepted fix is left for the updater as the registry value "OnlineUpdate" (version,
// package, data source), and the host is asked to quit so that it starts the updater.
// Server, account, password and CA come from the updater's own settings; the check
// needs TLS with a checked certificate. Nothing is fetched or run here. Returns Empty.
ZY_EXPORT QVariant fktAllWebupdate();

// Whether a listed name is a fix package of the installed version and build:
// two letters, version, a letter, build, three letters, three digits, ".zip".
ZY_EXPORT bool isFixPackageName(const QString &name);

// The data-source name of a connect string ("DSN=<name>"), when it is a plain name;
// empty otherwise.
ZY_EXPORT QString dataSourceName(const QString &connect);

// The registry key the host reads the update request from.
inline const QString kUpdateRequestKey = QStringLiteral("SOFTWARE\\Haldris\\Tesk.Zy\\3.10\\Sessions");

} // namespace zy
