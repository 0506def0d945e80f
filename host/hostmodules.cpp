/*
 * Defines what the host can open for a library or a menu. It builds a fixed list of module names,
 * attaches opening functions to some of them by position, and supplies the selection and list
 * menus, the matching window and the shared prompt helpers. Most openers chain prompts, and each
 * prompt runs only when the previous one gave an answer, so a cancel anywhere stops without
 * opening anything. Before a library window opens, database lookups check that the typed employee,
 * customer, order or pay group exists, and an informational message explains a missing or
 * ambiguous answer. `parseHostCall` splits a call text into name and arguments, and
 * `outsideOfSystem` turns calls for modules this system lacks into user messages.
 */
#include "host/hostmodules.h"

#include "admin/clsZyVerw.h"
#include "common/clsZyAllgemein.h"
#include "customers/clsZyDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "common/session.h"
#include "database/db.h"
#include "database/textcompare.h"
#include "personnel/accounts/items.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

namespace zy::host {

namespace {

// The personnel area in the calling order the class expects: the window is prepared
// once per session (it lives until the shut-down), then opened whenever asked for.
void openPersonnel()
{
    // The two pre-start steps run only while the personnel window is not loaded. The open call
    // runs every time the area is asked for.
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
    // Cancelling either prompt opens nothing. Number and group go to the library as trimmed text,
    // without checks.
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
    // The proposal is shown as the default text. The answer is only trimmed, so any text,
    // including an empty one, is returned.
    const std::optional<QString> answer = Prompt::input(prompt, Prompt::standardTitle(), proposal.toString());
    if (!answer)
        return std::nullopt;
    return answer->trimmed();
}

// Gives the accepted whole number back as text for the library calls that take text. For example,
// the month prompt proposes the current month and accepts 1 to 12, so "7" gives "7".
std::optional<QString> askWhole(const QString &field, const QVariant &proposal, int min, int max)
{
    const std::optional<qint32> n = askWholeNumber(field, proposal, min, max);
    return n ? std::optional(QString::number(*n)) : std::nullopt;
}
// Accepted years run from 1951 to 2049.
std::optional<QString> askYear(const QVariant &proposal) { return askWhole(QStringLiteral("Jahr"), proposal, 1951, 2049); }
std::optional<QString> askMonth(const QVariant &proposal) { return askWhole(QStringLiteral("Monat"), proposal, 1, 12); }
std::optional<QString> askWeek(const QVariant &proposal) { return askWhole(QStringLiteral("KW"), proposal, 1, 53); }

// The session branch value that marks an all-branches session, as tested by `askBranch`,
// `employeeBranches` and `askEmployee`.
constexpr qint32 kAllBranches = 999999;

// Read again on every call, from the session's Mandant value.
qint32 sessionBranch() { return vb::toLong(clsZyAllgemein().Mandant()); }

// The branch of a window that lists one branch: the session's, asked in an all-branches
// session; nullopt when cancelled or no branch.
std::optional<qint32> askBranch()
{
    if (sessionBranch() != kAllBranches)
        return sessionBranch();
    const auto answer = ask(QStringLiteral("Filiale:"), 1);
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const qint32 fil = answer->toInt(&ok);
    if (!ok || fil <= 0 || fil == kAllBranches) {
        Prompt::message(QStringLiteral("Bitte geben Sie die Nummer einer Filiale ein."), MsgIcon::Information);
        return std::nullopt;
    }
    return fil;
}

// The hours windows with the values they need; the library opens nothing for values
// that are no numbers.
std::vector<HostModule> hoursEntries()
{
    // Evaluated when an entry runs, not when the table is built, so the proposed year, month and
    // week are those of the day the user opens the window.
    const auto today = [] { return Clock::today(); };
    return {
        {QStringLiteral("Schichtplanung"),
         [today] {
             // Each prompt runs only after the previous one gave an answer. Year and month are
             // numbers from `askWhole`, converted to longs for the library.
             const auto person = askEmployee();
             const auto year = person ? askYear(today().year()) : std::nullopt;
             const auto month = year ? askMonth(today().month()) : std::nullopt;
             if (!month || !vb::isNumeric(*year) || !vb::isNumeric(*month))
                 return;
             const clsZyAllgemein allg;
             const QVariant sn = allg.fktPsyGet(16, 1); // the installation number, 0 when not set
             clsZyStd().fktExtSchPlanungZeigen(vb::isNumeric(sn) ? vb::toLong(sn) : 0, vb::toLong(*year),
                                               vb::toLong(*month), person->persnr, person->fil);
         }},
        {QStringLiteral("Lohnsplitting"),
         [today] {
             // Year, month and week go to the library as the text `askWhole` produced.
             const auto person = askEmployee();
             const auto year = person ? askYear(today().year()) : std::nullopt;
             const auto month = year ? askMonth(today().month()) : std::nullopt;
             const auto week = month ? askWeek(today().weekNumber()) : std::nullopt;
             if (week)
                 clsZyStd().fktExtLohnsplitting(*year, *month, *week, person->persnr, person->fil);
         }},
        {QStringLiteral("Mitarbeiter pro Kunde"),
         [today] {
             // The branch comes from `askBranch`. Any numeric kind is accepted and narrowed to a
             // 16-bit value.
             const auto branch = askBranch();
             const auto year = branch ? askYear(today().year()) : std::nullopt;
             const auto month = year ? askMonth(today().month()) : std::nullopt;
             const auto week = month ? askWeek(today().weekNumber()) : std::nullopt;
             const auto kind =
                 week ? ask(QStringLiteral("0 = Mitarbeiter bei Kunden, 1 = delegierte Mitarbeiter:"), 0) : std::nullopt;
             if (!kind || !vb::isNumeric(*kind))
                 return;
             clsZyStd().fktExtPerKdÜbersicht(*branch, *year, *month, *week, static_cast<qint16>(vb::toInt(*kind)));
         }},
        {QStringLiteral("Bemerkungen"),
         [] {
             // Kind 0 asks for an employee. Any other numeric kind asks for a number and a branch
             // or sub-number, proposing 1 in an all-branches session and the session's branch
             // otherwise.
             const auto kind = ask(QStringLiteral("0 = Mitarbeiter, 1 = Kunde:"), 0);
             if (!kind || !vb::isNumeric(*kind))
                 return;
             if (vb::toInt(*kind) == 0) {
                 if (const auto person = askEmployee())
                     clsZyStd().fktExtStdBemerkung(person->persnr, person->fil, 0, false);
                 return;
             }
             const auto id1 = ask(QStringLiteral("Nummer:"), QString());
             const auto id2 = id1 ? ask(QStringLiteral("Filiale bzw. Unternummer:"),
                                        sessionBranch() == kAllBranches ? QVariant(1) : clsZyAllgemein().Mandant())
                                  : std::nullopt;
             if (!id2 || !vb::isNumeric(*id1) || !vb::isNumeric(*id2))
                 return;
             clsZyStd().fktExtStdBemerkung(vb::toLong(*id1), vb::toLong(*id2), vb::toInt(*kind), false);
         }},
    };
}

// The branch in which an employee may be looked for: the session's, or any.
QList<qint32> employeeBranches(qint32 persnr)
{
    // In an all-branches session, every branch holding the personnel number is returned,
    // ascending. Otherwise only the session's branch is looked for. An empty list means no such
    // employee.
    const QSqlDatabase db = session().ensureAdo();
    const bool all = sessionBranch() == kAllBranches;
    db::Result q = db::exec(db,
                            all ? QStringLiteral("SELECT Fil FROM Zy.tblPers WHERE persnr=? ORDER BY Fil")
                                : QStringLiteral("SELECT Fil FROM Zy.tblPers WHERE persnr=? AND Fil=?"),
                            all ? QVariantList{persnr} : QVariantList{persnr, sessionBranch()});
    QList<qint32> branches;
    while (q.next())
        branches << db::value(q, 0).toInt();
    return branches;
}

// The table that holds the order the user names: the orders, else the assignments, as
// the daily overview shows both with their number and branch ("539 / 1"). An order in
// neither is left to the matching window to report.
QString orderTable(qint32 anr, qint32 fil)
{
    // The table names come from this fixed pair only. The first table holding ID and branch wins.
    // Example: order 539 of branch 1 found only in "Auftrage" gives "Auftrage".
    const QSqlDatabase db = session().ensureAdo();
    for (const char *table : {"tblAufG", "Auftrage"}) {
        const QString name = QString::fromLatin1(table);
        if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE ID=? AND FilA=?").arg(name), {anr, fil}).toInt() > 0)
            return name;
    }
    return QStringLiteral("tblAufG");
}

// The actions of a customer (kind 0) or prospect (1), asked for by number and group.
void openActions()
{
    // Every prompt must be answered. Only the text "1" selects a prospect, and every other answer
    // means a customer.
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
    const bool prospect = kind->trimmed() == QLatin1String("1");
    // The window of a customer nobody has would open empty and say nothing.
    bool okNumber = false, okGroup = false;
    const qint32 nr = number->trimmed().toInt(&okNumber);
    const qint32 gruppe = group->trimmed().toInt(&okGroup);
    const QString what = prospect ? QStringLiteral("Interessenten") : QStringLiteral("Kunden");
    if (!okNumber || !okGroup) {
        Prompt::message(QStringLiteral("Bitte geben Sie Nummer und Gruppe des %1 als Zahlen ein.").arg(what),
                        MsgIcon::Information);
        return;
    }
    const QString table = prospect ? QStringLiteral("tblInteress") : QStringLiteral("tblDebit");
    // The record must exist in the prospects or customers table before the library opens its
    // window.
    if (db::scalar(session().ensureAdo(), QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE nr=? AND gruppe=?").arg(table),
                   {nr, gruppe})
            .toInt()
        == 0) {
        Prompt::message(QStringLiteral("Es gibt keinen %1 mit der Nummer %2 und der Gruppe %3.").arg(what).arg(nr).arg(gruppe),
                        MsgIcon::Information);
        return;
    }
    clsZyDebit().fktExpDebAktionen(nr, gruppe, qint16(prospect));
}

// The pay group typed as its number or its name, of the installation number; a text
// that finds none, or a name that several groups bear, is told the user.
std::optional<qint32> payGroupOf(const QString &typed, const QString &snText)
{
    bool ok = false;
    const qint32 sn = snText.toInt(&ok);
    if (!ok) {
        Prompt::message(QStringLiteral("„%1“ ist keine Installationsnummer. Bitte geben Sie eine Zahl ein.").arg(snText),
                        MsgIcon::Information);
        return std::nullopt;
    }
    const QSqlDatabase db = session().ensureAdo();
    const qint32 number = typed.toInt(&ok);
    QList<qint32> found;
    if (ok) {
        db::Result q = db::exec(db, QStringLiteral("SELECT TarID FROM Zy.tblTarife WHERE TarID=? AND SN=?"), {number, sn});
        while (q.next())
            found << db::value(q, 0).toInt();
    } else if (!typed.isEmpty()) {
        // The name comparison is built for the connected database engine. Its placeholder values
        // come first, followed by the installation number, matching the order of the "?" in the
        // statement.
        const db::Comparison name =
            db::compare(db::engineOf(db), QStringLiteral("TarName"), db::ValueKind::Text, db::CompareOp::Equal, typed);
        db::Result q = db::exec(db, QStringLiteral("SELECT TarID FROM Zy.tblTarife WHERE %1 AND SN=? ORDER BY TarID").arg(name.sql),
                                name.values + QVariantList{sn});
        while (q.next())
            found << db::value(q, 0).toInt();
    }
    if (found.size() == 1)
        return found.first();
    if (found.isEmpty()) {
        Prompt::message(QStringLiteral("Es gibt keine Entgeltgruppe „%1“ mit der Installationsnummer %2.").arg(typed).arg(sn),
                        MsgIcon::Information);
        return std::nullopt;
    }
    QStringList numbers;
    for (const qint32 id : found)
        numbers << QString::number(id);
    Prompt::message(QStringLiteral("Die Entgeltgruppe „%1“ gibt es mehrmals (Nummern %2). Bitte geben Sie die Nummer ein.")
                        .arg(typed, numbers.join(QStringLiteral(", "))),
                    MsgIcon::Information);
    return std::nullopt;
}

// A pay group, asked for by number or name and installation number.
void openPayGroup()
{
    const std::optional<QString> number = Prompt::input(QStringLiteral("Entgeltgruppe:"));
    if (!number)
        return;
    const std::optional<QString> sn = Prompt::input(QStringLiteral("Installationsnummer:"), Prompt::standardTitle(),
                                                    QStringLiteral("1"));
    if (!sn)
        return;
    if (const std::optional<qint32> group = payGroupOf(number->trimmed(), sn->trimmed()))
        clsZyVerw().fktExpTarife(*group, sn->trimmed().toInt());
}

} // namespace

// Builds 13 modules in this order and gives some of them openers by index: 0 personnel, 1 customer
// actions, 3 hours, 4 disposition, 6 pay groups. Reordering the names requires changing these
// indices too.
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
    // The board and the daily overview both ask for this module: a window that asks is
    // offered both, as the menu is.
    modules[4].entries = {{QString::fromUtf8("Tagesübersicht"), [] { clsZyDispo().fktVBTUebersOpen(); }},
                          {QStringLiteral("Dispositionstafel"), [] { clsZyDispo().fktVBDispoOpen(); }}};
    // When the module is opened without a choice, its opener is the first entry, the daily
    // overview.
    modules[4].open = modules[4].entries.front().open;
    // Hours: the menu shows all four windows, a library asking for the module chooses.
    modules[3].entries = hoursEntries();
    // In the same way, the hours module opens its first entry, shift planning, when no choice is
    // made.
    modules[3].open = modules[3].entries.front().open;
    modules[6].open = openPayGroup;
    modules[6].caption = QStringLiteral("Verwaltung (Entgeltgruppen)");
    modules[1].open = openActions;
    modules[1].caption = QStringLiteral("Kunden (Aktionen)");
    return modules;
}

void openMatching()
{
    // An empty answer opens a free search with order 0, branch 0 and the orders table. Otherwise a
    // positive order number and a positive branch are required, with the session's branch
    // proposed.
    const std::optional<QString> order = Prompt::input(QStringLiteral("Auftragsnummer (leer: freie Suche):"));
    if (!order)
        return;
    const QString typed = order->trimmed();
    // The library takes its arguments by reference, as the original interface did.
    QVariant table = QStringLiteral("tblAufG");
    if (typed.isEmpty()) {
        QVariant none = 0, noBranch = 0;
        clsZyDispo().fktVBMatchingOpen(none, noBranch, table);
        return;
    }
    bool ok = false;
    const qint32 anr = typed.toInt(&ok);
    if (!ok || anr <= 0) {
        Prompt::message(QStringLiteral("„%1“ ist keine Auftragsnummer. Bitte geben Sie eine Zahl ein "
                                       "(leer: freie Suche).")
                            .arg(typed),
                        MsgIcon::Information);
        return;
    }
    const std::optional<QString> branch = Prompt::input(QStringLiteral("Filiale des Auftrags:"), Prompt::standardTitle(),
                                                        clsZyAllgemein().Mandant().toString());
    if (!branch)
        return;
    const qint32 fil = branch->trimmed().toInt(&ok);
    if (!ok || fil <= 0) {
        Prompt::message(QStringLiteral("„%1“ ist keine Filiale. Bitte geben Sie die Nummer der Filiale ein.")
                            .arg(branch->trimmed()),
                        MsgIcon::Information);
        return;
    }
    // The values are passed as variables because the library takes them by reference.
    QVariant orderNumber = anr, branchOfOrder = fil;
    // The table is looked up only now, once number and branch are known to be valid.
    table = orderTable(anr, fil);
    clsZyDispo().fktVBMatchingOpen(orderNumber, branchOfOrder, table);
}

QList<HostModule> hostSelections()
{
    // Orders pick at today, delegated staff over this week (Monday to Sunday).
    return {
        {QStringLiteral("Mitarbeiter"),
         [] { clsZyPers().fktExpPerÜbersicht(QStringLiteral("Aufträge"), Clock::today(), 0); }},
        // Its choice would go to the cash book, which this system does not contain.
        {QStringLiteral("Kassenbuch"),
         [] {
             // The call parses as valid, with the single argument "Kassenbuch", which is in the
             // `outsideOfSystem` module table, so a message is always returned here.
             Prompt::message(*outsideOfSystem(parseHostCall(QStringLiteral("fktAllOpen(\"Kassenbuch\")"))),
                             MsgIcon::Information);
         }},
        {QStringLiteral("Delegierte"),
         [] {
             // `dayOfWeek` runs from 1 (Monday) to 7. On a Wednesday (3) this adds -2 days, and on
             // a Sunday (7) it adds -6, so the range is always Monday to Sunday of the current
             // week.
             const QDate monday = Clock::today().addDays(1 - Clock::today().dayOfWeek());
             clsZyPers().fktExpPerÜbersicht(QStringLiteral("Delegierte"), monday, 0, monday.addDays(6));
         }},
        {QStringLiteral("Berufe"), [] { clsZyPers().fktExpBerÜbersicht(); }},
        {QStringLiteral("Qualifikationskatalog"), [] { clsZyPers().fktPerQualSucheÖffnen(clsZyAllgemein().Mandant()); }},
        {QStringLiteral("Kundenqualifikationen…"), openCustomerQualifications},
        {QStringLiteral("Rechnungsdaten freigeben"), [] { clsZyVerw().fktExpRedFreig(); }},
        {QStringLiteral("Untersuchungen eines Mitarbeiters…"),
         [] {
             if (const auto person = askEmployee())
                 clsZyPers().fktPerGUntSucheÖffnen(person->persnr, person->fil);
         }},
    };
}

QList<HostModule> hostLists()
{
    // Lists in a one-branch view print the session's branch; the library reads it itself.
    return {
        {QStringLiteral("Ausgabeliste (gesamt)"),
         [] { fktAbrAusgabeliste(1, QVariant::fromValue(nullptr), QVariant::fromValue(nullptr)); }},
        {QStringLiteral("Ausgabe-Monatsliste…"),
         [] {
             const QDate today = Clock::today();
             // Year and month go through `ask`, so they are not range-checked and reach the
             // library as typed.
             const auto year = ask(QStringLiteral("Jahr:"), today.year());
             const auto month = year ? ask(QStringLiteral("Monat:"), today.month()) : std::nullopt;
             if (month)
                 fktAbrAusgabeliste(1, *year, *month);
         }},
        {QStringLiteral("Ausgabebeleg eines Mitarbeiters…"),
         [] {
             if (const auto person = askEmployee())
                 fktAbrAusgabeliste(0, person->persnr, person->fil);
         }},
        {QStringLiteral("Krankenkassen: alle Mitarbeiter, auch ausgetretene"),
         [] { clsZyPers().fktVBPerKKListe(clsZyAllgemein().Mandant(), 1); }},
        {QStringLiteral("Krankenkassen: Neuanmeldungen eines Monats"),
         [] { clsZyPers().fktVBPerKKListe(clsZyAllgemein().Mandant(), 4); }},
        {QStringLiteral("Jahresbruttokarte…"),
         [] {
             if (const auto person = askEmployee())
                 clsZyPers().fktExpPerBKarte(person->persnr, person->fil);
         }},
    };
}

// Without a prompt text, the prompt is the field name followed by a colon. An answer is taken only
// when its trimmed text is an integer from `min` to `max`, and the message shown otherwise names
// that range.
std::optional<qint32> askWholeNumber(const QString &field, const QVariant &proposal, qint32 min, qint32 max,
                                     const QString &prompt)
{
    return askUntilTaken<qint32>(
        prompt.isEmpty() ? field + QLatin1Char(':') : prompt, Prompt::standardTitle(), proposal.toString(), field,
        QStringLiteral("Bitte geben Sie eine ganze Zahl von %1 bis %2 ein.").arg(min).arg(max),
        [min, max](const QString &answer) -> std::optional<qint32> {
            bool ok = false;
            const qint32 value = answer.trimmed().toInt(&ok);
            if (ok && value >= min && value <= max)
                return value;
            return std::nullopt;
        },
        false);
}

std::optional<EmployeeKey> askEmployee()
{
    // The number must be a positive integer. With no matching branch, the message names the
    // session's branch in a one-branch session. With exactly one branch, that branch is returned
    // without asking.
    const std::optional<QString> answer = Prompt::input(QStringLiteral("Personalnummer:"));
    if (!answer)
        return std::nullopt;
    const QString text = answer->trimmed();
    bool ok = false;
    const qint32 persnr = text.toInt(&ok);
    if (!ok || persnr <= 0) {
        Prompt::message(QStringLiteral("„%1“ ist keine Personalnummer. Bitte geben Sie eine Zahl ein.").arg(text),
                        MsgIcon::Information);
        return std::nullopt;
    }
    const QList<qint32> branches = employeeBranches(persnr);
    if (branches.isEmpty()) {
        Prompt::message(sessionBranch() == kAllBranches
                            ? QStringLiteral("Es gibt keinen Mitarbeiter mit der Personalnummer %1.").arg(persnr)
                            : QStringLiteral("Es gibt keinen Mitarbeiter mit der Personalnummer %1 in der Filiale %2.")
                                  .arg(persnr)
                                  .arg(sessionBranch()),
                        MsgIcon::Information);
        return std::nullopt;
    }
    if (branches.size() == 1)
        return EmployeeKey{persnr, branches.first()};
    // The same number in several branches: the user says which one.
    QStringList listed;
    for (const qint32 fil : branches)
        listed << QString::number(fil);
    // Example: number 1234 found in branches 1 and 3 prompts "Filiale (1, 3):" with 1 proposed. An
    // answer of 2 is rejected with a message.
    const auto chosen = ask(QStringLiteral("Filiale (%1):").arg(listed.join(QStringLiteral(", "))), branches.first());
    if (!chosen)
        return std::nullopt;
    const qint32 fil = chosen->toInt(&ok);
    if (!ok || !branches.contains(fil)) {
        Prompt::message(QStringLiteral("Die Personalnummer %1 gibt es in der Filiale „%2“ nicht.").arg(persnr).arg(*chosen),
                        MsgIcon::Information);
        return std::nullopt;
    }
    return EmployeeKey{persnr, fil};
}

// Two tables decide. The module-open call with one argument naming a listed module yields a
// message with the caption users know, for example "Rechnungen2" is shown as "Rechnungen". A
// listed function name, matched case-insensitively, yields a message with its caption and module.
// Anything else, including an invalid call, gives no message.
std::optional<QString> outsideOfSystem(const HostCall &call)
{
    // The other products of the original host, by the names their callers use, with the
    // names a user knows.
    static const struct {
        const char *name;
        const char *caption;
    } modules[] = {{"Abrechnung", "Abrechnung"},   {"Aufträge", "Aufträge"},   {"Kassenbuch", "Kassenbuch"},
                   {"Rechnungen2", "Rechnungen"},  {"Sonstige", "Adressen"},   {"Termine", "Termine"},
                   {"frmAufVisual", "Auftragsübersicht"}, {"frmPersAngebote", "Personalangebote"}};
    static const struct {
        const char *name;
        const char *caption;
        const char *module;
    } functions[] = {{"fktAbrAbrechnungsliste", "Abrechnungsliste", "Abrechnung"},
                     {"fktAbrLohnartenliste", "Lohnartenliste", "Abrechnung"},
                     {"fktAbrPersonalSync", "Abgleich mit der Abrechnung", "Abrechnung"},
                     {"fktAufNr", "Auftrag anzeigen", "Aufträge"},
                     {"fktAufBestSwitch", "Aufträge und Bestellungen", "Aufträge"}};
    if (!call.valid)
        return std::nullopt;
    if (call.name.compare(QLatin1String("fktAllOpen"), Qt::CaseInsensitive) == 0 && call.args.size() == 1) {
        for (const auto &m : modules)
            if (call.args.first().compare(QString::fromUtf8(m.name), Qt::CaseInsensitive) == 0)
                return QStringLiteral("Das Modul „%1“ gehört nicht zu Tesk.Zy für Linux.").arg(QString::fromUtf8(m.caption));
        return std::nullopt;
    }
    for (const auto &f : functions)
        if (call.name.compare(QString::fromUtf8(f.name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("„%1“ gehört zum Modul „%2“, und das gehört nicht zu Tesk.Zy für Linux.")
                .arg(QString::fromUtf8(f.caption), QString::fromUtf8(f.module));
    return std::nullopt;
}

// Only the matching window's selection is refused. The argument is split at ";", the first field
// is the person and the second the branch, and missing fields are shown empty. Example: "123;2"
// gives person 123 and branch 2.
std::optional<QString> outsideSelection(const QString &window, const QString &argument)
{
    if (window != QLatin1String("frmZyMatching"))
        return std::nullopt;
    const QStringList key = argument.split(QLatin1Char(';'));
    return QStringLiteral("„Übernehmen“ (Person %1, Filiale %2) gehört zum Modul „Aufträge“, und das gehört nicht zu "
                          "Tesk.Zy für Linux. Der Auftrag wurde nicht besetzt.")
        .arg(key.value(0), key.value(1));
}

// Text with no parenthesis becomes a name with no arguments, valid when it is not empty. With a
// parenthesis, the text must end with ")" and have a name before "(", otherwise the call is
// returned before valid is set.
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
    // Takes the text strictly between the first "(" and the final ")".
    const QString inner = t.mid(open + 1, t.size() - open - 2);
    // Commas inside quoted texts belong to the text.
    QString current;
    bool quoted = false;
    bool any = false;
    // Trims the argument and strips one pair of enclosing quotes, so "\"Kassenbuch\"" becomes
    // Kassenbuch.
    auto finish = [&] {
        QString a = current.trimmed();
        if (a.size() >= 2 && a.startsWith(QLatin1Char('"')) && a.endsWith(QLatin1Char('"')))
            a = a.mid(1, a.size() - 2);
        call.args << a;
        current.clear();
    };
    for (const QChar c : inner) {
        // The quote toggles the state but stays in the argument text, so only quotes at both ends
        // are removed later.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            finish();
            any = true;
            continue;
        }
        current += c;
    }
    // "f()" and "f( )" give no arguments, "f(a)" gives one, and "f(,)" gives two empty ones.
    if (any || !current.trimmed().isEmpty())
        finish();
    // An unclosed quote makes the call invalid, even though its arguments are collected.
    call.valid = !quoted;
    return call;
}

} // namespace zy::host
