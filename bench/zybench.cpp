// zybench: how long the personnel area takes for a person's pay data, for loading a
// person into the master-record window and for the neighbour of a step by name, on a
// generated office (5,000 employees and ten applicants per employee unless told
// otherwise), and how many SQL statements each call issues.
#include "bench/appointmentsbench.h"
#include "bench/casestate.h"
#include "bench/qualbench.h"
#include "bench/abrbench.h"
#include "bench/dispobench.h"
#include "bench/einsatzlistbench.h"
#include "bench/overviewbench.h"
#include "bench/hoursbench.h"
#include "bench/matchingbench.h"
#include "bench/svmeldung_bench.h"
#include "bench/accountsbench.h"
#include "bench/fieldbench.h"
#include "bench/personbench.h"
#include "bench/grosspaybench.h"
#include "bench/einauslistbench.h"
#include "bench/umgrbench.h"
#include "bench/smalloffice.h"
#include "common/clsZyAllgemein.h"
#include "common/katalog/katalog.h"
#include "common/personpicker.h"
#include "common/suchen/frmSuchen.h"
#include "common/suchen/suchen.h"
#include "common/session.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "demo/catalogues_demo.h"
#include "demo/demo.h"
#include "host/hostdispatcher.h"
#include "host/installation.h"
#include "database/schema/schema.h"
#include "personnel/accounts/frmProfil.h"
#include "personnel/accounts/profil.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "personnel/record/personpicker.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"
#include "platform/widgets/zycombobox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QMap>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQueryModel>
#include <QToolButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#ifdef ZY_BENCH_SQLITE_TRACE
#include <sqlite3.h>
#endif

namespace {

const char *const kUsage =
    "Aufruf: zybench [--zy-employees=N] [--zy-applicants=N] [--zy-database=DATEI] [--zy-statements] [Optionen von Google Benchmark]\n"
    "  --zy-employees=N     Mitarbeiter der Demodatenbank (Vorgabe 5000; auch ZY_BENCH_EMPLOYEES)\n"
    "  --zy-applicants=N    Bewerber der Demodatenbank (Vorgabe zehn je Mitarbeiter)\n"
    "  --zy-database=DATEI  SQLite-Demodatenbank wiederverwenden, fehlt sie: dort anlegen\n"
    "                       (Vorgabe: je Größe im Cache-Ordner des Benutzers, zybench/office-N-XXXXXXXX.db)\n"
    "  --zy-statements      die SQL-Anweisungen einer Ladung mit ihrer Anzahl ausgeben (SQLite)\n"
    "  ZY_BENCH_PG          Verbindung zur Wartungsdatenbank eines PostgreSQL-Servers\n"
    "                       (Driver=PostgreSQL;Host=..;Port=..;UID=..;Database=postgres): misst auch dort\n"
    "  ZY_BENCH_PG_FILL     derselbe Server auf direktem Weg (etwa ohne Verzögerungs-Proxy): legt die\n"
    "                       Datenbanken darüber an, füllt und löscht sie; gemessen wird über ZY_BENCH_PG\n";

constexpr int kDefaultEmployees = 5000;
int g_employees = kDefaultEmployees;
int g_applicants = 0; // 0: grows with the office
constexpr int kOccupations = 30000; // rows of the occupation catalogue
constexpr int kSamples = 97; // persons the calls rotate through (prime: dates and persons mix)

using zy::db::Engine;

void say(const QString &text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

// Answers every question No or Cancel, a notice Ok, and counts them, so that no call
// of a measurement waits for a user.
class CountingPrompts final : public zy::PromptHandler {
public:
    zy::MsgResult message(const zy::MsgRequest &request) override
    {
        note(request.text);
        return zy::bench::decline(request);
    }
    std::optional<QString> input(const zy::InputRequest &request) override
    {
        note(request.prompt);
        return std::nullopt;
    }
    QString fileDialog(const zy::FileDialogRequest &request) override
    {
        note(request.title);
        return QString();
    }

    quint64 count() const { return m_count; }
    const QMap<QString, quint64> &texts() const { return m_texts; }

private:
    void note(const QString &text)
    {
        ++m_count;
        ++m_texts[text.left(200)];
    }
    quint64 m_count = 0;
    QMap<QString, quint64> m_texts;
};

CountingPrompts g_prompts;

#ifdef ZY_BENCH_SQLITE_TRACE
// What SQLite itself runs on the session's connections, also what bypasses zy::db::exec.
quint64 g_sqliteStatements = 0;
QMap<QString, quint64> *g_sqliteTexts = nullptr; // set while --zy-statements records

int onSqliteTrace(unsigned type, void *, void *, void *text)
{
    const char *sql = static_cast<const char *>(text);
    // Statements of triggers come as comments "-- TRIGGER ..." and belong to their statement.
    if (type != SQLITE_TRACE_STMT || !sql || std::strncmp(sql, "--", 2) == 0)
        return 0;
    ++g_sqliteStatements;
    if (g_sqliteTexts)
        ++(*g_sqliteTexts)[QString::fromUtf8(sql).simplified()];
    return 0;
}

void traceSessionConnections()
{
    for (const QString &name : {zy::kDaoConnection, zy::kAdoConnection, zy::kTempConnection}) {
        if (!QSqlDatabase::contains(name))
            continue;
        const QSqlDatabase d = QSqlDatabase::database(name, false);
        if (!d.isOpen() || d.driverName() != QLatin1String("QSQLITE"))
            continue;
        const QVariant handle = d.driver()->handle();
        if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
            continue;
        if (sqlite3 *s = *static_cast<sqlite3 *const *>(handle.constData()))
            sqlite3_trace_v2(s, SQLITE_TRACE_STMT, onSqliteTrace, nullptr);
    }
}
#endif

// One generated office on one engine.
struct Office {
    Engine engine = Engine::SQLite;
    QString name;    // "SQLite", "PostgreSQL": part of the benchmark names
    QString connect; // the session's connect string (never shown: it may hold a password)
    QString pgAdmin; // PostgreSQL: the maintenance connect string, to drop the database again
    QString pgDatabase;
};

struct Sample {
    qint32 persnr;
    qint32 fil;
    QDate date;
};

// The name-order key of an applicant and the branch, as a step by name starts from it.
struct NameKey {
    QString key;
    qint32 fil;
};

int applicantCount() { return g_applicants > 0 ? g_applicants : g_employees * 10; }

// Fills a database (schema made) with the demo office in the size of the measurement.
void fillOffice(const QString &connect)
{
    const QString connection = QStringLiteral("zybench-fill");
    try {
        {
            QSqlDatabase d = zy::db::open(connect, connection);
            zy::demo::DemoOptions options;
            options.employees = g_employees;
            // Applicants and clients grow with the office: 50,000 and 100 at the default size.
            options.applicants = applicantCount();
            options.clients = std::max(100, g_employees / 50);
            zy::demo::fill(d, options);
            zy::demo::fillOccupationVolume(d, kOccupations);
        }
        zy::db::close(connection);
    } catch (...) {
        zy::db::close(connection);
        throw;
    }
}

// Where a generated office of this size is kept between runs: its name carries the size
// and a hash of the schema, so that a changed schema generates anew.
QString defaultCachedFile()
{
    const QByteArray ddl = zy::schema::ddl(zy::schema::Store::Main, Engine::SQLite).join(QLatin1Char('\n')).toUtf8();
    const QString schemaHash = QString::fromLatin1(QCryptographicHash::hash(ddl, QCryptographicHash::Sha1).toHex().left(8));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(folder).filePath(
        QStringLiteral("zybench/office-%1-%2b-%3.db").arg(g_employees).arg(applicantCount()).arg(schemaHash));
}

Office sqliteOffice(const QString &cachedFile)
{
    Office o;
    o.engine = Engine::SQLite;
    o.name = QStringLiteral("SQLite");
    const QString file = QFileInfo(cachedFile.isEmpty() ? defaultCachedFile() : cachedFile).absoluteFilePath();
    o.connect = QStringLiteral("Driver=SQLite;Database=") + file;
    if (QFileInfo::exists(file)) {
        say(QStringLiteral("Vorhandene Demodatenbank: %1").arg(file));
        return o;
    }
    say(QStringLiteral("Demodatenbank wird angelegt (%1 Mitarbeiter): %2").arg(g_employees).arg(file));
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        zy::schema::createSqliteFile(file, zy::schema::Store::Main);
        fillOffice(o.connect);
    } catch (...) {
        // A half-made cache would be taken for a finished one next time.
        zy::bench::removeSqliteFile(file);
        throw;
    }
    return o;
}

// Creates a database of its own on the server and fills it. The name is in o before
// anything is made, so that the caller can drop what a failure left.
void setUpPostgresOffice(Office &o, const QString &admin)
{
    o.engine = Engine::PostgreSQL;
    o.name = QStringLiteral("PostgreSQL");
    o.pgAdmin = admin;
    o.pgDatabase = QStringLiteral("zybench_%1").arg(QCoreApplication::applicationPid());
    o.connect = admin + QStringLiteral(";Database=") + o.pgDatabase;
    const QString connection = QStringLiteral("zybench-admin");
    {
        QSqlDatabase d = zy::db::open(zy::bench::fillRoute(admin), connection);
        zy::db::exec(d, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.pgDatabase));
        zy::db::exec(d, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(o.pgDatabase));
    }
    zy::db::close(connection);
    say(QStringLiteral("Demodatenbank wird angelegt (%1 Mitarbeiter): PostgreSQL-Datenbank %2")
            .arg(g_employees)
            .arg(o.pgDatabase));
    {
        QSqlDatabase d = zy::db::open(zy::bench::fillRoute(o.connect), connection);
        zy::schema::create(d, zy::schema::Store::Main);
    }
    zy::db::close(connection);
    fillOffice(zy::bench::fillRoute(o.connect));
}

void dropPostgresOffice(const Office &o)
{
    if (o.pgDatabase.isEmpty())
        return;
    const QString connection = QStringLiteral("zybench-admin");
    try {
        QSqlDatabase d = zy::db::open(zy::bench::fillRoute(o.pgAdmin), connection);
        zy::db::exec(d, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.pgDatabase));
    } catch (const std::exception &e) {
        say(QStringLiteral("Die Datenbank %1 konnte nicht gelöscht werden: %2")
                .arg(o.pgDatabase, QString::fromUtf8(e.what())));
    }
    zy::db::close(connection);
}

QString megabytes(qint64 bytes)
{
    return QLocale().toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Engine, size and content of the office, for the head of the output; and the persons
// and dates the calls rotate through.
std::vector<Sample> describeOffice(const Office &o)
{
    const QString connection = QStringLiteral("zybench-look");
    std::vector<Sample> samples;
    {
        QSqlDatabase d = zy::db::open(o.connect, connection);
        QString engine, size;
        if (o.engine == Engine::SQLite) {
            engine = QStringLiteral("SQLite ") + zy::db::scalar(d, QStringLiteral("SELECT sqlite_version()")).toString();
            const QString file = zy::db::ConnectString::parse(o.connect).database();
            size = megabytes(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size());
        } else {
            engine = QStringLiteral("PostgreSQL ") + zy::db::scalar(d, QStringLiteral("SHOW server_version")).toString();
            size = megabytes(zy::db::scalar(d, QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong());
        }
        const auto count = [&](const char *table) {
            return zy::db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(table))).toLongLong();
        };
        const QString content = QStringLiteral("%1 Mitarbeiter, %5 Bewerber, %2 Historieneinträge, %3 Stundenwochen, "
                                               "%4 Kontomonate")
                                    .arg(count("tblPers"))
                                    .arg(count("tblPHist"))
                                    .arg(count("tblStd"))
                                    .arg(count("AZKto"))
                                    .arg(count("tblBew"));
        say(QStringLiteral("Datenbank: %1, %2; %3").arg(engine, size, content));
        benchmark::AddCustomContext(("zy_" + o.name.toLower()).toStdString(),
                                    QStringLiteral("%1, %2; %3").arg(engine, size, content).toStdString());

        // Persons spread over all branches and numbers, at dates of the last five years
        // (not before their entry; a person who left is shown at the exit date).
        zy::db::Result q = zy::db::exec(d, QStringLiteral("SELECT persnr, Fil, ein FROM Zy.tblPers ORDER BY Fil, persnr"));
        struct Row {
            qint32 persnr, fil;
            QDate ein;
        };
        std::vector<Row> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate()});
        const QDate today = zy::Clock::today();
        const size_t n = rows.size();
        for (size_t i = 0; n > 0 && i < static_cast<size_t>(kSamples); ++i) {
            const Row &r = rows[(i * n) / kSamples];
            QDate date = today.addDays(-static_cast<qint64>((i * 131) % (5 * 365)));
            if (r.ein.isValid() && date < r.ein)
                date = r.ein.addDays(static_cast<qint64>(i % 28));
            samples.push_back({r.persnr, r.fil, date});
        }
    }
    zy::db::close(connection);
    if (samples.empty())
        throw zy::db::DbError(QStringLiteral("Die Demodatenbank enthält keine Mitarbeiter."));
    return samples;
}

// Applicants spread over the name order of all branches.
std::vector<NameKey> applicantKeys(const Office &o)
{
    const QString connection = QStringLiteral("zybench-look");
    std::vector<NameKey> keys;
    {
        QSqlDatabase d = zy::db::open(o.connect, connection);
        zy::db::Result q = zy::db::exec(d, QStringLiteral("SELECT persid, Fil FROM Zy.qryBewID ORDER BY persid"));
        std::vector<NameKey> all;
        while (q.next())
            all.push_back({q.value(0).toString(), q.value(1).toInt()});
        for (size_t i = 0; !all.empty() && i < static_cast<size_t>(kSamples); ++i)
            keys.push_back(all[(i * all.size()) / kSamples]);
    }
    zy::db::close(connection);
    return keys;
}

// ---------------------------------------------------------------- the session

QString g_workFolder;
const Office *g_active = nullptr;

void closeSession()
{
    if (!g_active)
        return;
    // The board and the hours library may have been ended by a case of their own already.
    zy::host::shutDownLibraries([](const QString &) {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSqlDatabase::removeDatabase(zy::kTempConnection);
    g_active = nullptr;
}

// Opens the session on the office through the host's own routine, with the demo
// installation's settings and first user: the libraries connected and every write held
// to that user, as at each start of the program. Every case opens it afresh: what an
// earlier case left (its windows, a record shown, edits, questions) never meets the next
// one, which runs alone as it runs after others.
bool openSession(const Office &o)
{
    zy::bench::startCase();
    const QString tempFolder = QDir(g_workFolder).filePath(QStringLiteral("temp-") + o.name);
    zy::bench::freshTempDatabase(tempFolder);
    zy::host::Installation in;
    in.file = QDir(g_workFolder).filePath(QStringLiteral("zybench.ini"));
    in.daoConnect = o.connect;
    in.adoConnect = o.connect;
    in.mandant = QStringLiteral("1");
    in.psy = zy::demo::settingsRows(QCoreApplication::applicationDirPath(), tempFolder);
    in.tarifgebiet = in.psy.value(73);
    QDir().mkpath(in.psy.value(173));
    {
        // The installation's user: the first user row of the demo office.
        const QString connection = QStringLiteral("zybench-look");
        {
            QSqlDatabase d = zy::db::open(o.connect, connection);
            zy::db::Result q = zy::db::exec(d, QStringLiteral("SELECT MIN(USRIDX) FROM Zy.tblZyUser"));
            if (q.next())
                in.usrIdx = q.value(0).toString();
        }
        zy::db::close(connection);
    }
    const zy::host::InstallationResult opened = zy::host::applyInstallation(in);
    if (!opened.ok) {
        say(opened.message);
        return false;
    }
    g_active = &o;

    zy::clsZyPers pers;
    pers.fktVBPersPreStart(1);
    pers.fktVBPersPreStart(2);
    pers.fktVBPersOpen();
    QCoreApplication::processEvents();
    return true;
}

// ---------------------------------------------------------------- the measurements

struct Counts {
    quint64 statements = zy::db::statementCount();
    quint64 prompts = g_prompts.count();
#ifdef ZY_BENCH_SQLITE_TRACE
    quint64 sqlite = g_sqliteStatements;
#endif
};

void prepare(benchmark::State &state, const Office &o)
{
    if (!openSession(o))
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
#ifdef ZY_BENCH_SQLITE_TRACE
    traceSessionConnections();
#endif
}

void report(benchmark::State &state, const Counts &before, const Office &o)
{
    const Counts after;
    const auto perCall = [](quint64 n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["statements"] = perCall(after.statements - before.statements);
    state.counters["prompts"] = perCall(after.prompts - before.prompts);
#ifdef ZY_BENCH_SQLITE_TRACE
    // What SQLite ran, also outside zy::db::exec (transactions, grid models).
    if (o.engine == Engine::SQLite)
        state.counters["sqlite_statements"] = perCall(after.sqlite - before.sqlite);
#else
    (void)o;
#endif
}

// The grid of the occupation catalogue, when the window exists.
zy::widgets::ZyGridList *catalogueGrid()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmBerufe"))
            return w->findChild<zy::widgets::ZyGridList *>();
    return nullptr;
}

// The cases over the samples make one call per sample and repetition, so that each
// repetition (and its statements per call) stands for the same calls, alone or not.
void benchPayData(benchmark::State &state, const Office *o, const std::vector<Sample> *samples)
{
    prepare(state, *o);
    size_t next = 0; // every repetition calls the same persons in the same order
    const Counts before;
    for (auto _ : state) {
        const Sample &s = (*samples)[next];
        next = (next + 1) % samples->size();
        // Data problems are not reported (0): the measurement counts the reads alone.
        zy::fktPerGetData(s.persnr, s.fil, 0, s.date, 0);
    }
    report(state, before, *o);
}

// Loads at each sample's date, or at today as the window's number field loads (the
// vacation figures then share the load's pay data).
void benchLoad(benchmark::State &state, const Office *o, const std::vector<Sample> *samples, bool atToday)
{
    prepare(state, *o);
    // The window shows the last sample, as it does when the next round begins.
    const Sample &last = samples->back();
    zy::fktPerPNr(last.persnr, last.fil, QVariant(atToday ? zy::Clock::today() : last.date));
    QCoreApplication::processEvents();
    size_t next = 0; // every repetition calls the same persons in the same order
    const Counts before;
    for (auto _ : state) {
        const Sample &s = (*samples)[next];
        next = (next + 1) % samples->size();
        zy::fktPerPNr(s.persnr, s.fil, QVariant(atToday ? zy::Clock::today() : s.date));
        // Until the window shows it: what the load posted (layouts, paints) runs too.
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
}

// The person picker over every employee (kind 0) or applicant (1) of all branches.
struct PickerRun {
    explicit PickerRun(int kind) : mandant(zy::session().mandant)
    {
        zy::personnel().personKind = static_cast<quint8>(kind);
        zy::session().mandant = QStringLiteral("999999");
    }
    ~PickerRun()
    {
        zy::session().mandant = mandant;
        zy::personnel().personKind = 0;
    }
    void open()
    {
        zy::fktPerÜbersicht(QStringLiteral("frmPersonal"), QVariant(), 1);
        // Until its first screen is painted.
        QCoreApplication::processEvents();
    }
    zy::frmPersAuswahl *picker() const { return zy::frmPersAuswahl::loaded(); }
    QString mandant;
};

void pickerCounters(benchmark::State &state, const PickerRun &run)
{
    const int rows = run.picker() ? run.picker()->TDBGrid1()->totalRowCount() : 0;
    state.counters["rows"] = benchmark::Counter(rows);
    if (rows == 0)
        state.SkipWithError("Die Auswahl zeigt niemanden.");
}

void benchPickerOpen(benchmark::State &state, const Office *o, int kind)
{
    prepare(state, *o);
    PickerRun run(kind);
    const Counts before;
    for (auto _ : state)
        run.open();
    report(state, before, *o);
    pickerCounters(state, run);
}

// A name typed into the name box and filtered by its button (contains), then a sort by
// a header click; neither may read the database.
void benchPickerFilter(benchmark::State &state, const Office *o, int kind, bool sort)
{
    prepare(state, *o);
    PickerRun run(kind);
    run.open();
    const Counts before;
    int i = 0;
    for (auto _ : state) {
        if (sort) {
            emit run.picker()->TDBGrid1()->view()->horizontalHeader()->sectionClicked(2);
        } else {
            run.picker()->GBSelect()->setText((i++ % 2) ? QStringLiteral("mü") : QStringLiteral("er"));
            run.picker()->nameFilter(true);
        }
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
    pickerCounters(state, run);
}

// The occupation catalogue as the host opens it, until its first screen is shown.
void benchKatalogBerufe(benchmark::State &state, const Office *o)
{
    prepare(state, *o);
    const Counts before;
    for (auto _ : state) {
        zy::session().frmCallingForm.clear();
        zy::fktAllKatalogBerufe();
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
    if (auto *grid = catalogueGrid())
        state.counters["rows"] = grid->totalRowCount();
}

// A name filter of the open occupation catalogue (begins with), and back to all rows.
void benchKatalogFilter(benchmark::State &state, const Office *o)
{
    prepare(state, *o);
    zy::fktAllKatalogBerufe();
    QCoreApplication::processEvents();
    QWidget *window = catalogueGrid() ? catalogueGrid()->window() : nullptr;
    auto *box = window ? window->findChild<zy::widgets::ZyButtonLineEdit *>(QStringLiteral("GPSelect")) : nullptr;
    if (!box) {
        state.SkipWithError("Der Berufekatalog ist nicht offen.");
        return;
    }
    const Counts before;
    int shown = 0;
    for (auto _ : state) {
        box->setText(QStringLiteral("Mau"));
        box->button()->click();
        shown = catalogueGrid()->rowCount();
        box->clear();
        box->button()->click();
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
    state.counters["shown"] = shown;
}

// The statement of a step by name among the applicants, back and forth in turn, in the
// person's branch or (allBranches) in consolidated mode.
void benchNeighbour(benchmark::State &state, const Office *o, const std::vector<NameKey> *keys, bool allBranches)
{
    prepare(state, *o);
    const zy::PersonKindTraits &applicants = zy::personKindTraits(zy::PersonKind::Applicant);
    size_t next = 0;
    const Counts before;
    for (auto _ : state) {
        const NameKey &k = (*keys)[next];
        const QString direction = next % 2 ? QStringLiteral("A") : QStringLiteral("Z");
        next = (next + 1) % keys->size();
        benchmark::DoNotOptimize(zy::personal::neighbour(applicants, direction, allBranches ? 999999 : k.fil, k.key));
    }
    report(state, before, *o);
}

// The free search with three conditions, from "Suchen" to the picker's first screen of
// hits: the day's state, the test for hits and the picker's list. With the hourly wage
// the pay is prepared too.
struct SearchCase {
    quint8 kind;
    const char *view;
    int right;
    bool wage;
};

void benchSearch(benchmark::State &state, const Office *o, SearchCase c)
{
    prepare(state, *o);
    zy::setSearchTargetHook([c] { return zy::SearchTarget{QString::fromLatin1(c.view), c.right}; });
    // The hits go to the person picker as in the window, whose overview is the kind's.
    zy::personnel().personKind = c.kind;
    zy::frmSuchen *form = zy::fktAllSuchenOpen(QStringLiteral("Personal"));
    const auto row = [form](int i, const char *feld, const char *vergleich, const char *wert) {
        form->K1(i)->setText(QString::fromUtf8(feld));
        form->G1(i)->setText(QString::fromUtf8(vergleich));
        form->F1(i)->setEditText(QString::fromUtf8(wert));
    };
    row(0, "Name", "enthält", "er");
    form->L1(0)->setText(QStringLiteral("UND"));
    row(1, "Geburtsdatum", ">", "1.1.1970");
    form->L1(1)->setText(QStringLiteral("UND"));
    if (c.wage)
        row(2, "Stundenlohn", ">", "10");
    else
        row(2, "Ort", "ungleich", "Berlin");
    const Counts before;
    for (auto _ : state) {
        form->ctlSuchen(0)->click();
        // Until the picker's first screen is painted.
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
    const zy::frmPersAuswahl *picker = zy::frmPersAuswahl::loaded();
    state.counters["hits"] = picker ? picker->TDBGrid1()->totalRowCount() : 0;
    form->hide();
    zy::personnel().personKind = 0;
    zy::setSearchTargetHook({});
}

// The CV profile window opened for an employee with 20 stages, until it is painted.
constexpr int kProfileStages = 20;

void benchProfil(benchmark::State &state, const Office *o, const std::vector<Sample> *samples)
{
    prepare(state, *o);
    const Sample &person = samples->front();
    try {
        // The demo gives two to five stages; this employee gets twenty, written anew each run.
        const QSqlDatabase d = zy::session().cnDAO();
        zy::db::Transaction tx(d);
        zy::db::exec(d, QStringLiteral("DELETE FROM Zy.tblProfilP WHERE persnr=? AND Fil=?"), {person.persnr, person.fil});
        for (int i = 0; i < kProfileStages; ++i)
            zy::db::exec(d,
                         QStringLiteral("INSERT INTO Zy.tblProfilP (SN, persnr, Fil, PMonatVon, PJahrVon, PMonatBis, "
                                        "PJahrBis, PTyp, PArt, PFirma) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {person.persnr, person.fil, i % 12 + 1, 1990 + i, i % 12 + 1, 1991 + i,
                          QStringLiteral("Erwerbstätigkeit"), QStringLiteral("Monteur"), QStringLiteral("Firma %1").arg(i)});
        tx.commit();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    zy::personnel().personKind = 0;
    const Counts before;
    for (auto _ : state) {
        zy::fktPerProfOpen(person.persnr, person.fil);
        QCoreApplication::processEvents();
    }
    report(state, before, *o);
    zy::frmProfil *form = zy::frmProfil::loaded();
    state.counters["stages"] = form ? form->Adodc1()->rowCount() : 0;
    if (form)
        form->hide();
}

void registerBenchmarks(const Office &o, const std::vector<Sample> &samples, const std::vector<NameKey> &keys)
{
    const std::string profil = QStringLiteral("fktPerProfOpen/%1").arg(o.name).toStdString();
    benchmark::RegisterBenchmark(profil.c_str(), benchProfil, &o, &samples)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

    for (int kind : {0, 1}) {
        const QString who = kind == 0 ? QStringLiteral("Mitarbeiter") : QStringLiteral("Bewerber");
        const std::string open = QStringLiteral("Auswahl/%1/%2").arg(who, o.name).toStdString();
        const std::string filter = QStringLiteral("Auswahl/%1/%2/Namensfilter").arg(who, o.name).toStdString();
        const std::string sort = QStringLiteral("Auswahl/%1/%2/Sortierung").arg(who, o.name).toStdString();
        for (auto *b : {benchmark::RegisterBenchmark(open.c_str(), benchPickerOpen, &o, kind),
                        benchmark::RegisterBenchmark(filter.c_str(), benchPickerFilter, &o, kind, false),
                        benchmark::RegisterBenchmark(sort.c_str(), benchPickerFilter, &o, kind, true)})
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    }
    const std::string katalog = QStringLiteral("fktAllKatalogBerufe/%1").arg(o.name).toStdString();
    const std::string katalogFilter = QStringLiteral("fktAllKatalogBerufe/%1/Filter").arg(o.name).toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(katalog.c_str(), benchKatalogBerufe, &o),
                    benchmark::RegisterBenchmark(katalogFilter.c_str(), benchKatalogFilter, &o)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

    const std::string byName = QStringLiteral("Nachbar/Name/%1").arg(o.name).toStdString();
    const std::string byNameAll = QStringLiteral("Nachbar/Name/%1/alle Filialen").arg(o.name).toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(byName.c_str(), benchNeighbour, &o, &keys, false),
                    benchmark::RegisterBenchmark(byNameAll.c_str(), benchNeighbour, &o, &keys, true)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

    for (const auto &[name, c] : {std::pair{"Bewerber", SearchCase{1, "Zy.qryBewSuche", 1, false}},
                                  std::pair{"Mitarbeiter", SearchCase{0, "Zy.qryPerSuche", 101, false}},
                                  std::pair{"Mitarbeiter/Stundenlohn", SearchCase{0, "Zy.qryPerSuche", 101, true}}}) {
        const std::string search = QStringLiteral("fktAllSuchen/%1/%2").arg(o.name, QLatin1String(name)).toStdString();
        benchmark::RegisterBenchmark(search.c_str(), benchSearch, &o, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    const std::string payData = QStringLiteral("fktPerGetData/%1").arg(o.name).toStdString();
    const std::string load = QStringLiteral("fktPerPNr/%1").arg(o.name).toStdString();
    const std::string loadToday = QStringLiteral("fktPerPNr/%1/heute").arg(o.name).toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(payData.c_str(), benchPayData, &o, &samples),
                    benchmark::RegisterBenchmark(load.c_str(), benchLoad, &o, &samples, false),
                    benchmark::RegisterBenchmark(loadToday.c_str(), benchLoad, &o, &samples, true)})
        b->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(static_cast<benchmark::IterationCount>(samples.size()))
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    registerQualificationBenchmarks(o.name, [&o](benchmark::State &state) { prepare(state, o); });
    zybench::registerSvMeldung(o.name, o.connect, g_workFolder, [&o] { return openSession(o); });
    zybench::registerFieldRules(o.name, [&o] { return openSession(o); });
    zybench::registerAccountLists(o.name, [&o] { return openSession(o); });
    registerMatchingBenchmarks(o.name, o.connect, g_workFolder, [&o] { return openSession(o); });
    zybench::registerAppointments(o.name, [&o] { return openSession(o); });
    zybench::registerPersonMoves(o.name, [&o] { return openSession(o); });
    zybench::registerGrossPay(o.name, [&o] { return openSession(o); });
    zybench::registerEinAusLists(o.name, [&o] { return openSession(o); });
    zybench::registerMasterDataLists(o.name, [&o] { return openSession(o); });
    registerPayrollBenchmarks(g_workFolder);
}

#ifdef ZY_BENCH_SQLITE_TRACE
// The statements of one load of each of a few persons, by text and how often each ran.
void printStatementsOfLoads(const Office &o, const std::vector<Sample> &samples)
{
    if (!openSession(o))
        return;
    traceSessionConnections();
    for (size_t i = 0; i < samples.size() && i < 3; ++i) {
        const Sample &s = samples[i * samples.size() / 3];
        QMap<QString, quint64> texts;
        g_sqliteTexts = &texts;
        const quint64 before = zy::db::statementCount();
        const quint64 sqliteBefore = g_sqliteStatements;
        zy::fktPerPNr(s.persnr, s.fil, QVariant(s.date));
        QCoreApplication::processEvents();
        g_sqliteTexts = nullptr;
        std::printf("Ladung von %d/%d am %s: %llu Anweisungen über zy::db, %llu in SQLite\n", s.persnr, s.fil,
                    s.date.toString(QStringLiteral("dd.MM.yyyy")).toUtf8().constData(),
                    static_cast<unsigned long long>(zy::db::statementCount() - before),
                    static_cast<unsigned long long>(g_sqliteStatements - sqliteBefore));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            std::printf("  %4llu × %s\n", static_cast<unsigned long long>(it.value()), it.key().toUtf8().constData());
    }
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // The window is loaded, never shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Own options out, the rest to Google Benchmark.
    QString cachedFile;
    QString employees = qEnvironmentVariable("ZY_BENCH_EMPLOYEES");
    bool listStatements = false;
    std::vector<char *> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strncmp(a, "--zy-database=", 14) == 0) {
            cachedFile = QString::fromLocal8Bit(a + 14);
        } else if (std::strncmp(a, "--zy-applicants=", 16) == 0) {
            g_applicants = QString::fromLocal8Bit(a + 16).toInt();
            if (g_applicants < 1) {
                say(QStringLiteral("zybench: Ungültige Bewerberzahl: %1").arg(QString::fromLocal8Bit(a + 16)));
                return 2;
            }
        } else if (std::strncmp(a, "--zy-employees=", 15) == 0) {
            employees = QString::fromLocal8Bit(a + 15);
        } else if (std::strcmp(a, "--zy-statements") == 0) {
            listStatements = true;
        } else {
            if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
                std::fputs(kUsage, stdout);
            args.push_back(argv[i]);
        }
    }
    if (!employees.isEmpty()) {
        bool ok = false;
        g_employees = employees.toInt(&ok);
        if (!ok || g_employees < 1) {
            say(QStringLiteral("zybench: Ungültige Mitarbeiterzahl: %1").arg(employees));
            return 2;
        }
    }
    int benchArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data()))
        return 2;

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zybench-XXXXXX"));
    if (!work.isValid()) {
        say(QStringLiteral("zybench: Kein temporärer Ordner: %1").arg(work.errorString()));
        return 1;
    }
    g_workFolder = work.path();
    // The installation's files (registry, data sources) of this run stay in its own folder.
    qputenv("ZY_CONFIG_DIR", QDir(g_workFolder).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("ZY_DATA_DIR", QDir(g_workFolder).filePath(QStringLiteral("data")).toLocal8Bit());

    int pseudoArgc = 1;
    QApplication app(pseudoArgc, argv);
    zy::initLocale();
    zy::Prompt::setHandler(&g_prompts);
    zy::bench::keepProgramWindows();
    zy::bench::setSessionEnd(closeSession);

    std::vector<std::unique_ptr<Office>> offices;
    std::vector<std::vector<Sample>> samples;
    std::vector<std::vector<NameKey>> keys;
    std::deque<zy::bench::DispoOffice> dispoOffices;
    std::deque<zy::bench::HoursOffice> hoursOffices;
    std::deque<zy::bench::DispoOffice> overviewOffices;
    std::deque<zy::bench::SmallOffice> einsatzOffices;
    int rc = 0;
    try {
        offices.push_back(std::make_unique<Office>(sqliteOffice(cachedFile)));
        const QString pg = qEnvironmentVariable("ZY_BENCH_PG");
        if (!pg.isEmpty()) {
            // In the list before it is made: the end of the run drops it, also after a failure.
            offices.push_back(std::make_unique<Office>());
            setUpPostgresOffice(*offices.back(), pg);
        }
        samples.reserve(offices.size());
        keys.reserve(offices.size());
        for (const auto &o : offices) {
            samples.push_back(describeOffice(*o));
            keys.push_back(applicantKeys(*o));
        }
        for (size_t i = 0; i < offices.size(); ++i)
            registerBenchmarks(*offices[i], samples[i], keys[i]);
        // The board on these offices and on small ones of its own.
        for (const auto &o : offices)
            dispoOffices.push_back({o->name, o->connect, g_employees, {}, {}, {}, {}});
        zy::bench::addSmallDispoOffices(dispoOffices, 200, pg, g_workFolder);
        for (const auto &d : dispoOffices)
            zy::bench::registerDispoBenchmarks(d, g_workFolder);
        // Staff per customer on a branch of its own.
        zy::bench::addHoursOffices(hoursOffices, g_employees, pg, g_workFolder);
        for (const auto &h : hoursOffices)
            zy::bench::registerHoursBenchmarks(h);
        // The daily overview: 500 customers.
        zy::bench::addOverviewOffices(overviewOffices, g_employees, pg, g_workFolder);
        static std::deque<Office> overviewSessions; // the same offices for the session
        for (const auto &o : overviewOffices) {
            Office &session = overviewSessions.emplace_back();
            session.engine = o.name == QLatin1String("PostgreSQL") ? Engine::PostgreSQL : Engine::SQLite;
            session.name = o.name;
            session.connect = o.connect;
            zy::bench::registerOverviewBenchmarks(o, g_workFolder, [&session] { return openSession(session); });
        }
        // The assignment list of a whole branch, at 500 employees and at the office's size.
        for (int size : {500, g_employees})
            if (einsatzOffices.empty() || einsatzOffices.back().employees != size)
                zy::bench::addEinsatzlistOffices(einsatzOffices, size, pg, g_workFolder);
        static std::deque<Office> einsatzSessions;
        for (const auto &o : einsatzOffices) {
            Office &session = einsatzSessions.emplace_back();
            session.engine = o.name == QLatin1String("PostgreSQL") ? Engine::PostgreSQL : Engine::SQLite;
            session.name = o.name;
            session.connect = o.connect;
            zy::bench::registerEinsatzlistBenchmarks(o, [&session] { return openSession(session); });
        }

#ifdef ZY_BENCH_SQLITE_TRACE
        if (listStatements)
            printStatementsOfLoads(*offices.front(), samples.front());
#else
        if (listStatements)
            say(QStringLiteral("zybench: --zy-statements braucht die SQLite-Entwicklungsdateien beim Bauen."));
#endif
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        say(QStringLiteral("zybench: %1").arg(QString::fromUtf8(e.what())));
        rc = 1;
    }
    zy::bench::closeDispo(dispoOffices);
    zy::bench::closeHours(hoursOffices);
    zy::bench::closeOverview(overviewOffices);
    closeSession();
    zy::bench::dropSmallOffices(einsatzOffices); // after the session that may stand on one
    for (const auto &o : offices)
        dropPostgresOffice(*o);
    benchmark::Shutdown();

    if (g_prompts.count() > 0) {
        say(QStringLiteral("Meldungen während des Laufs (mit Nein/Abbrechen beantwortet): %1").arg(g_prompts.count()));
        const QMap<QString, quint64> &texts = g_prompts.texts();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            say(QStringLiteral("  %1 × %2").arg(it.value()).arg(QString(it.key()).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    }
    zy::Prompt::setHandler(nullptr);
    return rc;
}
