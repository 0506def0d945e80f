#include "personnel/reports/bkarte2.h"

#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/reports/listpattern.h"
#include "platform/locale.h"
#include "platform/money.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QHash>
#include <QLocale>
#include <QPushButton>

#include <array>
#include <stdexcept>

namespace zy {

namespace {

constexpr int kCardBound = 550;
constexpr int kAdvancesBound = 293;
const char *const kPersonal2 = "CALL Zy.prcPersonal2 (lngPNr=?, lngMandant=?, HDatum=?);";

// RepContent in the making: entries appended to a list of a fixed upper bound.
struct Content {
    QList<RepParams> entries;
    int next = 0;
    explicit Content(int bound) : entries(bound + 1) {}
    void add(const QString &name, const QVariant &value)
    {
        if (next >= entries.size())
            throw std::out_of_range("RepContent");
        entries[next++] = RepParams{name, value};
    }
};

bool isNullish(const QVariant &v) { return !vb::hasValue(v); }
double nz(const QVariant &v) { return isNullish(v) ? 0.0 : vb::toDouble(v); }
// A number as the system writes it without a format ("12,5", "150").
QString plain(double v) { return vb::toString(v); }
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QVariant dateValue(const QVariant &v) { return isNullish(v) ? vb::Null() : QVariant(db::dateOf(v)); }

db::ProcArgs monthArgs(qint32 nr, qint32 branch, int year, int month)
{
    return {{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), branch}, {QStringLiteral("lngJahr"), year},
            {QStringLiteral("lngMonat"), month}};
}

// The first row of a month procedure; the card relies on one.
QVariantList firstRow(const QSqlDatabase &db, const char *procedure, const db::ProcArgs &args, lists::ListStep &step)
{
    const QString name = QString::fromLatin1(procedure);
    step.sql = db::Procedures::callText(name, args);
    const db::ProcResult r = db::Procedures::call(db, name, args);
    if (r.isEmpty())
        throw std::runtime_error("Kein aktueller Datensatz.");
    return r.rows.first();
}

// Step 6: the eight latest assignments, a pause after the first three entries of each.
void addAssignments(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, lists::ListStep &step)
{
    fktAllMsg(QStringLiteral("Auftragsdaten laden"), -8);
    step.sql = QStringLiteral("SELECT a.ID, d.bez, a.arbort, a.sonst, a.leist01, a.MAleist01, a.MAleist31, a.MAleist02, "
                              "a.MAleist04, a.MAleist06, a.EntfWE, a.\"start\", a.ende FROM Zy.Auftrage a "
                              "JOIN Zy.tblDebit d ON (d.nr = a.nr) AND (d.gruppe = a.gruppe) "
                              "WHERE (a.persnr = ?) AND (a.Fil = ?) ORDER BY a.\"start\" DESC, a.ID DESC LIMIT 8");
    db::Result r = db::exec(db, step.sql, {nr, branch});
    int n = 0;
    while (r.next()) {
        ++n;
        const auto name = [n](int f) { return QStringLiteral("A%1F%2").arg(n).arg(f); };
        c.add(name(1), vb::toString(db::value(r, 0)) + QLatin1Char('/') + (isNullish(db::value(r, 1)) ? QString() : db::value(r, 1).toString()) +
                           QLatin1Char('/') + (isNullish(db::value(r, 2)) ? QString() : db::value(r, 2).toString()));
        c.add(name(2), dateValue(db::value(r, 11)));
        c.add(name(3), dateValue(db::value(r, 12)));
        hostPause(1000);
        const QVariant sonst = db::value(r, 3);
        c.add(name(4), isNullish(sonst) ? QVariant(QString()) : QVariant(sonst.toString().left(50)));
        c.add(name(5), twoDecimals(nz(db::value(r, 4))));
        c.add(name(6), twoDecimals(nz(db::value(r, 5))));
        c.add(name(7), db::value(r, 10));
        c.add(name(8), twoDecimals(nz(db::value(r, 8))));
        // The stored reports expect the assignment's rate here once more.
        c.add(name(9), twoDecimals(nz(db::value(r, 4))));
        fktAllMsg(QStringLiteral("Auftragsdaten laden"), n);
    }
    fktAllMsg(QString(), 0);
}

// Step 8: every day of the year with its code and hours; the year's week rows are read
// at once, the first row of a month and week counts.
void addDays(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year, const QDate &ein,
             const QDate &aus, lists::ListStep &step)
{
    struct Week {
        std::array<QVariant, 7> hours;
        std::array<QVariant, 7> codes;
    };
    step.sql = QStringLiteral("SELECT Monat, kw, T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, T2d_code, T3d_code, "
                              "T4d_code, T5d_code, T6d_code, T7d_code FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                              "AND (ID = 0) AND (Jahr = ?) ORDER BY StdID");
    QHash<int, Week> weeks;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next()) {
            const int key = vb::toLong(db::value(r, 0)) * 100 + vb::toLong(db::value(r, 1));
            if (weeks.contains(key))
                continue;
            Week w;
            for (int d = 0; d < 7; ++d) {
                w.hours[size_t(d)] = db::value(r, 2 + d);
                w.codes[size_t(d)] = db::value(r, 9 + d);
            }
            weeks.insert(key, w);
        }
    }
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();
    fktAllMsg(QStringLiteral("Stundendaten laden"), -days);
    for (int i = 0; i < days; ++i) {
        const QDate d = first.addDays(i);
        const QString name = QStringLiteral("@UFT") + two(d.month()) + two(d.day());
        QString text;
        if (d < ein || d > aus) {
            text = QStringLiteral("/");
        } else if (const auto w = weeks.constFind(d.month() * 100 + util::calendarWeek(d)); w != weeks.constEnd()) {
            const QVariant code = w->codes[size_t(d.dayOfWeek() - 1)];
            const QVariant hours = w->hours[size_t(d.dayOfWeek() - 1)];
            text = (isNullish(code) ? QString() : code.toString()) + QStringLiteral("\r\n") +
                   (isNullish(hours) ? QString() : twoDecimals(vb::toDouble(hours)));
        }
        c.add(name, text);
        fktAllMsg(QStringLiteral("Stundendaten laden"), i + 1);
    }
    fktAllMsg(QString(), 0);
}

// Step 9: the month totals and the working-time account. Returns the paid hours of each
// month (worked, sick, vacation and days off: all but the unpaid ones).
std::array<double, 12> addMonths(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year,
                                 lists::ListStep &step)
{
    std::array<double, 12> paid{};
    step.sql = QStringLiteral("SELECT monat, kto_vaz FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) AND (jahr = ?)");
    QHash<int, double> account;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next())
            account.insert(vb::toLong(db::value(r, 0)), nz(db::value(r, 1)));
    }
    fktAllMsg(QStringLiteral("Stundensummen laden"), -12);
    for (int m = 1; m <= 12; ++m) {
        const QString mm = two(m);
        const QVariantList prod = firstRow(db, "Zy.prcMitProdZ", monthArgs(nr, branch, year, m), step);
        for (const auto &[i, prefix] : {std::pair{0, "@UFS"}, std::pair{1, "@UFK"}, std::pair{2, "@UFU"}, std::pair{3, "@UFXW"}})
            c.add(QString::fromLatin1(prefix) + mm, twoDecimals(nz(prod.value(i))));
        for (int i = 0; i < 4; ++i)
            paid[size_t(m - 1)] += nz(prod.value(i));
        const QVariantList unprod = firstRow(db, "Zy.prcMitUnProdZ", monthArgs(nr, branch, year, m), step);
        for (const auto &[i, prefix] : {std::pair{0, "@UFUU"}, std::pair{1, "@UFUK"}}) {
            const double v = nz(unprod.value(i));
            c.add(QString::fromLatin1(prefix) + mm, v == 0 ? QString() : plain(v));
        }
        c.add(QStringLiteral("@UFXV") + mm, account.contains(m) ? plain(account.value(m)) : QString());
        fktAllMsg(QStringLiteral("Stundensummen laden"), m);
    }
    fktAllMsg(QString(), 0);
    return paid;
}

// Step 10: the first three states of the history valid from the year's end back. Their
// pay is the pay data's at the state's first day, the date printed beside it: what the
// master record shows for the state. The hourly wage, the supplement and the rate they
// make for the pay type.
void addRates(Content &c, const QSqlDatabase &db, PersonDataSet &payData, qint32 nr, qint32 branch,
              const QString &ttg, const QDate &last, lists::ListStep &step)
{
    const db::ProcArgs args{{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), branch},
                            {QStringLiteral("datD"), last}};
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPer3Loehne"), args);
    const db::ProcResult r = db::Procedures::call(db, QStringLiteral("Zy.prcPer3Loehne"), args);
    for (int n = 1; n <= std::min<int>(3, int(r.rows.size())); ++n) {
        const int row = n - 1;
        const QVariant from = r.value(row, QStringLiteral("GDatum"));
        const QDate first = vb::hasValue(from) ? db::dateOf(from) : QDate();
        double wage = 0, supplement = 0;
        Money rate;
        if (first.isValid()) {
            const PersonDataRecord &pay = payData.fill(nr, branch, first, 0);
            wage = pay.PLohn;
            supplement = pay.TarZulage;
            rate = accountHourRate(pay, ttg);
        }
        c.add(QStringLiteral("HistAb%1").arg(n), from);
        c.add(QStringLiteral("Entgeltgruppe%1").arg(n), r.value(row, QStringLiteral("TarName")));
        c.add(QStringLiteral("GLohn%1").arg(n), twoDecimals(wage));
        c.add(QStringLiteral("TarZulage%1").arg(n), twoDecimals(supplement));
        c.add(QStringLiteral("GesLohn%1").arg(n), twoDecimals(rate.toDouble()));
    }
}

// Step 14: up to five confirmed advances a month, and the hours-recording line.
void addAdvances(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year, lists::ListStep &step)
{
    struct Advance {
        QVariant date, desk, amount, user;
    };
    QHash<int, QList<Advance>> advances;
    step.sql = QStringLiteral("SELECT a.LohnMonat, a.AbschlDatum, a.KasseID, a.AbschBetrag, u.UsrName AS Disponent "
                              "FROM Zy.tblAbschlaege a LEFT JOIN Zy.tblZyUser u ON u.USRIDX = a.USRIDX "
                              "WHERE (a.persnr = ?) AND (a.Fil = ?) AND (a.LohnJahr = ?) AND (a.bestaetigt = 1) "
                              "ORDER BY a.AbschlID");
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next()) {
            QList<Advance> &month = advances[vb::toLong(db::value(r, 0))];
            if (month.size() < 5)
                month << Advance{dateValue(db::value(r, 1)), db::value(r, 2), db::value(r, 3), db::value(r, 4)};
        }
    }
    step.sql = QStringLiteral("SELECT Monat, SUM(COALESCE(ANleist06_anz, 0)) FROM Zy.tblStd WHERE (persnr = ?) "
                              "AND (Fil = ?) AND (Jahr = ?) GROUP BY Monat");
    QHash<int, double> recorded;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next())
            recorded.insert(vb::toLong(db::value(r, 0)), nz(db::value(r, 1)));
    }
    for (int j = 1; j <= 12; ++j) {
        const QList<Advance> month = advances.value(j);
        const auto name = [j](int n, char f) { return QStringLiteral("M%1A%2%3").arg(j).arg(n).arg(QLatin1Char(f)); };
        int n = 0;
        for (const Advance &a : month) {
            ++n;
            c.add(name(n, 'D'), a.date);
            c.add(name(n, 'B'), a.desk);
            c.add(name(n, 'S'), a.amount);
            c.add(name(n, 'Z'), a.user);
        }
        const double total = recorded.value(j);
        if (total != 0 && n < 5) {
            ++n;
            c.add(name(n, 'D'), util::lastDayOfMonth(year, j));
            c.add(name(n, 'B'), QStringLiteral("STDERF."));
            c.add(name(n, 'S'), -total);
        }
    }
}

ReportRequest cardRequest(const char *report, qint32 nr, qint32 branch, const QDate &last, const QList<RepParams> &fields)
{
    ReportRequest r;
    r.reportName = QString::fromLatin1(report);
    r.query = QString::fromLatin1(lists::kPersonListQuery);
    r.sql = QString::fromLatin1(kPersonal2);
    r.values = {nr, branch, last};
    r.fields = fields;
    return r;
}

void printCard(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 9400;
    if (!vb::isNumeric(persnr) || !vb::isNumeric(Fil))
        return;
    const qint32 nr = vb::toLong(persnr);
    const qint32 branch = vb::toLong(Fil);
    step.number = 9405;
    const ZeitraumWerte period = fktAllZeitraum(QStringLiteral("Bruttokarte für Jahr:"), 1);
    if (period.lngJahr == 0)
        return;
    const int year = period.lngJahr;
    const QDate last(year, 12, 31);

    step.number = 9410;
    fktPerGetData(nr, branch, 0, last, 1);

    step.number = 9415;
    const QSqlDatabase db = session().ensureAdo();
    step.sql = QStringLiteral("SELECT ein, aus, ttg FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)");
    QDate ein(1950, 1, 1), aus(2050, 12, 31);
    QString ttg;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch});
        if (!r.next()) {
            Prompt::message(QStringLiteral("Der Mitarbeiter %1 existiert nicht.").arg(nr), MsgIcon::Information);
            return;
        }
        if (vb::hasValue(db::value(r, 0)) && db::dateOf(db::value(r, 0)).isValid())
            ein = db::dateOf(db::value(r, 0));
        if (vb::hasValue(db::value(r, 1)) && db::dateOf(db::value(r, 1)).isValid())
            aus = db::dateOf(db::value(r, 1));
        ttg = vb::hasValue(db::value(r, 2)) ? db::value(r, 2).toString() : QString();
    }

    step.number = 9420;
    Content card(kCardBound);
    step.number = 9425;
    addAssignments(card, db, nr, branch, step);
    step.number = 9430;
    card.add(QStringLiteral("wostd"), twoDecimals(personDataRecord().AZWoche));
    step.number = 9435;
    addDays(card, db, nr, branch, year, ein, aus, step);
    step.number = 9440;
    const std::array<double, 12> paidHours = addMonths(card, db, nr, branch, year, step);
    step.number = 9445;
    // The pay figures of the card are the pay data's, as the master record shows them.
    PersonDataSet payData(0, {qMakePair(nr, branch)});
    addRates(card, db, payData, nr, branch, ttg, last, step);
    step.number = 9450;
    card.add(QStringLiteral("@UFctlJahr"), year);

    step.number = 9455;
    ReportRequest first = cardRequest("repBruttokarte2", nr, branch, last, card.entries);
    first.focusBack.reset(); // this report names no window to return to
    first.waitUntilTaken = true;
    step.sql = *first.sql;
    if (!fktAllReportToHost(first))
        return;

    step.number = 9460;
    Content advances(kAdvancesBound);
    advances.add(QStringLiteral("ctlJahr"), year);
    step.number = 9465;
    addAdvances(advances, db, nr, branch, year, step);
    step.number = 9470;
    for (int j = 1; j <= 12; ++j) {
        // The month's paid hours at the hourly rate of the pay data on its last day.
        const double hours = paidHours[size_t(j - 1)];
        const Money pay = hours == 0 ? Money()
                                     : accountHourRate(payData.fill(nr, branch, util::lastDayOfMonth(year, j), 0), ttg)
                                           .times(hours)
                                           .roundedToCent();
        advances.add(QStringLiteral("BEZUG%1").arg(j), plain(pay.toDouble()));
        const QVariantList deductions = firstRow(db, "Zy.prcBKarte22", monthArgs(nr, branch, year, j), step);
        advances.add(QStringLiteral("ABZUG%1").arg(j), plain(nz(deductions.value(0))));
    }
    step.number = 9475;
    const ReportRequest second = cardRequest("repBruttokarte22S", nr, branch, last, advances.entries);
    step.sql = *second.sql;
    fktAllReportToHost(second);
}

} // namespace

QVariant fktPerB2Karte(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step{9400, {}};
    try {
        printCard(persnr, Fil, step);
    } catch (const std::exception &) {
        fktAllMsg(QString(), 0);
        fktAllErrorHandler(QStringLiteral("fktPerB2Karte"), step.sql, step.number);
    }
    return {};
}


} // namespace zy
