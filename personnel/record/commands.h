#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace zy {
class frmPersonal;
}

// The commands of the master-record window: one table for the button bar, the
// drop-down menus and the function keys. Buttons, menus, keys, the waiting list and
// the tests all read it.
namespace zy::personal {

// The person a command is about: the texts of the fields persnr and Fil.
struct PersonKey {
    QString persnr;
    QString fil;
};

enum class CommandAct {
    Routine, // a routine of the personnel area
    Host,    // a request to the host; the window stays unless `hide`
    Module,  // hide the window, then fktAllOpen("<module>")
    Waiting, // its routine is not built: the command is disabled (common/waiting.h)
};

struct CommandRow {
    // The control ("ctlComButton_13"), the menu item ("mnuDropMenuListen/9") or the key
    // ("F5"; "Shift+F5" with Shift, Ctrl or Alt held).
    const char *command;
    CommandAct act;
    // Module: the module; Host: the fixed call text; Waiting and Routine: the call.
    const char *text = nullptr;
    bool hide = false;
    void (*routine)(frmPersonal *, const PersonKey &) = nullptr;
    // Host: the call text when it depends on the person.
    QString (*hostText)(const PersonKey &) = nullptr;
};

ZY_EXPORT const QList<CommandRow> &commandTable();
ZY_EXPORT const CommandRow *findCommand(const QString &command);
// The call text of a host request or module row for the person.
ZY_EXPORT QString hostCallText(const CommandRow &row, const PersonKey &key);
// Runs a command of the window; a waiting or unknown one does nothing.
ZY_EXPORT void runCommand(frmPersonal *form, const QString &command);
// The same for the person given; the window may be null for the commands that do not
// touch it (the lists).
ZY_EXPORT void runCommand(frmPersonal *form, const QString &command, const PersonKey &key);
// The key's command name ("F7", "Shift+F7"); empty for any other key.
ZY_EXPORT QString keyCommand(int key, int modifiers);

// Connects buttons, menu items, keys, the Enter key and the header click.
void connectCommands(frmPersonal *form);
// Connects the items of a drop-down menu after it was (re)built.
void connectMenuCommands(frmPersonal *form, QWidget *menu);

// Scales every control's font by (x + y) / 2 and the window's geometry by x and y.
// Sizes are kept against the window's unscaled state, so that scaling back by the
// inverse factors restores them exactly.
ZY_EXPORT void fktPerFormSkalieren(double x, double y, QWidget *window);
// The header click: to the screen and back (the state survives hiding).
ZY_EXPORT void headerClicked(frmPersonal *form);
// The screen size the header click measures; unset: the window's screen (tests set it).
ZY_EXPORT void setScalingScreenSize(std::optional<QSize> pixels);

} // namespace zy::personal
