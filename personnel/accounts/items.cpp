/*
 * Creates issue rows and catalogue items for things handed to employees, posts an issue's deposit
 * into a pay month through the procedure Zy.prcKautBuchen, and passes the receipt and the exit
 * lists to the host's report hand-off. Each public routine keeps a lists::ListStep whose statement
 * text and step number go to fktAllErrorHandler when anything throws, and each returns an empty
 * QVariant. The deposit posting works in a fixed order. It reads the stored row together with a
 * flag telling whether the row still matches the window's copy, picks retention or refund from the
 * stored values, asks for the month, and only then calls the procedure. The two fktPerKautBuchen
 * overloads differ only in whether that window copy is passed.
 */
#include "personnel/accounts/items.h"

#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/registry.h"
#include "database/sqlparts.h"
#include "database/textcompare.h"
#include "common/forms/griddatacontrol.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QDate>
#include <stdexcept>

namespace zy {

namespace {

using lists::inform;

// A flag read as the grid shows it: Null is neither set nor clear.
std::optional<bool> flag(const QVariant &v)
{
    // Null and Empty give nullopt, so the posting conditions, which compare with true and false,
    // reject a row whose flag was never set. Any nonzero number counts as set.
    if (!vb::hasValue(v))
        return std::nullopt;
    return vb::toDouble(v) != 0;
}

// The month of the posting, asked until it is given or the user gives up.
std::optional<ZeitraumWerte> bookingMonth(const QDate &proposed)
{
    // fktAllZeitraum reports a cancelled choice with a year of 0. Answering No to "Abbrechen?"
    // shows the month dialog again; answering Yes returns nullopt, and then nothing is posted.
    for (;;) {
        const ZeitraumWerte month = fktAllZeitraum(QStringLiteral("Kaution soll in den folgenden Monat gebucht werden:"), 0, proposed);
        if (month.lngJahr != 0)
            return month;
        if (Prompt::message(QStringLiteral("Abbrechen?"), MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle()) ==
            MsgResult::Yes)
            return std::nullopt;
    }
}

} // namespace

QVariant fktPerAusgNeu(const QVariant &varPNr, const QVariant &varMandant, int intModus)
{
    lists::ListStep step;
    try {
        // personOfCall yields the employee number and branch as first and second. A missing key,
        // or a master record not on kind 0, ends the call without writing.
        const auto key = personOfCall(varPNr, varMandant);
        if (!key || personnel().personKind != 0)
            return {};
        const QSqlDatabase db = session().cnDAO();
        if (intModus == 0) {
            step.sql = QStringLiteral("INSERT INTO Zy.tblAusgL (Sache, SN, persnr, Fil, Ausgabe) VALUES (?, ?, ?, ?, ?)");
            // Mode 0 writes through writeForPerson, which gets the text to show when no row was
            // created. The new row carries the placeholder name, the session's SN from
            // psyValue(16), the person's key and today as issue date.
            writeForPerson(
                db, PersonKind::Employee, key->first, key->second,
                [&] {
                    db::exec(db, step.sql,
                             {QStringLiteral("[Neue Ausgabe]"), session().psyValue(16), key->first, key->second, Clock::today()});
                },
                QStringLiteral("Es wurde kein Ausgabevorgang angelegt."));
        } else if (intModus == 1) {
            // Mode 1 adds a catalogue item with value 0 directly. Any other mode writes nothing.
            step.sql = QStringLiteral("INSERT INTO Zy.tblSachen (SachBeschr, Wert) VALUES (?, 0)");
            db::exec(db, step.sql, {QStringLiteral("[Neue Sache]")});
        }
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAusgNeu"), step.sql, step.number);
    }
    return {};
}

namespace {

// The columns of an issue row that its posting reads.
const char *const kPostingColumns[] = {"Wert", "Ausgabe", "GebuchtE", "Rckgabe", "GebuchtR"};

// The posting's columns of an issue row as the window shows it.
QList<ShownCell> postingCells(const QSqlRecord &shown)
{
    QList<ShownCell> cells;
    for (const char *column : kPostingColumns)
        cells << ShownCell{QLatin1String(column), shown.value(QLatin1String(column))};
    return cells;
}

void tellNotPosted(RowAsRead why)
{
    tellCommandNotDone(why, QStringLiteral("Die Kaution wurde nicht gebucht; die Liste wurde neu gelesen."));
}

// varALNr and varSN are the key of the issue row. shown is null for the overload without a window
// copy.
QVariant postDeposit(const QVariant &varALNr, const QVariant &varSN, const QSqlRecord *shown)
{
    lists::ListStep step;
    try {
        step.number = 25300;
        if (!vb::isNumeric(varALNr) || !vb::isNumeric(varSN))
            return {};
        step.number = 25301;
        const QSqlDatabase db = session().ensureAdo();
        // Whether the row still holds what the window shows of it.
        QStringList held{QStringLiteral("1 = 1")};
        QVariantList values;
        if (shown)
            for (const char *column : kPostingColumns)
                held << db::sql::holdsShown(db::engineOf(db), QLatin1String(column), shown->value(QLatin1String(column)), values);
        step.sql = QStringLiteral("SELECT Wert, Ausgabe, GebuchtE, Rckgabe, GebuchtR, CASE WHEN %1 THEN 1 ELSE 0 END "
                                  "FROM Zy.tblAusgL WHERE (ALNr = ?) AND (SN = ?)")
                       .arg(held.join(QStringLiteral(" AND ")));
        // The comparison parameters come first because the CASE stands before the WHERE in the
        // statement; ALNr and SN follow them.
        db::Result row = db::exec(db, step.sql, values + QVariantList{vb::toLong(varALNr), vb::toLong(varSN)});
        // A missing row is reported only when a window copy was given. The plain overload returns
        // silently.
        if (!row.next()) {
            if (shown)
                tellNotPosted(RowAsRead::DeletedElsewhere);
            return {};
        }
        // Column 5 is the CASE result: 0 means at least one posting column differs from the
        // window's copy.
        if (row.value(5).toInt() == 0) {
            tellNotPosted(RowAsRead::ChangedElsewhere);
            return {};
        }
        step.number = 25305;
        const std::optional<Money> value = db::moneyOf(row.value(0));
        if (!value) {
            inform(QStringLiteral("Bitte geben Sie einen Wert an!"));
            return {};
        }
        // The kind of posting follows the stored row; a Null flag meets no condition.
        step.number = 25306;
        const QDate out = db::dateOf(row.value(1)), back = db::dateOf(row.value(3));
        const std::optional<bool> retained = flag(row.value(2)), refunded = flag(row.value(4));
        row.release();
        Money amount;
        QDate booked;
        // Retention applies while the item is out: issue date set, no return date, neither flag
        // set. The value is deducted on the issue date, so a value of 50 posts -50. Refund applies
        // once retention is marked and both dates are present: the value is paid back on the
        // return date. A Null flag matches neither case.
        if (retained == false && out.isValid() && !back.isValid() && refunded == false) {
            amount = -*value;
            booked = out;
        } else if (retained == true && out.isValid() && back.isValid() && refunded == false) {
            amount = *value;
            booked = back;
        } else {
            inform(QStringLiteral("Es fehlt ein Datum oder der Vorgang war bereits verbucht."));
            return {};
        }
        step.number = 25310;
        // The chosen date only proposes the month. The user may take another month or give up.
        const std::optional<ZeitraumWerte> month = bookingMonth(booked);
        if (!month)
            return {};
        step.number = 25312;
        // lngKW is the calendar week of the chosen month's last day. lngSN is the session's SN, as
        // for new issue rows.
        const db::ProcArgs args{{QStringLiteral("lngALNr"), vb::toLong(varALNr)},
                                {QStringLiteral("lngALSN"), vb::toLong(varSN)},
                                {QStringLiteral("dblWert"), db::moneyValue(amount)},
                                {QStringLiteral("lngJahr"), month->lngJahr},
                                {QStringLiteral("lngMonat"), month->intMonat},
                                {QStringLiteral("lngKW"), util::calendarWeek(util::lastDayOfMonth(month->lngJahr, month->intMonat))},
                                {QStringLiteral("lngSN"), session().psyValue(16)}};
        step.sql = db::Procedures::callText(QStringLiteral("Zy.prcKautBuchen"), args);
        // The first cell of the procedure's result is its answer code, which decides the message
        // below.
        const int answer = db::Procedures::call(db, QStringLiteral("Zy.prcKautBuchen"), args).value(0, 0).toInt();
        step.number = 25315;
        // Any answer other than 0, 1 or 3 is checked against the stored row again when a window
        // copy was given, to tell a deletion or change apart from a posting made elsewhere.
        // Without a copy it is reported as already posted.
        if (answer == 0)
            inform(QStringLiteral("Kaution gebucht."));
        else if (answer == 1)
            inform(QStringLiteral("Der Monat %1 war bereits abgerechnet. Buchungen sind nicht mehr möglich.").arg(month->intMonat),
                   MsgIcon::Warning);
        else if (answer == 3)
            // Its value was changed elsewhere while the month was asked for.
            tellNotPosted(RowAsRead::ChangedElsewhere);
        else if (const RowAsRead why = shown ? holdRowAsRead(db, QStringLiteral("Zy.tblAusgL"),
                                                             {QStringLiteral("ALNr"), QStringLiteral("SN")},
                                                             {vb::toLong(varALNr), vb::toLong(varSN)}, postingCells(*shown))
                                             : RowAsRead::Done;
                 why != RowAsRead::Done)
            // Deleted, or changed otherwise, while the month was asked for.
            tellNotPosted(why);
        else
            // Another workstation posted it meanwhile.
            inform(QStringLiteral("Es fehlt ein Datum oder der Vorgang war bereits verbucht."));
    } catch (const std::exception &) {
        // Failures are reported under the public name fktPerKautBuchen, whichever overload ran.
        fktAllErrorHandler(QStringLiteral("fktPerKautBuchen"), step.sql, step.number);
    }
    return {};
}

} // namespace

// This overload skips every comparison with a window's copy.
QVariant fktPerKautBuchen(const QVariant &varALNr, const QVariant &varSN) { return postDeposit(varALNr, varSN, nullptr); }

QVariant fktPerKautBuchen(const QVariant &varALNr, const QVariant &varSN, const QSqlRecord &shown)
{
    return postDeposit(varALNr, varSN, &shown);
}

// intModus 0 prints one employee's receipt. Modes 1 and 2 take the same path: numeric varPNr and
// varMandant give a year and a month, and anything else lists every employee with items still out.
// Other modes do nothing.
QVariant fktAbrAusgabeliste(int intModus, const QVariant &varPNr, const QVariant &varMandant)
{
    lists::ListStep step;
    try {
        const QSqlDatabase db = session().cnDAO();
        if (intModus == 0) {
            step.number = 1900;
            // The receipt is only for employees, and both key parts must be numeric.
            if (personnel().personKind != 0 || !vb::isNumeric(varPNr) || !vb::isNumeric(varMandant))
                return {};
            const qint32 persnr = vb::toLong(varPNr), fil = vb::toLong(varMandant);
            // Mode 2 of fktAllZeitraum asks for a single key date; a year of 0 means the user
            // cancelled.
            const ZeitraumWerte day = fktAllZeitraum(QStringLiteral("Stichtag"), 2);
            if (day.lngJahr == 0)
                return {};
            step.number = 1902;
            const db::ProcArgs args{{QStringLiteral("lngMandant"), fil},
                                    {QStringLiteral("lngPNr"), persnr},
                                    {QStringLiteral("datStichtag"), day.datVon}};
            step.sql = db::Procedures::callText(QStringLiteral("Zy.prcAusgWert"), args);
            // The procedure's total for branch, employee and key date goes to the report as field
            // GesWert, with a Null result read as zero.
            const Money total = db::moneyOrZero(db::Procedures::call(db, QStringLiteral("Zy.prcAusgWert"), args).value(0, 0));
            step.number = 1904;
            ReportRequest r;
            r.reportName = QStringLiteral("repPersonalSachen");
            r.query = QStringLiteral("qryASAPersonalliste");
            r.sql = QStringLiteral("SELECT * FROM Zy.qryAusgabeliste WHERE (persnr = ?) AND (Fil = ?)");
            r.values = {persnr, fil};
            r.fields = QList<RepParams>{{QStringLiteral("GesWert"), total.toDouble()}};
            // step.sql now holds the report's statement, so an error during the hand-off names
            // that statement.
            step.sql = *r.sql;
            fktAllReportToHost(r);
            return {};
        }
        if (intModus != 1 && intModus != 2)
            return {};
        step.number = 1907;
        // The year is taken from varPNr and the month from varMandant; without both as numbers the
        // list covers all open issues.
        const bool month = vb::isNumeric(varPNr) && vb::isNumeric(varMandant);
        const int year = month ? vb::toLong(varPNr) : 0, monthNumber = month ? vb::toLong(varMandant) : 0;
        const QString title = month ? QStringLiteral("Ausgabe-Monatsliste") : QStringLiteral("Ausgabeliste (gesamt)");
        // The deposits posted into each employee's week rows come along, summed exactly.
        QVariantList values;
        QString where;
        // The month list takes persons whose exit date aus lies between the month's first and last
        // day. The total list takes persons with at least one issue row in the same branch that
        // has no return date.
        if (month) {
            where = QStringLiteral("(p.persnr > 0) AND (p.aus >= ?) AND (p.aus <= ?)");
            values = {QDate(year, monthNumber, 1), util::lastDayOfMonth(year, monthNumber)};
        } else {
            where = QStringLiteral("(p.persnr > 0) AND EXISTS (SELECT 1 FROM Zy.tblAusgL l WHERE (l.persnr = p.persnr) "
                                   "AND (l.Fil = p.Fil) AND (l.Rckgabe IS NULL))");
        }
        // Unless all branches are listed, only the session's branch is read; its number becomes
        // the last parameter.
        if (!lists::allBranches()) {
            where += QStringLiteral(" AND (p.Fil = ?)");
            values << session().mandantNumber();
        }
        // moneySumUnitsSql sums ANleist08_anz over each person's week rows with ID 0 in whole
        // units, and moneyFromUnits turns the sum back into money below. Rows are sorted by name,
        // then by key.
        step.sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname, p.ein, p.aus, s.posted FROM Zy.tblPers p "
                                  "LEFT JOIN (SELECT persnr, Fil, %1 AS posted FROM Zy.tblStd WHERE ID = 0 GROUP BY persnr, Fil) s "
                                  "ON (s.persnr = p.persnr) AND (s.Fil = p.Fil) WHERE %2 ORDER BY %3, p.persnr, p.Fil")
                       .arg(db::moneySumUnitsSql(QStringLiteral("ANleist08_anz")), where,
                            db::byName(db::engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")}));
        // An impossible month, such as 13, ends the call before the statement runs.
        if (month && !QDate(year, monthNumber, 1).isValid())
            return {};
        db::Result rows = db::exec(db, step.sql, values);
        step.number = 1910;
        QList<QVariantList> temp;
        while (rows.next())
            temp << QVariantList{rows.value(0), rows.value(1), rows.value(2), rows.value(3), db::dateOf(rows.value(4)),
                                 db::dateOf(rows.value(5)), db::moneyValue(db::moneyFromUnits(rows.value(6)))};
        // The rows are copied into the temporary table tblStdTemp, with the summed deposit as
        // LWert.
        lists::fillTemp(QStringLiteral("tblStdTemp"),
                        {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("vorname"),
                         QStringLiteral("ein"), QStringLiteral("aus"), QStringLiteral("LWert")},
                        temp);
        const qsizetype count = temp.size();
        // With no row the user is told and no report is started; the message shows the year and
        // month as read, which are 0 for the total list.
        if (count == 0) {
            inform(QStringLiteral("Keine Austritte im Monat %1/%2.").arg(monthNumber).arg(year));
            return {};
        }
        step.number = 1918;
        ReportRequest r;
        r.reportName = QStringLiteral("repAusgabeMonatsliste");
        r.query = QStringLiteral("qryASAPersonalliste");
        // The report gets the same statement and parameters that filled the temporary table, plus
        // the title and three empty field pairs.
        r.sql = step.sql;
        r.values = values;
        const RepParams empty{QString(), QString()};
        r.fields = QList<RepParams>{{QStringLiteral("ctlTitel"), title}, empty, empty, empty};
        fktAllReportToHost(r);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktAbrAusgabeliste"), step.sql, step.number);
    }
    return {};
}

} // namespace zy
