/*
 * Seeds demo records on branch 1. For the applicant table and the client table, it gives the
 * lowest-numbered person one appointment a week from today, unless that person already has one. It
 * then passes the lowest-numbered employee with at least two history entries to the registered
 * procedure prcPHistNeu.
 */
#include "database/demo/personnel_demo.h"

#include "database/db.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"

#include <QDate>

namespace zy::demo {

void fillPersonnelExamples(const QSqlDatabase &db)
{
    const QDate today = Clock::today();
    // Each tuple holds the persons table, its appointments table and the topic text. The table
    // names are spliced into the SQL with arg(), so only fixed literals belong here.
    for (const auto &[persons, appointments, topic] :
         {std::tuple{"tblBew", "BETermine", "Vorstellungsgespräch"}, std::tuple{"tblKlienten", "KLTermine", "Beratung"}}) {
        const QVariant first =
            db::scalar(db, QStringLiteral("SELECT MIN(persnr) FROM Zy.%1 WHERE Fil = 1").arg(QLatin1String(persons)));
        // MIN over no rows yields NULL, so an empty persons table skips that pair.
        if (!first.isValid() || first.isNull())
            continue;
        const bool has = db::scalar(db,
                                    QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE persnr = ? AND Fil = 1")
                                        .arg(QLatin1String(appointments)),
                                    {first})
                             .toInt()
                         > 0;
        // The existence check keeps a repeated run from adding a second appointment.
        if (!has)
            db::exec(db,
                     QStringLiteral("INSERT INTO Zy.%1 (SN, persnr, Fil, USRIDX, Termin1D, Termin1Z, Termin1Info, "
                                    "Termin1OK) VALUES (1, ?, 1, 1, ?, '10:00', ?, 0)")
                         .arg(QLatin1String(appointments)),
                     {first, today.addDays(7), QString::fromUtf8(topic)});
    }

    // An employee with several entries gets a future one.
    const QVariant employee = db::scalar(
        db, QStringLiteral("SELECT MIN(persnr) FROM (SELECT persnr FROM Zy.tblPHist WHERE Fil = 1 GROUP BY persnr "
                           "HAVING COUNT(*) >= 2) x"));
    if (employee.isValid() && !employee.isNull()) {
        // Goes to the first of the month and then forward two months, so any day in November gives
        // January 1 of the next year.
        const QDate future = QDate(today.year(), today.month(), 1).addMonths(2);
        db::Procedures::call(db, QStringLiteral("prcPHistNeu"),
                             {{QStringLiteral("lngPNr"), employee},
                              {QStringLiteral("lngMandant"), 1},
                              {QStringLiteral("HDatum"), future},
                              {QStringLiteral("lngUSRIDX"), 1},
                              {QStringLiteral("lngSN"), 1}});
    }
}

} // namespace zy::demo
