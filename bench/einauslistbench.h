#pragma once
#include <QString>
#include <functional>

// The month lists of exits and due examinations on the benchmark's office.
namespace zybench {

// Registers "fktPerEinAusListe/<office>/1" (the exits of the month with the most exits)
// and "fktPerEinAusListe/<office>/5" (the examinations falling due this month: one per
// employee, every second renewed), both of every branch, filled and handed over with
// the host taking the sort at once. `open` opens the session on the office.
void registerEinAusLists(const QString &office, std::function<bool()> open);

} // namespace zybench
