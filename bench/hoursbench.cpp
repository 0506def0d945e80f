/*
 * Builds offices filled for the hours module's customer week overview and times that overview.
 * fillHours writes 100 customers and, for each employee, one or two assignments around the current
 * month; branch 2 lends some staff to branch 1. benchShowing connects the hours module to the
 * office, times the overview of the month's second week, and reports statements and grid rows.
 * closeHours shuts the module down, runs deferred deletes, and only then drops the offices.
 */
#include "bench/hoursbench.h"
#include "bench/casestate.h"

#include "database/db.h"
#include "hours/clsZyStd.h"
#include "hours/frmPersAuswahl.h"
#include "hours/modStd.h"
#include "platform/clock.h"
#include "platform/vberror.h"
#include "platform/widgets/zygridlist.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace zy::bench {

namespace {

// Branch 1: employees 1 … n, 100 customers, each employee on one or two assignments
// of the month (every third from the 1st to the 10th, the others from the 8th on, some
// without end); branch 2 lends a tenth as many employees to branch 1's orders.
void fillHours(const QString &connect, int employees)
{
    const QString connection = QStringLiteral("zybench-hours-fillHours");
    {
        QSqlDatabase d = db::open(connect, connection);
        db::Transaction tx(d);
        const QDate first(Clock::today().year(), Clock::today().month(), 1);
        // Customer numbers run from 70001 to 70100; every assignment below refers to this range.
        for (int c = 1; c <= 100; ++c)
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, 1, ?)"),
                     {70000 + c, QStringLiteral("Kunde %1").arg(c)});
        int id = 0;
        auto person = [&](int nr, int fil, int filA) {
            // Names are scattered away from number order by taking nr × 7919 mod 100000, padded to
            // five digits; nr 2 gives Name15838 and nr 13 gives Name02947.
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein) VALUES (?, ?, ?, ?, ?)"),
                     {nr, fil, QStringLiteral("Name%1").arg(nr * 7919 % 100000, 5, 10, QLatin1Char('0')),
                      QStringLiteral("Vorname"), first.addYears(-1)});
            // A null QVariant typed as QDate, so the end column is bound as a NULL date for
            // assignments without end.
            const QVariant noEnd(QMetaType(QMetaType::QDate));
            const QString ins = QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, nr, gruppe, \"start\", ende) "
                                               "VALUES (?, ?, ?, ?, ?, 1, ?, ?)");
            // For example, nr 3 gets customer 70004 from the first to first+9 and then 70002 from
            // first+7 to first+27; nr 5 gets only the second assignment, at 70002 with no end.
            if (nr % 3 == 0)
                db::exec(d, ins, {++id, filA, nr, fil, 70001 + nr % 100, first, first.addDays(9)});
            db::exec(d, ins, {++id, filA, nr, fil, 70001 + (nr / 3) % 100, first.addDays(7),
                              nr % 5 == 0 ? noEnd : QVariant(first.addDays(27))});
        };
        for (int n = 1; n <= employees; ++n)
            person(n, 1, 1);
        // Branch 2 reuses numbers 1 to employees/10 with Fil 2 and FilA 1, so those assignments
        // fall on branch 1's orders; id keeps rising across both loops.
        for (int n = 1; n <= employees / 10; ++n)
            person(n, 2, 1);
        tx.commit();
    }
    db::close(connection);
}

void benchShowing(benchmark::State &state, const HoursOffice *o)
{
    if (!made(*o, state))
        return;
    startCase();
    // An empty first argument with the office's connect string; if the module cannot connect, the
    // benchmark is skipped.
    if (!clsZyStd().fktDBInit(QString(), o->connect)) {
        state.SkipWithError("ZyStd konnte nicht verbunden werden.");
        return;
    }
    // The second week of the month lies wholly in it.
    const QDate day(Clock::today().year(), Clock::today().month(), 8);
    const quint64 before = db::statementCount();
    for (auto _ : state) {
        // The ISO week of the 8th starts on a Monday between the 2nd and the 8th, so all seven of
        // its days fall in the month.
        hours::fktPerKdÜbersicht(1, day.year(), day.month(), day.weekNumber(), 0);
        QCoreApplication::processEvents();
    }
    state.counters["statements"] =
        benchmark::Counter(double(db::statementCount() - before), benchmark::Counter::kAvgIterations);
    // Rows are counted only if the overview loaded the selection form.
    if (auto *f = hours::DefaultInstance<stdwin::frmPersAuswahl>::loaded())
        state.counters["rows"] = f->TDBGrid1->rowCount();
}

} // namespace

void addHoursOffices(std::deque<HoursOffice> &offices, int employees, const QString &pgAdmin,
                     const QString &workFolder)
{
    addSmallOffices(offices, QStringLiteral("hours"), employees, pgAdmin, workFolder, fillHours);
}

void registerHoursBenchmarks(const HoursOffice &office)
{
    const std::string name =
        QStringLiteral("fktPerKdÜbersicht/%1/%2").arg(office.name).arg(office.employees).toStdString();
    // Five repetitions in wall-clock time, with only aggregates reported.
    benchmark::RegisterBenchmark(name.c_str(), benchShowing, &office)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

void closeHours(const std::deque<HoursOffice> &offices)
{
    try {
        // A VbError from shutdown is swallowed, so the offices are still dropped.
        clsZyStd().fktShutDown();
    } catch (const VbError &) {
    }
    // Objects scheduled for deletion by the shutdown are deleted before their databases are
    // dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dropSmallOffices(offices);
}

} // namespace zy::bench
