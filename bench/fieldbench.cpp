/*
 * Times work on the master record form: loading one employee with and without a photo, refilling
 * three selection lists, and the vacation correction for two employees in turn. All benchmarks
 * share one Run per office; each opens the session first and skips with an error if that fails.
 * twoEmployees finds the lowest- and highest-numbered employees of branch 1 who have an entry date
 * and account rows, together with each one's latest account year. Every benchmark reports
 * statements per iteration through reportStatements.
 */
#include "bench/fieldbench.h"
#include "bench/sessionrun.h"
#include "bench/statementcount.h"

#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/urlkorr.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/fieldrules.h"
#include "personnel/record/frmPersonal.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>


namespace zybench {

namespace {

// A persnr of zero marks a Person not yet found.
struct Person {
    qint32 persnr = 0;
    qint32 fil = 0;
    int year = 0;
};

// Two employees of branch 1 with account rows: the first and the last by number.
std::pair<Person, Person> twoEmployees()
{
    const QSqlDatabase db = zy::session().cnADO();
    Person first, last;
    zy::db::Result q = zy::db::exec(
        db, QStringLiteral("SELECT p.persnr, p.Fil, MAX(a.jahr) FROM Zy.tblPers p JOIN Zy.AZKto a ON a.persnr = p.persnr "
                           "AND a.Fil = p.Fil WHERE p.Fil = 1 AND p.ein IS NOT NULL GROUP BY p.persnr, p.Fil "
                           "ORDER BY p.persnr"));
    // Rows come sorted by number, so the first row stays in first while every row overwrites last.
    // With one match both are the same employee; with none, both keep persnr 0.
    while (q.next()) {
        const Person p{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
        if (!first.persnr)
            first = p;
        last = p;
    }
    return {first, last};
}

// Draws a 200×260 gradient, saves it as a JPEG at quality 95, and pads it with zero bytes up to
// size. For example, a 30000-byte JPEG asked for 40960 gets 10960 zeros appended; a larger JPEG is
// returned unpadded.
QByteArray photo(qint64 size)
{
    QImage image(200, 260, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

void benchFieldLoad(benchmark::State &state, const Run *run, bool withPhoto)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    // Only the first employee is loaded here; other is not needed.
    const auto [person, other] = twoEmployees();
    (void)other;
    const QSqlDatabase db = zy::session().cnADO();
    // The photo is written before the warm-up load, so every timed load reads the same blob. The
    // ohneFoto case writes an empty byte array, not NULL.
    zy::db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=? AND Fil=?"),
                 {withPhoto ? QVariant(photo(40 * 1024)) : QVariant(QByteArray()), person.persnr, person.fil});
    // Every measured load finds the person shown already, the first one too.
    zy::fktPerPNr(person.persnr, person.fil);
    QCoreApplication::processEvents();
    const quint64 before = zy::db::statementCount();
    for (auto _ : state) {
        zy::fktPerPNr(person.persnr, person.fil);
        QCoreApplication::processEvents();
    }
    reportStatements(state, before);
    // Takes the photo out again, leaving Bild NULL in both cases.
    zy::db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET Bild=NULL WHERE persnr=? AND Fil=?"),
                 {person.persnr, person.fil});
}

// refill is one of the personal list refill functions, called on the existing form instance each
// iteration.
void benchRefill(benchmark::State &state, const Run *run, void (*refill)(zy::frmPersonal *))
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    zy::frmPersonal *form = zy::frmPersonal::instance();
    const quint64 before = zy::db::statementCount();
    for (auto _ : state)
        refill(form);
    reportStatements(state, before);
}

// The correction of the first and of the last employee in turn, up to the question.
void benchCorrection(benchmark::State &state, const Run *run)
{
    if (!run->open()) {
        state.SkipWithError("Die Sitzung konnte nicht geöffnet werden.");
        return;
    }
    const auto [first, last] = twoEmployees();
    const quint64 before = zy::db::statementCount();
    bool odd = false;
    for (auto _ : state) {
        // odd flips before each use, so iterations 1, 3, 5 … take first and iterations 2, 4 … take
        // last.
        const Person &p = (odd = !odd) ? first : last;
        zy::fktPerUrlKorr(p.persnr, p.fil, p.year);
    }
    reportStatements(state, before);
}

} // namespace

void registerFieldRules(const QString &office, std::function<bool()> open)
{
    const Run *run = keepRun(office, std::move(open));
    // Builds names of the form what/office; suffixes are appended for the photo and list variants.
    const auto name = [&](const char *what) { return QStringLiteral("%1/%2").arg(QLatin1String(what), office).toStdString(); };
    const std::string withPhoto = name("fktPerPNr") + "/Foto", without = name("fktPerPNr") + "/ohneFoto";
    const std::string banks = name("Nachfuellen") + "/Banken", offices = name("Nachfuellen") + "/Finanzaemter",
                      municipalities = name("Nachfuellen") + "/Gemeinden";
    const std::string correction = name("fktPerUrlKorr");
    // Six benchmarks on one Run, each in real time with five repetitions and only aggregates
    // reported; the iteration count is left to the library.
    for (auto *b : {benchmark::RegisterBenchmark(withPhoto.c_str(), benchFieldLoad, run, true),
                    benchmark::RegisterBenchmark(without.c_str(), benchFieldLoad, run, false),
                    benchmark::RegisterBenchmark(banks.c_str(), benchRefill, run, &zy::personal::refillBanks),
                    benchmark::RegisterBenchmark(offices.c_str(), benchRefill, run, &zy::personal::refillTaxOffices),
                    benchmark::RegisterBenchmark(municipalities.c_str(), benchRefill, run,
                                                 &zy::personal::refillMunicipalities),
                    benchmark::RegisterBenchmark(correction.c_str(), benchCorrection, run)})
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace zybench
