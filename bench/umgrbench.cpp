/*
 * Registers four list benchmarks per office, all sharing one kept `Run`. `measureList` opens the
 * session, selects `setMandant(999999)` and person kind 0, and answers prompts with
 * `MonthPrompts`. It also listens on the session's command channel, counts each report of kind "R"
 * and clears it as the host would. After a first pass, the timed loop and `reportFloor`, the run
 * fails if any notice appeared, if the first pass did not hand over exactly once, or if the timed
 * loop did not hand over once per iteration.
 */
#include "bench/umgrbench.h"
#include "bench/floor.h"
#include "bench/sessionrun.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/perslisten.h"
#include "personnel/reports/umgruppierung.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <functional>

namespace zybench {

namespace {

// Answers the period prompt with the current month and every message Ok; counts the
// notices, so that a list that found nothing does not pass for a fast one.
class MonthPrompts final : public zy::PromptHandler {
public:
    // A plain Ok message, or a question without a preselected answer, counts as a notice.
    zy::MsgResult message(const zy::MsgRequest &r) override
    {
        // A question takes its preselected answer; anything else is a notice.
        if (r.buttons != zy::MsgButtons::Ok && r.defaultButton)
            return *r.defaultButton;
        ++notices;
        return zy::MsgResult::Ok;
    }
    std::optional<QString> input(const zy::InputRequest &) override
    {
        const QDate today = zy::Clock::today();
        // The month has no leading zero: March gives "3/" followed by the year.
        return QStringLiteral("%1/%2").arg(today.month()).arg(today.year());
    }
    QString fileDialog(const zy::FileDialogRequest &) override { return {}; }
    int notices = 0;
};

// `filled`: the list fills tblPTemp, whose rows it reports (the personnel list hands its
// statement to the host and fills nothing).
void measureList(benchmark::State &state, const Run *run, bool filled, const std::function<void()> &list)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    zy::clsZyAllgemein().setMandant(999999);
    zy::personnel().personKind = 0;
    MonthPrompts prompts;
    // The previous handler is saved here and restored before the final check.
    zy::PromptHandler *previous = zy::Prompt::handler();
    zy::Prompt::setHandler(&prompts);
    // The host takes each report at once, so that every pass hands over.
    zy::SessionState &st = zy::session();
    int handed = 0;
    // The lambda captures `handed` by reference, so it must be disconnected before this function
    // returns.
    const QMetaObject::Connection host = QObject::connect(&st.command(), &zy::CommandChannel::changed, [&st, &handed] {
        if (st.command().kind() == QLatin1String("R")) {
            ++handed;
            st.repQuery = QStringLiteral("X");
            st.sql.clear();
        }
    });
    firstPass(state, list);
    const int warmUp = handed;
    // Hand-overs are reset here so that the timed loop is counted on its own.
    handed = 0;
    const quint64 before = zy::db::statementCount();
    for (auto _ : state)
        list();
    state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - before),
                                                      benchmark::Counter::kAvgIterations);
    // `reportFloor` may run the list again, so the timed count is saved before it and restored
    // after it, keeping its hand-overs out of the check.
    const int timed = handed;
    reportFloor(state, list);
    handed = timed;
    // The row count is read on the temporary connection without opening it.
    if (filled)
        state.counters["rows"] = zy::db::scalar(QSqlDatabase::database(zy::kTempConnection, false),
                                                QStringLiteral("SELECT COUNT(*) FROM tblPTemp"))
                                     .toDouble();
    QObject::disconnect(host);
    zy::Prompt::setHandler(previous);
    // For example, with 5 iterations `handed` must be exactly 5 and `warmUp` exactly 1.
    if (prompts.notices > 0 || warmUp != 1 || handed != int(state.iterations()))
        state.SkipWithError("Die Liste wurde nicht bei jedem Durchlauf übergeben.");
}

void benchRegrouping(benchmark::State &state, const Run *run)
{
    measureList(state, run, true, [] { zy::fktPerUmgruppierungsliste(); });
}

void benchChanges(benchmark::State &state, const Run *run)
{
    measureList(state, run, true, [] { zy::fktPerAenderungsliste(1); });
}

void benchPersonnelList(benchmark::State &state, const Run *run, int kind)
{
    // The personnel list fills no table, so it reports no row count.
    measureList(state, run, false, [kind] { zy::fktPerDruckenPersListe(0, kind); });
}

} // namespace

void registerMasterDataLists(const QString &office, std::function<bool()> open)
{
    // The kept `Run` lives for the whole program, so all four registrations can point to it. Each
    // measures exactly five calls.
    const Run *run = keepRun(office, std::move(open));
    const std::string o = office.toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(("fktPerUmgruppierungsliste/" + o).c_str(), benchRegrouping, run),
                    benchmark::RegisterBenchmark(("fktPerAenderungsliste/" + o).c_str(), benchChanges, run),
                    benchmark::RegisterBenchmark(("fktPerDruckenPersListe/" + o + "/0").c_str(), benchPersonnelList, run, 0),
                    benchmark::RegisterBenchmark(("fktPerDruckenPersListe/" + o + "/8").c_str(), benchPersonnelList, run, 8)})
        b->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace zybench
