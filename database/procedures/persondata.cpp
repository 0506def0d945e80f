#include "database/procedures/history.h"
#include "database/procedures/paygroups.h"
#include "database/sqlparts.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"


#include <QDate>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <set>

// The procedures behind the pay data of a person at a date: the master-data history
// entry valid at the date, and the values of a person's pay group in the tariff
// area, taken from the master tariff activated for the branch and from the pay rate
// valid at the date.
namespace zy::db {

namespace {

// The rule columns the pay data read, in the order the callers know them. The three
// wages and the six supplements come from the pay rate and are placed by hand.
const char *const kRuleColumnsBeforeWages[] = {
    "TarName", "SaArb", "SpArb", "SpArbVon", "SpArbBis", "NaArbVon", "NaArbBis", "SpArbMin", "NaArbMin",
    "SaArbVon", "SaArbBis", "SoArbVon", "SoArbBis", "AZMonat20", "AZMonat21", "AZMonat22", "AZMonat23",
    "AZSollMonat20", "AZSollMonat21", "AZSollMonat22", "AZSollMonat23", "Lohnumwandl"};
const char *const kRuleColumnsAfterWages[] = {
    "AZWoche", "Url0", "Url1", "Url2", "Url3", "Url4", "Url5", "Url1Jahre", "Url2Jahre", "Url3Jahre",
    "Url4Jahre", "Url5Jahre", "VAZMax", "VAZMin"};
const char *const kThresholdColumns[] = {
    "Zulage1abAU", "Zulage2abAU", "Zulage3abAU", "Zulage4abAU", "Zulage5abAU", "Zulage6abAU",
    "Zulage1abBS", "Zulage2abBS", "Zulage3abBS", "Zulage4abBS", "Zulage5abBS", "Zulage6abBS"};
const char *const kWages[] = {"PLohn", "GLohn", "ELohn"};
const char *const kSupplements[] = {"TZulage1", "TZulage2", "TZulage3", "TZulage4", "TZulage5", "TZulage6"};

// Conditions under which a group of the branch counts at a date: its master tariff
// is activated for the branch, group and master tariff are valid at the date (an
// open date limits nothing), and the group belongs to the tariff area or to none.
// The branch is "?" or a column of a joined row; then come the values of
// validGroupValues: the area and the date four times.
const QString kGroupJoins = QStringLiteral(
    "JOIN Zy.tblMTarife m ON (m.MTarID = t.MTarID) AND (m.SN = t.MTarSN) "
    "JOIN Zy.tblMTarAktiv a ON (a.MTarID = m.MTarID) AND (a.MTarSN = m.SN) ");

QString groupConditions(const QString &branch)
{
    return QStringLiteral(
               "(a.Fil = %1) AND ((t.TarGebiet = ?) OR (t.TarGebiet IS NULL) OR (t.TarGebiet = '')) "
               "AND ((t.TarGiltVon IS NULL) OR (t.TarGiltVon <= ?)) AND ((t.TarGiltBis IS NULL) OR (t.TarGiltBis >= ?)) "
               "AND ((m.MTarGiltVon IS NULL) OR (m.MTarGiltVon <= ?)) AND ((m.MTarGiltBis IS NULL) OR (m.MTarGiltBis >= ?))")
        .arg(branch);
}

QVariantList validGroupValues(const QVariant &area, const QVariant &dat)
{
    return {area, dat, dat, dat, dat};
}

// Of several rates covering a date, the one that started last wins (an open start
// counts as the earliest; the later id decides between equal starts).
bool startedLater(const QDate &from, qlonglong id, const QDate &bestFrom, qlonglong bestId)
{
    return (from.isValid() && (!bestFrom.isValid() || from > bestFrom)) || (from == bestFrom && id > bestId);
}

const QString kRateCovers = QStringLiteral(
    "((e.TarGiltVon IS NULL) OR (e.TarGiltVon <= ?)) AND ((e.TarGiltBis IS NULL) OR (e.TarGiltBis >= ?))");


// Where the group comes from: the row of a person or of a history entry that names
// it, and the branch it must count for.
struct GroupSource {
    QString join;         // joined to "Zy.tblTarife t"
    QString branch;       // "?" (the first of branchValues) or a column of the joined row
    QVariantList branchValues;
    QString condition;    // with "?" for values
    QVariantList values;
};

// The pay-group values of one group at the date for the branch, or an empty result
// when the group does not count there (see groupConditions). The group and the pay
// rates covering the date come in one statement; of several rates the one that
// started last gives the wages and supplements, and without a rate the group's own
// wages stand.
ProcResult groupColumns()
{
    // One list for every answer: readers may take its names once.
    static const QStringList columns = [] {
        QStringList c;
        for (const char *n : kRuleColumnsBeforeWages)
            c << QString::fromLatin1(n);
        for (const char *n : kWages)
            c << QString::fromLatin1(n);
        for (const char *n : kRuleColumnsAfterWages)
            c << QString::fromLatin1(n);
        for (const char *n : kSupplements)
            c << QString::fromLatin1(n);
        for (const char *n : kThresholdColumns)
            c << QString::fromLatin1(n);
        return c;
    }();
    ProcResult r;
    r.columns = columns;
    return r;
}

} // namespace

// Where the columns of a group row stand: found once for the rows of one statement.
struct GroupLayout {
    QList<int> answer; // the answer's columns in order; the wages from the group's own
    QList<int> rated;  // the same with the wages and supplements of the rate (-1: none)
    int rateId = -1, rateFrom = -1, rateTo = -1, area = -1, branch = -1;
    int tarFrom = -1, tarTo = -1, masterFrom = -1, masterTo = -1;

    static GroupLayout of(const QSqlRecord &r)
    {
        GroupLayout l;
        const auto at = [&r](const QString &name) { return r.indexOf(name); };
        const auto rate = [&at](const char *c) { return at(QStringLiteral("zyRate") + QString::fromLatin1(c)); };
        for (const char *c : kRuleColumnsBeforeWages)
            l.answer << at(QString::fromLatin1(c));
        for (const char *c : kWages) {
            l.answer << at(QString::fromLatin1(c));
            l.rated << rate(c);
        }
        for (const char *c : kRuleColumnsAfterWages)
            l.answer << at(QString::fromLatin1(c));
        for (const char *c : kSupplements) {
            l.answer << -1; // no supplements without a rate
            l.rated << rate(c);
        }
        for (const char *c : kThresholdColumns)
            l.answer << at(QString::fromLatin1(c));
        l.rateId = at(QStringLiteral("zyRateId"));
        l.rateFrom = at(QStringLiteral("zyRateFrom"));
        l.rateTo = at(QStringLiteral("zyRateTo"));
        l.area = at(QStringLiteral("zyArea"));
        l.branch = at(QStringLiteral("zyBranch"));
        l.tarFrom = at(QStringLiteral("TarGiltVon"));
        l.tarTo = at(QStringLiteral("TarGiltBis"));
        l.masterFrom = at(QStringLiteral("MTarGiltVon"));
        l.masterTo = at(QStringLiteral("MTarGiltBis"));
        return l;
    }
};

namespace {

// The group's columns with the rates' as "zyRate...": what groupData and PayGroups read.
QStringList groupSelect()
{
    QStringList select;
    for (const char *c : kRuleColumnsBeforeWages)
        select << QStringLiteral("t.") + QString::fromLatin1(c);
    for (const char *c : kWages)
        select << QStringLiteral("t.") + QString::fromLatin1(c);
    for (const char *c : kRuleColumnsAfterWages)
        select << QStringLiteral("t.") + QString::fromLatin1(c);
    for (const char *c : kThresholdColumns)
        select << QStringLiteral("t.") + QString::fromLatin1(c);
    select << QStringLiteral("e.TarEgID AS zyRateId") << QStringLiteral("e.TarGiltVon AS zyRateFrom");
    for (const char *c : kWages)
        select << QStringLiteral("e.%1 AS zyRate%1").arg(QLatin1String(c));
    for (const char *c : kSupplements)
        select << QStringLiteral("e.%1 AS zyRate%1").arg(QLatin1String(c));
    return select;
}

// Picks the group row and the rate that started last from the rows of one group, each
// with one covering rate or none; an empty result without rows.
class GroupPick {
public:
    GroupPick() = default;
    explicit GroupPick(const GroupLayout *layout) : m_layout(layout) {}
    // A row whose rate does not count: the group stands with its own wages.
    void add(const QSqlRecord &row, bool rateCounts = true)
    {
        if (!m_layout) {
            m_own = GroupLayout::of(row);
            m_layout = &*m_own;
        }
        if (!m_group)
            m_group = row;
        if (!rateCounts || row.isNull(m_layout->rateId))
            return;
        const QDate from = dateOf(row.value(m_layout->rateFrom));
        const qlonglong id = row.value(m_layout->rateId).toLongLong();
        if (!m_rated || startedLater(from, id, m_bestFrom, m_bestId)) {
            m_group = row;
            m_rated = true;
            m_bestFrom = from;
            m_bestId = id;
        }
    }
    ProcResult result() const
    {
        ProcResult r = groupColumns();
        if (!m_group)
            return r;
        constexpr qsizetype wagesAt = qsizetype(std::size(kRuleColumnsBeforeWages));
        constexpr qsizetype supplementsAt = wagesAt + qsizetype(std::size(kWages) + std::size(kRuleColumnsAfterWages));
        QVariantList row;
        row.reserve(m_layout->answer.size());
        for (qsizetype i = 0; i < m_layout->answer.size(); ++i) {
            int place = m_layout->answer.at(i);
            if (m_rated && i >= wagesAt && i < wagesAt + qsizetype(std::size(kWages)))
                place = m_layout->rated.at(i - wagesAt);
            else if (m_rated && i >= supplementsAt && i < supplementsAt + qsizetype(std::size(kSupplements)))
                place = m_layout->rated.at(i - supplementsAt + qsizetype(std::size(kWages)));
            const QVariant v = m_group->value(place); // a column the statement lacks reads Null
            row << (v.isNull() ? QVariant::fromValue(nullptr) : v);
        }
        r.rows << row;
        return r;
    }

private:
    const GroupLayout *m_layout = nullptr;
    std::optional<GroupLayout> m_own;
    std::optional<QSqlRecord> m_group;
    bool m_rated = false;
    QDate m_bestFrom;
    qlonglong m_bestId = 0;
};

// The pay-group values of one group at the date for the branch, or an empty result
// when the group does not count there (see groupConditions). The group and the pay
// rates covering the date come in one statement; of several rates the one that
// started last gives the wages and supplements, and without a rate the group's own
// wages stand.
ProcResult groupData(const QSqlDatabase &db, const GroupSource &source, const QVariant &area, const QVariant &dat)
{
    for (const QVariant &v : source.values)
        if (!v.isValid() || v.isNull())
            return groupColumns();
    QVariantList values{dat, dat};
    values << source.branchValues << validGroupValues(area, dat) << source.values;
    Result q = exec(db,
                    QStringLiteral("SELECT ") + groupSelect().join(QStringLiteral(", ")) + QStringLiteral(" FROM Zy.tblTarife t ")
                        + source.join + QLatin1Char(' ') + kGroupJoins
                        + QStringLiteral("LEFT JOIN Zy.tblTarEntgelte e ON (e.TarID = t.TarID) AND (e.TarSN = t.SN) AND ")
                        + kRateCovers + QStringLiteral(" WHERE ") + groupConditions(source.branch)
                        + QStringLiteral(" AND ") + source.condition,
                    values);
    GroupPick pick;
    while (q.next())
        pick.add(q.record());
    return pick.result();
}

// prcPHist: the employee's master-data history entry valid at HDatum. The columns are
// those the pay data take from an entry, and the person row's ttg and ein (zyPersnr is
// Null when the entry has no person row); no row when the date lies before the first entry.
ProcResult prcPHist(const QSqlDatabase &db, const QVariantList &a)
{
    // The employee's pay type and entry date, which the pay data take from the person row,
    // come along.
    Result q = exec(db,
                    QStringLiteral("SELECT h.TarBindung AS TarBindung, h.BeschAnt AS BeschAnt, h.wostd AS wostd, "
                                   "h.std AS std, h.TarZulage AS TarZulage, h.TarZulageUP AS TarZulageUP, "
                                   "h.urlanspr AS urlanspr, h.AZKtoLimit AS AZKtoLimit, h.AZKtoJN AS AZKtoJN, "
                                   "h.PHistID AS PHistID, h.SN AS SN, p.ttg AS ttg, p.ein AS ein, "
                                   "p.persnr AS zyPersnr "
                                   "FROM Zy.tblPHist h LEFT JOIN Zy.tblPers p ON (p.persnr = h.persnr) AND (p.Fil = h.Fil) "
                                   "WHERE h.PHistID = %1")
                        .arg(validHistoryEntry(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"))),
                    {a.value(0), a.value(1), a.value(2)});
    return ProcResult::fromQuery(q.query());
}

// The columns of an employee's state at a date, as prcPHistGet answers them.
const char *const kStateColumns[] = {
    "name",      "NameVorsatz", "vorname", "adresse", "Land1",         "plz",           "ort",
    "ein",       "aus",         "rv_nr",   "persnr",  "Fil",           "staat",         "geb",
    "gebort",    "gebname",     "geschl",  "Gleitzone", "Elternsch",   "PGS",           "sv",
    "kz",        "B1",          "B2",      "beruf1",  "wostd",         "kk",            "ttg",
    "Befristet", "BefristetBis2", "BefristetBis3", "BefristetBis4", "BefristetBis5", "BeschAnt", "bank",
    "blz",       "kto",         "inhaber", "IBAN",    "SWIFT",         "AZKtoJN"};


// prcPHistGet (lngPNr, lngMandant, HDatum): the employee's row of Zy.tblPers with the
// columns the history keeps taken from the entry valid at the date (from the row itself
// before the first entry); no row for an unknown employee.
ProcResult prcPHistGet(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString columns = stateSelect(std::vector<QString>(std::begin(kStateColumns), std::end(kStateColumns)));
    Result q = exec(db,
                    QStringLiteral("SELECT %1 FROM Zy.tblPers p LEFT JOIN Zy.tblPHist h ON h.PHistID = %2 "
                                   "WHERE (p.persnr = ?) AND (p.Fil = ?)")
                        .arg(columns, validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"),
                                                        QStringLiteral("?"))),
                    {a.value(2), a.value(0), a.value(1)});
    return ProcResult::fromQuery(q.query());
}

// prcPHistGetAll (lngMandant, datD1, datD2, HDatum): the states of the branch's employees
// (999999: all) in the period: for each employee active in it, the state at HDatum and
// one more for each history entry that starts after HDatum and within the period.
ProcResult prcPHistGetAll(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString columns =
        stateSelect({QStringLiteral("persnr"), QStringLiteral("name"), QStringLiteral("geb"), QStringLiteral("ttg"),
                     QStringLiteral("ein"), QStringLiteral("gemeinde"), QStringLiteral("sv"), QStringLiteral("kk"),
                     QStringLiteral("fa"), QStringLiteral("urlanspr"), QStringLiteral("konfess"), QStringLiteral("stklasse"),
                     QStringLiteral("LStKarte"), QStringLiteral("staat")});
    const QVariant branch = a.value(0), from = a.value(1), to = a.value(2), day = a.value(3);
    const QString active = QStringLiteral("(p.ein <= ?) AND ((p.aus IS NULL) OR (p.aus >= ?)) AND ((? = 999999) OR (p.Fil = ?))");
    Result q = exec(db,
                    QStringLiteral("SELECT %1 FROM Zy.tblPers p LEFT JOIN Zy.tblPHist h ON h.PHistID = %2 WHERE %3 "
                                   "UNION ALL SELECT %1 FROM Zy.tblPers p INNER JOIN Zy.tblPHist h ON (h.persnr = p.persnr) "
                                   "AND (h.Fil = p.Fil) WHERE (h.GDatum > ?) AND (h.GDatum <= ?) AND %3 ORDER BY 1")
                        .arg(columns,
                             validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"), QStringLiteral("?")),
                             active),
                    {day, to, from, branch, branch, day, to, to, from, branch, branch});
    return ProcResult::fromQuery(q.query());
}

// prcPHistSet (lngPNr, lngMandant, HDatum): the employee's state at the date, prepared
// as prcPHistSetAll prepares everyone's.
ProcResult prcPHistSet(const QSqlDatabase &db, const QVariantList &a)
{
    prepareHistoryState(db, a.value(2), std::pair{a.value(0), a.value(1)});
    return {};
}

// prcPerTarDaten1, prcBewTarDaten1, prcKliTarDaten1 (dat, strTarGebiet, lngPNr,
// lngMandant): the values of the person's pay group (TarID/TarSN of the person row)
// at dat; no row when the person has no group or the group does not count for the
// branch at that date in the area.
ProcBody personGroupData(const char *personTable)
{
    const QString table = QString::fromLatin1(personTable);
    return [table](const QSqlDatabase &db, const QVariantList &a) {
        const GroupSource person{QStringLiteral("JOIN Zy.%1 p ON (p.TarID = t.TarID) AND (p.TarSN = t.SN)").arg(table),
                                 QStringLiteral("?"),
                                 {a.value(3)},
                                 QStringLiteral("(p.persnr = ?) AND (p.Fil = ?)"),
                                 {a.value(2), a.value(3)}};
        return groupData(db, person, a.value(1), a.value(0));
    };
}

// prcPerTarDaten3 (dat, strTarGebiet, lngPHistID, lngPHistSN): as prcPerTarDaten1,
// with the pay group of the history entry, for the branch of its employee.
ProcResult prcPerTarDaten3(const QSqlDatabase &db, const QVariantList &a)
{
    const GroupSource entry{QStringLiteral("JOIN Zy.tblPHist h ON (h.TarID = t.TarID) AND (h.TarSN = t.SN)"),
                            QStringLiteral("h.Fil"),
                            {},
                            QStringLiteral("(h.PHistID = ?) AND (h.SN = ?)"),
                            {a.value(2), a.value(3)}};
    return groupData(db, entry, a.value(1), a.value(0));
}

// prcPerTarDaten2 (dat, strTTG, strTarGebiet, lngMandant): the pay groups the branch
// can assign at dat to a person of pay type strTTG, for the pay-group lists: TarID,
// TarSN, name, then productive and base wage of the rate valid at dat (the group's
// own wages while no rate applies).
ProcResult prcPerTarDaten2(const QSqlDatabase &db, const QVariantList &a)
{
    // The groups with the rates covering the date in one statement, not one per group.
    QVariantList values{a.value(0), a.value(0)};
    values << a.value(3) << validGroupValues(a.value(2), a.value(0)) << a.value(1);
    Result q = exec(db,
                       QStringLiteral("SELECT t.TarID, t.SN, t.TarName, t.PLohn, t.GLohn, e.TarEgID, e.TarGiltVon, "
                                      "e.PLohn, e.GLohn FROM Zy.tblTarife t ")
                           + kGroupJoins
                           + QStringLiteral("LEFT JOIN Zy.tblTarEntgelte e ON (e.TarID = t.TarID) AND (e.TarSN = t.SN) AND ")
                           + kRateCovers + QStringLiteral(" WHERE ") + groupConditions(QStringLiteral("?"))
                           + QStringLiteral(" AND (t.ttg = ?) ORDER BY t.TarID, t.SN"),
                       values);
    ProcResult r;
    r.columns << QStringLiteral("TarID") << QStringLiteral("TarSN") << QStringLiteral("TarName")
              << QStringLiteral("PLohn") << QStringLiteral("GLohn");
    struct Best {
        QDate from;
        qlonglong id = 0;
        bool rated = false;
    };
    QList<Best> best;
    while (q.next()) {
        const QVariantList group{value(q, 0), value(q, 1), value(q, 2), value(q, 3), value(q, 4)};
        if (r.rows.isEmpty() || r.rows.last().at(0) != group.at(0) || r.rows.last().at(1) != group.at(1)) {
            r.rows << group;
            best << Best{};
        }
        if (q.query().isNull(5))
            continue;
        const QDate from = dateOf(q.value(6));
        const qlonglong id = q.value(5).toLongLong();
        Best &b = best.last();
        if (!b.rated || startedLater(from, id, b.from, b.id)) {
            b = Best{from, id, true};
            r.rows.last()[3] = value(q, 7);
            r.rows.last()[4] = value(q, 8);
        }
    }
    return r;
}

// prcPerTargruppe, prcBewTargruppe, prcKliTargruppe (dat, lngPNr, lngMandant): the pay
// range of the person's tariff group for the contract. The person's pay group is the one
// valid at dat: an employee's from the history entry valid then, else from the person
// row. The groups of its master tariff that carry the same TarGruppe and pay type (hourly
// wages and monthly salaries are no range together) and are valid at dat, each
// with its productive wage at dat (the rate that started last, else the group's own),
// lowest first: PLohn, TarID, TarSN, TarName. No row when the person has no pay group.
ProcBody tariffGroupRange(const char *personTable, bool withHistory)
{
    const QString table = QString::fromLatin1(personTable);
    return [table, withHistory](const QSqlDatabase &db, const QVariantList &a) {
        const QVariant dat = a.value(0);
        const QString group = withHistory
                                  ? QStringLiteral("LEFT JOIN Zy.tblPHist h ON h.PHistID = %1 "
                                                   "JOIN Zy.tblTarife t ON (t.TarID = %2) AND (t.SN = %3) ")
                                        .arg(validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"),
                                                               QStringLiteral("?")),
                                             historyStateColumn(QStringLiteral("p"), QStringLiteral("TarID")),
                                             historyStateColumn(QStringLiteral("p"), QStringLiteral("TarSN")))
                                  : QStringLiteral("JOIN Zy.tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) ");
        QVariantList values;
        if (withHistory)
            values << dat;
        values << dat << dat << a.value(1) << a.value(2) << dat << dat;
        Result q = exec(db,
                        QStringLiteral("SELECT g.TarID, g.SN, g.TarName, g.PLohn, e.TarEgID, e.TarGiltVon, e.PLohn "
                                       "FROM Zy.%1 p ")
                                .arg(table)
                            + group
                            + QStringLiteral(
"JOIN Zy.tblTarife g ON (g.MTarID = t.MTarID) AND (g.MTarSN = t.MTarSN) "
                                             "AND (g.TarGruppe = t.TarGruppe) "
                                             "AND ((g.ttg = t.ttg) OR ((g.ttg IS NULL) AND (t.ttg IS NULL))) "
                                             "LEFT JOIN Zy.tblTarEntgelte e ON (e.TarID = g.TarID) AND (e.TarSN = g.SN) AND ")
                            + kRateCovers
                            + QStringLiteral(" WHERE (p.persnr = ?) AND (p.Fil = ?) "
                                             "AND ((g.TarGiltVon IS NULL) OR (g.TarGiltVon <= ?)) "
                                             "AND ((g.TarGiltBis IS NULL) OR (g.TarGiltBis >= ?)) "
                                             "ORDER BY g.TarID, g.SN"),
                        values);
        struct Group {
            QVariantList row; // PLohn, TarID, TarSN, TarName
            QDate from;
            qlonglong id = 0;
            bool rated = false;
        };
        QList<Group> groups;
        while (q.next()) {
            if (groups.isEmpty() || groups.last().row.at(1) != value(q, 0) || groups.last().row.at(2) != value(q, 1))
            {
                Group g;
                g.row = {value(q, 3), value(q, 0), value(q, 1), value(q, 2)};
                groups << g;
            }
            if (q.query().isNull(4))
                continue;
            Group &g = groups.last();
            const QDate from = dateOf(q.value(5));
            const qlonglong id = q.value(4).toLongLong();
            if (!g.rated || startedLater(from, id, g.from, g.id)) {
                g.row[0] = value(q, 6);
                g.from = from;
                g.id = id;
                g.rated = true;
            }
        }
        ProcResult r;
        r.columns << QStringLiteral("PLohn") << QStringLiteral("TarID") << QStringLiteral("TarSN")
                  << QStringLiteral("TarName");
        for (const Group &g : groups)
            if (!g.row.at(0).isNull())
                r.rows << g.row;
        std::stable_sort(r.rows.begin(), r.rows.end(),
                         [](const QVariantList &x, const QVariantList &y) { return x.at(0).toDouble() < y.at(0).toDouble(); });
        return r;
    };
}

} // namespace

// The columns of tblPers an entry keeps for the time it is valid (the key columns of
// the entry itself excluded).
QStringList keptColumns()
{
    static const QStringList own{QStringLiteral("PHistID"), QStringLiteral("SN"), QStringLiteral("persnr"),
                                 QStringLiteral("Fil"), QStringLiteral("GiltAbMonat"), QStringLiteral("GiltAbJahr"),
                                 QStringLiteral("GDatum"), QStringLiteral("PerHistIDX"), QStringLiteral("WhoChngUSRIDX")};
    QStringList out;
    const schema::Table &pers = mainTable("tblPers");
    for (const schema::Column &c : mainTable("tblPHist").columns) {
        const QString name = QString::fromLatin1(c.name);
        if (!own.contains(name, Qt::CaseInsensitive) && tableHasColumn(pers, name))
            out << name;
    }
    return out;
}

QString stateSelect(const std::vector<QString> &columns)
{
    static const QStringList kept = keptColumns();
    QStringList out;
    for (const QString &column : columns)
        out << (kept.contains(column, Qt::CaseInsensitive) ? historyStateColumn(QStringLiteral("p"), column)
                                                           : QStringLiteral("p.") + column) +
                   QStringLiteral(" AS ") + column;
    return out.join(QStringLiteral(", "));
}

namespace {
// The latest entry of the employee whose valid-from date meets the condition on "n".
QString latestEntryWhere(const QString &persnr, const QString &fil, const QString &condition)
{
    return QStringLiteral("(SELECT n.PHistID FROM Zy.tblPHist n WHERE (n.persnr = %1) AND (n.Fil = %2) "
                          "AND (%3) ORDER BY n.GDatum DESC, n.PHistID DESC LIMIT 1)")
        .arg(persnr, fil, condition);
}
} // namespace

QString validHistoryEntry(const QString &persnr, const QString &fil, const QString &date)
{
    return latestEntryWhere(persnr, fil, QStringLiteral("n.GDatum <= ") + date);
}

QString historyEntryJoin(Engine engine, const QString &person, const QString &dayNumber)
{
    return QStringLiteral("LEFT JOIN Zy.tblPHist h ON h.PHistID = ") +
           latestEntryWhere(person + QStringLiteral(".persnr"), person + QStringLiteral(".Fil"),
                            sql::dateNumber(engine, QStringLiteral("n.GDatum")) + QStringLiteral(" <= ") + dayNumber);
}

QString historyStateColumn(const QString &person, const QString &column)
{
    return QStringLiteral("CASE WHEN h.PHistID IS NULL THEN %1.%2 ELSE h.%2 END").arg(person, column);
}

PayGroups PayGroups::read(const QSqlDatabase &db)
{
    PayGroups out;
    Result q = exec(db,
                    QStringLiteral("SELECT ") + groupSelect().join(QStringLiteral(", "))
                        + QStringLiteral(", t.TarID AS zyTarID, t.SN AS zyTarSN, t.TarGebiet AS zyArea, "
                                         "t.TarGiltVon AS TarGiltVon, t.TarGiltBis AS TarGiltBis, "
                                         "m.MTarGiltVon AS MTarGiltVon, m.MTarGiltBis AS MTarGiltBis, a.Fil AS zyBranch, "
                                         "e.TarGiltBis AS zyRateTo FROM Zy.tblTarife t ")
                        + kGroupJoins
                        + QStringLiteral("LEFT JOIN Zy.tblTarEntgelte e ON (e.TarID = t.TarID) AND (e.TarSN = t.SN)"),
                    {});
    while (q.next()) {
        const QSqlRecord r = q.record();
        if (!out.m_layout)
            out.m_layout = std::make_shared<const GroupLayout>(GroupLayout::of(r));
        out.m_rows[{r.value(QStringLiteral("zyTarID")).toLongLong(), r.value(QStringLiteral("zyTarSN")).toLongLong()}]
            .push_back(r);
    }
    return out;
}

namespace {
// An open date limits nothing.
bool notAfter(const QVariant &from, const QDate &dat)
{
    return from.isNull() || dateOf(from) <= dat;
}
bool notBefore(const QVariant &to, const QDate &dat)
{
    return to.isNull() || dateOf(to) >= dat;
}
bool sameBranch(const QSqlRecord &r, const QVariant &branch)
{
    return !branch.isNull() && branch.isValid() && r.value(QStringLiteral("zyBranch")).toLongLong() == branch.toLongLong();
}
} // namespace

ProcResult PayGroups::data(const QVariant &tarId, const QVariant &tarSn, const QVariant &branch, const QVariant &area,
                           const QDate &dat) const
{
    if (tarId.isNull() || tarSn.isNull() || !tarId.isValid() || !tarSn.isValid())
        return GroupPick().result();
    const auto it = m_rows.constFind({tarId.toLongLong(), tarSn.toLongLong()});
    if (it == m_rows.cend())
        return GroupPick().result();
    const auto given = [](const QVariant &v) { return !v.isNull() && v.isValid(); };
    const Asked asked{tarId.toLongLong(), tarSn.toLongLong(),
                      given(branch) ? std::optional(branch.toLongLong()) : std::nullopt,
                      given(area) ? std::optional(area.toString()) : std::nullopt, dat};
    const auto known = m_answers.find(asked);
    if (known != m_answers.end())
        return known->second;
    return m_answers.emplace(asked, pick(*it, branch, area, dat)).first->second;
}

ProcResult PayGroups::pick(const std::vector<QSqlRecord> &rows, const QVariant &branch, const QVariant &area,
                           const QDate &dat) const
{
    if (rows.empty() || !m_layout)
        return GroupPick().result();
    const GroupLayout &l = *m_layout;
    GroupPick pick(&l);
    const QString areaText = area.isNull() || !area.isValid() ? QString() : area.toString();
    const bool branchGiven = !branch.isNull() && branch.isValid();
    for (const QSqlRecord &r : rows) {
        const QVariant groupArea = r.value(l.area);
        const bool inArea = groupArea.isNull() || groupArea.toString().isEmpty()
                            || (!area.isNull() && area.isValid() && groupArea.toString() == areaText);
        const bool inBranch = branchGiven && r.value(l.branch).toLongLong() == branch.toLongLong();
        if (!inBranch || !inArea || !notAfter(r.value(l.tarFrom), dat) || !notBefore(r.value(l.tarTo), dat)
            || !notAfter(r.value(l.masterFrom), dat) || !notBefore(r.value(l.masterTo), dat))
            continue;
        // A rate that does not cover the date is no rate: the group stands with its own wages.
        pick.add(r, r.isNull(l.rateId) || (notAfter(r.value(l.rateFrom), dat) && notBefore(r.value(l.rateTo), dat)));
    }
    return pick.result();
}

std::optional<QSqlRecord> PayGroups::activation(const QVariant &tarId, const QVariant &tarSn, const QVariant &branch) const
{
    if (tarId.isNull() || tarSn.isNull() || !tarId.isValid() || !tarSn.isValid())
        return std::nullopt;
    const auto it = m_rows.constFind({tarId.toLongLong(), tarSn.toLongLong()});
    if (it == m_rows.cend())
        return std::nullopt;
    for (const QSqlRecord &r : *it)
        if (sameBranch(r, branch))
            return r;
    return std::nullopt;
}

QList<QDate> PayGroups::changeDays() const
{
    if (!m_layout)
        return {};
    const GroupLayout &l = *m_layout;
    std::set<QDate> days;
    for (const std::vector<QSqlRecord> &rows : m_rows)
        for (const QSqlRecord &r : rows) {
            for (int from : {l.tarFrom, l.masterFrom, l.rateFrom})
                if (from >= 0 && !r.isNull(from))
                    days.insert(db::dateOf(r.value(from)));
            for (int to : {l.tarTo, l.masterTo, l.rateTo})
                if (to >= 0 && !r.isNull(to))
                    days.insert(db::dateOf(r.value(to)).addDays(1));
        }
    days.erase(QDate());
    return QList<QDate>(days.begin(), days.end());
}

void addPersonDataProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPHist"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"HDatum", ParamType::Date}},
                     prcPHist});
    const std::vector<ProcParam> stateParams{
        {"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"HDatum", ParamType::Date}};
    procs.push_back({QStringLiteral("prcPHistGet"), stateParams, prcPHistGet});
    procs.push_back({QStringLiteral("prcPHistGetAll"),
                     {{"lngMandant", ParamType::Int}, {"datD1", ParamType::Date}, {"datD2", ParamType::Date}, {"HDatum", ParamType::Date}},
                     prcPHistGetAll});
    procs.push_back({QStringLiteral("prcPHistSet"), stateParams, prcPHistSet});
    const std::vector<ProcParam> personParams{{"dat", ParamType::Date},
                                              {"strTarGebiet", ParamType::Text},
                                              {"lngPNr", ParamType::Int},
                                              {"lngMandant", ParamType::Int}};
    procs.push_back({QStringLiteral("prcPerTarDaten1"), personParams, personGroupData("tblPers")});
    procs.push_back({QStringLiteral("prcBewTarDaten1"), personParams, personGroupData("tblBew")});
    procs.push_back({QStringLiteral("prcKliTarDaten1"), personParams, personGroupData("tblKlienten")});
    const std::vector<ProcParam> rangeParams{
        {"dat", ParamType::Date}, {"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}};
    procs.push_back({QStringLiteral("prcPerTargruppe"), rangeParams, tariffGroupRange("tblPers", true)});
    procs.push_back({QStringLiteral("prcBewTargruppe"), rangeParams, tariffGroupRange("tblBew", false)});
    procs.push_back({QStringLiteral("prcKliTargruppe"), rangeParams, tariffGroupRange("tblKlienten", false)});
    procs.push_back({QStringLiteral("prcPerTarDaten2"),
                     {{"dat", ParamType::Date},
                      {"strTTG", ParamType::Text},
                      {"strTarGebiet", ParamType::Text},
                      {"lngMandant", ParamType::Int}},
                     prcPerTarDaten2});
    procs.push_back({QStringLiteral("prcPerTarDaten3"),
                     {{"dat", ParamType::Date},
                      {"strTarGebiet", ParamType::Text},
                      {"lngPHistID", ParamType::Int},
                      {"lngPHistSN", ParamType::Int}},
                     prcPerTarDaten3});
}

} // namespace zy::db
