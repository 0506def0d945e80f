/*
 * Implements the four entry points of the employment certificate: load, save, pay import and
 * printout. Loading creates a prefilled tblArbBesch row when the employee has none, then binds
 * frmArbBesch to it; saving goes through the window and then loads again. The pay import builds
 * the pay table from the payroll, and the printout fills the PDF form. Each entry point keeps a
 * lists::ListStep whose number and SQL move along with the work, so an exception is reported by
 * fktAllErrorHandler with the step reached. The arbbesch namespace holds the computations: the pay
 * months of an employment, parsing and summing amounts, and extra PDF field values from the
 * history row.
 */
#include "personnel/reports/arbbesch.h"
#include "personnel/reports/arbbeschrows.h"

#include "common/archive.h"
#include "common/formfill.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/rowdatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/frmArbBesch.h"
#include "personnel/reports/listpattern.h"
#include "platform/locale.h"
#include "platform/numberrule.h"
#include "platform/pdfform.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "services/zyabr/clsZyAbr.h"
#include "services/zybas3/misc.h"
#include "services/zypdf/clsZyPDF.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlRecord>

#include <filesystem>
#include <stdexcept>

namespace zy {

namespace {

// Where a routine stands, for the error report.
QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
// Gives a period as "dd.MM.yyyy-dd.MM.yyyy".
QString span(const QDate &from, const QDate &to) { return dayText(from) + QLatin1Char('-') + dayText(to); }

// An invalid date or a value without content binds as a null of the column's type, not as an
// untyped null.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }
QVariant textOrNull(const QVariant &v)
{
    return vb::hasValue(v) ? QVariant(v.toString()) : QVariant(QMetaType::fromType<QString>());
}

// The key is used only when both parts are numeric; otherwise every entry point returns without
// doing anything.
std::optional<std::pair<qint32, qint32>> personKey(const QVariant &persnr, const QVariant &Fil)
{
    if (!vb::isNumeric(persnr) || !vb::isNumeric(Fil))
        return std::nullopt;
    return std::pair{vb::toLong(persnr), vb::toLong(Fil)};
}

// --- Loading ---------------------------------------------------------------------

struct Prefill {
    QVariantList values; // in the order of kPrefillColumns
};
// The eleven names match the eleven placeholders of the INSERT in createRow and the order its
// values are appended in.
const char *const kPrefillColumns = "persnr, Fil, F7, F8, F9, F13, F66, persnr2, F10, F11, F12";

// Steps 20313-20316: the same person's employment in the branch that ended on or before
// the entry, newest entry first. A row with another birth date (both known) is another
// person of the same name.
std::optional<QSqlRecord> earlierEmployment(const QSqlDatabase &db, qint32 nr, qint32 fil, const QSqlRecord &me,
                                            lists::ListStep &step)
{
    step.number = 20313;
    step.sql = QStringLiteral("SELECT persnr, ein, aus, beruf1, geb FROM Zy.tblPers WHERE Fil = ? AND name = ? "
                              "AND vorname = ? AND persnr <> ? AND aus IS NOT NULL AND aus <= ? ORDER BY ein DESC, persnr DESC");
    const QDate ein = db::dateOf(me.value(QStringLiteral("ein")));
    const QDate geb = db::dateOf(me.value(QStringLiteral("geb")));
    // Name and first name are bound as typed text, and a null name never compares equal in SQL, so
    // then no earlier row is found.
    db::Result r = db::exec(db, step.sql,
                            {fil, textOrNull(me.value(QStringLiteral("name"))),
                             textOrNull(me.value(QStringLiteral("vorname"))), nr, ein});
    step.number = 20314;
    while (r.next()) {
        const QDate otherGeb = db::dateOf(db::value(r, 4));
        // A row is skipped only when both birth dates are known and differ; a date unknown on
        // either side still counts as the same person. The first row kept is the newest entry, and
        // a tie goes to the higher number.
        if (geb.isValid() && otherGeb.isValid() && geb != otherGeb)
            continue;
        return r.record();
    }
    return std::nullopt;
}

// Steps 20305-20320: the new row with its prefill, in one statement; a row that another
// workstation has created meanwhile stays as it is.
void createRow(const QSqlDatabase &db, qint32 nr, qint32 fil, lists::ListStep &step)
{
    step.number = 20305;
    step.sql = QStringLiteral("SELECT ein, aus, beruf1, GekAm, name, vorname, geb FROM Zy.tblPers "
                              "WHERE persnr = ? AND Fil = ?");
    // me stays empty when the employee row is missing, which ends in the entry-date message just
    // like a missing date.
    QSqlRecord me;
    {
        db::Result r = db::exec(db, step.sql, {nr, fil});
        if (r.next())
            me = r.record();
    }
    step.number = 20306;
    const QDate ein = me.isEmpty() ? QDate() : db::dateOf(me.value(QStringLiteral("ein")));
    if (!ein.isValid()) {
        Prompt::message(QStringLiteral("Sie müssen zuerst ein Eintrittsdatum eingeben!"), MsgIcon::Information);
        return;
    }
    step.number = 20310;
    // The first seven values are the key, entry, exit, occupation, the session's psyValue(4) and
    // GekAm, each a typed null when missing.
    QVariantList values{nr,
                        fil,
                        ein,
                        dateOrNull(db::dateOf(me.value(QStringLiteral("aus")))),
                        textOrNull(me.value(QStringLiteral("beruf1"))),
                        textOrNull(session().psyValue(4)),
                        dateOrNull(db::dateOf(me.value(QStringLiteral("GekAm"))))};
    const std::optional<QSqlRecord> earlier = earlierEmployment(db, nr, fil, me, step);
    step.number = 20315;
    // An earlier employment fills persnr2, F10, F11 and F12 with its number, entry, exit and
    // occupation. Without one, four typed nulls keep the count at eleven.
    if (earlier)
        values << vb::toLong(earlier->value(0)) << dateOrNull(db::dateOf(earlier->value(1)))
               << dateOrNull(db::dateOf(earlier->value(2))) << textOrNull(earlier->value(3));
    else
        values << QVariant(QMetaType::fromType<int>()) << dateOrNull({}) << dateOrNull({})
               << QVariant(QMetaType::fromType<QString>());
    step.number = 20317;
    // ON CONFLICT DO NOTHING makes the insert do nothing if a row for the key appeared between the
    // count in load and this statement.
    step.sql = QStringLiteral("INSERT INTO Zy.tblArbBesch (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                              "ON CONFLICT (persnr, Fil) DO NOTHING")
                   .arg(QLatin1String(kPrefillColumns));
    db::exec(db, step.sql, values);
}

void load(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 20300;
    const auto key = personKey(persnr, Fil);
    step.number = 20301;
    // Only person kind 0 is handled; other kinds return quietly.
    if (!key || personnel().personKind != 0)
        return;
    const auto [nr, fil] = *key;
    step.number = 20302;
    const QSqlDatabase db = session().ensureAdo();
    step.number = 20303;
    step.sql = QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch WHERE persnr = ? AND Fil = ?");
    const bool exists = db::scalar(db, step.sql, {nr, fil}).toInt() > 0;
    step.number = 20304;
    if (!exists)
        createRow(db, nr, fil, step);
    step.number = 20321;
    // step.sql is set here for the error report only; nothing in this routine runs it.
    step.sql = QStringLiteral("SELECT * FROM Zy.qryArbBesch WHERE persnr = ? AND Fil = ?");
    frmArbBesch::instance()->bindTo(nr, fil);
    step.number = 20325;
}

// A routine that works on the stored row settles what the window holds unsaved first:
// false when the window keeps its edits (cancelled, or refused by the save).
bool windowSettled()
{
    // A window that is not loaded or not visible has nothing unsaved, so the routine goes on.
    frmArbBesch *w = frmArbBesch::loaded();
    return !w || !w->isVisible() || w->settleBeforeReading();
}

// --- Pay import ------------------------------------------------------------------

// The pay table being built: rows 0 to 27, and the interruptions that found no row.
struct PayTable {
    // There are kPayRows rows in all; only the first kShownPayRows receive periods and pay, and
    // the rest receive only interruptions.
    std::array<arbbesch::PayRow, arbbesch::kPayRows> rows;
    QStringList leftOut;
};

// Step 25703-25709: the employments taking part, the current one first; the earlier one
// is the certificate's persnr2. Both need an entry and an exit date.
QList<arbbesch::Employment> employments(const QSqlDatabase &db, qint32 nr, qint32 fil, lists::ListStep &step)
{
    // A numeric persnr2 on the certificate adds the earlier employment. The result keeps the order
    // of numbers, not of the query. It drops an employment missing from tblPers or lacking an
    // entry or exit date.
    step.number = 25703;
    step.sql = QStringLiteral("SELECT persnr2 FROM Zy.tblArbBesch WHERE persnr = ? AND Fil = ?");
    const QVariant second = db::scalar(db, step.sql, {nr, fil});
    QList<qint32> numbers{nr};
    if (vb::isNumeric(second))
        numbers << vb::toLong(second);
    step.number = 25705;
    step.sql = QStringLiteral("SELECT persnr, ein, aus FROM Zy.tblPers WHERE Fil = ? AND persnr IN (?, ?)");
    QHash<qint32, arbbesch::Employment> found;
    {
        // With a single number, both placeholders of IN bind it, so the query needs no second
        // form.
        db::Result r = db::exec(db, step.sql, {fil, numbers.value(0), numbers.value(numbers.size() - 1)});
        while (r.next()) {
            const qint32 n = vb::toLong(db::value(r, 0));
            found.insert(n, {n, db::dateOf(db::value(r, 1)), db::dateOf(db::value(r, 2))});
        }
    }
    QList<arbbesch::Employment> out;
    for (qint32 n : numbers) {
        const auto it = found.constFind(n);
        if (it != found.cend() && it->ein.isValid() && it->aus.isValid())
            out << *it;
    }
    return out;
}

// Steps 25710-25729: the months of one employment from pay row `next` on. A month takes
// a row for its period and pay, and one row per interruption (the first on the same
// row). Periods stay within the shown rows; interruptions within the table.
void addEmployment(const QSqlDatabase &db, qint32 fil, const arbbesch::Employment &e, PayTable &table, int &next,
                   clsZyAbr &abr, lists::ListStep &step)
{
    // payMonths gives nothing for invalid dates or an exit before the start, and then no progress
    // is shown.
    const QList<arbbesch::PayMonth> months = arbbesch::payMonths(e);
    if (months.isEmpty())
        return;
    // fktAllMsg is called first with minus the month count, then with the count done after each
    // month, and finally with an empty text and zero. The entry point repeats that last call when
    // an exception leaves this loop.
    fktAllMsg(QStringLiteral("Unterbrechungszeiträume..."), -months.size());
    int done = 0;
    for (const arbbesch::PayMonth &m : months) {
        // Months past the shown rows are dropped. Because next never shrinks, a later employment
        // then finds no room either.
        if (next >= arbbesch::kShownPayRows)
            break;
        step.number = 25712;
        arbbesch::PayRow &row = table.rows[size_t(next)];
        row.period = span(m.from, m.to);
        step.number = 25714;
        step.sql = QStringLiteral("fktExtAbrVoksBruttolohn (%1, %2, %3, %4)").arg(e.persnr).arg(fil).arg(m.year).arg(m.month);
        const std::optional<Money> pay = abr.fktAbrVoksBruttolohnGenau(e.persnr, fil, m.year, m.month);
        // A month the payroll cannot read aborts the whole import before anything is written.
        // Month 3 of 2024 of employee 7 reads "03/2024 von Mitarbeiter 7".
        if (!pay)
            throw std::runtime_error(QStringLiteral("Die Abrechnung %1/%2 von Mitarbeiter %3 konnte nicht gelesen werden.")
                                         .arg(m.month, 2, 10, QLatin1Char('0'))
                                         .arg(m.year)
                                         .arg(e.persnr)
                                         .toStdString());
        // Stored as the certificate shows it, at the cent.
        row.pay = pay->roundedToCent();
        step.number = 25716;
        const db::ProcArgs args{{QStringLiteral("lngPNr"), e.persnr},
                                {QStringLiteral("lngMandant"), fil},
                                {QStringLiteral("lngJahr"), m.year},
                                {QStringLiteral("lngMonat"), m.month}};
        step.sql = db::Procedures::callText(QStringLiteral("Zy.prcStdUnterbrech"), args);
        const db::ProcResult breaks = db::Procedures::call(db, QStringLiteral("Zy.prcStdUnterbrech"), args);
        step.number = 25718;
        // Interruptions start on the month's own row and continue on the rows below, going into
        // leftOut past kPayRows. next then advances by the number of interruptions, or by 1 if
        // there are none. Three interruptions at row 4 fill rows 4 to 6, and the next month starts
        // at row 7.
        int at = next;
        for (const QVariantList &b : breaks.rows) {
            const QString text = span(db::dateOf(b.value(0)), db::dateOf(b.value(1)));
            if (at < arbbesch::kPayRows)
                table.rows[size_t(at)].interruption = text;
            else
                table.leftOut << text;
            ++at;
        }
        next += std::max<int>(1, int(breaks.rows.size()));
        fktAllMsg(QStringLiteral("Unterbrechungszeiträume..."), ++done);
    }
    fktAllMsg(QString(), 0);
}

// The columns of the pay table, in the order payValues() binds them.
QStringList payColumns()
{
    // Each row k gives five columns from n = periodColumn(k): the period Fn, then Fn_von and
    // Fn_bis, which are bound to null dates. Fn+1 holds the pay and Fn+2 the interruption,
    // matching the five values payValues appends per row. F169 and F170 close the list with the
    // sum and a zero.
    QStringList columns;
    for (int k = 0; k < arbbesch::kPayRows; ++k) {
        const int n = arbbesch::periodColumn(k);
        columns << QStringLiteral("F%1").arg(n) << QStringLiteral("F%1_von").arg(n) << QStringLiteral("F%1_bis").arg(n)
                << QStringLiteral("F%1").arg(n + 1) << QStringLiteral("F%1").arg(n + 2);
    }
    return columns << QStringLiteral("F169") << QStringLiteral("F170");
}

// Gives "F.. = ?, ..." for the UPDATE, one placeholder per column of payColumns.
QString payColumnsSet() { return payColumns().join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?"); }

// The pay columns as the window showing the certificate read them; empty when no window
// shows it.
QList<ShownCell> payAsShown(qint32 nr, qint32 fil)
{
    // Nothing is collected when no window is visible, the window shows another key, or it has no
    // row.
    frmArbBesch *w = frmArbBesch::loaded();
    if (!w || !w->isVisible() || w->keyText("persnr") != QString::number(nr) || w->keyText("Fil") != QString::number(fil)
        || w->Adodc1()->rowCount() == 0)
        return {};
    const QSqlRecord read = RowDataControl::of(w->Adodc1())->asRead(0);
    QList<ShownCell> cells;
    for (const QString &column : payColumns())
        if (const int at = read.indexOf(column); at >= 0)
            cells << ShownCell{column, read.value(at)};
    return cells;
}

// The sum stated is the sum of the rows shown, never another figure.
QVariantList payValues(const PayTable &table)
{
    QVariantList values;
    Money sum;
    // Empty periods and interruptions bind as null text, and the pay is bound through
    // db::moneyValue even when absent.
    for (const arbbesch::PayRow &r : table.rows)
        values << (r.period.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(r.period))
               << dateOrNull({}) << dateOrNull({}) << db::moneyValue(r.pay)
               << (r.interruption.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(r.interruption));
    // Only the shown rows are summed; addEmployment gives pay only to those rows.
    for (int k = 0; k < arbbesch::kShownPayRows; ++k)
        sum += table.rows[size_t(k)].pay.value_or(Money());
    values << db::moneyValue(sum) << db::moneyValue(Money());
    return values;
}

void importPay(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 25700;
    const auto key = personKey(persnr, Fil);
    if (!key)
        return;
    const auto [nr, fil] = *key;
    // The window reads the row again afterwards: its edits are settled first.
    if (!windowSettled())
        return;
    // Overwritten only as the clerk saw them when asked: values another workstation stored
    // meanwhile are not lost unseen.
    const QList<ShownCell> asShown = payAsShown(nr, fil);
    if (Prompt::message(QStringLiteral("Wollen Sie die Werte der Abrechnungszeiträume und der Bruttoentgelte überschreiben?"),
                        MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    step.number = 25701;
    const QSqlDatabase db = session().ensureAdo();

    // Everything is read first; the emptying and the new rows are then written together,
    // so that a failed read leaves the table as it was.
    PayTable table;
    {
        // clsZyAbr exists only for the reads and is gone before any write.
        clsZyAbr abr;
        int next = 0;
        for (const arbbesch::Employment &e : employments(db, nr, fil, step))
            addEmployment(db, fil, e, table, next, abr, step);
    }
    step.number = 25730;
    step.sql = QStringLiteral("UPDATE Zy.tblArbBesch SET ") + payColumnsSet()
               + QStringLiteral(" WHERE persnr = ? AND Fil = ?");
    QVariantList values = payValues(table);
    values << nr << fil;
    {
        RowAsRead held = RowAsRead::Done;
        {
            // The row check and the UPDATE run in one transaction. If the row changed or vanished
            // at another workstation, nothing is written and the transaction is left without
            // commit.
            db::Transaction t(db);
            held = holdRowAsRead(db, QStringLiteral("Zy.tblArbBesch"), {QStringLiteral("persnr"), QStringLiteral("Fil")},
                                 {nr, fil}, asShown, HeldFor::Writing);
            if (held == RowAsRead::Done) {
                db::exec(db, step.sql, values);
                t.commit();
            }
        }
        // Deleted at another workstation meanwhile: nothing is made anew, and the clerk is told.
        if (held == RowAsRead::DeletedElsewhere) {
            tellRowNotWritten(held);
            return;
        }
        if (held == RowAsRead::ChangedElsewhere) {
            tellCommandNotDone(held, QStringLiteral("Die Abrechnungszeiträume und Bruttoentgelte wurden nicht überschrieben."));
            return;
        }
    }
    step.number = 25731;
    // Interruptions that found no row are reported only after a successful write.
    if (!table.leftOut.isEmpty())
        Prompt::message(QStringLiteral("Kein Platz mehr in der Tabelle für die Unterbrechungen: ")
                            + table.leftOut.join(QStringLiteral(", ")),
                        MsgIcon::Information);
}

// --- Printout --------------------------------------------------------------------

// Writes the fields into the filled form beside it and renames the result over it: a
// failure leaves the form as fktAllPDFForm made it.
void writeExtraFields(const QString &path, const QList<std::pair<QString, QString>> &fields)
{
    // Without extra fields, the form from fktAllPDFForm stays as it is.
    if (fields.isEmpty())
        return;
    pdf::PdfForm form(path);
    for (const auto &[name, value] : fields)
        form.setField(name, value);
    // The draft path from archiveDraftPath receives the save, and rename then replaces the form
    // with it. On any failure the draft is removed and the exception passes on to the entry
    // point's handler.
    const QString part = archiveDraftPath(path);
    try {
        form.save(part);
        std::filesystem::rename(std::filesystem::path(part.toStdString()), std::filesystem::path(path.toStdString()));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

QString print(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 25800;
    const auto key = personKey(persnr, Fil);
    if (!key)
        return {};
    const auto [nr, fil] = *key;
    // The printout is of the row as stored: it prints what the window shows, or nothing.
    if (!windowSettled())
        return {};
    step.number = 25802;
    const QSqlDatabase db = session().ensureAdo();
    step.sql = QStringLiteral("SELECT aus FROM Zy.tblPers WHERE persnr = ? AND Fil = ?");
    const QDate aus = db::dateOf(db::scalar(db, step.sql, {nr, fil}));
    step.number = 25804;
    // Without an exit date nothing is printed, and the empty path tells the caller so.
    if (!aus.isValid())
        return {};
    const QString hDatum = bas3::Misc::instance().fktAllDateString(aus);
    step.number = 25805;
    step.sql.clear();
    session().repContent = QList<RepParams>();
    const QString path = fktAllPDFForm(QStringLiteral("ABB"), QStringLiteral("MA"), nr, fil, nr, fil, hDatum, false);
    step.number = 25807;
    // An empty path or a file that does not exist ends the printout with a warning.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Prompt::message(QStringLiteral("Die Datei für das Basisformular existiert nicht."), MsgIcon::Warning);
        return {};
    }
    step.number = 25808;
    const db::ProcArgs args{{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), fil},
                            {QStringLiteral("HDatum"), aus}};
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPHistGet"), args);
    const db::ProcResult state = db::Procedures::call(db, QStringLiteral("Zy.prcPHistGet"), args);
    QVariantMap history;
    // History columns are keyed in lower case, so they match the lowered names that
    // extraFieldValue and its helpers look up, whatever case the engine returns.
    for (int c = 0; c < state.columns.size(); ++c)
        history.insert(state.columns.at(c).toLower(), state.value(0, c));
    step.number = 25810;
    // Only fields without a DBTable are handled here, and each DBField selects a rule of
    // extraFieldValue. A field with no value or an empty text is not written.
    step.sql = QStringLiteral("SELECT RepField, DBField FROM Zy.tblPDFRepFields WHERE RepID = ? "
                              "AND (DBTable IS NULL OR DBTable = '') ORDER BY RepFieldID");
    QList<std::pair<QString, QString>> fields;
    {
        db::Result r = db::exec(db, step.sql, {QStringLiteral("ABB")});
        step.number = 25812;
        const QVariant setting73 = session().psyValue(73);
        while (r.next()) {
            const QVariant dbField = db::value(r, 1);
            if (!vb::hasValue(dbField) || dbField.toString().isEmpty())
                continue;
            const std::optional<QString> value = arbbesch::extraFieldValue(dbField.toString(), history, setting73);
            if (value && !value->isEmpty())
                fields << std::pair{db::value(r, 0).toString(), *value};
        }
    }
    step.number = 25820;
    step.sql.clear();
    writeExtraFields(path, fields);
    step.number = 25822;
    clsZyPDF().fktShowPDF2(path);
    step.number = 25824;
    return path;
}

// Gives the trimmed text of a history column, or empty when it has no value.
QString historyText(const QVariantMap &h, const char *column)
{
    const QVariant v = h.value(QString::fromLatin1(column).toLower());
    return vb::hasValue(v) ? v.toString().trimmed() : QString();
}

// Gives a history column as "dd.MM.yyyy", or empty when it is not a valid date.
QString historyDay(const QVariantMap &h, const char *column)
{
    const QDate d = db::dateOf(h.value(QString::fromLatin1(column).toLower()));
    return d.isValid() ? dayText(d) : QString();
}

} // namespace

namespace arbbesch {

// Covers at most the twelve calendar months up to the exit, each clipped to entry and exit. An
// employment from 10.02.2023 to 15.03.2024 began before 15.03.2023, so it starts at 01.04.2023,
// eleven months before March 2024. That gives April 2023 to March 2024, with the last month
// 01.03.2024-15.03.2024.
QList<PayMonth> payMonths(const Employment &e)
{
    QList<PayMonth> out;
    if (!e.ein.isValid() || !e.aus.isValid())
        return out;
    QDate start = e.ein;
    if (e.ein < e.aus.addMonths(-12))
        start = QDate(e.aus.year(), e.aus.month(), 1).addMonths(-11);
    if (e.aus < start)
        return out;
    for (QDate first(start.year(), start.month(), 1); first <= e.aus; first = first.addMonths(1)) {
        const QDate last(first.year(), first.month(), first.daysInMonth());
        out << PayMonth{first.year(), first.month(), std::max(first, e.ein), std::min(last, e.aus)};
    }
    return out;
}

std::optional<Money> certificateAmount(const QString &text)
{
    // Text that does not parse to cents, or an amount refused by NumberRule::paidAmount, counts as
    // no amount.
    const std::optional<Money> m = Money::parseCents(text);
    if (!m || !NumberRule::paidAmount().takes(m->toDouble()))
        return std::nullopt;
    return m;
}

QString sumText(const QStringList &amounts)
{
    Money sum;
    for (const QString &a : amounts)
        if (const std::optional<Money> m = certificateAmount(a))
            sum += *m;
    // The sum is cut to whole cents by integer division of its units. It is written with the
    // German decimal separator, always two decimal places and a minus sign when negative; -1234
    // cents gives "-12,34".
    const qint64 cents = sum.units() / (Money::kUnitsPerEuro / 100);
    const qint64 whole = std::abs(cents) / 100, part = std::abs(cents) % 100;
    return QStringLiteral("%1%2%3%4")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(germanLocale().decimalPoint())
        .arg(part, 2, 10, QLatin1Char('0'));
}

std::optional<QString> extraFieldValue(const QString &dbField, const QVariantMap &history, const QVariant &setting73)
{
    // sv must have four characters: AV reads its third character and RV its second, and any other
    // length leaves both unset. A numeric, nonzero befristet marks a fixed term.
    const QString sv = historyText(history, "sv");
    const QVariant fixedTerm = history.value(QStringLiteral("befristet"));
    const bool fixed = vb::isNumeric(fixedTerm) && vb::toDouble(fixedTerm) != 0;
    if (dbField == QLatin1String("rv_nr")) {
        const QString rv = historyText(history, "rv_nr");
        // Without an insurance number, the birth date is given instead.
        return rv.isEmpty() ? historyDay(history, "geb") : rv;
    }
    if (dbField == QLatin1String("ZeitenOhneEntgelt"))
        return QStringLiteral("Ja-2");
    if (dbField == QLatin1String("AV"))
        return sv.size() == 4 ? std::optional<QString>(sv.at(2) == QLatin1Char('0') ? "Ja-1" : "Ja-2") : std::nullopt;
    if (dbField == QLatin1String("RV"))
        return sv.size() == 4 ? std::optional<QString>(sv.at(1) == QLatin1Char('0') ? "Ja-2" : "Ja-1") : std::nullopt;
    if (dbField == QLatin1String("Knappsch"))
        return historyText(history, "ttg") == QLatin1String("A") ? std::optional<QString>("Ja") : std::nullopt;
    if (dbField == QLatin1String("BefristetBisX")) {
        if (!fixed)
            return std::nullopt;
        // The highest-numbered BefristetBis date present is used, searching from 5 down to 2.
        for (const char *c : {"BefristetBis5", "BefristetBis4", "BefristetBis3", "BefristetBis2"}) {
            const QDate d = db::dateOf(history.value(QString::fromLatin1(c).toLower()));
            if (d.isValid())
                return dayText(d);
        }
        return std::nullopt;
    }
    if (dbField == QLatin1String("BefristetEin"))
        return fixed ? std::optional<QString>(historyDay(history, "ein")) : std::nullopt;
    if (dbField == QLatin1String("BefristetSchr"))
        return fixed ? std::optional<QString>(QStringLiteral("Ja-1")) : std::nullopt;
    if (dbField == QLatin1String("Vollzeit")) {
        const QVariant share = history.value(QStringLiteral("beschant"));
        // A numeric share below 1 means part time; a missing or non-numeric share counts as full
        // time.
        const bool part = vb::isNumeric(share) && vb::toDouble(share) < 1;
        return QString::fromLatin1(part ? "Ja-2" : "Ja-1");
    }
    // Setting 73 equal to "O", ignoring case and surrounding spaces, gives "Ja-1"; any other
    // value, or none, gives "Ja-2".
    if (dbField == QLatin1String("OstWest"))
        return QString::fromLatin1(vb::hasValue(setting73) && setting73.toString().trimmed().compare(
                                                                  QLatin1String("O"), Qt::CaseInsensitive) == 0
                                       ? "Ja-1"
                                       : "Ja-2");
    // A field name without a rule gets no value.
    return std::nullopt;
}

} // namespace arbbesch

// An exception from loading is reported with the step reached and goes no further.
void fktPerABLaden(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step;
    try {
        load(persnr, Fil, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerABLaden"), step.sql, step.number);
    }
}

// A non-numeric key ends before the save, and an exception ends without reloading. Otherwise,
// after a successful save or with no window loaded, the certificate is loaded again through
// fktPerABLaden, which creates its row if needed.
void fktPerABSpeichern(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step;
    try {
        if (!personKey(persnr, Fil))
            return;
        step.number = 1;
        step.sql = QStringLiteral("SELECT * FROM Zy.qryArbBesch WHERE persnr = ? AND Fil = ?");
        session().ensureAdo();
        // A refused or failed save keeps the window with its edits, not read again.
        if (frmArbBesch *w = frmArbBesch::loaded(); w && !w->saveAsking())
            return;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerABSpeichern"), step.sql, step.number);
        return;
    }
    fktPerABLaden(persnr, Fil);
}

void fktPerABEntgeltLaden(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step;
    try {
        importPay(persnr, Fil, step);
    } catch (const std::exception &) {
        // Closes the progress display that addEmployment may have left open.
        fktAllMsg(QString(), 0);
        fktAllErrorHandler(QStringLiteral("fktPerABEntgeltLaden"), step.sql, step.number);
    }
}

// Returns the path of the written PDF, or empty when nothing was printed or printing failed.
QString fktPerABDrucken(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step;
    try {
        return print(persnr, Fil, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerABDrucken"), step.sql, step.number);
        return {};
    }
}

} // namespace zy
