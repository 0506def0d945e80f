#pragma once
#include <QString>
#include <deque>
#include <functional>

// Offices made for one area's measurements alone: an SQLite file and, with a server, a
// PostgreSQL database of the main schema, filled by the area.
namespace zy::bench {

struct SmallOffice {
    QString name;    // "SQLite", "PostgreSQL"
    QString connect; // never shown: it may hold a password
    int employees = 0;
    QString pgAdmin; // set when the office is one of ours on a server, to drop it again
    QString pgDatabase;
};

// Makes `<prefix>-<employees>.db` in the work folder and, with a server's maintenance
// connect string, the database `zybench_<prefix>_<pid>`, each filled by `fill`.
void addSmallOffices(std::deque<SmallOffice> &offices, const QString &prefix, int employees, const QString &pgAdmin,
                     const QString &workFolder, const std::function<void(const QString &connect, int employees)> &fill);
// Drops the server databases among the offices.
void dropSmallOffices(const std::deque<SmallOffice> &offices);

// The route by which an office on the server is made, filled and dropped: with
// ZY_BENCH_PG_FILL set, that connect string in place of ZY_BENCH_PG at the head of
// `connect` (the same server without a delaying proxy in between), else `connect`.
QString fillRoute(const QString &connect);

} // namespace zy::bench
