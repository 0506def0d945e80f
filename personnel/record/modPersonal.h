#pragma once
#include "platform/olecolor.h"
#include "platform/zyexport.h"

#include <QColor>
#include <QtGlobal>

// Module routines of the master record.
namespace zy {

// Sets up the master-record window once: every fixed value list and catalogue list,
// the five drop-down menus and the appointment grid's columns. Waits until the window
// exists (bolPersReady). A failure stops at the step reached: its description in a
// plain message, then the error routine with "fktPerFormLoad" and the step.
ZY_EXPORT void fktPerFormLoad();

// Switches the current PersonKind and the master-record window to the kind (0
// employees, 1 applicants, 2 clients). Employees need right 101 for the session
// branch; without it the kind stays, silently. The window is cleared in any case,
// unless the kind is already the current one. Errors of a control reach the caller.
ZY_EXPORT void fktPerBewSwitch(quint8 kind);

// The colours of the kind buttons as the classic platform writes them (blue, green
// and red bytes from high to low).
inline constexpr quint32 kKindChosenColour = 10410239; // &H9ED8FF
inline constexpr quint32 kKindOtherColour = 10841658;  // &HA56E3A, the design colour

} // namespace zy
