/*
 * Builds one of the personnel lists kept in kPersListKinds and hands its statement to the host for
 * the "Personalliste" report. The exported entry runs the work under lists::runGuarded, which
 * reports any failure once with the step number and statement reached. The worker picks the kind
 * and asks for the period. For employees it then runs two stored procedures and writes every
 * employee's pay for the period's first day, because the employee view is afterwards filtered on
 * that Stichtag. Last, it composes the WHERE clause with its values in the same order as the "?"
 * appear, sets the title field and hands the request over.
 */
#include "personnel/reports/perslisten.h"

#include "common/session.h"
#include "database/procedures/history.h"
#include "database/procedures/registry.h"
#include "personnel/record/paydata/persondata.h"
#include "database/textcompare.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <iterator>
#include <stdexcept>

namespace zy {

namespace {

// No adds no activity condition, InPeriod adds kActive over the period, and Asked lets a question
// decide for employees and applicants.
enum class Active { No, InPeriod, Asked };

// What the list kinds differ in. A condition's "?" take the kind's values in order.
struct PersListKind {
    int mode;              // period prompt: 0 month, 1 year, 4 today without asking
    bool byPersonKind;     // the view of the current person kind, else qryPersonal3
    const char *condition; // nullptr: none besides the shared ones
    const char *value;     // bound to the condition's "?"; "year": the period's year
    Active active;
    const char *title;     // "LTyp"; one ending in a blank takes the period text
};
// The caller's kind number indexes this table, so rows keep their positions. Every "?" of a row's
// condition must have its value here, since runPersList binds exactly one value per condition.
constexpr PersListKind kPersListKinds[] = {
    {4, true, nullptr, nullptr, Active::Asked, nullptr},
    {1, false, "((LStKarte IS NULL) OR (LStKarte = '') OR (LStKarte < ?)) AND ((stklasse IS NULL) OR (stklasse <> 6))",
     "year", Active::InPeriod, "Lohnsteuerkarten-Kontrollliste (ungültige Einträge) "},
    {1, false, "(stklasse = 6)", nullptr, Active::InPeriod, "Lohnsteuerkarten-Kontrollliste (Steuerklasse 6) "},
    {0, false, "(ttg = ?)", "A", Active::InPeriod, "Mini-Job-Liste "},
    {0, false, "(PGS = ?)", "109", Active::InPeriod, "Geringfügig Beschäftigte §8(1)Nr.1 SGB IV (PGS 109) "},
    {0, false, "(Gleitzone = 1)", nullptr, Active::InPeriod, "Liste der Gleitzonenfälle "},
    {0, false, "(PGS = ?)", "110", Active::InPeriod, "Kurzfristig Beschäftigte §8(1)Nr.2 SGB IV (PGS 110) "},
    {4, true, "(Export = 1)", nullptr, Active::No, "Exportliste"},
    {0, true, nullptr, nullptr, Active::InPeriod, "Mitarbeiter im Zeitraum "},
    {0, true, "(BehGrad > 0) AND (BehGrad < 50)", nullptr, Active::InPeriod, "Behinderte Mitarbeiter im Zeitraum "},
    {0, true, "(BehGrad >= 50)", nullptr, Active::InPeriod, "Schwerbehinderte Mitarbeiter im Zeitraum "},
};

// Indexed by the person kind, which runPersList limits to 0 to 2 before either table is read.
const char *const kViews[] = {"qryPersonal3", "qryBewerber3", "qryKlienten3"};
const char *const kPersonLists[] = {"Personalliste", "Bewerberliste", "Klientenliste"};

// Bound with the period's end, then its start. A person counts who entered no later than the
// period ends and either left no earlier than it begins or has no exit.
constexpr auto kActive = "(ein <= ?) AND ((aus >= ?) OR (aus IS NULL))";

// Every employee's pay as the master record shows it at the date (at the exit date for
// one who left before, as the record loads such a person), kept with the prepared state:
// the list prints the record's "Stunden-Produktivlohn" and "Mon.-Produktivgehalt".
void preparePay(const QSqlDatabase &db, const QDate &date)
{
    // keys and exits grow together, so index i in both belongs to the same person.
    QList<QPair<qint32, qint32>> keys;
    QList<QDate> exits;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, aus FROM Zy.tblPers WHERE persnr > 0"));
        while (q.next()) {
            keys << qMakePair(q.value(0).toInt(), q.value(1).toInt());
            exits << db::dateOf(db::value(q, 2));
        }
    }
    PersonDataSet payData(0, keys);
    std::vector<db::PreparedPay> pay;
    pay.reserve(size_t(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        // A person who left before the date is filled at the exit date; no exit, or one on or
        // after the date, uses the date itself.
        const QDate at = exits[i].isValid() && exits[i] < date ? exits[i] : date;
        const PersonDataRecord &record = payData.fill(keys[i].first, keys[i].second, at, 0);
        pay.push_back({keys[i].first, keys[i].second, double(record.PLohn), double(record.PGehalt)});
    }
    // The list's SQL later filters on Stichtag equal to this same date, so both must be the
    // period's first day.
    db::preparePay(db, date, pay);
}

bool yes(const char *question)
{
    // No is the default answer, so a dismissed or defaulted question counts as no.
    return Prompt::message(QString::fromUtf8(question), MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(),
                           MsgResult::No) == MsgResult::Yes;
}

void runPersList(const QVariant &orderArgument, const QVariant &kindArgument, lists::ListStep &step)
{
    // A non-numeric kind becomes -1 and falls into the range check below; the upper bound follows
    // the table's size.
    const int kindNumber = vb::isNumeric(kindArgument) ? vb::toLong(kindArgument) : -1;
    if (kindNumber < 0 || kindNumber >= int(std::size(kPersListKinds)))
        throw std::runtime_error("Unbekannte Listenart.");
    const PersListKind &k = kPersListKinds[kindNumber];
    const int personKind = personnel().personKind;
    // personKind indexes kViews and kPersonLists, so any value above 2 would read past both.
    if (personKind > 2)
        throw std::runtime_error("Unbekannte Personenart.");

    // Step numbers rise as the list advances, so the error report shows how far it got.
    step.number = 9301;
    const std::optional<ZeitraumWerte> period =
        lists::askPeriod(QStringLiteral("Bezugszeitraum angeben"), k.mode);
    if (!period)
        return;

    // Employees read the state prepared for the first day; the others the rows as they stand.
    step.number = 9302;
    const char *view = k.byPersonKind ? kViews[personKind] : kViews[0];
    const bool prepare = personKind == 0;
    const QSqlDatabase db = session().cnDAO();
    if (prepare) {
        // The first procedure runs as step 9303 and the second as 9304; the pay preparation below
        // then keeps 9304 with an empty statement.
        for (const char *procedure : {"Zy.prcPHistSetAll", "Zy.prcFaktGehaltSetAll"}) {
            step.number += 1;
            const db::ProcArgs args{{QStringLiteral("HDatum"), period->datVon}};
            step.sql = db::Procedures::callText(QString::fromLatin1(procedure), args);
            db::Procedures::call(db, QString::fromLatin1(procedure), args);
        }
        step.number = 9304;
        step.sql.clear();
        preparePay(db, period->datVon);
    }

    step.number = 9305;
    QList<RepParams> fields = lists::content({"LTyp"});
    // The content holds the LTyp entry followed by three entries left at their defaults.
    fields.resize(4); // entries 1 to 3 stay empty

    step.number = 9306;
    QString sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE ").arg(QLatin1String(view));
    QVariantList values;
    if (prepare) {
        sql += QStringLiteral("(Stichtag = ?)");
        values << period->datVon;
    } else {
        sql += QStringLiteral("(Stichtag IS NULL)");
    }
    sql += QStringLiteral(" AND (persnr > 0)");
    if (k.condition) {
        sql += QStringLiteral(" AND ") + QString::fromUtf8(k.condition);
        if (k.value)
            values << (qstrcmp(k.value, "year") == 0 ? QString::number(period->lngJahr) : QString::fromUtf8(k.value));
    }
    // Kind 0 has no title and takes the person kind's list name without period text. Every other
    // title ending in a blank gets the period text appended.
    QString title = k.title ? QString::fromUtf8(k.title) : QString::fromUtf8(kPersonLists[personKind]);
    if (title.endsWith(QLatin1Char(' ')))
        title += period->strText;
    fields[0].strParValue = title;

    bool active = k.active == Active::InPeriod;
    // An employee who answers yes includes those who left, so no activity filter is added. An
    // applicant who answers no keeps only rows without an exit. Clients are asked nothing and get
    // no filter.
    if (k.active == Active::Asked) {
        step.number = 9307;
        if (personKind == 0)
            active = !yes("Einschließlich ausgetretene Mitarbeiter?");
        else if (personKind == 1 && !yes("Einschließlich nicht aktive Bewerber (Austritt eingetragen)?"))
            sql += QStringLiteral(" AND (aus IS NULL)");
    }
    if (active) {
        sql += QStringLiteral(" AND ") + QLatin1String(kActive);
        values << period->datBis << period->datVon;
    }

    step.number = 9308;
    if (!lists::allBranches()) {
        sql += QStringLiteral(" AND (Fil = ?)");
        values << session().mandantNumber();
    }
    // The tariff must be valid on the period's first day or have no start at all; this adds two
    // values.
    sql += QStringLiteral(" AND (((TarGiltVon <= ?) AND ((TarGiltBis >= ?) OR (TarGiltBis IS NULL))) "
                          "OR (TarGiltVon IS NULL))");
    values << period->datVon << period->datVon;

    step.number = 9309;
    // Only order 1 sorts by name; 0, any other number and non-numeric input sort by number.
    const bool byName = vb::isNumeric(orderArgument) && vb::toLong(orderArgument) == 1;
    // The host sorts again by the plain column, with the same German order.
    const QString sort = byName ? QStringLiteral("name_komplett") : QStringLiteral("persnr");
    // By name: ORDER BY the engine-specific expression over name_komplett, then persnr and Fil. By
    // number: ORDER BY persnr, Fil.
    sql += QStringLiteral(" ORDER BY %1%2, Fil;")
               .arg(byName ? db::byName(db::engineOf(session().ensureAdo()), sort) : sort,
                    byName ? QStringLiteral(", persnr") : QString());
    // Stored before the hand-off, so a failure there reports the complete statement.
    step.sql = sql;

    step.number = 9310;
    lists::HandOff handOff;
    handOff.report = QStringLiteral("Personalliste");
    handOff.sql = sql;
    handOff.values = values;
    handOff.fields = fields;
    handOff.repSort = sort;
    lists::handOver(handOff);
}

} // namespace

QVariant fktPerDruckenPersListe(const QVariant &order, const QVariant &kind)
{
    // 9300 is the step reported if the failure comes before the worker sets its own.
    lists::runGuarded(QStringLiteral("fktPerDruckenPersListe"), 9300,
                      [&](lists::ListStep &step) { runPersList(order, kind, step); });
    return {};
}

} // namespace zy
