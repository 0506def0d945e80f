#pragma once
#include "bench/dispobench.h"

#include <functional>

// The daily overview's measurements: its load for all customers and cost centres, normal
// and only-free, with the first paint, and its three lists.
namespace zy::bench {

// Offices of `employees` employees whose assignments and orders are spread over 500
// customers, for the overview alone.
void addOverviewOffices(std::deque<DispoOffice> &offices, int employees, const QString &pgAdmin, const QString &workFolder);
// openSession opens the session on the office (the lists read pay data and rights through it).
void registerOverviewBenchmarks(const DispoOffice &office, const QString &workFolder, std::function<bool()> openSession);
void closeOverview(const std::deque<DispoOffice> &offices);

} // namespace zy::bench
