#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The update package of ZyWebUpdate: nothing of it is unpacked before its detached
// Ed25519 signature is checked, and nothing reaches the installation folder before the
// whole package has been unpacked into a staging folder beside it.
namespace zy::webupdate {

// The publisher key as the settings hold it: 64 hexadecimal digits. Empty when it is
// missing or malformed.
QByteArray publisherKey(const QString &hex);

// Whether signatureFile holds a valid detached signature of the package for the key.
// False, with the reason, for a missing key, a missing or malformed signature, or a
// signature of other contents.
bool verifySignature(const QString &package, const QString &signatureFile, const QByteArray &key, QString &error);

// Unpacks the package into the installation folder: first every entry into a staging
// folder beside it, then the files move into place. The whole package is refused, and
// the installation folder left as it was, for an entry with an absolute path or "..",
// a symbolic link or a device, for an entry that cannot be written whole (a full disk),
// and for a file that cannot be put in place (a folder of its name, no write
// permission): every file is on the disk and every target checked before the first file
// moves, and a move that still fails puts back everything moved before it, the old files
// by renaming over the new ones. False with the reason, which names the file (and the
// folder that keeps old files that could not go back). beforeInstalling runs once the
// whole package is unpacked in the staging folder, before its files move.
bool unpackPackage(const QString &package, const QString &installFolder, QString &error,
                   const std::function<void()> &beforeInstalling = {});

} // namespace zy::webupdate
