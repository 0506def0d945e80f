#pragma once
#include <QString>

// One gross-pay read of ZyAbr on a year file of 5,000 employees × 12 months made in
// the work folder (registered once, whatever the offices).
void registerPayrollBenchmarks(const QString &workFolder);
