#include "host/hostmodules.h"

#include "admin/clsZyVerw.h"
#include "common/clsZyAllgemein.h"
#include "customers/clsZyDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

namespace zy::host {

namespace {

// The personnel area in the calling order the class expects: the window is prepared
// once per session (it lives until the shut-down), then opened whenever asked for.
void openPersonnel()
{
    clsZyPers pers;
    if (!frmPersonal::loaded()) {
        pers.fktVBPersPreStart(1);
        pers.fktVBPersPreStart(2);
    }
    pers.fktVBPersOpen();
}

// The required qualifications of a customer, asked for by number and group.
void openCustomerQualifications()
{
    const std::optional<QString> number = Prompt::input(QStringLiteral("Kundennummer:"));
    if (!number)
        return;
    const std::optional<QString> group = Prompt::input(QStringLiteral("Gruppe:"), Prompt::standardTitle(),
                                                       QStringLiteral("1"));
    if (!group)
        return;
    clsZyPers().fktDebQualÖffnen(number->trimmed(), group->trimmed(), 3);
}

// A value of an hours window, asked with a proposal; nullopt when cancelled.
std::optional<QString> ask(const QString &prompt, const QVariant &proposal)
{
    const std::optional<QString> answer = Prompt::input(prompt, Prompt::standardTitle(), proposal.toString());
    if (!answer)
        return std::nullopt;
    return answer->trimmed();
}

// The hours windows with the values they need; the library opens nothing for values
// that are no numbers.
std::vector<HostModule> hoursEntries()
{
    const auto today = [] { return Clock::today(); };
    return {
        {QStringLiteral("Schichtplanung"),
         [today] {
             const auto pnr = ask(QStringLiteral("Personalnummer:"), QString());
             const auto year = pnr ? ask(QStringLiteral("Jahr:"), today().year()) : std::nullopt;
             const auto month = year ? ask(QStringLiteral("Monat:"), today().month()) : std::nullopt;
             if (!month || !vb::isNumeric(*pnr) || !vb::isNumeric(*year) || !vb::isNumeric(*month))
                 return;
             const clsZyAllgemein allg;
             const QVariant sn = allg.fktPsyGet(16, 1); // the installation number, 0 when not set
             clsZyStd().fktExtSchPlanungZeigen(vb::isNumeric(sn) ? vb::toLong(sn) : 0, vb::toLong(*year),
                                               vb::toLong(*month), vb::toLong(*pnr), vb::toLong(allg.Mandant()));
         }},
        {QStringLiteral("Lohnsplitting"),
         [today] {
             const auto pnr = ask(QStringLiteral("Personalnummer:"), QString());
             const auto year = pnr ? ask(QStringLiteral("Jahr:"), today().year()) : std::nullopt;
             const auto month = year ? ask(QStringLiteral("Monat:"), today().month()) : std::nullopt;
             const auto week = month ? ask(QStringLiteral("KW:"), today().weekNumber()) : std::nullopt;
             if (week)
                 clsZyStd().fktExtLohnsplitting(*year, *month, *week, *pnr, clsZyAllgemein().Mandant());
         }},
        {QStringLiteral("Mitarbeiter pro Kunde"),
         [today] {
             const auto year = ask(QStringLiteral("Jahr:"), today().year());
             const auto month = year ? ask(QStringLiteral("Monat:"), today().month()) : std::nullopt;
             const auto week = month ? ask(QStringLiteral("KW:"), today().weekNumber()) : std::nullopt;
             const auto kind =
                 week ? ask(QStringLiteral("0 = Mitarbeiter bei Kunden, 1 = delegierte Mitarbeiter:"), 0) : std::nullopt;
             if (!kind || !vb::isNumeric(*kind))
                 return;
             clsZyStd().fktExtPerKdÜbersicht(vb::toLong(clsZyAllgemein().Mandant()), *year, *month, *week,
                                             static_cast<qint16>(vb::toInt(*kind)));
         }},
        {QStringLiteral("Bemerkungen"),
         [] {
             const auto kind = ask(QStringLiteral("0 = Mitarbeiter, 1 = Kunde:"), 0);
             const auto id1 = kind ? ask(QStringLiteral("Nummer:"), QString()) : std::nullopt;
             const auto id2 = id1 ? ask(QStringLiteral("Filiale bzw. Unternummer:"), clsZyAllgemein().Mandant())
                                  : std::nullopt;
             if (!id2 || !vb::isNumeric(*kind) || !vb::isNumeric(*id1) || !vb::isNumeric(*id2))
                 return;
             clsZyStd().fktExtStdBemerkung(vb::toLong(*id1), vb::toLong(*id2), vb::toInt(*kind), false);
         }},
    };
}

// The actions of a customer (kind 0) or prospect (1), asked for by number and group.
void openActions()
{
    const std::optional<QString> number = Prompt::input(QStringLiteral("Kundennummer:"));
    if (!number)
        return;
    const std::optional<QString> group = Prompt::input(QStringLiteral("Gruppe:"), Prompt::standardTitle(),
                                                       QStringLiteral("0"));
    if (!group)
        return;
    const std::optional<QString> kind = Prompt::input(QStringLiteral("Interessent (1) oder Kunde (0):"),
                                                      Prompt::standardTitle(), QStringLiteral("0"));
    if (!kind)
        return;
    clsZyDebit().fktExpDebAktionen(number->trimmed(), group->trimmed(), qint16(kind->trimmed() == QLatin1String("1")));
}

// A pay group, asked for by number and installation number.
void openPayGroup()
{
    const std::optional<QString> number = Prompt::input(QStringLiteral("Entgeltgruppe:"));
    if (!number)
        return;
    const std::optional<QString> sn = Prompt::input(QStringLiteral("Installationsnummer:"), Prompt::standardTitle(),
                                                    QStringLiteral("1"));
    if (!sn)
        return;
    clsZyVerw().fktExpTarife(number->trimmed(), sn->trimmed());
}

} // namespace

QList<HostModule> hostModules()
{
    static const char *const names[] = {
        "Personal",    "Debitoren", "Aufträge",    "Stundenerfassung", "Disposition",
        "Termine",     "Chefmenü",  "frmAufVisual", "Abrechnung",      "Kassenbuch",
        "Rechnungen2", "Sonstige",  "frmPersAngebote",
    };
    QList<HostModule> modules;
    for (const char *name : names)
        modules.append(HostModule{QString::fromUtf8(name), {}});
    modules.first().open = openPersonnel;
    // The libraries' "Tagesübersicht" asks for this module; the board has an entry of its own.
    modules[4].entries = {{QString::fromUtf8("Tagesübersicht"), [] { clsZyDispo().fktVBTUebersOpen(); }},
                          {QStringLiteral("Dispositionstafel"), [] { clsZyDispo().fktVBDispoOpen(); }}};
    modules[4].open = modules[4].entries.front().open;
    // Hours: a library asking for the module gets its first window, the menu all four.
    modules[3].entries = hoursEntries();
    modules[3].open = modules[3].entries.front().open;
    modules[6].open = openPayGroup;
    modules[1].open = openActions;
    return modules;
}

void openMatching()
{
    const std::optional<QString> order = Prompt::input(QStringLiteral("Auftragsnummer (leer: freie Suche):"));
    if (!order)
        return;
    QVariant anr = order->trimmed().isEmpty() ? QVariant(0) : QVariant(order->trimmed());
    QVariant fil = 0;
    if (!order->trimmed().isEmpty()) {
        const std::optional<QString> branch = Prompt::input(QStringLiteral("Filiale des Auftrags:"), Prompt::standardTitle(),
                                                            clsZyAllgemein().Mandant().toString());
        if (!branch)
            return;
        fil = branch->trimmed();
    }
    QVariant table = QStringLiteral("tblAufG");
    clsZyDispo().fktVBMatchingOpen(anr, fil, table);
}

QList<HostModule> hostSelections()
{
    // Orders pick at today, the cash book over the current month, delegated staff over
    // this week (Monday to Sunday).
    return {
        {QStringLiteral("Mitarbeiter"),
         [] { clsZyPers().fktExpPerÜbersicht(QStringLiteral("Aufträge"), Clock::today(), 0); }},
        {QStringLiteral("Kassenbuch"),
         [] {
             const QDate today = Clock::today();
             const QDate first(today.year(), today.month(), 1);
             clsZyPers().fktExpPerÜbersicht(QStringLiteral("Kassenbuch"), first, 0, first.addMonths(1).addDays(-1));
         }},
        {QStringLiteral("Delegierte"),
         [] {
             const QDate monday = Clock::today().addDays(1 - Clock::today().dayOfWeek());
             clsZyPers().fktExpPerÜbersicht(QStringLiteral("Delegierte"), monday, 0, monday.addDays(6));
         }},
        {QStringLiteral("Berufe"), [] { clsZyPers().fktExpBerÜbersicht(); }},
        {QStringLiteral("Qualifikationskatalog"), [] { clsZyPers().fktPerQualSucheÖffnen(clsZyAllgemein().Mandant()); }},
        {QStringLiteral("Kundenqualifikationen…"), openCustomerQualifications},
        {QStringLiteral("Rechnungsdaten freigeben"), [] { clsZyVerw().fktExpRedFreig(); }},
    };
}

HostCall parseHostCall(const QString &text)
{
    HostCall call;
    call.text = text;
    const QString t = text.trimmed();
    const int open = t.indexOf(QLatin1Char('('));
    if (open < 0) {
        call.name = t;
        call.valid = !t.isEmpty();
        return call;
    }
    call.name = t.left(open).trimmed();
    if (!t.endsWith(QLatin1Char(')')) || call.name.isEmpty())
        return call;
    const QString inner = t.mid(open + 1, t.size() - open - 2);
    // Commas inside quoted texts belong to the text.
    QString current;
    bool quoted = false;
    bool any = false;
    auto finish = [&] {
        QString a = current.trimmed();
        if (a.size() >= 2 && a.startsWith(QLatin1Char('"')) && a.endsWith(QLatin1Char('"')))
            a = a.mid(1, a.size() - 2);
        call.args << a;
        current.clear();
    };
    for (const QChar c : inner) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            finish();
            any = true;
            continue;
        }
        current += c;
    }
    if (any || !current.trimmed().isEmpty())
        finish();
    call.valid = !quoted;
    return call;
}

} // namespace zy::host
