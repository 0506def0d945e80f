#include "database/procedures/history.h"
#include "database/procedures/registry.h"

#include <algorithm>

// The state of persons at a date, prepared for the search views: set-based, into
// Zy.tblPStand under the date, writing only rows whose values changed. The person rows
// are never touched: they keep what the master-record window edits.
namespace zy::db {

namespace {

struct KindTable {
    int kind;
    const char *table;
};
constexpr KindTable kKinds[] = {{0, "tblPers"}, {1, "tblBew"}, {2, "tblKlienten"}};

// The date joins the prepared dates; a second workstation on the same date finds it there.
void registerDate(const QSqlDatabase &db, const QVariant &date)
{
    exec(db, QStringLiteral("INSERT INTO Zy.tblPStandTag (Stichtag) VALUES (?) ON CONFLICT (Stichtag) DO NOTHING"),
         {date});
}

// An upsert of the given state columns from `select` (which yields Stichtag, PersArt,
// persnr, Fil and then those columns), changing a row only where a value differs.
QString upsert(const QStringList &columns, const QString &select)
{
    QStringList set, differs;
    for (const QString &c : columns) {
        set << QStringLiteral("%1 = excluded.%1").arg(c);
        differs << QStringLiteral("(s.%1 IS DISTINCT FROM excluded.%1)").arg(c);
    }
    return QStringLiteral("INSERT INTO Zy.tblPStand AS s (Stichtag, PersArt, persnr, Fil, %1) %2 "
                          "ON CONFLICT (Stichtag, PersArt, persnr, Fil) DO UPDATE SET %3 WHERE %4")
        .arg(columns.join(QStringLiteral(", ")), select, set.join(QStringLiteral(", ")),
             differs.join(QStringLiteral(" OR ")));
}

QString cleared(const QStringList &columns)
{
    QStringList set;
    for (const QString &c : columns)
        set << QStringLiteral("%1 = NULL").arg(c);
    return set.join(QStringLiteral(", "));
}

} // namespace

void prepareHistoryState(const QSqlDatabase &db, const QVariant &date,
                         const std::optional<std::pair<QVariant, QVariant>> &employee)
{
    if (date.isNull())
        throw DbError(QStringLiteral("Für den Stichtag fehlt das Datum."), QString());
    const QStringList columns{QStringLiteral("PHistID"), QStringLiteral("HistSN"),   QStringLiteral("wostd"),
                              QStringLiteral("gehalt"),  QStringLiteral("sv"),       QStringLiteral("kk"),
                              QStringLiteral("stklasse"), QStringLiteral("TarZulage"), QStringLiteral("TarZulageUP"),
                              QStringLiteral("PGS"),     QStringLiteral("B1"),       QStringLiteral("B2"),
                              QStringLiteral("kz"),      QStringLiteral("Elternsch")};
    const QString one = employee ? QStringLiteral(" AND (h.persnr = ?) AND (h.Fil = ?)") : QString();
    const QString oneStand = employee ? QStringLiteral(" AND (persnr = ?) AND (Fil = ?)") : QString();
    QVariantList values{date};
    if (employee)
        values << employee->first << employee->second;
    Transaction tx(db);
    registerDate(db, date);
    exec(db,
         upsert(columns,
                QStringLiteral(
                    "SELECT d.Stichtag, 0, h.persnr, h.Fil, h.PHistID, h.SN, h.wostd, h.gehalt, h.sv, h.kk, h.stklasse, "
                    "h.TarZulage, h.TarZulageUP, h.PGS, h.B1, h.B2, h.kz, h.Elternsch FROM Zy.tblPStandTag d "
                    "JOIN Zy.tblPHist h ON (h.GDatum <= d.Stichtag) AND (h.PHistID = %1) WHERE (d.Stichtag = ?)%2")
                    .arg(validHistoryEntry(QStringLiteral("h.persnr"), QStringLiteral("h.Fil"), QStringLiteral("d.Stichtag")),
                         one)),
         values);
    // An entry no longer valid at the date (deleted, or moved after it).
    QVariantList clearValues{date, date};
    if (employee)
        clearValues << employee->first << employee->second;
    exec(db,
         QStringLiteral("UPDATE Zy.tblPStand SET %1 WHERE (Stichtag = ?) AND (PersArt = 0) AND (PHistID IS NOT NULL) "
                        "AND NOT EXISTS (SELECT 1 FROM Zy.tblPHist h WHERE (h.PHistID = tblPStand.PHistID) "
                        "AND (h.persnr = tblPStand.persnr) AND (h.Fil = tblPStand.Fil) AND (h.GDatum <= ?))%2")
             .arg(cleared(columns), oneStand),
         clearValues);
    tx.commit();
}

void preparePay(const QSqlDatabase &db, const QDate &date, const std::vector<PreparedPay> &pay)
{
    const QStringList columns{QStringLiteral("PDLohn"), QStringLiteral("PDGehalt")};
    // A few hundred rows a statement keep within both engines' limit of bound values.
    constexpr size_t kRowsPerStatement = 200;
    Transaction tx(db);
    registerDate(db, date);
    for (size_t first = 0; first < pay.size(); first += kRowsPerStatement) {
        const size_t last = std::min(pay.size(), first + kRowsPerStatement);
        QStringList rows;
        QVariantList values;
        for (size_t i = first; i < last; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?)");
            values << date << 0 << pay[i].persnr << pay[i].fil << pay[i].lohn << pay[i].gehalt;
        }
        exec(db, upsert(columns, QStringLiteral("VALUES %1").arg(rows.join(QStringLiteral(", ")))), values);
    }
    tx.commit();
}

namespace {

// prcPHistSetAll (HDatum): for every employee, the history entry valid at the date.
ProcResult prcPHistSetAll(const QSqlDatabase &db, const QVariantList &a)
{
    prepareHistoryState(db, a.value(0), std::nullopt);
    return {};
}

// prcFaktGehaltSetAll (HDatum): for every tariff-bound person of each kind, the wages
// of the pay group at the date (the rate covering the date that started last; the
// group's own wages without one) and the hourly wage they give with the person's
// supplement. A person paid by own wage keeps its own stdlohn: no row is written. An
// employee's binding, group and supplement are those of the history entry valid at
// the date, as the pay data reads them; before the first entry the person row's.
ProcResult prcFaktGehaltSetAll(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant date = a.value(0);
    if (date.isNull())
        throw DbError(QStringLiteral("Für den Stichtag fehlt das Datum."), QString());
    const QStringList columns{QStringLiteral("stdlohn"), QStringLiteral("PLohn"), QStringLiteral("GLohn"),
                              QStringLiteral("TarName")};
    const auto rate = [](const char *wage) {
        return QStringLiteral("COALESCE((SELECT e.%1 FROM Zy.tblTarEntgelte e WHERE (e.TarID = t.TarID) "
                              "AND (e.TarSN = t.SN) AND ((e.TarGiltVon IS NULL) OR (e.TarGiltVon <= d.Stichtag)) "
                              "AND ((e.TarGiltBis IS NULL) OR (e.TarGiltBis >= d.Stichtag)) "
                              "ORDER BY (e.TarGiltVon IS NULL), e.TarGiltVon DESC, e.TarEgID DESC LIMIT 1), t.%1)")
            .arg(QLatin1String(wage));
    };
    Transaction tx(db);
    registerDate(db, date);
    for (const KindTable &k : kKinds) {
        const bool employees = k.kind == 0;
        const auto column = [employees](const char *name) {
            const QString c = QString::fromLatin1(name);
            return employees ? historyStateColumn(QStringLiteral("p"), c) : QStringLiteral("p.") + c;
        };
        // The person with the pay group it has at the date, and that group.
        const QString bound =
            QStringLiteral("JOIN Zy.%1 p ON 1 = 1 %2 JOIN Zy.tblTarife t ON (t.TarID = %3) AND (t.SN = %4) "
                           "WHERE (%5 = 1)")
                .arg(QString::fromLatin1(k.table),
                     employees ? QStringLiteral("LEFT JOIN Zy.tblPHist h ON (h.PHistID = %1)")
                                     .arg(validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"),
                                                            QStringLiteral("d.Stichtag")))
                               : QString(),
                     column("TarID"), column("TarSN"), column("TarBindung"));
        exec(db,
             upsert(columns, QStringLiteral("SELECT Stichtag, %1, persnr, Fil, PLohn + COALESCE(TarZulage, 0), PLohn, "
                                            "GLohn, TarName FROM (SELECT d.Stichtag, p.persnr, p.Fil, %2 AS TarZulage, "
                                            "%3 AS PLohn, %4 AS GLohn, t.TarName FROM Zy.tblPStandTag d %5 "
                                            "AND (d.Stichtag = ?)) w WHERE 1 = 1")
                                 .arg(k.kind)
                                 .arg(column("TarZulage"), rate("PLohn"), rate("GLohn"), bound)),
             {date});
        exec(db,
             QStringLiteral("UPDATE Zy.tblPStand SET %1 WHERE (Stichtag = ?) AND (PersArt = %2) AND (TarName IS NOT NULL "
                            "OR stdlohn IS NOT NULL) AND NOT EXISTS (SELECT 1 FROM Zy.tblPStandTag d %3 "
                            "AND (d.Stichtag = tblPStand.Stichtag) AND (p.persnr = tblPStand.persnr) "
                            "AND (p.Fil = tblPStand.Fil))")
                 .arg(cleared(columns))
                 .arg(k.kind)
                 .arg(bound),
             {date});
    }
    tx.commit();
    return {};
}

} // namespace

void addSearchProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPHistSetAll"), {{"HDatum", ParamType::Date}}, prcPHistSetAll});
    procs.push_back({QStringLiteral("prcFaktGehaltSetAll"), {{"HDatum", ParamType::Date}}, prcFaktGehaltSetAll});
}

} // namespace zy::db
