#pragma once
#include "bench/smalloffice.h"

#include <QString>
#include <deque>

// The hours library's measurements of zybench: the staff-per-customer window of one
// branch with a month of assignments.
namespace zy::bench {

using HoursOffice = SmallOffice;

// An office whose branch 1 has `employees` employees, each with assignments in the current
// month: an SQLite file in the work folder and, with a server's maintenance connect
// string, a PostgreSQL database.
void addHoursOffices(std::deque<HoursOffice> &offices, int employees, const QString &pgAdmin,
                     const QString &workFolder);
void registerHoursBenchmarks(const HoursOffice &office);
// Ends the library and drops the databases made by addHoursOffices.
void closeHours(const std::deque<HoursOffice> &offices);

} // namespace zy::bench
