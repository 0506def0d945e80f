/*
 * Benchmarks the disposition board on offices filled with demo data. Each case calls startCase and
 * then makes a BoardScope. The scope sets the all-branches client, connects ZyDispo on a fresh
 * temporary database and shows the board, and it restores the client when the case ends. The cases
 * time a full board load with or without open orders, the load queries alone and one rendered
 * frame.
 */
#include "bench/dispobench.h"
#include "bench/casestate.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "demo/demo.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/laden.h"
#include "dispo/board/modDispo.h"
#include "platform/clock.h"
#include "platform/vberror.h"
#include "platform/widgets/zygantt.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QCheckBox>
#include <QScrollBar>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace zy::bench {

namespace {


// The connection handle is scoped, so it is gone before db::close removes the connection.
void fillDispo(const QString &connect, int employees)
{
    const QString connection = QStringLiteral("zybench-dispo-fillDispo");
    {
        QSqlDatabase d = db::open(connect, connection);
        demo::DemoOptions options;
        options.employees = employees;
        demo::fill(d, options);
    }
    db::close(connection);
}

widgets::ZyGantt &board() { return *frmZyDispo::instance()->phGantX1(); }

void benchDispoLoad(benchmark::State &state, const DispoOffice *o, const QString *work, bool openOrders)
{
    // Returns at once when the office was not made.
    if (!made(*o, state))
        return;
    startCase();
    BoardScope scope(state, *o, *work);
    // The case's choice of open orders is applied, and the box is unticked again at the end so the
    // next case starts unticked.
    frmZyDispo::instance()->ctlBest()->setChecked(openOrders);
    const quint64 before = db::statementCount();
    for (auto _ : state) {
        dispo::fktDisLaden();
        QCoreApplication::processEvents();
    }
    state.counters["statements"] =
        benchmark::Counter(double(db::statementCount() - before), benchmark::Counter::kAvgIterations);
    // Rows and bars come from the last load.
    state.counters["rows"] = board().rowCount();
    state.counters["bars"] = board().barCount();
    frmZyDispo::instance()->ctlBest()->setChecked(false);
}

// The same statements, their rows read and dropped: what the database alone takes.
void benchFetch(benchmark::State &state, const DispoOffice *o, const QString *work)
{
    if (!made(*o, state))
        return;
    startCase();
    BoardScope scope(state, *o, *work);
    // With today at 15.07.2025, month is 01.07.2025, and the bounds are 31.08.2025 and 01.06.2025.
    const QDate month(Clock::today().year(), Clock::today().month(), 1);
    const QVariantList values{month.addMonths(2).addDays(-1), month.addMonths(-1)};
    // The item queries get two more fixed bounds, 31.12.2050 and 01.01.1950.
    const QVariantList itemValues = values + QVariantList{QDate(2050, 12, 31), QDate(1950, 1, 1)};
    const QSqlDatabase conn = dispo::dispo().connection();
    qint64 rows = 0;
    for (auto _ : state) {
        // Reset each pass, so the counter holds the rows of one pass.
        rows = 0;
        {
            db::Result r = db::exec(conn, dispo::employeeStatement(db::engineOf(conn), false), values);
            while (r.next()) {
                // Reads a value so the row is fetched and not skipped.
                benchmark::DoNotOptimize(r.value(2));
                ++rows;
            }
        }
        for (dispo::Source s : dispo::kSources) {
            db::Result r = db::exec(conn, dispo::itemStatement(s, false), itemValues);
            while (r.next()) {
                // Reads the first nine columns of each item row.
                for (int c = 0; c < 9; ++c)
                    benchmark::DoNotOptimize(r.value(c));
                ++rows;
            }
        }
    }
    state.counters["rows"] = double(rows);
}

// One frame of the loaded board in the middle of its rows, the grid and the time axis.
void benchFrame(benchmark::State &state, const DispoOffice *o, const QString *work)
{
    if (!made(*o, state))
        return;
    startCase();
    BoardScope scope(state, *o, *work);
    dispo::fktDisLaden();
    QCoreApplication::processEvents();
    widgets::ZyGantt &g = board();
    QScrollBar *bar = g.gridView()->verticalScrollBar();
    // Scrolls to the middle of the rows and starts the time axis two weeks back, so the frame
    // shows a filled part of the board.
    bar->setValue(bar->maximum() / 2);
    g.setFirstDate(Clock::today().addDays(-14));
    // The image has the board's size and is drawn again on each iteration.
    QImage image(g.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        g.render(&image);
    state.counters["rows"] = g.rowCount();
}

} // namespace

// Keeps the current client so the destructor can restore it, then switches to all branches.
BoardScope::BoardScope(benchmark::State &state, const DispoOffice &o, const QString &workFolder)
{
    clsZyAllgemein allg;
    m_mandant = allg.Mandant();
    allg.setMandant(QStringLiteral("999999"));
    try {
        clsZyDispo().fktShutDown();
    } catch (const VbError &) {
    }
    const QString temp = QDir(workFolder).filePath(QStringLiteral("dispo-temp"));
    freshTempDatabase(temp);
    const QVariant row26 = allg.fktPsyGet(26, 1);
    // Row 26 points at the fresh temporary folder only while fktDBInit runs, and its old value is
    // put back afterwards.
    allg.fktPsySet(26, 1, temp);
    // Connected anew for every case: the board starts empty, as in a case run alone.
    if (!clsZyDispo().fktDBInit(QString(), o.connect))
        state.SkipWithError("ZyDispo konnte nicht verbunden werden.");
    allg.fktPsySet(26, 1, row26);
    frmZyDispo *form = frmZyDispo::instance();
    form->resize(1280, 800);
    form->show();
}

BoardScope::~BoardScope() { clsZyAllgemein().setMandant(m_mandant); }
void addSmallDispoOffices(std::deque<DispoOffice> &offices, int employees, const QString &pgAdmin,
                          const QString &workFolder)
{
    addSmallOffices(offices, QStringLiteral("dispo"), employees, pgAdmin, workFolder, fillDispo);
}

void registerDispoBenchmarks(const DispoOffice &office, const QString &workFolder)
{
    // A deque keeps its elements in place when one is added, so `work` stays valid for the
    // benchmarks that hold it.
    static std::deque<QString> folders;
    folders.push_back(workFolder);
    const QString *work = &folders.back();
    const QString base = QStringLiteral("fktDisLaden/%1/%2").arg(office.name).arg(office.employees);
    const std::string load = base.toStdString();
    const std::string fetch = (base + QStringLiteral("/Abfrage")).toStdString();
    const std::string frame = (base + QStringLiteral("/Bild")).toStdString();
    // With " mit offenen Bestellungen" ticked: two statements more, whatever the numbers.
    const std::string open = (base + QStringLiteral("/offen")).toStdString();
    // Four cases per office: load, load with open orders, queries alone, and one frame.
    for (auto *b : {benchmark::RegisterBenchmark(load.c_str(), benchDispoLoad, &office, work, false),
                    benchmark::RegisterBenchmark(open.c_str(), benchDispoLoad, &office, work, true),
                    benchmark::RegisterBenchmark(fetch.c_str(), benchFetch, &office, work),
                    benchmark::RegisterBenchmark(frame.c_str(), benchFrame, &office, work)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

void closeDispo(const std::deque<DispoOffice> &offices)
{
    // The shutdown goes first, then deferred deletions, and only then are the small offices
    // dropped.
    try {
        clsZyDispo().fktShutDown();
    } catch (const VbError &) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dropSmallOffices(offices);
}

} // namespace zy::bench
