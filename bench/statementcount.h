#pragma once
#include "database/db.h"
#include "database/localcount.h"

#include <benchmark/benchmark.h>

namespace zybench {

// The statements of the measured calls against the main database, per call, and apart
// from them what the temporary database took (its statements and appended rows).
struct StatementCount {
    quint64 statements = zy::db::statementCount();
    quint64 local = zy::db::localCount();
    quint64 rows = zy::db::localRowCount();

    void report(benchmark::State &state) const
    {
        const quint64 temp = zy::db::localCount() - local;
        state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - statements - temp),
                                                          benchmark::Counter::kAvgIterations);
        state.counters["temprows"] = benchmark::Counter(static_cast<double>(temp + zy::db::localRowCount() - rows),
                                                        benchmark::Counter::kAvgIterations);
    }
};

// The statements of the measured calls against the main database, per call.
inline void reportStatements(benchmark::State &state, quint64 before)
{
    state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - before),
                                                      benchmark::Counter::kAvgIterations);
}

} // namespace zybench
