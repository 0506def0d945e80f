/*
 * Warns the clerk, with a warning icon, that a command did nothing because another workstation
 * changed or deleted the row; a Done outcome shows nothing.
 */
#include "personnel/accounts/commandasread.h"

#include "platform/prompt.h"

namespace zy {

void tellCommandNotDone(RowAsRead why, const QString &notDone)
{
    if (why == RowAsRead::Done)
        return;
    const QString what = why == RowAsRead::ChangedElsewhere ? QStringLiteral("geändert") : QStringLiteral("gelöscht");
    Prompt::message(QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz %1. ").arg(what) + notDone,
                    MsgIcon::Warning);
}

} // namespace zy
