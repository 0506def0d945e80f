#include "database/procedures/history.h"
#include "database/procedures/registry.h"
#include "platform/locale.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <optional>

// The procedures of the regrouping list and the permit list. Each reads its employees
// with one statement; what a rule computes per employee is computed in memory.
namespace zy::db {

namespace {

// The employees with the pay group valid at a date (the history entry in force, else
// the person row), that group's regrouping rule and the group it leads to. `where`
// comes after the first "?" (the date) and binds its own values.
QString groupsAt(const QString &where)
{
    return QStringLiteral(
               "SELECT p.persnr, p.Fil, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS "
               "name_komplett, p.ein, t.TarName, t.TarGruppe, t.UmgrMonate, n.TarID AS NeuID, n.TarName AS NeuName, "
               "n.TarGruppe AS NeuGruppe FROM Zy.tblPers p LEFT JOIN Zy.tblPHist h ON h.PHistID = %1 "
               "LEFT JOIN Zy.tblTarife t ON (t.TarID = %2) AND (t.SN = %3) "
               "LEFT JOIN Zy.tblTarife n ON (n.TarID = t.UmgrTarID) AND (n.SN = t.UmgrTarSN) WHERE %4")
        .arg(validHistoryEntry(QStringLiteral("p.persnr"), QStringLiteral("p.Fil"), QStringLiteral("?")),
             historyStateColumn(QStringLiteral("p"), QStringLiteral("TarID")),
             historyStateColumn(QStringLiteral("p"), QStringLiteral("TarSN")), where);
}

// The employees of a month: entered by its last day, not left before its first, of the
// branch (999999: all).
const QString kOfPeriod = QStringLiteral(
    "(p.persnr > 0) AND (p.ein <= ?) AND ((p.aus IS NULL) OR (p.aus >= ?)) AND ((? = 999999) OR (p.Fil = ?))");

// The regrouping rule: a group with a following group (UmgrTarID/UmgrTarSN) moves its
// employees on after UmgrMonate months of employment (none given: at once). The months
// count from the entry date, or from datBeginn for those who entered before it. The
// answer is the date of the move (datD2) and the following group (strSollgruppe: its
// group, else its name); an employee whose group leads nowhere has no answer.
struct Regrouping {
    QDate date;
    QString group;
};
std::optional<Regrouping> regrouping(const QSqlQuery &q, const QDate &beginning)
{
    if (q.value(QStringLiteral("NeuID")).isNull())
        return std::nullopt;
    const QDate entry = dateOf(q.value(QStringLiteral("ein")));
    const QDate from = entry.isValid() && entry > beginning ? entry : beginning;
    const int months = q.value(QStringLiteral("UmgrMonate")).isNull() ? 0 : q.value(QStringLiteral("UmgrMonate")).toInt();
    const QString group = q.value(QStringLiteral("NeuGruppe")).toString().trimmed();
    return Regrouping{from.addMonths(months), group.isEmpty() ? q.value(QStringLiteral("NeuName")).toString() : group};
}

// prcPerUmgrDaten (datD1, datD2, lngMandant, HDatum): the employees of the period with
// their pay group valid at HDatum (TarName, TarGruppe; empty without one), by branch and
// number.
ProcResult prcPerUmgrDaten(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = groupsAt(kOfPeriod) + QStringLiteral(" ORDER BY p.Fil, p.persnr");
    Result q = exec(db, sql, {a.value(3), a.value(1), a.value(0), a.value(2), a.value(2)});
    ProcResult r;
    r.columns = QStringList{QStringLiteral("persnr"),  QStringLiteral("Fil"),     QStringLiteral("name_komplett"),
                            QStringLiteral("ein"),     QStringLiteral("TarName"), QStringLiteral("TarGruppe")};
    while (q.next())
        r.rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    return r;
}

// prcTarUmgrupp (lngPNr, lngMandant, datD1, datBeginn): the regrouping answer of one
// employee by the group valid at datD1: one row datD2, strSollgruppe, or none.
ProcResult prcTarUmgrupp(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = groupsAt(QStringLiteral("(p.persnr = ?) AND (p.Fil = ?)"));
    Result q = exec(db, sql, {a.value(2), a.value(0), a.value(1)});
    ProcResult r;
    r.columns = QStringList{QStringLiteral("datD2"), QStringLiteral("strSollgruppe")};
    if (q.next())
        if (const std::optional<Regrouping> g = regrouping(q.query(), dateOf(a.value(3))))
            r.rows << QVariantList{g->date, g->group};
    return r;
}

// prcTarUmgruppAlle (datD1, datD2, lngMandant, datBeginn): the answers of prcTarUmgrupp
// at datD2 for every employee of the period at once (persnr, Fil, datD2, strSollgruppe),
// for the list that would otherwise ask once per employee.
ProcResult prcTarUmgruppAlle(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = groupsAt(kOfPeriod);
    Result q = exec(db, sql, {a.value(1), a.value(1), a.value(0), a.value(2), a.value(2)});
    const QDate beginning = dateOf(a.value(3));
    ProcResult r;
    r.columns = QStringList{QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("datD2"),
                            QStringLiteral("strSollgruppe")};
    while (q.next())
        if (const std::optional<Regrouping> g = regrouping(q.query(), beginning))
            r.rows << QVariantList{q.value(0), q.value(1), g->date, g->group};
    return r;
}

// A permit's validity as the window keeps it: "dd.mm.yyyy"; "U" (unlimited), an empty
// text and anything else that is no date give none.
QDate permitDate(const QVariant &v)
{
    const QString text = v.toString().trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// prcMAErlaubnisse (datStichtag, lngVorlauf, lngMandant): the permits of the branch's
// employees (999999: all) not left before the key date that run out by the key date
// plus lngVorlauf days, expired ones included: one row per residence permit (auferl),
// work permit (arbeitserl) and passport (pass) holding such a date, the earliest first.
ProcResult prcMAErlaubnisse(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = QStringLiteral(
        "SELECT p.persnr, p.Fil, p.name, p.vorname, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) "
        "AS name_komplett, s.staat_tx, p.auferl, p.arbeitserl, p.pass FROM Zy.tblPers p "
        "LEFT JOIN Zy.Staaten s ON s.staat = p.staat WHERE (p.persnr > 0) AND ((p.aus IS NULL) OR (p.aus >= ?)) "
        "AND ((? = 999999) OR (p.Fil = ?)) AND ((p.auferl <> '') OR (p.arbeitserl <> '') OR (p.pass <> ''))");
    const QDate keyDate = dateOf(a.value(0));
    const QDate last = keyDate.addDays(a.value(1).isNull() ? 0 : a.value(1).toInt());
    Result q = exec(db, sql, {keyDate, a.value(2), a.value(2)});
    static const char *const kinds[][2] = {
        {"auferl", "Aufenthaltserlaubnis"}, {"arbeitserl", "Arbeitserlaubnis"}, {"pass", "Pass"}};
    ProcResult r;
    r.columns = QStringList{QStringLiteral("persnr"),  QStringLiteral("Fil"),       QStringLiteral("name"),
                            QStringLiteral("vorname"), QStringLiteral("name_komplett"), QStringLiteral("staat_tx"),
                            QStringLiteral("Feld"),    QStringLiteral("Erlaubnis"), QStringLiteral("GiltBis"),
                            QStringLiteral("Tage")};
    while (q.next())
        for (const auto &kind : kinds) {
            const QDate until = permitDate(q.value(QLatin1String(kind[0])));
            if (until.isValid() && until <= last)
                r.rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                       QString::fromLatin1(kind[0]), QString::fromLatin1(kind[1]), until,
                                       keyDate.daysTo(until)};
        }
    std::stable_sort(r.rows.begin(), r.rows.end(), [](const QVariantList &x, const QVariantList &y) {
        if (x.at(8).toDate() != y.at(8).toDate())
            return x.at(8).toDate() < y.at(8).toDate();
        return compareNames(x.at(4).toString(), y.at(4).toString()) < 0;
    });
    return r;
}

} // namespace

void addStammlistenProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPerUmgrDaten"),
                     {{"datD1", ParamType::Date}, {"datD2", ParamType::Date}, {"lngMandant", ParamType::Int},
                      {"HDatum", ParamType::Date}},
                     prcPerUmgrDaten});
    procs.push_back({QStringLiteral("prcTarUmgrupp"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"datD1", ParamType::Date},
                      {"datBeginn", ParamType::Date}},
                     prcTarUmgrupp});
    procs.push_back({QStringLiteral("prcTarUmgruppAlle"),
                     {{"datD1", ParamType::Date}, {"datD2", ParamType::Date}, {"lngMandant", ParamType::Int},
                      {"datBeginn", ParamType::Date}},
                     prcTarUmgruppAlle});
    procs.push_back({QStringLiteral("prcMAErlaubnisse"),
                     {{"datStichtag", ParamType::Date}, {"lngVorlauf", ParamType::Int}, {"lngMandant", ParamType::Int}},
                     prcMAErlaubnisse});
}

} // namespace zy::db
