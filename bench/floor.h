#pragma once
#include "database/statementlog.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zybench {

// The first pass of a routine whose floor is reported: it writes the rows of its date
// for the first time and reads its pages from disk, which the later passes and the
// floor find done. It runs untimed, so that the timed passes do what the floor replays;
// its time shows as "first_ms".
inline void firstPass(benchmark::State &state, const std::function<void()> &routine)
{
    QElapsedTimer timer;
    timer.start();
    routine();
    state.counters["first_ms"] = double(timer.nsecsElapsed()) / 1e6;
}

// The floor of a routine: what its statements take when they run once more, each
// reading its rows once, without the routine's own work between them. The routine
// runs once with the statements logged (outside the timed passes); the best of three
// replays goes into the counter "floor_ms".
inline void reportFloor(benchmark::State &state, const std::function<void()> &routine)
{
    std::vector<zy::db::LoggedStatement> statements;
    zy::db::setStatementLog([&statements](const zy::db::LoggedStatement &s) { statements.push_back(s); });
    routine();
    zy::db::setStatementLog({});
    // A transaction's settings belong to the transaction the routine had; alone they read nothing.
    std::erase_if(statements, [](const zy::db::LoggedStatement &s) {
        return s.sql.startsWith(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive);
    });
    double best = -1;
    std::vector<double> each(statements.size(), 0.0);
    for (int pass = 0; pass < 3; ++pass) {
        QElapsedTimer timer;
        timer.start();
        for (size_t i = 0; i < statements.size(); ++i) {
            const qint64 before = timer.nsecsElapsed();
            zy::db::replay(statements[i]);
            each[i] += double(timer.nsecsElapsed() - before) / 3e6;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    state.counters["floor_ms"] = best;
    // ZY_BENCH_FLOOR=1: the statements that take the most of it, on stderr.
    if (qEnvironmentVariable("ZY_BENCH_FLOOR") == QLatin1String("1")) {
        std::vector<size_t> order(statements.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&each](size_t a, size_t b) { return each[a] > each[b]; });
        for (size_t k = 0; k < std::min<size_t>(8, order.size()); ++k) {
            const zy::db::LoggedStatement &s = statements[order[k]];
            const QString what = s.sql.isEmpty() ? QStringLiteral("%1 rows into %2").arg(s.rows.size()).arg(s.table)
                                                 : s.sql.left(160);
            fprintf(stderr, "%9.1f ms  %s\n", each[order[k]], qPrintable(what));
        }
    }
}

} // namespace zybench
