#pragma once
#include "bench/smalloffice.h"

#include <QString>
#include <deque>
#include <functional>

// The assignment and meal-allowance list of a whole branch on offices of one branch.
namespace zy::bench {

// Offices of one branch with `employees` employees: an SQLite file in the work folder
// and, with a server's maintenance connect string, a PostgreSQL database.
void addEinsatzlistOffices(std::deque<SmallOffice> &offices, int employees, const QString &pgAdmin,
                           const QString &workFolder);
// Registers "fktPerEinsatzliste/<office>/<employees>": the year list with the times
// without assignment for every employee of the branch, filled and handed over.
void registerEinsatzlistBenchmarks(const SmallOffice &office, std::function<bool()> openSession);

} // namespace zy::bench
