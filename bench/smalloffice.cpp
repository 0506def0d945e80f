/*
 * Lists per-area offices as SmallOffice entries whose making is held back in a stored closure, so
 * nothing is built until a measurement asks for it. `made` runs that closure at most once, on the
 * first measurement that needs it; it keeps any failure text, and that measurement and every later
 * one on the office are skipped with it. A server office is created through its maintenance
 * connection and then given its schema, each time over `fillRoute`. `dropSmallOffices` drops those
 * databases at the end. Every admin step shares one connection name and closes it after use.
 */
#include "bench/smalloffice.h"

#include "database/db.h"
#include "database/schema/schema.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <exception>

namespace zy::bench {

namespace {
const QString kAdminConnection = QStringLiteral("zybench-small-admin");
}

// Swaps the measured server's prefix for the direct one. For example, with ZY_BENCH_PG "P",
// ZY_BENCH_PG_FILL "F" and connect "P;Database=x", the result is "F;Database=x". If either
// variable is empty, or connect does not start with "P", connect comes back unchanged.
QString fillRoute(const QString &connect)
{
    const QString measured = qEnvironmentVariable("ZY_BENCH_PG");
    const QString direct = qEnvironmentVariable("ZY_BENCH_PG_FILL");
    if (measured.isEmpty() || direct.isEmpty() || !connect.startsWith(measured))
        return connect;
    return direct + connect.mid(measured.size());
}

void addSmallOffices(std::deque<SmallOffice> &offices, const QString &prefix, int employees, const QString &pgAdmin,
                     const QString &workFolder, const std::function<void(const QString &, int)> &fill)
{
    // For example, prefix "x" with 200 employees gives "x-200.db" inside the work folder.
    const QString file = QDir(workFolder).filePath(QStringLiteral("%1-%2.db").arg(prefix).arg(employees));
    SmallOffice lite{QStringLiteral("SQLite"), QStringLiteral("Driver=SQLite;Database=") + file, employees, {}, {}, {}, {}};
    // The closure captures by value, so the copy pushed into the deque carries everything it
    // needs. SQLite has no separate route, so `fill` gets the measured connect string itself.
    lite.make = [file, connect = lite.connect, employees, fill] {
        schema::createSqliteFile(file, schema::Store::Main);
        fill(connect, employees);
    };
    offices.push_back(lite);
    if (pgAdmin.isEmpty())
        return;
    // The process id in the name keeps two runs on one server from sharing a database.
    SmallOffice pg{QStringLiteral("PostgreSQL"), {}, employees, pgAdmin,
                   QStringLiteral("zybench_%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()), {}, {}};
    pg.connect = pgAdmin + QStringLiteral(";Database=") + pg.pgDatabase;
    // The inner blocks end each QSqlDatabase handle before `db::close` removes the shared
    // connection. The measured `connect` stays as listed, while the fill goes over `fillRoute`.
    pg.make = [pgAdmin, database = pg.pgDatabase, connect = pg.connect, employees, fill] {
        {
            QSqlDatabase d = db::open(fillRoute(pgAdmin), kAdminConnection);
            db::exec(d, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            db::exec(d, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(database));
        }
        {
            QSqlDatabase d = db::open(fillRoute(connect), kAdminConnection);
            schema::create(d, schema::Store::Main);
        }
        db::close(kAdminConnection);
        fill(fillRoute(connect), employees);
    };
    offices.push_back(pg); // listed before it is made: dropSmallOffices drops what a failure left
}

bool made(const SmallOffice &office, benchmark::State &state)
{
    if (office.make) {
        // The closure is moved out and cleared before it runs, so a failed make is never tried
        // again. Any later call goes by `failure` alone; both fields are mutable because the
        // office arrives as const.
        const std::function<void()> make = std::move(office.make);
        office.make = nullptr;
        try {
            make();
        } catch (const std::exception &e) {
            // A throw partway through can leave the admin connection open.
            db::close(kAdminConnection);
            office.failure = QStringLiteral("Die Messdatenbank ließ sich nicht anlegen: %1").arg(QString::fromUtf8(e.what()));
        }
    }
    if (office.failure.isEmpty())
        return true;
    state.SkipWithError(office.failure.toUtf8().constData());
    return false;
}

void dropSmallOffices(const std::deque<SmallOffice> &offices)
{
    for (const SmallOffice &o : offices) {
        // SQLite entries have no server database to drop.
        if (o.pgDatabase.isEmpty())
            continue;
        // A failed drop is swallowed so the remaining offices are still dropped. The connection is
        // closed after every attempt, including failed ones.
        try {
            QSqlDatabase d = db::open(fillRoute(o.pgAdmin), kAdminConnection);
            db::exec(d, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.pgDatabase));
        } catch (const std::exception &) {
        }
        db::close(kAdminConnection);
    }
}

} // namespace zy::bench
