/*
 * Registers one benchmark per office that writes social-insurance notifications through the
 * bridge. Each run opens the session and writes the office's connect string as a data-source
 * group. It points the session's DAO connect at that source, makes a fresh sv.net database and
 * picks up to `kEmployees` complete employees. Each iteration notifies the next of them.
 * `BridgeAnswers` records every message and input text, and afterwards any text other than the
 * creation notice fails the run. Rows added to tblSVMeld are deleted and the DAO connect is
 * restored on every path after the session opened.
 */
#include "bench/svmeldung_bench.h"
#include "bench/casestate.h"

#include "common/session.h"
#include "database/db.h"
#include "demo/svnet_demo.h"
#include "personnel/reports/svmeldung.h"
#include "platform/prompt.h"
#include "platform/settings.h"

#include <QDir>
#include <QSettings>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace zybench {

namespace {

// The employees a repetition notifies, once each: every call makes a new notification.
constexpr int kEmployees = 97;

// Confirms every notice, and keeps the bridge's answers as shown.
class BridgeAnswers final : public zy::PromptHandler {
public:
    // The handler is installed for exactly the object's lifetime. Nested instances must therefore
    // end in reverse order for the previous handler to come back.
    BridgeAnswers() : m_previous(zy::Prompt::handler()) { zy::Prompt::setHandler(this); }
    ~BridgeAnswers() override { zy::Prompt::setHandler(m_previous); }
    zy::MsgResult message(const zy::MsgRequest &r) override
    {
        shown << r.text;
        return zy::bench::confirm(r);
    }
    std::optional<QString> input(const zy::InputRequest &r) override
    {
        // Input prompts are recorded too, so the check after the loop sees them, and they are
        // answered with no value.
        shown << r.prompt;
        return std::nullopt;
    }
    // File dialogs get an empty path and are not recorded.
    QString fileDialog(const zy::FileDialogRequest &) override { return {}; }
    QStringList shown;

private:
    zy::PromptHandler *m_previous;
};

struct BridgeRun {
    QString office;
    QString connect;
    QString workFolder;
    std::function<bool()> open;
};

void benchSvMeldung(benchmark::State &state, const BridgeRun *run)
{
    // A failed open skips the run before anything is written to the data-source file.
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    zy::SessionState &st = zy::session();
    // The bridge reaches the main database only through a data source of the installation.
    const QString source = QStringLiteral("ZyBench") + run->office;
    {
        // The QSettings object lives only in this block, so its changes are written out before the
        // bridge reads the file. "Driver=SQLite;Database=a=b" becomes the keys Driver=SQLite and
        // Database=a=b, because the value takes every section after the first '='.
        QSettings ini(zy::Paths::dataSourceFile(), QSettings::IniFormat);
        // The group is removed first so keys from an earlier run of the same office do not linger.
        ini.remove(source);
        ini.beginGroup(source);
        for (const QString &pair : run->connect.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ini.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        ini.endGroup();
    }
    const QString previousConnect = st.gstrDAOConnect;
    st.gstrDAOConnect = QStringLiteral("ODBC;DSN=") + source;
    zy::demo::createSvNetDatabase(QDir(run->workFolder).filePath(QStringLiteral("sv.net-") + run->office),
                                  st.psyValue(5).toString());

    const QSqlDatabase db = st.cnADO();
    std::vector<QString> employees;
    {
        zy::db::Result q = zy::db::exec(db, QStringLiteral("SELECT persnr FROM Zy.tblPers WHERE (Fil = 1) AND (rv_nr IS NOT NULL) "
                                                           "AND (sv IS NOT NULL) AND (kz IS NOT NULL) AND (kk <> ?) "
                                                           "ORDER BY persnr LIMIT ?"),
                                        {QStringLiteral("[unbekannt]"), kEmployees});
        while (q.next())
            employees.push_back(q.value(0).toString());
    }
    // COALESCE gives 0 on an empty table. The final DELETE then removes every record with a
    // positive id, and otherwise only those added after this point.
    const qint64 firstRecord = zy::db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(SVMeldID), 0) FROM Zy.tblSVMeld")).toLongLong();
    // With too few employees the run is skipped, but the cleanup below still runs.
    if (employees.size() < size_t(kEmployees)) {
        state.SkipWithError("Zu wenige Mitarbeiter mit vollständigen Daten.");
    } else {
        // The handler is installed only around the timed loop, so only the measured calls' prompts
        // are checked.
        BridgeAnswers answers;
        size_t next = 0;
        const quint64 before = zy::db::statementCount();
        for (auto _ : state) {
            zy::fktPerSVMeldung(employees[next], QStringLiteral("1"), 10);
            // With 97 iterations and 97 employees, each repetition calls every employee exactly
            // once.
            next = (next + 1) % employees.size();
        }
        // The counter counts only statements through zy::db. What the bridge sends over its own
        // connections is not included.
        state.counters["statements"] = benchmark::Counter(static_cast<double>(zy::db::statementCount() - before),
                                                          benchmark::Counter::kAvgIterations);
        // Each call made a notification: a refusal, a correction or a failure is another case.
        const QString made = QStringLiteral("Schnittstelle sv.net classic:\rMeldung erstellt");
        // Only the first offending text is reported, cut to 200 characters. If no text was shown
        // at all, the check passes.
        for (const QString &text : std::as_const(answers.shown))
            if (!text.startsWith(made)) {
                state.SkipWithError(QStringLiteral("Statt einer neuen Meldung: %1").arg(text.left(200)).toUtf8().constData());
                break;
            }
    }
    zy::db::exec(db, QStringLiteral("DELETE FROM Zy.tblSVMeld WHERE SVMeldID > ?"), {firstRecord});
    st.gstrDAOConnect = previousConnect;
}

// The runs are heap-allocated, so the pointer handed to each registration stays valid as the
// vector grows.
std::vector<std::unique_ptr<BridgeRun>> &bridgeRuns()
{
    static std::vector<std::unique_ptr<BridgeRun>> r;
    return r;
}

} // namespace

void registerSvMeldung(const QString &office, const QString &connect, const QString &workFolder, std::function<bool()> open)
{
    bridgeRuns().push_back(std::make_unique<BridgeRun>(BridgeRun{office, connect, workFolder, std::move(open)}));
    const std::string name = QStringLiteral("fktPerSVMeldung/%1").arg(office).toStdString();
    // Fixed iterations of `kEmployees` make each of the three repetitions rotate through the list
    // exactly once.
    benchmark::RegisterBenchmark(name.c_str(), benchSvMeldung, bridgeRuns().back().get())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(kEmployees)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace zybench
