#pragma once
#include "platform/zyexport.h"

#include <QString>

// The document archive: where a produced document is stored, by business object and
// document kind, under the archive root (settings row 173).
namespace zy {

// The path of a new archive document (folder created with its parents), or an empty
// text when the system's PDF printer is missing (after a warning) or when the kind or
// the id text holds anything but letters, digits and "_". A name already taken gets
// "-2", "-3", ... before ".PDF". The file itself is not created.
ZY_EXPORT QString fktAllArchivPfad(const QString &strRepID, const QString &strID1, qint32 lngIDDatei1,
                                   qint32 lngIDDatei2, qint32 lngIDVorgang1, qint32 lngIDVorgang2);

// The fixed archive root: "DOKUMENTE" in the user's data folder.
ZY_EXPORT QString archiveDefaultRoot();

// The path itself when no file has it, else the first free one with "-2", "-3", ...
// before the extension.
ZY_EXPORT QString archiveFreePath(const QString &path);

// A name to write a document under beside its archive place before it moves there, of
// this one print only: workstations printing the same document at once never share a
// half-written file.
ZY_EXPORT QString archiveDraftPath(const QString &path);

// Moves a written draft to `path` or, when that name is taken (by another print of the
// same second), to the next free one of archiveFreePath; never over an existing file.
// Returns the name it got; empty, with the draft removed, when it cannot move.
ZY_EXPORT QString archiveStore(const QString &draft, const QString &path);

// A new file of `data` under `path` or the next free name, by way of a draft that is
// written whole first; never over an existing file. Returns the name it got; empty,
// with nothing left behind, when it cannot be written (a full disk).
ZY_EXPORT QString archiveWrite(const QByteArray &data, const QString &path);

} // namespace zy
