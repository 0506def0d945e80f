#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"

#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/paygroups.h"
#include "database/procedures/registry.h"
#include "platform/prompt.h"
#include "personnel/record/paydata/values.h"
#include "platform/variant.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace zy {

PersonDataRecord &personDataRecord()
{
    static PersonDataRecord record;
    return record;
}

namespace {

// Weeks per month as the salary conversion has always used it (not 13/3).
constexpr double kWeeksPerMonth = 4.33333;

// The columns of one statement's rows: their names, and where each name's value stands
// among a row's cells. Every row of the statement shares it, and the place of a column a
// fill asks for by a name of this file is found once, at its first use.
class Layout {
public:
    // `places`: the cell of each name; empty when the names stand in the cells' order.
    Layout(QStringList names, QList<qsizetype> places = {}) : m_names(std::move(names)), m_places(std::move(places)) {}
    // The names are literals of this file: a name's place is kept by the literal's address.
    qsizetype cellOf(const char *column) const
    {
        if (const auto it = m_byLiteral.constFind(column); it != m_byLiteral.cend())
            return *it;
        const qsizetype cell = cellOfName(QLatin1String(column));
        m_byLiteral.insert(column, cell);
        return cell;
    }

private:
    // The cell of the last column of the name, as a record set with a name twice reads it; -1
    // when there is none.
    qsizetype cellOfName(QLatin1String column) const
    {
        for (qsizetype i = m_names.size() - 1; i >= 0; --i)
            if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0)
                return m_places.isEmpty() ? i : m_places.at(i);
        return -1;
    }

    QStringList m_names;
    QList<qsizetype> m_places;
    mutable QHash<const char *, qsizetype> m_byLiteral;
};

// One row, read by column name without regard to case. Reading a column the row
// does not have fails, as a missing field of a record set does. A row read alone keeps
// its cells; a row of many read before stands where they were read, which outlive it.
class Row {
public:
    Row() = default;
    static Row first(QSqlQuery &q)
    {
        if (!q.next())
            return {};
        const QSqlRecord rec = q.record();
        QStringList names;
        auto cells = std::make_shared<QVariantList>();
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.fieldName(i);
            *cells << db::value(q, i);
        }
        return Row(std::make_shared<const Layout>(std::move(names)), std::move(cells));
    }
    static Row first(const db::ProcResult &p)
    {
        if (p.isEmpty())
            return {};
        // The pay groups answer with one list of columns: one layout for all their rows.
        static thread_local QStringList columns;
        static thread_local std::shared_ptr<const Layout> layout;
        if (!layout || !p.columns.isSharedWith(columns)) {
            columns = p.columns;
            layout = std::make_shared<const Layout>(columns);
        }
        auto cells = std::make_shared<QVariantList>(p.rows.first());
        // A short row reads as invalid in the columns it lacks.
        if (cells->size() < p.columns.size())
            cells->resize(p.columns.size());
        return Row(layout, std::move(cells));
    }
    // The named columns of a record read for many persons.
    static Row of(const QSqlRecord &rec, std::initializer_list<const char *> columns)
    {
        QStringList names;
        auto cells = std::make_shared<QVariantList>();
        for (const char *c : columns) {
            const QVariant v = rec.value(QString::fromLatin1(c));
            names << QString::fromLatin1(c);
            *cells << (v.isNull() ? QVariant::fromValue(nullptr) : v);
        }
        return Row(std::make_shared<const Layout>(std::move(names)), std::move(cells));
    }
    // A row among cells read before, as `layout` places its columns there.
    static Row at(std::shared_ptr<const Layout> layout, const QVariant *cells)
    {
        Row r;
        r.m_layout = std::move(layout);
        r.m_cells = cells;
        return r;
    }
    bool found() const { return m_layout != nullptr; }
    bool has(const char *column) const { return m_layout && m_layout->cellOf(column) >= 0; }
    QVariant operator[](const char *column) const
    {
        return value(m_layout ? m_layout->cellOf(column) : -1, [column] { return QString::fromLatin1(column); });
    }

private:
    Row(std::shared_ptr<const Layout> layout, std::shared_ptr<const QVariantList> cells)
        : m_layout(std::move(layout)), m_own(std::move(cells)), m_cells(m_own->constData())
    {
    }
    template <typename Name> QVariant value(qsizetype cell, const Name &column) const
    {
        if (!m_layout)
            throw db::DbError(QStringLiteral("Kein aktueller Datensatz."));
        if (cell < 0)
            throw db::DbError(QStringLiteral("Das Feld %1 ist nicht vorhanden.").arg(column()));
        return m_cells[cell];
    }

    std::shared_ptr<const Layout> m_layout;  // none: no row found
    std::shared_ptr<const QVariantList> m_own; // the cells of a row read alone
    const QVariant *m_cells = nullptr;         // the row's first cell
};

Row readRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    db::Result q = db::exec(db, sql, values);
    return Row::first(q.query());
}

bool hasValue(const QVariant &v) { return vb::hasValue(v); }

// A column that counts as 0 when it does not hold a number.
double num(const QVariant &v) { return vb::isNumeric(v) ? vb::toDouble(v) : 0.0; }
// A column that counts as the default when it is Null.
double nz(const QVariant &v, double dflt) { return hasValue(v) ? vb::toDouble(v) : dflt; }
bool flag(const QVariant &v) { return hasValue(v) && vb::toDouble(v) != 0.0; }
float single(double d) { return static_cast<float>(d); }

// The person values of one fill: from the history entry valid at the date, or from
// the person row; a Null counts as the default.
struct PersonValues {
    double tarBindung = 0;
    float beschAnt = 1;
    float wostd = 0;
    float std = 0;
    float tarZulage = 0;
    float tarZulageUP = 0;
    float urlanspr = 0;
    float azKtoLimit = 100000;
    double azKtoJN = 0;
};

PersonValues personValues(const Row &r)
{
    PersonValues p;
    p.tarBindung = nz(r["TarBindung"], 0);
    p.beschAnt = single(nz(r["BeschAnt"], 1));
    p.wostd = single(nz(r["wostd"], 0));
    p.std = single(nz(r["std"], 0));
    p.tarZulage = single(nz(r["TarZulage"], 0));
    p.tarZulageUP = single(nz(r["TarZulageUP"], 0));
    p.urlanspr = single(nz(r["urlanspr"], 0));
    p.azKtoLimit = single(nz(r["AZKtoLimit"], 100000));
    p.azKtoJN = nz(r["AZKtoJN"], 0);
    return p;
}

// The n-th tariff supplement and its two thresholds (n = 1..6).
struct Supplement {
    float PersonDataRecord::*amount;
    float PersonDataRecord::*abAU;
    float PersonDataRecord::*abBS;
};
constexpr std::array<Supplement, 6> kSupplements{{
    {&PersonDataRecord::TZulage1, &PersonDataRecord::TZulage1abAU, &PersonDataRecord::TZulage1abBS},
    {&PersonDataRecord::TZulage2, &PersonDataRecord::TZulage2abAU, &PersonDataRecord::TZulage2abBS},
    {&PersonDataRecord::TZulage3, &PersonDataRecord::TZulage3abAU, &PersonDataRecord::TZulage3abBS},
    {&PersonDataRecord::TZulage4, &PersonDataRecord::TZulage4abAU, &PersonDataRecord::TZulage4abBS},
    {&PersonDataRecord::TZulage5, &PersonDataRecord::TZulage5abAU, &PersonDataRecord::TZulage5abBS},
    {&PersonDataRecord::TZulage6, &PersonDataRecord::TZulage6abAU, &PersonDataRecord::TZulage6abBS},
}};

// Monthly hours and monthly target hours of the pay group, in record order.
constexpr std::array<float PersonDataRecord::*, 8> kMonthHours{
    &PersonDataRecord::AZMonat20,     &PersonDataRecord::AZMonat21,     &PersonDataRecord::AZMonat22,
    &PersonDataRecord::AZMonat23,     &PersonDataRecord::AZSollMonat20, &PersonDataRecord::AZSollMonat21,
    &PersonDataRecord::AZSollMonat22, &PersonDataRecord::AZSollMonat23};
constexpr std::array<const char *, 8> kMonthHourColumns{"AZMonat20",     "AZMonat21",     "AZMonat22",
                                                        "AZMonat23",     "AZSollMonat20", "AZSollMonat21",
                                                        "AZSollMonat22", "AZSollMonat23"};

// A record with nothing of an earlier fill: numbers 0, texts empty, both rule flags set.
PersonDataRecord blankRecord()
{
    PersonDataRecord r;
    r.SpArb = true;
    r.SaArb = true;
    return r;
}

// The person's own pay values, for a person without tariff binding or a key date
// before the tariff took effect.
void fillOwn(PersonDataRecord &rec, const Row &row, const PersonValues &p, const QString &ttg, bool account,
             float url)
{
    rec.TName.clear();
    rec.Stelle = p.beschAnt;
    rec.AZWoche = p.wostd;
    rec.AZMonat = p.std;
    for (float PersonDataRecord::*m : kMonthHours)
        rec.*m = p.std;
    rec.Lohnumwandl = 0;
    rec.SpArb = true;
    rec.SaArb = true;
    for (QString *t : {&rec.SpArbVon, &rec.SpArbBis, &rec.NaArbVon, &rec.NaArbBis, &rec.SaArbVon, &rec.SaArbBis,
                       &rec.SoArbVon, &rec.SoArbBis})
        t->clear();
    rec.SpArbMin = 0;
    rec.NaArbMin = 0;
    rec.TarZulage = 0;
    rec.TarZulageUP = 0;
    for (const Supplement &s : kSupplements)
        rec.*s.amount = rec.*s.abAU = rec.*s.abBS = 0;
    const QVariant limit = row["AZKtoLimit"];
    rec.VAZMax = vb::isNumeric(limit) ? single(vb::toDouble(limit)) : 100000.0f;
    rec.VAZMin = -100000.0f;
    rec.AZKtoJN = account;
    if (ttg == QLatin1String("L") || ttg == QLatin1String("A") || ttg == QLatin1String("G")) {
        rec.GLohn = rec.PLohn = rec.ELohn = single(num(row["stdlohn"]));
        rec.GGehalt = rec.PGehalt = rec.EGehalt = ttg == QLatin1String("L") ? 0.0f : single(num(row["gehalt"]));
    }
    rec.Url0 = url;
    rec.Url1 = url;
}

// A pay group's answer as a fill uses it, each column converted once: many persons
// share one answer, and a list fills thousands of them.
struct TariffValues {
    QString TName;
    bool SaArb = false;
    bool SpArb = false;
    QString SpArbBis, SpArbVon, NaArbBis, NaArbVon;
    float SpArbMin = 0;
    float NaArbMin = 0;
    QString SaArbBis, SaArbVon, SoArbBis, SoArbVon;
    std::array<float, 8> monthHours{}; // as kMonthHours
    float Lohnumwandl = 0;
    double GLohn = 0, PLohn = 0, ELohn = 0;
    float Url0 = 0;
    // The seniority steps that count (years and days numbers, days above 0), from the fifth down.
    struct SeniorityStep {
        double years;
        float days;
    };
    std::vector<SeniorityStep> seniority;
    bool weeklyHours = false; // AZWoche holds a number
    double tariffWeek = 0;    // that number, else 0
    float VAZMax = 100000.0f; // a column without a number counts as its default
    float VAZMin = -100000.0f;
    std::array<float, 6> amount{}, fromAU{}, fromBS{}; // the supplements, as kSupplements
};

// `step` follows the columns as a fill's steps name them, for the error routine.
TariffValues tariffValues(const Row &t, int &step)
{
    TariffValues v;
    v.TName = vb::textOrEmpty(t["TarName"]);
    v.SaArb = flag(t["SaArb"]);
    v.SpArb = flag(t["SpArb"]);
    step = 19030;
    v.SpArbBis = paydata::checkedWindowText(t["SpArbBis"]);
    step = 19031;
    v.SpArbVon = paydata::checkedWindowText(t["SpArbVon"]);
    step = 19032;
    v.NaArbBis = paydata::checkedWindowText(t["NaArbBis"]);
    step = 19033;
    v.NaArbVon = paydata::checkedWindowText(t["NaArbVon"]);
    step = 19034;
    v.SpArbMin = single(nz(t["SpArbMin"], 0));
    v.NaArbMin = single(nz(t["NaArbMin"], 0));
    v.SaArbBis = vb::textOrEmpty(t["SaArbBis"]);
    v.SaArbVon = vb::textOrEmpty(t["SaArbVon"]);
    v.SoArbBis = vb::textOrEmpty(t["SoArbBis"]);
    v.SoArbVon = vb::textOrEmpty(t["SoArbVon"]);
    for (size_t i = 0; i < kMonthHours.size(); ++i)
        v.monthHours[i] = single(nz(t[kMonthHourColumns[i]], 0));
    v.Lohnumwandl = single(nz(t["Lohnumwandl"], 0));
    step = 19035;
    v.GLohn = num(t["GLohn"]);
    v.PLohn = num(t["PLohn"]);
    v.ELohn = num(t["ELohn"]);
    step = 19036;
    v.Url0 = single(num(t["Url0"]));
    step = 19037;
    static const char *const yearsColumn[] = {"Url1Jahre", "Url2Jahre", "Url3Jahre", "Url4Jahre", "Url5Jahre"};
    static const char *const daysColumn[] = {"Url1", "Url2", "Url3", "Url4", "Url5"};
    for (int n = 5; n >= 1; --n) {
        const QVariant jahre = t[yearsColumn[n - 1]];
        const QVariant tage = t[daysColumn[n - 1]];
        if (vb::isNumeric(jahre) && vb::isNumeric(tage) && vb::toDouble(tage) > 0)
            v.seniority.push_back({vb::toDouble(jahre), single(vb::toDouble(tage))});
    }
    step = 19039;
    const QVariant weekly = t["AZWoche"];
    v.weeklyHours = vb::isNumeric(weekly);
    v.tariffWeek = v.weeklyHours ? vb::toDouble(weekly) : 0.0;
    step = 19042;
    const QVariant vazMax = t["VAZMax"];
    const QVariant vazMin = t["VAZMin"];
    if (vb::isNumeric(vazMax))
        v.VAZMax = single(vb::toDouble(vazMax));
    if (vb::isNumeric(vazMin))
        v.VAZMin = single(vb::toDouble(vazMin));
    step = 19043;
    static const char *const amountColumn[] = {"TZulage1", "TZulage2", "TZulage3", "TZulage4", "TZulage5", "TZulage6"};
    static const char *const fromAUColumn[] = {"Zulage1abAU", "Zulage2abAU", "Zulage3abAU",
                                               "Zulage4abAU", "Zulage5abAU", "Zulage6abAU"};
    static const char *const fromBSColumn[] = {"Zulage1abBS", "Zulage2abBS", "Zulage3abBS",
                                               "Zulage4abBS", "Zulage5abBS", "Zulage6abBS"};
    for (size_t i = 0; i < kSupplements.size(); ++i) {
        v.amount[i] = single(num(t[amountColumn[i]]));
        v.fromAU[i] = single(num(t[fromAUColumn[i]]));
        v.fromBS[i] = single(num(t[fromBSColumn[i]]));
    }
    return v;
}

// Vacation days after the seniority steps of the pay group; 0 without an entry date.
float seniorityDays(const TariffValues &t, const QDate &ein, const QDate &dat, float urlanspr)
{
    if (!ein.isValid())
        return 0;
    const QDate counted = std::max(ein, QDate(2002, 1, 1));
    const int years = std::max(1, dat.year() - counted.year());
    float url1 = 0;
    for (const TariffValues::SeniorityStep &step : t.seniority)
        if (years >= step.years) {
            url1 = step.days;
            break;
        }
    return std::max(url1, urlanspr);
}

void report(quint8 errRep, const QString &box, const QString &log)
{
    if (errRep == 1)
        Prompt::message(box, MsgIcon::Warning, MsgButtons::Ok);
    else if (errRep == 2)
        fktAllProtokoll(true, log);
}

void reportTariffProblem(quint8 errRep, const PersonKindTraits &kind, qint32 pnr, qint32 mandant, const QDate &dat,
                         const QString &problem)
{
    const QString who = QStringLiteral("Für ") + QString::fromLatin1(kind.messageWord) + QLatin1Char(' ') + QString::number(pnr);
    report(errRep,
           who + QLatin1Char('.') + QString::number(mandant) + problem + kCr + QStringLiteral("Stichtag: ")
               + dat.toString(QStringLiteral("dd.MM.yyyy")) + kCr
               + QStringLiteral("Bitte überprüfen Sie das Tarifsystem, sowie die Entgeltgruppe (Gültigkeitsdauer, "
                                "Tarifgebiet, Lohn/Gehalt)."),
           who + problem);
}


// Where a fill gets its rows: one person's statements, or the rows of many persons
// read before. The statement texts go to the error routine either way.
class Reads {
public:
    virtual ~Reads() = default;
    // Before the first read of a fill, inside its error handling.
    virtual void begin() {}
    QString sql; // the statement of the step, for the error routine
    // The history entry valid at the date (prcPHist).
    virtual Row history(qint32 pnr, qint32 fil, const QDate &dat) = 0;
    // A statement on the person row, by (persnr, Fil).
    virtual Row person(const QString &statement, qint32 pnr, qint32 fil) = 0;
    // A statement on the history entry, by (PHistID, SN).
    virtual Row entry(const QString &statement, qint32 id, qint32 sn) = 0;
    // The dates of the group's master tariff activated for the branch.
    virtual Row validity(const QString &statement, bool historyForm, const QVariantList &key, qint32 branch) = 0;
    // The values of the pay group (the kind's tariff procedures); none when it answers no row.
    // They stand until the next read; `step` names the column being converted.
    virtual const TariffValues *tariff(const PersonKindTraits &kind, bool historyForm, const QVariantList &key,
                                       qint32 branch, const QDate &dat, int &step) = 0;
};

class OneByOne final : public Reads {
public:
    void begin() override { m_db = session().ensureAdo(); }
    Row history(qint32 pnr, qint32 fil, const QDate &dat) override
    {
        const QString proc = QStringLiteral("Zy.prcPHist");
        const db::ProcArgs args{{QStringLiteral("lngPNr"), pnr}, {QStringLiteral("lngMandant"), fil}, {QStringLiteral("HDatum"), dat}};
        sql = db::Procedures::callText(proc, args);
        return Row::first(db::Procedures::call(m_db, proc, args));
    }
    Row person(const QString &statement, qint32 pnr, qint32 fil) override { return readRow(m_db, statement, {pnr, fil}); }
    Row entry(const QString &statement, qint32 id, qint32 sn) override { return readRow(m_db, statement, {id, sn}); }
    Row validity(const QString &statement, bool, const QVariantList &key, qint32 branch) override
    {
        return readRow(m_db, statement, QVariantList(key) << branch);
    }
    const TariffValues *tariff(const PersonKindTraits &kind, bool historyForm, const QVariantList &key, qint32,
                               const QDate &dat, int &step) override
    {
        const QString proc = QString::fromLatin1(historyForm ? kind.historyTariffDataProcedure : kind.tariffDataProcedure);
        db::ProcArgs args{{QStringLiteral("dat"), dat}, {QStringLiteral("strTarGebiet"), session().tarifgebiet}};
        args.append({historyForm ? QStringLiteral("lngPHistID") : QStringLiteral("lngPNr"), key.value(0)});
        args.append({historyForm ? QStringLiteral("lngPHistSN") : QStringLiteral("lngMandant"), key.value(1)});
        sql = db::Procedures::callText(proc, args);
        const Row row = Row::first(db::Procedures::call(m_db, proc, args));
        m_tariff = row.found() ? std::optional(tariffValues(row, step)) : std::nullopt;
        return m_tariff ? &*m_tariff : nullptr;
    }

private:
    QSqlDatabase m_db;
    std::optional<TariffValues> m_tariff;
};

} // namespace

// The cells of many rows of one statement as read, in blocks that stay where they are:
// a row's cells never move, and a block is small enough for the heap to reuse.
template <int Columns> class Cells {
public:
    // The cells of a new row, each empty.
    QVariant *append()
    {
        if (m_rows % kRowsPerBlock == 0)
            m_blocks.push_back(std::make_unique<QVariant[]>(size_t(kRowsPerBlock) * Columns));
        return row(m_rows++);
    }
    QVariant *row(qint32 index) const
    {
        return m_blocks[size_t(index / kRowsPerBlock)].get() + size_t(index % kRowsPerBlock) * Columns;
    }
    qint32 size() const { return m_rows; }

private:
    static constexpr qint32 kRowsPerBlock = 64;
    std::vector<std::unique_ptr<QVariant[]>> m_blocks;
    qint32 m_rows = 0;
};

// The rows of many persons, read in three statements: their history entries, their
// person rows and the pay groups; a fill then picks from memory what the statements of
// one person would have read.
struct PersonDataSet::Rows final : public Reads {
    // The columns of the two statements, in the order they read them.
    // An entry's valid-from date is read last and kept with the entry, not among its cells;
    // its pay type and entry date come from the person row, as a fill reads them there.
    enum EntryColumn { ePersnr, eFil, eTarID, eTarSN, eTarBindung, eBeschAnt, eWostd, eStd, eTarZulage, eTarZulageUP,
                       eUrlanspr, eAZKtoLimit, eAZKtoJN, ePHistID, eSN, eStdlohn, eGehalt, eColumns };
    enum PersonColumn { pPersnr, pFil, pTarID, pTarSN, pTarBindung, pBeschAnt, pWostd, pStd, pTarZulage, pTarZulageUP,
                        pUrlanspr, pAZKtoLimit, pAZKtoJN, pTtg, pEin, pStdlohn, pGehalt, pColumns };
    struct Entry {
        QPair<qint32, qint32> person;
        QDate from;
        qint32 id = 0;
        qint32 index = 0; // the entry's row in entryCells
    };
    // The cells as the two statements read them, row after row.
    Cells<eColumns> entryCells;
    Cells<pColumns> personCells;
    std::vector<Entry> entryList;                                  // by person, each person's latest first
    QHash<QPair<qint32, qint32>, std::pair<qint32, qint32>> entries; // by person: its span of entryList
    QHash<QPair<qint32, qint32>, qint32> entryByKey;          // by PHistID, SN: the entry's row
    QHash<QPair<qint32, qint32>, qint32> persons;             // by person: the person's row
    db::PayGroups groups;
    // The pay group rows a fill made once, for the next fills: many persons share a
    // group, and at one date its values.
    using Optional = std::optional<qlonglong>;
    std::map<std::tuple<Optional, Optional, qint32>, Row> activations;           // TarID, SN, branch
    std::map<std::tuple<Optional, Optional, qint32, QDate>, std::optional<TariffValues>> tariffs; // TarID, SN, branch, change day
    QList<QDate> changeDays; // of the pay groups, oldest first
    QString area; // the tariff area the groups count in
    // The columns a statement of one person would have read, where they stand in the cells read.
    static std::shared_ptr<const Layout> layout(std::initializer_list<const char *> columns, std::initializer_list<qsizetype> cells)
    {
        QStringList names;
        for (const char *c : columns)
            names << QString::fromLatin1(c);
        return std::make_shared<const Layout>(std::move(names), QList<qsizetype>(cells));
    }
    const std::shared_ptr<const Layout> historyRow =
        layout({"TarBindung", "BeschAnt", "wostd", "std", "TarZulage", "TarZulageUP", "urlanspr", "AZKtoLimit", "AZKtoJN",
                "PHistID", "SN"},
               {eTarBindung, eBeschAnt, eWostd, eStd, eTarZulage, eTarZulageUP, eUrlanspr, eAZKtoLimit, eAZKtoJN, ePHistID,
                eSN});
    const std::shared_ptr<const Layout> entryRow =
        layout({"BeschAnt", "wostd", "stdlohn", "urlanspr", "gehalt", "std", "AZKtoLimit", "AZKtoJN"},
               {eBeschAnt, eWostd, eStdlohn, eUrlanspr, eGehalt, eStd, eAZKtoLimit, eAZKtoJN});
    const std::shared_ptr<const Layout> personRow =
        layout({"TarBindung", "BeschAnt", "wostd", "std", "TarZulage", "TarZulageUP", "urlanspr", "AZKtoLimit", "AZKtoJN",
                "ttg", "ein", "stdlohn", "gehalt"},
               {pTarBindung, pBeschAnt, pWostd, pStd, pTarZulage, pTarZulageUP, pUrlanspr, pAZKtoLimit, pAZKtoJN, pTtg,
                pEin, pStdlohn, pGehalt});

    const QVariant *entry(qint32 index) const { return entryCells.row(index); }
    const QVariant *person(qint32 index) const { return personCells.row(index); }

    Row history(qint32 pnr, qint32 fil, const QDate &dat) override
    {
        // The entry with the latest valid-from date on or before the date, the later entry between equal dates.
        const auto own = entries.constFind({pnr, fil});
        if (own == entries.cend())
            return {};
        for (qint32 i = own->first; i < own->second; ++i)
            if (const Entry &e = entryList[size_t(i)]; e.from.isValid() && e.from <= dat)
                return Row::at(historyRow, entry(e.index));
        return {};
    }
    Row person(const QString &, qint32 pnr, qint32 fil) override
    {
        const auto it = persons.constFind({pnr, fil});
        if (it == persons.cend())
            return {};
        return Row::at(personRow, person(*it));
    }
    Row entry(const QString &, qint32 id, qint32 sn) override
    {
        const auto it = entryByKey.constFind({id, sn});
        if (it == entryByKey.cend())
            return {};
        return Row::at(entryRow, entry(*it));
    }
    Row validity(const QString &, bool historyForm, const QVariantList &key, qint32 branch) override
    {
        const std::optional<Group> group = groupOf(historyForm, key);
        if (!group)
            return {};
        const auto made = std::make_tuple(optional(group->tarId), optional(group->tarSn), branch);
        if (const auto it = activations.find(made); it != activations.end())
            return it->second;
        const std::optional<QSqlRecord> a = groups.activation(group->tarId, group->tarSn, branch);
        return activations
            .emplace(made, a ? Row::of(*a, {"MTarGiltVon", "MTarGiltBis", "TarGiltVon", "TarGiltBis"}) : Row())
            .first->second;
    }
    const TariffValues *tariff(const PersonKindTraits &, bool historyForm, const QVariantList &key, qint32 branch,
                               const QDate &dat, int &step) override
    {
        const std::optional<Group> group = groupOf(historyForm, key);
        if (!group)
            return nullptr;
        // An entry counts for the branch of its own employee.
        const qint32 groupBranch = historyForm ? group->branch : branch;
        // A group answers alike on every day from one change day to the next: the answer
        // made for one of them serves all (a list fills at many exit dates).
        const auto next = std::upper_bound(changeDays.cbegin(), changeDays.cend(), dat);
        const QDate since = next == changeDays.cbegin() ? QDate() : *std::prev(next);
        const auto made = std::make_tuple(optional(group->tarId), optional(group->tarSn), groupBranch, since);
        auto it = tariffs.find(made);
        if (it == tariffs.end()) {
            const Row row = Row::first(groups.data(group->tarId, group->tarSn, groupBranch, area, dat));
            it = tariffs.emplace(made, row.found() ? std::optional(tariffValues(row, step)) : std::nullopt).first;
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    // The pay group of an entry or a person row, and the branch it belongs to.
    struct Group {
        QVariant tarId;
        QVariant tarSn;
        qint32 branch = 0;
    };
    static Optional optional(const QVariant &v) { return v.isNull() ? Optional() : Optional(v.toLongLong()); }
    std::optional<Group> groupOf(bool historyForm, const QVariantList &key) const
    {
        const QPair<qint32, qint32> k{vb::toLong(key.value(0)), vb::toLong(key.value(1))};
        if (historyForm) {
            const auto it = entryByKey.constFind(k);
            if (it == entryByKey.cend())
                return std::nullopt;
            const QVariant *v = entry(*it);
            return Group{v[eTarID], v[eTarSN], v[eFil].toInt()};
        }
        const auto it = persons.constFind(k);
        if (it == persons.cend())
            return std::nullopt;
        const QVariant *v = person(*it);
        return Group{v[pTarID], v[pTarSN], v[pFil].toInt()};
    }
};

namespace {

// Steps 19000 to 19046 of a fill, for one person, from the rows the reads give.
void fill(Reads &reads, qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep);

} // namespace

namespace paydata {

QString checkedWindowText(const QVariant &column)
{
    static const QRegularExpression time(QStringLiteral("([0-9]{1,2})(:)([0-9]{1,2})"));
    const QString s = vb::textOrEmpty(column);
    // Without a colon nothing is replaced; "h:mm" is kept whole. Only other texts need
    // the replacements below (a fill reads four windows).
    if (!s.contains(QLatin1Char(':')))
        return vb::isNumeric(s) ? s : QString();
    // "h:mm" is checked by hand, as ^[0-9]{1,2}:[0-9]{1,2}$ would match it (a line
    // break at the end included): a list fills thousands of records.
    QStringView plain(s);
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    const auto digits = [](QStringView v) {
        return v.size() >= 1 && v.size() <= 2
               && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const qsizetype colon = plain.indexOf(QLatin1Char(':'));
    if (digits(plain.left(colon)) && digits(plain.mid(colon + 1)))
        return s;
    QString hours = s;
    QString minutes = s;
    hours.replace(time, QStringLiteral("\\1"));
    minutes.replace(time, QStringLiteral("\\3"));
    return vb::isNumeric(hours) && vb::isNumeric(minutes) ? s : QString();
}

} // namespace paydata

namespace {

// A statement text of a fill depends only on the person kind and which statement it is:
// each is made once (a list fills thousands of records, and the texts only go to the
// error routine when the rows come from memory).
enum class Statement { Source, PayTypeAndEntry, OwnPerson, ValidityHistory, ValidityPerson };
template <typename Make> const QString &statementText(const PersonKindTraits &kind, Statement which, Make make)
{
    static thread_local QHash<QPair<const void *, int>, QString> texts;
    const QPair<const void *, int> key{&kind, int(which)};
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.insert(key, make(withoutOwner(kind.personTable)));
    return *it;
}

void fill(Reads &reads, qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep)
{
    PersonDataRecord &rec = personDataRecord();
    // Every fill starts afresh, so that no value of an earlier person survives.
    rec = PersonDataRecord();
    int step = 19000;
    QString &sql = reads.sql;
    sql.clear();
    try {
        reads.begin();
        const PersonKindTraits *kind = findPersonKind(bytPer);

        // The source row: the history entry valid at the date, else the person row.
        Row source;
        qint32 phistId = 0, phistSn = 0;
        if (kind && kind->historyTable) {
            step = 19002;
            source = reads.history(lngPNr, lngMandant, dat);
            if (source.found()) {
                step = 19003;
                phistId = vb::toLong(source["PHistID"]);
                phistSn = vb::toLong(source["SN"]);
            }
        }
        if (kind && !source.found()) {
            step = kind->historyTable ? 19004 : 19006;
            // With the pay type, the entry date and the own wages, which the person row gives
            // as well: one read of it.
            sql = statementText(*kind, Statement::Source, [](const QString &table) {
                return QStringLiteral("SELECT TarBindung, BeschAnt, wostd, std, TarZulage, TarZulageUP, urlanspr, AZKtoLimit, "
                                      "AZKtoJN, ttg, ein, stdlohn, gehalt FROM Zy.%1 WHERE (persnr=?) AND (Fil=?);")
                    .arg(table);
            });
            step = kind->historyTable ? 19005 : 19006;
            source = reads.person(sql, lngPNr, lngMandant);
        }
        step = 19007;
        if (!kind)
            throw db::DbError(QStringLiteral("Unbekannte Personenart %1.").arg(bytPer));
        if (!source.found()) {
            step = 19008;
            rec = blankRecord();
            const QString unknown = QString::fromLatin1(kind->messageWord) + QStringLiteral(" unbekannt.");
            report(ErrRep, unknown, unknown);
            step = 19009;
            return;
        }
        const bool historyForm = phistId >= 1 && phistSn >= 1;

        step = 19010;
        const PersonValues p = personValues(source);
        step = 19011;
        rec.lngPNr = lngPNr;
        rec.lngMandant = lngMandant;
        step = 19012;
        // The person row's pay type and entry date came with the source row, unless a
        // history entry has no person row.
        Row person = source;
        if (!person.has("ttg") || (person.has("zyPersnr") && !hasValue(person["zyPersnr"]))) {
            sql = statementText(*kind, Statement::PayTypeAndEntry, [](const QString &table) {
                return QStringLiteral("SELECT ttg, ein FROM Zy.%1 WHERE (persnr=?) AND (Fil=?);").arg(table);
            });
            person = reads.person(sql, lngPNr, lngMandant);
        }
        // An empty pay type counts as wage earner, as the master-record window counts it:
        // a new person has none until it is chosen, and its own wage must still show.
        const QString storedTtg = vb::textOrEmpty(person["ttg"]).trimmed();
        const QString ttg = storedTtg.isEmpty() ? QStringLiteral("L") : storedTtg;
        const QDate ein = paydata::dateOf(person["ein"]);
        step = 19013;
        const bool account = p.azKtoJN != 0;

        if (p.tarBindung == 0) {
            step = 19014;
            rec.TarBindung = false;
            step = 19015;
            sql = historyForm ? QStringLiteral("SELECT stdlohn, gehalt, AZKtoLimit, AZKtoJN FROM Zy.tblPHist WHERE "
                                               "(PHistID=?) AND (SN=?);")
                              : statementText(*kind, Statement::OwnPerson, [](const QString &table) {
                                    return QStringLiteral("SELECT stdlohn, gehalt, AZKtoLimit, AZKtoJN FROM Zy.%1 WHERE "
                                                          "(persnr=?) AND (Fil=?);")
                                        .arg(table);
                                });
            step = 19016;
            const Row own = historyForm          ? reads.entry(sql, phistId, phistSn)
                            : !source.has("stdlohn") ? reads.person(sql, lngPNr, lngMandant)
                                                     : source;
            step = 19017;
            fillOwn(rec, own, p, ttg, account, p.urlanspr);
        } else {
            step = 19018;
            rec.TarBindung = true;
            step = 19019;
            // The person's pay group within the master tariff activated for the branch.
            sql = statementText(*kind, historyForm ? Statement::ValidityHistory : Statement::ValidityPerson,
                                [historyForm](const QString &personTable) {
                const QString tariffJoin = QStringLiteral(
                    "FROM Zy.tblMTarife JOIN Zy.tblTarife ON (tblTarife.MTarID=tblMTarife.MTarID) AND "
                    "(tblTarife.MTarSN=tblMTarife.SN) ");
                const QString activeJoin = QStringLiteral(
                    "JOIN Zy.tblMTarAktiv ON (tblMTarAktiv.MTarID=tblMTarife.MTarID) AND (tblMTarAktiv.MTarSN=tblMTarife.SN) ");
                const QString columns = QStringLiteral(
                    "SELECT tblMTarife.MTarGiltVon, tblMTarife.MTarGiltBis, tblTarife.TarGiltVon, tblTarife.TarGiltBis ");
                if (historyForm)
                    return columns + tariffJoin + activeJoin
                           + QStringLiteral("JOIN Zy.tblPHist ON (tblTarife.TarID=tblPHist.TarID) AND (tblTarife.SN=tblPHist.TarSN) "
                                            "WHERE (tblPHist.PHistID=?) AND (tblPHist.SN=?) AND (tblMTarAktiv.Fil=?);");
                return columns + tariffJoin
                       + QStringLiteral("JOIN Zy.%1 ON (tblTarife.TarID=%1.TarID) AND (tblTarife.SN=%1.TarSN) ").arg(personTable)
                       + activeJoin
                       + QStringLiteral("WHERE (%1.persnr=?) AND (%1.Fil=?) AND (tblMTarAktiv.Fil=?);").arg(personTable);
            });
            const QVariantList groupKey = historyForm ? QVariantList{phistId, phistSn} : QVariantList{lngPNr, lngMandant};
            const Row validity = reads.validity(sql, historyForm, groupKey, lngMandant);
            if (!validity.found()) {
                step = 19020;
                reportTariffProblem(ErrRep, *kind, lngPNr, lngMandant, dat,
                                    QStringLiteral(" ist Tarifbindung angegeben, aber es ist kein Tarifvertrag aktiviert!"));
                step = 19021;
                rec = blankRecord();
                rec.lngPNr = lngPNr;
                rec.lngMandant = lngMandant;
                rec.TarBindung = true;
                rec.Stelle = p.beschAnt;
                rec.AZWoche = p.wostd;
                rec.AZMonat = p.std;
                rec.AZKtoJN = account;
            } else {
                step = 19022;
                // Before the tariff took effect a bound person is paid by the own values.
                const auto laterThanKeyDate = [&](const QVariant &v) {
                    const QDate d = paydata::dateOf(v);
                    return d.isValid() && dat < d;
                };
                if (dat < QDate(2004, 1, 1)
                    && (laterThanKeyDate(validity["MTarGiltVon"]) || laterThanKeyDate(validity["TarGiltVon"]))) {
                    step = 19023;
                    sql = historyForm ? QStringLiteral("SELECT BeschAnt, wostd, stdlohn, urlanspr, gehalt, std, AZKtoLimit "
                                                       "FROM Zy.tblPHist WHERE (PHistID=?) AND (SN=?);")
                                      : QStringLiteral("SELECT BeschAnt, wostd, stdlohn, urlanspr, gehalt, std, AZKtoLimit "
                                                       "FROM Zy.%1 WHERE (persnr=?) AND (Fil=?);")
                                            .arg(withoutOwner(kind->personTable));
                    step = 19024;
                    const Row own = historyForm ? reads.entry(sql, phistId, phistSn) : reads.person(sql, lngPNr, lngMandant);
                    step = 19025;
                    fillOwn(rec, own, p, ttg, account, single(num(own["urlanspr"])));
                } else {
                    step = 19026;
                    step = 19027;
                    const TariffValues *t = reads.tariff(*kind, historyForm, groupKey, lngMandant, dat, step);
                    if (!t) {
                        step = 19028;
                        reportTariffProblem(ErrRep, *kind, lngPNr, lngMandant, dat,
                                            QStringLiteral(" ist Tarifbindung angegeben, aber es liegt kein gültiger "
                                                           "Tarifvertrag vor oder keine gültige Entgeltgruppe!"));
                        step = 19029;
                        rec = blankRecord();
                        rec.lngPNr = lngPNr;
                        rec.lngMandant = lngMandant;
                        rec.TarBindung = true;
                        rec.AZKtoJN = account;
                    } else {
                        step = 19030;
                        rec.TName = t->TName;
                        rec.SaArb = t->SaArb;
                        rec.SpArb = t->SpArb;
                        rec.SpArbBis = t->SpArbBis;
                        rec.SpArbVon = t->SpArbVon;
                        rec.NaArbBis = t->NaArbBis;
                        rec.NaArbVon = t->NaArbVon;
                        rec.SpArbMin = t->SpArbMin;
                        rec.NaArbMin = t->NaArbMin;
                        rec.SaArbBis = t->SaArbBis;
                        rec.SaArbVon = t->SaArbVon;
                        rec.SoArbBis = t->SoArbBis;
                        rec.SoArbVon = t->SoArbVon;
                        for (size_t i = 0; i < kMonthHours.size(); ++i)
                            rec.*kMonthHours[i] = t->monthHours[i];
                        rec.Lohnumwandl = t->Lohnumwandl;
                        rec.Stelle = p.beschAnt;

                        if (ttg == QLatin1String("L") || ttg == QLatin1String("A")) {
                            step = 19035;
                            rec.GLohn = single(t->GLohn);
                            rec.PLohn = single(t->PLohn);
                            rec.ELohn = single(t->ELohn);
                            rec.TarZulage = p.tarZulage;
                            rec.TarZulageUP = p.tarZulageUP;
                            rec.GGehalt = rec.PGehalt = rec.EGehalt = 0;
                            rec.AZWoche = p.wostd;
                            rec.AZMonat = p.std;
                            step = 19036;
                            rec.Url0 = std::max(t->Url0, p.urlanspr);
                            step = 19037;
                            rec.Url1 = seniorityDays(*t, ein, dat, p.urlanspr);
                            step = 19038;
                        } else if (ttg == QLatin1String("G")) {
                            // The tariff's amounts are monthly amounts for its weekly hours.
                            step = 19039;
                            const double tariffWeek = t->tariffWeek;
                            if (tariffWeek != 0) {
                                rec.GLohn = single(t->GLohn / (tariffWeek * kWeeksPerMonth));
                                rec.PLohn = single(t->PLohn / (tariffWeek * kWeeksPerMonth));
                                rec.ELohn = single(t->ELohn / (tariffWeek * kWeeksPerMonth));
                                if (p.wostd != 0) {
                                    rec.GLohn = single(double(rec.GLohn) + double(p.tarZulageUP) / kWeeksPerMonth / double(p.wostd));
                                    rec.PLohn = single(double(rec.PLohn) + double(p.tarZulage) / kWeeksPerMonth / double(p.wostd));
                                    rec.ELohn = single(double(rec.ELohn) + double(p.tarZulageUP) / kWeeksPerMonth / double(p.wostd));
                                }
                            } else {
                                rec.GLohn = rec.PLohn = rec.ELohn = 0;
                            }
                            rec.TarZulage = p.tarZulage;
                            rec.TarZulageUP = p.tarZulageUP;
                            step = 19040;
                            rec.Url0 = single(double(std::max(t->Url0, p.urlanspr)) * double(p.beschAnt));
                            rec.Url1 = ein.isValid()
                                           ? single(double(seniorityDays(*t, ein, dat, p.urlanspr)) * double(p.beschAnt))
                                           : 0.0f;
                            step = 19041;
                            const bool byHours = t->weeklyHours && tariffWeek > 0;
                            const auto salary = [&](double amount) {
                                return single(byHours ? amount * double(p.wostd) / tariffWeek : amount);
                            };
                            rec.GGehalt = salary(t->GLohn);
                            rec.PGehalt = salary(t->PLohn);
                            rec.EGehalt = salary(t->ELohn);
                            rec.AZWoche = p.wostd;
                            rec.AZMonat = p.std;
                        }

                        step = 19042;
                        rec.VAZMax = p.azKtoLimit != 100000.0f ? p.azKtoLimit : t->VAZMax;
                        rec.VAZMin = t->VAZMin;
                        step = 19043;
                        for (size_t i = 0; i < kSupplements.size(); ++i) {
                            rec.*kSupplements[i].amount = t->amount[i];
                            rec.*kSupplements[i].abAU = t->fromAU[i];
                            rec.*kSupplements[i].abBS = t->fromBS[i];
                        }
                        rec.AZKtoJN = account;
                    }
                    step = 19044;
                }
            }
            step = 19045;
        }
        step = 19046;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerGetData"), sql, step);
    }
}

} // namespace

QVariant fktPerGetData(qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep)
{
    OneByOne reads;
    fill(reads, lngPNr, lngMandant, bytPer, dat, ErrRep);
    return {};
}

PersonDataSet::PersonDataSet(quint8 bytPer, const QList<QPair<qint32, qint32>> &persons)
    : PersonDataSet(session().ensureAdo(), session().tarifgebiet, bytPer, persons)
{
}

PersonDataSet::PersonDataSet(const QSqlDatabase &db, const QString &tariffArea, quint8 bytPer,
                             const QList<QPair<qint32, qint32>> &persons)
    : m_rows(std::make_unique<Rows>())
{
    m_kind = bytPer;
    m_rows->area = tariffArea;
    const PersonKindTraits *kind = findPersonKind(bytPer);
    if (!kind || persons.isEmpty())
        return;
    // The persons' range: their branches and the span of their numbers.
    QList<qint32> branches;
    qint32 low = persons.first().first, high = low;
    for (const auto &p : persons) {
        if (!branches.contains(p.second))
            branches << p.second;
        low = std::min(low, p.first);
        high = std::max(high, p.first);
    }
    QVariantList values{low, high};
    for (qint32 b : branches)
        values << b;
    const QString range = QStringLiteral("(x.persnr >= ?) AND (x.persnr <= ?) AND x.Fil IN (%1)")
                              .arg(QStringList(branches.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (kind->historyTable) {
        db::Result q = db::exec(
            db,
            QStringLiteral("SELECT x.persnr AS zyKeyPersnr, x.Fil AS zyKeyFil, x.TarID AS zyTarID, x.TarSN AS zyTarSN, "
                           "x.TarBindung, x.BeschAnt, x.wostd, x.std, x.TarZulage, x.TarZulageUP, x.urlanspr, "
                           "x.AZKtoLimit, x.AZKtoJN, x.PHistID, x.SN, x.stdlohn, x.gehalt, x.GDatum AS zyFrom "
                           "FROM Zy.tblPHist x WHERE ")
                + range,
            values);
        while (q.next()) {
            const qint32 index = m_rows->entryCells.size();
            QVariant *v = m_rows->entryCells.append();
            for (int i = 0; i < Rows::eColumns; ++i)
                v[i] = db::value(q, i);
            const QPair<qint32, qint32> person{v[Rows::ePersnr].toInt(), v[Rows::eFil].toInt()};
            const qint32 id = v[Rows::ePHistID].toInt();
            m_rows->entryList.push_back({person, db::dateOf(q.value(Rows::eColumns)), id, index});
            m_rows->entryByKey.insert({id, v[Rows::eSN].toInt()}, index);
        }
        std::vector<Rows::Entry> &list = m_rows->entryList;
        std::sort(list.begin(), list.end(), [](const Rows::Entry &a, const Rows::Entry &b) {
            return a.person != b.person ? a.person < b.person : a.from != b.from ? a.from > b.from : a.id > b.id;
        });
        m_rows->entries.reserve(qsizetype(persons.size()));
        for (size_t first = 0; first < list.size();) {
            size_t end = first + 1;
            while (end < list.size() && list[end].person == list[first].person)
                ++end;
            m_rows->entries.insert(list[first].person, {qint32(first), qint32(end)});
            first = end;
        }
    }
    db::Result q = db::exec(db,
                            QStringLiteral("SELECT x.persnr AS zyKeyPersnr, x.Fil AS zyKeyFil, x.TarID AS zyTarID, x.TarSN AS zyTarSN, "
                                           "TarBindung, BeschAnt, wostd, std, TarZulage, TarZulageUP, urlanspr, AZKtoLimit, "
                                           "AZKtoJN, ttg, ein, stdlohn, gehalt FROM Zy.%1 x WHERE ")
                                    .arg(withoutOwner(kind->personTable))
                                + range,
                            values);
    m_rows->persons.reserve(qsizetype(persons.size()));
    while (q.next()) {
        const qint32 index = m_rows->personCells.size();
        QVariant *v = m_rows->personCells.append();
        for (int i = 0; i < Rows::pColumns; ++i)
            v[i] = db::value(q, i);
        m_rows->persons.insert({v[Rows::pPersnr].toInt(), v[Rows::pFil].toInt()}, index);
    }
    m_rows->groups = db::PayGroups::read(db);
    m_rows->changeDays = m_rows->groups.changeDays();
}

PersonDataSet::~PersonDataSet() = default;

const db::PayGroups &PersonDataSet::payGroups() const { return m_rows->groups; }

Money accountHourRate(const PersonDataRecord &record, const QString &ttg)
{
    if (record.PLohn <= 0)
        return {};
    // The record keeps Singles: 19,31 is 19,3099994… there, 20,4449 is 20,4449005…. A rate
    // is the value stored, to the fourth decimal its column keeps; only what it prices is
    // rounded at the cent.
    const auto stored = [](float v) { return Money::fromDouble(double(v)).value_or(Money()); };
    return ttg == QLatin1String("G") ? stored(record.PLohn) : stored(record.PLohn) + stored(record.TarZulage);
}

const PersonDataRecord &PersonDataSet::fill(qint32 lngPNr, qint32 lngMandant, const QDate &dat, quint8 ErrRep)
{
    zy::fill(*m_rows, lngPNr, lngMandant, m_kind, dat, ErrRep);
    return personDataRecord();
}

} // namespace zy
