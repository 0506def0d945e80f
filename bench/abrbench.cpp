/*
 * Writes one payroll year file of 5,000 employees × 12 months and registers a benchmark that reads
 * one employee's June gross pay per iteration. The benchmark moves to the next employee each time.
 */
#include "bench/abrbench.h"

#include "common/session.h"
#include "demo/payroll_demo.h"
#include "services/zyabr/clsZyAbr.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 5000;
constexpr int kYear = 2024;
constexpr int kClient = 7;

void benchGrossPay(benchmark::State &state, QString base)
{
    // The base folder goes into the session settings before the library object is made.
    zy::session().psy[35][1] = base;
    zy::clsZyAbr abr;
    int persnr = 1;
    for (auto _ : state) {
        const std::optional<zy::Money> sum = abr.fktAbrVoksBruttolohnGenau(persnr, kClient, kYear, 6);
        if (!sum || sum->units() == 0)
            state.SkipWithError("no gross pay read");
        benchmark::DoNotOptimize(sum);
        // Cycles through 1..kEmployees; 5000 wraps to 5000 % 5000 + 1 = 1.
        persnr = persnr % kEmployees + 1;
    }
}

} // namespace

void registerPayrollBenchmarks(const QString &workFolder)
{
    // A second call registers nothing and writes no new file.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QString base = QDir(workFolder).filePath(QStringLiteral("Lohnprogramm"));
    std::vector<zy::demo::LohnkontoRow> rows;
    rows.reserve(kEmployees * 12);
    // Employee 3 in month 6 gets 2000 + 3 + 0.06 = 2003.06. Every fifth employee gets 50.0, and
    // each employee whose number is not a multiple of 3 gets 26.59.
    for (int p = 1; p <= kEmployees; ++p)
        for (int m = 1; m <= 12; ++m)
            rows.push_back({p, kYear, m, 2000.0 + p % 700 + m / 100.0, p % 5 ? std::nullopt : std::optional(50.0),
                            std::nullopt, p % 3 ? std::optional(26.59) : std::nullopt});
    zy::demo::writePayrollYearFile(zy::fktAbrVoksDatei(base, 1, kClient, kYear), rows);
    benchmark::RegisterBenchmark("fktAbrVoksBruttolohn/5000x12", benchGrossPay, base)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
