#include "personnel/accounts/advances.h"

#include "common/modules.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/numberrule.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace zy {

namespace {

using lists::inform;

struct Booking {
    qint32 persnr, fil;
    ZeitraumWerte month;
};

// Asks for the pay month and checks it against entry, exit and settled hours. A month is
// settled when any of the employee's week rows of that month is. An employee deleted at
// another workstation meanwhile is named, followed by notDone.
std::optional<ZeitraumWerte> payMonth(qint32 persnr, qint32 fil, const QString &notDone, lists::ListStep &step)
{
    step.number = 2801;
    const ZeitraumWerte month = fktAllZeitraum(QStringLiteral("Abschlagszahlung für Monat:"), 0);
    if (month.lngJahr == 0)
        return std::nullopt;
    step.number = 2803;
    const QSqlDatabase db = session().cnDAO();
    step.sql = QStringLiteral("SELECT ein, aus FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)");
    db::Result person = db::exec(db, step.sql, {persnr, fil});
    const bool found = person.next();
    const QDate ein = found ? db::dateOf(person.value(0)) : QDate();
    const QDate aus = found ? db::dateOf(person.value(1)) : QDate();
    step.number = 2805;
    if (!found) {
        tellPersonGone(PersonKind::Employee, persnr, fil, notDone);
        return std::nullopt;
    }
    if (!ein.isValid()) {
        inform(QStringLiteral("Eintrittsdatum unbekannt, Abschlagszahlung nicht möglich!"));
        return std::nullopt;
    }
    if (ein > month.datBis) {
        inform(QStringLiteral("Der Mitarbeiter tritt erst zum %1 ein, Abschlagszahlung für Monat %2 nicht möglich!")
                   .arg(ein.toString(QStringLiteral("dd.MM.yyyy")), month.strText));
        return std::nullopt;
    }
    if (aus.isValid() && aus < month.datVon) {
        inform(QStringLiteral("Der Mitarbeiter ist zum %1 ausgetreten, Abschlagszahlung für Monat %2 nicht möglich!")
                   .arg(aus.toString(QStringLiteral("dd.MM.yyyy")), month.strText));
        return std::nullopt;
    }
    step.number = 2810;
    step.sql = QStringLiteral("SELECT persnr FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) AND (Jahr = ?) AND (Monat = ?) "
                              "AND (ID = 0) AND (COALESCE(Abgerechnet, 0) <> 0)");
    db::Result settled = db::exec(db, step.sql, {persnr, fil, month.lngJahr, month.intMonat});
    if (settled.next()) {
        inform(QStringLiteral("Der Monat %1 ist bereits abgerechnet.").arg(month.strText) + kCr +
               QStringLiteral("Sie können für diesen Monat keine Abschlagszahlung mehr vornehmen."));
        return std::nullopt;
    }
    return month;
}

// The employee of the call (both arguments numeric, employees only) and the pay month
// the user chose and the checks allow; notDone says what a deleted employee stops.
std::optional<Booking> booking(const QVariant &persnr, const QVariant &branch, const QString &notDone, lists::ListStep &step)
{
    if (!vb::isNumeric(branch) || personnel().personKind != 0)
        return std::nullopt;
    const auto key = personOfCall(persnr, branch);
    if (!key)
        return std::nullopt;
    const auto month = payMonth(key->first, key->second, notDone, step);
    if (!month)
        return std::nullopt;
    return Booking{key->first, key->second, *month};
}

const QString kInsert = QStringLiteral(
    "INSERT INTO Zy.tblAbschlaege (SN, persnr, Fil, AbschlDatum, AbschBetrag, USRIDX, LohnJahr, LohnMonat, bestaetigt, "
    "KasseID, KasseSN, KasseFilA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, NULL, NULL, NULL)");

QVariantList insertValues(qint32 persnr, qint32 fil, const QDate &day, const QVariant &amount, const ZeitraumWerte &month)
{
    return {session().psyValue(16), persnr, fil, day, amount, session().usrIdx, month.lngJahr, month.intMonat};
}

} // namespace

QVariant fktPerAbschlNeu(const QVariant &varPNr, const QVariant &varMandant)
{
    lists::ListStep step;
    try {
        step.number = 2800;
        const QString notDone = QStringLiteral("Es wurde kein Abschlag angelegt.");
        const auto b = booking(varPNr, varMandant, notDone, step);
        if (!b)
            return {};
        step.number = 2814;
        step.sql = kInsert;
        const QSqlDatabase dao = session().cnDAO();
        writeForPerson(
            dao, PersonKind::Employee, b->persnr, b->fil,
            [&] {
                db::exec(dao, step.sql,
                         insertValues(b->persnr, b->fil, Clock::today(), QVariant(QMetaType(QMetaType::Double)), b->month));
            },
            notDone);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAbschlNeu"), step.sql, step.number);
    }
    return {};
}

namespace {

// The day of the month a standing advance is paid on: a whole number from 1 to 31.
const NumberRule kAdvanceDay = NumberRule::wholeFromTo(1, 31);

// The day typed for a standing advance, as the master record's field "zum" holds it;
// nullopt for an empty text or one that is no number.
std::optional<double> typedDay(const QString &text)
{
    return typedNumber(text);
}

} // namespace

QVariant fktPerAbschlBuchen(const QVariant &varPNr, const QVariant &varMandant, const std::array<StandingAdvance, 4> &standing)
{
    lists::ListStep step;
    try {
        // An amount typed so that it reads as none, or as a negative one, and a day that is
        // no day of a month are named before anything is asked: corrected, not skipped.
        for (size_t n = 0; n < standing.size(); ++n) {
            const QString &typed = standing[n].amount;
            const QString field = QStringLiteral("%1. Abschlag").arg(n + 1);
            const std::optional<Money> amount = Money::parse(typed);
            if (!typed.trimmed().isEmpty() && !amount) {
                refuseAmount(field, typed);
                return {};
            }
            if (refuseNegativeAmount(field, amount))
                return {};
            const QString dayField = QStringLiteral("zum (%1)").arg(field);
            const QString dayText = standing[n].day.trimmed();
            if (dayText.isEmpty())
                continue;
            const std::optional<double> day = typedDay(dayText);
            if (!day) {
                refuseEntry(dayField, dayText, QStringLiteral("Bitte geben Sie den Tag als ganze Zahl von 1 bis 31 ein."));
                return {};
            }
            if (refuseNumber(dayField, *day, kAdvanceDay))
                return {};
        }
        // Advances belong to employees: an applicant's number would book onto the
        // employee who has it.
        const QString notBookedAtAll = QStringLiteral("Es wurden keine Abschlagszahlungen übernommen.");
        const auto b = booking(varPNr, varMandant, notBookedAtAll, step);
        if (!b)
            return {};
        if (Prompt::message(QStringLiteral("Die vorgemerkten Abschlagszahlungen werden in die Abschlagsliste übernommen.") + kCr +
                                QStringLiteral("Wollen Sie fortfahren?"),
                            MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle()) != MsgResult::Yes)
            return {};
        const QSqlDatabase db = session().cnDAO();
        const int lastDay = util::lastDayOfMonth(b->month.lngJahr, b->month.intMonat).day();
        int counted = 0, inserted = 0;
        // The advances with an amount that are not booked, each named with why.
        QStringList notBooked;
        db::Transaction tx(db);
        if (!holdPerson(db, PersonKind::Employee, b->persnr, b->fil)) {
            tx.rollback();
            tellPersonGone(PersonKind::Employee, b->persnr, b->fil, notBookedAtAll);
            return {};
        }
        for (size_t n = 0; n < standing.size(); ++n) {
            const StandingAdvance &s = standing[n];
            // Booked at the cent, as the advances show it.
            const std::optional<Money> amount = Money::parseCents(s.amount);
            if (!amount || *amount <= Money())
                continue;
            const std::optional<double> typed = typedDay(s.day);
            if (!typed) {
                notBooked << QStringLiteral("Der %1. Abschlag über %2 wurde nicht übernommen: Im Feld 'zum' ist kein Tag "
                                            "angegeben.")
                                 .arg(n + 1)
                                 .arg(amount->toString());
                continue;
            }
            ++counted;
            const QDate day(b->month.lngJahr, b->month.intMonat, std::min(int(*typed), lastDay));
            // The same day and amount count as already entered, compared at the cent: an
            // advance booked before amounts were stored at the cent is found too.
            step.sql = QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE (persnr = ?) AND (Fil = ?) "
                                      "AND (AbschlDatum = ?)");
            bool entered = false;
            db::Result sameDay = db::exec(db, step.sql, {b->persnr, b->fil, day});
            while (sameDay.next() && !entered)
                if (const std::optional<Money> booked = db::moneyOf(sameDay.value(0)))
                    entered = booked->roundedToCent() == *amount;
            sameDay.release();
            if (entered)
                continue;
            step.sql = kInsert;
            db::exec(db, step.sql, insertValues(b->persnr, b->fil, day, db::moneyValue(*amount), b->month));
            ++inserted;
        }
        tx.commit();
        QStringList result;
        if (counted == 0 && notBooked.isEmpty())
            result << QStringLiteral("Es waren keine Abschlagszahlungen vorgemerkt.");
        else if (counted > 0 && inserted == counted)
            result << QStringLiteral("Die %1 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen.").arg(counted);
        else if (counted > 0)
            result << QStringLiteral("Von den %1 vorgemerkten Abschlagszahlungen wurden %2 in die Abschlagsliste übernommen.")
                              .arg(counted)
                              .arg(inserted)
                   << QStringLiteral("Die übrigen Abschlagszahlungen waren bereits eingetragen.");
        inform((result << notBooked).join(kCr));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAbschlBuchen"), step.sql, 0);
    }
    return {};
}

namespace {
std::function<void(qint32, qint32)> &writtenHook()
{
    static std::function<void(qint32, qint32)> hook;
    return hook;
}
} // namespace

void onAdvancesWritten(std::function<void(qint32 persnr, qint32 fil)> hook) { writtenHook() = std::move(hook); }

void advancesWritten(qint32 persnr, qint32 fil)
{
    if (writtenHook())
        writtenHook()(persnr, fil);
}

} // namespace zy
