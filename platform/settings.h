#pragma once
#include "platform/zyexport.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace zy {

// Folders of the installation on this machine. ZY_CONFIG_DIR and ZY_DATA_DIR
// override the user's standard folders (tests, several installations side by side).
class ZY_EXPORT Paths {
public:
    static QString configDir();   // installation file, data sources, registry
    static QString dataDir();     // demo database, reports, logs
    static QString installationFile();
    static QString dataSourceFile();
    static QString registryFile();
};

// Installation settings that are not part of the settings table: mail server and
// account, hotline text, dial command and the like. Read once from the
// installation file; secrets among them are never logged or shown.
class ZY_EXPORT InstallationSettings {
public:
    // Reads every key of the file ("Group/Key"); returns false when unreadable.
    static bool load(const QString &iniFile);
    static QString value(const QString &key, const QString &fallback = QString());
    static void setValue(const QString &key, const QString &value);
    static void clear();
};

// The registry of the classic platform, kept as an INI file with the same key
// paths and value names ("HKEY_CURRENT_USER\\SOFTWARE\\...").
class ZY_EXPORT Registry {
public:
    enum Hive { CurrentUser, LocalMachine };
    // Empty text when the value is missing.
    static QString read(Hive hive, const QString &key, const QString &name);
    static bool write(Hive hive, const QString &key, const QString &name, const QString &value);
};

} // namespace zy
