/*
 * Builds the personnel lists of advances, provisions and working-time accounts, each ending in a
 * report handed to the host. Every public entry asks for a period through fktAllZeitraum, reads
 * rows from the database, writes them into a temp table through lists::fillTemp or a TempTable,
 * and then passes a ReportRequest to fktAllReportToHost. A lists::ListStep travels through every
 * stage and is updated with a step number and the current SQL before each one, so the catch block
 * can give both to fktAllErrorHandler. Where the session covers one branch, branchCondition
 * appends both the branch filter and its value, so the order of the placeholders must follow the
 * order of the values.
 */
#include "personnel/accounts/accountlists.h"

#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/history.h"
#include "database/procedures/registry.h"
#include "database/textcompare.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QSqlRecord>
#include <QHash>
#include <stdexcept>

namespace zy {

namespace {

using lists::inform;
// The query name given to the report host by handOff and by fktPerZKtoListe.
const QString kReportQuery = QStringLiteral("qryASAPersonalliste");
// Trims both parts and turns NULL into empty text. The comma is added only when the first name is
// not blank, so "X" with no first name gives "X", and "X" with "Y" gives "X, Y".
const QString kFullName = QStringLiteral("TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' "
                                         "THEN '' ELSE ', ' || TRIM(p.vorname) END");

// The session's branch, or none (every branch) for 999999.
std::optional<qint32> sessionBranch()
{
    // nullopt stands for every branch; callers then add no branch filter at all.
    return lists::allBranches() ? std::nullopt : std::optional(session().mandantNumber());
}

// " AND (<column> = ?)" with the branch appended to the values, nothing for every branch.
QString branchCondition(const QString &column, QVariantList &values)
{
    // The branch value goes after any values the caller has already collected, so the returned
    // text must be appended after every placeholder that those values bind. In confirmedList, the
    // values year and month are followed by the branch as the third value.
    const std::optional<qint32> branch = sessionBranch();
    if (!branch)
        return {};
    values << *branch;
    return QStringLiteral(" AND (%1 = ?)").arg(column);
}

QVariant amountValue(const std::optional<Money> &m) { return db::moneyValue(m); }

// A sum in which a missing figure makes the whole missing, as the reports expect.
std::optional<Money> sumOrNull(std::initializer_list<std::optional<Money>> parts)
{
    // Parts are added in order. The first missing part returns nullopt at once, so {10, missing,
    // 5} gives nullopt and {100, 20, -30} gives 90.
    Money total;
    for (const std::optional<Money> &p : parts) {
        if (!p)
            return std::nullopt;
        total += *p;
    }
    return total;
}


// Each hand-off carries the statement and its bound values unchanged, together with the year and
// month of the period as the report fields Jahr and Monat.
void handOff(const QString &report, const ZeitraumWerte &period, const QString &sql, const QVariantList &values)
{
    ReportRequest r;
    r.reportName = report;
    r.query = kReportQuery;
    r.sql = sql;
    r.values = values;
    r.fields = QList<RepParams>{{QStringLiteral("Jahr"), period.lngJahr}, {QStringLiteral("Monat"), period.intMonat}};
    fktAllReportToHost(r);
}

// ------------------------------------------------------------------ advance lists

void sumList(const ZeitraumWerte &period, lists::ListStep &step)
{
    // The step numbers change before each stage so that a thrown error names the stage that was
    // reached.
    step.number = 25902;
    // January wraps to December of the year before. A period of month 1 in year Y gives Y-1 and
    // 12; any other month m gives Y and m-1.
    const int beforeYear = period.intMonat == 1 ? period.lngJahr - 1 : period.lngJahr;
    const int beforeMonth = period.intMonat == 1 ? 12 : period.intMonat - 1;
    step.number = 25903;
    const db::ProcArgs args{{QStringLiteral("lngMandant"), session().mandantNumber()},
                            {QStringLiteral("lngVorjahr"), beforeYear},
                            {QStringLiteral("lngVormonat"), beforeMonth},
                            {QStringLiteral("lngJahr"), period.lngJahr},
                            {QStringLiteral("lngMonat"), period.intMonat}};
    // The call text is stored before the call runs, so a failing procedure is reported with its
    // statement.
    step.sql = db::Procedures::callText(QStringLiteral("prcPAbschl"), args);
    const db::ProcResult rows = db::Procedures::call(session().cnDAO(), QStringLiteral("prcPAbschl"), args);
    // An empty result only informs the clerk. No temp rows are written and no report is shown.
    if (rows.isEmpty()) {
        inform(QStringLiteral("Keine Mitarbeiter im Vormonat/Monat vorhanden."));
        return;
    }
    step.number = 25905;
    QList<QVariantList> temp;
    for (int i = 0; i < rows.rows.size(); ++i) {
        // The figures Num0 to Num5 of each row are read as optional amounts, so a NULL figure
        // stays missing instead of becoming zero.
        std::optional<Money> num[6];
        for (int n = 0; n < 6; ++n)
            num[n] = db::moneyOf(rows.value(i, QStringLiteral("Num%1").arg(n)));
        // Negation keeps a missing figure missing, so that sumOrNull can still see the gap.
        const auto negated = [](const std::optional<Money> &m) { return m ? std::optional(-*m) : std::nullopt; };
        // The columns are az01 = Num0, az02 = Num3, az04 = Num2, az06 = Num5, az08 = -Num1 and
        // az09 = -Num4. k01 is Num0 + Num2 - Num1 and k02 is Num3 + Num5 - Num4. For example, Num0
        // 100, Num2 20 and Num1 30 give k01 90, and k01 is NULL if any of the three is missing.
        temp << QVariantList{rows.value(i, QStringLiteral("persnr")),
                             rows.value(i, QStringLiteral("Fil")),
                             rows.value(i, QStringLiteral("name_komplett")),
                             amountValue(num[0]),
                             amountValue(num[3]),
                             amountValue(num[2]),
                             amountValue(num[5]),
                             amountValue(negated(num[1])),
                             amountValue(negated(num[4])),
                             amountValue(sumOrNull({num[0], num[2], negated(num[1])})),
                             amountValue(sumOrNull({num[3], num[5], negated(num[4])}))};
    }
    // The field names must stay in the same order as the values of each QVariantList above.
    lists::fillTemp(QStringLiteral("tblStdTemp"),
                    {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("az01"),
                     QStringLiteral("az02"), QStringLiteral("az04"), QStringLiteral("az06"), QStringLiteral("az08"),
                     QStringLiteral("az09"), QStringLiteral("k01"), QStringLiteral("k02")},
                    temp);
    step.number = 25913;
    QVariantList values;
    // The procedure's argument values are passed in the order of args, together with the call text
    // kept in step.sql.
    for (const db::ProcArg &a : args)
        values << a.value;
    handOff(QStringLiteral("repAbschlagsliste"), period, step.sql, values);
}

// Kinds 1 and 3: the unconfirmed advances paid in the month, each with the bank data
// valid on the first day of its pay month, read together in one statement.
void paymentList(int kind, const ZeitraumWerte &period, lists::ListStep &step)
{
    step.number = 25914;
    const QSqlDatabase db = session().cnDAO();
    QStringList bank;
    // Each bank column is read from the history state of the person and aliased back to its plain
    // name.
    for (const char *c : {"bank", "blz", "kto", "inhaber", "IBAN", "SWIFT"})
        bank << db::historyStateColumn(QStringLiteral("p"), QString::fromLatin1(c)) + QStringLiteral(" AS ") + QLatin1String(c);
    // These two dates bind the two placeholders of the WHERE clause. The history join uses an SQL
    // expression rather than a placeholder, so it needs no value.
    QVariantList values{period.datVon, period.datBis};
    step.sql = QStringLiteral("SELECT a.persnr, a.Fil, %1 AS name_komplett, a.AbschBetrag, a.AbschlDatum, a.LohnJahr, "
                              "a.LohnMonat, %2 FROM Zy.tblAbschlaege a "
                              "INNER JOIN Zy.tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil) %3 "
                              "WHERE (a.AbschlDatum >= ?) AND (a.AbschlDatum <= ?) AND (a.bestaetigt = 0)")
                   .arg(kFullName, bank.join(QStringLiteral(", ")),
                        db::historyEntryJoin(db::engineOf(db), QStringLiteral("p"),
                                             QStringLiteral("(a.LohnJahr * 10000 + a.LohnMonat * 100 + 1)")));
    // The branch filter follows the date conditions, matching the order of values. Sorting by name
    // and then by the key and the advance columns gives a stable order.
    step.sql += branchCondition(QStringLiteral("a.Fil"), values) + QStringLiteral(" ORDER BY ")
                + db::byName(db::engineOf(session().cnDAO()), {QStringLiteral("p.name"), QStringLiteral("p.vorname")}) + QStringLiteral(", a.persnr, a.Fil, a.AbschlDatum, a.AbschlID");
    db::Result rows = db::exec(db, step.sql, values);
    step.number = 25916;
    QList<QVariantList> temp;
    // The result columns are mapped in order: pay year goes to kst, pay month to VWL, bank to
    // tag01, blz to Woche, kto to tag03, inhaber to Einsatz, IBAN to vorname and SWIFT to tag02.
    while (rows.next())
        temp << QVariantList{rows.value(0), rows.value(1), rows.value(2), amountValue(db::moneyOf(rows.value(3))),
                             db::dateOf(rows.value(4)), rows.value(5), rows.value(6), rows.value(7), rows.value(8),
                             rows.value(9), rows.value(10), rows.value(11), rows.value(12)};
    lists::fillTemp(QStringLiteral("tblStdTemp"),
                    {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("az01"),
                     QStringLiteral("d01"), QStringLiteral("kst"), QStringLiteral("VWL"), QStringLiteral("tag01"),
                     QStringLiteral("Woche"), QStringLiteral("tag03"), QStringLiteral("Einsatz"), QStringLiteral("vorname"),
                     QStringLiteral("tag02")},
                    temp);
    // The count is checked only after fillTemp has been called with the rows.
    const qsizetype count = temp.size();
    if (count == 0) {
        inform(QStringLiteral("Keine unbaren, unbestätigten Abschläge im Monat %1 vorhanden.").arg(period.strText));
        return;
    }
    step.number = 25928;
    // Only kind 1 hands off a report. Kind 3 ends once the temp table is filled.
    if (kind == 1)
        handOff(QStringLiteral("repAbschlagsliste2"), period, step.sql, values);
}

void confirmedList(const ZeitraumWerte &period, lists::ListStep &step)
{
    step.number = 25929;
    // The year and month bind the two WHERE placeholders, and branchCondition may add a third
    // value after them.
    QVariantList values{period.lngJahr, period.intMonat};
    step.sql = QStringLiteral("SELECT a.Fil, a.persnr, a.AbschlDatum AS ADatum, a.LohnJahr, a.LohnMonat, "
                              "a.AbschBetrag AS ABetrag, %1 AS name_komplett, "
                              "CASE WHEN a.KasseID IS NULL THEN 'unbar' ELSE 'bar' END AS Typ "
                              "FROM Zy.tblAbschlaege a INNER JOIN Zy.tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil) "
                              "WHERE (a.LohnJahr = ?) AND (a.LohnMonat = ?) AND (a.bestaetigt = 1)")
                   .arg(kFullName);
    step.sql += branchCondition(QStringLiteral("a.Fil"), values) + QStringLiteral(" ORDER BY ")
                + db::byName(db::engineOf(session().cnDAO()), {QStringLiteral("p.name"), QStringLiteral("p.vorname")}) + QStringLiteral(", a.persnr, a.Fil, a.AbschlDatum, a.AbschlID");
    db::Result rows = db::exec(session().cnDAO(), step.sql, values);
    step.number = 25931;
    QList<QVariantList> temp;
    // The result columns are reordered for the temp table. persnr and Fil swap places, the advance
    // date goes to ein, the amount to ANleist06, the cash or non-cash type to Einsatz, and the pay
    // year and month to kst and VWL.
    while (rows.next())
        temp << QVariantList{rows.value(1), rows.value(0), rows.value(6), db::dateOf(rows.value(2)),
                             amountValue(db::moneyOf(rows.value(5))), rows.value(7), rows.value(3), rows.value(4)};
    lists::fillTemp(QStringLiteral("tblStdTemp"),
                    {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("ein"),
                     QStringLiteral("ANleist06"), QStringLiteral("Einsatz"), QStringLiteral("kst"), QStringLiteral("VWL")},
                    temp);
    const qsizetype count = temp.size();
    if (count == 0) {
        inform(QStringLiteral("Keine bestätigten Abschläge im Monat vorhanden."));
        return;
    }
    step.number = 25937;
    handOff(QStringLiteral("repAbschlagsliste3"), period, step.sql, values);
}

// The provisions list: per active employee the working-time account and the open
// vacation, valued with the hourly rate at the month's end.
void provisionsList(const ZeitraumWerte &period, lists::ListStep &step)
{
    step.number = 25938;
    const QSqlDatabase db = session().cnDAO();
    // datBis comes first because the entry-date condition comes first. An employee is active if
    // they entered by the month's end and had not left before the month began.
    QVariantList values{period.datBis, period.datVon};
    // The same condition and values are used by both the staff query and the account query below.
    const QString active = QStringLiteral("(p.ein <= ?) AND ((p.aus >= ?) OR (p.aus IS NULL))") +
                           branchCondition(QStringLiteral("p.Fil"), values);
    struct Person {
        qint32 persnr, fil;
        QString name, ttg;
    };
    std::vector<Person> staff;
    step.sql = QStringLiteral("SELECT p.persnr, p.Fil, %1 AS name_komplett, p.ttg FROM Zy.tblPers p WHERE %2 "
                              "ORDER BY %3, p.persnr, p.Fil")
                   .arg(kFullName, active, db::byName(db::engineOf(db), kFullName));
    {
        db::Result rows = db::exec(db, step.sql, values);
        while (rows.next())
            staff.push_back({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toString(), rows.value(3).toString()});
    }
    // With no active staff, the clerk is informed and nothing further is opened, logged or handed
    // off.
    if (staff.empty()) {
        inform(QStringLiteral("Keine aktiven Mitarbeiter im Monat %1 vorhanden.").arg(period.strText));
        return;
    }
    step.number = 25940;
    // The protocol is started here, so every FEHLER line of the loop below lands under this title.
    fktAllProtokoll(true, QString(), QStringLiteral("Protokoll Rückstellungsliste "));
    fktTempDBOpenTable(QStringLiteral("tblPTemp"));

    // The account hours and the vacation of every listed employee from the latest account
    // row not after the month, in one statement.
    step.number = 25948;
    // The month key has the form yyyymm, so month 3 of year Y is Y*100+3. It is compared with
    // jahr*100+monat of the account rows.
    const int monthKey = period.lngJahr * 100 + period.intMonat;
    // The month key binds the subquery's placeholder, which comes before the active condition's
    // placeholders in the statement.
    QVariantList accountValues{monthKey};
    accountValues += values;
    // The latest months of all employees come grouped before the join: as a subquery in
    // the join condition they ran once per account row, squared in an employee's rows.
    step.sql = QStringLiteral("SELECT p.persnr, p.Fil, a.kto_vaz, a.kto_url, a.kto_urlvj FROM Zy.tblPers p "
                              "LEFT JOIN (SELECT b.persnr, b.Fil, MAX(b.jahr * 100 + b.monat) AS latest FROM Zy.AZKto b "
                              "WHERE (b.jahr * 100 + b.monat <= ?) GROUP BY b.persnr, b.Fil) l "
                              "ON (l.persnr = p.persnr) AND (l.Fil = p.Fil) "
                              "LEFT JOIN Zy.AZKto a ON (a.persnr = l.persnr) AND (a.Fil = l.Fil) "
                              "AND (a.jahr * 100 + a.monat = l.latest) WHERE %1")
                   .arg(active);
    struct Account {
        QVariant hours, year, previousYear;
    };
    // Keyed by persnr and Fil. Through the LEFT JOINs, an employee with no account row up to the
    // month still gets an entry, with NULL figures.
    QHash<QPair<qint32, qint32>, Account> accounts;
    {
        db::Result rows = db::exec(db, step.sql, accountValues);
        while (rows.next())
            accounts.insert({rows.value(0).toInt(), rows.value(1).toInt()}, {rows.value(2), rows.value(3), rows.value(4)});
    }

    QList<QPair<qint32, qint32>> keys;
    for (const Person &e : staff)
        keys << qMakePair(e.persnr, e.fil);
    // The pay data set is built once for all listed keys and then filled one employee at a time in
    // the loop.
    PersonDataSet payData(0, keys);
    bool failed = false;
    QList<QVariantList> temp;
    for (const Person &e : staff) {
        step.number = 25945;
        const PersonDataRecord &pd = payData.fill(e.persnr, e.fil, period.datBis, 2);
        step.number = 25949;
        const Account acc = accounts.value({e.persnr, e.fil});
        // A NULL or non-numeric balance counts as zero hours.
        const double hours = vb::isNumeric(acc.hours) ? vb::toDouble(acc.hours) : 0.0;
        double days = 0;
        // The vacation days are the current-year and previous-year balances added together. Each
        // is skipped if it is not numeric.
        for (const QVariant &v : {acc.year, acc.previousYear})
            if (vb::isNumeric(v))
                days += vb::toDouble(v);
        double vacationHours = 0;
        // Without weekly hours, the error is logged and the row is still listed, with zero
        // vacation hours.
        if (pd.AZWoche == 0) {
            fktAllProtokoll(true, QStringLiteral("FEHLER: Für Mitarbeiter %1.%2 ist keine Wochenarbeitszeit angegeben!")
                                      .arg(e.persnr)
                                      .arg(e.fil));
            failed = true;
        } else {
            // The vacation days are turned into hours by assuming a five-day week. 40 weekly hours
            // and 10 days give 80 hours.
            vacationHours = double(pd.AZWoche) * days / 5.0;
        }
        step.number = 25952;
        Money rate;
        // Without a positive hourly wage, the error is logged and the row keeps the default Money
        // as its rate.
        if (pd.PLohn > 0) {
            rate = accountHourRate(pd, e.ttg);
        } else {
            fktAllProtokoll(true, QStringLiteral("FEHLER: Für Mitarbeiter %1.%2 ist kein Stundenlohn angegeben!")
                                      .arg(e.persnr)
                                      .arg(e.fil));
            failed = true;
        }
        // The rate times the quantity, rounded to the cent. A rate of 15.00 and 12.5 hours give
        // 187.50.
        const auto valued = [&rate](double quantity) { return db::moneyValue(rate.times(quantity).roundedToCent()); };
        // The columns are az01 hours, az05 days, az03 vacation hours, k01 rate, az02 valued hours
        // and az04 valued vacation.
        temp << QVariantList{e.persnr, e.fil, e.name, hours, days, vacationHours, db::moneyValue(rate), valued(hours),
                             valued(vacationHours)};
    }
    lists::fillTemp(QStringLiteral("tblStdTemp"),
                    {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("az01"),
                     QStringLiteral("az05"), QStringLiteral("az03"), QStringLiteral("k01"), QStringLiteral("az02"),
                     QStringLiteral("az04")},
                    temp);
    step.number = 25960;
    // The no-error line is written only when neither check failed for any employee.
    if (!failed)
        fktAllProtokoll(true, QStringLiteral("Keine Feler."));
    fktAllProtokoll(false, QString());
    // The report receives the account statement and its values, not the staff query.
    handOff(QStringLiteral("repRueckstellungsliste"), period, step.sql, accountValues);
}

} // namespace

// intTyp 0 to 3 choose the advance lists and 4 the provisions list. Any other value asks for a
// period under an empty title and then does nothing.
QVariant fktPerAbschlagsliste(int intTyp)
{
    lists::ListStep step;
    try {
        step.number = 25901;
        const QString title = intTyp >= 0 && intTyp <= 3 ? QStringLiteral("Abschlagsliste")
                              : intTyp == 4              ? QStringLiteral("Rückstellungsliste")
                                                         : QString();
        const ZeitraumWerte period = fktAllZeitraum(title + QStringLiteral(" für Monat/Jahr"), 0);
        // A year of 0 from the period dialog means no period was chosen, so nothing runs.
        if (period.lngJahr == 0)
            return {};
        switch (intTyp) {
        case 0: sumList(period, step); break;
        case 1:
        case 3: paymentList(intTyp, period, step); break;
        case 2: confirmedList(period, step); break;
        case 4: provisionsList(period, step); break;
        default: break;
        }
        step.number = 25961;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAbschlagsliste"), step.sql, step.number);
    }
    return {};
}

// ------------------------------------------------------------------ working-time accounts

namespace {

// The employees of a run and their account months of the year.
struct AccountPerson {
    // One employee of an account run, with the entry and exit dates used for the employment check.
    qint32 persnr = 0;
    QVariant name, vorname, kst;
    QDate ein, aus;
};

// The account rows of one month, as the printout writes them.
const char *const kMonthColumns[] = {"az02", "az03", "az04", "az05", "az06", "azs01", "azs02",
                                     "azs03", "azs04", "azs05", "azs06", "azs07"};

// The figures of one month in the order of kMonthColumns.
QVariantList accountMonth(const QSqlRecord *row)
{
    // Reads a column as a double, treating a NULL or non-numeric value as 0.
    const auto num = [row](const char *column) {
        const QVariant v = row->value(QString::fromLatin1(column));
        return vb::isNumeric(v) ? vb::toDouble(v) : 0.0;
    };
    // The row is tested before num is used, so a missing row is never read. A missing month, or a
    // UrlAnspr of -1000, gives twelve NULL doubles instead of figures.
    if (!row || num("UrlAnspr") == -1000)
        return QVariantList(std::size(kMonthColumns), QVariant(QMetaType(QMetaType::Double)));
    // ZMonat and LMonat count only when Abgest is set. An open month shows 0 for both.
    const bool closed = num("Abgest") != 0;
    const double zMonat = closed ? num("ZMonat") : 0.0;
    const double lMonat = closed ? num("LMonat") : 0.0;
    // The last three figures are differences from the previous month's balance. For example, a
    // ZWert of 10 and a kto_vaz_vormonat of 4 give 6 for azs06.
    return {num("UMonat"),
            num("kto_urlvj"),
            num("kto_url"),
            num("kto_url") + num("kto_urlvj"),
            num("UrlAnspr"),
            num("kto_vaz_vormonat"),
            zMonat,
            num("kto_vaz"),
            lMonat,
            num("ZWert"),
            num("ZWert") - num("kto_vaz_vormonat"),
            zMonat - num("kto_vaz_vormonat")};
}

// Returns false when the run ended without a report.
bool writeAccounts(int bytTyp, const QVariant &varPNr, qint32 branch, int year, const ZeitraumWerte &period, lists::ListStep &step)
{
    const QSqlDatabase db = session().ensureAdo();
    QString set;
    QVariantList values;
    // Type 0 selects one employee by number and branch. Every other type selects all employees
    // with a positive number who were active in the period within the branch.
    if (bytTyp == 0) {
        step.number = 9103;
        set = QStringLiteral("(p.persnr = ?) AND (p.Fil = ?)");
        values = {vb::toLong(varPNr), branch};
    } else {
        step.number = bytTyp == 1 ? 9104 : 9107;
        set = QStringLiteral("(p.persnr > 0) AND (p.ein <= ?) AND ((p.aus >= ?) OR (p.aus IS NULL)) AND (p.Fil = ?)");
        values = {period.datBis, period.datVon, branch};
    }
    std::vector<AccountPerson> staff;
    step.sql = QStringLiteral("SELECT p.persnr, p.name, p.vorname, p.kst, p.ein, p.aus FROM Zy.tblPers p WHERE %1 "
                              "ORDER BY p.persnr")
                   .arg(set);
    {
        // The staff are read in order of persnr, which sets the order of the printout rows.
        db::Result rows = db::exec(db, step.sql, values);
        while (rows.next())
            staff.push_back({rows.value(0).toInt(), rows.value(1), rows.value(2), rows.value(3), db::dateOf(rows.value(4)),
                             db::dateOf(rows.value(5))});
    }
    step.number = 9110;
    // The temp table is opened before the empty check, so it is opened even when the run ends
    // without staff.
    TempTable temp = fktTempDBOpenTable(QStringLiteral("tblStdTemp"));
    if (staff.empty())
        return false;

    // Every account month of the run in one statement.
    step.number = 9113;
    // The same employee condition limits the account rows, and the year is put in front of its
    // values because a.jahr = ? comes first.
    step.sql = QStringLiteral("SELECT a.* FROM Zy.AZKto a INNER JOIN Zy.tblPers p ON (p.persnr = a.persnr) AND (p.Fil = a.Fil) "
                              "WHERE (a.jahr = ?) AND %1")
                   .arg(set);
    // Keyed by persnr and month. Fil is left out because the condition fixes the branch.
    QHash<QPair<qint32, int>, QSqlRecord> months;
    {
        db::Result rows = db::exec(db, step.sql, QVariantList{year} + values);
        while (rows.next()) {
            const QSqlRecord r = rows.record();
            months.insert({r.value(QStringLiteral("persnr")).toInt(), r.value(QStringLiteral("monat")).toInt()}, r);
        }
    }

    const QDate first(year, 1, 1);
    // Type 0 covers the whole calendar year. Every other type covers the chosen period.
    const QDate from = bytTyp == 0 ? first : period.datVon;
    const QDate to = bytTyp == 0 ? QDate(year, 12, 31) : period.datBis;
    QList<QPair<qint32, qint32>> keys;
    for (const AccountPerson &e : staff)
        keys << qMakePair(e.persnr, branch);
    PersonDataSet payData(0, keys);
    QStringList columns(std::begin(kMonthColumns), std::end(kMonthColumns));
    columns << QStringLiteral("persnr") << QStringLiteral("Fil") << QStringLiteral("name") << QStringLiteral("vorname")
            << QStringLiteral("kst") << QStringLiteral("AZ") << QStringLiteral("LWert");
    QList<QVariantList> rows;
    lists::Progress progress(QStringLiteral("%1 Mitarbeiterkonten auswerten...").arg(staff.size()), int(staff.size()));
    int done = 0;
    for (const AccountPerson &e : staff) {
        step.number = 9112;
        // A missing entry date stops the whole run, so no rows are written and no report follows.
        if (!e.ein.isValid()) {
            inform(QStringLiteral("Eintrittsdatum fehlt!"));
            return false;
        }
        // An employee who entered after the range or left before it also stops the whole run.
        if (e.ein > to || (e.aus.isValid() && e.aus < from)) {
            inform(QStringLiteral("Mitarbeiter nicht beschäftigt!"));
            return false;
        }
        // Url1 is read at the later of the entry date and the start of the range.
        const float url1 = payData.fill(e.persnr, branch, std::max(e.ein, from), 1).Url1;
        step.number = 9119;
        // Each employee gets twelve rows, one per month. A month without an account row gets NULL
        // figures, then the key fields, AZ set to the month and LWert set to Url1.
        for (int m = 1; m <= 12; ++m) {
            const auto it = months.constFind({e.persnr, m});
            rows << accountMonth(it == months.cend() ? nullptr : &*it)
                        + QVariantList{e.persnr, branch, e.name, e.vorname, e.kst, m, double(url1)};
        }
        progress.done(++done, QStringLiteral("Mitarbeiterkonten auswerten..."));
    }
    // All rows are written at once after the loop, so a run stopped inside the loop adds none.
    temp.addRows(columns, rows);
    return true;
}

} // namespace

QVariant fktPerZKto(int bytTyp, const QVariant &varPNr, const QVariant &varMandant, const QVariant &varBTyp,
                    std::optional<QVariant> varJahr)
{
    lists::ListStep step;
    try {
        step.number = 9101;
        // Without a branch from lists::listBranch, the function returns before asking for a
        // period.
        const std::optional<qint32> listBranch = lists::listBranch(varMandant);
        if (!listBranch)
            return {};
        const qint32 branch = *listBranch;
        // The report type must be numeric, and bytTyp must lie between 0 and 12.
        if (!vb::isNumeric(varBTyp) || bytTyp < 0 || bytTyp > 12)
            return {};
        step.number = 9102;
        ZeitraumWerte period;
        // Types 0 and 1 ask for a year. Type 0 also requires person kind 0 and a numeric personnel
        // number.
        if (bytTyp <= 1) {
            period = fktAllZeitraum(QStringLiteral("Kontoausdruck für Jahr"), 1);
            if (period.lngJahr == 0 || (bytTyp == 0 && personnel().personKind != 0))
                return {};
            if (bytTyp == 0 && !vb::isNumeric(varPNr)) {
                inform(QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus!"));
                return {};
            }
        } else {
            // Types 2 to 12 use bytTyp as the month number. The year comes from varJahr if it is
            // numeric, otherwise from today.
            const int year = varJahr && vb::isNumeric(*varJahr) ? vb::toLong(*varJahr) : Clock::today().year();
            period = fktAllZeitraum(QStringLiteral("Kontoausdruck für Monat"), 0, QDate(year, bytTyp, 1));
            if (period.lngJahr == 0)
                return {};
        }
        if (!writeAccounts(bytTyp, varPNr, branch, period.lngJahr, period, step))
            return {};
        step.number = 9125;
        // The fields are stored in the session as well. A report follows only when the report type
        // is 1 or 2.
        const QList<RepParams> fields{{QStringLiteral("Jahr"), period.lngJahr}, {QString(), QString()}};
        session().repContent = fields;
        const qint32 report = vb::toLong(varBTyp);
        if (report == 1 || report == 2) {
            ReportRequest r;
            // Report type 1 chooses repPersVAZ and type 2 chooses repPersVAZkurz. Any other type
            // fills the temp table without a report.
            r.reportName = report == 1 ? QStringLiteral("repPersVAZ") : QStringLiteral("repPersVAZkurz");
            r.fields = fields;
            fktAllReportToHost(r);
        }
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerZKto"), step.sql, step.number);
    }
    return {};
}

QVariant fktPerZKtoListe()
{
    lists::ListStep step;
    try {
        step.number = 19300;
        // The list runs only for person kind 0.
        if (personnel().personKind != 0)
            return {};
        const ZeitraumWerte day = fktAllZeitraum(QStringLiteral("Zeitkontoliste"), 2);
        if (day.lngJahr == 0)
            return {};
        step.number = 19302;
        const QSqlDatabase db = session().ensureAdo();
        // The start of the chosen period is used as the key date for the history state and for the
        // employment conditions.
        const QDate keyDate = day.datVon;
        // The account flag of the history entry valid at the key date and the latest
        // balance come with the employees.
        QVariantList values{keyDate, keyDate};
        step.sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname, p.ttg, p.ein, p.aus, %1 AS AZKtoJN, "
                                  "(SELECT a.kto_vaz FROM Zy.AZKto a WHERE (a.persnr = p.persnr) AND (a.Fil = p.Fil) "
                                  "ORDER BY a.jahr DESC, a.monat DESC LIMIT 1) AS AktKto "
                                  "FROM Zy.tblPers p %2 WHERE (p.persnr > 0) AND (p.ein <= ?) AND ((p.aus >= ?) OR (p.aus IS NULL))")
                       .arg(db::historyStateColumn(QStringLiteral("p"), QStringLiteral("AZKtoJN")),
                            db::historyEntryJoin(db::engineOf(db), QStringLiteral("p"), QStringLiteral("?")));
        // The history join's placeholder comes before the WHERE placeholders, so its key is put in
        // front as yyyymmdd. Day 5 of month 3 in year Y gives Y*10000+305.
        values.prepend(keyDate.year() * 10000 + keyDate.month() * 100 + keyDate.day());
        step.sql += branchCondition(QStringLiteral("p.Fil"), values) + QStringLiteral(" ORDER BY ")
                    + db::byName(db::engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")}) + QStringLiteral(", p.persnr, p.Fil");
        std::vector<QVariantList> staff;
        {
            db::Result rows = db::exec(db, step.sql, values);
            while (rows.next()) {
                QVariantList r;
                // Columns 0 to 8 run up to AktKto, the latest kto_vaz of the employee in any
                // month.
                for (int c = 0; c <= 8; ++c)
                    r << rows.value(c);
                staff.push_back(r);
            }
        }
        step.number = 19305;
        const int count = int(staff.size());
        // Only employees whose AZKtoJN at the key date is numeric and nonzero are listed.
        const auto withAccount = [](const QVariantList &r) { return vb::isNumeric(r.at(7)) && vb::toDouble(r.at(7)) != 0; };
        QList<QPair<qint32, qint32>> keys;
        for (const QVariantList &r : staff)
            if (withAccount(r))
                keys << qMakePair(r.at(0).toInt(), r.at(1).toInt());
        PersonDataSet payData(0, keys);
        QList<QVariantList> temp;
        for (const QVariantList &r : staff) {
            if (!withAccount(r))
                continue;
            step.number = 19308;
            const PersonDataRecord &pd = payData.fill(r.at(0).toInt(), r.at(1).toInt(), keyDate, 1);
            // A tariff supplement under 30 is added to the hourly wage, while larger values are
            // left out. PLohn 14 with TarZulage 2 gives 16, and with TarZulage 35 it gives 14.
            const double supplement = pd.TarZulage < 30 ? double(pd.TarZulage) : 0.0;
            temp << QVariantList{r.at(0), r.at(1), r.at(2), r.at(3), r.at(4), db::dateOf(r.at(5)), db::dateOf(r.at(6)),
                                 double(pd.PLohn) + supplement, double(pd.PGehalt),
                                 vb::isNumeric(r.at(8)) ? vb::toDouble(r.at(8)) : 0.0};
        }
        lists::fillTemp(QStringLiteral("tblPTemp"),
                        {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("vorname"),
                         QStringLiteral("ttg"), QStringLiteral("ein"), QStringLiteral("aus"), QStringLiteral("stdlohn"),
                         QStringLiteral("gehalt"), QStringLiteral("Num0")},
                        temp);
        // The count covers every active employee, including those without an account. So if staff
        // exist but none has an account, the report still runs with no rows.
        if (count == 0) {
            inform(QStringLiteral("Keine Mitarbeiter zum Stichtag %1 vorhanden.").arg(keyDate.toString(QStringLiteral("dd.MM.yyyy"))),
                   MsgIcon::Warning);
            return {};
        }
        step.number = 19315;
        // This report gets the staff statement and its values, with no Jahr or Monat fields.
        ReportRequest r;
        r.reportName = QStringLiteral("repZKtoListe");
        r.query = kReportQuery;
        r.sql = step.sql;
        r.values = values;
        fktAllReportToHost(r);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerZKtoListe"), step.sql, step.number);
    }
    return {};
}

} // namespace zy
