/*
 * Builds overview offices with their assignments spread over 500 customers, then registers cases
 * that time the daily overview's load and its three lists. Registration keeps the work folder, the
 * session callback and the case names in static deques. A deque keeps the address of each existing
 * element when it grows, so the pointers bound into the cases stay valid. Each case opens the
 * session, sets up the board scope and loads the overview form before timing. The list cases also
 * swap in a prompt handler that answers the period question, and lower the user level. Both are
 * restored at the end.
 */
#include "bench/overviewbench.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "bench/statementcount.h"
#include "demo/demo.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/widgets/zygantt.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace zy::bench {

namespace {

// The number of customers the orders are spread over. It is used both for the customer inserts and
// for the modulo below.
constexpr int kCustomers = 500;

// The demo office, its assignments and orders moved onto 500 customers.
void fillOverview(const QString &connect, int employees)
{
    // A connection name of its own, so the fill does not share a handle with other code.
    const QString connection = QStringLiteral("zybench-overview-fillOverview");
    {
        // d lives in this block only, so no handle to the connection is left when db::close runs.
        QSqlDatabase d = db::open(connect, connection);
        demo::DemoOptions options;
        options.employees = employees;
        options.applicants = 0; // the overview reads employees and their entries only
        options.clients = 0;
        demo::fill(d, options);
        db::Transaction tx(d);
        // Customers 900000 to 900499 are named "Kunde 000" to "Kunde 499", padded to three digits.
        for (int i = 0; i < kCustomers; ++i)
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, 0, ?)"),
                     {900000 + i, QStringLiteral("Kunde %1").arg(i, 3, 10, QLatin1Char('0'))});
        // Moves every order and assignment onto one of the new customers by (ID * 7 + FilA) mod
        // 500. For example, ID 3 in branch 1 gives 22, so customer 900022.
        for (const char *table : {"Auftrage", "tblAufG"})
            db::exec(d, QStringLiteral("UPDATE Zy.%1 SET nr = 900000 + (ID * 7 + FilA) % %2, gruppe = 0")
                            .arg(QLatin1String(table))
                            .arg(kCustomers));
        tx.commit();
    }
    db::close(connection);
}

// Answers the period prompt of the disposition list with this week.
class WeekAnswer : public PromptHandler {
public:
    explicit WeekAnswer(PromptHandler *next) : m_next(next) {}
    // Messages and file dialogs go to the next handler. Without one, a message gets Ok and a file
    // dialog an empty path.
    MsgResult message(const MsgRequest &r) override { return m_next ? m_next->message(r) : MsgResult::Ok; }
    std::optional<QString> input(const InputRequest &) override
    {
        // Any input request gets this week as "week/year", for example "7/" followed by the year.
        const QDate today = Clock::today();
        return QStringLiteral("%1/%2").arg(today.weekNumber()).arg(today.year());
    }
    QString fileDialog(const FileDialogRequest &r) override { return m_next ? m_next->fileDialog(r) : QString(); }

private:
    PromptHandler *m_next;
};

// onlyFree chooses the only-free load. The office, folder and session come in as pointers that
// registration keeps alive.
void benchOverviewLoad(benchmark::State &state, const DispoOffice *o, const QString *work, const std::function<bool()> *session,
               bool onlyFree)
{
    // Returns at once when made reports false for the office.
    if (!made(*o, state))
        return;
    if (!(*session)())
        state.SkipWithError("Die Sitzung ließ sich nicht öffnen.");
    BoardScope scope(state, *o, *work);
    dispo::fktTUebersFormLoad();
    frmZyTUebers *form = frmZyTUebers::instance();
    // A fixed window size keeps the gantt, and with it the image rendered below, the same size in
    // every run.
    form->resize(1280, 800);
    widgets::ZyGantt &g = *form->phGantX1;
    // The image is sized from the gantt after the resize and is reused for each paint.
    QImage image(g.size(), QImage::Format_ARGB32_Premultiplied);
    const zybench::StatementCount before;
    for (auto _ : state) {
        // Each iteration loads today, lets queued events run, then paints once, so the time covers
        // load and first paint together.
        dispo::fktTUebersLaden(Clock::today(), onlyFree);
        QCoreApplication::processEvents();
        g.render(&image); // the first paint
    }
    before.report(state);
    // Row and customer counts are read after the last iteration, not averaged.
    state.counters["rows"] = g.rowCount();
    state.counters["customers"] = g.topRows().size();
}

// list 0 is the monthly list, 1 the key-date list, and any other value the disposition list.
void benchList(benchmark::State &state, const DispoOffice *o, const QString *work, const std::function<bool()> *session,
               int list)
{
    if (!made(*o, state))
        return;
    if (!(*session)())
        state.SkipWithError("Die Sitzung ließ sich nicht öffnen.");
    BoardScope scope(state, *o, *work);
    dispo::fktTUebersFormLoad();
    // WeekAnswer is built with the handler in place now as its next handler. Anything other than
    // the period input still goes there.
    WeekAnswer answer(Prompt::handler());
    PromptHandler *previous = Prompt::handler();
    Prompt::setHandler(&answer);
    // The key-date list wants right 701: a user of the lowest level holds it.
    clsZyAllgemein allg;
    const QVariant level = allg.User_lngLevel();
    allg.setUser_lngLevel(0);
    // The statement count starts after the form load and the handler swap, so only the lists'
    // statements are counted.
    const zybench::StatementCount before;
    for (auto _ : state) {
        if (list == 0)
            dispo::fktTUebersMonatsliste(Clock::today());
        else if (list == 1)
            dispo::fktTUebersStichtagsliste(Clock::today(), false);
        else
            dispo::fktTUebersDispoliste(0);
        QCoreApplication::processEvents();
    }
    before.report(state);
    // The user level and the handler go back in the reverse order of their change. Later cases
    // then see the session unchanged.
    allg.setUser_lngLevel(level);
    Prompt::setHandler(previous);
}

} // namespace

void addOverviewOffices(std::deque<DispoOffice> &offices, int employees, const QString &pgAdmin, const QString &workFolder)
{
    // Uses the shared small-office builder under the "overview", with fillOverview as the fill
    // step.
    addSmallOffices(offices, QStringLiteral("overview"), employees, pgAdmin, workFolder, fillOverview);
}

void registerOverviewBenchmarks(const DispoOffice &office, const QString &workFolder, std::function<bool()> openSession)
{
    static std::deque<QString> folders;
    static std::deque<std::function<bool()>> sessions;
    folders.push_back(workFolder);
    sessions.push_back(std::move(openSession));
    const QString *work = &folders.back();
    const std::function<bool()> *session = &sessions.back();
    // The suffix "<office name>/<employees>" follows each run's name, for example
    // "fktTUebersLaden/frei/" followed by it.
    const QString base = QStringLiteral("%1/%2").arg(office.name).arg(office.employees);
    const struct {
        const char *name;
        // The negative values choose benchOverviewLoad, and 0 to 2 pass through to benchList as
        // the list to time.
        int list; // -1 the load, -2 the load only-free
    } runs[] = {{"fktTUebersLaden", -1},      {"fktTUebersLaden/frei", -2}, {"fktTUebersMonatsliste", 0},
                {"fktTUebersStichtagsliste", 1}, {"fktTUebersDispoliste", 2}};
    // Case names are kept in a static deque, so each name's storage outlives registration.
    static std::deque<std::string> names;
    for (const auto &r : runs) {
        names.push_back((QLatin1String(r.name) + QLatin1Char('/') + base).toStdString());
        benchmark::internal::Benchmark *b =
            r.list < 0 ? benchmark::RegisterBenchmark(names.back().c_str(), benchOverviewLoad, &office, work, session, r.list == -2)
                       : benchmark::RegisterBenchmark(names.back().c_str(), benchList, &office, work, session, r.list);
        // Each case has 3 fixed iterations and 5 repetitions, reported as aggregates only.
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(3);
    }
}

void closeOverview(const std::deque<DispoOffice> &offices)
{
    closeDispo(offices);
}

} // namespace zy::bench
