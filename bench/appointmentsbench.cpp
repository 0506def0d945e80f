/*
 * Registers two timed cases on one office. The first shows and saves one of the session user's
 * appointments with a text changed each time. The second calls the procedure that checks what
 * still runs at an employee's exit date. Both pick their input with a query before the loop,
 * release that result, and report statements per iteration taken from the counter's difference.
 */
#include "bench/appointmentsbench.h"

#include "common/session.h"
#include "common/termine.h"
#include "database/db.h"
#include "database/procedures/registry.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace zybench {

namespace {

// Statements per call: the goal is a count that no office size changes.
void countStatements(benchmark::State &state, quint64 before)
{
    // Divides the total since `before` by the iteration count: 30 statements over 10 iterations
    // report 3.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - before),
                                                      benchmark::Counter::kAvgIterations);
}

// An appointment of the session's user, shown and saved with a text changed each time.
void benchInfo(benchmark::State &state, const std::function<bool()> &open)
{
    if (!open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const QSqlDatabase db = zy::session().cnADO();
    // Takes the user's appointment with the lowest TerminID.
    zy::db::Result q = zy::db::exec(db, QStringLiteral("SELECT TerminID, SN FROM Zy.MATermine WHERE USRIDX=? ORDER BY TerminID"),
                                    {zy::session().usrIdx});
    if (!q.next()) {
        state.SkipWithError("Kein Termin des Benutzers.");
        return;
    }
    const QVariant id = q.value(0), sn = q.value(1);
    // The result is released before the timed loop, so it is not held open across the calls.
    q.release();
    const quint64 before = zy::db::statementCount();
    int n = 0;
    for (auto _ : state) {
        // The window has to be loaded by fktTerInfo before its text field is reached. The text
        // changes each time ("Rückruf 1", "Rückruf 2"), so each save has something new to write.
        zy::fktTerInfo(QStringLiteral("PE"), id, sn);
        zy::frmTerInfo::loaded()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))
            ->setPlainText(QStringLiteral("Rückruf %1").arg(++n));
        zy::fktTerSpeichern();
        QCoreApplication::processEvents();
    }
    countStatements(state, before);
}

// The employee with the most rows running at the exit date.
void benchMitAkt(benchmark::State &state, const std::function<bool()> &open)
{
    if (!open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const QSqlDatabase db = zy::session().cnADO();
    // Finds employees whose exit date falls inside a disposition entry of the same branch and uses
    // the first one by persnr.
    zy::db::Result q = zy::db::exec(
        db, QStringLiteral("SELECT p.persnr, p.Fil, p.aus FROM Zy.tblPers p JOIN Zy.tblDispo d ON d.persnr = p.persnr "
                           "AND d.Fil = p.Fil AND d.\"start\" <= p.aus AND d.ende >= p.aus ORDER BY p.persnr"));
    if (!q.next()) {
        state.SkipWithError("Kein Austritt mit laufender Disposition.");
        return;
    }
    // The procedure's arguments are passed by name; the exit date is converted with dateOf.
    const zy::db::ProcArgs args{{QStringLiteral("lngPNr"), q.value(0)},
                                {QStringLiteral("lngMandant"), q.value(1)},
                                {QStringLiteral("datD1"), zy::db::dateOf(q.value(2))}};
    q.release();
    const quint64 before = zy::db::statementCount();
    int rows = 0;
    // Only the last call's row count is kept for the counter.
    for (auto _ : state)
        rows = static_cast<int>(zy::db::Procedures::call(db, QStringLiteral("Zy.prcMitAkt"), args).rows.size());
    countStatements(state, before);
    state.counters["rows"] = rows;
}

} // namespace

void registerAppointments(const QString &office, std::function<bool()> open)
{
    const std::string info = QStringLiteral("fktTerInfo/%1/Speichern").arg(office).toStdString();
    const std::string mitAkt = QStringLiteral("prcMitAkt/%1").arg(office).toStdString();
    // Both cases get the same unit, real time, five repetitions and aggregate-only reports.
    for (auto *b : {benchmark::RegisterBenchmark(info.c_str(), benchInfo, open),
                    benchmark::RegisterBenchmark(mitAkt.c_str(), benchMitAkt, open)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace zybench
