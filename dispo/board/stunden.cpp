/*
 * Transfers a vacation ("U") or sickness ("K") disposition entry into the hours recording and, for
 * vacation, books its days against the vacation account. fktDisStd reads the entry with its owner,
 * checks the owner right, the days and the status, and asks the clerk. Then, inside one
 * transaction, it re-checks that the entry and its employee are still stored as read, calls
 * Zy.prcSetStd for the whole period and calls prcUrl once per day. Stored procedures go through
 * callProcedure, which uses the call given to setProcedureCall when one is set and the registry
 * otherwise. On any failure the step number and the last statement text go to the error handler.
 */
#include "dispo/board/stunden.h"

#include "common/clsZyAllgemein.h"
#include "common/forms/griddatacontrol.h"
#include "database/db.h"
#include "database/hoursweeks.h"
#include "dispo/board/modDispo.h"
#include "dispo/board/owner.h"
#include "personnel/record/paydata/clsZyPData.h"
#include "personnel/record/personkind.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QDate>
#include <charconv>

namespace zy::dispo {

namespace {

ProcedureCall &procedureCall()
{
    // A function-local static: one replaceable call for the process, starting empty so that the
    // registry is used.
    static ProcedureCall call;
    return call;
}

db::ProcResult callProcedure(const QSqlDatabase &conn, const QString &name, const db::ProcArgs &args)
{
    return procedureCall() ? procedureCall()(conn, name, args) : db::Procedures::call(conn, name, args);
}

const QString kNotPossible = QStringLiteral("\rÜbertrragung in die Stundenerfassung nicht möglich.");

// The shortest decimal that reads back as the single value.
double singleAsDecimal(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QByteArray(text, end - text).toDouble();
}

} // namespace

void setProcedureCall(ProcedureCall call) { procedureCall() = std::move(call); }

void fktDisStd(qint32 dnr, qint32 sn)
{
    // step marks how far the routine got; together with sql it is handed to the error handler, so
    // each stage sets it before it runs.
    int step = 29550;
    QString sql;
    try {
        // Entry number 0 stands for no entry and returns without a message.
        if (dnr == 0)
            return;
        step = 29551;
        const QSqlDatabase conn = dispo().connection();
        step = 29552;
        // The LEFT JOIN keeps an entry whose owner has no user row; its UsrName is then NULL and
        // the disponent stays empty.
        sql = QStringLiteral("SELECT x.USRIDX, x.persnr, x.Fil, x.status, x.\"start\", x.ende, u.UsrName "
                             "FROM Zy.tblDispo x LEFT JOIN Zy.tblZyUser u ON u.USRIDX = x.USRIDX "
                             "WHERE x.DNr = ? AND x.SN = ?");
        Owner owner;
        QString status;
        QDate first, last;
        // The entry as read before the question: what is transferred after it only while stored so.
        QList<ShownCell> asRead;
        {
            db::Result r = db::exec(conn, sql, {dnr, sn});
            step = 29553;
            // No row means another workstation deleted the entry. The result is released before
            // entryGone works on the same connection and removes the entry from the board.
            if (!r.next()) {
                r.release();
                entryGone(conn, dnr, sn);
                return;
            }
            owner = Owner{db::value(r, 0).toInt(), db::value(r, 1).toInt(), db::value(r, 2).toInt(),
                          vb::hasValue(db::value(r, 6)) ? db::value(r, 6).toString() : QString()};
            // These six columns as read, with "start" quoted as in the statement, are the values
            // holdRowAsRead later compares against the stored row.
            for (const auto &[column, at] : {std::pair{"USRIDX", 0}, std::pair{"persnr", 1}, std::pair{"Fil", 2},
                                             std::pair{"status", 3}, std::pair{"\"start\"", 4}, std::pair{"ende", 5}})
                asRead << ShownCell{QString::fromLatin1(column), db::value(r, at)};
            // Taken in upper case for the day code and the vacation walk alike.
            status = vb::hasValue(db::value(r, 3)) ? db::value(r, 3).toString().trimmed().toUpper() : QString();
            first = db::value(r, 4).toDate();
            last = db::value(r, 5).toDate();
        }
        step = 29554;
        // Booking into hours and vacation changes the entry's effect: the owner rule of a change.
        if (!mayTouch(owner, QStringLiteral("geändert")))
            return;
        // warn shows its message and marks the transfer refused, so all three checks run and the
        // clerk sees every failing one before the routine returns.
        bool refused = false;
        const auto warn = [&](const QString &line) {
            Prompt::message(line + kNotPossible, MsgIcon::Warning, MsgButtons::Ok, kTitle);
            refused = true;
        };
        step = 29555;
        if (!first.isValid())
            warn(QStringLiteral("Beginn-Datum nicht festgelegt."));
        step = 29556;
        if (!last.isValid())
            warn(QStringLiteral("Ende-Datum nicht festgelegt."));
        step = 29557;
        if (status != QLatin1String("U") && status != QLatin1String("K"))
            warn(QStringLiteral("Es können nur 'K' und 'U' übernommen werden.."));
        if (refused)
            return;
        step = 29558;
        // The question defaults to No; any answer but Yes leaves everything unwritten.
        if (Prompt::message(QStringLiteral("Dispo-Vorgang in Stundenerfassung übertragen?\rVorhandene Eintragungen werden "
                                           "überschrieben!"),
                            MsgIcon::Question, MsgButtons::YesNo, kTitle, MsgResult::No)
            != MsgResult::Yes)
            return;
        step = 29559;
        clsZyPData person;
        // The employee's pay data, loaded with the entry's first day, supply the weekly hours used
        // below.
        person.fktVBPerGetData(owner.persnr, owner.fil, 0, first, 0);
        step = 29560;
        // The working days of the week (setting row 74) divide the weekly hours and decide
        // which days the procedures write and book, so that a whole week carries them.
        const int workingDays = db::workingDaysPerWeek(clsZyAllgemein().fktPsyGet(74, 1));
        // The weekly hours as the decimal they were entered as (the record keeps them in
        // single precision), divided in double and handed as SQL writes the number: 39 / 5
        // is stored as 7.8, not as the single 7.800000190734863.
        const double daily = util::sqlNumber(singleAsDecimal(person.AZWoche()) / workingDays).toDouble();
        const QString setStd = QStringLiteral("Zy.prcSetStd");
        // Times stay NULL and weekdays 1 to 7 cover the whole week. The procedure gets the owner's
        // branch and personnel number, the daily hours and the upper-case status as its day code.
        const db::ProcArgs setArgs{{QStringLiteral("lngMandant"), owner.fil},
                                   {QStringLiteral("lngPNr"), owner.persnr},
                                   {QStringLiteral("dblTd"), daily},
                                   {QStringLiteral("strTCode"), status},
                                   {QStringLiteral("strTd_Zvon"), QVariant()},
                                   {QStringLiteral("strTd_Zbis"), QVariant()},
                                   {QStringLiteral("strTd_ZPause"), QVariant()},
                                   {QStringLiteral("lngWoTagVon"), 1},
                                   {QStringLiteral("lngWoTagBis"), 7},
                                   {QStringLiteral("datD1"), first},
                                   {QStringLiteral("datD2"), last},
                                   {QStringLiteral("lngSN"), clsZyAllgemein().fktPsyGet(16, 1)},
                                   {QStringLiteral("lngArbTage"), workingDays}};
        // Kept in sql only so the error handler can show which call was being made.
        sql = db::Procedures::callText(setStd, setArgs);
        // Hours and vacation are written together or not at all, and only for the entry as it
        // was read before the question, for an employee still stored.
        db::Transaction transaction(conn);
        // holdRowAsRead yields Done only while the row still holds the values in asRead. A deleted
        // row and a changed row both roll back first: the deleted one leaves the board, and the
        // changed one is redrawn as stored with a warning.
        if (const RowAsRead held = holdRowAsRead(conn, QStringLiteral("Zy.tblDispo"), {QStringLiteral("DNr"), QStringLiteral("SN")},
                                                 {dnr, sn}, asRead);
            held != RowAsRead::Done) {
            transaction.rollback();
            if (held == RowAsRead::DeletedElsewhere) {
                entryGone(conn, dnr, sn);
                return;
            }
            showStoredEntry(conn, dnr, sn);
            Prompt::message(QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht in die Stundenerfassung übertragen. Die Dispotafel zeigt ihn jetzt so, wie er "
                                           "gespeichert ist."),
                            MsgIcon::Warning, MsgButtons::Ok, kTitle);
            return;
        }
        // The employee must still be stored as well; otherwise nothing is written and the clerk is
        // told why.
        if (!holdPerson(conn, PersonKind::Employee, owner.persnr, owner.fil)) {
            transaction.rollback();
            tellPersonGone(PersonKind::Employee, owner.persnr, owner.fil,
                           QStringLiteral("Der Dispo-Vorgang wurde nicht in die Stundenerfassung übertragen."));
            return;
        }
        step = 29561;
        callProcedure(conn, setStd, setArgs);
        qint16 count = 0;
        if (status == QLatin1String("U")) {
            const QString url = QStringLiteral("prcUrl");
            QDate day = first;
            // One prcUrl call is made per calendar day from first to last inclusive, weekends
            // included, each with year, month, ISO week and weekday. For example, 06.05. to
            // 10.05.2024 makes five calls with lngTag 1 to 5. The first cell of each answer is
            // added to count, and an empty answer throws, so commit is never reached.
            do {
                step = 29562;
                const db::ProcArgs args{{QStringLiteral("lngPNr"), owner.persnr},
                                        {QStringLiteral("lngMandant"), owner.fil},
                                        {QStringLiteral("lngJahr"), day.year()},
                                        {QStringLiteral("lngMonat"), day.month()},
                                        {QStringLiteral("lngKW"), day.weekNumber()},
                                        {QStringLiteral("lngTag"), day.dayOfWeek()},
                                        {QStringLiteral("sglUrl"), 1},
                                        {QStringLiteral("lngArbTage"), workingDays}};
                sql = db::Procedures::callText(url, args);
                const db::ProcResult r = callProcedure(conn, url, args);
                if (r.isEmpty())
                    throw db::DbError(QStringLiteral("prcUrl: keine Antwort."));
                count = qint16(count + qint16(vb::toLong(r.value(0, 0))));
                step = 29563;
                day = day.addDays(1);
            } while (day <= last);
        }
        // Committed only after every procedure has returned, so the count in the following message
        // is what was booked. A "K" entry writes hours only and ends silently.
        transaction.commit();
        if (status == QLatin1String("U"))
            Prompt::message(QStringLiteral("Es wurden %1 Tage vom Urlaubskonto abgebucht.").arg(count),
                            MsgIcon::Information, MsgButtons::Ok, kTitle);
        step = 29564;
    } catch (const db::SettledMonth &settled) {
        // Nothing written and nothing booked: the transaction has rolled back.
        Prompt::message(settled.message(), MsgIcon::Warning, MsgButtons::Ok, kTitle);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisStd"), sql, step);
    }
}

} // namespace zy::dispo
