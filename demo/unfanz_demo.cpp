/*
 * Writes demo accident reports into tblUnfAnz. It takes the first two active employees (positive
 * persnr, no aus value) in order of Fil, then persnr, and inserts one row per kReports entry,
 * handing the employees out in turn. All dates are counted back from Clock::today(), so the
 * reports move with the clock.
 */
#include "demo/unfanz_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "platform/clock.h"

namespace zy::demo {

namespace {

using tools::kInstallation;

struct Report {
    // Days before today on which the accident happened; it gives both the report date and the day
    // and month columns.
    int daysAgo;
    int weeks;       // U40
    bool deadly;     // U24A ticked means "NEIN": not deadly
    int hour, minute;
    // When false, the accident year column is written as NULL.
    bool withYear;
    const char *place;
    const char *story;
    const char *bodyParts;
    const char *injury;
    // An empty witness also sets the flag column that follows the witness text.
    const char *witness;
    const char *doctor;
    const char *department;
};

// The third entry has neither a year nor a witness.
const Report kReports[] = {
    {40, 6, false, 9, 30, true, "Lager Halle 2, Industriestraße 12, 40213 Düsseldorf",
     "Beim Abladen einer Palette rutschte der Mitarbeiter auf der nassen Rampe aus und stürzte auf die linke Hand.",
     "linke Hand", "Prellung, Verdacht auf Bruch", "Peter Krause, Industriestraße 12, 40213 Düsseldorf",
     "Dr. med. Sommer, Kölner Str. 3, 40211 Düsseldorf", "Lager"},
    {12, 2, false, 14, 5, true, "Montagehalle, Am Hafen 7, 47119 Duisburg",
     "Beim Schneiden von Kartonagen glitt das Messer ab.", "rechter Zeigefinger", "Schnittwunde",
     "Maria Lenz, Am Hafen 7, 47119 Duisburg", "Ev. Krankenhaus Duisburg-Nord", "Verpackung"},
    {3, 0, false, 7, 45, false, "Werkstor, Am Hafen 7, 47119 Duisburg",
     "Auf dem Weg zur Stechuhr über eine Bordsteinkante gestolpert.", "rechtes Knie", "Schürfwunde", "",
     "Betriebsarzt", "Produktion"},
};

} // namespace

void fillAccidentReports(const QSqlDatabase &db)
{
    QList<std::pair<int, int>> employees;
    {
        // LIMIT 2 means the three reports are shared among at most two employees.
        db::Result r = db::exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE (persnr > 0) AND (aus IS NULL) "
                                                   "ORDER BY Fil, persnr LIMIT 2"));
        while (r.next())
            employees << std::pair{db::value(r, 0).toInt(), db::value(r, 1).toInt()};
    }
    // With no employee the modulo below would divide by zero, so nothing is written.
    if (employees.isEmpty())
        return;
    const QDate today = Clock::today();
    tools::Insert insert(db, QStringLiteral("INSERT INTO Zy.tblUnfAnz (SN, persnr, Fil, UADatum, WhoChngUSRIDX, U40, U24A, "
                                            "U27A, U27B, U27C, U27D, U27E, U31, U38, U39A, U21, U22, U36, U37A, U23, U14, "
                                            "U28A, U28B, U28C, U28D, U28E, U20A) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int n = 0;
    for (const Report &r : kReports) {
        // Round robin: with two employees, reports 0 and 2 go to the first and report 1 to the
        // second; with one, all three go to it.
        const auto &[persnr, fil] = employees.at(n++ % employees.size());
        const QDate day = today.addDays(-r.daysAgo);
        // A null QVariant of type int, so NULL is bound for the year column.
        const QVariant year = r.withYear ? QVariant(day.year()) : QVariant(QMetaType::fromType<int>());
        // Values follow the column list: U27A to U27E take day, month, year, hour and minute; U24A
        // is 0 for a deadly accident; U37A is 1 when the witness is empty; U28C to U28E repeat day
        // and month with the hour plus one, so an accident at 9:30 gives 10.
        insert.run({kInstallation, persnr, fil, day, 1, r.weeks, r.deadly ? 0 : 1, day.day(), day.month(), year, r.hour,
                    r.minute, QString::fromUtf8(r.place), QString::fromUtf8(r.story), 0, QString::fromUtf8(r.bodyParts),
                    QString::fromUtf8(r.injury), QString::fromUtf8(r.witness), r.witness[0] ? 0 : 1,
                    QString::fromUtf8(r.doctor), QString::fromUtf8(r.department), 0, 1, day.day(), day.month(),
                    r.hour + 1, 1});
    }
}

} // namespace zy::demo
