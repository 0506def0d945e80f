#pragma once
#include "bench/smalloffice.h"

#include <QString>
#include <QVariant>
#include <deque>

namespace benchmark {
class State;
}

// The disposition board's measurements of zybench: the board loading into the widget,
// the plain fetch of the same rows and one painted frame.
namespace zy::bench {

using DispoOffice = SmallOffice;

// Offices of `employees` employees made for the board alone: an SQLite file in the work
// folder and, with a server's maintenance connect string, a PostgreSQL database.
void addSmallDispoOffices(std::deque<DispoOffice> &offices, int employees, const QString &pgAdmin,
                          const QString &workFolder);
// Registers the board's measurements on the office (kept alive by the caller).
void registerDispoBenchmarks(const DispoOffice &office, const QString &workFolder);
// The library connected to the office (the temporary database in the work folder), all
// branches shown; the branch of the other measurements comes back at the end.
class BoardScope {
public:
    BoardScope(benchmark::State &state, const DispoOffice &office, const QString &workFolder);
    ~BoardScope();

private:
    QVariant m_mandant;
};
// Ends the library and drops the databases made by addSmallDispoOffices.
void closeDispo(const std::deque<DispoOffice> &offices);

} // namespace zy::bench
