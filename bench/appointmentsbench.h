#pragma once
#include <QString>
#include <functional>

// The appointment window and the check of what runs at an exit date on the benchmark's
// office.
namespace zybench {

// Registers "fktTerInfo/<office>/Speichern" (an employee's appointment shown and saved
// with a changed text) and "prcMitAkt/<office>" (the check for an employee who leaves
// while an assignment and a disposition entry run on). `open` opens the session.
void registerAppointments(const QString &office, std::function<bool()> open);

} // namespace zybench
