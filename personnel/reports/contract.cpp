/*
 * Prints the employment contract of one person. printContract first settles the branch and the
 * print date and loads the person's pay data. It then fills a 21-entry RepParams list stage by
 * stage: employer lines, pay figures, fixed-term marks and the tariff range, stored in the
 * session's repContent. The list goes first to a PDF form through fktAllPDFForm, and the two host
 * reports are handed over only when that returns nothing. For employees, entry checklist flag
 * flgE03 is set once either path succeeds. Each stage records its number and statement in the
 * ListStep, which fktPerDruckenAV passes to the error handler when something throws.
 */
#include "personnel/reports/contract.h"

#include "common/archive.h"
#include "common/formfill.h"
#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/paydata/values.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "services/zybas3/misc.h"

#include <QLocale>
#include <QPushButton>

#include <stdexcept>

namespace zy {

namespace {

// Compared as text with the session's mandant. A session standing for every branch takes the
// branch from the Fil argument instead of from its own mandant number.
constexpr qint32 kAllBranches = 999999;

// What the contract needs of the person kind beyond the traits of the kind.
struct ContractKind {
    const char *formId;
    bool checklist; // employees only: item 3 of the entry checklist
};
// Indexed by the person kind's number, so kind->kind must lie in 0..2, and the entries follow that
// numbering.
constexpr ContractKind kContractKinds[] = {{"AVM", true}, {"AVB", false}, {"AVK", false}};

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Where the routine stands, for the error report.
// "Druckdatum:" until a date or nothing is given.
std::optional<QDate> askPrintDate()
{
    // Asks again for as long as the answer cannot be read as a date. Cancelling or a blank answer
    // returns nothing, which ends the contract silently.
    for (;;) {
        const std::optional<QString> answer = Prompt::input(QStringLiteral("Druckdatum:"),
                                                            QStringLiteral("Arbeitsvertrag drucken"),
                                                            dateText(Clock::today()));
        if (!answer || answer->trimmed().isEmpty())
            return std::nullopt;
        // An unreadable answer gives an empty string. Otherwise the ten characters after the first
        // one are parsed as an ISO date.
        const QString sqlDate = bas3::Misc::instance().fktAllDateString(*answer);
        if (!sqlDate.isEmpty())
            return QDate::fromString(sqlDate.mid(1, 10), Qt::ISODate);
    }
}

QString postCode(const QVariant &v)
{
    // A numeric value is padded to five digits, so 1067 becomes "01067". Text is kept as it is,
    // and no value gives an empty string.
    if (vb::isNumeric(v))
        return QStringLiteral("%1").arg(vb::toLong(v), 5, 10, QLatin1Char('0'));
    return vb::hasValue(v) ? v.toString() : QString();
}

void set(QList<RepParams> &content, int index, const char *name, const QVariant &value)
{
    // Overwrites an existing slot, so the list must already hold that index; printContract sizes
    // it to 21 entries.
    content[index] = RepParams{QString::fromLatin1(name), value};
}

// The end of a fixed term: the highest-numbered end date that is set; 01.01.1950
// when none is.
QDate fixedTermEnd(const QSqlRecord &row)
{
    // The columns are walked from BefristetBis5 down to BefristetBis. The first valid date
    // replaces the default, and because end then no longer lies in 1950, the later columns are
    // skipped.
    QDate end(1950, 1, 1);
    for (const char *column : {"BefristetBis5", "BefristetBis4", "BefristetBis3", "BefristetBis2", "BefristetBis"}) {
        const QString name = QString::fromLatin1(column);
        const QDate d = row.isNull(name) ? QDate() : paydata::dateOf(row.value(name));
        if (d.isValid() && end.year() == 1950)
            end = d;
    }
    return end;
}

// Entries 7 to 15 from the person row.
void fillFromPersonRow(QList<RepParams> &content, const QSqlRecord &row, lists::ListStep &step)
{
    const PersonDataRecord &pd = personDataRecord();
    // A ttg of "G" (spaces trimmed) selects the salary figures of the pay data for entries 7 to 9;
    // any other value selects the wage figures.
    const bool salaried = row.value(QStringLiteral("ttg")).toString().trimmed() == QLatin1String("G");
    set(content, 7, "GLohn", twoDecimals(salaried ? pd.GGehalt : pd.GLohn));
    set(content, 8, "PLohn", twoDecimals(salaried ? pd.PGehalt : pd.PLohn));
    set(content, 9, "ELohn", twoDecimals(salaried ? pd.EGehalt : pd.ELohn));

    step.number = 20407;
    const QVariant fixedTerm = row.value(QStringLiteral("Befristet"));
    // Only a stored numeric 0 means open-ended. Null, text or any non-zero value takes the
    // fixed-term branch.
    const bool openEnded = !fixedTerm.isNull() && vb::isNumeric(fixedTerm) && vb::toDouble(fixedTerm) == 0;
    if (openEnded) {
        set(content, 10, "BefristetNeinX", QStringLiteral("X"));
        for (const auto &[i, name] : {std::pair{11, "BefristetOhneGrundX"}, std::pair{12, "BefristetMitGrundX"},
                                      std::pair{13, "BefristetMitGrundDatum"}, std::pair{14, "BefristetOhneGrundDatum"}})
            set(content, i, name, QString(""));
    } else {
        step.number = 20408;
        const QString end = dateText(fixedTermEnd(row));
        const QVariant reason = row.value(QStringLiteral("BefGrund"));
        // A non-empty BefGrund puts the X and the end date into the "MitGrund" pair, otherwise
        // into the "OhneGrund" pair, and the other pair is cleared. For example, with no reason
        // entry 11 gets "X", entry 14 gets the end date, and 12 and 13 stay empty.
        const bool withReason = !reason.isNull() && !reason.toString().isEmpty();
        set(content, 10, "BefristetNeinX", QString(""));
        set(content, 11, "BefristetOhneGrundX", withReason ? QString("") : QStringLiteral("X"));
        set(content, 12, "BefristetMitGrundX", withReason ? QStringLiteral("X") : QString(""));
        set(content, 13, "BefristetMitGrundDatum", withReason ? end : QString(""));
        set(content, 14, "BefristetOhneGrundDatum", withReason ? QString("") : end);
    }
    set(content, 15, "name_komplett",
        row.value(QStringLiteral("name")).toString() + QStringLiteral(", ") + row.value(QStringLiteral("vorname")).toString());
}

QString rangeText(const QVariant &v)
{
    if (!vb::hasValue(v))
        return {};
    // Numbers get two decimals through twoDecimals, text passes through, and no value gives an
    // empty string.
    return vb::isNumeric(v) ? twoDecimals(vb::toDouble(v)) : v.toString();
}

void markChecklist(qint32 nr, qint32 branch, lists::ListStep &step)
{
    step.number = 20414;
    // Ticks item 3 of the entry checklist, the flag the checklist window binds as flgE03. It runs
    // on the DAO connection, not on the connection of the contract's reads.
    step.sql = QStringLiteral("UPDATE Zy.tblPers SET flgE03 = 1 WHERE (Fil = ?) AND (persnr = ?)");
    db::exec(session().cnDAO(), step.sql, {branch, nr});
}

void printContract(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 20400;
    // Each of these ends the routine without message or error report: a non-numeric personnel
    // number, a non-numeric Fil in an every-branch session, or a cancelled date.
    if (!vb::isNumeric(persnr))
        return;
    SessionState &st = session();
    qint32 branch = st.mandantNumber();
    if (st.mandant.trimmed() == QString::number(kAllBranches)) {
        if (!vb::isNumeric(Fil))
            return;
        branch = vb::toLong(Fil);
    }
    const qint32 nr = vb::toLong(persnr);

    step.number = 20401;
    const std::optional<QDate> printDate = askPrintDate();
    if (!printDate)
        return;

    step.number = 20402;
    const quint8 kindNumber = personnel().personKind;
    const PersonKindTraits *kind = findPersonKind(kindNumber);
    // A kind without traits reaches the error handler with step 20402.
    if (!kind)
        throw std::runtime_error("Unbekannte Personenart.");
    const ContractKind &contract = kContractKinds[kind->kind];
    // Runs before every read of personDataRecord() below, which supplies the tariff name and the
    // pay figures.
    fktPerGetData(nr, branch, kind->kind, *printDate, 0);

    step.number = 20403;
    // Slots 0 to 20. Each one is assigned before the full list is stored, either here or in
    // fillFromPersonRow (7 to 15).
    QList<RepParams> content(21);
    set(content, 0, "DrDatum", dateText(*printDate));
    set(content, 1, "AGBez", st.psyValue(0));
    set(content, 2, "AGAdresse", st.psyValue(2));
    set(content, 3, "AGPLZOrt", postCode(st.psyValue(3)) + QLatin1Char(' ') + vb::toString(st.psyValue(4)));
    set(content, 4, "AGOrt", st.psyValue(4));
    set(content, 5, "AGOrt2", st.psyValue(4));
    step.number = 20404;
    set(content, 6, "Entgeltgruppe", personDataRecord().TName);

    step.number = 20405;
    const QSqlDatabase db = st.ensureAdo();
    step.sql = QStringLiteral("SELECT ttg, name, vorname, Befristet, BefristetBis, BefristetBis2, BefristetBis3, "
                              "BefristetBis4, BefristetBis5, BefGrund FROM %1 WHERE (Fil = ?) AND (persnr = ?)")
                   .arg(QLatin1String(kind->personTable));
    std::optional<QSqlRecord> row;
    {
        db::Result r = db::exec(db, step.sql, {branch, nr});
        if (r.next())
            row = r.record();
    }
    step.number = 20406;
    // Stored before the row check, so a missing row leaves the session with only entries 0 to 6
    // filled; that case is reported as step 20407.
    st.repContent = content;
    if (!row) {
        step.number = 20407;
        throw std::runtime_error(QStringLiteral("Kein aktueller Datensatz.").toStdString());
    }
    fillFromPersonRow(content, *row, step);

    step.number = 20409;
    const PersonDataRecord &pd = personDataRecord();
    set(content, 16, "GGehalt", twoDecimals(pd.GGehalt));
    set(content, 17, "PGehalt", twoDecimals(pd.PGehalt));
    set(content, 18, "EGehalt", twoDecimals(pd.EGehalt));

    step.number = 20410;
    const db::ProcArgs args{{QStringLiteral("dat"), *printDate}, {QStringLiteral("lngPNr"), nr},
                            {QStringLiteral("lngMandant"), branch}};
    const QString procedure = QString::fromLatin1(kind->tariffGroupProcedure);
    step.sql = db::Procedures::callText(procedure, args);
    // Column 0 of the first result row becomes the minimum and column 0 of the last row the
    // maximum.
    const db::ProcResult range = db::Procedures::call(db, procedure, args);
    step.number = 20411;
    // When the procedure returns no rows, both PLohnMin and PLohnMax show this text.
    const QString none = QStringLiteral("keine Tarifgruppe definiert");
    set(content, 19, "PLohnMin", range.isEmpty() ? none : rangeText(range.value(0, 0)));
    set(content, 20, "PLohnMax", range.isEmpty() ? none : rangeText(range.value(static_cast<int>(range.rows.size()) - 1, 0)));
    // The complete list replaces the partial one stored above.
    st.repContent = content;

    step.number = 20412;
    const QString kindCode = QString::fromLatin1(kind->documentCode);
    const QString view = QStringLiteral("Zy.") + withoutOwner(kind->printView);

    // The checklist item is marked once the contract exists.
    step.number = 20415;
    step.sql.clear();
    const QString filled = fktAllPDFForm(QString::fromLatin1(contract.formId), kindCode, nr, branch, nr, branch,
                                         bas3::Misc::instance().fktAllDateString(*printDate), true);
    // A non-empty result means the filled form exists, so the host reports are skipped.
    if (!filled.isEmpty()) {
        if (contract.checklist)
            markChecklist(nr, branch, step);
        return;
    }

    // Hands over repArbeitsvertrag1S and then repArbeitsvertrag2S, each preceded by
    // fktAllArchivPfad with the "AV" code and with waitUntilTaken set.
    for (int n = 1; n <= 2; ++n) {
        step.number = 20417;
        const QString report = QStringLiteral("repArbeitsvertrag%1S").arg(n);
        fktAllArchivPfad(QStringLiteral("AV"), kindCode, nr, branch, 0, 0);
        step.number = 20418;
        ReportRequest request;
        request.reportName = report;
        request.query = QString::fromLatin1(lists::kPersonListQuery);
        // Only the kind's view and the two numbers checked above reach the host.
        request.sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr = ?) AND (Fil = ?)").arg(view);
        request.values = {nr, branch};
        request.fields = content;
        request.waitUntilTaken = true;
        step.sql = *request.sql;
        step.number = 20419;
        // A failed hand-off ends the routine before the checklist is marked, even when the first
        // report already went out.
        if (!fktAllReportToHost(request))
            return;
    }
    step.number = 20421;
    if (contract.checklist)
        markChecklist(nr, branch, step);
}

} // namespace

QVariant fktPerDruckenAV(const QVariant &persnr, const QVariant &Fil)
{
    // Starts at step 20400 with no statement; printContract moves both forward as it goes.
    lists::ListStep step{20400, {}};
    try {
        printContract(persnr, Fil, step);
    } catch (const std::exception &) {
        // Any std::exception lands here. The report carries the last step number and statement,
        // not the exception's text.
        fktAllErrorHandler(QStringLiteral("fktPerDruckenAV"), step.sql, step.number);
    }
    return {};
}

} // namespace zy
