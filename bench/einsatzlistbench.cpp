/*
 * Builds one-branch offices filled with demo employees and times the yearly assignment list for
 * every employee of branch 1. The benchmark opens the session, answers the year prompt and the
 * record-range dialog automatically, and times one call per repetition over three repetitions. It
 * then reports a replay floor along with the rows and distinct persons in tblStdTemp, and finally
 * removes both overrides.
 */
#include "bench/einsatzlistbench.h"
#include "bench/floor.h"
#include "bench/sessionrun.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "common/zeitraum/datensatz.h"
#include "database/db.h"
#include "demo/demo.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einsatzlisten.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace zy::bench {

namespace {

// The demo fill gets its own named connection, which is closed only after the inner scope has
// destroyed the QSqlDatabase handle. Only employees are created, all in one branch.
void fillAssignments(const QString &connect, int employees)
{
    const QString connection = QStringLiteral("zybench-einsatzliste-fillAssignments");
    {
        QSqlDatabase d = db::open(connect, connection);
        demo::DemoOptions options;
        options.employees = employees;
        options.applicants = 0;
        options.clients = 0;
        options.branches = 1;
        demo::fill(d, options);
    }
    db::close(connection);
}

// Answers the year prompt with this year; other messages go to the program's handler.
class YearAnswer : public PromptHandler {
public:
    explicit YearAnswer(PromptHandler *next) : m_next(next) {}
    // Without a next handler, messages get Ok and file dialogs get an empty string.
    MsgResult message(const MsgRequest &r) override { return m_next ? m_next->message(r) : MsgResult::Ok; }
    // The year is read at each prompt, so it always follows Clock::today.
    std::optional<QString> input(const InputRequest &) override { return QString::number(Clock::today().year()); }
    QString fileDialog(const FileDialogRequest &r) override { return m_next ? m_next->fileDialog(r) : QString(); }

private:
    PromptHandler *m_next;
};

void benchYearList(benchmark::State &state, const SmallOffice *o, const zybench::Run *run)
{
    if (!made(*o, state))
        return;
    if (!run->open()) {
        state.SkipWithError("Die Sitzung ließ sich nicht öffnen.");
        return;
    }
    personnel().personKind = 0;
    // Wraps the handler current at this point, which is also the one saved in previous and
    // restored at the end.
    YearAnswer answer(Prompt::handler());
    PromptHandler *previous = Prompt::handler();
    Prompt::setHandler(&answer);
    // Every employee of the branch: "alle" in the record-range dialog.
    frmDatensatz::setRunner([](frmDatensatz &dialog) {
        dialog.optAlle()->setChecked(true);
        dialog.Command1()->click();
    });
    // The list starts from the lowest employee number of branch 1; if the branch has no employees,
    // the value is null.
    const QVariant shown = db::scalar(session().cnDAO(), QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE Fil = 1"));
    const quint64 before = db::statementCount();
    for (auto _ : state) {
        fktPerEinsatzliste(shown, 1, 0);
        QCoreApplication::processEvents();
    }
    state.counters["statements"] =
        benchmark::Counter(double(db::statementCount() - before), benchmark::Counter::kAvgIterations);
    // Runs the same call once more after the timed loop, outside it, logging its statements so
    // they can be replayed for the floor.
    zybench::reportFloor(state, [&shown] { fktPerEinsatzliste(shown, 1, 0); });
    const QSqlDatabase temp = QSqlDatabase::database(kTempConnection);
    state.counters["rows"] = db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM tblStdTemp")).toDouble();
    state.counters["persons"] = db::scalar(temp, QStringLiteral("SELECT COUNT(DISTINCT persnr) FROM tblStdTemp")).toDouble();
    state.counters["employees"] = o->employees;
    // Reset in reverse order of setup. The early returns above happen before either override is
    // installed, so they leave nothing to undo.
    frmDatensatz::setRunner(nullptr);
    Prompt::setHandler(previous);
}

} // namespace

void addEinsatzlistOffices(std::deque<SmallOffice> &offices, int employees, const QString &pgAdmin,
                           const QString &workFolder)
{
    // The size in the prefix: the server database is named by prefix and process alone.
    addSmallOffices(offices, QStringLiteral("einsatzliste%1").arg(employees), employees, pgAdmin, workFolder, fillAssignments);
}

void registerEinsatzlistBenchmarks(const SmallOffice &office, std::function<bool()> openSession)
{
    const zybench::Run *run = zybench::keepRun(office.name, std::move(openSession));
    const std::string name = QStringLiteral("fktPerEinsatzliste/%1/%2").arg(office.name).arg(office.employees).toStdString();
    // One call per repetition, three repetitions in wall-clock time, with only aggregates
    // reported.
    benchmark::RegisterBenchmark(name.c_str(), benchYearList, &office, run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Iterations(1);
}

} // namespace zy::bench
