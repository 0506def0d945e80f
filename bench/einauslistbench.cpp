/*
 * Registers and runs timed calls of the month entry/exit list routine, kinds 1 and 5, on an office
 * session kept by keepRun. Before timing, kind 1 picks the month with the most exits from tblPers,
 * while kind 5 writes benchmark examination rows into tblGUnt for the current month. During the
 * timed loop a Scope widens the branch and answers sort commands, and a MonthAnswer answers the
 * month prompt. Both restore the previous state when they are destroyed, in reverse order of
 * creation. Statements per iteration and the rows left in tblPTemp are reported as counters.
 */
#include "bench/einauslistbench.h"
#include "bench/casestate.h"
#include "bench/sessionrun.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einauslisten.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <benchmark/benchmark.h>

namespace zybench {

namespace {

// Tags every row the examinations step writes, so the next run's DELETE removes exactly those rows
// and leaves rows of any other kind untouched.
const QString kBenchKind = QStringLiteral("99 (Messlauf)");

// The month prompt answered, every notice confirmed.
class MonthAnswer final : public zy::PromptHandler {
public:
    // The month goes out as month/year without padding, so month 3 gives "3/" followed by the
    // four-digit year.
    explicit MonthAnswer(const QDate &month)
        : m_month(QStringLiteral("%1/%2").arg(month.month()).arg(month.year())), m_previous(zy::Prompt::handler())
    {
        // The previous handler is saved in the initializer before this line, so the destructor can
        // put it back.
        zy::Prompt::setHandler(this);
    }
    ~MonthAnswer() override { zy::Prompt::setHandler(m_previous); }
    zy::MsgResult message(const zy::MsgRequest &r) override { return zy::bench::confirm(r); }
    // Every input request, whatever it asks, gets the same month text.
    std::optional<QString> input(const zy::InputRequest &) override { return m_month; }
    QString fileDialog(const zy::FileDialogRequest &) override { return {}; }

private:
    QString m_month;
    zy::PromptHandler *m_previous;
};

// Every branch, and a host that takes the sort field at once; branch 1 afterwards.
class Scope {
public:
    // Sets branch "999999" and personKind 0, and replaces the host pause with a function that does
    // nothing, so the routine never waits.
    Scope()
    {
        zy::clsZyAllgemein().setMandant(QStringLiteral("999999"));
        zy::personnel().personKind = 0;
        zy::setHostPause([](int) {});
        zy::SessionState &st = zy::session();
        // Stands in for the host: whenever the command channel changes to kind "S", it is set to
        // "X" at once, so the routine's sort request is taken without delay.
        m_host = QObject::connect(&st.command(), &zy::CommandChannel::changed, [&st] {
            if (st.command().kind() == QLatin1String("S"))
                st.command().setKind(QStringLiteral("X"));
        });
    }
    // Undoes the constructor in reverse order: the host reply first, then the pause, and finally
    // branch "1".
    ~Scope()
    {
        QObject::disconnect(m_host);
        zy::setHostPause({});
        zy::clsZyAllgemein().setMandant(QStringLiteral("1"));
    }

private:
    QMetaObject::Connection m_host;
};

// The month with the most exits, read once for the benchmark.
QDate busiestExitMonth()
{
    // Counts exits per first of month; ties go to the later month, and with no exits at all the
    // result stays today rather than a first of month.
    zy::db::Result r = zy::db::exec(zy::session().cnDAO(), QStringLiteral("SELECT aus FROM Zy.tblPers WHERE aus IS NOT NULL"));
    QHash<QDate, int> months;
    while (r.next()) {
        const QDate d = zy::db::dateOf(zy::db::value(r, 0));
        ++months[QDate(d.year(), d.month(), 1)];
    }
    QDate best = zy::Clock::today();
    int most = -1;
    // Because most starts at -1, the first month counted always replaces today. For example,
    // counts of 3, 3 and 1 for January, February and March give February, the later of the tied
    // pair, whatever the hash order.
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() > best)) {
            best = it.key();
            most = it.value();
        }
    return best;
}

// One examination per employee valid until the 15th of the month, renewed on the 10th
// for every second employee; written anew each run.
void examinations(const QDate &month)
{
    // All in one transaction: last run's rows go, every employee with persnr above 0 gets one
    // examination, and even numbers get a second.
    const QSqlDatabase db = zy::session().cnDAO();
    zy::db::Transaction tx(db);
    zy::db::exec(db, QStringLiteral("DELETE FROM Zy.tblGUnt WHERE GUnt = ?"), {kBenchKind});
    const QString insert = QStringLiteral(
        "INSERT INTO Zy.tblGUnt (SN, persnr, Fil, GUnt, Unters, GiltBis, Ergebnis, USRIDX) "
        "SELECT 1, persnr, Fil, ?, ?, ?, 'o.B.', 1 FROM Zy.tblPers WHERE (persnr > 0)");
    // Since month is a first of month, addDays(14) is the 15th, so the examination runs from three
    // years before the 15th until the 15th.
    zy::db::exec(db, insert, {kBenchKind, month.addYears(-3).addDays(14), month.addDays(14)});
    // The renewal falls on the 10th, before the first examination expires on the 15th, and is
    // valid for three years after that.
    zy::db::exec(db, insert + QStringLiteral(" AND (persnr % 2 = 0)"),
                 {kBenchKind, month.addDays(9), month.addYears(3).addDays(9)});
    tx.commit();
}

void benchEinAusList(benchmark::State &state, const Run *run, int kind)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const QDate today = zy::Clock::today();
    QDate month(today.year(), today.month(), 1);
    // Kind 1 needs a month that actually has exits; kind 5 measures examinations due this month,
    // which it writes first. A database exception skips the benchmark with its message.
    try {
        if (kind == 1)
            month = busiestExitMonth();
        else
            examinations(month);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // Declared in this order, the prompt handler is restored before the branch and the host reply
    // are.
    const Scope scope;
    const MonthAnswer answer(month);
    const quint64 before = zy::db::statementCount();
    for (auto _ : state) {
        zy::fktPerEinAusListe(1, kind, QStringLiteral("N"));
        // Running events inside the iteration lets queued signals, such as the command-channel
        // reply, take effect as part of the timed call.
        QCoreApplication::processEvents();
    }
    // kAvgIterations divides the total by the iteration count, so the counter shows statements per
    // call.
    state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - before),
                                                      benchmark::Counter::kAvgIterations);
    // tblPTemp on the temporary connection holds what the last call left behind.
    state.counters["rows"] =
        zy::db::scalar(QSqlDatabase::database(zy::kTempConnection), QStringLiteral("SELECT COUNT(*) FROM tblPTemp")).toDouble();
}

} // namespace

// One Run per office is shared by both kinds; each kind is timed over exactly 5 iterations.
void registerEinAusLists(const QString &office, std::function<bool()> open)
{
    const Run *run = keepRun(office, std::move(open));
    const std::string o = office.toStdString();
    for (int kind : {1, 5})
        benchmark::RegisterBenchmark(("fktPerEinAusListe/" + o + "/" + std::to_string(kind)).c_str(), benchEinAusList, run, kind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
}

} // namespace zybench
