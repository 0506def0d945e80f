#pragma once
#include <QString>
#include <functional>

// The employee accounts' month lists, account printouts and deposit posting on the
// benchmark's office.
namespace zybench {

// Registers "fktPerAbschlagsliste/<office>/Art<n>" (kinds 0, 1, 2 and 4 over every
// branch), "fktPerZKto/<office>/alle" (all employees of branch 1 for last year),
// "fktPerZKtoListe/<office>", "fktAbrAusgabeliste/<office>/gesamt" and
// "fktPerKautBuchen/<office>" (one retention of a freshly issued item). `open` opens
// the session on the office.
void registerAccountLists(const QString &office, std::function<bool()> open);

} // namespace zybench
