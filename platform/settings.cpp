/*
 * Finds the installation folders, keeps installation settings in one hash shared by the whole
 * process, and keeps registry values in an INI file. Each registry key is a slash path whose first
 * segment names the hive. InstallationSettings::load adds keys to the hash and never empties it,
 * so clear has to come first when a reload should drop old keys. Registry::read and
 * Registry::write open the file again on every call, and write syncs before it returns, so the
 * next read sees the value.
 */
#include "platform/settings.h"
#include "platform/registrypath.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zy {

namespace {

// A set, non-empty variable wins. Otherwise the TeskZy subfolder of the standard location is used,
// e.g. "<config>/TeskZy".
QString fromEnvOr(const char *var, QStandardPaths::StandardLocation location)
{
    const QString env = qEnvironmentVariable(var);
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(location) + QStringLiteral("/TeskZy");
}

// A function-local static: one hash per process, built on first use and shared by load, value,
// setValue and clear.
QHash<QString, QString> &store()
{
    static QHash<QString, QString> s;
    return s;
}

// Example: CurrentUser, key "SOFTWARE\\Zy", name "Pfad" gives
// "HKEY_CURRENT_USER/SOFTWARE/Zy/Pfad". Backslashes become slashes because QSettings groups at
// "/". An empty key gives "HKEY_CURRENT_USER/Pfad" and gets no doubled slash.
QString registryPath(Registry::Hive hive, const QString &key, const QString &name)
{
    QString path = hive == Registry::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER/")
                                                 : QStringLiteral("HKEY_LOCAL_MACHINE/");
    path += QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}

} // namespace

// Returns the same mapping Registry uses, so a file written with these keys is found by
// Registry::read.
QString registryKeyPath(Registry::Hive hive, const QString &key, const QString &name)
{
    return registryPath(hive, key, name);
}

QString Paths::configDir() { return fromEnvOr("ZY_CONFIG_DIR", QStandardPaths::GenericConfigLocation); }
QString Paths::dataDir() { return fromEnvOr("ZY_DATA_DIR", QStandardPaths::GenericDataLocation); }
QString Paths::installationFile() { return configDir() + QStringLiteral("/zystart.ini"); }
QString Paths::dataSourceFile() { return configDir() + QStringLiteral("/odbc.ini"); }
QString Paths::registryFile() { return configDir() + QStringLiteral("/registry.ini"); }

bool InstallationSettings::load(const QString &iniFile)
{
    // An unreadable file returns false and leaves the hash as it was.
    if (!QFileInfo(iniFile).isReadable())
        return false;
    QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // Each key overwrites its entry; keys from earlier loads or from setValue stay.
    for (const QString &key : ini.allKeys()) {
        // An unquoted comma makes QSettings read a list; the setting is the whole text.
        const QVariant v = ini.value(key);
        // Example: "a,b" comes back as the list ["a","b"] and is stored as "a, b".
        store().insert(key, v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                                         : v.toString());
    }
    return true;
}

QString InstallationSettings::value(const QString &key, const QString &fallback)
{
    return store().value(key, fallback);
}

void InstallationSettings::setValue(const QString &key, const QString &value) { store().insert(key, value); }
void InstallationSettings::clear() { store().clear(); }

QString Registry::read(Hive hive, const QString &key, const QString &name)
{
    // A missing file or value gives an empty QVariant, hence an empty string.
    QSettings reg(Paths::registryFile(), QSettings::IniFormat);
    return reg.value(registryPath(hive, key, name)).toString();
}

bool Registry::write(Hive hive, const QString &key, const QString &name, const QString &value)
{
    // The folder must exist before the first write on a new machine can create the file.
    QDir().mkpath(Paths::configDir());
    QSettings reg(Paths::registryFile(), QSettings::IniFormat);
    reg.setValue(registryPath(hive, key, name), value);
    // sync writes now, so status reflects this write; a failure returns false.
    reg.sync();
    return reg.status() == QSettings::NoError;
}

} // namespace zy
