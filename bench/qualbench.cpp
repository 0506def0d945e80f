/*
 * Times the qualification tree of one employee, and the assignment and removal of a rating on it.
 * setUp adds a catalogue of 100 categories only when none exists yet. It then replaces the first
 * branch-1 employee's ratings with one in each of 20 categories and returns that employee. It also
 * returns a free qualification and the ratings of its category. Each case calls the given prepare
 * callback first, then setUp, then shows the tree once before timing. The removal case answers
 * Yes/No questions Yes for its loop only.
 */
#include "bench/qualbench.h"

#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/modQual.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <vector>

namespace {

// 100 categories of 20 qualifications give 2000 catalogue rows, ordered by category and then
// qualification.
constexpr int kCategories = 100;
constexpr int kQualificationsPerCategory = 20;
constexpr int kAssignments = 20;
// Measurement categories are found by this prefix, both for the once-only check and for the
// ordered read.
const QString kPrefix = QStringLiteral("Messkategorie ");

// The employee of the measurement and what it is rated with.
struct Fixture {
    qint32 persnr = 0;
    zy::QualNode free;                 // a qualification the employee has no rating of
    std::vector<zy::QualNode> ratings; // of its category
};

// Answers the removal's question Yes, every other question as the run's own handler.
class YesPrompts final : public zy::PromptHandler {
public:
    // m_next receives every question that is not Yes/No, so it must not be null.
    explicit YesPrompts(zy::PromptHandler *next) : m_next(next) {}
    zy::MsgResult message(const zy::MsgRequest &r) override
    {
        return r.buttons == zy::MsgButtons::YesNo ? zy::MsgResult::Yes : m_next->message(r);
    }
    std::optional<QString> input(const zy::InputRequest &r) override { return m_next->input(r); }
    QString fileDialog(const zy::FileDialogRequest &r) override { return m_next->fileDialog(r); }

private:
    zy::PromptHandler *m_next;
};

// Adds the measurement's catalogue once per office (a cached office keeps it) and gives
// the first employee of branch 1 exactly 20 ratings in it, one per category.
Fixture setUp()
{
    const QSqlDatabase db = zy::session().ensureAdo();
    zy::db::Transaction tx(db);
    // Any category with the prefix counts as the catalogue being there. A cached office then
    // reuses its rows and ids.
    if (!zy::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat WHERE QualKText LIKE ?"),
                        {kPrefix + QLatin1Char('%')})
             .toLongLong()) {
        for (int c = 0; c < kCategories; ++c) {
            // Categories get sort orders 100 to 199, and each gets 20 qualifications named
            // "Merkmal c.q".
            const qint64 kid = zy::db::insertReturningKey(
                db, QStringLiteral("INSERT INTO Zy.tblQualKat (SN, QualKText, QualKOrder) VALUES (1, ?, ?)"),
                {kPrefix + QString::number(c + 1), 100 + c}, QStringLiteral("QualKID"));
            for (int q = 0; q < kQualificationsPerCategory; ++q)
                zy::db::exec(db, QStringLiteral("INSERT INTO Zy.tblQual (SN, QualKID, SNK, QualText) VALUES (1, ?, 1, ?)"),
                             {kid, QStringLiteral("Merkmal %1.%2").arg(c + 1).arg(q + 1)});
            // Five rating levels per category, with values 10, 30, 50, 70 and 95.
            for (int n : {10, 30, 50, 70, 95})
                zy::db::exec(db,
                             QStringLiteral("INSERT INTO Zy.tblQualNotes (SN, QualKID, SNK, QualNText, QualNValue) "
                                            "VALUES (1, ?, 1, ?, ?)"),
                             {kid, QStringLiteral("Stufe %1").arg(n), n});
        }
    }
    Fixture f;
    // The lowest employee number in branch 1. Its existing ratings are deleted first, so it always
    // starts from the same set.
    f.persnr = zy::db::scalar(db, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE Fil = 1")).toInt();
    zy::db::exec(db, QStringLiteral("DELETE FROM Zy.tblQualRefP WHERE persnr = ? AND Fil = 1"), {f.persnr});
    // The first qualification of every fifth category is rated; the second of the first
    // category stays free for the assignment.
    struct Row {
        qint64 kid, qid;
    };
    std::vector<Row> rows;
    {
        zy::db::Result r = zy::db::exec(
            db,
            QStringLiteral("SELECT k.QualKID, q.QualID FROM Zy.tblQualKat k JOIN Zy.tblQual q ON q.QualKID = k.QualKID "
                           "AND q.SNK = k.SN WHERE k.QualKText LIKE ? ORDER BY k.QualKOrder, q.QualID"),
            {kPrefix + QLatin1Char('%')});
        while (r.next())
            rows.push_back({r.value(0).toLongLong(), r.value(1).toLongLong()});
    }
    for (int a = 0; a < kAssignments; ++a) {
        // Index a * 100 is the first qualification of category 5a + 1: a = 0 gives category 1, and
        // a = 19 gives category 96 at row 1900.
        const Row &row = rows[static_cast<size_t>(a * 5 * kQualificationsPerCategory)];
        // Each rating takes the lowest-id level of its category.
        zy::db::exec(db,
                     QStringLiteral("INSERT INTO Zy.tblQualRefP (SN, persnr, Fil, QualID, SNQ, QualNID, SNN, sessionid) "
                                    "SELECT 1, ?, 1, ?, 1, MIN(QualNID), 1, 1 FROM Zy.tblQualNotes WHERE QualKID = ?"),
                     {f.persnr, row.qid, row.kid});
    }
    // rows[1] is the second qualification of the first category. Its category's five levels form
    // the list the assign case cycles through.
    f.free = zy::QualNode::qualification(rows[1].kid, 1, rows[1].qid, 1);
    {
        zy::db::Result r = zy::db::exec(db, QStringLiteral("SELECT QualNID FROM Zy.tblQualNotes WHERE QualKID = ?"),
                                        {rows[1].kid});
        while (r.next())
            f.ratings.push_back(zy::QualNode::rating(r.value(0).toLongLong(), 1));
    }
    tx.commit();
    return f;
}

void statementsPerCall(benchmark::State &state, quint64 statements)
{
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kAvgIterations);
}

// The first show is untimed, so each timed show rebuilds a tree that already exists.
void benchTree(benchmark::State &state, std::function<void(benchmark::State &)> prepare)
{
    prepare(state);
    const Fixture f = setUp();
    zy::fktPerQualQShow(f.persnr, 1, 0); // the window exists before the measurement
    QCoreApplication::processEvents();
    const quint64 before = zy::db::statementCount();
    for (auto _ : state) {
        zy::fktPerQualQShow(f.persnr, 1, 0);
        QCoreApplication::processEvents();
    }
    statementsPerCall(state, zy::db::statementCount() - before);
}

void benchAssign(benchmark::State &state, std::function<void(benchmark::State &)> prepare)
{
    prepare(state);
    const Fixture f = setUp();
    zy::fktPerQualQShow(f.persnr, 1, 0);
    size_t next = 0;
    const quint64 before = zy::db::statementCount();
    for (auto _ : state) {
        zy::fktPerQualNAssign(f.ratings[next], f.free, f.persnr, 1, 0);
        // Cycles through the five levels of the free qualification: 0, 1, 2, 3, 4, then 0 again.
        // Each call changes its rating.
        next = (next + 1) % f.ratings.size();
    }
    statementsPerCall(state, zy::db::statementCount() - before);
}

void benchRemove(benchmark::State &state, std::function<void(benchmark::State &)> prepare)
{
    prepare(state);
    const Fixture f = setUp();
    zy::fktPerQualQShow(f.persnr, 1, 0);
    // The Yes handler is installed after the untimed show and removed before the counters, so it
    // answers only the loop's questions.
    zy::PromptHandler *previous = zy::Prompt::handler();
    YesPrompts yes(previous);
    zy::Prompt::setHandler(&yes);
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The untimed assignment gives each timed delete a rating to remove. The statement count
        // starts after it, so only the delete's statements are added up.
        zy::fktPerQualNAssign(f.ratings.front(), f.free, f.persnr, 1, 0);
        const quint64 before = zy::db::statementCount();
        state.ResumeTiming();
        zy::fktPerQualDelete(f.free, f.persnr, 1, 0);
        statements += zy::db::statementCount() - before;
    }
    zy::Prompt::setHandler(previous);
    statementsPerCall(state, statements);
}

} // namespace

// Each case gets its own copy of prepare. Names follow "<function>/<office>", for example
// "fktPerQualDelete/<office>".
void registerQualificationBenchmarks(const QString &office, std::function<void(benchmark::State &)> prepare)
{
    const std::string tree = QStringLiteral("fktPerQualQShow/%1").arg(office).toStdString();
    const std::string assign = QStringLiteral("fktPerQualNAssign/%1").arg(office).toStdString();
    const std::string remove = QStringLiteral("fktPerQualDelete/%1").arg(office).toStdString();
    for (auto *b : {benchmark::RegisterBenchmark(tree.c_str(), benchTree, prepare),
                    benchmark::RegisterBenchmark(assign.c_str(), benchAssign, prepare),
                    benchmark::RegisterBenchmark(remove.c_str(), benchRemove, prepare)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
