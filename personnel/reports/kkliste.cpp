/*
 * Builds the health insurer lists. runList takes a ListKind from kKinds by the caller's kind
 * number and asks for a period where that kind needs one. It reads the persons either with a
 * SELECT built by selection or through the procedure prcKKNeuMonat, copies them into tblPTemp and
 * hands the statement and the report field to the host for "repKKListe". For employee kinds,
 * prcPHistSetAll is called with the period's first day before the SELECT, which then joins
 * tblPStand on that same date. step.number and step.sql are set before each stage, so runGuarded,
 * which wraps the run in fktPerKKListe, reports the stage a failure happened in.
 */
#include "personnel/reports/kkliste.h"

#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/reports/listpattern.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <stdexcept>

namespace zy {

namespace {

// What the list kinds differ in. The persons come from a person table joined with the
// insurer table, or from the additions procedure.
struct ListKind {
    // Step number reported while this kind runs; kinds with prepareHistory report step + 1 during
    // the procedure call.
    int step;
    const char *promptTitle; // nullptr: no period asked
    // A negative mode skips askPeriod and leaves the period default-constructed; mode 4 still goes
    // through askPeriod, with an empty title.
    int promptMode;          // 0 month, 4 today without asking
    bool prepareHistory;     // employees: the state prepared for the period's first day
    const char *table;       // nullptr: prcKKNeuMonat
    // Keeps only persons who entered by the period's last day and had not left before its first
    // day.
    bool activeInPeriod;
    bool withoutUnknown;     // leaves out "[unbekannt]"
    const char *title;
    bool titleWithPeriod;
    // Inserted into the "Keine ... im Monat vorhanden." message when no rows come back.
    const char *word;
};
// Indexed directly by the caller's kind number, so the order of the entries is the kind numbering
// 0 to 4.
constexpr ListKind kKinds[] = {
    {19403, "Krankenkassenliste für Monat", 0, true, "tblPers", true, false, "Krankenkassenliste für ", true, "Mitarbeiter"},
    {19405, nullptr, 4, true, "tblPers", false, false, "Krankenkassenliste", false, "Mitarbeiter"},
    {19407, nullptr, -1, false, "tblBew", false, true, "Krankenkassenliste Bewerber (ohne '[unbekannt]')", false,
     "Bewerber"},
    {19408, nullptr, -1, false, "tblKlienten", false, true, "Krankenkassenliste Klienten (ohne '[unbekannt]')", false,
     "Klienten"},
    {19409, "Krankenkassen-Zugangsliste für Monat", 0, false, nullptr, false, false, "Krankenkassen-Zugänge für ", true,
     "neuen Krankenkassen"},
};

// Names of the first six tblPTemp columns, in the order the SELECT returns the person columns.
const char *const kColumns[] = {"persnr", "Fil", "name", "vorname", "ein", "aus"};

// The SQL with ? placeholders and its values in placeholder order; kept so the same statement goes
// on to the report.
struct Statement {
    QString sql;
    QVariantList values;
};

// The SELECT of kinds 0 to 3: employees read through the state prepared for the date
// (the insurer valid then), the other kinds through their own rows.
Statement selection(const ListKind &k, qint32 branch, bool allBranches, const ZeitraumWerte &period)
{
    Statement s;
    const bool employees = k.prepareHistory;
    s.sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname, p.ein, p.aus, k.kkBezeichn FROM Zy.%1 p ")
                .arg(QLatin1String(k.table));
    // The LEFT JOIN keeps persons without a state row for that date, and COALESCE then falls back
    // to the person's own kk. The inner JOIN on Krankenkassen drops persons whose code has no
    // insurer row.
    if (employees) {
        s.sql += QStringLiteral("LEFT JOIN Zy.tblPStand s ON (s.Stichtag = ?) AND (s.PersArt = 0) "
                                "AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) "
                                "JOIN Zy.Krankenkassen k ON k.kk = COALESCE(s.kk, p.kk) ");
        // The JOIN's placeholder comes first in the text, so datVon must be appended before any
        // WHERE value.
        s.values << period.datVon;
    } else {
        s.sql += QStringLiteral("JOIN Zy.Krankenkassen k ON k.kk = p.kk ");
    }
    s.sql += QStringLiteral("WHERE (p.persnr > 0)");
    if (k.activeInPeriod) {
        // For March: ein <= 31 March and aus >= 1 March or empty, so someone leaving on 15 March
        // is listed and someone entering on 1 April is not.
        s.sql += QStringLiteral(" AND (p.ein <= ?) AND ((p.aus >= ?) OR (p.aus IS NULL))");
        s.values << period.datBis << period.datVon;
    }
    if (k.withoutUnknown) {
        s.sql += QStringLiteral(" AND (p.kk <> ?)");
        s.values << QStringLiteral("[unbekannt]");
    }
    if (!allBranches) {
        s.sql += QStringLiteral(" AND (p.Fil = ?)");
        s.values << branch;
    }
    return s;
}

void runList(const QVariant &branchArgument, const QVariant &kindArgument, lists::ListStep &step)
{
    // With all branches selected and a non-numeric caller branch there is no branch, and the list
    // ends without a message.
    const std::optional<qint32> branch = lists::listBranch(branchArgument);
    if (!branch)
        return;

    step.number = 19401;
    // The single report field ctlLTyp; stored in the session now and again once its title is set.
    QList<RepParams> content = lists::content({"ctlLTyp"});
    SessionState &st = session();
    st.repContent = content;

    step.number = 19402;
    // A non-numeric kind becomes -1, so it fails the range check just like kind 5.
    const int kindNumber = vb::isNumeric(kindArgument) ? vb::toLong(kindArgument) : -1;
    if (kindNumber < 0 || kindNumber >= int(std::size(kKinds))) {
        // runGuarded catches the exception and reports step 19410 with an empty SQL text.
        step.number = 19410;
        step.sql.clear();
        throw std::runtime_error("Keine Abfrage.");
    }
    const ListKind &k = kKinds[kindNumber];
    step.number = k.step;
    ZeitraumWerte period;
    // Applicants and clients skip the prompt; their SELECT uses no period value.
    if (k.promptMode >= 0) {
        const auto asked =
            lists::askPeriod(k.promptTitle ? QString::fromUtf8(k.promptTitle) : QString(), k.promptMode);
        // A cancelled period ends the list quietly.
        if (!asked)
            return;
        period = *asked;
    }
    // For kind 0 this gives "Krankenkassenliste für " followed by the period's text.
    content[0].strParValue = QString::fromUtf8(k.title) + (k.titleWithPeriod ? period.strText : QString());
    st.repContent = content;

    const QSqlDatabase db = st.cnDAO();
    // Kind 0 reports step 19404 here. The call's text is stored before the call so that a failure
    // reports it.
    if (k.prepareHistory) {
        step.number = k.step + 1;
        const db::ProcArgs args{{QStringLiteral("HDatum"), period.datVon}};
        step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPHistSetAll"), args);
        db::Procedures::call(db, QStringLiteral("Zy.prcPHistSetAll"), args);
    }

    Statement statement;
    QList<QVariantList> rows;
    step.number = 19410;
    // Only the additions kind has no table.
    if (k.table) {
        statement = selection(k, *branch, lists::allBranches(), period);
        step.sql = statement.sql;
        db::Result r = db::exec(db, statement.sql, statement.values);
        while (r.next()) {
            QVariantList row;
            // Six person columns and the insurer's designation.
            for (int i = 0; i < 7; ++i)
                row << db::value(r, i);
            rows << row;
        }
    } else {
        const db::ProcArgs args{{QStringLiteral("datD1"), period.datVon}, {QStringLiteral("datD2"), period.datBis},
                                {QStringLiteral("lngMandant"), *branch}};
        // This CALL text only serves as the step text and goes to the report; the rows come from
        // the call with named arguments below.
        statement.sql = QStringLiteral("CALL prcKKNeuMonat (datD1=?, datD2=?, lngMandant=?);");
        statement.values = {period.datVon, period.datBis, *branch};
        step.sql = statement.sql;
        rows = db::Procedures::call(db, QStringLiteral("prcKKNeuMonat"), args).rows;
    }
    // With no rows, tblPTemp is left as it is and no report is requested.
    if (rows.isEmpty()) {
        Prompt::message(QStringLiteral("Keine ") + QString::fromUtf8(k.word) + QStringLiteral(" im Monat vorhanden."),
                        MsgIcon::Information);
        return;
    }

    step.number = 19412;
    step.sql.clear();
    QStringList columns;
    for (const char *c : kColumns)
        columns << QString::fromLatin1(c);
    columns << QStringLiteral("Typ"); // the insurer's designation
    lists::fillTemp(QStringLiteral("tblPTemp"), columns, rows);

    step.number = 19414;
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repKKListe");
    // The report gets the same statement and values that selected the rows; for the additions kind
    // that is the CALL text.
    handOff.sql = statement.sql;
    handOff.values = statement.values;
    handOff.fields = content;
    lists::handOver(handOff);
}

} // namespace

// Entry point: the list runs under runGuarded with 19400 as its first step, and it always returns
// an empty QVariant.
QVariant fktPerKKListe(const QVariant &branch, const QVariant &kind)
{
    lists::runGuarded(QStringLiteral("fktPerKKListe"), 19400,
                      [&](lists::ListStep &step) { runList(branch, kind, step); });
    return {};
}

} // namespace zy
