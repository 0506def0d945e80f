#pragma once
#include <QString>
#include <functional>

// The gross pay card and the insurer list on the benchmark's office.
namespace zybench {

// Registers "fktPerBKarte/<office>" (the year view of the employee of branch 1 with the
// most week rows this year), "fktPerB2Karte/<office>" (both lists of the printed card,
// the host taking the first at once, no pause per assignment) and
// "fktPerKKListe/<office>/0" (the insurer list of the current month). `open` opens the
// session on the office.
void registerGrossPay(const QString &office, std::function<bool()> open);

} // namespace zybench
