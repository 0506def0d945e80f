/*
 * Builds two assignment lists of employees. fktPerEinsatzliste picks the persons through the
 * record-range answer and lets Zy.prcStdVMAKorrAlle correct their figures. It then reads
 * assignments, week figures and per-piece day counts for the whole selection at once. Next it cuts
 * the period into week segments and writes gap rows and one row per assignment piece, for each
 * person and segment, to tblStdTemp before handing over repEinsatzliste. fktPerESpiegel reads one
 * employee's assignments of the year, with internal transfers unless the site list is asked for,
 * appends the employee's data to every row and prints them from tblPTemp.
 */
#include "personnel/reports/einsatzlisten.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "common/zeitraum/datensatz.h"
#include "database/db.h"
#include "database/procedures/assignmentdays.h"
#include "database/procedures/registry.h"
#include "personnel/reports/listpattern.h"
#include "platform/variant.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>
#include <tuple>

namespace zy {

namespace {

// A null QVariant that still carries the QDate type, used wherever a date is missing.
QVariant noDate() { return QVariant(QMetaType::fromType<QDate>()); }
QVariant dateOrEmpty(const QDate &d) { return d.isValid() ? QVariant(d) : noDate(); }

// Both lists run for employees and a numeric personnel number only; the branch as the
// lists take it. Nothing: the list ends without a message.
std::optional<qint32> employeeListBranch(const QVariant &persnr, const QVariant &branchArgument)
{
    // A session without employees or a non-numeric number ends the list silently. Otherwise the
    // branch comes from lists::listBranch, which may also give nothing.
    if (!lists::employeesShown() || !vb::isNumeric(persnr))
        return std::nullopt;
    return lists::listBranch(branchArgument);
}

// ---------------------------------------------------------------- fktPerEinsatzliste

struct Person {
    qint64 persnr = 0;
    QVariant fil, name, vorname;
    QDate ein, aus;
    // Employed on some day of the segment.
    bool employedIn(const db::WeekSegment &s) const
    {
        // A person without a valid entry date is never employed, and a missing exit date leaves
        // the employment open.
        return ein.isValid() && ein <= s.last && (!aus.isValid() || aus >= s.first);
    }
};

struct Assignment {
    qint64 id = 0, filA = 0;
    QDate start, end; // end invalid: open
    QString arbort;
    bool touches(const QDate &first, const QDate &last) const
    {
        // Both ends are inclusive, so an assignment ending on the segment's first day still
        // touches it.
        return start <= last && (!end.isValid() || end >= first);
    }
};

// The persons of the record-range answer: the one shown, a range, or all employees of
// the branch active in the period. The statement goes to the host as well.
struct PersonSelection {
    QString sql;
    QVariantList values;
    // The default 0 to INT_MAX covers every number for the all-employees case. The set reads of
    // readSelection use these bounds, not the person list.
    qint64 von = 0, bis = INT_MAX; // the number range the set reads cover
};

PersonSelection selection(const DatensatzBereich &range, qint32 branch, const ZeitraumWerte &period)
{
    PersonSelection s;
    s.sql = QStringLiteral("SELECT persnr, Fil, name, vorname, ein, aus FROM Zy.tblPers WHERE (Fil = ?) AND ");
    s.values << branch;
    // Both ends 0 selects every employee of the branch who entered on or before the period's end
    // and left on or after its start, or has not left. lngVon 0 alone selects the single number
    // lngBis, so range 0/4711 gives von = bis = 4711. Otherwise the selection is the closed range
    // lngVon to lngBis.
    if (range.lngVon == 0 && range.lngBis == 0) {
        s.sql += QStringLiteral("(ein <= ?) AND ((aus >= ?) OR (aus IS NULL))");
        s.values << period.datBis << period.datVon;
    } else if (range.lngVon == 0) {
        s.sql += QStringLiteral("(persnr = ?)");
        s.values << range.lngBis;
        s.von = s.bis = range.lngBis;
    } else {
        s.sql += QStringLiteral("(persnr >= ?) AND (persnr <= ?)");
        s.values << range.lngVon << range.lngBis;
        s.von = range.lngVon;
        s.bis = range.lngBis;
    }
    // Ordering by persnr makes the temp rows come out person by person.
    s.sql += QStringLiteral(" ORDER BY persnr");
    return s;
}

QList<Person> readPersons(const PersonSelection &s)
{
    db::Result q = db::exec(session().cnDAO(), s.sql, s.values);
    QList<Person> out;
    while (q.next())
        out.append({db::value(q, 0).toLongLong(), db::value(q, 1), db::value(q, 2), db::value(q, 3),
                    db::dateOf(db::value(q, 4)), db::dateOf(db::value(q, 5))});
    return out;
}

// The seven allowance figures of the list, in the order of the temp table's columns.
constexpr const char *kFigures[] = {"ANleist02", "ANleist16", "ANleist17", "ANleist18",
                                    "ANleist03", "ANleist31", "ANleist34"};
// The temp rows hold these seven figures at indexes 10 to 16, after the ten person and piece
// columns.
constexpr int kFigureCount = int(std::size(kFigures));

using WeekKey = std::tuple<qint64, qint64, qint64, int, int>; // persnr, ID, FilA, month, week
using PieceKey = std::tuple<qint64, qint64, qint64, QDate>;   // persnr, ID, FilA, first day

// What the set statements read for the whole selection: the correction runs and is
// committed first, then the figures it left are read in one read transaction.
struct SelectionData {
    QHash<qint64, QList<Assignment>> assignments;
    std::map<WeekKey, QVariantList> weeks;
    std::map<PieceKey, QVariant> days;
};

SelectionData readSelection(qint32 branch, const PersonSelection &s, const ZeitraumWerte &period, lists::ListStep &step)
{
    const QSqlDatabase db = session().cnDAO();
    SelectionData out;

    step.number = 25220;
    const db::ProcArgs korr{{QStringLiteral("lngMandant"), branch}, {QStringLiteral("lngVonPNr"), s.von},
                            {QStringLiteral("lngBisPNr"), s.bis},   {QStringLiteral("lngJahr"), period.lngJahr},
                            {QStringLiteral("datD1"), period.datVon}, {QStringLiteral("datD2"), period.datBis}};
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcStdVMAKorrAlle"), korr);
    {
        // The write lock for the correction only, not for the reading after it.
        db::Transaction correction(db);
        db::Procedures::call(db, QStringLiteral("Zy.prcStdVMAKorrAlle"), korr);
        correction.commit();
    }
    db::Transaction tx(db, db::Transaction::Kind::Read);

    step.number = 25230;
    // Grouped by persnr and kept in the order start, ID, FilA, which segmentRows keeps for the
    // piece rows. Only assignments in the number range that touch the period are read.
    step.sql = QStringLiteral("SELECT persnr, ID, FilA, \"start\", ende, arbort FROM Zy.Auftrage WHERE (Fil = ?) "
                              "AND (persnr >= ?) AND (persnr <= ?) AND (\"start\" <= ?) "
                              "AND ((ende >= ?) OR (ende IS NULL)) ORDER BY persnr, \"start\", ID, FilA");
    {
        db::Result q = db::exec(db, step.sql, {branch, s.von, s.bis, period.datBis, period.datVon});
        while (q.next())
            out.assignments[db::value(q, 0).toLongLong()].append(
                {db::value(q, 1).toLongLong(), db::value(q, 2).toLongLong(), db::dateOf(db::value(q, 3)),
                 db::dateOf(db::value(q, 4)), db::value(q, 5).toString()});
    }

    step.number = 25240;
    // Rows arrive in StdID order, so for a key met twice the row with the lowest StdID wins. Rows
    // with ID 0 are left out.
    step.sql = QStringLiteral("SELECT persnr, ID, FilA, Monat, kw, ANleist02_anz, ANleist16_anz, ANleist17_anz, "
                              "ANleist18_anz, ANleist03_anz, ANleist31_anz, ANleist34_anz FROM Zy.tblStd "
                              "WHERE (Fil = ?) AND (Jahr = ?) AND (ID > 0) AND (persnr >= ?) AND (persnr <= ?) "
                              "ORDER BY StdID");
    {
        db::Result q = db::exec(db, step.sql, {branch, period.lngJahr, s.von, s.bis});
        while (q.next()) {
            const WeekKey key{db::value(q, 0).toLongLong(), db::value(q, 1).toLongLong(), db::value(q, 2).toLongLong(),
                              db::value(q, 3).toInt(), db::value(q, 4).toInt()};
            if (out.weeks.count(key))
                continue; // the first row of a week counts
            QVariantList figures;
            for (int i = 0; i < kFigureCount; ++i) {
                const QVariant v = db::value(q, 5 + i);
                // A null figure becomes 0.0. A week that has a row therefore shows zeros, while a
                // week without any row keeps the empty figures from rowOf.
                figures << (vb::hasValue(v) ? v.toDouble() : 0.0);
            }
            out.weeks.emplace(key, figures);
        }
    }

    step.number = 25250;
    const db::ProcArgs tage{{QStringLiteral("lngMandant"), branch}, {QStringLiteral("lngVonPNr"), s.von},
                            {QStringLiteral("lngBisPNr"), s.bis}, {QStringLiteral("datD1"), period.datVon},
                            {QStringLiteral("datD2"), period.datBis}};
    step.sql = db::Procedures::callText(QStringLiteral("prcMitATageAlle"), tage);
    // Columns 0 to 2 plus the first day in column 3 form the key. Column 5 is what the piece row
    // shows in its kst column. emplace keeps the first row of a repeated key.
    const db::ProcResult pieces = db::Procedures::call(db, QStringLiteral("prcMitATageAlle"), tage);
    for (int r = 0; r < pieces.rows.size(); ++r)
        out.days.emplace(PieceKey{pieces.value(r, 0).toLongLong(), pieces.value(r, 1).toLongLong(),
                                  pieces.value(r, 2).toLongLong(), db::dateOf(pieces.value(r, 3))},
                         pieces.value(r, 5));

    tx.commit();
    return out;
}

const QStringList &stdTempColumns()
{
    // Built once. The order must match rowOf's layout: the six person values, d01, d02, kst,
    // Einsatz, then the figures in kFigures order.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"),
                      QStringLiteral("vorname"), QStringLiteral("ein"), QStringLiteral("aus"),
                      QStringLiteral("d01"), QStringLiteral("d02"), QStringLiteral("kst"),
                      QStringLiteral("Einsatz")};
        for (const char *f : kFigures)
            c << QString::fromLatin1(f);
        return c;
    }();
    return columns;
}

// A row of the person with the figures empty. A year of a branch makes hundreds of
// thousands: the person's values are made once a segment and shared.
QVariantList rowOf(const QVariantList &person, const QDate &d01, const QDate &d02, const QVariant &kst,
                   const QString &einsatz)
{
    // A null typed as double, so figures without a week row stay empty but keep their type.
    static const QVariant noFigure(QMetaType::fromType<double>());
    QVariantList row;
    // Six person values, four piece values and seven figures: 17 entries.
    row.reserve(person.size() + 4 + kFigureCount);
    row << person << QVariant(d01) << QVariant(d02) << kst << einsatz;
    for (int i = 0; i < kFigureCount; ++i)
        row << noFigure;
    return row;
}

// The rows of one person's segment: gaps first (when listed), then a piece per
// assignment in the order read. A gap lies within the employment (a segment of the entry
// or exit week starts or ends there) and its days are counted as an assignment's are:
// the calendar days from its first to its last.
void segmentRows(const Person &p, const db::WeekSegment &s, bool gaps, const SelectionData &data,
                 QList<QVariantList> &rows)
{
    static const QString kGap = QStringLiteral("Kein Einsatz");
    // Built once per call and appended to every row it produces.
    const QVariantList person{p.persnr, p.fil, p.name, p.vorname, dateOrEmpty(p.ein), dateOrEmpty(p.aus)};
    QList<const Assignment *> here;
    // Only the person's assignments that touch the segment count, kept in the order they were
    // read.
    const auto mine = data.assignments.constFind(p.persnr);
    if (mine != data.assignments.constEnd())
        for (const Assignment &a : *mine)
            if (a.touches(s.first, s.last))
                here << &a;
    // Clips the segment to the employment: a Monday-to-Sunday segment with entry on Wednesday
    // gives Wednesday to Sunday. employedIn has already ensured that ein is valid.
    const QDate employedFrom = std::max(s.first, p.ein);
    const QDate employedTo = p.aus.isValid() ? std::min(s.last, p.aus) : s.last;
    if (here.isEmpty()) {
        // With no assignment there is one gap row over the whole employed part; in the example
        // above it holds 5 in the kst column. Without gaps, such a segment yields nothing.
        if (gaps)
            rows << rowOf(person, employedFrom, employedTo, employedFrom.daysTo(employedTo) + 1, kGap);
        return;
    }
    if (gaps) {
        QDate runStart;
        // Walks the employed days one by one. A run opens at the first uncovered day and closes on
        // the next covered day, ending the day before, or at employedTo. Employed Monday to Sunday
        // with an assignment Wednesday to Friday gives two gap rows: Monday–Tuesday (2 days) and
        // Saturday–Sunday (2 days).
        for (QDate day = employedFrom; day <= employedTo; day = day.addDays(1)) {
            bool covered = false;
            for (const Assignment *a : here)
                covered = covered || a->touches(day, day);
            if (!covered && !runStart.isValid())
                runStart = day;
            if (runStart.isValid() && (covered || day == employedTo)) {
                const QDate runEnd = covered ? day.addDays(-1) : day;
                rows << rowOf(person, runStart, runEnd, runStart.daysTo(runEnd) + 1, kGap);
                runStart = QDate();
            }
        }
    }
    for (const Assignment *a : here) {
        // Each piece is clipped to the segment, and the day lookup uses the clipped first day.
        // prcMitATageAlle must therefore have returned a row for exactly that start, otherwise the
        // whole list fails.
        const QDate d01 = std::max(a->start, s.first);
        const QDate d02 = a->end.isValid() ? std::min(a->end, s.last) : s.last;
        const auto days = data.days.find(PieceKey{p.persnr, a->id, a->filA, d01});
        if (days == data.days.end())
            throw std::runtime_error("prcMitATage lieferte keine Zeile.");
        QVariantList row = rowOf(person, d01, d02, days->second, a->arbort);
        // Week figures are matched by the segment's month and week; without a tblStd row the
        // figures stay empty.
        const auto week = data.weeks.find(WeekKey{p.persnr, a->id, a->filA, s.month, s.week});
        if (week != data.weeks.end())
            for (int i = 0; i < kFigureCount; ++i)
                row[10 + i] = week->second.at(i);
        rows << row;
    }
}

void runEinsatzliste(const QVariant &persnr, const QVariant &branchArgument, const QVariant &modeArgument,
                     lists::ListStep &step)
{
    const std::optional<qint32> branch = employeeListBranch(persnr, branchArgument);
    if (!branch)
        return;
    // Mode 0 is a year with gaps, 1 a year without, 2 a month with gaps and 3 a month without. Any
    // other value, including a non-numeric one, throws.
    const int mode = vb::isNumeric(modeArgument) ? vb::toLong(modeArgument) : -1;
    if (mode < 0 || mode > 3)
        throw std::runtime_error("Unbekannte Listenart.");
    const bool month = mode >= 2;
    const bool gaps = mode == 0 || mode == 2;

    step.number = 25201;
    // The second argument of askPeriod is 0 for the month prompt and 1 for the year prompt.
    const std::optional<ZeitraumWerte> period = month ? lists::askPeriod(QStringLiteral("Einsatzliste für Monat:"), 0)
                                                      : lists::askPeriod(QStringLiteral("Einsatzliste für Jahr:"), 1);
    if (!period)
        return;

    step.number = 25202;
    const qint32 shown = vb::toLong(persnr);
    // The shown number is offered as both ends; the range read right after it decides the
    // selection.
    fktAllDatensatz(shown, shown);
    const DatensatzBereich range = datensatzBereich();

    step.number = 25203;
    const PersonSelection sel = selection(range, *branch, *period);
    step.sql = sel.sql;
    const QList<Person> persons = readPersons(sel);
    // Checked before the correction runs, so an empty selection changes nothing in the database.
    if (persons.isEmpty()) {
        lists::inform(QStringLiteral("Keine Mitarbeiter vorhanden."));
        return;
    }

    step.number = 25210;
    // Counts persons, advanced once per person after that person's rows are built.
    lists::Progress progress(QStringLiteral("VMA-Daten werden zusammengestellt..."), int(persons.size()));
    const SelectionData data = readSelection(*branch, sel, *period, step);

    // A year of a large branch makes hundreds of thousands of rows: they go to the temp
    // table a few thousand at a time.
    step.number = 25260;
    step.sql.clear();
    TempTable temp = fktTempDBOpenTable(QStringLiteral("tblStdTemp"));
    // One commit for all of them, not one a statement.
    db::Transaction tempTx(QSqlDatabase::database(kTempConnection, false));
    const QList<db::WeekSegment> segments = db::weekSegments(period->datVon, period->datBis);
    QList<QVariantList> rows;
    for (int i = 0; i < persons.size(); ++i) {
        for (const db::WeekSegment &s : segments)
            if (persons[i].employedIn(s))
                segmentRows(persons[i], s, gaps, data, rows);
        // A batch is flushed after any person once 4000 rows are collected, or after the last
        // person. A batch can therefore exceed 4000 by up to one person's rows.
        if (rows.size() >= 4000 || i + 1 == persons.size()) {
            // 25261 marks a failing write; the number goes back to 25260 while rows are built.
            step.number = 25261;
            temp.addRows(stdTempColumns(), rows);
            rows.clear();
            step.number = 25260;
        }
        progress.done(i + 1);
    }

    step.number = 25261;
    tempTx.commit();
    step.number = 25262;
    QList<RepParams> fields = lists::content({"Jahr"});
    // Month 3 gives "Monat: 03/" followed by the year; a year list gives "Jahr: " and the year.
    fields[0].strParValue = month ? QStringLiteral("Monat: %1/%2").arg(period->intMonat, 2, 10, QLatin1Char('0')).arg(period->lngJahr)
                                  : QStringLiteral("Jahr: %1").arg(period->lngJahr);

    step.number = 25263;
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repEinsatzliste");
    // The host receives the person statement and its values.
    handOff.sql = sel.sql;
    handOff.values = sel.values;
    handOff.fields = fields;
    lists::handOver(handOff);
}

// ---------------------------------------------------------------- fktPerESpiegel

// The assignments (customer names from tblDebit) and, for the chronological list, the
// internal transfers (the cost centre and its description) of the employee that touch
// the year. A missing customer or cost-centre row leaves its names empty.
constexpr auto kOrdersAndTransfers =
    "SELECT p.persnr, a.ID, a.arbort, a.\"start\", a.ende, a.arbbereich, a.nr, a.gruppe, d.bez, d.bez2 "
    "FROM Zy.Auftrage a INNER JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil "
    "LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
    "WHERE (a.persnr = ?) AND (a.Fil = ?) AND (a.\"start\" <= ?) AND ((a.ende >= ?) OR (a.ende IS NULL)) "
    "UNION ALL "
    "SELECT p.persnr, i.ID, i.arbort, i.\"start\", i.ende, i.arbbereich, i.KSt, i.gruppe, k.Beschreibung, '' "
    "FROM Zy.tblIntUeberl i INNER JOIN Zy.tblPers p ON p.persnr = i.persnr AND p.Fil = i.Fil "
    "LEFT JOIN Zy.Kostenstellen k ON k.KSt = i.KSt "
    "WHERE (i.persnr = ?) AND (i.Fil = ?) AND (i.\"start\" <= ?) AND ((i.ende >= ?) OR (i.ende IS NULL)) "
    "ORDER BY 4, 2";
// Reads assignments only, so the same ten columns come without the transfer half, ordered by
// start, ID, FilA.
constexpr auto kSites =
    "SELECT p.persnr, a.ID, a.arbort, a.\"start\", a.ende, a.arbbereich, a.nr, a.gruppe, d.bez, d.bez2 "
    "FROM Zy.Auftrage a INNER JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil "
    "LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
    "WHERE (p.persnr = ?) AND (p.Fil = ?) AND (a.\"start\" <= ?) AND ((a.ende >= ?) OR (a.ende IS NULL)) "
    "ORDER BY a.\"start\", a.ID, a.FilA";

// The employee's data of every row; nationality and insurer joined outer, so that a
// missing catalogue row leaves its text empty.
constexpr auto kEmployee =
    "SELECT p.name, p.vorname, p.gebname, p.adresse, p.plz, p.ort, p.rv_nr, s.staat_tx, k.kkBezeichn, p.ein, p.aus "
    "FROM Zy.tblPers p LEFT JOIN Zy.Staaten s ON s.staat = p.staat LEFT JOIN Zy.Krankenkassen k ON k.kk = p.kk "
    "WHERE (p.persnr = ?) AND (p.Fil = ?)";

void runESpiegel(const QVariant &persnr, const QVariant &branchArgument, const QVariant &typeArgument,
                 lists::ListStep &step)
{
    const std::optional<qint32> branch = employeeListBranch(persnr, branchArgument);
    if (!branch)
        return;
    // Only a numeric 1 asks for the site list. Any other value, including empty, takes orders and
    // transfers.
    const bool sites = vb::isNumeric(typeArgument) && vb::toLong(typeArgument) == 1;
    const qint32 nr = vb::toLong(persnr);

    step.number = 25401;
    const std::optional<ZeitraumWerte> period = lists::askPeriod(QStringLiteral("Einsatzliste"), 1);
    if (!period)
        return;

    step.number = 25404;
    const QSqlDatabase db = session().cnDAO();
    step.sql = QString::fromLatin1(sites ? kSites : kOrdersAndTransfers);
    // Each half of the union binds number, branch, period end and period start, in that order. The
    // site list has one half and so four values; the other list has eight.
    QVariantList values{nr, *branch, period->datBis, period->datVon};
    if (!sites)
        values << nr << *branch << period->datBis << period->datVon;
    QList<QVariantList> rows;
    {
        db::Result q = db::exec(db, step.sql, values);
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < 10; ++c)
                row << db::value(q, c);
            // Start and end become typed dates or typed empty dates.
            row[3] = dateOrEmpty(db::dateOf(row[3]));
            row[4] = dateOrEmpty(db::dateOf(row[4]));
            rows << row;
        }
    }

    step.number = 25405;
    if (rows.isEmpty()) {
        // An employee without assignments in the year only gets a message naming number and year;
        // tblPTemp is not filled.
        lists::inform(QStringLiteral("Keine Aufträge mit Mitarbeiter %1 im Jahr %2.").arg(nr).arg(period->lngJahr));
        return;
    }

    step.number = 25414;
    step.sql = QString::fromLatin1(kEmployee);
    QVariantList employee;
    {
        db::Result q = db::exec(db, step.sql, {nr, *branch});
        // The employee must be found in the branch even after assignments turned up; otherwise the
        // list fails with "Mitarbeiter nicht gefunden."
        if (!q.next())
            throw std::runtime_error("Mitarbeiter nicht gefunden.");
        for (int c = 0; c < 9; ++c)
            employee << db::value(q, c);
        // Eleven employee values after the ten assignment values make up the 21 columns listed
        // below.
        employee << dateOrEmpty(db::dateOf(db::value(q, 9))) << dateOrEmpty(db::dateOf(db::value(q, 10)));
    }
    for (QVariantList &row : rows)
        row << employee;

    step.number = 25415;
    step.sql.clear();
    // Matched by position: the insurer's text kkBezeichn goes into the column named kk, and the
    // select's start goes into Start.
    static const QStringList columns{
        QStringLiteral("persnr"),  QStringLiteral("ID"),      QStringLiteral("arbort"),  QStringLiteral("Start"),
        QStringLiteral("ende"),    QStringLiteral("arbbereich"), QStringLiteral("nr"),   QStringLiteral("gruppe"),
        QStringLiteral("bez"),     QStringLiteral("bez2"),    QStringLiteral("name"),    QStringLiteral("vorname"),
        QStringLiteral("gebname"), QStringLiteral("adresse"), QStringLiteral("plz"),     QStringLiteral("ort"),
        QStringLiteral("rv_nr"),   QStringLiteral("staat_tx"), QStringLiteral("kk"),     QStringLiteral("ein"),
        QStringLiteral("aus")};
    lists::fillTemp(QStringLiteral("tblPTemp"), columns, rows);

    step.number = 25416;
    const auto &st = session();
    QList<RepParams> fields = lists::content({"F1", "F2", "F3"});
    // The same session values the contract uses for its employer lines: psyValue 0, psyValue 2,
    // and psyValue 3 and 4 joined by a space.
    fields[0].strParValue = vb::toString(st.psyValue(0));
    fields[1].strParValue = vb::toString(st.psyValue(2));
    fields[2].strParValue = vb::toString(st.psyValue(3)) + QLatin1Char(' ') + vb::toString(st.psyValue(4));

    step.number = 25417;
    lists::HandOff handOff;
    handOff.report = sites ? QStringLiteral("repBaustellenliste") : QStringLiteral("repAuftragsliste");
    handOff.fields = fields;
    handOff.sortField = QStringLiteral("start");
    // No statement or values are set on this hand-off; keepQueryAndSql is set instead.
    handOff.keepQueryAndSql = true;
    lists::handOver(handOff);
}

} // namespace

QVariant fktPerEinsatzliste(const QVariant &persnr, const QVariant &branch, const QVariant &mode)
{
    // The lambda's step starts at 25200 and carries the numbers set inside runEinsatzliste to the
    // error report.
    lists::runGuarded(QStringLiteral("fktPerEinsatzliste"), 25200,
                      [&](lists::ListStep &step) { runEinsatzliste(persnr, branch, mode, step); });
    return {};
}

QVariant fktPerESpiegel(const QVariant &persnr, const QVariant &branch, const QVariant &type)
{
    // The same guard for the single-employee list, starting at step 25400.
    lists::runGuarded(QStringLiteral("fktPerESpiegel"), 25400,
                      [&](lists::ListStep &step) { runESpiegel(persnr, branch, type, step); });
    return {};
}

} // namespace zy
