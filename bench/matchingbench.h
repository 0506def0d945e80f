#pragma once
#include <QString>
#include <functional>

// The matching search on the office: every criterion with its commit and the re-read of
// the hit list, and the automatic run with every field filled and the pause replaced.
void registerMatchingBenchmarks(const QString &office, const QString &connect, const QString &workFolder,
                                std::function<bool()> openSession);
