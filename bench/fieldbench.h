#pragma once
#include <QString>
#include <functional>

// The master record's photo, list refills and vacation account correction on the
// benchmark's office.
namespace zybench {

// Registers "fktPerPNr/<office>/Foto" and ".../ohneFoto" (a load of an employee with a
// 40 KB photo and of one without), "Nachfuellen/<office>/<list>" (each list refill) and
// "fktPerUrlKorr/<office>" (a year's correction up to its question, answered No). `open`
// opens the session on the office. The photo written is taken out again.
void registerFieldRules(const QString &office, std::function<bool()> open);

} // namespace zybench
