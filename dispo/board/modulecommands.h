#pragma once
#include <QString>
#include <vector>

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

// What an item of the module-switch menus or a function key does.
enum class SwitchAct { None, Module, Quit, SetUp, Personnel, Manual, Support, Maximise, Minimise };
struct SwitchCommand {
    SwitchAct act = SwitchAct::None;
    const char *module = nullptr; // SwitchAct::Module: the host module
};
struct SwitchItem {
    const char *caption;
    SwitchCommand command;
};
struct SwitchKey {
    int key;
    SwitchCommand alone;
    SwitchCommand modified; // with Shift, Ctrl or Alt
};
// The twelve items of "Wechseln Zu..." and the function keys F1 to F12, the same in
// every window of the library.
const std::vector<SwitchItem> &switchMenuItems();
const std::vector<SwitchKey> &switchKeys();
// The fourth item of "Wechseln Zu..." repeats the caption "Personal" and only sets the
// board up again out of sight: it keeps its place (the items after it keep their numbers)
// but is not shown.
bool offeredInMenu(const SwitchCommand &command);
// Runs the command for the window; a failed support start is reported under `routine`.
// SetUp runs the board's set-up and hides the window.
void runSwitch(QWidget *window, const SwitchCommand &command, const QString &routine);

} // namespace zy::dispo
