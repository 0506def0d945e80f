#include "database/procedures/assignmentdays.h"

#include "database/hoursweeks.h"
#include "database/procedures/registry.h"
#include "database/sqlparts.h"

#include <QHash>
#include <algorithm>
#include <climits>

// Days with assignment and the meal-allowance correction of the hours recording, each
// for one assignment or piece and in a set form for a whole selection. The set forms
// run a fixed number of statements however many employees they cover.
namespace zy::db {

QList<WeekSegment> weekSegments(const QDate &from, const QDate &to)
{
    QList<WeekSegment> out;
    if (!from.isValid() || !to.isValid())
        return out;
    QDate day = from;
    while (day <= to) {
        // The run ends on Sunday or on the month's last day, whichever comes first.
        QDate last = day.addDays(7 - day.dayOfWeek());
        const QDate monthEnd(day.year(), day.month(), day.daysInMonth());
        last = std::min({last, monthEnd, to});
        out.append({day, last, day.month(), day.weekNumber()});
        day = last.addDays(1);
    }
    return out;
}

namespace {

struct Span {
    qint64 persnr = 0;
    qint64 id = 0;
    qint64 filA = 0;
    QDate start;
    QDate end; // invalid: open end
};

// The assignments of the condition (on alias a) that touch the period, by person,
// start and number.
QList<Span> readAssignments(const QSqlDatabase &db, const QString &condition, QVariantList values, const QDate &from,
                            const QDate &to)
{
    values << to << from;
    Result q = exec(db,
                    QStringLiteral("SELECT a.persnr, a.ID, a.FilA, a.\"start\", a.ende FROM Zy.Auftrage a WHERE %1 "
                                   "AND a.\"start\" <= ? AND (a.ende IS NULL OR a.ende >= ?) "
                                   "ORDER BY a.persnr, a.\"start\", a.ID")
                        .arg(condition),
                    values);
    QList<Span> out;
    while (q.next())
        out.append({value(q, 0).toLongLong(), value(q, 1).toLongLong(), value(q, 2).toLongLong(),
                    dateOf(value(q, 3)), dateOf(value(q, 4))});
    return out;
}

// One person's assignments merged into disjoint runs of days, sorted.
QList<std::pair<QDate, QDate>> merged(const QList<Span> &spans, const QDate &to)
{
    QList<std::pair<QDate, QDate>> runs;
    for (const Span &s : spans) {
        const QDate end = s.end.isValid() ? s.end : to;
        runs.append({s.start, end});
    }
    std::sort(runs.begin(), runs.end());
    QList<std::pair<QDate, QDate>> out;
    for (const auto &r : runs) {
        if (!out.isEmpty() && r.first <= out.back().second.addDays(1))
            out.back().second = std::max(out.back().second, r.second);
        else
            out.append(r);
    }
    return out;
}

// Days from d1 to d2 that lie in one of the runs.
qint64 coveredDays(const QList<std::pair<QDate, QDate>> &runs, const QDate &d1, const QDate &d2)
{
    qint64 days = 0;
    for (const auto &[first, last] : runs) {
        const QDate a = std::max(first, d1), b = std::min(last, d2);
        if (a <= b)
            days += a.daysTo(b) + 1;
    }
    return days;
}

// prcMitATage (lngPNr, lngMandant, datD1, datD2, lngANr, lngFilA): one row with ATage, the
// days from datD1 to datD2 on which the employee of the branch is on assignment: on the
// assignment lngANr/lngFilA, or for 0/0 on any of the employee's assignments (days that
// several cover count once). One statement.
ProcResult prcMitATage(const QSqlDatabase &db, const QVariantList &a)
{
    ProcResult r;
    r.columns = QStringList{QStringLiteral("ATage")};
    const QDate d1 = a.value(2).toDate(), d2 = a.value(3).toDate();
    if (a.value(0).isNull() || a.value(1).isNull() || !d1.isValid() || !d2.isValid())
        return r;
    QString condition = QStringLiteral("a.persnr = ? AND a.Fil = ?");
    QVariantList values{a.value(0), a.value(1)};
    const qint64 anr = a.value(4).toLongLong(), filA = a.value(5).toLongLong();
    if (anr != 0 || filA != 0) {
        condition += QStringLiteral(" AND a.ID = ? AND a.FilA = ?");
        values << anr << filA;
    }
    r.rows << QVariantList{coveredDays(merged(readAssignments(db, condition, values, d1, d2), d2), d1, d2)};
    return r;
}

// prcMitATageAlle (lngMandant, lngVonPNr, lngBisPNr, datD1, datD2): prcMitATage with 0/0
// for every piece of the period at once. A piece is the part of an assignment of an
// employee of the branch numbered from lngVonPNr to lngBisPNr within one week segment
// of the period (weekSegments). Columns persnr, ID, FilA, d01, d02, ATage; by person,
// segment, then start and number. One statement.
ProcResult prcMitATageAlle(const QSqlDatabase &db, const QVariantList &a)
{
    ProcResult r;
    r.columns = QStringList{QStringLiteral("persnr"), QStringLiteral("ID"),  QStringLiteral("FilA"),
                            QStringLiteral("d01"),    QStringLiteral("d02"), QStringLiteral("ATage")};
    const QDate from = a.value(3).toDate(), to = a.value(4).toDate();
    if (a.value(0).isNull() || !from.isValid() || !to.isValid())
        return r;
    const qint64 von = a.value(1).isNull() ? 0 : a.value(1).toLongLong();
    const qint64 bis = a.value(2).isNull() ? qint64(INT_MAX) : a.value(2).toLongLong();
    const QList<Span> spans = readAssignments(db, QStringLiteral("a.Fil = ? AND a.persnr >= ? AND a.persnr <= ?"),
                                              {a.value(0), von, bis}, from, to);
    const QList<WeekSegment> segments = weekSegments(from, to);
    for (qsizetype i = 0; i < spans.size();) {
        qsizetype j = i;
        while (j < spans.size() && spans[j].persnr == spans[i].persnr)
            ++j;
        const QList<Span> person = spans.mid(i, j - i);
        const auto runs = merged(person, to);
        for (const WeekSegment &s : segments) {
            for (const Span &x : person) {
                if (x.start > s.last || (x.end.isValid() && x.end < s.first))
                    continue;
                const QDate d1 = std::max(x.start, s.first);
                const QDate d2 = x.end.isValid() ? std::min(x.end, s.last) : s.last;
                r.rows << QVariantList{x.persnr, x.id, x.filA, d1, d2, coveredDays(runs, d1, d2)};
            }
        }
        i = j;
    }
    return r;
}

// The meal-allowance rule of the correction: meal allowance is tax-free at one place of
// work for the assignment's start month and the three calendar months after it only.
// From the fourth month after the start month on, the tax-free count of a week row of
// the assignment (ANleist02_anz) moves into its taxable count (ANleist16_anz). A row of
// a settled month (settledMonthSql, as every writer of the hours asks it), or one marked
// Abgerechnet itself, stays as it is. A second run finds no tax-free count past the limit
// and changes nothing. One statement for the assignments of the condition (on alias a).
void correctMealAllowance(const QSqlDatabase &db, const QString &condition, const QVariantList &conditionValues,
                          const QVariant &year)
{
    // The start's month as year * 12 + month.
    const QString startMonths = QStringLiteral("((%1 / 10000) * 12 + (%1 / 100) % 100)")
                                    .arg(sql::dateNumber(engineOf(db), QStringLiteral("a.\"start\"")));
    const QString text =
        QStringLiteral(
            "UPDATE Zy.tblStd SET ANleist16_anz = COALESCE(ANleist16_anz, 0) + ANleist02_anz, ANleist02_anz = 0 "
            "WHERE Jahr = ? AND ID > 0 AND ANleist02_anz <> 0 AND COALESCE(Abgerechnet, 0) = 0 "
            "AND NOT %3 "
            "AND EXISTS (SELECT 1 FROM Zy.Auftrage a WHERE a.ID = tblStd.ID AND a.FilA = tblStd.FilA "
            "AND a.persnr = tblStd.persnr AND a.Fil = tblStd.Fil AND a.\"start\" IS NOT NULL "
            "AND tblStd.Jahr * 12 + tblStd.Monat > %1 + 3 AND %2)")
            .arg(startMonths, condition, settledMonthSql(QStringLiteral("tblStd")));
    QVariantList values{year};
    values << conditionValues;
    exec(db, text, values);
}

// prcStdVMAKorr (lngPNr, lngMandant, lngANr, lngFilA, lngJahr): the correction for the
// week rows of the year of one assignment of the employee.
ProcResult prcStdVMAKorr(const QSqlDatabase &db, const QVariantList &a)
{
    for (int i = 0; i < 5; ++i)
        if (a.value(i).isNull())
            return {};
    correctMealAllowance(db, QStringLiteral("a.persnr = ? AND a.Fil = ? AND a.ID = ? AND a.FilA = ?"),
                         {a.value(0), a.value(1), a.value(2), a.value(3)}, a.value(4));
    return {};
}

// prcStdVMAKorrAlle (lngMandant, lngVonPNr, lngBisPNr, lngJahr, datD1, datD2): the same for
// every assignment of an employee of the branch numbered from lngVonPNr to lngBisPNr
// that touches the period from datD1 to datD2.
ProcResult prcStdVMAKorrAlle(const QSqlDatabase &db, const QVariantList &a)
{
    if (a.value(0).isNull() || a.value(3).isNull() || a.value(4).isNull() || a.value(5).isNull())
        return {};
    const qint64 von = a.value(1).isNull() ? 0 : a.value(1).toLongLong();
    const qint64 bis = a.value(2).isNull() ? qint64(INT_MAX) : a.value(2).toLongLong();
    correctMealAllowance(db,
                         QStringLiteral("a.Fil = ? AND a.persnr >= ? AND a.persnr <= ? AND a.\"start\" <= ? "
                                        "AND (a.ende IS NULL OR a.ende >= ?)"),
                         {a.value(0), von, bis, a.value(5), a.value(4)}, a.value(3));
    return {};
}

} // namespace

void addAssignmentDayProcedures(std::vector<Procedure> &procs)
{
    using T = ParamType;
    procs.push_back({QStringLiteral("prcMitATage"),
                     {{"lngPNr", T::Int}, {"lngMandant", T::Int}, {"datD1", T::Date}, {"datD2", T::Date},
                      {"lngANr", T::Int}, {"lngFilA", T::Int}},
                     prcMitATage});
    procs.push_back({QStringLiteral("prcMitATageAlle"),
                     {{"lngMandant", T::Int}, {"lngVonPNr", T::Int}, {"lngBisPNr", T::Int}, {"datD1", T::Date},
                      {"datD2", T::Date}},
                     prcMitATageAlle});
    procs.push_back({QStringLiteral("prcStdVMAKorr"),
                     {{"lngPNr", T::Int}, {"lngMandant", T::Int}, {"lngANr", T::Int}, {"lngFilA", T::Int},
                      {"lngJahr", T::Int}},
                     prcStdVMAKorr});
    procs.push_back({QStringLiteral("prcStdVMAKorrAlle"),
                     {{"lngMandant", T::Int}, {"lngVonPNr", T::Int}, {"lngBisPNr", T::Int}, {"lngJahr", T::Int},
                      {"datD1", T::Date}, {"datD2", T::Date}},
                     prcStdVMAKorrAlle});
}

} // namespace zy::db
