/*
 * Times three gross-pay reports on an office's session. Two are for the employee of branch 1 with
 * the most week rows this year: the year view and the printed card. The third is the insurer list
 * of the current month. Each goes through timed, which installs a PeriodPrompts handler for the
 * period text and puts the previous handler back when its scope ends. The card benchmark also
 * stands in for the host, answering each report command at once, and every report runs for five
 * iterations.
 */
#include "bench/grosspaybench.h"
#include "bench/casestate.h"
#include "bench/sessionrun.h"
#include "bench/statementcount.h"

#include "common/session.h"
#include "database/db.h"
#include "personnel/reports/bkarte.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/kkliste.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <functional>

namespace zybench {

namespace {

// Answers the period prompt with the given text and every message OK, No or Abbrechen.
class PeriodPrompts final : public zy::PromptHandler {
public:
    explicit PeriodPrompts(QString answer) : m_answer(std::move(answer)) {}
    zy::MsgResult message(const zy::MsgRequest &r) override { return zy::bench::decline(r); }
    std::optional<QString> input(const zy::InputRequest &) override { return m_answer; }
    QString fileDialog(const zy::FileDialogRequest &) override { return {}; }

private:
    QString m_answer;
};

// previous is initialized before the constructor body runs, so it holds the handler in place
// before h, and the destructor restores it.
struct PromptScope {
    zy::PromptHandler *previous = zy::Prompt::handler();
    explicit PromptScope(zy::PromptHandler *h) { zy::Prompt::setHandler(h); }
    ~PromptScope() { zy::Prompt::setHandler(previous); }
};

// The employee of branch 1 with the most week rows this year.
qint32 busiestEmployee(int year)
{
    // Ties in the week row count go to the lower number; if there are no rows this year, the null
    // result converts to 0.
    return zy::db::scalar(zy::session().cnADO(),
                          QStringLiteral("SELECT persnr FROM Zy.tblStd WHERE (Fil = 1) AND (ID = 0) AND (Jahr = ?) "
                                         "GROUP BY persnr ORDER BY COUNT(*) DESC, persnr LIMIT 1"),
                          {year})
        .toInt();
}

// Times the call with the period prompt answered; statements per call as a counter.
void timed(benchmark::State &state, const QString &period, const std::function<void()> &call)
{
    // prompts is declared before the scope that points at it, so it outlives the scope and is
    // still valid when the old handler is restored.
    PeriodPrompts prompts(period);
    PromptScope scope(&prompts);
    const quint64 before = zy::db::statementCount();
    for (auto _ : state)
        call();
    reportStatements(state, before);
}

void benchYearView(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const int year = zy::Clock::today().year();
    const qint32 nr = busiestEmployee(year);
    timed(state, QString::number(year), [nr] { zy::fktPerBKarte(nr, 1); });
}

void benchCard(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const int year = zy::Clock::today().year();
    const qint32 nr = busiestEmployee(year);
    // With the pause replaced by a function that does nothing, the card never waits per
    // assignment.
    zy::setHostPause([](int) {});
    // The host takes each report at once.
    zy::SessionState &st = zy::session();
    // For each report command, the simulated host sets repQuery to "X" and clears sql, so the card
    // goes on without an outside process.
    const QMetaObject::Connection host = QObject::connect(&st.command(), &zy::CommandChannel::changed, [&st] {
        if (st.command().kind() == QLatin1String("R")) {
            st.repQuery = QStringLiteral("X");
            st.sql.clear();
        }
    });
    timed(state, QString::number(year), [nr] { zy::fktPerB2Karte(nr, 1); });
    // Both overrides are undone after timing, in reverse order of setup.
    QObject::disconnect(host);
    zy::setHostPause({});
}

void benchInsurerList(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const QDate today = zy::Clock::today();
    // The period is month/year without padding, matching the month prompt the insurer list asks.
    timed(state, QStringLiteral("%1/%2").arg(today.month()).arg(today.year()), [] { zy::fktPerKKListe(1, 0); });
}

} // namespace

void registerGrossPay(const QString &office, std::function<bool()> open)
{
    const Run *run = keepRun(office, std::move(open));
    const std::string o = office.toStdString();
    // Each report is timed over exactly five iterations.
    for (auto *b : {benchmark::RegisterBenchmark(("fktPerBKarte/" + o).c_str(), benchYearView, run),
                    benchmark::RegisterBenchmark(("fktPerB2Karte/" + o).c_str(), benchCard, run),
                    benchmark::RegisterBenchmark(("fktPerKKListe/" + o + "/0").c_str(), benchInsurerList, run)})
        b->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace zybench
