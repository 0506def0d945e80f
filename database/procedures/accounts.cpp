#include "database/hoursweeks.h"
#include "database/procedures/accountfigures.h"
#include "database/procedures/registry.h"

#include <QDate>

// The procedures behind the account figures of the master record: advances
// (tblAbschlaege), the monthly working-time and vacation account (AZKto) and the
// week rows of the hours recording (tblStd, ID 0: hours and day code per weekday).
// A procedure that answers with one row answers with exactly one, with zeros where
// nothing is recorded.
namespace zy::db {

namespace {

QVariant nullValue() { return QVariant::fromValue(nullptr); }

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr; }

// A number read back, 0 for NULL.
double numberOr0(const QVariant &v) { return isNull(v) ? 0.0 : v.toDouble(); }

// A date as both engines deliver it (SQLite answers ISO text).
QVariant dateValue(const QVariant &v) { return isNull(v) ? nullValue() : QVariant(dateOf(v)); }

// The first column of the first row as a number, 0 without a row or for NULL.
double scalarOr0(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return numberOr0(scalar(db, sql, values));
}

ProcResult oneRow(const QStringList &columns, const QVariantList &values)
{
    ProcResult r;
    r.columns = columns;
    r.rows << values;
    return r;
}

// The hours of the seven weekdays of a week row, NULL counted as 0.
const QString kWeekHours = QStringLiteral("COALESCE(T1d, 0) + COALESCE(T2d, 0) + COALESCE(T3d, 0) + COALESCE(T4d, 0) + "
                                          "COALESCE(T5d, 0) + COALESCE(T6d, 0) + COALESCE(T7d, 0)");

// The days of a week row that carry the vacation code "U" (exactly) on a day an absence
// is booked on in a week of that many working days, as prcUrl books them.
QString weekVacationDays(int workingDays)
{
    QStringList days;
    for (int d = 1; d <= 7; ++d)
        if (absenceBookedOn(d, workingDays))
            days << QStringLiteral("CASE WHEN T%1d_code = 'U' THEN 1 ELSE 0 END").arg(d);
    return days.join(QStringLiteral(" + "));
}

// prcAbschlaege: the advances of an employee as the payments grid of the master
// record shows them, newest payment first (an advance not yet dated comes first):
// payment date, pay year and month, amount, "J"/"N" for confirmed by the payroll,
// and "bar" when a cash desk paid it, else "unbar".
ProcResult prcAbschlaege(const QSqlDatabase &db, const QVariantList &a)
{
    ProcResult r;
    r.columns = {QStringLiteral("Abschlagsdatum"), QStringLiteral("Jahr"), QStringLiteral("Monat"),
                 QStringLiteral("Betrag"), QStringLiteral("bestätigt"), QStringLiteral("Art")};
    Result q = exec(db,
                       QStringLiteral("SELECT AbschlDatum, LohnJahr, LohnMonat, AbschBetrag, bestaetigt, KasseID "
                                      "FROM Zy.tblAbschlaege WHERE (persnr = ?) AND (Fil = ?) "
                                      "ORDER BY CASE WHEN AbschlDatum IS NULL THEN 0 ELSE 1 END, AbschlDatum DESC, "
                                      "AbschlID DESC"),
                       {a.value(0), a.value(1)});
    while (q.next()) {
        const QVariant amount = value(q, 3);
        r.rows << QVariantList{dateValue(value(q, 0)),
                               value(q, 1),
                               value(q, 2),
                               isNull(amount) ? nullValue() : QVariant(amount.toDouble()),
                               numberOr0(value(q, 4)) != 0 ? QStringLiteral("J") : QStringLiteral("N"),
                               isNull(value(q, 5)) ? QStringLiteral("unbar") : QStringLiteral("bar")};
    }
    return r;
}

// prcMitZKtoAkt: the working-time account balance of an employee as the latest
// closed month left it (kto_vaz of the latest AZKto row); 0 without a row.
ProcResult prcMitZKtoAkt(const QSqlDatabase &db, const QVariantList &a)
{
    const double balance = scalarOr0(db,
                                     QStringLiteral("SELECT kto_vaz FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) "
                                                    "ORDER BY jahr DESC, monat DESC LIMIT 1"),
                                     {a.value(0), a.value(1)});
    return oneRow({QStringLiteral("AktKto")}, {balance});
}

// prcMitAbschlag: the advances set against two pay months, first the previous,
// then the current one; every advance counts, confirmed or not, cash or not.
ProcResult prcMitAbschlag(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant pnr = a.value(0), fil = a.value(1), prevYear = a.value(2), prevMonth = a.value(3),
                   year = a.value(4), month = a.value(5);
    Result q = exec(db,
                       QStringLiteral("SELECT "
                                      "SUM(CASE WHEN (LohnJahr = ?) AND (LohnMonat = ?) THEN COALESCE(AbschBetrag, 0) "
                                      "ELSE 0 END), "
                                      "SUM(CASE WHEN (LohnJahr = ?) AND (LohnMonat = ?) THEN COALESCE(AbschBetrag, 0) "
                                      "ELSE 0 END) "
                                      "FROM Zy.tblAbschlaege WHERE (persnr = ?) AND (Fil = ?) "
                                      "AND (((LohnJahr = ?) AND (LohnMonat = ?)) OR ((LohnJahr = ?) AND (LohnMonat = ?)))"),
                       {prevYear, prevMonth, year, month, pnr, fil, prevYear, prevMonth, year, month});
    double previous = 0, current = 0;
    if (q.next()) {
        previous = numberOr0(value(q, 0));
        current = numberOr0(value(q, 1));
    }
    return oneRow({QStringLiteral("AbschlVormonat"), QStringLiteral("AbschlMonat")}, {previous, current});
}

// prcMitAZ: the hours of an employee in a month, the sum of the weekday hours of
// the month's week rows (ID 0; the order rows below them hold quantities only).
ProcResult prcMitAZ(const QSqlDatabase &db, const QVariantList &a)
{
    const double hours = scalarOr0(db,
                                   QStringLiteral("SELECT SUM(%1) FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                                                  "AND (Jahr = ?) AND (Monat = ?) AND (ID = 0)")
                                       .arg(kWeekHours),
                                   {a.value(0), a.value(1), a.value(2), a.value(3)});
    return oneRow({QStringLiteral("AZ")}, {hours});
}

// prcUrlTatsaechl: what turns the entitlement of a year into the days still open at
// the end of a month. V1 (added) are the days carried into the year: the vacation
// account (kto_url) of December of the year before, as the account correction
// carries it; V2 (subtracted) are the days taken in the year up to the end of the
// month: the days with the code "U" in the week rows of the hours recording that book in
// a week of lngArbTage working days (setting row 74: Monday to Saturday for 6, else to
// Friday).
ProcResult prcUrlTatsaechl(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant pnr = a.value(0), fil = a.value(1), year = a.value(2), month = a.value(3);
    const QVariant previousYear = isNull(year) ? nullValue() : QVariant(year.toLongLong() - 1);
    // Both in one statement.
    Result q = exec(db,
                       QStringLiteral("SELECT (SELECT kto_url FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) "
                                      "AND (jahr = ?) AND (monat = 12) LIMIT 1), "
                                      "(SELECT SUM(%1) FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                                      "AND (Jahr = ?) AND (Monat <= ?) AND (ID = 0))")
                           .arg(weekVacationDays(workingDaysPerWeek(a.value(4)))),
                       {pnr, fil, previousYear, pnr, fil, year, month});
    const bool found = q.next();
    return oneRow({QStringLiteral("V1"), QStringLiteral("V2")},
                  {found ? numberOr0(value(q, 0)) : 0.0, found ? numberOr0(value(q, 1)) : 0.0});
}

} // namespace

AccountFigures readAccountFigures(const QSqlDatabase &db, qint32 persnr, qint32 fil, int year, int month,
                                  int previousYear, int previousMonth)
{
    const QString monthHours = QStringLiteral("(SELECT SUM(%1) FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                                              "AND (Jahr = ?) AND (Monat = ?) AND (ID = 0))")
                                   .arg(kWeekHours);
    const QString latestUpTo = QStringLiteral("(SELECT %1 FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) "
                                              "AND ((jahr < ?) OR ((jahr = ?) AND (monat <= ?))) "
                                              "ORDER BY jahr DESC, monat DESC LIMIT 1)");
    Result q = exec(db,
                       QStringLiteral("SELECT (SELECT kto_vaz FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) "
                                      "ORDER BY jahr DESC, monat DESC LIMIT 1), %1, %2, %3, %4")
                           .arg(latestUpTo.arg(QStringLiteral("kto_url")), latestUpTo.arg(QStringLiteral("kto_urlvj")),
                                monthHours, monthHours),
                       {persnr, fil, persnr, fil, year, year, month, persnr, fil, year, year, month, persnr, fil,
                        previousYear, previousMonth, persnr, fil, year, month});
    AccountFigures f;
    if (q.next()) {
        f.ktoVaz = numberOr0(value(q, 0));
        f.ktoUrl = value(q, 1);
        f.ktoUrlVj = value(q, 2);
        f.hoursPrevious = numberOr0(value(q, 3));
        f.hours = numberOr0(value(q, 4));
    }
    return f;
}

void addAccountProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcAbschlaege"), {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}},
                     prcAbschlaege});
    procs.push_back({QStringLiteral("prcMitZKtoAkt"), {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}},
                     prcMitZKtoAkt});
    procs.push_back({QStringLiteral("prcMitAbschlag"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngVorjahr", ParamType::Int},
                      {"lngVormonat", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int}},
                     prcMitAbschlag});
    procs.push_back({QStringLiteral("prcMitAZ"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int}},
                     prcMitAZ});
    procs.push_back({QStringLiteral("prcUrlTatsaechl"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int},
                      {"lngArbTage", ParamType::Int}},
                     prcUrlTatsaechl});
}

} // namespace zy::db
