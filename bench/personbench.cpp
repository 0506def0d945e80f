/*
 * Times the personnel record's history display, branch transfer, conversion to applicant and
 * master-record save on measurement persons. The measurement persons are written straight into the
 * database. writePerson inserts a person named "Messung" with a chosen amount of history in one
 * transaction. removePerson deletes every such person, and what depends on it, from both the
 * employee and applicant tables. Each case opens its session through the kept Run and writes its
 * own persons. Before the timed loop it measures the statement counts for a 60-month and a 3-month
 * person once, and it removes its persons afterwards. Answering swaps a confirming prompt handler
 * in for its scope and records every question.
 */
#include "bench/personbench.h"
#include "bench/casestate.h"
#include "bench/sessionrun.h"

#include "common/session.h"
#include "database/db.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>


namespace zybench {

namespace {

// Every question confirmed with its own Yes or OK, every input as proposed (the entry
// date is today); each counted.
class YesPrompts final : public zy::PromptHandler {
public:
    // Records the text before answering, so a case can fail when something asked a question.
    zy::MsgResult message(const zy::MsgRequest &r) override
    {
        asked << r.text;
        return zy::bench::confirm(r);
    }
    std::optional<QString> input(const zy::InputRequest &r) override
    {
        asked << r.prompt;
        // Returns the proposed text unchanged, so the program's own default is used.
        return r.defaultText;
    }
    QString fileDialog(const zy::FileDialogRequest &r) override
    {
        asked << r.title;
        // An empty path answers a file dialog as if it had been cancelled.
        return {};
    }
    QStringList asked;
};

// Installs its YesPrompts on construction and puts back the earlier handler on destruction. It
// must live in a scope that ends before that earlier handler goes away.
class Answering {
public:
    Answering() : m_previous(zy::Prompt::handler()) { zy::Prompt::setHandler(&m_yes); }
    ~Answering() { zy::Prompt::setHandler(m_previous); }
    QStringList &asked() { return m_yes.asked; }

private:
    YesPrompts m_yes;
    zy::PromptHandler *m_previous;
};

// A measurement person of branch 1: `months` monthly history entries back from today,
// as many appointments, and ten qualifications and CV stages; no orders and no payroll
// rows, so that it may be deleted. Written in one transaction; returns its number.
qint32 writePerson(qint32 persnr, int months)
{
    // All inserts go through the session's connection in one transaction, so a half-written person
    // is never committed.
    const QSqlDatabase db = zy::session().ensureAdo();
    zy::db::Transaction tx(db);
    // The person joins six years before today; its first name is the number as text, for example
    // "5012".
    zy::db::exec(db,
                 QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ttg, ein, TarBindung, wostd, std, "
                                "stdlohn, BeschAnt) VALUES (?, 1, 'Messung', ?, 'L', ?, 0, 35, 151.67, 12.5, 1)"),
                 {persnr, QString::number(persnr), zy::Clock::today().addYears(-6)});
    // History starts on the first of the current month and goes back one month per entry. m = 0 is
    // this month, and m = 59 is 59 months back.
    const QDate first(zy::Clock::today().year(), zy::Clock::today().month(), 1);
    for (int m = 0; m < months; ++m) {
        const QDate from = first.addMonths(-m);
        // Weekly hours cycle 30 to 39 and the hourly wage rises by 0.1 per month back: m = 12
        // gives 32 hours and 13.7.
        zy::db::exec(db,
                     QStringLiteral("INSERT INTO Zy.tblPHist (SN, persnr, Fil, GiltAbMonat, GiltAbJahr, GDatum, "
                                    "TarBindung, wostd, std, stdlohn, BeschAnt, AZKtoJN, Elternsch) "
                                    "VALUES (1, ?, 1, ?, ?, ?, 0, ?, 151.67, ?, 1, 0, 0)"),
                     {persnr, from.month(), from.year(), from, 30 + m % 10, 12.5 + m * 0.1});
        // One appointment per month, on the fourth day of that month.
        zy::db::exec(db,
                     QStringLiteral("INSERT INTO Zy.MATermine (SN, persnr, Fil, Termin1D, Termin1Info) "
                                    "VALUES (1, ?, 1, ?, 'Gespräch')"),
                     {persnr, from.addDays(3)});
    }
    // Ten qualification rows without a qualification id, and ten CV stages for the years 1990 to
    // 1999.
    for (int i = 0; i < 10; ++i) {
        zy::db::exec(db, QStringLiteral("INSERT INTO Zy.tblQualRefP (SN, persnr, Fil) VALUES (1, ?, 1)"), {persnr});
        zy::db::exec(db,
                     QStringLiteral("INSERT INTO Zy.tblProfilP (SN, persnr, Fil, PJahrVon, PFirma) VALUES (1, ?, 1, ?, ?)"),
                     {persnr, 1990 + i, QStringLiteral("Firma %1").arg(i)});
    }
    tx.commit();
    return persnr;
}

// Takes out the measurement persons of both kinds with what hangs on them.
void removePerson(qint32)
{
    // The argument is not used: the deletion picks persons by the name 'Messung'. One call removes
    // every measurement person, so a second call finds nothing.
    const QSqlDatabase db = zy::session().ensureAdo();
    zy::db::Transaction tx(db);
    for (const auto &[person, rows] :
         {std::pair{"tblPers", std::vector<const char *>{"tblPHist", "MATermine", "tblQualRefP", "tblProfilP"}},
          std::pair{"tblBew", std::vector<const char *>{"BETermine", "tblQualRefB", "tblProfilB"}}}) {
        // Dependent rows go first, selected through the person table, because their owners are
        // deleted after them.
        for (const char *table : rows)
            zy::db::exec(db, QStringLiteral("DELETE FROM Zy.%1 WHERE persnr IN (SELECT persnr FROM Zy.%2 WHERE name = "
                                            "'Messung')")
                                 .arg(QLatin1String(table), QLatin1String(person)));
        zy::db::exec(db, QStringLiteral("DELETE FROM Zy.%1 WHERE name = 'Messung'").arg(QLatin1String(person)));
    }
    // tblPZData rows are deleted by name as well.
    zy::db::exec(db, QStringLiteral("DELETE FROM Zy.tblPZData WHERE name = 'Messung'"));
    tx.commit();
}

// Returns 1000 above the highest number in either table, so a new person clashes with no employee
// or applicant. On empty tables the NULL maximum reads as 0, which gives 1000.
qint32 freeNumber()
{
    const QSqlDatabase db = zy::session().ensureAdo();
    const qint32 pers = zy::db::scalar(db, QStringLiteral("SELECT MAX(persnr) FROM Zy.tblPers")).toInt();
    const qint32 bew = zy::db::scalar(db, QStringLiteral("SELECT MAX(persnr) FROM Zy.tblBew")).toInt();
    return std::max(pers, bew) + 1000;
}

// Skips the case with the reason. Callers return right after it.
void leave(benchmark::State &state, const char *why) { state.SkipWithError(why); }

// Showing an entry: statements per call for 60 and for 3 entries.
void benchHistSel(benchmark::State &state, const Run *run)
{
    if (!run->open())
        return leave(state, "Sitzung nicht geöffnet");
    // Chooses the employee kind and marks the record ready before any record call.
    zy::personnel().personKind = 0;
    zy::personnel().bolPersReady = true;
    const qint32 large = writePerson(freeNumber(), 60);
    const qint32 small = writePerson(large + 1, 3);
    // Finds the oldest history entry of the person in branch 1, by GDatum. For the 60-month person
    // that is 59 months back.
    const auto entryOf = [](qint32 persnr) {
        zy::db::Result q = zy::db::exec(zy::session().ensureAdo(),
                                        QStringLiteral("SELECT PHistID, SN FROM Zy.tblPHist WHERE persnr = ? AND Fil = 1 "
                                                       "ORDER BY GDatum LIMIT 1"),
                                        {persnr});
        q.next();
        return std::pair{q.value(0), q.value(1)};
    };
    // Loads the person first, so that only the statements of fktPerHistSel fall between the two
    // counts.
    const auto statements = [&entryOf](qint32 persnr) {
        zy::fktPerPNr(persnr, 1);
        const auto key = entryOf(persnr);
        const quint64 before = zy::db::statementCount();
        zy::fktPerHistSel(key.first, key.second);
        return static_cast<double>(zy::db::statementCount() - before);
    };
    state.counters["statements_60"] = statements(large);
    state.counters["statements_3"] = statements(small);
    // The timed loop shows the oldest entry of the large person over and over.
    zy::fktPerPNr(large, 1);
    const auto key = entryOf(large);
    for (auto _ : state) {
        zy::fktPerHistSel(key.first, key.second);
        QCoreApplication::processEvents();
    }
    // The first call already removes both persons, because removePerson works by name.
    removePerson(large);
    removePerson(small);
}

// A transfer of a full employee between branches 1 and 2 and back.
void benchTransfer(benchmark::State &state, const Run *run)
{
    if (!run->open())
        return leave(state, "Sitzung nicht geöffnet");
    zy::personnel().personKind = 0;
    Answering yes;
    const qint32 large = writePerson(freeNumber(), 60);
    const qint32 small = writePerson(large + 1, 3);
    // Counts only the move from branch 1 to 2. The move back keeps both persons in branch 1 for
    // the loop.
    const auto statements = [](qint32 persnr) {
        const quint64 before = zy::db::statementCount();
        zy::fktPerFilWechsel(persnr, persnr, 1, 2);
        const double n = static_cast<double>(zy::db::statementCount() - before);
        zy::fktPerFilWechsel(persnr, persnr, 2, 1);
        return n;
    };
    state.counters["statements_60"] = statements(large);
    state.counters["statements_3"] = statements(small);
    // 3 - fil flips between 1 and 2. After an odd number of iterations the person sits in branch
    // 2, and the check below moves it back.
    int fil = 1;
    for (auto _ : state) {
        zy::fktPerFilWechsel(large, large, fil, 3 - fil);
        fil = 3 - fil;
    }
    if (fil != 1)
        zy::fktPerFilWechsel(large, large, 2, 1);
    removePerson(large);
    removePerson(small);
}

// A full employee set back to applicant, with its appointments and the deletion.
void benchConversion(benchmark::State &state, const Run *run)
{
    if (!run->open())
        return leave(state, "Sitzung nicht geöffnet");
    zy::personnel().personKind = 0;
    Answering yes;
    const qint32 first = freeNumber();
    // Each count writes a new person under the same number, converts it, and removes it again, so
    // the 3-month count starts from an empty number.
    const auto statements = [](qint32 persnr, int months) {
        writePerson(persnr, months);
        const quint64 before = zy::db::statementCount();
        zy::fktPerBewNehmen(persnr, 1);
        const double n = static_cast<double>(zy::db::statementCount() - before);
        removePerson(persnr);
        return n;
    };
    state.counters["statements_60"] = statements(first, 60);
    state.counters["statements_3"] = statements(first, 3);
    for (auto _ : state) {
        // Writing and removing the person each time are left out of the timing, so only the
        // conversion is timed.
        state.PauseTiming();
        writePerson(first, 60);
        state.ResumeTiming();
        zy::fktPerBewNehmen(first, 1);
        state.PauseTiming();
        removePerson(first);
        state.ResumeTiming();
    }
}

// The statements of one save as measured: the person, the entry shown and their
// comparisons, both parts written as read in one transaction (which first finds the
// session's user, as every write of the program does), the record shown again.
constexpr quint64 kSaveStatements = 22;

// A save of the master record with one field of the fixed part and one of the variable
// part changed, shown again afterwards as the window does. A save that asks anything,
// stops short, or runs another number of statements is not the save this case names: it
// fails the case instead of giving a time.
void benchSave(benchmark::State &state, const Run *run)
{
    if (!run->open())
        return leave(state, "Sitzung nicht geöffnet");
    zy::personnel().personKind = 0;
    zy::personnel().bolPersReady = true;
    Answering yes;
    const qint32 persnr = writePerson(freeNumber(), 3);
    zy::fktPerPNr(persnr, 1);
    // The form is found only after fktPerPNr has loaded the person. Without the form or its two
    // text boxes, the case stops before timing.
    zy::frmPersonal *form = zy::frmPersonal::loaded();
    auto *ort = form ? qobject_cast<zy::widgets::ZyTextBox *>(form->control(QStringLiteral("ort"))) : nullptr;
    auto *iban = form ? qobject_cast<zy::widgets::ZyTextBox *>(form->control(QStringLiteral("IBAN"))) : nullptr;
    // Loading must show this person in branch 1 and must not have asked anything; otherwise the
    // measured save would not be a plain save.
    if (!ort || !iban || !zy::personnel().loaded.shows(persnr, 1) || !yes.asked().isEmpty()) {
        removePerson(persnr);
        return leave(state, "Die Messperson ist nicht im Stammblatt.");
    }
    int n = 0;
    QString failure;
    const quint64 before = zy::db::statementCount();
    for (auto _ : state) {
        ++n;
        // Odd and even iterations alternate the town, and the IBAN gets the iteration number (DE1,
        // DE2, ...). Every save therefore has a change to write.
        ort->setText(n % 2 ? QStringLiteral("Kiel") : QStringLiteral("Lübeck"));
        iban->setText(QStringLiteral("DE%1").arg(n));
        const quint64 start = zy::db::statementCount();
        const bool saved = zy::fktPerSpeichern(persnr, 1, 2);
        const quint64 ran = zy::db::statementCount() - start;
        // A save that fails, asks, or runs other than 22 statements ends the loop with a message
        // such as "Speichern 2: gespeichert, 23 Anweisungen statt 22".
        if (!saved || ran != kSaveStatements || !yes.asked().isEmpty()) {
            failure = QStringLiteral("Speichern %1: %2, %3 Anweisungen statt %4%5")
                          .arg(n)
                          .arg(saved ? QStringLiteral("gespeichert") : QStringLiteral("nicht gespeichert"))
                          .arg(ran)
                          .arg(kSaveStatements)
                          .arg(yes.asked().isEmpty() ? QString() : QStringLiteral(", gefragt: ") + yes.asked().join(QStringLiteral(" | ")));
            state.SkipWithError(failure.toUtf8().constData());
            break;
        }
    }
    // kAvgIterations turns the total into statements per iteration.
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(zy::db::statementCount() - before), benchmark::Counter::kAvgIterations);
    if (failure.isEmpty()) {
        // The town in the person row, the IBAN in the history entry shown.
        const QSqlDatabase db = zy::session().ensureAdo();
        // The IBAN is checked in the history entry the record shows, taken from the loaded state
        // after the last save.
        const QVariant entry = zy::personnel().loaded.entryId;
        const QString stored =
            zy::db::scalar(db, QStringLiteral("SELECT ort FROM Zy.tblPers WHERE persnr = ? AND Fil = 1"), {persnr}).toString()
            + QLatin1Char('/')
            + zy::db::scalar(db, QStringLiteral("SELECT IBAN FROM Zy.tblPHist WHERE PHistID = ?"), {entry}).toString();
        // The stored town and IBAN must match the last texts set in the form. Otherwise the case
        // is marked as failed even though it was timed.
        if (stored != ort->text() + QLatin1Char('/') + iban->text())
            state.SkipWithError(QStringLiteral("Gespeichert ist %1 statt %2/%3")
                                    .arg(stored, ort->text(), iban->text())
                                    .toUtf8()
                                    .constData());
    }
    removePerson(persnr);
}

} // namespace

// keepRun keeps the office's Run for the cases. All four cases get 5 repetitions, aggregates only,
// with Google Benchmark choosing the iteration count.
void registerPersonMoves(const QString &office, std::function<bool()> open)
{
    const Run *run = keepRun(office, std::move(open));
    const std::string sel = QStringLiteral("fktPerHistSel/%1").arg(office).toStdString();
    const std::string transfer = QStringLiteral("fktPerFilWechsel/%1").arg(office).toStdString();
    const std::string conversion = QStringLiteral("fktPerBewNehmen/%1").arg(office).toStdString();
    const std::string save = QStringLiteral("fktPerSpeichern/%1").arg(office).toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(sel.c_str(), benchHistSel, run),
                    benchmark::RegisterBenchmark(save.c_str(), benchSave, run),
                    benchmark::RegisterBenchmark(transfer.c_str(), benchTransfer, run),
                    benchmark::RegisterBenchmark(conversion.c_str(), benchConversion, run)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace zybench
