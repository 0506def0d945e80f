/*
 * Registers timed runs of the employee-account month lists, the account printouts, the item list
 * and one deposit posting on one office. Each case opens the session through the shared run and
 * makes scoped objects that answer prompts and set the branch. It then takes a statement count,
 * calls the routine in the loop and reports statements per call. The scoped objects restore the
 * prompt handler and branch 1 when the case ends.
 */
#include "bench/accountsbench.h"
#include "bench/casestate.h"
#include "bench/sessionrun.h"
#include "bench/statementcount.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/accounts/items.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>


namespace zybench {

namespace {

// Answers every period prompt with one text and every question Yes, so that a list
// runs through as a user who confirms it would.
class Answers final : public zy::PromptHandler {
public:
    // Installs itself as the prompt handler and keeps the one it replaced. The destructor puts
    // that handler back, so instances have to end in reverse order.
    explicit Answers(QString period) : m_period(std::move(period)), m_previous(zy::Prompt::handler())
    {
        zy::Prompt::setHandler(this);
    }
    ~Answers() override { zy::Prompt::setHandler(m_previous); }
    zy::MsgResult message(const zy::MsgRequest &r) override { return zy::bench::confirm(r); }
    std::optional<QString> input(const zy::InputRequest &) override { return m_period; }
    // Every file dialog gets an empty path.
    QString fileDialog(const zy::FileDialogRequest &) override { return {}; }

private:
    QString m_period;
    zy::PromptHandler *m_previous;
};

// Every branch, as a head office lists them; branch 1 again afterwards.
struct AllBranches {
    // The destructor always sets branch 1, whatever branch was set before.
    AllBranches() { zy::clsZyAllgemein().setMandant(QStringLiteral("999999")); }
    ~AllBranches() { zy::clsZyAllgemein().setMandant(QStringLiteral("1")); }
};

// Keeps the day of the month: 15.07.2025 gives 15.06.2025. addMonths clamps, so 31.03.2025 gives
// 28.02.2025.
QDate lastMonth() { return zy::Clock::today().addMonths(-1); }

void benchList(benchmark::State &state, const Run *run, int kind)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    // The person kind is reset to 0 before each list, so an earlier case's choice does not carry
    // over.
    zy::personnel().personKind = 0;
    const AllBranches all;
    // Unconfirmed advances are those of the running month.
    const QDate month = kind == 1 ? zy::Clock::today() : lastMonth();
    // The period is given as month/year with no zero padding. With today at 15.07.2025, kind 1
    // gets "7/2025" and the other kinds get "6/2025".
    const Answers answers(QStringLiteral("%1/%2").arg(month.month()).arg(month.year()));
    // Counting starts after the setup, so only the list calls are counted.
    const StatementCount before;
    for (auto _ : state) {
        zy::fktPerAbschlagsliste(kind);
        // Work the list queued on the event loop is done inside the timed iteration.
        QCoreApplication::processEvents();
    }
    before.report(state);
    // Counts what the last list left in the temporary table on the temporary connection.
    state.counters["rows"] = zy::db::scalar(QSqlDatabase::database(zy::kTempConnection),
                                            QStringLiteral("SELECT COUNT(*) FROM tblStdTemp"))
                                 .toDouble();
}

void benchAccounts(benchmark::State &state, const Run *run, bool keyDateList)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    zy::personnel().personKind = 0;
    const QDate today = zy::Clock::today();
    // The key-date list is answered with today as dd.MM.yyyy, the account printout with last year:
    // "15.07.2025" or "2024".
    const Answers answers(keyDateList ? today.toString(QStringLiteral("dd.MM.yyyy")) : QString::number(today.year() - 1));
    const StatementCount before;
    for (auto _ : state) {
        if (keyDateList)
            zy::fktPerZKtoListe();
        else
            zy::fktPerZKto(1, QVariant(), 1, 1);
        QCoreApplication::processEvents();
    }
    before.report(state);
}

void benchItems(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    // Lists all branches and answers every input prompt with an empty text.
    const AllBranches all;
    const Answers answers{QString()};
    const StatementCount before;
    for (auto _ : state)
        zy::fktAbrAusgabeliste(1, QVariant(), QVariant());
    before.report(state);
}

// A retention of an item issued just before, to an employee of the office.
void benchPosting(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const QSqlDatabase db = zy::session().cnADO();
    // Takes the lowest number among branch 1 employees who have no exit date.
    const QVariant persnr = zy::db::scalar(db, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE Fil = 1 AND aus IS NULL"));
    const QDate today = zy::Clock::today();
    const Answers answers(QStringLiteral("%1/%2").arg(today.month()).arg(today.year()));
    quint64 statements = 0;
    for (auto _ : state) {
        // The insert runs with the timer paused, so each iteration times only the posting of a
        // freshly issued item.
        state.PauseTiming();
        const qint64 key = zy::db::insertReturningKey(
            db, QStringLiteral("INSERT INTO Zy.tblAusgL (SN, persnr, Fil, Sache, Wert, Ausgabe, GebuchtE, GebuchtR) "
                               "VALUES (1, ?, 1, 'Helm', 15, ?, 0, 0)"),
            {persnr, today}, QStringLiteral("ALNr"));
        // The count is taken after the insert, so only the posting's statements are added.
        const quint64 before = zy::db::statementCount();
        state.ResumeTiming();
        zy::fktPerKautBuchen(key, 1);
        statements += zy::db::statementCount() - before;
    }
    // kAvgIterations divides the total by the iteration count: 40 statements over 10 iterations
    // report 4.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kAvgIterations);
    // Removes today's test items that now have GebuchtE = 1; any still at 0 stay in the table.
    zy::db::exec(db, QStringLiteral("DELETE FROM Zy.tblAusgL WHERE Sache = 'Helm' AND Ausgabe = ? AND GebuchtE = 1"), {today});
}

} // namespace

void registerAccountLists(const QString &office, std::function<bool()> open)
{
    // Every benchmark gets this pointer, so the run has to outlive them all.
    const Run *run = keepRun(office, std::move(open));
    const auto name = [&](const QString &what) { return QStringLiteral("%1/%2").arg(what, office).toStdString(); };
    std::vector<benchmark::internal::Benchmark *> all;
    // Registers one list per kind, four in all.
    for (int kind : {0, 1, 2, 4}) {
        const std::string list = name(QStringLiteral("fktPerAbschlagsliste")) + "/Art" + std::to_string(kind);
        all.push_back(benchmark::RegisterBenchmark(list.c_str(), benchList, run, kind));
    }
    const std::string accounts = name(QStringLiteral("fktPerZKto")) + "/alle";
    const std::string keyDate = name(QStringLiteral("fktPerZKtoListe"));
    const std::string items = name(QStringLiteral("fktAbrAusgabeliste")) + "/gesamt";
    const std::string posting = name(QStringLiteral("fktPerKautBuchen"));
    all.push_back(benchmark::RegisterBenchmark(accounts.c_str(), benchAccounts, run, false));
    all.push_back(benchmark::RegisterBenchmark(keyDate.c_str(), benchAccounts, run, true));
    all.push_back(benchmark::RegisterBenchmark(items.c_str(), benchItems, run));
    all.push_back(benchmark::RegisterBenchmark(posting.c_str(), benchPosting, run));
    // All eight benchmarks get the same unit, real time, three repetitions and aggregate-only
    // reports.
    for (auto *b : all)
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

} // namespace zybench
