/*
 * Writes the shift codes, monthly shift plans and per-assignment hour rows. fillHours inserts the
 * codes and then plans for every active employee for this month and the next, plus the previous
 * month for the first few per branch. fillSplitRows then takes the existing week rows (ID 0) of
 * the last weeks and writes one row per assignment that overlaps each week. One Rng, seeded by XOR
 * with the seed, feeds both steps, so their order fixes the random values.
 */
#include "demo/hours_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "platform/clock.h"

#include <QDate>
#include <QHash>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

using tools::kInstallation;
// The number of employees per branch, in persnr order, who also get the previous month's plan.
constexpr int kPlannedPerBranch = 5;
// How many weeks before the current week's Monday the split rows reach back.
constexpr int kSplitWeeks = 5;

struct ShiftCode {
    const char *code;
    const char *name;
    // Stored as SCodeNichtNach; it is empty when no code is excluded.
    const char *notAfter;
    // For F, 0x80FFFF means red FF, green FF and blue 80. It is passed as qint64 so the unsigned
    // value keeps its sign.
    quint32 colour; // red in the low byte
};
const ShiftCode kCodes[] = {
    {"F", "Frühschicht", "N", 0x80FFFF}, {"S", "Spätschicht", "", 0x80C0FF}, {"N", "Nachtschicht", "", 0xFF8080},
    {"U", "Urlaub", "", 0x80FF80},       {"K", "krank", "", 0x8080FF},       {"X", "frei", "", 0xE0E0E0},
};

void fillCodes(const QSqlDatabase &db)
{
    Insert ins(db, QStringLiteral("INSERT INTO Zy.tblSCodes (SCodeKurz, SCodeLang, SCodeNichtNach, SCodeReihe, "
                                  "SCodeColor) VALUES (?, ?, ?, ?, ?)"));
    // SCodeReihe runs from 1 to 6 in array order.
    int order = 1;
    for (const ShiftCode &c : kCodes)
        ins.run({QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.notAfter), order++,
                 qint64(c.colour)});
}

// The plan of one month as the shift plan creates it: a row per week pass, each with
// its month's days.
void fillPlan(Insert &ins, Rng &rng, int persnr, int fil, const QDate &first)
{
    const int last = first.daysInMonth();
    // The row count is 6 when the month's first weekday (Monday = 1) plus its days minus 1 exceeds
    // 35. A 31-day month starting on a Saturday gives 6 + 30 = 36, so 6 rows; one starting on a
    // Monday gives 31, so 5 rows.
    const int passes = first.dayOfWeek() + last - 1 > 35 ? 6 : 5;
    const char *const pattern[] = {"F", "S", "N"};
    const char *shift = pattern[rng.below(3)];
    for (int r = 0; r < passes; ++r) {
        const QDate d = first.addDays(7 * r);
        // The Monday of d's week. Days of another month and Saturdays and Sundays (k >= 5) get a
        // null string, so only weekdays of the month carry a shift.
        const QDate monday = d.addDays(1 - d.dayOfWeek());
        QVariantList values{kInstallation, persnr, fil, first.year(), first.month(), d.weekNumber()};
        for (int k = 0; k < 7; ++k) {
            const QDate day = monday.addDays(k);
            if (day.month() != first.month() || day.year() != first.year() || k >= 5)
                values << QVariant(QMetaType(QMetaType::QString));
            else
                values << QString::fromLatin1(rng.chance(8) ? "U" : shift);
        }
        ins.run(values);
        // The next shift depends on the row index plus 0 or 1, so row 0 followed by below(2) = 1
        // gives "S".
        shift = pattern[(r + rng.below(2)) % 3]; // the shift turns from week to week
    }
}

struct Assignment {
    int id, filA;
    QDate start, end;
};

void fillSplitRows(const QSqlDatabase &db, Rng &rng, const QDate &today)
{
    // The Monday of the current week, kSplitWeeks weeks back.
    const QDate from = today.addDays(1 - today.dayOfWeek()).addDays(-7 * kSplitWeeks);
    QHash<QPair<int, int>, QList<Assignment>> byPerson;
    {
        // All assignments overlapping the span from that Monday to today, grouped by person and
        // branch.
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, ID, FilA, \"start\", ende FROM Zy.Auftrage "
                                                   "WHERE \"start\" <= ? AND (ende IS NULL OR ende >= ?)"),
                                {today, from});
        while (q.next())
            byPerson[{q.value(0).toInt(), q.value(1).toInt()}].append(
                {q.value(2).toInt(), q.value(3).toInt(), db::dateOf(db::value(q, 4)), db::dateOf(db::value(q, 5))});
    }
    struct Week {
        int persnr, fil, jahr, monat, kw;
    };
    QList<Week> weeks;
    {
        // Only a coarse filter by year; the exact span is checked once each row's Monday is known.
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, Jahr, Monat, kw FROM Zy.tblStd WHERE ID = 0 AND "
                                                   "Jahr >= ?"),
                                {from.year()});
        while (q.next())
            weeks.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                          q.value(4).toInt()});
    }
    Insert ins(db, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, FilA, Abgerechnet, "
                                  "ANleist01_anz, ANleist04_anz, ANleist02_anz, ANleist19_anz, ANleist29_anz) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    for (const Week &w : weeks) {
        const auto it = byPerson.constFind({w.persnr, w.fil});
        if (it == byPerson.constEnd())
            continue;
        // The week's days within its month.
        // Week 1 may begin in December, week 52 or 53 end in January.
        QDate monday;
        // ISO week kw starts on the Monday of the week holding 4 January, plus 7·(kw − 1) days.
        // The previous, same and following year are tried until one puts a day of that week into
        // the row's month and year. A December row with kw 1 only matches with y = Jahr + 1, whose
        // week 1 begins in that December.
        for (int y = w.jahr - 1; y <= w.jahr + 1 && !monday.isValid(); ++y) {
            const QDate jan4(y, 1, 4);
            const QDate m = jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (w.kw - 1));
            for (int k = 0; k < 7; ++k)
                if (m.addDays(k).year() == w.jahr && m.addDays(k).month() == w.monat)
                    monday = m;
        }
        // Rows that cannot be placed, or whose week begins before the span or after today, get no
        // split rows.
        if (!monday.isValid() || monday < from || monday > today)
            continue;
        for (const Assignment &a : *it) {
            int days = 0;
            // Counts Monday to Friday within the row's month and the assignment's span; an invalid
            // end means the assignment is open.
            for (int k = 0; k < 5; ++k) {
                const QDate d = monday.addDays(k);
                if (d.month() == w.monat && d >= a.start && (!a.end.isValid() || d <= a.end))
                    ++days;
            }
            if (days == 0)
                continue;
            // Eight hours per day, so 3 days give 24. The quantities that follow (8, days × 6, 1–4
            // and 25) each appear only by chance.
            const double hours = days * 8.0;
            ins.run({w.persnr, w.fil, w.jahr, w.monat, w.kw, a.id, a.filA, hours, rng.chance(30) ? 8.0 : 0.0,
                     rng.chance(40) ? days * 6.0 : 0.0, rng.chance(25) ? double(rng.between(1, 4)) : 0.0,
                     rng.chance(15) ? 25.0 : 0.0});
        }
    }
}

} // namespace

void fillHours(const QSqlDatabase &db, quint32 seed)
{
    Rng rng(seed ^ 0x57D0u);
    const QDate today = Clock::today();
    fillCodes(db);
    Insert plan(db, QStringLiteral("INSERT INTO Zy.tblSchichtplanung (SN, persnr, Fil, Jahr, Monat, KW, T1d_Plan, "
                                   "T2d_Plan, T3d_Plan, T4d_Plan, T5d_Plan, T6d_Plan, T7d_Plan) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Every active employee has a plan for this month and the next, which the matching's
    // shift check reads for the coming weeks; a few per branch for the month before too.
    QList<QPair<int, int>> active;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE aus IS NULL "
                                                   "ORDER BY Fil, persnr"));
        while (q.next())
            active.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    const QDate month(today.year(), today.month(), 1);
    QHash<int, int> perBranch;
    for (const auto &p : active) {
        // The count is taken before the increment, so the first five employees of each branch
        // (counts 0 to 4) also get last month's plan.
        if (perBranch[p.second]++ < kPlannedPerBranch)
            fillPlan(plan, rng, p.first, p.second, month.addMonths(-1));
        fillPlan(plan, rng, p.first, p.second, month);
        fillPlan(plan, rng, p.first, p.second, month.addMonths(1));
    }
    // Runs after the plans, on week rows that exist before fillHours is called.
    fillSplitRows(db, rng, today);
}

} // namespace zy::demo
