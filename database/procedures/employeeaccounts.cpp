#include "database/dbmoney.h"
#include "database/hoursweeks.h"
#include "database/procedures/registry.h"
#include "database/textcompare.h"
#include "platform/variant.h"

#include <QDate>
#include <cstdlib>

// The procedures of the employee accounts: advances per pay month for the advance
// lists, the working-time account at a month's end, and the deposits of issued items
// posted into the hours recording. Amounts are summed as whole ten-thousandths.
namespace zy::db {

namespace {

constexpr int kAllBranches = 999999;

// An amount summed by the database in ten-thousandths, NULL when nothing was summed.
QVariant summedAmount(const QVariant &units)
{
    return vb::isNull(units) ? vb::Null() : moneyValue(moneyFromUnits(units));
}

// prcPAbschl: per employee with an advance in either pay month, the non-cash (Num0,
// Num3) and cash (Num2, Num5) advances of the month before and of the month, and the
// part of each month's advances that payroll confirmed (Num1, Num4), so that
// Num0 + Num2 - Num1 and Num3 + Num5 - Num4 are what is still open. A figure with no
// advance behind it is 0, so that the open amounts are figures too. Cash means a cash
// desk paid it (KasseID set).
ProcResult prcPAbschl(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant branch = a.value(0);
    const QVariantList before{a.value(1), a.value(2)};
    const QVariantList month{a.value(3), a.value(4)};
    const QString inBefore = QStringLiteral("(a.LohnJahr = ? AND a.LohnMonat = ?)");
    const QString inMonth = inBefore;
    const QString cash = QStringLiteral("a.KasseID IS NOT NULL");
    const QString nonCash = QStringLiteral("a.KasseID IS NULL");
    const QString confirmed = QStringLiteral("COALESCE(a.bestaetigt, 0) <> 0");
    auto sum = [](const QString &when) {
        return moneySumUnitsSql(QStringLiteral("CASE WHEN %1 THEN a.AbschBetrag END").arg(when));
    };
    const QString sql =
        QStringLiteral("SELECT p.persnr, p.Fil, TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' "
                       "THEN '' ELSE ', ' || TRIM(p.vorname) END AS name_komplett, "
                       "%1, %2, %3, %4, %5, %6 "
                       "FROM Zy.tblAbschlaege a INNER JOIN Zy.tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil) "
                       "WHERE (%7 OR %8) AND (? = %9 OR a.Fil = ?) "
                       "GROUP BY p.persnr, p.Fil, p.name, p.vorname "
                       "ORDER BY ")
            .arg(sum(inBefore + QStringLiteral(" AND ") + nonCash), sum(inBefore + QStringLiteral(" AND ") + confirmed),
                 sum(inBefore + QStringLiteral(" AND ") + cash), sum(inMonth + QStringLiteral(" AND ") + nonCash),
                 sum(inMonth + QStringLiteral(" AND ") + confirmed), sum(inMonth + QStringLiteral(" AND ") + cash),
                 inBefore, inMonth)
            .arg(kAllBranches)
        + byName(engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")})
        + QStringLiteral(", p.persnr, p.Fil");
    const QVariantList values = before + before + before + month + month + month + before + month +
                                QVariantList{branch, branch};
    Result q = exec(db, sql, values);
    ProcResult r;
    r.columns = {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name_komplett"),
                 QStringLiteral("Num0"), QStringLiteral("Num1"), QStringLiteral("Num2"),
                 QStringLiteral("Num3"), QStringLiteral("Num4"), QStringLiteral("Num5")};
    while (q.next()) {
        QVariantList row{value(q, 0), value(q, 1), value(q, 2)};
        for (int i = 3; i < 9; ++i)
            row << moneyValue(moneyFromUnits(value(q, i)));
        r.rows << row;
    }
    return r;
}

// prcMitZKtoMonat: the working-time account in hours at the end of a month, from the
// latest account row not after it; 0 when there is none. Always one row.
ProcResult prcMitZKtoMonat(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant hours = scalar(db,
                                  QStringLiteral("SELECT kto_vaz FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) "
                                                 "AND ((jahr < ?) OR ((jahr = ?) AND (monat <= ?))) "
                                                 "ORDER BY jahr DESC, monat DESC LIMIT 1"),
                                  {a.value(0), a.value(1), a.value(2), a.value(2), a.value(3)});
    ProcResult r;
    r.columns = {QStringLiteral("kto_vaz")};
    r.rows << QVariantList{vb::isNull(hours) ? QVariant(0.0) : QVariant(hours.toDouble())};
    return r;
}

// prcKautBuchen: posts the deposit of an issued item into the week row (ID 0) of the
// employee's pay year, month and week, creating the row when missing, and marks the item:
// the retention (issued, not returned, nothing posted) sets GebuchtE, the refund
// (retention posted, returned) GebuchtR. The amount is the item's value, negative for the
// retention. Answers 0 when posted, 1 when the month is settled (any of the employee's
// week rows of that month is), 2 when the item is missing or its state allows no posting,
// as after an earlier one, 3 when the item's value is not the amount (changed since the
// caller read it). One transaction; the marking is a guarded update, so a second
// workstation posting or changing the same item meanwhile gets 2 or 3.
ProcResult prcKautBuchen(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant alnr = a.value(0), alsn = a.value(1), amount = a.value(2), year = a.value(3), month = a.value(4),
                   week = a.value(5);
    auto answer = [](int code) {
        ProcResult r;
        r.columns = {QStringLiteral("Ergebnis")};
        r.rows << QVariantList{code};
        return r;
    };
    Transaction tx(db);
    Result item = exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblAusgL WHERE (ALNr = ?) AND (SN = ?)"), {alnr, alsn});
    if (!item.next())
        return answer(2);
    const QVariant persnr = value(item, 0), fil = value(item, 1);
    if (firstSettledMonth(db, persnr, fil, {PayMonth{year.toInt(), month.toInt()}}))
        return answer(1);
    const QString key = QStringLiteral(" WHERE (ALNr = ?) AND (SN = ?) AND (Ausgabe IS NOT NULL) AND (COALESCE(GebuchtR, 0) = 0) "
                                       "AND (%1 = ?) ")
                            .arg(moneyUnitsSql(QStringLiteral("Wert")));
    // The retention posts the value negative, the refund as it is.
    const qint64 units = moneyOrZero(amount).units();
    int marked = exec(db,
                      QStringLiteral("UPDATE Zy.tblAusgL SET GebuchtE = 1") + key +
                          QStringLiteral("AND (COALESCE(GebuchtE, 0) = 0) AND (Rckgabe IS NULL)"),
                      {alnr, alsn, -units})
                     .numRowsAffected();
    if (marked == 0)
        marked = exec(db,
                      QStringLiteral("UPDATE Zy.tblAusgL SET GebuchtR = 1") + key +
                          QStringLiteral("AND (COALESCE(GebuchtE, 0) <> 0) AND (Rckgabe IS NOT NULL)"),
                      {alnr, alsn, units})
                     .numRowsAffected();
    if (marked == 0) {
        const QVariant value = scalar(db, QStringLiteral("SELECT %1 FROM Zy.tblAusgL WHERE (ALNr = ?) AND (SN = ?)")
                                              .arg(moneyUnitsSql(QStringLiteral("Wert"))),
                                      {alnr, alsn});
        const bool other = !vb::isNull(value) && value.isValid() && std::llabs(value.toLongLong()) != std::llabs(units);
        return answer(other ? 3 : 2);
    }
    // Added to the week row, or a new one: one statement, so that a posting of the same week
    // at another workstation meanwhile adds to the same row.
    exec(db,
         QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, ANleist08_anz) VALUES (?, ?, ?, ?, ?, 0, ?) ")
             + weekRowConflict()
             + QStringLiteral(" DO UPDATE SET ANleist08_anz = COALESCE(tblStd.ANleist08_anz, 0) + excluded.ANleist08_anz"),
         {persnr, fil, year, month, week, amount});
    tx.commit();
    return answer(0);
}

// prcAusgWert: the deposit value of the employee's items issued by the key date and
// not returned by it; NULL when there are none.
ProcResult prcAusgWert(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant units = scalar(db,
                                  QStringLiteral("SELECT %1 FROM Zy.tblAusgL WHERE (Fil = ?) AND (persnr = ?) "
                                                 "AND (Ausgabe <= ?) AND ((Rckgabe IS NULL) OR (Rckgabe > ?))")
                                      .arg(moneySumUnitsSql(QStringLiteral("Wert"))),
                                  {a.value(0), a.value(1), a.value(2), a.value(2)});
    ProcResult r;
    r.columns = {QStringLiteral("GesWert")};
    r.rows << QVariantList{summedAmount(units)};
    return r;
}

} // namespace

void addEmployeeAccountProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPAbschl"),
                     {{"lngMandant", ParamType::Int},
                      {"lngVorjahr", ParamType::Int},
                      {"lngVormonat", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int}},
                     prcPAbschl});
    procs.push_back({QStringLiteral("prcMitZKtoMonat"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int}},
                     prcMitZKtoMonat});
    procs.push_back({QStringLiteral("prcKautBuchen"),
                     {{"lngALNr", ParamType::Int},
                      {"lngALSN", ParamType::Int},
                      {"dblWert", ParamType::Double},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int},
                      {"lngKW", ParamType::Int},
                      {"lngSN", ParamType::Int}},
                     prcKautBuchen});
    procs.push_back({QStringLiteral("prcAusgWert"),
                     {{"lngMandant", ParamType::Int}, {"lngPNr", ParamType::Int}, {"datStichtag", ParamType::Date}},
                     prcAusgWert});
}

} // namespace zy::db
