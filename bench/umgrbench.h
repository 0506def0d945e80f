#pragma once
#include <QString>
#include <functional>

// The regrouping and change lists on the benchmark's office.
namespace zybench {

// Registers "fktPerUmgruppierungsliste/<office>" (every branch, the current month) and
// "fktPerAenderungsliste/<office>" (every branch, the current month), each filled and
// handed over, with the statements per call as a counter. `open` opens the session.
void registerMasterDataLists(const QString &office, std::function<bool()> open);

} // namespace zybench
