#pragma once
#include "tools/zywebupdate/run.h"

#include <QString>
#include <functional>
#include <optional>

// The download and the whole run of ZyWebUpdate after its window has opened.
namespace zy::webupdate {

inline const QString kTitle = QStringLiteral("Tesk.Zy Online-Aktualisierung");
// The registry key of the installation folder (value "ZyPath").
inline const QString kPathKey = QStringLiteral("SOFTWARE\\Vantor\\tesk.Zy\\1.80\\Zy");

// The updater's settings: a file of its own that only its owner may read, no defaults.
struct Settings {
    QString server;       // "host:port" of the FTPS server
    QString user;
    QString password;
    QString publisherKey; // 64 hexadecimal digits
    QString caFile;       // optional: the CA of the server's certificate
};
// The settings file in the installation's configuration folder.
QString settingsFile();
// nullopt with the reason when the file is missing, readable by others than its owner,
// or lacks a value (the CA file may be left out).
std::optional<Settings> readSettings(const QString &file, QString &error);

// Progress of the transfer (bytes so far, in total); false cancels it.
using Progress = std::function<bool(qint64, qint64)>;

// Logs in over FTPS, changes to the folder, fetches the package and its signature
// ("<package>.sig") into a private temporary folder, checks the signature and unpacks
// the package into the target folder; the folder's temporary databases are deleted once
// the whole package is unpacked beside it, before its files move in. "OK", or the text of the step that failed (also
// logged after "FEHLER: "). The connection is closed on every way out.
QString GetUpdFile(const Settings &settings, const QString &folder, const QString &file, const QString &target,
                   const Log &log, const Progress &progress = {});

// The run: clean-up, download, passes, and the restart of the host zystart from the
// installation folder. True when the host was started.
bool runUpdate(const Words &words, const Settings &settings, const QString &installFolder,
               const QString &dataSourceFile, const Log &log, const Progress &progress = {});

} // namespace zy::webupdate
