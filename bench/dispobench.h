#pragma once
#include <QString>
#include <deque>

// The disposition board's measurements of zybench: the board loading into the widget,
// the plain fetch of the same rows and one painted frame.
namespace zy::bench {

struct DispoOffice {
    QString name;    // "SQLite", "PostgreSQL"
    QString connect; // never shown: it may hold a password
    int employees = 0;
    QString pgAdmin; // set when the office is one of ours on a server, to drop it again
    QString pgDatabase;
};

// Offices of `employees` employees made for the board alone: an SQLite file in the work
// folder and, with a server's maintenance connect string, a PostgreSQL database.
void addSmallDispoOffices(std::deque<DispoOffice> &offices, int employees, const QString &pgAdmin,
                          const QString &workFolder);
// Registers the board's measurements on the office (kept alive by the caller).
void registerDispoBenchmarks(const DispoOffice &office, const QString &workFolder);
// Ends the library and drops the databases made by addSmallDispoOffices.
void closeDispo(const std::deque<DispoOffice> &offices);

} // namespace zy::bench
