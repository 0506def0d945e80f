#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>

namespace zy::personal {

// Commands of the master-record window whose routines are not built yet. Their
// buttons and menu items stay disabled; a command leaves this list when its routine
// arrives. A command is named by its control ("ctlComButton_3", "ctlDial1", the field
// button "blzButton") or by its menu and item number ("mnuDropMenuListen/9").
ZY_EXPORT const QStringList &waitingCommands();
ZY_EXPORT bool isWaiting(const QString &command);

} // namespace zy::personal
