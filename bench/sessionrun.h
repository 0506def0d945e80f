#pragma once
#include <QString>
#include <deque>
#include <functional>

namespace zybench {

// An office a group of benchmarks measures, with the call that opens the session on it;
// kept for the program's lifetime, as the registered benchmarks point to it.
struct Run {
    QString office;
    std::function<bool()> open;
};

inline const Run *keepRun(const QString &office, std::function<bool()> open)
{
    static std::deque<Run> runs;
    return &runs.emplace_back(Run{office, std::move(open)});
}

} // namespace zybench
