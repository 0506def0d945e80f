/*
 * Converts a person between kinds through stored procedures chosen by the current kind, from kinds
 * 1 and 2 to kind 0 and from 0 back to 1, and moves a person to another number or branch.
 * fktPerBewNehmen collects its answers first (target number, name hint, entry date, appointments,
 * deletion) into a Plan. convert then writes everything in one transaction that starts by holding
 * the person as the clerk saw it, so a person replaced meanwhile stops it. fktPerFilWechsel checks
 * the new key, asks, and calls the kind's transfer procedure under the same hold. Both run the two
 * settable hooks around their writes and empty a record window that still shows a person who is
 * gone.
 */
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/personrows.h"
#include "database/schema/schema.h"
#include "personnel/record/documents.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/frmPersFilWechsel.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/figures/figures.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/values.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zytextbox.h"

#include <QMenu>
#include <QPushButton>

#include <cmath>

// Conversion between person kinds with the optional deletion of the source, and the
// transfer of a person to another number or branch.
namespace zy {

namespace {

using widgets::ZyTextBox;

using personal::kAllBranches;
// Passed with the branch to fktAllWaechter; a true result stops the conversion before anything is
// asked.
constexpr int kConversionRight = 101;
// Settings row read as the probation length in months; a non-numeric value means 6.
constexpr int kProbationRow = 176;

// One direction of the conversion, by the current kind.
struct ConversionDirection {
    quint8 from;
    quint8 to;
    const char *procedure;
    const char *appointments;
    const char *title;
    const char *sourceWord;
    const char *targetWord;
};
// Found by `from` against the current kind; kind 0 has one row, so an employee can only go to kind
// 1.
constexpr ConversionDirection kConversionDirections[] = {
    {1, 0, "prcBewNehmen", "prcBewTermineNehmen", "Bewerber zum Mitarbeiter übernehmen", "Bewerber", "Mitarbeiter"},
    {2, 0, "prcKliNehmen", "prcKliTermineNehmen", "Klient zum Mitarbeiter übernehmen", "Klient", "Mitarbeiter"},
    {0, 1, "prcMAzuBew", "prcMATermineZuBew", "Mitarbeiter zum Bewerber zurückstufen", "Mitarbeiter", "Bewerber"},
};

// Both hooks are empty until set; runHook then does nothing. The first runs before the transaction
// opens, the halfway one inside it after the main procedure.
std::function<void()> &beforeWriteHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()> &halfwayHook()
{
    static std::function<void()> hook;
    return hook;
}
void runHook(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// `preselected` is the default button, taken on Enter.
bool yes(const QString &question, MsgResult preselected)
{
    return Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), preselected)
           == MsgResult::Yes;
}

// After the person under this key is gone, a window showing it is emptied as after a
// declined creation: nothing to save into, nothing to offer to create anew.
void forgetShown(qint32 nr, qint32 fil)
{
    // Only the loaded record form is looked at; with none open nothing happens.
    frmPersonal *form = frmPersonal::loaded();
    if (!form)
        return;
    // Matches either what the form loaded or the key typed in its fields, trimmed: a field reading
    // " 42" matches 42.
    const bool shown = personnel().loaded.shows(nr, fil)
                       || (personal::textOf(form, "persnr").trimmed() == QString::number(nr)
                           && personal::textOf(form, "Fil").trimmed() == QString::number(fil));
    if (!shown)
        return;
    personal::showNobody(form);
    // Clearing the number leaves the window without a key to save under.
    if (auto *box = form->control<ZyTextBox>(QStringLiteral("persnr")))
        box->setText(QString());
}

// The answers the conversion collects before it writes.
struct Plan {
    // Points into kConversionDirections, which lives for the whole program.
    const ConversionDirection *direction;
    std::optional<ShownPerson> shown; // the source as the clerk was asked about it
    qint32 source;
    qint32 target;
    qint32 fil;
    QDate entry;     // valid when the target is an employee
    bool appointments;
    bool deleteSource;
};

// Step 4 and 5: the target number, proposed or typed; nullopt ends the conversion.
std::optional<qint32> targetNumber(const PersonKindTraits &target, const QString &title, qint32 fil, QString &sql,
                                   int &step)
{
    const QString word = personal::numberWord(target);
    const personal::NumberRange range = personal::numberRange(target);
    // nextFreeNumber sets sql and step itself; no proposal ends the conversion.
    const std::optional<qint32> proposal = personal::nextFreeNumber(target, fil, sql, step);
    if (!proposal)
        return std::nullopt;
    step = 20010;
    // The preselected No sends Enter on to typing a number.
    if (yes(QStringLiteral("Vorschlag für neue %1: %2 annehmen ?").arg(word).arg(*proposal), MsgResult::No))
        return proposal;
    const QSqlDatabase db = session().ensureAdo();
    for (;;) {
        step = 20011;
        const std::optional<QString> answer = Prompt::input(word + QLatin1Char(':'), title);
        if (!answer)
            return std::nullopt;
        const std::optional<double> n = vb::parseNumber(answer->trimmed());
        // Cancel, non-numbers, fractions and magnitudes beyond 2147483647 end the whole conversion
        // rather than asking again: "12.5" ends, "12" goes on.
        if (!n || *n != std::floor(*n) || std::abs(*n) > 2147483647.0)
            return std::nullopt;
        const qint32 number = static_cast<qint32>(*n);
        bool passes = true;
        step = 20012;
        sql = QStringLiteral("SELECT persnr FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(QLatin1String(target.personTable));
        // A taken number and one outside the range are both reported, then the number is asked for
        // again; the loop ends only on a free number within range or on Cancel.
        if (db::exec(db, sql, {number, fil}).next()) {
            Prompt::message(QStringLiteral("Die %1 %2 ist belegt.\nSie müssen eine andere %1 vorschlagen.")
                                .arg(word)
                                .arg(number),
                            MsgIcon::Warning, MsgButtons::Ok, title);
            passes = false;
        }
        // A missing bound is open: with only low 1000 set, 1000 and above pass and 999 is refused.
        if ((range.low && number < *range.low) || (range.high && number > *range.high)) {
            Prompt::message(QStringLiteral("Die %1 %2 liegt ausserhalb des festgelegten Nummernkreises.\nSie müssen den "
                                           "Ihnen zugewiesenen Nummernkreis erweitern odere eine andere %1 vorschlagen.")
                                .arg(word)
                                .arg(number),
                            MsgIcon::Warning, MsgButtons::Ok, title);
            passes = false;
        }
        if (passes)
            return number;
    }
}

// Step 6: persons of the target kind under the same name are named, the conversion goes on.
void nameHint(const PersonKindTraits &source, const PersonKindTraits &target, const ConversionDirection &d, qint32 nr,
              qint32 fil, QString &sql)
{
    const QSqlDatabase db = session().ensureAdo();
    sql = QStringLiteral("SELECT name, vorname FROM %1 WHERE (persnr=?) AND (Fil=?);")
              .arg(QLatin1String(source.personTable));
    QVariant name, vorname;
    {
        // The scope closes this result before the second query runs; without a source row there is
        // no hint.
        db::Result q = db::exec(db, sql, {nr, fil});
        if (!q.next())
            return;
        name = db::value(q, 0);
        vorname = db::value(q, 1);
    }
    // Exact match on both names in the same branch; in SQL a NULL name equals nothing, so it finds
    // nobody.
    sql = QStringLiteral("SELECT persnr FROM %1 WHERE (name=?) AND (vorname=?) AND (Fil=?);")
              .arg(QLatin1String(target.personTable));
    QStringList numbers;
    db::Result q = db::exec(db, sql, {name, vorname, fil});
    while (q.next())
        numbers << vb::toString(db::value(q, 0));
    if (numbers.isEmpty())
        return;
    // Each number goes on its own line; the hint only informs and the conversion goes on.
    Prompt::message(QStringLiteral("Hinweis:\n%1 mit diesem Namen sind auch unter folgenden %2n gespeichert: \n%3")
                        .arg(u(d.targetWord), personal::numberWord(target), numbers.join(QLatin1Char('\n'))),
                    MsgIcon::Information, MsgButtons::Ok, u(d.title));
}

// Step 8: the entry date, asked until it is one; nullopt on Cancel (nothing is written then).
std::optional<QDate> entryDate(const QString &title)
{
    for (;;) {
        const std::optional<QString> answer =
            Prompt::input(QStringLiteral("Eintrittsdatum:"), title, Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
        if (!answer)
            return std::nullopt;
        const QDate d = paydata::dateOf(answer->trimmed());
        if (d.isValid())
            return d;
    }
}

// Step 10: why the source may not go, empty when it may; an employee with orders or
// with payroll and statutory records is kept. Asked inside the conversion's transaction,
// with the tables that keep a person locked, so that no order comes between the check
// and the deletion.
QString sourceKept(const Plan &plan, db::Transaction &tx, QString &sql)
{
    // Only employee sources are checked; another kind may always be deleted.
    if (plan.direction->from != 0)
        return {};
    for (const schema::PersonLink &l : schema::personLinks())
        if (l.kind == plan.direction->from && l.onDelete == schema::OnPersonDelete::Refuse)
            tx.lockTable(QStringLiteral("Zy.") + QLatin1String(l.table));
    const QSqlDatabase db = session().ensureAdo();
    // One query adds the rows in both tables: 2 and 1 give "3 Aufträge".
    sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM Zy.Auftrage WHERE (persnr=?) AND (Fil=?)) + "
                         "(SELECT COUNT(*) FROM Zy.tblIntUeberl WHERE (persnr=?) AND (Fil=?));");
    const QVariant orders = db::scalar(db, sql, {plan.source, plan.fil, plan.source, plan.fil});
    // A NULL sum counts as 0.
    const qint64 count = vb::hasValue(orders) ? orders.toLongLong() : 0;
    if (count >= 1)
        return QStringLiteral("Für diesen Mitarbeiter sind %1 Aufträge angelegt.\nSie können diesen Mitarbeiter "
                              "nicht löschen!")
            .arg(count);
    // Cleared so a failure inside keepingRecords is not reported with the order query.
    sql.clear();
    const QStringList kept = db::keepingRecords(db, plan.direction->from, plan.source, plan.fil);
    if (!kept.isEmpty())
        return QStringLiteral("Für diesen Mitarbeiter sind gespeichert: %1.\nSie können diesen Mitarbeiter "
                              "nicht löschen!")
            .arg(kept.join(QStringLiteral(", ")));
    return {};
}

// What became of the conversion: done, or nothing written since the target number was
// taken meanwhile or the source was deleted at another workstation.
enum class Converted { Done, TargetTaken, SourceGone, SourceReplaced };

// Steps 7 to 10 in one transaction: all or nothing. `kept` receives why the source was
// kept, when its deletion was asked for and refused; `notDeleted` why its deletion found
// the source other than the window showed it.
Converted convert(const Plan &plan, QString &kept, RowAsRead &notDeleted, PersonHeld &held, QString &sql, int &step)
{
    const QSqlDatabase db = session().ensureAdo();
    const ConversionDirection &d = *plan.direction;
    // Runs before the transaction exists, so it may touch the database outside it.
    runHook(beforeWriteHook());
    db::Transaction tx(db);
    step = 20029;
    sql.clear();
    if (plan.shown)
        held = holdShownPerson(db, *plan.shown, HeldFor::Writing);
    // When another person now holds the key, nothing is written and tx is never committed.
    if (held.now)
        return Converted::SourceReplaced;
    step = 20030;
    const db::ProcArgs args{{QStringLiteral("lngBNr"), plan.source},
                            {QStringLiteral("lngPNr"), plan.target},
                            {QStringLiteral("lngMandant"), plan.fil},
                            {QStringLiteral("lngUSRIDX"), session().usrIdx},
                            {QStringLiteral("lngSN"), personal::installationNumber()}};
    sql = db::Procedures::callText(u(d.procedure), args);
    // Anything but 1 in the procedure's first value stops the writes; a source row still present
    // then means the target number was taken meanwhile, none means the source is gone.
    if (vb::toLong(db::Procedures::call(db, u(d.procedure), args).value(0, 0)) != 1) {
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (persnr=?) AND (Fil=?);")
                  .arg(QLatin1String(personKindTraits(static_cast<PersonKind>(d.from)).personTable));
        return db::scalar(db, sql, {plan.source, plan.fil}).toLongLong() > 0 ? Converted::TargetTaken
                                                                              : Converted::SourceGone;
    }
    if (plan.entry.isValid()) {
        step = 20035;
        // Probation ends one day before entry plus the months: an entry on the 1st with 6 months
        // ends on the last day of the fifth month after.
        const int months = vb::isNumeric(session().psyValue(kProbationRow)) ? vb::toLong(session().psyValue(kProbationRow))
                                                                           : 6;
        // Written to the employee table under the target number; entry is set only when the target
        // is kind 0.
        sql = QStringLiteral("UPDATE Zy.tblPers SET probe=?, ein=? WHERE (persnr=?) AND (Fil=?);");
        db::exec(db, sql, {plan.entry.addMonths(months).addDays(-1), plan.entry, plan.target, plan.fil});
    }
    // Runs inside the transaction after the main writes, before appointments and deletion.
    runHook(halfwayHook());
    if (plan.appointments) {
        step = 20040;
        const db::ProcArgs moved{{QStringLiteral("lngBNr"), plan.source},
                                 {QStringLiteral("lngPNr"), plan.target},
                                 {QStringLiteral("lngMandant"), plan.fil},
                                 {QStringLiteral("lngSN"), personal::installationNumber()}};
        sql = db::Procedures::callText(u(d.appointments), moved);
        db::Procedures::call(db, u(d.appointments), moved);
    }
    if (plan.deleteSource) {
        step = 20043;
        // A non-empty reason keeps the source; the conversion itself is still committed.
        kept = sourceKept(plan, tx, sql);
    }
    // The source goes only as the window shows it: a change made elsewhere since is not
    // deleted without a word. The person is converted all the same, with that change.
    if (plan.deleteSource && kept.isEmpty()) {
        sql.clear();
        // Compares the stored source with the window's record; anything but Done keeps the source.
        notDeleted = personal::holdShownRecord(db, plan.source, plan.fil);
    }
    if (plan.deleteSource && kept.isEmpty() && notDeleted == RowAsRead::Done) {
        step = 20044;
        sql = QStringLiteral("DELETE FROM %1 WHERE (persnr=?) AND (Fil=?);")
                  .arg(QLatin1String(personKindTraits(static_cast<PersonKind>(d.from)).personTable));
        // The DELETE text serves only the error report; a failed deletion throws, tx stays
        // uncommitted and the caller's handler reports it.
        if (!db::deletePerson(db, d.from, plan.source, plan.fil))
            throw db::DbError(QStringLiteral("Die Person ist nicht mehr vorhanden."), sql);
    }
    step = 20045;
    // One commit covers the procedure, probation dates, appointments and deletion.
    tx.commit();
    return Converted::Done;
}

QString transferQuestion(const QVariant &oldNr, const QVariant &newNr, const QVariant &oldFil, const QVariant &newFil)
{
    return QStringLiteral("Soll der Datensatz %1 (%2)\nauf die Personalnummer %3 (%4) transferiert werden?\n"
                          "ACHTUNG: Eventuell eingeengte Nummernkreise werden nicht berücksichtigt!")
        .arg(vb::toString(oldNr), vb::toString(oldFil), vb::toString(newNr), vb::toString(newFil));
}

// The person already under the new key, named; empty when the key is free.
std::optional<QString> personAt(const PersonKindTraits &kind, qint32 nr, qint32 fil, QString &sql)
{
    // The name is "name, vorname" with NULL parts empty, so a person without a first name gives
    // "name, ".
    sql = QStringLiteral("SELECT COALESCE(name, '') || ', ' || COALESCE(vorname, '') AS name_komplett FROM %1 "
                         "WHERE (persnr=?) AND (Fil=?);")
              .arg(QLatin1String(kind.personTable));
    db::Result q = db::exec(session().ensureAdo(), sql, {nr, fil});
    // No row means the key is free.
    if (!q.next())
        return std::nullopt;
    return vb::toString(db::value(q, 0));
}

void keyTaken(qint32 nr, const QString &name)
{
    Prompt::message(QStringLiteral("Unter der Personalnummer %1 ist bereits der Mitarbeiter %2 gespeichert.\nBitte geben "
                                   "Sie eine andere Personalnummer vor oder wählen Sie eine andere Filiale aus!")
                        .arg(nr)
                        .arg(name),
                    MsgIcon::Warning);
}

} // namespace

namespace personal {
// Replacing with an empty function switches the hook off.
void setBeforeConversionWriteHook(std::function<void()> hook) { beforeWriteHook() = std::move(hook); }
void setHalfwayConversionHook(std::function<void()> hook) { halfwayHook() = std::move(hook); }
} // namespace personal

void fktPerBewNehmen(const QVariant &persnr, const QVariant &fil)
{
    int step = 20000;
    QString sql;
    try {
        // A zero or non-numeric number does nothing, without a message.
        if (!vb::isNumeric(persnr) || vb::toLong(persnr) == 0)
            return;
        qint32 branch = session().mandantNumber();
        // The session's branch is used unless it is the all-branches value; then the fil argument
        // must be numeric.
        if (branch == kAllBranches) {
            if (!vb::isNumeric(fil))
                return;
            branch = vb::toLong(fil);
        }
        const ConversionDirection *d = nullptr;
        for (const ConversionDirection &candidate : kConversionDirections)
            if (candidate.from == personnel().personKind)
                d = &candidate;
        // A kind without a direction row ends here.
        if (!d)
            return;
        const PersonKindTraits &source = personKindTraits(static_cast<PersonKind>(d->from));
        const PersonKindTraits &target = personKindTraits(static_cast<PersonKind>(d->to));
        const QString title = u(d->title);
        const qint32 nr = vb::toLong(persnr);

        step = 20002;
        if (fktAllWaechter(kConversionRight, branch))
            return;
        // The conversion copies the stored row and empties the window: the edits first.
        if (!personal::settleShownRecord())
            return;
        // Taken after settling the edits, so it matches the stored row that convert holds.
        const std::optional<ShownPerson> shown = personal::personAskedAbout(static_cast<PersonKind>(d->from), nr, branch);
        step = 20003;
        // Only the move from kind 0 asks first, with No preselected.
        if (d->from == 0
            && !yes(QStringLiteral("Wollen Sie diesen Mitarbeiter wirklich in einen Bewerber kopieren?"), MsgResult::No))
            return;

        step = 20004;
        const std::optional<qint32> number = targetNumber(target, title, branch, sql, step);
        if (!number)
            return;
        step = 20020;
        nameHint(source, target, *d, nr, branch, sql);

        // Entry stays invalid and both flags false until asked below.
        Plan plan{d, shown, nr, *number, branch, {}, false, false};
        if (d->to == 0) {
            step = 20025;
            const std::optional<QDate> entry = entryDate(title);
            if (!entry)
                return;
            plan.entry = *entry;
        }
        step = 20026;
        plan.appointments = yes(QStringLiteral("Termine von %1 %2 übernehmen?").arg(u(d->sourceWord)).arg(nr),
                                MsgResult::Yes);
        step = 20027;
        plan.deleteSource = yes(QStringLiteral("%1 %2 löschen?").arg(u(d->sourceWord)).arg(nr), MsgResult::Yes);

        QString kept;
        RowAsRead notDeleted = RowAsRead::Done;
        PersonHeld held;
        const Converted converted = convert(plan, kept, notDeleted, held, sql, step);
        if (converted == Converted::SourceReplaced) {
            sql.clear();
            personal::refusedForPerson(*plan.shown, held, QStringLiteral("Es wurde nichts übernommen."));
            return;
        }
        if (converted == Converted::TargetTaken) {
            const QString word = personal::numberWord(target);
            // Nothing was written, so the clerk starts again with another number.
            Prompt::message(QStringLiteral("Die %1 %2 ist belegt.\nSie müssen eine andere %1 vorschlagen.")
                                .arg(word)
                                .arg(plan.target),
                            MsgIcon::Warning, MsgButtons::Ok, title);
            return;
        }
        if (converted == Converted::SourceGone) {
            // The source was gone before anything was written; the window showing it is emptied.
            forgetShown(nr, branch);
            tellRowNotDeleted(RowAsRead::DeletedElsewhere);
            return;
        }
        if (!kept.isEmpty()) {
            // The person was converted and the source kept for the reason given.
            Prompt::message(kept, MsgIcon::Warning, MsgButtons::Ok, title);
        } else if (notDeleted == RowAsRead::ChangedElsewhere) {
            sql.clear();
            const QDate shownAt = personnel().loaded.date;
            // The source was changed elsewhere and so kept; it is reloaded as stored, at the date
            // the window showed, before telling.
            fktPerPNr(nr, branch, shownAt);
            tellRowNotDeleted(notDeleted);
        } else if (plan.deleteSource) {
            forgetShown(nr, branch);
            tellRowNotDeleted(notDeleted);
        }
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerBewNehmen"), sql, step);
    }
}

void fktPerFilWechsel(const QVariant &oldNr, const QVariant &newNr, const QVariant &oldFil, const QVariant &newFil)
{
    // All four keys must be numeric, else nothing happens, without a message.
    if (!vb::isNumeric(oldNr) || !vb::isNumeric(newNr) || !vb::isNumeric(oldFil) || !vb::isNumeric(newFil))
        return;
    QString sql;
    try {
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        if (!kind)
            return;
        const qint32 from = vb::toLong(oldNr), to = vb::toLong(newNr);
        const qint32 fromFil = vb::toLong(oldFil), toFil = vb::toLong(newFil);
        // A taken key is named before asking; the procedure's outcome 2 also covers a key taken
        // meanwhile.
        if (const std::optional<QString> name = personAt(*kind, to, toFil, sql)) {
            keyTaken(to, *name);
            return;
        }
        // The person the clerk is asked about: as the transfer window was opened for it,
        // else as the record window shows it.
        std::optional<ShownPerson> shown;
        // The transfer window's person is used only when it has this kind, number and branch.
        if (const frmPersFilWechsel *w = frmPersFilWechsel::loaded();
            w && w->shownPerson() && w->shownPerson()->hasKey(static_cast<PersonKind>(kind->kind), from, fromFil))
            shown = w->shownPerson();
        else
            shown = personal::personAskedAbout(static_cast<PersonKind>(kind->kind), from, fromFil);
        if (!yes(transferQuestion(oldNr, newNr, oldFil, newFil), MsgResult::Yes))
            return;
        const QSqlDatabase db = session().ensureAdo();
        const db::ProcArgs args{{QStringLiteral("lngPNrAlt"), from},
                                {QStringLiteral("lngPNrNeu"), to},
                                {QStringLiteral("lngMandantAlt"), fromFil},
                                {QStringLiteral("lngMandantNeu"), toFil}};
        const QString procedure = QString::fromLatin1(kind->transferProcedure);
        int outcome = 0;
        PersonHeld held;
        {
            runHook(beforeWriteHook());
            // The scope closes the transaction before any message is shown; only outcome 1
            // commits.
            db::Transaction tx(db);
            if (shown)
                held = holdShownPerson(db, *shown, HeldFor::Writing);
            if (!held.now) {
                sql = db::Procedures::callText(procedure, args);
                outcome = vb::toLong(db::Procedures::call(db, procedure, args).value(0, 0));
                runHook(halfwayHook());
                if (outcome == 1)
                    tx.commit();
            }
        }
        // Another person now under the old key: nothing was written, and the transfer window shows
        // that person.
        if (held.now) {
            sql.clear();
            personal::refusedForPerson(*shown, held, QStringLiteral("Es wurde nichts transferiert."));
            if (frmPersFilWechsel *w = frmPersFilWechsel::loaded())
                w->showPerson(*held.now);
            return;
        }
        if (outcome == 2) {
            // The key was taken meanwhile; it is named by a fresh query, empty when it is free
            // again.
            keyTaken(to, personAt(*kind, to, toFil, sql).value_or(QString()));
        } else if (outcome == 0) {
            Prompt::message(QStringLiteral("Der Datensatz %1 (%2) ist nicht mehr vorhanden; es wurde nichts transferiert.")
                                .arg(from)
                                .arg(fromFil),
                            MsgIcon::Warning);
        } else {
            // Outcome 1 and any other value besides 0 and 2 empty a record window still showing
            // the old key.
            forgetShown(from, fromFil);
        }
    } catch (const std::exception &) {
        // Failures here show the SQL and the hotline setting instead of going to the error
        // routine.
        Prompt::message(QStringLiteral("FEHLER: ") + sql + QStringLiteral("\nBitte wenden Sie sich an die Hersteller-Hotline: ")
                            + InstallationSettings::value(QStringLiteral("Support/Hotline")),
                        MsgIcon::Warning);
    }
}


} // namespace zy
