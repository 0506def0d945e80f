/*
 * Finds and reads the updater's server settings. updateSettingsFile names the INI file in the
 * configuration folder. readUpdateServer checks that the file exists and that no one but its owner
 * can read or write it, then reads the four keys of the Update group. Each refusal returns nullopt
 * and writes a German reason into the caller's error string.
 */
#include "platform/updateserver.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zy {

QString updateSettingsFile() { return QDir(Paths::configDir()).filePath(QStringLiteral("zywebupdate.ini")); }

std::optional<UpdateServer> readUpdateServer(const QString &file, QString &error)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        error = QStringLiteral("Die Einstellungen %1 fehlen.").arg(file);
        return std::nullopt;
    }
    // The password is in there: nobody but the owner may read it.
    if (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) {
        error = QStringLiteral("Die Einstellungen %1 dürfen nur für ihren Besitzer lesbar sein.").arg(file);
        return std::nullopt;
    }
    QSettings ini(file, QSettings::IniFormat);
    // Missing keys read as empty strings, so the completeness check below catches them; only the
    // CA file may stay empty.
    UpdateServer s{ini.value(QStringLiteral("Update/Server")).toString(),
                   ini.value(QStringLiteral("Update/Benutzer")).toString(),
                   ini.value(QStringLiteral("Update/Kennwort")).toString(),
                   ini.value(QStringLiteral("Update/CA-Datei")).toString()};
    if (s.server.isEmpty() || s.user.isEmpty() || s.password.isEmpty()) {
        error = QStringLiteral("Die Einstellungen %1 sind unvollständig.").arg(file);
        return std::nullopt;
    }
    return s;
}

} // namespace zy
