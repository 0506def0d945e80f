/*
 * Builds three report lists for the day overview: a month list of employees with pay figures and
 * day columns, a key-date list of who works where, and a dispatch list taken from a stored
 * procedure. Each list reads the main database, gathers its rows as name-to-value hashes, writes
 * them through appendRows into one temporary table inside a single transaction on the temporary
 * connection, and then hands the report name, query and header fields to the host. Each list
 * function keeps `sql` and `step` current, so a std::exception reaches the host error routine with
 * the last statement and stage. An exception skips both the commit and handOff, and every path
 * returns a null QVariant.
 */
#include "dispo/overview/mdlZyTUebers.h"

#include "common/clsZyAllgemein.h"
#include "common/tempdb.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/textcompare.h"
#include "dispo/board/modDispo.h"
#include "personnel/record/paydata/clsZyPData.h"
#include "personnel/record/paydata/persondata.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

namespace zy::dispo {

namespace {

// Any value vb::isNumeric rejects counts as 0, so a missing figure adds nothing to the pay sums of
// the dispatch list.
double numberOr0(const QVariant &v) { return vb::isNumeric(v) ? vb::toDouble(v) : 0.0; }

// The message and progress window of a list: at most ten updates a second, and hidden
// on every way out of the list.
class ListProgress {
public:
    // The clock starts here, but the first progress call shows regardless because m_shown is still
    // false.
    explicit ListProgress(bool withBar) : m_bar(withBar) { m_clock.start(); }
    ~ListProgress()
    {
        // Runs on every exit from the list function, return or exception, since the object lives
        // on its stack; only the bar form sends the closing empty text with 0.
        if (m_bar)
            clsZyAllgemein().fktVBMsg(QString(), QVariant(0));
    }
    // The total goes to fktVBMsg negated, e.g. 120 people give -120, while progress later passes
    // the positive number done.
    void open(const QString &text, int count) { clsZyAllgemein().fktVBMsg(text, QVariant(-count)); }
    // Calls at 0, 40 and 130 ms after the last shown update: the first shows, the second is
    // dropped (40 < 100), and the third shows and restarts the clock.
    void progress(const QString &text, int done)
    {
        // The first row shows; the lists without a count pass 0 for every row.
        if (m_shown && m_clock.elapsed() < 100)
            return;
        m_shown = true;
        // Restarting only when something is shown measures the 100 ms from the last visible
        // update, not from the last call.
        m_clock.restart();
        if (m_bar)
            clsZyAllgemein().fktVBMsg(text, QVariant(done));
        else
            clsZyAllgemein().fktVBMsg(text);
    }

private:
    // Chooses between the numeric and the text-only form of fktVBMsg, and whether the destructor
    // sends the closing message.
    bool m_bar;
    // False until the first update, so that call bypasses the 100 ms check.
    bool m_shown = false;
    QElapsedTimer m_clock;
};

// The host hand-off of a list: variable fields, return window, query and report.
void handOff(const QList<RepParams> &fields, const QString &query, const QString &report)
{
    clsZyAllgemein allg;
    // The host gets the last index, one less than the field count: Monat and Jahr plus the two
    // company fields give 3.
    allg.setRepContentDim(int(fields.size()) - 1);
    allg.setRepContent(fields);
    allg.setFocusBack(QStringLiteral("Tagesübersicht"));
    allg.setRepQuery(query);
    // The report command "R" is written last, after the fields, return window and query are set on
    // the host.
    dispo().command().write(QStringLiteral("R"), report);
}

QList<RepParams> companyFields()
{
    clsZyAllgemein allg;
    // Every list ends its header with these two fields: the company text from settings row 0 and
    // its address.
    return {{QStringLiteral("VBez"), allg.fktPsyGet(0, 1)}, {QStringLiteral("VAnschrift"), allg.PsyVAnschrift()}};
}

// Packs the pair into one hash key: persnr in the upper 32 bits, and fil cast to unsigned so a
// negative value cannot spill into them. For example, persnr 5 and fil 2 give 5·2^32 + 2 =
// 21474836482. The dispatch list reuses it for an assignment ID and its branch.
qint64 personKey(qint32 persnr, qint32 fil) { return (qint64(persnr) << 32) | quint32(fil); }

// Appends the rows of named values together: the columns any row names, in the order
// given; a column a row leaves out stays Null, as the temporary tables have no defaults.
void appendRows(TempTable &table, const QList<QVariantHash> &rows, const QStringList &order)
{
    // A column that no row names is left out of the insert entirely, e.g. a day column when
    // everyone was employed the whole month.
    QStringList columns;
    for (const QString &c : order)
        if (std::any_of(rows.cbegin(), rows.cend(), [&c](const QVariantHash &r) { return r.contains(c); }))
            columns << c;
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantHash &row : rows) {
        QVariantList v;
        v.reserve(columns.size());
        for (const QString &c : columns)
            v << row.value(c);
        values << v;
    }
    // One addRows call for all rows, inside the caller's open transaction.
    table.addRows(columns, values);
}

} // namespace

QVariant fktTUebersMonatsliste(const QVariant &keyDate)
{
    // A keyDate that is no date ends the list silently, before any query.
    const std::optional<QDate> key = vb::dateOf(keyDate);
    if (!key)
        return {};
    QString sql;
    // step names the stage for the error routine; it is set before each statement, so a failure
    // reports the one that threw.
    int step = 29151;
    try {
        // The whole calendar month of the key date: a key in a 30-day month spans day 1 to day 30.
        const QDate first(key->year(), key->month(), 1);
        const QDate last(key->year(), key->month(), key->daysInMonth());
        step = 29152;
        const QSqlDatabase conn = dispo().connection();
        step = 29153;
        // An employee counts when hired by the month's last day and not gone before its first, so
        // the binds go last, then first, in placeholder order.
        const QString where = QStringLiteral(" FROM Zy.tblPers WHERE (ein <= ?) AND ((aus >= ?) OR (aus IS NULL))");
        sql = QStringLiteral("SELECT COUNT(*)") + where;
        const QVariant counted = db::scalar(conn, sql, {last, first});
        // A Null count is treated as 0 and ends the list with the message below.
        const int count = vb::hasValue(counted) ? counted.toInt() : 0;
        step = 29154;
        if (count == 0) {
            Prompt::message(QStringLiteral("Keine Personaldaten im Zeitraum vorhanden!"), MsgIcon::Information,
                            MsgButtons::Ok, kTitle);
            return {};
        }
        step = 29155;
        sql = QStringLiteral("SELECT persnr, Fil, name, vorname, ttg, ein, aus") + where;
        step = 29156;
        // All people are read into memory; the result's scope closes before the pay data set is
        // built.
        QList<QVariantList> people;
        {
            db::Result r = db::exec(conn, sql, {last, first});
            while (r.next())
                people << QVariantList{db::value(r, 0), db::value(r, 1), db::value(r, 2), db::value(r, 3),
                                       db::value(r, 4), db::value(r, 5), db::value(r, 6)};
        }
        step = 29157;
        // The bar counts up to the total from the count query.
        ListProgress progress(true);
        const QString text = QStringLiteral("Mitarbeiter auswählen...");
        progress.open(text, count);
        int done = 0;
        // The rows of the list go in together or not at all.
        const QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Transaction tx(temp);
        step = 29158;
        TempTable table = fktTempDBOpenTable(QStringLiteral("tblStdTemp"), kTempConnection);
        QList<QPair<qint32, qint32>> keys;
        for (const QVariantList &person : std::as_const(people))
            keys << qMakePair(person[0].toInt(), person[1].toInt());
        // The keys of all selected employees go to the pay data set at once; fill is then called
        // per person inside the loop.
        PersonDataSet payData(0, keys);
        QStringList columns{QStringLiteral("persnr"),  QStringLiteral("Fil"),       QStringLiteral("Name"),
                            QStringLiteral("Vorname"), QStringLiteral("ein"),       QStringLiteral("aus"),
                            QStringLiteral("stdlohn"), QStringLiteral("Zuschlagslohn"), QStringLiteral("azs31"),
                            QStringLiteral("GLohn"),   QStringLiteral("LZulage"),   QStringLiteral("LZulageUP"),
                            QStringLiteral("PGLohn"),  QStringLiteral("gehalt"),    QStringLiteral("PGehalt")};
        // One column per day of the month, with a two-digit name: day 7 gives 07tag, and a 28-day
        // February stops at 28tag.
        for (QDate d = first; d <= last; d = d.addDays(1))
            columns << QStringLiteral("%1tag").arg(d.day(), 2, 10, QLatin1Char('0'));
        QList<QVariantHash> rows;
        clsZyPData pay;
        for (const QVariantList &person : std::as_const(people)) {
            const qint32 persnr = person[0].toInt(), fil = person[1].toInt();
            step = 29159;
            // Filled for today's date with 1 as the last argument, independent of the key month.
            payData.fill(persnr, fil, Clock::today(), 1);
            step = 29161;
            QVariantHash row{{QStringLiteral("persnr"), persnr},
                             {QStringLiteral("Fil"), fil},
                             {QStringLiteral("Name"), person[2]},
                             {QStringLiteral("Vorname"), person[3]}};
            step = 29162;
            // A Null hire or leave date stays out of the row and so stays Null in the table.
            const QDate ein = db::dateOf(person[5]), aus = db::dateOf(person[6]);
            if (ein.isValid())
                row.insert(QStringLiteral("ein"), ein);
            if (aus.isValid())
                row.insert(QStringLiteral("aus"), aus);
            // The employed span, falling back to the month's bounds: someone hired on day 10 with
            // no leave date has days 01 to 09 outside it.
            const QDate from = ein.isValid() ? ein : first, to = aus.isValid() ? aus : last;
            step = 29163;
            const float plohn = pay.PLohn(), elohn = pay.ELohn(), zulage = pay.TarZulage();
            const float lower = plohn > elohn ? elohn : plohn;
            // With plohn 15, elohn 14, zulage 1, TarZulageUP 0.5 and GLohn 13, this gives azs31
            // 14, Zuschlagslohn 15 and PGLohn 16 − 13.5 = 2.5.
            row.insert(QStringLiteral("stdlohn"), plohn);
            row.insert(QStringLiteral("Zuschlagslohn"), zulage + lower);
            row.insert(QStringLiteral("azs31"), lower);
            row.insert(QStringLiteral("GLohn"), pay.GLohn());
            row.insert(QStringLiteral("LZulage"), zulage);
            row.insert(QStringLiteral("LZulageUP"), pay.TarZulageUP());
            row.insert(QStringLiteral("PGLohn"), (zulage + plohn) - (pay.TarZulageUP() + pay.GLohn()));
            step = 29164;
            const QString ttg = vb::rawText(person[4]);
            // The salary columns are filled only for ttg G or A, compared exactly as stored; other
            // people leave both Null.
            if (ttg == QLatin1String("G") || ttg == QLatin1String("A")) {
                row.insert(QStringLiteral("gehalt"), pay.GGehalt());
                row.insert(QStringLiteral("PGehalt"), pay.PGehalt());
            }
            step = 29165;
            // Days outside the span get "/"; days inside get no entry and stay Null.
            for (QDate d = first; d <= last; d = d.addDays(1))
                if (d < from || d > to)
                    row.insert(QStringLiteral("%1tag").arg(d.day(), 2, 10, QLatin1Char('0')), QStringLiteral("/"));
            rows << row;
            step = 29167;
            // ++done yields 1 up to the total, matching the negated count given to open.
            progress.progress(text, ++done);
        }
        step = 29166;
        // Rows are written only after every person is built, so an error inside the loop writes
        // nothing.
        appendRows(table, rows, columns);
        step = 29169;
        // The host hand-off follows the commit and is skipped whenever an exception occurred
        // before it.
        tx.commit();
        step = 29170;
        // The month and year of the key date come ahead of the company fields.
        handOff(QList<RepParams>{{QStringLiteral("Monat"), key->month()}, {QStringLiteral("Jahr"), key->year()}} + companyFields(),
                QStringLiteral("qryStunden_temporar"), QStringLiteral("repMonatsliste"));
        step = 29171;
        // The person selection, its dates bound.
        clsZyAllgemein().setSQL(sql);
        // The binds again in placeholder order: the last day, then the first.
        clsZyAllgemein().setSQLValues({last, first});
    } catch (const std::exception &) {
        // Any std::exception from a query lands here with the last sql and step; the temporary
        // transaction is then never committed.
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersMonatsliste"), sql, step);
    }
    return {};
}

QVariant fktTUebersStichtagsliste(const QVariant &keyDate, bool withAssignment)
{
    QString sql;
    int step = 29300;
    try {
        clsZyAllgemein allg;
        const qint32 mandant = vb::toLong(allg.Mandant());
        // A nonzero answer from fktVBAllWaechter for 701 and this mandant ends the list before any
        // query.
        if (allg.fktVBAllWaechter(701, mandant) != 0)
            return {};
        step = 29301;
        const std::optional<QDate> key = vb::dateOf(keyDate);
        // A keyDate that is no date is turned into an exception, so it reaches the error routine
        // with step 29301.
        if (!key)
            throw db::DbError(QStringLiteral("Typen unverträglich"));
        step = 29302;
        // The first two binds check hire and leave against the key date; with assignments, two
        // more check the assignment's start and end.
        QVariantList values{*key, *key};
        if (withAssignment) {
            sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname FROM Zy.Auftrage a JOIN Zy.tblPers p "
                                 "ON p.persnr = a.persnr AND p.Fil = a.Fil WHERE p.ein <= ? AND (p.aus >= ? OR p.aus IS NULL) "
                                 "AND a.\"start\" <= ? AND (a.ende >= ? OR a.ende IS NULL)");
            values << *key << *key;
        } else {
            sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname FROM Zy.tblPers p "
                                 "WHERE p.ein <= ? AND (p.aus >= ? OR p.aus IS NULL)");
        }
        // Mandant 999999 lists every branch; any other value restricts the list to that Fil, added
        // as the last bind before ORDER BY.
        if (mandant != 999999) {
            sql += QStringLiteral(" AND p.Fil = ?");
            values << mandant;
        }
        // GROUP BY collapses a person with several assignments running on the key date into one
        // row.
        if (withAssignment)
            sql += QStringLiteral(" GROUP BY p.persnr, p.Fil, p.name, p.vorname");
        step = 29303;
        const QSqlDatabase conn = dispo().connection();
        // Name order comes from db::byName for the engine in use; persnr and Fil break ties, so
        // two people with the same name keep a fixed order.
        sql += QStringLiteral(" ORDER BY ") + db::byName(db::engineOf(conn), {QStringLiteral("p.name"), QStringLiteral("p.vorname")}) + QStringLiteral(", p.persnr, p.Fil");
        step = 29304;
        struct Person {
            qint32 persnr, fil;
            QString name;
        };
        QList<Person> people;
        {
            db::Result r = db::exec(conn, sql, values);
            while (r.next())
                people << Person{db::value(r, 0).toInt(), db::value(r, 1).toInt(),
                                 vb::rawText(db::value(r, 2)) + QStringLiteral(", ") + vb::rawText(db::value(r, 3))};
        }
        step = 29305;
        if (people.isEmpty()) {
            Prompt::message(QStringLiteral("Keine Mitarbeiter am Stichtag beschäftigt!"), MsgIcon::Information,
                            MsgButtons::Ok, kTitle);
            return {};
        }
        // Every assignment that runs on the key date, the first per employee as the view
        // gives them; and the key date's week rows with its weekday's code.
        step = 29308;
        // Sorted by start within each person, so the row kept below is the earliest-starting
        // assignment on the key date.
        sql = QStringLiteral("SELECT persnr, Fil, ANr, nr, gruppe, Filiale, Kunde, \"start\", ende FROM Zy.qryAufPers2 "
                             "WHERE \"start\" <= ? AND (ende >= ? OR ende IS NULL) ORDER BY persnr, Fil, \"start\", ANr, Filiale");
        QHash<qint64, QVariantList> assignment;
        {
            db::Result r = db::exec(conn, sql, {*key, *key});
            while (r.next()) {
                const qint64 k = personKey(db::value(r, 0).toInt(), db::value(r, 1).toInt());
                // Later rows for the same person are skipped; the list keeps ANr, nr, gruppe,
                // Filiale, Kunde, start and ende at indices 0 to 6.
                if (!assignment.contains(k))
                    assignment.insert(k, {db::value(r, 2), db::value(r, 3), db::value(r, 4), db::value(r, 5),
                                          db::value(r, 6), db::value(r, 7), db::value(r, 8)});
            }
        }
        step = 29312;
        // The day code of the key date's own weekday: around the turn of a year the week
        // row of the key date's year and month still has it.
        static const char *const codes[] = {"T1d_code", "T2d_code", "T3d_code", "T4d_code", "T5d_code", "T6d_code", "T7d_code"};
        sql = QStringLiteral("SELECT persnr, Fil, %1 FROM Zy.tblStd WHERE jahr = ? AND monat = ? AND kw = ? AND ID = 0")
                  .arg(QLatin1String(codes[key->dayOfWeek() - 1]));
        QHash<qint64, QString> dayCode;
        {
            // kw is the ISO week number: a last day of the year whose week belongs to the next
            // year is looked up with its own jahr and monat and kw 1.
            db::Result r = db::exec(conn, sql, {key->year(), key->month(), key->weekNumber()});
            while (r.next())
                dayCode.insert(personKey(db::value(r, 0).toInt(), db::value(r, 1).toInt()), vb::rawText(db::value(r, 2)));
        }
        step = 29306;
        const QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Transaction tx(temp);
        TempTable table = fktTempDBOpenTable(QStringLiteral("tblReTemp"), kTempConnection);
        const QStringList columns{QStringLiteral("pn"),       QStringLiteral("name_komplett"), QStringLiteral("Fil"),
                                  QStringLiteral("ID"),       QStringLiteral("monat"),         QStringLiteral("kw"),
                                  QStringLiteral("KoNr"),     QStringLiteral("durch"),         QStringLiteral("arbbereich"),
                                  QStringLiteral("AufStart"), QStringLiteral("AufEnde"),       QStringLiteral("Zusatz")};
        QList<QVariantHash> rows;
        // Text-only progress, one line per person, throttled as in the month list.
        ListProgress progress(false);
        for (const Person &p : std::as_const(people)) {
            step = 29307;
            progress.progress(QString::fromUtf8("Mitarbeíter %1 prüfen...").arg(p.persnr), 0);
            QVariantHash row{{QStringLiteral("pn"), p.persnr}, {QStringLiteral("name_komplett"), p.name}, {QStringLiteral("Fil"), p.fil}};
            // The order of precedence: a day code, else empty when an assignment runs, else Kein
            // Einsatz.
            QString zusatz = QStringLiteral("Kein Einsatz");
            const qint64 k = personKey(p.persnr, p.fil);
            if (const auto a = assignment.constFind(k); a != assignment.cend()) {
                step = 29310;
                const QString anr = vb::rawText(a->at(0));
                // ID is ANr without its first character, as a number: X42 gives 42.
                row.insert(QStringLiteral("ID"), vb::toLong(anr.mid(1)));
                // Columns nr and gruppe of the view go into monat and kw; durch takes Filiale, and
                // arbbereich takes the first 50 characters of Kunde.
                row.insert(QStringLiteral("monat"), a->at(1).toInt());
                row.insert(QStringLiteral("kw"), a->at(2).toInt());
                row.insert(QStringLiteral("KoNr"), anr);
                row.insert(QStringLiteral("durch"), vb::rawText(a->at(3)));
                row.insert(QStringLiteral("arbbereich"), vb::rawText(a->at(4)).left(50));
                step = 29311;
                row.insert(QStringLiteral("AufStart"), db::dateOf(a->at(5)));
                // An open-ended assignment leaves AufEnde Null.
                if (db::dateOf(a->at(6)).isValid())
                    row.insert(QStringLiteral("AufEnde"), db::dateOf(a->at(6)));
                zusatz.clear();
            }
            step = 29315;
            // A person with no week row gets an empty code, which keeps the zusatz set above.
            const QString code = dayCode.value(k);
            if (!code.isEmpty())
                zusatz = code;
            row.insert(QStringLiteral("Zusatz"), zusatz);
            rows << row;
        }
        step = 29318;
        appendRows(table, rows, columns);
        tx.commit();
        step = 29319;
        handOff(QList<RepParams>{{QStringLiteral("STag"), *key}} + companyFields(),
                QString::fromUtf8("Rechnungen temporär sortiert"), QStringLiteral("WerIstWo"));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersStichtagsliste"), sql, step);
    }
    return {};
}

QVariant fktTUebersDispoliste(qint32 branch)
{
    QString sql;
    int step = 29351;
    try {
        // The period dialog in mode 3; a year of 0 means nothing was chosen, and the list ends
        // quietly.
        const ZeitraumWerte period = fktAllZeitraum(QString::fromUtf8("Dispoliste für KW oder Datum"), 3);
        if (period.lngJahr == 0)
            return {};
        const db::ProcArgs args{{QStringLiteral("lngMandant"), branch},
                                {QStringLiteral("datD1"), period.datVon},
                                {QStringLiteral("datD2"), period.datBis}};
        // The call text is kept only as sql for the error routine; the call itself passes the
        // bound args.
        sql = db::Procedures::callText(QStringLiteral("Zy.prcDispoliste"), args);
        step = 29352;
        const QSqlDatabase conn = dispo().connection();
        step = 29353;
        const db::ProcResult rows = db::Procedures::call(conn, QStringLiteral("Zy.prcDispoliste"), args);
        step = 29354;
        if (rows.isEmpty()) {
            Prompt::message(QStringLiteral("Keine Mitarbeiter am Stichtag beschäftigt!"), MsgIcon::Information,
                            MsgButtons::Ok, kTitle);
            return {};
        }
        // The conditions of every listed assignment at once, as prcAufKondit gives them one by one.
        step = 29358;
        // Keyed like persons, but with assignment ID and FilA, so personKey(7, 3) here means
        // assignment 7 of branch 3.
        QHash<qint64, QVariant> leist01;
        {
            sql = QStringLiteral("SELECT a.ID, a.FilA, a.leist01 FROM Zy.Auftrage a WHERE (a.\"start\" <= ? OR a.\"start\" IS NULL) "
                                 "AND (a.ende >= ? OR a.ende IS NULL)");
            // Any overlap with the period counts, with an open start or end treated as unbounded;
            // the binds go datBis, then datVon, in placeholder order.
            db::Result r = db::exec(conn, sql, {period.datBis, period.datVon});
            while (r.next())
                leist01.insert(personKey(db::value(r, 0).toInt(), db::value(r, 1).toInt()), db::value(r, 2));
        }
        step = 29355;
        const QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Transaction tx(temp);
        TempTable table = fktTempDBOpenTable(QStringLiteral("tblReTemp"), kTempConnection);
        ListProgress progress(false);
        // Reads the named column of procedure row i.
        auto col = [&](int i, const char *name) { return rows.value(i, QLatin1String(name)); };
        QList<QPair<qint32, qint32>> keys;
        for (int i = 0; i < rows.rows.size(); ++i)
            keys << qMakePair(col(i, "persnr").toInt(), col(i, "Fil").toInt());
        PersonDataSet payData(0, keys);
        const QStringList columns{QStringLiteral("pn"),        QStringLiteral("Fil"),       QStringLiteral("name_komplett"),
                                  QStringLiteral("KSt"),       QStringLiteral("renrex"),    QStringLiteral("AufStart"),
                                  QStringLiteral("AufEnde"),   QStringLiteral("vom"),       QStringLiteral("arbort"),
                                  QStringLiteral("arbbereich"), QStringLiteral("Disponent"), QStringLiteral("DebNr"),
                                  QStringLiteral("BestNr"),    QStringLiteral("TZul1Ab"),   QStringLiteral("az00"),
                                  QStringLiteral("az01"),      QStringLiteral("az02")};
        QList<QVariantHash> tempRows;
        clsZyPData pay;
        for (int i = 0; i < rows.rows.size(); ++i) {
            step = 29356;
            const qint32 persnr = col(i, "persnr").toInt(), fil = col(i, "Fil").toInt();
            progress.progress(QStringLiteral("Mitarbeiter %1 prüfen...").arg(persnr), 0);
            step = 29357;
            // Filled for the period's first day with 0 as the last argument, unlike the month
            // list.
            payData.fill(persnr, fil, period.datVon, 0);
            const QVariant idValue = col(i, "ID");
            // A non-numeric ID means no assignment and gives 0; FilA is read only for a nonzero
            // ID.
            const qint32 id = vb::isNumeric(idValue) ? vb::toLong(idValue) : 0;
            const qint32 fila = id != 0 ? vb::toLong(col(i, "FilA")) : 0;
            step = 29359;
            // Procedure columns are renamed to the temporary table's: Nummer to KSt, kfz to
            // renrex, bez to Disponent, tel and tel_2 to DebNr and BestNr, and ein to TZul1Ab.
            QVariantHash row{{QStringLiteral("pn"), persnr},
                             {QStringLiteral("Fil"), fil},
                             {QStringLiteral("name_komplett"), col(i, "name_komplett")},
                             {QStringLiteral("KSt"), col(i, "Nummer")},
                             {QStringLiteral("renrex"), col(i, "kfz")},
                             {QStringLiteral("AufStart"), col(i, "Start")},
                             {QStringLiteral("AufEnde"), col(i, "ende")},
                             {QStringLiteral("vom"), col(i, "Befristet")},
                             {QStringLiteral("arbort"), col(i, "arbort")},
                             {QStringLiteral("arbbereich"), col(i, "arbbereich")},
                             {QStringLiteral("Disponent"), col(i, "bez")},
                             {QStringLiteral("DebNr"), col(i, "tel")},
                             {QStringLiteral("BestNr"), col(i, "tel_2")},
                             {QStringLiteral("TZul1Ab"), col(i, "ein")}};
            step = 29360;
            const QVariant stdLohn = col(i, "MAStdLohn");
            // MAStdLohn is used when numeric; otherwise the base is PLohn plus TarZulage from the
            // pay data.
            const double base = vb::isNumeric(stdLohn) ? vb::toDouble(stdLohn) : double(pay.PLohn()) + double(pay.TarZulage());
            // Only leist05 is divided by 8: base 14, leist03 1 and leist05 8 give 14 + 1 + 1 = 16.
            row.insert(QStringLiteral("az00"), base + numberOr0(col(i, "MAleist03")) + numberOr0(col(i, "MAleist05")) / 8);
            step = 29361;
            const QVariant amount = col(i, "VgBetr");
            // A numeric VgBetr is taken as is; otherwise leist31 plus an eighth each of leist01
            // and leist04 is used, e.g. 2 + 8/8 + 4/8 = 3.5.
            row.insert(QStringLiteral("az01"), vb::isNumeric(amount) ? vb::toDouble(amount)
                                                                      : numberOr0(col(i, "MAleist31")) +
                                                                            numberOr0(col(i, "MAleist01")) / 8 +
                                                                            numberOr0(col(i, "MAleist04")) / 8);
            // Only a positive ID gets az02, and that ID must be among the period's assignments
            // read above.
            if (id > 0) {
                step = 29362;
                const auto k = leist01.constFind(personKey(id, fila));
                // A missing assignment aborts the whole list through the error routine, with
                // nothing committed.
                if (k == leist01.cend())
                    throw db::DbError(QStringLiteral("Kein aktueller Datensatz."));
                row.insert(QStringLiteral("az02"), numberOr0(*k));
            }
            tempRows << row;
        }
        step = 29363;
        // The rows are written only after the loop, so a thrown lookup leaves the temporary table
        // untouched.
        appendRows(table, tempRows, columns);
        tx.commit();
        step = 29365;
        handOff(QList<RepParams>{{QStringLiteral("STag"), period.strText}} + companyFields(),
                QString::fromUtf8("Rechnungen temporär sortiert"), QStringLiteral("repDispoliste"));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersDispoliste"), sql, step);
    }
    return {};
}

} // namespace zy::dispo
