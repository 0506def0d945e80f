#pragma once
#include "host/installationfile.h"

#include <QString>

namespace zy::db {
class DatabaseUse;
}

namespace zy::host {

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

// Reads the whole database of the open session once (SQLite's quick check), so that damage
// anywhere in it is named now rather than by the first window that reads it; a second or
// more on a large office, which is why only the check of the installation does it. On
// failure the message is shown through zy::Prompt; true when the database passed. Files
// in `checked` (checkDatabaseFiles) are not read again.
bool checkDatabase(const QStringList &checked = {});

// The same check of the SQLite files the installation file names, before a session
// opens them: read-only, so that a damaged file stays as it is (a session writes its
// settings into the file as it opens). Damage is shown through zy::Prompt and returns
// false; every other failure is left to the session's open, which names it. Appends
// the files that passed to `checked`.
bool checkDatabaseFiles(const QString &installationFile, QStringList &checked);

} // namespace zy::host
