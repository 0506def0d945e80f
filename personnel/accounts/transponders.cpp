/*
 * Creates an employee's next transponder row and checks an edited row before it is saved. A new
 * row gets a placeholder number and starts the day after the latest row ends, or today if the
 * employee has none. It is refused while the latest row is still open. The check refuses a
 * reversed period, and a chip number that another employee holds in an overlapping period.
 */
#include "personnel/accounts/transponders.h"

#include "common/forms/periods.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <stdexcept>

namespace zy {

namespace {

const QString kPlaceholder = QStringLiteral("[Neuer Transponder]");

} // namespace

QVariant fktPerTransponderNeu(const QVariant &varPNr, const QVariant &varMandant)
{
    // Declared outside the try, so the error handler is given the statement that was running when
    // it failed.
    QString sql;
    try {
        const auto key = personOfCall(varPNr, varMandant);
        if (!key || personnel().personKind != 0)
            return {};
        const auto [persnr, fil] = *key;
        const QSqlDatabase db = session().ensureAdo();
        // The latest row by start decides where the new one begins; ties go to the higher
        // GPRZZETrID and then SN.
        sql = QStringLiteral("SELECT TrGiltBis FROM Zy.tblGPRSZE_Transponder WHERE (persnr = ?) AND (Fil = ?) "
                             "ORDER BY TrGiltVon DESC, GPRZZETrID DESC, SN DESC LIMIT 1");
        db::Result latest = db::exec(db, sql, {persnr, fil});
        QDate from = Clock::today();
        if (latest.next()) {
            const QDate end = db::dateOf(latest.value(0));
            if (!end.isValid()) {
                lists::inform(QStringLiteral("Bitte beenden Sie zuerst die Gültigkeit des Transponders!"), MsgIcon::Warning);
                return {};
            }
            // A row ending 30.06.2010 makes the new one start 01.07.2010, so the chain has neither
            // gap nor overlap.
            from = end.addDays(1);
        }
        sql = QStringLiteral("INSERT INTO Zy.tblGPRSZE_Transponder (SN, persnr, Fil, TransponderNr, TrGiltVon) VALUES (?, ?, ?, ?, ?)");
        const QSqlDatabase dao = session().cnDAO();
        // writeForPerson is given the text to show when no transponder was created.
        writeForPerson(
            dao, PersonKind::Employee, persnr, fil,
            [&] { db::exec(dao, sql, {session().psyValue(16), persnr, fil, kPlaceholder, from}); },
            QStringLiteral("Es wurde kein Transponder angelegt."));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerTransponderNeu"), sql, 0);
    }
    return {};
}

// Trims and upper-cases, so " 04aa " and "04AA" name the same chip.
QString transponderNumber(const QString &typed) { return typed.trimmed().toUpper(); }

QString transponderRowProblem(qint64 id, qint64 sn, const QString &number, const QDate &from, const QDate &to)
{
    // Reversed dates are refused before anything else, whatever the number. A missing date on
    // either side skips this test.
    if (from.isValid() && to.isValid() && to < from)
        return periodFaultText(periodOf(QStringLiteral("Zy.tblGPRSZE_Transponder"), QStringLiteral("TrGiltBis")));
    const QString chip = transponderNumber(number);
    // With no number or no start there is nothing to compare, and placeholder rows never clash.
    if (chip.isEmpty() || chip == transponderNumber(kPlaceholder) || !from.isValid())
        return {};
    // Periods overlap when each starts before the other ends (an open end never ends). A
    // row stored before numbers were read as the chip reads them names the chip too.
    QVariantList values{id, sn, chip, from};
    QString sql = QStringLiteral("SELECT o.persnr, o.Fil FROM Zy.tblGPRSZE_Transponder o INNER JOIN Zy.tblGPRSZE_Transponder t "
                                 "ON (t.GPRZZETrID = ?) AND (t.SN = ?) "
                                 "WHERE (UPPER(TRIM(o.TransponderNr)) = ?) AND NOT ((o.persnr = t.persnr) AND (o.Fil = t.Fil)) "
                                 "AND ((o.TrGiltBis IS NULL) OR (o.TrGiltBis >= ?))");
    // Without an end the row stays open, so every other holder's row that has not ended before
    // from clashes.
    if (to.isValid()) {
        sql += QStringLiteral(" AND (o.TrGiltVon <= ?)");
        values << to;
    }
    db::Result other = db::exec(session().ensureAdo(), sql, values);
    if (!other.next())
        return {};
    // Names the first other holder found as persnr.Fil, e.g. "Mitarbeiter 1.1".
    return QStringLiteral("Der Transponder %1 ist in dieser Zeit an Mitarbeiter %2.%3 ausgegeben.")
        .arg(chip, other.value(0).toString(), other.value(1).toString());
}

} // namespace zy
