#pragma once
#include <QString>
#include <deque>
#include <functional>

namespace benchmark {
class State;
}

// Offices made for one area's measurements alone: an SQLite file and, with a server, a
// PostgreSQL database of the main schema, filled by the area when its first measurement
// runs, so that a run of other cases does not wait for them.
namespace zy::bench {

struct SmallOffice {
    QString name;    // "SQLite", "PostgreSQL"
    QString connect; // never shown: it may hold a password
    int employees = 0;
    QString pgAdmin; // set when the office is one of ours on a server, to drop it again
    QString pgDatabase;
    // Makes and fills the office; empty once done (or for an office made elsewhere).
    mutable std::function<void()> make;
    mutable QString failure; // why making it failed
};

// Lists `<prefix>-<employees>.db` in the work folder and, with a server's maintenance
// connect string, the database `zybench_<prefix>_<pid>`, each to be filled by `fill`
// when a measurement first asks for it.
void addSmallOffices(std::deque<SmallOffice> &offices, const QString &prefix, int employees, const QString &pgAdmin,
                     const QString &workFolder, const std::function<void(const QString &connect, int employees)> &fill);
// Makes the office unless made; a failure fails the measurement (false).
bool made(const SmallOffice &office, benchmark::State &state);
// Drops the server databases among the offices.
void dropSmallOffices(const std::deque<SmallOffice> &offices);

// The route by which an office on the server is made, filled and dropped: with
// ZY_BENCH_PG_FILL set, that connect string in place of ZY_BENCH_PG at the head of
// `connect` (the same server without a delaying proxy in between), else `connect`.
QString fillRoute(const QString &connect);

} // namespace zy::bench
