#pragma once
#include <QString>
#include <functional>

// The master-data history and the moves of a whole person on the benchmark's office.
namespace zybench {

// Registers "fktPerHistSel/<office>" (showing a history entry of an employee with five
// years of monthly entries, and of one with a few), "fktPerFilWechsel/<office>" (a full
// employee moved between branches 1 and 2) and "fktPerBewNehmen/<office>" (a full
// employee set back to applicant with the deletion) and "fktPerSpeichern/<office>" (a
// save with a field of each part changed). Each reports the statements per
// call for a large and a small person. `open` opens the session on the office.
void registerPersonMoves(const QString &office, std::function<bool()> open);

} // namespace zybench
