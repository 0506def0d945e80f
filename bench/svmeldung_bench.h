#pragma once
#include <QString>
#include <functional>

// The social-insurance notification on the benchmark's office.
namespace zybench {

// Registers "fktPerSVMeldung/<office>": registrations (reason 10) of up to 97 complete
// employees of branch 1 in turn, each through the bridge into a sv.net classic database
// made anew in the work folder for each run (an employee met again within a run is a
// correction). `open` opens the session on the office; the records the runs add are taken
// out again. The bridge opens its own two connections per call, and this is measured too.
void registerSvMeldung(const QString &office, const QString &connect, const QString &workFolder,
                       std::function<bool()> open);

} // namespace zybench
