/*
 * Reads the updater's settings, fetches a signed package over FTPS, checks its signature and
 * unpacks it into the installation folder, then runs the passes and starts the host. readSettings
 * takes the server values from the update-server file and the publisher key from the same INI.
 * GetUpdFile drives one FtpClient through login, folder change and two downloads, keeping the
 * current step's text so that fail() can report it. runUpdate goes on to runPasses and the host
 * start only when GetUpdFile returned "OK".
 */
#include "tools/zywebupdate/update.h"
#include "platform/ftp.h"
#include "platform/settings.h"
#include "platform/updateserver.h"
#include "tools/zywebupdate/package.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace zy::webupdate {

QString settingsFile() { return updateSettingsFile(); }

std::optional<Settings> readSettings(const QString &file, QString &error)
{
    const std::optional<UpdateServer> server = readUpdateServer(file, error);
    if (!server)
        return std::nullopt;
    QSettings ini(file, QSettings::IniFormat);
    Settings s{server->server, server->user, server->password,
               ini.value(QStringLiteral("Update/Herausgeberschluessel")).toString(), server->caFile};
    // An empty result from publisherKey rejects the whole settings, so no download can start
    // without a key to check signatures against.
    if (publisherKey(s.publisherKey).isEmpty()) {
        error = QStringLiteral("Die Einstellungen %1 sind unvollständig.").arg(file);
        return std::nullopt;
    }
    return s;
}

QString GetUpdFile(const Settings &settings, const QString &folder, const QString &file, const QString &target,
                   const Log &log, const Progress &progress)
{
    QString step;
    log(QStringLiteral("Mit Update-Server verbinden ..."));
    FtpClient ftp;
    ftp.setServer(QStringLiteral("ftp://") + settings.server);
    ftp.setUser(settings.user);
    ftp.setPassword(settings.password);
    // 30 s for each answer; a transfer that stalls that long ends.
    ftp.setTimeout(30000);
    ftp.setRequireTls(true);
    ftp.setCaFile(settings.caFile);
    // The flag stays set: once progress returns false, every later callback also returns false,
    // and fail() reports "Benutzerabbruch" instead of the step's text.
    bool cancelled = false;
    if (progress)
        ftp.setProgressHandler([&](qint64 done, qint64 total) {
            cancelled = cancelled || !progress(done, total);
            return !cancelled;
        });
    // Each step stores its text before the call that can fail, so this logs, closes the connection
    // and returns the text of the step that broke.
    auto fail = [&] {
        if (cancelled)
            step = QStringLiteral("Benutzerabbruch");
        log(QStringLiteral("FEHLER: ") + step);
        ftp.disconnect();
        return step;
    };
    step = QStringLiteral("Fehler beim FTP-Login.");
    // Only a return value of 1 counts as a successful login.
    if (ftp.connect() != 1)
        return fail();
    step = QStringLiteral("Fehler beim FTP-Verzeichniswechsel.");
    if (!ftp.changeFolder(folder))
        return fail();
    step = QStringLiteral("Fehler beim FTP-Moduswechsel.");
    log(QStringLiteral("Laden ..."));
    step = QStringLiteral("Fehler beim FTP-Download / beim Entpacken der Datei '%1'.").arg(file);
    // Into a folder of our own; nothing is unpacked before the signature holds.
    QTemporaryDir download;
    // Both files share the temporary folder, e.g. "upd.zip" and "upd.zip.sig".
    const QString package = download.filePath(file), signature = package + QStringLiteral(".sig");
    QString error;
    // The temporary folder is checked first, so nothing is downloaded when it could not be
    // created.
    if (!download.isValid() || !ftp.download(file, package) || !ftp.download(file + QStringLiteral(".sig"), signature))
        return fail();
    // The temporary databases go only for a verified package that unpacked whole, and
    // before its files come: one of those names that the package brings stays.
    if (!verifySignature(package, signature, publisherKey(settings.publisherKey), error)
        || !unpackPackage(package, target, error, [&] { deleteTemporaryDatabases(target, log); })) {
        // The specific reason from verification or unpacking is logged before fail() logs the
        // generic step.
        log(error);
        return fail();
    }
    step = QStringLiteral("Fehler beim FTP-Logout.");
    ftp.disconnect();
    return QStringLiteral("OK");
}

bool runUpdate(const Words &words, const Settings &settings, const QString &installFolder,
               const QString &dataSourceFile, const Log &log, const Progress &progress)
{
    const QString instructions = QDir(installFolder).filePath(QStringLiteral("ZyWebUpdate.INI"));
    if (QFileInfo::exists(instructions)) {
        log(instructions + QStringLiteral(" löschen ..."));
        QFile::remove(instructions);
    }
    // The target folder must exist before GetUpdFile unpacks into it.
    QDir().mkpath(installFolder);
    clearReadOnly(installFolder);
    const QString result = GetUpdFile(settings, words.folder, words.package, installFolder, log, progress);
    // The failure was already logged inside GetUpdFile, so this returns without logging again.
    if (result != QLatin1String("OK"))
        return false;
    log(result);
    log(QStringLiteral("Entpacken nach %1 ...").arg(installFolder));
    if (!runPasses(installFolder, dataSourceFile, words.dataSource, log))
        return false;
    log(QStringLiteral("Tesk.Zy starten..."));
    const QString host = QDir(installFolder).filePath(QStringLiteral("zystart"));
    // isExecutable is also false for a missing file, which is why the message says the file does
    // not exist.
    if (!QFileInfo(host).isExecutable()) {
        log(QStringLiteral("Die Datei %1 existiert nicht.").arg(host));
        return false;
    }
    // The host runs detached with the installation folder as its working directory; the result
    // only tells whether it started.
    return QProcess::startDetached(host, {}, installFolder);
}

} // namespace zy::webupdate
