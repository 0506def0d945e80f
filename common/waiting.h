#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>

namespace zy {

// Commands of the windows whose routines are not built yet, per window (its object
// name: "frmPersonal", "frmZyDispo"). Their buttons, keys and menu items stay disabled;
// a command leaves its list when its routine arrives. A command is named by its control
// ("ctlComButton_3", "ctlDial1", the field button "blzButton"), by its menu and item
// number ("mnuDropMenuListen/9") or by its key ("F1").
ZY_EXPORT const QStringList &waitingCommands(const QString &window);
ZY_EXPORT bool isWaiting(const QString &window, const QString &command);

} // namespace zy
