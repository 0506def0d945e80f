/*
 * Prints the month lists of entries, exits, ending fixed terms and health examinations.
 * runEinAusList looks the list kind up in kEinAusKinds and settles the branch and the month.
 * select then reads the rows, either through the kind's statement or its procedure, in the column
 * order of the kind's list. The rows go into tblPTemp, and the report gets the month, year and
 * title fields, the selection statement with its values, and the sort column. fktPerEinAusListe
 * runs all this under lists::runGuarded, starting at step 19900.
 */
#include "personnel/reports/einauslisten.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/reports/listpattern.h"
#include "platform/variant.h"

#include <optional>
#include <stdexcept>

namespace zy {

namespace {

// What the list kinds differ in: a statement over tblPers (with the branch only when
// the session stands for one) or a procedure called with the list's branch.
struct EinAusKind {
    int kind;
    const char *select;    // nullptr: the procedure
    const char *branchSql; // the branch condition of the select
    const char *procedure; // of one branch; nullptr: the select
    const char *procedureAll; // of every branch, for a session of every branch
    const char *columns;   // copied into tblPTemp, "|"-separated
    const char *missing;   // the message of an empty month, before the period text
    const char *title;
    const char *report;
};

constexpr auto kExaminationColumns = "Fil|persnr|name|vorname|ein|aus|geschl|ort|plz|adresse|GKarte|GUnt|GiltBis|GiltBis2|"
                                     "Ergebnis|Unters|Arzt|Disponent|TarName";

// Looked up by the kind field, not by position, and kind 2 has no entry. Each select's column
// order must match its columns string, because select reads rows by position.
constexpr EinAusKind kEinAusKinds[] = {
    {0, "SELECT Fil, persnr, name, vorname, ein, aus, BefristetBis FROM Zy.tblPers WHERE (ein >= ?) AND (ein <= ?)",
     " AND (Fil = ?)", nullptr, nullptr, "Fil|persnr|name|vorname|ein|aus|BefristetBis", "Keine Eintritte in ",
     "Mitarbeiter-Eintritte", "repMAEintritte"},
    // The remaining vacation of the month's account row, empty without one.
    {1,
     "SELECT tblPers.persnr, tblPers.Fil, name, vorname, ein, aus, (SELECT kto_url FROM Zy.AZKto k "
     "WHERE (k.Fil = tblPers.Fil) AND (k.persnr = tblPers.persnr) AND (k.jahr = ?) AND (k.monat = ?)) AS RestUrl "
     "FROM Zy.tblPers tblPers WHERE (aus IS NOT NULL) AND (aus >= ?) AND (aus <= ?)",
     " AND (tblPers.Fil = ?)", nullptr, nullptr, "persnr|Fil|name|vorname|ein|aus|RestUrl", "Keine Austritte in ",
     "Mitarbeiter-Austritte", "repMAAustritte"},
    {3, nullptr, nullptr, "Zy.prcPerBefristungen", "Zy.prcPerBefristungen",
     "Fil|persnr|name|vorname|ein|aus|BefristetBis", "Keine auslaufenden Befristungen in ", "Mitarbeiter-Befristungen",
     "repMAEintritte"},
    {4, nullptr, nullptr, "Zy.prcGUntFilListe", "Zy.prcGUntListe", kExaminationColumns,
     "Keine Mitarbeiter mit Gesundheitsuntersuchungen in ", "Gesundheitsuntersuchungen", "repGUnt"},
    {5, nullptr, nullptr, "Zy.prcGUntFaeFilListe", "Zy.prcGUntFaeListe", kExaminationColumns,
     "Keine Mitarbeiter mit Gesundheitsuntersuchungen in ", "Gesundheitsuntersuchungen", "repGUnt"},
};

const EinAusKind *einAusKindOf(const QVariant &argument)
{
    // A non-numeric argument becomes -1, which matches no entry, so the caller throws "Unbekannte
    // Listenart."
    const int number = vb::isNumeric(argument) ? vb::toLong(argument) : -1;
    for (const EinAusKind &k : kEinAusKinds)
        if (k.kind == number)
            return &k;
    return nullptr;
}

// The selection's statement, its values and the rows read, the columns in the order of
// the kind's list.
struct Selection {
    QString sql;
    QVariantList values;
    QList<QVariantList> rows;
};

Selection select(const EinAusKind &k, qint32 branch, const ZeitraumWerte &period, lists::ListStep &step)
{
    Selection s;
    const QStringList columns = QString::fromLatin1(k.columns).split(QLatin1Char('|'));
    const QSqlDatabase db = session().cnDAO();
    if (k.select) {
        s.sql = QString::fromLatin1(k.select);
        // The exit list's subselect has its year and month placeholders ahead of the date range,
        // so these are bound first. For kind 1 the values run year, month, from, to, then the
        // branch.
        if (k.kind == 1)
            s.values << period.lngJahr << period.intMonat;
        s.values << period.datVon << period.datBis;
        // Only a session of one branch narrows the statement. For every branch, both the condition
        // and the branch value are left out.
        if (!lists::allBranches()) {
            s.sql += QLatin1String(k.branchSql);
            s.values << branch;
        }
        s.sql += QLatin1Char(';');
        step.sql = s.sql;
        db::Result r = db::exec(db, s.sql, s.values);
        while (r.next()) {
            QVariantList row;
            // Columns are read by position, as many as the kind's list names.
            for (int i = 0; i < columns.size(); ++i)
                row << db::value(r, i);
            s.rows << row;
        }
        return s;
    }
    // Sessions of every branch call procedureAll; both procedures still receive the branch as
    // lngMandant.
    const QString procedure = QString::fromLatin1(lists::allBranches() ? k.procedureAll : k.procedure);
    const db::ProcArgs args{{QStringLiteral("lngMandant"), branch},
                            {QStringLiteral("datD1"), period.datVon},
                            {QStringLiteral("datD2"), period.datBis}};
    s.sql = db::Procedures::callText(procedure, args);
    // Mirrors the procedure arguments, so the hand-off carries the same values as the call text.
    s.values = {branch, period.datVon, period.datBis};
    step.sql = s.sql;
    const db::ProcResult result = db::Procedures::call(db, procedure, args);
    QList<int> indexes;
    // Procedure columns are found by name. Any listed column the result lacks throws "Spalte fehlt
    // im Ergebnis." before a single row is copied.
    for (const QString &c : columns) {
        indexes << result.columnIndex(c);
        if (indexes.back() < 0)
            throw std::runtime_error("Spalte fehlt im Ergebnis.");
    }
    for (const QVariantList &from : result.rows) {
        QVariantList row;
        for (int i : indexes)
            row << from.value(i);
        s.rows << row;
    }
    return s;
}

void runEinAusList(const QVariant &branchArgument, const QVariant &kindArgument, const QVariant &order, lists::ListStep &step)
{
    // A session that shows no employees ends the list without a message, before the kind is even
    // checked.
    if (!lists::employeesShown())
        return;
    const EinAusKind *k = einAusKindOf(kindArgument);
    if (!k)
        throw std::runtime_error("Unbekannte Listenart.");
    step.number = 19901;
    const std::optional<qint32> branch = lists::listBranch(branchArgument);
    if (!branch)
        return;

    step.number = 19902;
    const std::optional<ZeitraumWerte> period = lists::askPeriod(QStringLiteral("Liste der Eintritte und Austritte"), 0);
    if (!period)
        return;

    step.number = 19903;
    TempTable temp = fktTempDBOpenTable(QStringLiteral("tblPTemp"));

    // One number per kind, for example 19914 for the examinations done.
    step.number = 19910 + k->kind;
    const Selection s = select(*k, *branch, *period, step);
    // An empty month only gets the kind's message with the period text; the temp table opened
    // above stays without rows.
    if (s.rows.isEmpty()) {
        step.number = 19920;
        lists::nothingFound(QString::fromUtf8(k->missing), *period);
        return;
    }

    step.number = 19921;
    QStringList columns = QString::fromLatin1(k->columns).split(QLatin1Char('|'));
    // The remaining vacation is stored in the temp table's Num0 column.
    columns.replaceInStrings(QStringLiteral("RestUrl"), QStringLiteral("Num0"));
    temp.addRows(columns, s.rows);

    step.number = 19925;
    QList<RepParams> fields = lists::content({"Monat", "Jahr", "ctlTitel"});
    fields[0].strParValue = int(period->intMonat);
    fields[1].strParValue = period->lngJahr;
    fields[2].strParValue = QString::fromUtf8(k->title);

    step.number = 19930;
    lists::HandOff handOff;
    handOff.report = QString::fromLatin1(k->report);
    handOff.sql = s.sql;
    handOff.values = s.values;
    handOff.fields = fields;
    // Only exactly "N" sorts by name; anything else, including empty, sorts by persnr.
    handOff.sortField = order.toString() == QLatin1String("N") ? QStringLiteral("name") : QStringLiteral("persnr");
    lists::handOver(handOff);
}

} // namespace

QVariant fktPerEinAusListe(const QVariant &branch, const QVariant &kind, const QVariant &order)
{
    // The lambda's step starts at 19900 and carries the numbers set inside runEinAusList to the
    // error report.
    lists::runGuarded(QStringLiteral("fktPerEinAusListe"), 19900,
                      [&](lists::ListStep &step) { runEinAusList(branch, kind, order, step); });
    return {};
}

} // namespace zy
