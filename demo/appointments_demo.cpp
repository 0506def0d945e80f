/*
 * Adds appointment rows and assignment data around the persons already in the database, and writes
 * the letter PDFs that some of those appointments point to. fillAppointmentExtras draws every
 * random value from one Rng seeded from the caller's seed. Its steps therefore run in a fixed
 * order: customer appointments, prospect appointments, letters, then leavers. Moving a step or
 * adding a draw changes every row produced after it. attachLetters only stores paths, while
 * writeAppointmentDocuments creates files at the same paths through letterPath, so both depend on
 * kLetters.
 */
#include "demo/appointments_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "platform/clock.h"
#include "platform/pdfform.h"

#include <array>

namespace zy::demo {

using tools::BatchInsert;
using tools::Rng;

namespace {

using tools::kInstallation;
// Total number of letter files. attachLetters gives each of its two tables kLetters / 2 of them.
// When both tables have at least three rows, employees get letters 1–3 and applicants get letters
// 4–6.
constexpr int kLetters = 6;

// Path of letter n below the installation folder. attachLetters stores this path in the Dokument
// column and writeAppointmentDocuments creates the file there, so both always name the same file
// for the same n.
QString letterPath(const QString &installationFolder, int n)
{
    return QDir(installationFolder).filePath(QStringLiteral("Termine/Terminbrief_%1.pdf").arg(n));
}

// Runs sql and collects the first two columns of each row as int pairs, such as (nr, gruppe) or
// (TerminID, SN). The result keeps the query's ORDER BY order, which keeps the random draws over
// the rows reproducible.
QList<QPair<int, int>> keys(const QSqlDatabase &db, const QString &sql)
{
    QList<QPair<int, int>> out;
    db::Result q = db::exec(db, sql);
    while (q.next())
        out << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

const std::array<const char *, 6> kCustomerTopics{"Besuch beim Kunden",         "Angebot nachfassen",
                                                  "Rahmenvertrag verlängern",   "Rückruf Personalleitung",
                                                  "Bedarf für das Frühjahr",    "Rechnungsrückfrage klären"};

// Each row from keySql is kept when rng.chance(40) succeeds and then gets one to three
// appointments in table. Each appointment falls between 90 days before and 45 days after today, at
// a whole hour drawn by rng.between(8, 17), and its owner is a random active user.
void fillCustomerAppointments(const QSqlDatabase &db, Rng &rng, const char *table, const QString &keySql,
                              const QList<int> &owners, const QDate &today)
{
    BatchInsert insert(db, table,
                       {QStringLiteral("SN"), QStringLiteral("nr"), QStringLiteral("gruppe"), QStringLiteral("USRIDX"),
                        QStringLiteral("Termin1D"), QStringLiteral("Termin1Z"), QStringLiteral("Termin1Info"),
                        QStringLiteral("Termin1OK")},
                       50);
    for (const auto &[nr, gruppe] : keys(db, keySql)) {
        if (!rng.chance(40))
            continue;
        for (int n = rng.between(1, 3); n > 0; --n) {
            const QDate day = today.addDays(rng.between(-90, 45));
            // The hour is zero-padded to two digits, so 9 becomes "09:00:00". rng.chance(80) is
            // drawn only for days before today, so the number of draws depends on the day.
            // Appointments today or later are never marked done.
            insert.add({kInstallation, nr, gruppe, rng.pick(owners), day,
                        QStringLiteral("%1:00:00").arg(rng.between(8, 17), 2, 10, QLatin1Char('0')),
                        QString::fromUtf8(rng.pick(kCustomerTopics)), day < today && rng.chance(80) ? 1 : 0});
        }
    }
    // Called once after the loop so that the last batch, which may hold fewer than 50 rows, is
    // sent as well.
    insert.finish();
}

// The first appointments of employees and applicants get a letter each.
void attachLetters(const QSqlDatabase &db, const QString &installationFolder)
{
    // Without an installation folder there is no path to store, so no appointment gets a letter.
    if (installationFolder.isEmpty())
        return;
    // n keeps counting across both tables, so the applicants' letters are numbered after the
    // employees' letters.
    int n = 1;
    for (const char *table : {"MATermine", "BETermine"}) {
        const QList<QPair<int, int>> first = keys(
            db, QStringLiteral("SELECT TerminID, SN FROM Zy.%1 ORDER BY TerminID").arg(QLatin1String(table)));
        // At most kLetters / 2 (three) appointments per table get a letter, lowest TerminID first.
        // A table with fewer rows uses fewer numbers, and the next table's numbering starts
        // earlier.
        for (int i = 0; i < first.size() && i < kLetters / 2; ++i, ++n)
            db::exec(db, QStringLiteral("UPDATE Zy.%1 SET Dokument=? WHERE TerminID=? AND SN=?").arg(QLatin1String(table)),
                     {letterPath(installationFolder, n), first[i].first, first[i].second});
    }
}

// A few employees who left or leave: an assignment and a disposition entry run on past
// the exit date, as the check beside it finds them.
void fillRunningPastExit(const QSqlDatabase &db, Rng &rng, const QList<int> &owners)
{
    struct Leaver {
        int persnr;
        int fil;
        QDate exit;
    };
    QList<Leaver> leavers;
    {
        // Leavers who worked on orders already: one without any stays so for the deletion.
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, aus FROM Zy.tblPers p WHERE aus IS NOT NULL AND EXISTS "
                                                   "(SELECT 1 FROM Zy.Auftrage a WHERE a.persnr = p.persnr AND a.Fil = p.Fil) "
                                                   "ORDER BY Fil, persnr"));
        // Each qualifying leaver is taken when rng.chance(50) succeeds, and the loop stops at six.
        // The query's ordering keeps the selection the same for the same seed.
        while (q.next() && leavers.size() < 6)
            if (rng.chance(50))
                leavers.append({q.value(0).toInt(), q.value(1).toInt(), db::dateOf(q.value(2))});
    }
    // New assignment IDs continue after the current maximum. On an empty table MAX returns null,
    // which toInt turns into 0, so numbering starts at 1.
    int nextId = db::scalar(db, QStringLiteral("SELECT MAX(ID) FROM Zy.Auftrage")).toInt() + 1;
    for (int i = 0; i < leavers.size(); ++i) {
        const Leaver &l = leavers[i];
        // Each assignment starts two months before the exit date. Leavers at even positions get an
        // end one month after the exit. Those at odd positions get a null end, so both kinds of
        // overrun occur.
        db::exec(db, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, arbort) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {nextId++, l.fil, l.persnr, l.fil, l.exit.addMonths(-2),
                  i % 2 ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(l.exit.addMonths(1)), QStringLiteral("Lager")});
        // The disposition entry runs from three days before to ten days after the exit date, with
        // status 'D' and a random active owner.
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, status, USRIDX) "
                                    "VALUES (?, ?, ?, ?, ?, 'D', ?)"),
                 {kInstallation, l.persnr, l.fil, l.exit.addDays(-3), l.exit.addDays(10), rng.pick(owners)});
    }
}

} // namespace

void fillAppointmentExtras(const QSqlDatabase &db, quint32 seed, const QString &installationFolder)
{
    Rng rng(seed ^ 0x7E12u);
    const QDate today = Clock::today();
    const QList<int> owners = tools::activeUsers(db);
    // Every appointment and disposition row needs an owner, so with no active user the function
    // returns before drawing anything or writing any row.
    if (owners.isEmpty())
        return;
    fillCustomerAppointments(db, rng, "KDTermine",
                             QStringLiteral("SELECT nr, gruppe FROM Zy.tblDebit ORDER BY nr, gruppe"), owners, today);
    fillCustomerAppointments(db, rng, "INTermine",
                             QStringLiteral("SELECT nr, gruppe FROM Zy.tblInteress ORDER BY nr, gruppe"), owners, today);
    attachLetters(db, installationFolder);
    fillRunningPastExit(db, rng, owners);
}

// Creates letters 1 to kLetters through writeOnce. Each letter is a form template titled with its
// number and has no fields.
void writeAppointmentDocuments(const QString &installationFolder)
{
    for (int n = 1; n <= kLetters; ++n)
        tools::writeOnce(letterPath(installationFolder, n), [n](const QString &draft) {
            pdf::writeFormTemplate(draft, QStringLiteral("Terminbrief %1").arg(n), {});
        });
}

} // namespace zy::demo
