#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The installation files of a workstation (zystart.ini, odbc.ini, registry.ini) change as
// one: a set-up writes them in full beside the old ones, notes in a journal what it is
// about to put in place, and only then renames. A set-up cut off at any moment is taken
// back by the next zydemo or zystart, so that either the old files are there or the new.
namespace zy::host {

// What a file of the set holds before it is written anew.
struct HeldFile {
    bool present = false;            // something has its name (a file, a link, a folder)
    std::optional<QByteArray> bytes; // what it holds, when it can be read as a file
};

// A file of the set: its name in the folder, and its new content from what it holds.
struct NewFile {
    QString name;
    std::function<QByteArray(const HeldFile &)> content;
};

// What a file replaced held, kept beside it under a dated name (zystart.ini.2026-12-17-0412).
struct KeptFile {
    QString file;            // the file replaced
    QString copy;            // the copy of its bytes, or what stood in its place moved aside;
                             // empty for a link that led to nothing readable
    QByteArray link;         // what it pointed at when it was a symbolic link
    bool movedAside = false; // a folder (or another thing that is no file) moved aside
};

// Writes the files into `folder` as one step. A file whose bytes stay the same is left as
// it is; any other is replaced, and what was there is kept (a copy of its bytes, a folder
// moved aside, a link named with what it pointed at), never written through a link. Each
// file and copy is written whole and onto the disk before the first rename; `announce`
// is told the copies before the step counts as done. Throws std::runtime_error with a
// German message naming the cause (a full disk among others); the files are then as
// they were.
QList<KeptFile> replaceFiles(const QString &folder, const QList<NewFile> &files,
                            const std::function<void(const QList<KeptFile> &)> &announce = {});

// What the take-back of a cut-off set-up says: empty when there was nothing to take back.
struct TakeBack {
    QString text;
    bool whole = true; // false: the files stay as they are, and the text says which to check
};

// Takes back what a set-up in `folder` cut off left: a file comes back only where it still
// holds what the run wrote (by its content, recorded in the journal), and a copy goes only
// where its bytes are held elsewhere. A file changed since, a copy that is missing or a
// journal that cannot be read or recorded no content leave every file as it is: each copy
// stays where it is seen, the journal is set aside under a name the text shows, and the
// text names each file with the command that puts its old content back. Throws
// std::runtime_error only when another set-up writes for longer than it waits.
TakeBack undoCutOffReplacement(const QString &folder);

// The shell command that puts a replaced file back from what was kept of it (cp -p, or
// ln -sfn for a link, rm -f … && mv for a folder moved aside).
QString restoreCommand(const KeptFile &kept);

} // namespace zy::host
