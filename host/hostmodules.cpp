#include "host/hostmodules.h"

#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"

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
    return modules;
}

QList<HostModule> hostSelections()
{
    return {
        {QStringLiteral("Berufe"), [] { clsZyPers().fktExpBerÜbersicht(); }},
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
