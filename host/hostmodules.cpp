#include "host/hostmodules.h"

#include "common/clsZyAllgemein.h"
#include "dispo/board/clsZyDispo.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "platform/clock.h"
#include "platform/prompt.h"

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
    // The board until the daily overview takes the module over.
    modules[4].open = [] { clsZyDispo().fktVBDispoOpen(); };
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
