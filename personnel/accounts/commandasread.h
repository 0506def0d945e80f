#pragma once
// Shared by the sources of this folder only.
#include "common/forms/formchanges.h"

#include <QString>

namespace zy {

// Tells the clerk that a command on a row the window showed did nothing, since another
// workstation changed or deleted the row meanwhile: "Der Datensatz wurde inzwischen an
// einem anderen Arbeitsplatz geändert." (or "gelöscht.") and the caller's sentence of what
// was not done and what was read again.
void tellCommandNotDone(RowAsRead why, const QString &notDone);

} // namespace zy
