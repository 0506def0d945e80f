#include "database/hoursweeks.h"
#include "database/procedures/registry.h"

#include "platform/variant.h"

#include <QDate>
#include <map>
#include <tuple>

// The procedures the disposition board hands its vacation and sickness entries to:
// day codes and hours into the week rows of the hours recording (tblStd, ID 0), and
// the vacation day a code "U" stands for.
namespace zy::db {

namespace {

// Weekday columns of a week row, Monday = 1; names only from this list.
const QString kHours[] = {QStringLiteral("T1d"), QStringLiteral("T2d"), QStringLiteral("T3d"), QStringLiteral("T4d"),
                          QStringLiteral("T5d"), QStringLiteral("T6d"), QStringLiteral("T7d")};
const QString kCodes[] = {QStringLiteral("T1d_code"), QStringLiteral("T2d_code"), QStringLiteral("T3d_code"),
                          QStringLiteral("T4d_code"), QStringLiteral("T5d_code"), QStringLiteral("T6d_code"),
                          QStringLiteral("T7d_code")};

// A week row is one calendar week within one month: a week across a month end has a
// row in each month, as the hours recording and the figures of the master record read
// them.
struct WeekKey {
    int year;
    int month;
    int week;
    bool operator<(const WeekKey &o) const { return std::tie(year, month, week) < std::tie(o.year, o.month, o.week); }
};

WeekKey weekOf(const QDate &day) { return {day.year(), day.month(), day.weekNumber()}; }

// prcSetStd: every day from datD1 to datD2 whose weekday (Monday = 1) lies within
// lngWoTagVon..lngWoTagBis and is a day an absence is booked on in a week of lngArbTage
// working days (setting row 74) gets the hours dblTd and the day code strTCode in the
// employee's week row, replacing what is there; a missing week row is added. The other
// days are left as they are: the daily hours are paid, and a vacation counted, on the
// booked days only. A month already settled is not written:
// SettledMonth is thrown before anything is. The times of day (strTd_Zvon, strTd_Zbis,
// strTd_ZPause) are kept by no column of the week row and are not used. Answers nothing.
ProcResult prcSetStd(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant fil = a.value(0), pnr = a.value(1), hours = a.value(2), code = a.value(3);
    const int fromDay = vb::hasValue(a.value(7)) ? a.value(7).toInt() : 1;
    const int toDay = vb::hasValue(a.value(8)) ? a.value(8).toInt() : 7;
    const QDate first = a.value(9).toDate(), last = a.value(10).toDate();
    const int workingDays = workingDaysPerWeek(a.value(12));
    if (!first.isValid() || !last.isValid())
        throw DbError(QStringLiteral("prcSetStd: Zeitraum fehlt."));
    std::map<WeekKey, QList<int>> weeks;
    for (QDate d = first; d <= last; d = d.addDays(1))
        if (d.dayOfWeek() >= fromDay && d.dayOfWeek() <= toDay && absenceBookedOn(d.dayOfWeek(), workingDays))
            weeks[weekOf(d)] << d.dayOfWeek();
    std::set<PayMonth> months;
    for (const auto &entry : weeks)
        months.insert({entry.first.year, entry.first.month});
    refuseSettledMonths(db, pnr, fil, months);
    for (const auto &[w, days] : weeks) {
        // One statement adds the week row or writes into the one there: a workstation
        // transferring the same week at once waits for this one and then writes into its row.
        QStringList columns{QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("Jahr"),
                            QStringLiteral("Monat"), QStringLiteral("kw"), QStringLiteral("ID"),
                            QStringLiteral("Abgerechnet")};
        QVariantList row{pnr, fil, w.year, w.month, w.week, 0, 0};
        QStringList sets;
        for (int day : days)
            for (const QString &c : {kHours[day - 1], kCodes[day - 1]}) {
                columns << c;
                row << (c == kHours[day - 1] ? hours : code);
                sets << QStringLiteral("%1 = excluded.%1").arg(c);
            }
        exec(db,
             QStringLiteral("INSERT INTO Zy.tblStd (%1) VALUES (%2) %3 DO UPDATE SET %4")
                 .arg(columns.join(QStringLiteral(", ")), QStringList(row.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                      weekRowConflict(), sets.join(QStringLiteral(", "))),
             row);
    }
    return {};
}

// prcUrl: the vacation days one day books, 1 for a day an absence is booked on in a
// week of lngArbTage working days (Monday to Saturday for 6, else to Friday) whose week
// row carries the code "U", else 0 (the other days, other codes, no row). The vacation
// taken is counted from those codes (prcUrlTatsaechl), so what this answers is what the
// account loses. sglUrl is the share of the day and is always 1.
ProcResult prcUrl(const QSqlDatabase &db, const QVariantList &a)
{
    const int day = vb::hasValue(a.value(5)) ? a.value(5).toInt() : 0;
    int booked = 0;
    if (absenceBookedOn(day, workingDaysPerWeek(a.value(7)))) {
        const QVariant code = scalar(db,
                                     QStringLiteral("SELECT %1 FROM Zy.tblStd WHERE persnr = ? AND Fil = ? AND Jahr = ? "
                                                    "AND Monat = ? AND kw = ? AND ID = 0")
                                         .arg(kCodes[day - 1]),
                                     {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4)});
        booked = vb::hasValue(code) && code.toString() == QLatin1String("U") ? 1 : 0;
    }
    ProcResult r;
    r.columns = {QStringLiteral("Url")};
    r.rows << QVariantList{booked};
    return r;
}

} // namespace

void addDayEntryProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcSetStd"),
                     {{"lngMandant", ParamType::Int},
                      {"lngPNr", ParamType::Int},
                      {"dblTd", ParamType::Double},
                      {"strTCode", ParamType::Text},
                      {"strTd_Zvon", ParamType::Text},
                      {"strTd_Zbis", ParamType::Text},
                      {"strTd_ZPause", ParamType::Text},
                      {"lngWoTagVon", ParamType::Int},
                      {"lngWoTagBis", ParamType::Int},
                      {"datD1", ParamType::Date},
                      {"datD2", ParamType::Date},
                      {"lngSN", ParamType::Int},
                      {"lngArbTage", ParamType::Int}},
                     prcSetStd});
    procs.push_back({QStringLiteral("prcUrl"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int},
                      {"lngKW", ParamType::Int},
                      {"lngTag", ParamType::Int},
                      {"sglUrl", ParamType::Double},
                      {"lngArbTage", ParamType::Int}},
                     prcUrl});
}

} // namespace zy::db
