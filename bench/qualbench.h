#pragma once
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

// The qualification tree of an employee with 20 assignments over a catalogue of 100
// categories of 20 qualifications, and one assignment and one removal, on the office
// whose session `prepare` opens.
void registerQualificationBenchmarks(const QString &office, std::function<void(benchmark::State &)> prepare);
