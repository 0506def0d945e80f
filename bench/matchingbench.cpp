/*
 * Registers Google Benchmark cases that time the applicant matching search on one office: each
 * criterion on its own, and the automatic run. Each registration keeps a Setting alive in
 * g_settings, and the cases get a raw pointer to it. Each case first calls prepare, which opens a
 * session, rebuilds the temp database, connects the disposition library, clears stored searches,
 * opens the matching window, fills its fields and runs step 1. Only then do the timed iterations
 * start. report turns the counted statements and commits into per-iteration counters.
 */
#include "bench/matchingbench.h"
#include "bench/casestate.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/matching/frmZyMatching.h"
#include "dispo/matching/mdlMatching.h"
#include "dispo/matching/searchgrid.h"
#include "platform/vberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
namespace matchingbench {

using namespace zy;
using matching::frmZyMatching;

// One office to measure: its name, its connect string, the folder for the temp database and the
// callback that opens a session on it. The ready field is not read in the shown code.
struct Setting {
    QString office, connect, workFolder;
    std::function<bool()> openSession;
    bool ready = false;
};
// Holds the settings through unique_ptr, so each Setting keeps its address when the vector grows.
// The registered cases keep that raw pointer and run only after registration has finished.
std::vector<std::unique_ptr<Setting>> g_settings;

// The window on the office for applicants, every field of the five tabs filled, and
// three qualifications of the whole catalogue ticked.
bool prepare(benchmark::State &state, Setting &s)
{
    // Every case from a session of its own, the window prepared anew.
    if (!s.openSession()) {
        // A skipped case gets no iterations, and the caller returns before its loop.
        state.SkipWithError("Keine Sitzung.");
        return false;
    }
    // Shuts down whatever disposition session an earlier case left. The catch drops a VbError from
    // that shutdown, so the case still runs when there was nothing to shut down.
    try {
        clsZyDispo().fktShutDown();
    } catch (const VbError &) {
    }
    // Each case gets a new matching-temp database in the work folder, so no rows from an earlier
    // case can reach this one.
    const QString temp = QDir(s.workFolder).filePath(QStringLiteral("matching-temp"));
    zy::bench::freshTempDatabase(temp);
    clsZyAllgemein allg;
    // Hands the temp path to clsZyAllgemein before fktDBInit connects the library below.
    allg.fktPsySet(26, 1, temp);
    if (!clsZyDispo().fktDBInit(QString(), s.connect)) {
        state.SkipWithError("ZyDispo konnte nicht verbunden werden.");
        return false;
    }
    // A no-op replaces the library's pause, so the timed runs never wait.
    matching::setPause([](int) {});
    // A connection of its own for the setup statements. It is closed before step 1 runs.
    const QSqlDatabase db = db::open(s.connect, QStringLiteral("zybench-matching"));
    // The searches of earlier cases go (the program keeps a day's searches): each case
    // searches in the same office, also in a cached one run many times a day.
    {
        // The three search tables are cleared in one transaction before resetSearch and the window
        // opening start a new search.
        db::Transaction tx(db);
        for (const char *table : {"tblPSuche", "tblPSuche2", "tblPSucheLauf"})
            db::exec(db, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(table)));
        tx.commit();
    }
    matching::resetSearch();
    QVariant anr = 0, fil = 0, table = QStringLiteral("tblAufG");
    clsZyDispo().fktVBMatchingOpen(anr, fil, table);
    frmZyMatching &f = *frmZyMatching::instance();
    // Runs after fktVBMatchingOpen and ticks Sel1 on the first three rows by PSID of the current
    // search. The search id is bound twice, once for the outer WHERE and once for the subquery.
    db::exec(db, QStringLiteral("UPDATE Zy.tblPSuche2 SET Sel1 = 1 WHERE SuchID = ? AND PSID IN "
                                "(SELECT PSID FROM Zy.tblPSuche2 WHERE SuchID = ? ORDER BY PSID LIMIT 3)"),
             {matching::searchId(), matching::searchId()});
    // Sets the two option buttons the automatic run depends on; the choices are fixed so that
    // every case searches the same way.
    f.OsenXPOptionButton2->setChecked(true);
    f.OsenXPOptionButton3->setChecked(true);
    // Applicants are employed by nobody yet: the base selection is not narrowed by it.
    f.ctlNurBeschaeftigte->setChecked(false);
    // The fields that follow fill every filter of the window with fixed values, so the criteria
    // have real conditions to apply.
    f.ctlFilterSchicht->setEditText(QStringLiteral("F"));
    f.ctlSchichtVerboten->setText(QStringLiteral("N"));
    f.ctlGeschlecht->setEditText(QStringLiteral("M"));
    f.ctlStaatsangehoerigkeit->setEditText(QStringLiteral("EU"));
    f.ctlFuehrerschein->setEditText(QStringLiteral("B"));
    f.ctlAlter->setText(QStringLiteral("35"));
    f.ctlPLZvon->setText(QStringLiteral("40000"));
    f.ctlPLZbis->setText(QStringLiteral("59999"));
    // fields and values pair up by index: filter field i gets search text i, for example "ort"
    // with "Köln".
    const char *const fields[] = {"ort", "beruf1", "geschl"};
    const char *const values[] = {"Köln", "Schlosser", "W"};
    for (int i = 0; i < 3; ++i) {
        f.ctlFilterfeld[i]->setCurrentText(QString::fromLatin1(fields[i]));
        f.ctlSuchfeld[i]->setText(QString::fromUtf8(values[i]));
    }
    // Takes the lowest customer number. On an empty tblDebit the NULL result gives an empty text.
    const QVariant customer = db::scalar(db, QStringLiteral("SELECT MIN(nr) FROM Zy.tblDebit"));
    f.nr->setText(customer.toString());
    f.gruppe->setText(QStringLiteral("0"));
    // The lowest postcode of the geo table gives step 5 a start point for its distances.
    const QVariant plz = db::scalar(db, QStringLiteral("SELECT MIN(PLZ) FROM Zy.tblPLZGeo"));
    f.ctlPLZ->setText(plz.toString());
    db::close(QStringLiteral("zybench-matching"));
    // Step 1 builds the base selection that every later criterion narrows. If it finds nothing,
    // the case is skipped before timing.
    if (!matching::fktMatch1Qual(1)) {
        state.SkipWithError("Schritt 1 fand nichts.");
        return false;
    }
    return true;
}

// One criterion of the automatic run's order, as it runs there.
struct Criterion {
    const char *name;
    std::function<bool()> run;
};
// Built once on first use, in the automatic run's order. Registration stores an index into this
// list, so the order and the names must stay fixed after registration.
const std::vector<Criterion> &criteria()
{
    static const std::vector<Criterion> c{
        {"1-Qualifikationen", [] { return matching::fktMatch1Qual(1); }},
        {"2-Beschäftigung", [] { return matching::fktMatch2Zeit(1); }},
        {"2-Einsätze", [] { return matching::fktMatch2Zeit(3); }},
        {"2-Schichtplanung", [] { return matching::fktMatch2Zeit(2); }},
        {"2-Abwesenheit", [] { return matching::fktMatch2Zeit(4); }},
        {"3-alle", [] { return matching::fktMatch3Sonst(0); }},
        {"4-Einsätze", [] {
             // The step 4 criteria read the customer number and group that prepare wrote into the
             // window.
             frmZyMatching &f = *frmZyMatching::instance();
             return matching::fktMatch4Einsaetze(f.nr->text(), f.gruppe->text(), 0);
         }},
        {"4-Bewertungen", [] {
             frmZyMatching &f = *frmZyMatching::instance();
             return matching::fktMatch4Einsaetze(f.nr->text(), f.gruppe->text(), 1);
         }},
        {"5-Entfernung", [] { return matching::fktMatch5Entfernung(); }},
    };
    return c;
}

// Divides the statement and commit deltas by the iteration count: for example, 3 iterations and
// 120 statements give 40. Treffer is the hit grid's row count after the last iteration, not an
// average.
void report(benchmark::State &state, quint64 statements, quint64 commits)
{
    const double n = double(state.iterations());
    state.counters["Anweisungen"] = benchmark::Counter(double(statements) / n);
    state.counters["Commits"] = benchmark::Counter(double(commits) / n);
    state.counters["Treffer"] = benchmark::Counter(frmZyMatching::instance()->TDBGrid1->rowCount());
}

// Google Benchmark calls this once per repetition, so prepare runs again before each repetition.
void benchCriterion(benchmark::State &state, Setting *s, size_t index)
{
    if (!prepare(state, *s))
        return;
    const quint64 statements = db::statementCount();
    const quint64 commits = matching::commitCount();
    for (auto _ : state) {
        // A criterion that returns false ends the case with an error instead of timing a search
        // that did nothing.
        if (!criteria()[index].run()) {
            state.SkipWithError("Der Schritt hat abgelehnt.");
            return;
        }
        // The save is part of each timed iteration, so the time covers the criterion plus its
        // commit and the rebuilt hit list.
        matching::fktMatchSpeichern(1);
    }
    report(state, db::statementCount() - statements, matching::commitCount() - commits);
}

// The same setup as the single criteria, then the whole automatic run is timed per iteration. The
// run's own result is not checked.
void benchRun(benchmark::State &state, Setting *s)
{
    if (!prepare(state, *s))
        return;
    const quint64 statements = db::statementCount();
    const quint64 commits = matching::commitCount();
    for (auto _ : state)
        matching::fktMatchAuto();
    report(state, db::statementCount() - statements, matching::commitCount() - commits);
}

} // namespace matchingbench
} // namespace

// Registers one case per criterion, named "Matching/<office>/<criterion>", plus the automatic run.
// Each case has 3 fixed iterations and 3 repetitions, and only the aggregates are reported.
void registerMatchingBenchmarks(const QString &office, const QString &connect, const QString &workFolder,
                                std::function<bool()> openSession)
{
    using namespace matchingbench;
    g_settings.push_back(std::make_unique<Setting>(Setting{office, connect, workFolder, std::move(openSession)}));
    // This pointer is bound into every case registered below and stays valid because g_settings
    // owns the Setting.
    Setting *s = g_settings.back().get();
    for (size_t i = 0; i < criteria().size(); ++i) {
        const std::string name = QStringLiteral("Matching/%1/%2").arg(office, QString::fromUtf8(criteria()[i].name)).toStdString();
        benchmark::RegisterBenchmark(name.c_str(), benchCriterion, s, i)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
    }
    const std::string run = QStringLiteral("Matching/%1/Schritt 2 bis 5").arg(office).toStdString();
    benchmark::RegisterBenchmark(run.c_str(), benchRun, s)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
}
