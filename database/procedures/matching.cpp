#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "database/sqlparts.h"
#include "database/textcompare.h"
#include "platform/clock.h"

#include <QDate>
#include <algorithm>
#include <QRegularExpression>
#include <QSqlField>

// The procedures of the matching search. Every one works on the rows of one search
// (lngSuchID with the installation lngSN) and, past step 1, only on the hit rows of its
// own kind of person. Step 1 builds a new base selection with Val1 = Val2; steps 2 to 5
// add or take points on Val1 and note their reason in Str1, never touching Val2 and
// never removing a row: a failed hard criterion costs 1000 points.
namespace zy::db {

namespace {

constexpr int kPenalty = 1000;
constexpr int kAllBranches = 999999;

struct Kind {
    const char *letter;
    const char *table;      // the person rows
    const char *hitView;    // the hit list's view
    const char *searchView; // the view whose columns the free fields name
    const char *qualRefs;   // the persons' qualifications
};
constexpr Kind kKinds[] = {
    {"P", "tblPers", "qryPersonal2", "qryPerSuche", "tblQualRefP"},
    {"B", "tblBew", "qryBewerber2", "qryBewSuche", "tblQualRefB"},
};

// The hit rows of the search and kind: "(...)" and its values.
struct Scope {
    const Kind &kind;
    QVariant suchId;
    QVariant sn;
    QString where() const { return QStringLiteral("(SuchID = ? AND SN = ? AND PersArt = ?)"); }
    QVariantList values() const { return {suchId, sn, QString::fromLatin1(kind.letter)}; }
};

// A condition on the person of a hit row.
QString person(const Kind &k, const QString &condition, bool exists = true)
{
    return QStringLiteral("(%1 EXISTS (SELECT 1 FROM Zy.%2 p WHERE p.persnr = tblPSuche.persnr AND p.Fil = tblPSuche.Fil "
                          "AND %3))")
        .arg(exists ? QString() : QStringLiteral("NOT"), QLatin1String(k.table), condition);
}

// Takes the penalty off the rows that meet the condition and notes the reason.
void penalise(const QSqlDatabase &db, const Scope &s, const QString &condition, const QVariantList &values,
              const QString &reason)
{
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 - %1, Str1 = ? WHERE %2 AND %3")
             .arg(kPenalty)
             .arg(s.where(), condition),
         QVariantList{reason} + s.values() + values);
}

QString employedAt() { return QStringLiteral("p.ein <= ? AND (p.aus IS NULL OR p.aus >= ?)"); }

// The plan and code columns of a weekday.
QString dayColumn(const QDate &d, const char *suffix)
{
    return QStringLiteral("T%1d%2").arg(d.dayOfWeek()).arg(QLatin1String(suffix));
}

ProcResult none() { return {}; }

// --- prcQualDSelect ---------------------------------------------------------------

ProcResult prcQualDSelect(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant knr = a[0], grp = a[1], suchId = a[2], sn = a[3];
    Transaction tx(db);
    exec(db, QStringLiteral("DELETE FROM Zy.tblPSuche2 WHERE SuchID = ? AND SN = ?"), {suchId, sn});
    const QString insert = QStringLiteral("INSERT INTO Zy.tblPSuche2 (SN, SuchID, persnr, Fil, ID1, ID2, Str1, Str2, Str3, Sel1) ");
    if (knr.toLongLong() == 0 && grp.toLongLong() == 0) {
        // Customer 0/0: the whole catalogue, without ratings.
        exec(db,
             insert + QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), 0, 0, q.QualID, q.SN, q.QualText, NULL, k.QualKText, 0 FROM Zy.tblQual q "
                                     "JOIN Zy.tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK"),
             {sn, suchId});
    } else {
        exec(db,
             insert + QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), r.nr, r.gruppe, q.QualID, q.SN, q.QualText, n.QualNText, k.QualKText, 0 "
                                     "FROM Zy.tblQualRefD r JOIN Zy.tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ "
                                     "JOIN Zy.tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK "
                                     "LEFT JOIN Zy.tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN "
                                     "WHERE r.nr = ? AND r.gruppe = ?"),
             {sn, suchId, knr, grp});
    }
    tx.commit();
    return none();
}

// --- step 1 -----------------------------------------------------------------------

void clearHits(const QSqlDatabase &db, const QVariant &suchId, const QVariant &sn)
{
    exec(db, QStringLiteral("DELETE FROM Zy.tblPSuche WHERE SuchID = ? AND SN = ?"), {suchId, sn});
}

// After a new base selection (committed), on PostgreSQL: the rows of the old one and
// the old versions of rescored rows go back to the table at once, so that the next
// selection fills the same pages and the steps' scans stay as short as the hits are
// many; and the planner learns how many rows a search holds (planning for a handful,
// it joins a step's figures to every hit row one by one). The server's own cleaning
// comes too late for a dispatcher's next steps. A search that is being cleaned by
// another is not waited for.
// The planner needs little more than the count of a search's rows and that its key
// holds one value: a small sample tells that in a third of the default's time.
void reclaimHits(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return;
    exec(db, QStringLiteral("SET default_statistics_target = 10"));
    try {
        exec(db, QStringLiteral("VACUUM (ANALYZE, SKIP_LOCKED) Zy.tblPSuche"));
    } catch (...) {
        exec(db, QStringLiteral("RESET default_statistics_target"));
        throw;
    }
    exec(db, QStringLiteral("RESET default_statistics_target"));
}

// N1: every person of the kind holding a ticked qualification, 10 points per one held.
ProcResult selectByQualifications(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant suchId = a[1], sn = a[2];
    Transaction tx(db);
    clearHits(db, suchId, sn);
    exec(db,
         QStringLiteral("INSERT INTO Zy.tblPSuche (SN, SuchID, PersArt, persnr, Fil, Val1, Val2, Str1) "
                        "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS TEXT), s.persnr, s.Fil, 10 * COUNT(*), "
                        "10 * COUNT(*), %1 FROM (SELECT r.persnr, r.Fil, q.Str1 FROM Zy.%2 r "
                        "JOIN Zy.tblPSuche2 q ON q.ID1 = r.QualID AND q.ID2 = r.SNQ "
                        "JOIN Zy.%3 p ON p.persnr = r.persnr AND p.Fil = r.Fil "
                        "WHERE q.SuchID = ? AND q.SN = ? AND q.Sel1 = 1%4) s GROUP BY s.persnr, s.Fil")
             .arg(sql::joinTexts(engineOf(db), QStringLiteral("s.Str1")), QLatin1String(k.qualRefs),
                  QLatin1String(k.table),
                  // PostgreSQL's aggregate orders the texts itself; a sort before it is wasted.
                  engineOf(db) == Engine::PostgreSQL ? QString() : QStringLiteral(" ORDER BY q.Str1")),
         {sn, suchId, QString::fromLatin1(k.letter), suchId, sn});
    tx.commit();
    reclaimHits(db);
    return none();
}

// Suche2: the profession text against beruf1 to beruf3, 10 points.
ProcResult selectByProfession(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant suchId = a[1], sn = a[2];
    QString text = a[0].toString();
    // The caller wraps the text in wildcards; the comparison brings its own.
    if (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    QStringList parts;
    QVariantList values{sn, suchId, QString::fromLatin1(k.letter)};
    for (const char *column : {"p.beruf1", "p.beruf2", "p.beruf3"}) {
        Comparison c = compare(engineOf(db), QLatin1String(column), ValueKind::Text, CompareOp::Contains, text);
        parts << c.sql;
        values << c.values;
    }
    Transaction tx(db);
    clearHits(db, suchId, sn);
    exec(db,
         QStringLiteral("INSERT INTO Zy.tblPSuche (SN, SuchID, PersArt, persnr, Fil, Val1, Val2, Str1) "
                        "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS TEXT), p.persnr, p.Fil, 10, 10, p.beruf1 FROM Zy.%1 p WHERE %2")
             .arg(QLatin1String(k.table), parts.join(QStringLiteral(" OR "))),
         values);
    tx.commit();
    reclaimHits(db);
    return none();
}

// Suche3: only the branch stays (all branches: every row).
ProcResult restrictToBranch(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    if (a[0].toLongLong() == kAllBranches)
        return none();
    const Scope s{k, a[1], a[2]};
    exec(db, QStringLiteral("DELETE FROM Zy.tblPSuche WHERE %1 AND Fil <> ?").arg(s.where()), s.values() << a[0]);
    return none();
}

// Suche7: only persons employed at the date stay.
ProcResult restrictToEmployed(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[1], a[2]};
    exec(db, QStringLiteral("DELETE FROM Zy.tblPSuche WHERE %1 AND %2").arg(s.where(), person(k, employedAt(), false)),
         s.values() << a[0] << a[0]);
    return none();
}

// --- step 2 -----------------------------------------------------------------------

ProcResult notEmployed(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    penalise(db, {k, a[1], a[2]}, person(k, employedAt(), false), {a[0], a[0]}, QStringLiteral("nicht beschäftigt"));
    return none();
}

// N10: the planned shift of the day is one of the forbidden codes (split at ",", ";" or blanks).
ProcResult forbiddenShift(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const QDate day = a[0].toDate();
    const QStringList codes = a[1].toString().split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts);
    if (codes.isEmpty() || !day.isValid())
        return none();
    QStringList marks;
    QVariantList values{day.year(), day.month(), day.weekNumber()};
    for (const QString &c : codes) {
        marks << QStringLiteral("?");
        values << c;
    }
    const QString condition =
        QStringLiteral("EXISTS (SELECT 1 FROM Zy.tblSchichtplanung s WHERE s.persnr = tblPSuche.persnr AND s.Fil = tblPSuche.Fil "
                       "AND s.Jahr = ? AND s.Monat = ? AND s.KW = ? AND s.%1 IN (%2))")
            .arg(dayColumn(day, "_Plan"), marks.join(QStringLiteral(", ")));
    penalise(db, {k, a[2], a[3]}, condition, values, QStringLiteral("Schichtfolge"));
    return none();
}

// N11: an assignment that day, in the starting shift or (Null) in any.
ProcResult assignedThatDay(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    QVariantList values{a[0], a[0]};
    QString shift;
    if (!a[1].isNull()) {
        shift = QStringLiteral(" AND a.SchichtBeginn = ?");
        values << a[1];
    }
    const QString condition = QStringLiteral("EXISTS (SELECT 1 FROM Zy.Auftrage a WHERE a.persnr = tblPSuche.persnr AND "
                                             "a.Fil = tblPSuche.Fil AND a.\"start\" <= ? AND (a.ende IS NULL OR a.ende >= ?)%1)")
                                  .arg(shift);
    penalise(db, {k, a[2], a[3]}, condition, values, QStringLiteral("Einsatz am Tag"));
    return none();
}

// N17: vacation or illness in the week row of the hours, or a disposition entry. The
// absent persons of the day are gathered once and joined to the hit rows.
ProcResult absentThatDay(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[1], a[2]};
    const QDate day = a[0].toDate();
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 - %1, Str1 = 'Urlaub / Krankheit / Disposition' "
                        "FROM (SELECT w.persnr, w.Fil FROM Zy.tblStd w WHERE w.ID = 0 AND w.Jahr = ? AND w.Monat = ? "
                        "AND w.kw = ? AND w.%2 IN ('U', 'K') UNION SELECT d.persnr, d.Fil FROM Zy.tblDispo d "
                        "WHERE d.\"start\" <= ? AND (d.ende IS NULL OR d.ende >= ?)) a "
                        "WHERE %3 AND a.persnr = tblPSuche.persnr AND a.Fil = tblPSuche.Fil")
             .arg(kPenalty)
             .arg(dayColumn(day, "_code"), s.where()),
         QVariantList{day.year(), day.month(), day.weekNumber(), day, day} + s.values());
    return none();
}

// --- step 3 -----------------------------------------------------------------------

ProcResult sex(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    penalise(db, {k, a[1], a[2]}, person(k, QStringLiteral("p.geschl = ?"), false), {a[0]}, QStringLiteral("Geschlecht"));
    return none();
}

// N5: 2 German, 9 German or another state of the EU, any other code everyone.
ProcResult nationality(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    QString allowed;
    switch (a[0].toInt()) {
    case 2: allowed = QStringLiteral("st.staat_st = 'D'"); break;
    case 9: allowed = QStringLiteral("(st.staat_st = 'D' OR st.EU = 1)"); break;
    default: return none();
    }
    penalise(db, {k, a[1], a[2]},
             person(k, QStringLiteral("EXISTS (SELECT 1 FROM Zy.Staaten st WHERE st.staat = p.staat AND %1)").arg(allowed),
                    false),
             {}, QStringLiteral("Staatsangehörigkeit"));
    return none();
}

// N6: the licence class within the person's licences; "%*%" needs none.
ProcResult licence(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    QString cls = a[0].toString();
    if (cls.startsWith(QLatin1Char('%')))
        cls.remove(0, 1);
    if (cls.endsWith(QLatin1Char('%')))
        cls.chop(1);
    if (cls == QLatin1String("*") || cls.isEmpty())
        return none();
    const Comparison c = compare(engineOf(db), QStringLiteral("p.fschein"), ValueKind::Text, CompareOp::Contains, cls);
    penalise(db, {k, a[1], a[2]}, person(k, c.sql, false), c.values, QStringLiteral("Führerschein"));
    return none();
}

// The last date whose number yyyymmdd is at most n (n of a year 1 to 9999).
QDate lastDateUpTo(int n)
{
    int y = n / 10000, m = n / 100 % 100, d = n % 100;
    if (m == 0) {
        --y;
        m = 12;
        d = 31;
    } else if (m > 12) {
        m = 12;
        d = 31;
    }
    if (d == 0) {
        if (--m == 0) {
            --y;
            m = 12;
        }
        d = 31;
    }
    return QDate(y, m, std::min(d, QDate(y, m, 1).daysInMonth()));
}

// N8: one point off per year between the age and the value, on the rows it changes.
// The age is today's date number less the birth date's, divided by 10000 (truncated);
// the persons of exactly that age are those born in a range of dates, so the rows to
// change are found by comparing the date, and the age is worked out for them alone.
ProcResult age(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[1], a[2]};
    const QDate today = Clock::today();
    const qint64 t = today.year() * 10000 + today.month() * 100 + today.day();
    const qint64 v = a[0].toLongLong();
    // The date numbers first..last whose age is v.
    const qint64 first = v > 0 ? t - (v + 1) * 10000 + 1 : v == 0 ? t - 9999 : t - v * 10000;
    const qint64 last = v > 0 ? t - v * 10000 : v == 0 ? t + 9999 : t - v * 10000 + 9999;
    // Dates exist from the year 1 to 9999: a range beyond them has no person of the age.
    QStringList range;
    QVariantList rangeValues;
    if (last >= 10101 && first <= 99991231) {
        if (first - 1 >= 10101) {
            range << QStringLiteral("p.geb > ?");
            rangeValues << lastDateUpTo(int(first - 1));
        }
        if (last <= 99991231) {
            range << QStringLiteral("p.geb <= ?");
            rangeValues << lastDateUpTo(int(last));
        }
    }
    const QString sameAge = range.isEmpty() ? QString()
                          : QStringLiteral(" AND NOT (%1)").arg(range.join(QStringLiteral(" AND ")));
    const QString years = QStringLiteral("((? - %1) / 10000)").arg(sql::dateNumber(engineOf(db), QStringLiteral("p.geb")));
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 - ABS(%1 - ?), Str1 = 'Alter' FROM Zy.%2 p "
                        "WHERE %3 AND p.persnr = tblPSuche.persnr AND p.Fil = tblPSuche.Fil AND p.geb IS NOT NULL%4")
             .arg(years, QLatin1String(k.table), s.where(), sameAge),
         QVariantList{t, v} + s.values() + rangeValues);
    return none();
}

ProcResult postcodeRange(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    penalise(db, {k, a[2], a[3]}, person(k, QStringLiteral("p.plz >= ? AND p.plz <= ?"), false), {a[0], a[1]},
             QStringLiteral("PLZ"));
    return none();
}

// N15/N16: a column of the kind's search view, which the hit view shows too, (un)equal
// to the value. The name is taken from the views' own column lists, never from the caller.
QString freeColumn(const Kind &k, const QSqlDatabase &db, const QString &wanted)
{
    auto columns = [&](const char *view) {
        Result r = exec(db, QStringLiteral("SELECT * FROM Zy.%1 WHERE persnr = 0").arg(QLatin1String(view)));
        return r.record();
    };
    const QSqlRecord search = columns(k.searchView);
    const QSqlRecord hit = columns(k.hitView);
    const int i = search.indexOf(wanted);
    if (i < 0 || hit.indexOf(wanted) < 0)
        throw DbError(QStringLiteral("Die Spalte %1 gibt es in der Suche nicht.").arg(wanted));
    return hit.fieldName(hit.indexOf(wanted));
}

ProcResult freeField(const Kind &k, const QSqlDatabase &db, const QVariantList &a, bool equal)
{
    const QString column = freeColumn(k, db, a[0].toString().trimmed());
    // A column of the person row itself is compared there, without the view's joins.
    const schema::Table *table = schema::findTable(schema::Store::Main, QLatin1String(k.table));
    bool own = false;
    for (const schema::Column &c : table->columns)
        own = own || column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
    const QString condition =
        QStringLiteral("EXISTS (SELECT 1 FROM Zy.%1 v WHERE v.persnr = tblPSuche.persnr AND v.Fil = tblPSuche.Fil "
                       "AND CAST(v.%2 AS TEXT) = ?)")
            .arg(QLatin1String(own ? k.table : k.hitView), column);
    penalise(db, {k, a[2], a[3]}, equal ? QStringLiteral("NOT ") + condition : condition, {a[1]},
             a[0].toString().trimmed());
    return none();
}

// --- step 4 -----------------------------------------------------------------------

// N12: +20 per assignment at the customer (at most 30 counted), 1 off per full month
// since the start of the last one up to the date. Only persons with such assignments
// are read and changed.
ProcResult earlierAssignments(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[2], a[3]};
    const QDate d = a[4].toDate();
    const int dn = d.year() * 10000 + d.month() * 100 + d.day();
    const QString last = QStringLiteral("MAX(%1)").arg(sql::dateNumber(engineOf(db), QStringLiteral("a.\"start\"")));
    const QString months = QStringLiteral("((? / 10000) * 12 + (? / 100) % 100 - (%1 / 10000) * 12 - (%1 / 100) % 100 "
                                          "- CASE WHEN ? % 100 < %1 % 100 THEN 1 ELSE 0 END)")
                               .arg(last);
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 + e.points, Str1 = 'Einsätze beim Kunden' "
                        "FROM (SELECT a.persnr, a.Fil, 20 * CASE WHEN COUNT(*) > 30 THEN 30 ELSE COUNT(*) END - %1 AS points "
                        "FROM Zy.Auftrage a WHERE a.nr = ? AND a.gruppe = ? AND a.\"start\" <= ? GROUP BY a.persnr, a.Fil) e "
                        "WHERE %2 AND e.persnr = tblPSuche.persnr AND e.Fil = tblPSuche.Fil")
             .arg(months, s.where()),
         QVariantList{dn, dn, dn, a[0], a[1], d} + s.values());
    return none();
}

// N13: 50 points per grade that the average at the customer is better than 3,5 (worse: off).
ProcResult ratings(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[2], a[3]};
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 + r.points, Str1 = 'Bewertungen' "
                        "FROM (SELECT b.persnr, b.Fil, (3.5 - AVG(b.Note)) * 50 AS points FROM Zy.tblBewertungen b "
                        "WHERE b.nr = ? AND b.gruppe = ? GROUP BY b.persnr, b.Fil) r "
                        "WHERE %1 AND r.persnr = tblPSuche.persnr AND r.Fil = tblPSuche.Fil")
             .arg(s.where()),
         QVariantList{a[0], a[1]} + s.values());
    return none();
}

// --- step 5 -----------------------------------------------------------------------

// N14: 1 point off per km between the postcodes (haversine); an unknown postcode only
// notes itself.
ProcResult distance(const Kind &k, const QSqlDatabase &db, const QVariantList &a)
{
    const Scope s{k, a[1], a[2]};
    Result origin = exec(db, QStringLiteral("SELECT Breite, Laenge FROM Zy.tblPLZGeo WHERE PLZ = ?"), {a[0]});
    if (!origin.next()) {
        origin.release();
        exec(db, QStringLiteral("UPDATE Zy.tblPSuche SET Str1 = ? WHERE %1").arg(s.where()),
             QVariantList{QStringLiteral("PLZ %1 unbekannt").arg(a[0].toString())} + s.values());
        return none();
    }
    const double lat = origin.value(0).toDouble(), lon = origin.value(1).toDouble();
    origin.release();
    const QString rad = QStringLiteral("0.017453292519943295");
    const QString km =
        QStringLiteral("ROUND(12742.0 * asin(sqrt(sin((g.Breite - ?) * %1 / 2) * sin((g.Breite - ?) * %1 / 2) "
                       "+ cos(? * %1) * cos(g.Breite * %1) * sin((g.Laenge - ?) * %1 / 2) * sin((g.Laenge - ?) * %1 / 2))))")
            .arg(rad);
    const QVariantList kmValues{lat, lat, lat, lon, lon};
    // Every row of a person gets its distance or the note of an unknown postcode in one
    // pass; a row whose person is gone gets the note in a second, which reads no more
    // than the persons' keys.
    Transaction tx(db);
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val1 - COALESCE(d.km, 0), "
                        "Str1 = CASE WHEN d.km IS NULL THEN 'PLZ unbekannt' ELSE CAST(CAST(d.km AS INTEGER) AS TEXT) || ' km' END "
                        "FROM (SELECT p.persnr, p.Fil, %1 AS km FROM Zy.%2 p LEFT JOIN Zy.tblPLZGeo g ON g.PLZ = p.plz) d "
                        "WHERE %3 AND d.persnr = tblPSuche.persnr AND d.Fil = tblPSuche.Fil")
             .arg(km, QLatin1String(k.table), s.where()),
         kmValues + s.values());
    exec(db,
         QStringLiteral("UPDATE Zy.tblPSuche SET Str1 = 'PLZ unbekannt' WHERE %1 AND NOT EXISTS (SELECT 1 FROM Zy.%2 p "
                        "WHERE p.persnr = tblPSuche.persnr AND p.Fil = tblPSuche.Fil)")
             .arg(s.where(), QLatin1String(k.table)),
         s.values());
    tx.commit();
    return none();
}

using Body = ProcResult (*)(const Kind &, const QSqlDatabase &, const QVariantList &);

struct Definition {
    const char *suffix;
    std::vector<ProcParam> params; // before lngSuchID and lngSN
    Body body;
    std::vector<ProcParam> after = {};
};

} // namespace

void addMatchingProcedures(std::vector<Procedure> &procs)
{
    const ProcParam suchId{"lngSuchID", ParamType::Int}, sn{"lngSN", ParamType::Int};
    procs.push_back({QStringLiteral("prcQualDSelect"),
                     {{"lngKNr", ParamType::Int}, {"lngGrp", ParamType::Int}, suchId, sn},
                     prcQualDSelect});
    const std::vector<Definition> defs{
        {"SucheN1", {{"lngMandant", ParamType::Int}}, selectByQualifications},
        {"Suche2", {{"strBeruf", ParamType::Text}}, selectByProfession},
        {"Suche3", {{"lngMandant", ParamType::Int}}, restrictToBranch},
        {"Suche7", {{"dat", ParamType::Date}}, restrictToEmployed},
        {"SucheN7", {{"dat", ParamType::Date}}, notEmployed},
        {"SucheN10", {{"datD1", ParamType::Date}, {"strVerboten", ParamType::Text}}, forbiddenShift},
        {"SucheN11", {{"datD1", ParamType::Date}, {"strSchicht", ParamType::Text}}, assignedThatDay},
        {"SucheN17", {{"datD1", ParamType::Date}}, absentThatDay},
        {"SucheN4", {{"strGeschl", ParamType::Text}}, sex},
        {"SucheN5", {{"intStaat", ParamType::Int}}, nationality},
        {"SucheN6", {{"strFS", ParamType::Text}}, licence},
        {"SucheN8", {{"intAlter", ParamType::Int}}, age},
        {"SucheN9", {{"strPLZ1", ParamType::Text}, {"strPLZ2", ParamType::Text}}, postcodeRange},
        {"SucheN15", {{"strFeld", ParamType::Text}, {"strVergleich", ParamType::Text}},
         [](const Kind &k, const QSqlDatabase &db, const QVariantList &a) { return freeField(k, db, a, true); }},
        {"SucheN16", {{"strFeld", ParamType::Text}, {"strVergleich", ParamType::Text}},
         [](const Kind &k, const QSqlDatabase &db, const QVariantList &a) { return freeField(k, db, a, false); }},
        {"SucheN12", {{"lngKNr", ParamType::Int}, {"lngGrp", ParamType::Int}}, earlierAssignments,
         {{"datD1", ParamType::Date}}},
        {"SucheN13", {{"lngKNr", ParamType::Int}, {"lngGrp", ParamType::Int}}, ratings},
        {"SucheN14", {{"strPLZE", ParamType::Text}}, distance},
    };
    for (const Kind &k : kKinds)
        for (const Definition &d : defs) {
            std::vector<ProcParam> params = d.params;
            params.push_back(suchId);
            params.push_back(sn);
            params.insert(params.end(), d.after.begin(), d.after.end());
            const Kind *kind = &k;
            const Body body = d.body;
            procs.push_back({QStringLiteral("prc%1%2").arg(QLatin1String(k.letter), QLatin1String(d.suffix)), params,
                             [kind, body](const QSqlDatabase &db, const QVariantList &a) { return body(*kind, db, a); }});
        }
}

} // namespace zy::db
