/*
 * Builds three personnel lists and hands each one to the report layer. The regrouping list calls
 * one procedure for the employees of a period and a second one for every regrouping answer at
 * once. It joins the two in memory by number and branch, writes the result into the temp table,
 * and hands over the report together with the SQL of a single-employee call. The change list
 * selects the recorded master-data changes of a period, copies the columns it shares by name with
 * the temp table, and hands over its report. Both run under lists::runGuarded, and their steps
 * keep the ListStep's number and sql current; the permit list instead builds a request for the
 * host to run.
 */
#include "personnel/reports/umgruppierung.h"

#include "common/clsZyAllgemein.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"

#include <QHash>
#include <QSqlRecord>

namespace zy {

namespace {

// Both lists fill this temp table and print from it. Its schema entry also decides which change
// columns runChanges copies.
const QString kTemp = QStringLiteral("tblPTemp");

// Regrouping counts the months of employment from this day at the earliest.
const QDate kBeginning(2003, 1, 1);

// Employee rows and answer rows meet on this text key. For example, number 17 and branch 3 give
// "17/3". A value that does not convert to a number counts as 0.
QString answerKey(const QVariant &persnr, const QVariant &fil)
{
    return QString::number(persnr.toLongLong()) + QLatin1Char('/') + QString::number(fil.toLongLong());
}

// Has two early exits, a cancelled period dialog and an empty employee selection, and neither
// hands over a report. Before each stage, step.number and step.sql are set so that they name the
// stage under way.
void runRegrouping(lists::ListStep &step)
{
    step.number = 9501;
    const std::optional<ZeitraumWerte> period = lists::askPeriod(QStringLiteral("Bezugszeitraum angeben"), 0);
    if (!period)
        return;

    // The session's branch as it stands, 999999 included.
    step.number = 9502;
    const QSqlDatabase db = session().cnDAO();
    const QVariant branch = session().mandantNumber();
    // The end day of the period also serves as the reference date HDatum.
    const db::ProcArgs selection{{QStringLiteral("datD1"), period->datVon},
                                 {QStringLiteral("datD2"), period->datBis},
                                 {QStringLiteral("lngMandant"), branch},
                                 {QStringLiteral("HDatum"), period->datBis}};
    // The call text is stored before the call, so step.sql holds the call in progress.
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPerUmgrDaten"), selection);
    const db::ProcResult employees = db::Procedures::call(db, QStringLiteral("Zy.prcPerUmgrDaten"), selection);

    step.number = 9503;
    // An empty selection gives a message instead of a report. This check also ensures that
    // constLast further down never meets an empty list.
    if (employees.isEmpty()) {
        lists::inform(QStringLiteral("Keine Mitarbeiter im Auswertungszeitraum vorhanden."));
        return;
    }

    step.number = 9504;
    // The join loop below advances this progress by one for each employee.
    lists::Progress progress(QStringLiteral("Mitarbeiter auswerten..."), int(employees.rows.size()));

    // The answers of every employee at once instead of one call per employee.
    step.number = 9505;
    // Uses the same period and branch as the selection, plus kBeginning as the earliest day
    // counted.
    const db::ProcArgs all{{QStringLiteral("datD1"), period->datVon},
                           {QStringLiteral("datD2"), period->datBis},
                           {QStringLiteral("lngMandant"), branch},
                           {QStringLiteral("datBeginn"), kBeginning}};
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcTarUmgruppAlle"), all);
    const db::ProcResult answers = db::Procedures::call(db, QStringLiteral("Zy.prcTarUmgruppAlle"), all);
    // Maps each answer key to its row index in answers. If a key occurs twice, insert keeps the
    // later row.
    QHash<QString, int> answerOf;
    for (int i = 0; i < answers.rows.size(); ++i)
        answerOf.insert(answerKey(answers.value(i, 0), answers.value(i, 1)), i);

    step.number = 9506;
    QList<QVariantList> rows;
    rows.reserve(employees.rows.size());
    // Each joined row takes the employee's first six values, then answer columns 2 and 3. An
    // employee without an answer gets a null date and an empty text, so every row has eight values
    // for the eight temp columns.
    for (int i = 0; i < employees.rows.size(); ++i) {
        const QVariantList &e = employees.rows.at(i);
        const auto answer = answerOf.constFind(answerKey(e.value(0), e.value(1)));
        const bool found = answer != answerOf.cend();
        rows << QVariantList{e.value(0), e.value(1), e.value(2), e.value(3), e.value(4), e.value(5),
                             found ? answers.value(*answer, 2) : QVariant(QMetaType::fromType<QDate>()),
                             found ? answers.value(*answer, 3) : QVariant(QString(QLatin1String("")))};
        progress.done(i + 1);
    }
    step.number = 9507;
    // The column names must stay in the same order as the values in each joined row above.
    lists::fillTemp(kTemp,
                    {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name_komplett"), QStringLiteral("ein"),
                     QStringLiteral("bez"), QStringLiteral("bez2"), QStringLiteral("VDate"), QStringLiteral("Ergebnis")},
                    rows);

    step.number = 9508;
    QList<RepParams> fields = lists::content({"LTyp"});
    fields.resize(4); // entries 1 to 3 stay empty
    // The title is the fixed words followed by the period's own text. The resize above guarantees
    // that entries 1 to 3 exist even if content returns fewer.
    fields[0].strParValue = QStringLiteral("Umgruppierungsliste für ") + period->strText;

    // SQL names the regrouping of the last employee, as the list hands it on.
    step.number = 9509;
    // The employee list is not empty here because of the check above. A null number or branch
    // becomes 0 through toInt.
    const QVariantList &last = employees.rows.constLast();
    const db::ProcArgs lastCall{{QStringLiteral("lngPNr"), last.value(0).toInt()},
                                {QStringLiteral("lngMandant"), last.value(1).toInt()},
                                {QStringLiteral("datD1"), period->datBis},
                                {QStringLiteral("datBeginn"), kBeginning}};
    // The report prints from the temp table. The handed-over SQL and values describe one call of
    // the single-employee procedure.
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repUmgruppierungsliste");
    handOff.query = kTemp;
    handOff.sql = db::Procedures::callText(QStringLiteral("Zy.prcTarUmgrupp"), lastCall);
    // Values are appended in the same order as the named arguments of the call text.
    for (const db::ProcArg &a : lastCall)
        handOff.values << a.value;
    handOff.fields = fields;
    step.sql = handOff.sql;
    lists::handOver(handOff);
}

// Checks, in order, that employees are shown, that there is a list branch, and that a period was
// chosen; each missing answer ends quietly. It then selects the changes, copies them into the temp
// table and hands over the report.
void runChanges(const QVariant &callerBranch, lists::ListStep &step)
{
    step.number = 9521;
    if (!lists::employeesShown())
        return;
    const std::optional<qint32> branch = lists::listBranch(callerBranch);
    if (!branch)
        return;
    step.number = 9522;
    const std::optional<ZeitraumWerte> period = lists::askPeriod(QStringLiteral("Liste der Stammdatenänderungen"), 0);
    if (!period)
        return;

    step.number = 9523;
    // The LEFT JOIN keeps a change whose state has no match in Staaten; its staat_tx is then null.
    QString sql = QStringLiteral("SELECT z.*, s.staat_tx FROM Zy.tblPZData z LEFT JOIN Zy.Staaten s ON s.staat = z.staat "
                                 "WHERE (z.VDate >= ?) AND (z.VDate <= ?)");
    QVariantList values{period->datVon, period->datBis};
    // The branch condition and its value are added together, so the placeholders and values stay
    // in step.
    if (!lists::allBranches()) {
        sql += QStringLiteral(" AND (z.Fil = ?)");
        values << *branch;
    }
    // After date, branch and person, the row id decides, so changes with equal keys keep a fixed
    // order.
    sql += QStringLiteral(" ORDER BY z.VDate, z.Fil, z.persnr, z.PZDataID;");
    step.sql = sql;
    db::Result q = db::exec(session().cnDAO(), sql, values);

    // Every column of the temp table that the selection has too, by name.
    step.number = 9524;
    // Walks the temp table's columns in schema order and keeps only those the result also has,
    // with the result index of each. Result columns without a temp column are dropped.
    const QSqlRecord record = q.record();
    QStringList columns;
    QList<int> sources;
    for (const schema::Column &c : schema::findTable(schema::Store::Temp, kTemp)->columns) {
        const int source = record.indexOf(QString::fromLatin1(c.name));
        if (source < 0)
            continue;
        columns << QString::fromLatin1(c.name);
        sources << source;
    }
    step.number = 9525;
    QList<QVariantList> rows;
    // Each row's values are taken in the temp-column order collected above, so they line up with
    // columns.
    while (q.next()) {
        QVariantList row;
        row.reserve(sources.size());
        for (int source : sources)
            row << q.value(source);
        rows << row;
    }
    q.release();
    step.number = 9526;
    // No change in the period gives a message naming the period, and no report.
    if (rows.isEmpty()) {
        lists::nothingFound(QStringLiteral("Keine Stammdatenänderungen in "), *period);
        return;
    }
    // A row that cannot be copied ends the list with the error report: a list that lacks
    // rows is never printed as whole.
    step.number = 9527;
    lists::fillTemp(kTemp, columns, rows);

    step.number = 9528;
    QList<RepParams> fields = lists::content({"Monat", "Jahr"});
    // The header fields are the month and year of the chosen period.
    fields[0].strParValue = int(period->intMonat);
    fields[1].strParValue = qint32(period->lngJahr);
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repMAAenderungsliste");
    // The report receives the same SQL text and values as the selection itself.
    handOff.sql = sql;
    handOff.values = values;
    handOff.fields = fields;
    step.number = 9529;
    lists::handOver(handOff);
}

} // namespace

QVariant fktPerUmgruppierungsliste()
{
    // The base number 9500 precedes the step numbers 9501 and up that runRegrouping sets.
    lists::runGuarded(QStringLiteral("fktPerUmgruppierungsliste"), 9500, runRegrouping);
    return {};
}

QVariant fktPerAenderungsliste(const QVariant &branch)
{
    // The caller's branch is passed on to runChanges. Its steps count on from the base 9520.
    lists::runGuarded(QStringLiteral("fktPerAenderungsliste"), 9520,
                      [&](lists::ListStep &step) { runChanges(branch, step); });
    return {};
}

// Checks only that employees are shown; no temp table is involved. The host runs the procedure
// with today, the 60-day lead and the session's branch, and the header repeats the lead and
// today's date as day.month.four-digit year.
QVariant fktPerErlaubnisListe()
{
    if (!lists::employeesShown())
        return {};
    constexpr int kLeadDays = 60;
    const QDate today = Clock::today();
    clsZyAllgemein allg;
    ReportRequest request;
    request.reportName = QStringLiteral("Mitarbeiter_Erlaubnisse");
    request.query = std::nullopt; // the host runs SQL itself
    request.sql = QStringLiteral("CALL Zy.prcMAErlaubnisse (datStichtag=?, lngVorlauf=?, lngMandant=?);");
    // The order follows the placeholders datStichtag, lngVorlauf and lngMandant.
    request.values = {today, kLeadDays, session().mandantNumber()};
    request.fields = QList<RepParams>{{QStringLiteral("VBez"), allg.fktPsyGet(0, 1)},
                                      {QStringLiteral("VAnschrift"), allg.PsyVAnschrift()},
                                      {QStringLiteral("Frist"), kLeadDays},
                                      {QStringLiteral("Stichtag"), today.toString(QStringLiteral("dd.MM.yyyy"))}};
    fktAllReportToHost(request);
    return {};
}

} // namespace zy
