/*
 * Builds the demo tariff system in two passes, which fillTariffs runs after refusing any database
 * that already holds a tariff. fillMasterTariffs writes for each branch a master tariff, its
 * activation, the pay groups of three pay types and three yearly rate rows per group, and returns
 * every group it made. bindEmployees uses that returned list rather than reading the groups back:
 * it binds persons to groups and writes history entries with later pay. Every wage comes from one
 * hourly formula per level and rate year, plus a small shift drawn once per branch. All draws come
 * from one Rng seeded with the caller's seed, so the order of branches, pay types, levels and
 * persons fixes every value.
 */
#include "demo/tariffs_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "database/schema/schema.h"
#include "platform/clock.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace zy::demo {

namespace {

using tools::Rng;

using tools::kInstallation;
// Written to TarGebiet of every group.
const char *const kArea = "W";
// The monthly factor for salaried groups. For example, 13.20 per hour × 35 hours × 4.33333 is
// 2001.998, which rounds to 2002.
constexpr double kWeeksPerMonth = 4.33333;
// The weekly hours of the tariff. They enter the monthly amounts and are stored as AZWoche.
constexpr double kTariffWeek = 35.0;


using tools::round2;

// What the groups of each level stand for.
const std::array<const char *, 9> kLevels{
    "Einfache Tätigkeiten nach kurzer Einweisung.",
    "Tätigkeiten, die eine Anlernzeit von bis zu drei Monaten erfordern.",
    "Tätigkeiten, die eine abgeschlossene Anlernausbildung erfordern.",
    "Tätigkeiten, die eine abgeschlossene Berufsausbildung erfordern.",
    "Fachtätigkeiten mit Berufsausbildung und mehrjähriger Berufserfahrung.",
    "Tätigkeiten, die eine Meister- oder Technikerprüfung erfordern.",
    "Tätigkeiten mit Fach- und Führungsverantwortung für eine Gruppe.",
    "Tätigkeiten, die ein abgeschlossenes Fachhochschulstudium erfordern.",
    "Tätigkeiten, die ein abgeschlossenes Hochschulstudium erfordern.",
};

// A pay type key as stored in ttg, and how many levels it gets.
struct PayType {
    const char *ttg;
    int levels;
};
// Wage earners "L" and salaried "G" get levels 1 to 9, mini-jobs "A" only 1 and 2. groupFor
// therefore moves a mini-job asking for a higher level to level 2.
const std::array<PayType, 3> kPayTypes{{{"L", 9}, {"G", 9}, {"A", 2}}};

// A pay group made here: its key and pay type and level, for the assignments.
struct TariffGroup {
    // The key returned by the INSERT. It goes into TarID of the person row and of history entries.
    qint64 tarId;
    int fil;
    QString ttg;
    int level; // 1..9
};

// The hourly base wage of a level in a year of the three rate years (0 = oldest).
double hourlyWage(int level, int yearIndex, double branchShift)
{
    // Level 1 starts at 13.20, and each level adds 8.5 % of that: level 9 gives 13.20 × 1.68 =
    // 22.176. The branch shift is added before the yearly growth, so it grows too. For example,
    // level 3 with shift 0.05 gives 15.494 in year 0 and 15.494 × 1.0609 = 16.437 in year 2,
    // before round2.
    const double base = 13.20 * (1.0 + 0.085 * (level - 1)) + branchShift;
    return round2(base * std::pow(1.03, yearIndex));
}

void requireNoTariffs(const QSqlDatabase &db)
{
    // Both the master table and the group table must be empty. The first one holding a row throws,
    // before anything is written.
    for (const char *table : {"tblMTarife", "tblTarife"}) {
        const QVariant n = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(table)));
        if (n.toLongLong() > 0)
            throw db::DbError(QStringLiteral("Die Datenbank enthält schon Tarife (Zy.%1): Demotarife werden nur "
                                             "ohne vorhandene Tarife angelegt.")
                                  .arg(QLatin1String(table)));
    }
}

QList<int> branches(const QSqlDatabase &db)
{
    QList<int> out;
    // tblFilialen comes first. Only when it yields no branch are the distinct branches of the
    // employees used. When both are empty the list is empty: no tariff is written, and
    // bindEmployees then leaves every person unbound.
    for (const char *sql : {"SELECT Fil FROM Zy.tblFilialen ORDER BY Fil",
                            "SELECT DISTINCT Fil FROM Zy.tblPers WHERE Fil IS NOT NULL ORDER BY Fil"}) {
        db::Result q = db::exec(db, QString::fromLatin1(sql));
        while (q.next())
            out << q.value(0).toInt();
        // Stops at the first query that gave any branch, so the two sources are never mixed.
        if (!out.isEmpty())
            break;
    }
    return out;
}

std::vector<TariffGroup> fillMasterTariffs(const QSqlDatabase &db, Rng &rng, const QDate &today)
{
    const int year = today.year();
    // January 1st ten years back, the start of every master tariff and group.
    const QDate tariffStart(year - 10, 1, 1);
    std::vector<TariffGroup> groups;
    for (const int fil : branches(db)) {
        // One master tariff per branch, with an open end (a typed null date).
        const qint64 mtarId = db::insertReturningKey(
            db,
            QStringLiteral("INSERT INTO Zy.tblMTarife (SN, MTarName, MTarGiltVon, MTarGiltBis) VALUES (?, ?, ?, ?)"),
            {kInstallation, QStringLiteral("Entgelttarif Zeitarbeit, Filiale %1").arg(fil), tariffStart, QVariant(QMetaType(QMetaType::QDate))},
            QStringLiteral("MTarID"));
        // Activates the master tariff for its own branch.
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblMTarAktiv (Fil, MTarID, MTarSN) VALUES (?, ?, ?)"),
                 {fil, mtarId, kInstallation});

        // Drawn once per branch, before its pay types, so all groups of one branch share the
        // shift.
        const double branchShift = rng.below(11) / 100.0; // a few cents between the branches
        for (const PayType &pt : kPayTypes) {
            const QString ttg = QString::fromLatin1(pt.ttg);
            const bool salaried = ttg == QLatin1String("G");
            // Salaried groups carry monthly amounts for the tariff's weekly hours.
            const auto amount = [&](double hourly) {
                // Salaried amounts are rounded to whole units. Hourly amounts stay as hourlyWage
                // gives them.
                return salaried ? std::round(hourly * kTariffWeek * kWeeksPerMonth) : hourly;
            };
            for (int level = 1; level <= pt.levels; ++level) {
                // PLohn is the level's wage plus 0.50, GLohn the level's wage, and ELohn always
                // level 3's wage of the same year. The array order matches the columns PLohn,
                // GLohn, ELohn.
                const auto wagesOf = [&](int yearIndex) {
                    const double g = hourlyWage(level, yearIndex, branchShift);
                    return std::array<double, 3>{amount(g + 0.50), amount(g), amount(hourlyWage(3, yearIndex, branchShift))};
                };
                // The group row carries year 0's amounts, the same ones the oldest rate row gets.
                const std::array<double, 3> oldest = wagesOf(0);
                // The value list must keep one value per placeholder, in column order. QPunkteVon
                // and QPunkteBis span level × 10 to level × 10 + 9, for example 40..49 at level 4,
                // which the regrouping rule relies on. Levels 1–3 are labelled helpers, 4–6
                // skilled workers and 7–9 specialists.
                const qint64 tarId = db::insertReturningKey(
                    db,
                    QStringLiteral(
                        "INSERT INTO Zy.tblTarife (SN, MTarID, MTarSN, TarName, TarGruppe, TarGebiet, ttg, QPunkteVon, "
                        "QPunkteBis, TarMerkm, TarGiltVon, PLohn, GLohn, ELohn, SaArb, SpArb, SpArbVon, SpArbBis, "
                        "SpArbMin, NaArbVon, NaArbBis, NaArbMin, SaArbVon, SaArbBis, SoArbVon, SoArbBis, AZMonat20, "
                        "AZMonat21, AZMonat22, AZMonat23, AZSollMonat20, AZSollMonat21, AZSollMonat22, AZSollMonat23, "
                        "Lohnumwandl, AZWoche, Url0, Url1, Url2, Url3, Url1Jahre, Url2Jahre, Url3Jahre, VAZMax, VAZMin, "
                        "Zulage1abAU, Zulage2abAU) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {kInstallation, mtarId, kInstallation, QStringLiteral("EG %1").arg(level),
                     level <= 3 ? QStringLiteral("Helfer") : level <= 6 ? QStringLiteral("Fachkräfte")
                                                                        : QStringLiteral("Spezialisten"),
                     QString::fromLatin1(kArea), ttg, level * 10, level * 10 + 9, QString::fromUtf8(kLevels[size_t(level - 1)]),
                     tariffStart, oldest[0], oldest[1], oldest[2], 1, 1, QStringLiteral("20:00"), QStringLiteral("23:00"),
                     2.0, QStringLiteral("23:00"), QStringLiteral("6:00"), 2.0, QStringLiteral("13:00"),
                     QStringLiteral("20:00"), QStringLiteral("0:00"), QStringLiteral("24:00"), 140.0, 147.0, 154.0,
                     161.0, 140.0, 147.0, 154.0, 161.0, 0.0, kTariffWeek, 24.0, 25.0, 26.0, 28.0, 2.0, 3.0, 5.0,
                     200.0, -21.0, 6.0, 9.0},
                    QStringLiteral("TarID"));
                // Recorded in creation order (branch, pay type, level), which is the order
                // groupFor scans.
                groups.push_back({tarId, fil, ttg, level});

                // One rate a calendar year, the current one open-ended.
                for (int i = 0; i < 3; ++i) {
                    // One rate row per calendar year, from two years back to the current year. For
                    // example, i = 0 starts on January 1st of the year before last and ends on its
                    // December 31st. i = 2 has no end.
                    const QDate from(year - 2 + i, 1, 1);
                    const QVariant to = i < 2 ? QVariant(QDate(year - 2 + i, 12, 31)) : QVariant(QMetaType(QMetaType::QDate));
                    const std::array<double, 3> w = wagesOf(i);
                    // TarDatum lies one month before the rate starts. Wage earners and mini-jobs
                    // get the two allowances 0.75 and 1.50, salaried groups 0.
                    db::exec(db,
                             QStringLiteral("INSERT INTO Zy.tblTarEntgelte (SN, TarID, TarSN, TarDatum, TarGiltVon, "
                                            "TarGiltBis, PLohn, GLohn, ELohn, TZulage1, TZulage2) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {kInstallation, tarId, kInstallation, from.addMonths(-1), from, to, w[0], w[1], w[2],
                              salaried ? 0.0 : 0.75, salaried ? 0.0 : 1.50});
                }
            }
        }
    }
    return groups;
}

struct TariffEmployee {
    int persnr, fil;
    QString ttg;
    QDate ein;
};

// The group of a pay type at a level, or the nearest level the branch has.
const TariffGroup *groupFor(const std::vector<TariffGroup> &groups, int fil, const QString &ttg, int level)
{
    // Picks the group of the same branch and pay type with the smallest distance in level. On a
    // tie the earlier group stays, because the test is strict. Asking for level 10 gives level 9,
    // and a mini-job asking for 3 gets level 2. Returns null when the branch has no group of that
    // pay type. The pointer points into `groups`, which must not change while it is in use.
    const TariffGroup *best = nullptr;
    for (const TariffGroup &g : groups)
        if (g.fil == fil && g.ttg == ttg && (!best || std::abs(g.level - level) < std::abs(best->level - level)))
            best = &g;
    return best;
}

// The variable columns a history entry copies from the person row: those both
// tables have, in the schema's order.
QStringList historyColumns()
{
    const schema::Table *hist = schema::findTable(schema::Store::Main, QStringLiteral("tblPHist"));
    const schema::Table *pers = schema::findTable(schema::Store::Main, QStringLiteral("tblPers"));
    QStringList out;
    // Without either table in the schema description, nothing is copied.
    if (!hist || !pers)
        return out;
    // Columns the history entry sets itself, in lower case to match case-insensitively. They are
    // never copied from the person row.
    static const QSet<QString> own{QStringLiteral("phistid"),    QStringLiteral("sn"),        QStringLiteral("persnr"),
                                   QStringLiteral("fil"),        QStringLiteral("giltabmonat"), QStringLiteral("giltabjahr"),
                                   QStringLiteral("gdatum"),     QStringLiteral("perhistidx"), QStringLiteral("whochngusridx"),
                                   QStringLiteral("tarbindung"), QStringLiteral("tarid"),     QStringLiteral("tarsn"),
                                   QStringLiteral("stdlohn"),    QStringLiteral("gehalt")};
    for (const schema::Column &c : hist->columns) {
        const QString name = QString::fromLatin1(c.name);
        if (own.contains(name.toLower()))
            continue;
        // Kept only if tblPers has a column of the same name, ignoring case. The result keeps
        // tblPHist's column order.
        const bool inPers = std::any_of(pers->columns.begin(), pers->columns.end(), [&](const schema::Column &p) {
            return name.compare(QString::fromLatin1(p.name), Qt::CaseInsensitive) == 0;
        });
        if (inPers)
            out << name;
    }
    return out;
}

void bindEmployees(const QSqlDatabase &db, Rng &rng, const std::vector<TariffGroup> &groups, const QDate &today)
{
    std::vector<TariffEmployee> employees;
    {
        // Read in full first, so this SELECT is closed before the UPDATEs below touch tblPers.
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, ttg, ein FROM Zy.tblPers ORDER BY Fil, persnr"));
        while (q.next())
            employees.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), db::dateOf(q.value(3))});
    }
    // Decided by the schema description, not by the database. A schema without tblPHist skips all
    // history.
    const bool withHistory = schema::findTable(schema::Store::Main, QStringLiteral("tblPHist")) != nullptr;
    const QStringList copied = withHistory ? historyColumns() : QStringList();

    for (const TariffEmployee &e : employees) {
        // Most employees are paid by the tariff; mini-jobs in the lower, salaried staff
        // in the upper levels.
        const TariffGroup *group = nullptr;
        // Persons who fail this draw, or whose branch has no group of their pay type, are stored
        // as unbound (TarBindung 0).
        if (rng.chance(80)) {
            // Mini-jobs get level 1–2, salaried employees 4–9, everyone else 1–6. groupFor then
            // takes the nearest level the branch has.
            const int level = e.ttg == QLatin1String("A")   ? rng.between(1, 2)
                              : e.ttg == QLatin1String("G") ? rng.between(4, 9)
                                                            : rng.between(1, 6);
            group = groupFor(groups, e.fil, e.ttg, level);
        }
        if (group)
            db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 1, TarID = ?, TarSN = ? WHERE persnr = ? AND Fil = ?"),
                     {group->tarId, kInstallation, e.persnr, e.fil});
        else
            db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0 WHERE persnr = ? AND Fil = ?"), {e.persnr, e.fil});

        // History: the person row keeps the state before the first entry; each entry
        // starts on the first of a month and brings a raise, sometimes the next group.
        if (!withHistory || !e.ein.isValid())
            continue;
        // History starts on the first day of the month after entry. For example, an entry on the
        // 17th of March gives the 1st of April.
        const QDate firstMonth = QDate(e.ein.year(), e.ein.month(), 1).addMonths(1);
        const QDate lastMonth(today.year(), today.month(), 1);
        // Whole months from that first month to the current month. For example, April of one year
        // to May two years later gives 24 + 1 = 25. Fewer than 12 months gives no history.
        const int span = static_cast<int>((lastMonth.year() - firstMonth.year()) * 12 + lastMonth.month() - firstMonth.month());
        if (span < 12)
            continue;
        QList<int> offsets;
        // One to three distinct month offsets within 1..span. Since span is at least 12, the loop
        // always finds enough. Sorting puts the entries in time order, so each raise builds on the
        // one before.
        const int count = rng.between(1, 3);
        while (offsets.size() < count)
            if (const int m = rng.between(1, span); !offsets.contains(m))
                offsets << m;
        std::sort(offsets.begin(), offsets.end());

        // One read of the pay columns and every copied column. The copied values start at index 2,
        // after stdlohn and gehalt.
        db::Result q = db::exec(db,
                               QStringLiteral("SELECT stdlohn, gehalt%1 FROM Zy.tblPers WHERE persnr = ? AND Fil = ?")
                                   .arg(copied.isEmpty() ? QString() : QStringLiteral(", ") + copied.join(QStringLiteral(", "))),
                               {e.persnr, e.fil});
        // A person row that has gone gets no history.
        if (!q.next())
            continue;
        QVariantList copiedValues;
        for (int i = 0; i < copied.size(); ++i)
            copiedValues << db::value(q, i + 2);
        double stdlohn = q.value(0).toDouble();
        double gehalt = q.value(1).toDouble();
        // A NULL wage stays NULL in every entry instead of turning into 0 raised.
        const bool hasStdlohn = !q.value(0).isNull();
        const bool hasGehalt = !q.value(1).isNull();
        // The result is freed before the INSERTs into tblPHist.
        q.release();

        // Starts at the bound group. An unbound person stays unbound in every entry, and the
        // entries carry null TarID and TarSN.
        const TariffGroup *entryGroup = group;
        QStringList columns{QStringLiteral("SN"),         QStringLiteral("persnr"),     QStringLiteral("Fil"),
                            QStringLiteral("GiltAbMonat"), QStringLiteral("GiltAbJahr"), QStringLiteral("GDatum"),
                            QStringLiteral("WhoChngUSRIDX"), QStringLiteral("TarBindung"), QStringLiteral("TarID"),
                            QStringLiteral("TarSN"),      QStringLiteral("stdlohn"),    QStringLiteral("gehalt")};
        columns << copied;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // One placeholder per column, including the copied ones, so the statement always fits the
        // column list.
        const QString insert = QStringLiteral("INSERT INTO Zy.tblPHist (%1) VALUES (%2)")
                                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        for (const int offset : offsets) {
            const QDate from = firstMonth.addMonths(offset);
            // A raise of 2.0 to 4.0 %, compounded from entry to entry. For example, 15.00 × 1.03
            // gives 15.45, then × 1.025 gives 15.836 before round2. A salary of 2500 × 1.03 gives
            // 2575.
            const double raise = 1.0 + rng.between(20, 40) / 1000.0;
            stdlohn = round2(stdlohn * raise);
            gehalt = std::round(gehalt * raise);
            // Sometimes an entry moves to the next level up. At the top level groupFor returns the
            // same group, so nothing changes.
            if (entryGroup && rng.chance(30))
                if (const TariffGroup *next = groupFor(groups, e.fil, e.ttg, entryGroup->level + 1))
                    entryGroup = next;
            // Same order as `columns`: SN, persnr, Fil, month and year of validity, GDatum, user
            // 1, binding, TarID, TarSN, wage, salary. Nulls are typed so each engine binds them to
            // the column's type.
            QVariantList values{kInstallation, e.persnr, e.fil, from.month(), from.year(), from, 1,
                                entryGroup ? 1 : 0,
                                entryGroup ? QVariant(entryGroup->tarId) : QVariant(QMetaType(QMetaType::Int)),
                                entryGroup ? QVariant(kInstallation) : QVariant(QMetaType(QMetaType::Int)),
                                hasStdlohn ? QVariant(stdlohn) : QVariant(QMetaType(QMetaType::Double)),
                                hasGehalt ? QVariant(gehalt) : QVariant(QMetaType(QMetaType::Double))};
            // Every entry copies the person row's current values. Only binding and pay change
            // between entries.
            values << copiedValues;
            db::exec(db, insert, values);
        }
    }
}

} // namespace

void fillTariffs(const QSqlDatabase &db, quint32 seed)
{
    // Read from Clock, so a fixed day gives the same rows.
    const QDate today = Clock::today();
    Rng rng(seed);
    // The check comes before any write, so a refused database gets no rows from here.
    requireNoTariffs(db);
    const std::vector<TariffGroup> groups = fillMasterTariffs(db, rng, today);
    // Needs the returned groups, so binding comes after the groups are made and uses the same Rng
    // after them.
    bindEmployees(db, rng, groups, today);
}

} // namespace zy::demo
