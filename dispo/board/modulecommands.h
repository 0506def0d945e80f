#pragma once
#include <QString>

class QWidget;

// The commands that the library's windows share in their module-switch menus and keys.
namespace zy::dispo {

// Hides the window and asks the host for the module: FocusBack "Disposition", kind "F",
// "fktAllOpen("<module>")".
void switchModule(QWidget *window, const QString &module);
// "Beenden": FocusBack "Disposition", kind "F", "fktSrtBye(0)"; the window stays.
void quitSession();
// The manual below the installation folder (settings row 12); nothing when it is missing.
void showManual();
// "Online-Support anfordern": asks and starts the remote support; a failed start is
// reported under the routine's name.
void requestSupport(const QString &routine);
// The personnel window (a failure reported as "fktVBPersOpen"), then hides the window.
void openPersonnel(QWidget *window);

} // namespace zy::dispo
