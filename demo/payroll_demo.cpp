/*
 * Writes the demo payroll program's files through tools::writeStoreFile. For each branch, treated
 * as a payroll client, it writes last year's and this year's year files holding one Lohnkonto row
 * per employee and month, plus this year's client file listing the personnel numbers. It then
 * writes one master file with no rows. Paths come from fktAbrVoksDatei with kinds 1, 0 and 2. It
 * also writes a few RTF mail-merge templates where none exist yet.
 */
#include "demo/payroll_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "services/zyabr/clsZyAbr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cmath>

namespace zy::demo {

namespace {

// A missing amount becomes a null QVariant of type double rather than an invalid QVariant.
QVariant amountOrNull(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()); }

using tools::round2;

} // namespace

QString payrollFolder(const QString &dataDir) { return QDir(dataDir).filePath(QStringLiteral("Lohnprogramm")); }

void writePayrollYearFile(const QString &path, const std::vector<LohnkontoRow> &rows)
{
    // The callback fills the store's database; only Lohnkonto gets rows here.
    tools::writeStoreFile(path, schema::Store::Payroll, [&rows](const QSqlDatabase &d) {
        // The seven values are positional: number, year, month and the four amounts, in the
        // table's column order.
        tools::Insert insert(d, QStringLiteral("INSERT INTO Lohnkonto VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const LohnkontoRow &r : rows)
            insert.run({r.personalNr, r.jahr, r.monat, amountOrNull(r.bruttolohn), amountOrNull(r.sachbezuege),
                        amountOrNull(r.sonstigerBezug), amountOrNull(r.vwlZuschussAG)});
    });
}

void writePayroll(const QSqlDatabase &db, const QString &base, quint32 seed)
{
    struct Employee {
        int persnr;
        std::optional<double> rate, salary, hours;
    };
    // QMap iterates branches in ascending order and the query orders employees by persnr, so the
    // Rng is consumed in a fixed sequence.
    QMap<int, std::vector<Employee>> byClient;
    {
        db::Result r = db::exec(db, QStringLiteral("SELECT persnr, Fil, stdlohn, gehalt, std FROM Zy.tblPers ORDER BY Fil, persnr"));
        while (r.next()) {
            const QSqlQuery &q = r.query();
            // A Null column becomes nullopt; any other value is read as a double.
            auto opt = [&q](int c) { return q.value(c).isNull() ? std::nullopt : std::optional(q.value(c).toDouble()); };
            byClient[q.value(1).toInt()].push_back({q.value(0).toInt(), opt(2), opt(3), opt(4)});
        }
    }
    tools::Rng rng(seed);
    const QDate today = Clock::today();
    for (auto it = byClient.cbegin(); it != byClient.cend(); ++it) {
        const int client = it.key();
        // Last year covers twelve months, and this year stops at the current month.
        for (int year : {today.year() - 1, today.year()}) {
            std::vector<LohnkontoRow> rows;
            const int lastMonth = year == today.year() ? today.month() : 12;
            for (const Employee &e : it.value()) {
                // Some take a company ticket, some a savings contract.
                const bool inKind = rng.chance(20);
                const bool savings = rng.chance(30);
                for (int month = 1; month <= lastMonth; ++month) {
                    LohnkontoRow row{e.persnr, year, month, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
                    if (e.salary) {
                        // Salaried employees get the same gross amount every month, with no draw.
                        row.bruttolohn = *e.salary;
                    } else {
                        // Hours default to 160 and are scaled by a factor from 0.90 to 1.10. For
                        // example, 150 hours with a draw of 10 gives 150 hours, and at a rate of
                        // 12 the gross is 1800.00. The rate defaults to 13.0.
                        const double monthHours = e.hours.value_or(160.0) * (0.9 + rng.below(21) / 100.0);
                        row.bruttolohn = round2(monthHours * e.rate.value_or(13.0));
                    }
                    if (inKind)
                        row.sachbezuege = 50.0;
                    // The chance is drawn only in November, because of short-circuiting. A bonus
                    // of 40% of that month's gross follows half the time.
                    if (month == 11 && rng.chance(50))
                        row.sonstigerBezug = round2(*row.bruttolohn * 0.4);
                    if (savings)
                        row.vwlZuschussAG = 26.59;
                    rows.push_back(row);
                }
            }
            writePayrollYearFile(fktAbrVoksDatei(base, 1, client, year), rows);
        }
        // The client file for the current year holds only the personnel numbers of the branch's
        // employees.
        tools::writeStoreFile(fktAbrVoksDatei(base, 0, client, today.year()), schema::Store::Payroll, [&it](const QSqlDatabase &d) {
            tools::Insert insert(d, QStringLiteral("INSERT INTO \"Personal-Daten\" (\"Personal-Nr\") VALUES (?)"));
            for (const Employee &e : it.value())
                insert.run({e.persnr});
        });
    }
    // The master file uses client 0 and its tables stay empty.
    tools::writeStoreFile(fktAbrVoksDatei(base, 2, 0, today.year()), schema::Store::Payroll, [](const QSqlDatabase &) {});
}

void writeMailMergeTemplates(const QString &folder)
{
    // Plain RTF texts: any word processor opens them.
    const struct {
        const char *name;
        const char *rtf;
    } templates[] = {
        {"Anschreiben.dot", "{\\rtf1\\ansi Sehr geehrte Damen und Herren,\\par}\n"},
        {"Einladung Vorstellungsgespraech.dot", "{\\rtf1\\ansi Wir laden Sie zu einem Gespr\\'e4ch ein.\\par}\n"},
        {"Geburtstag.DOT", "{\\rtf1\\ansi Herzlichen Gl\\'fcckwunsch zum Geburtstag!\\par}\n"},
    };
    // The texts are plain ASCII, with special characters written as RTF escapes; a template file
    // that already exists is left unchanged.
    for (const auto &t : templates)
        tools::writeOnce(QDir(folder).filePath(QString::fromLatin1(t.name)), [&t](const QString &draft) {
            tools::writeDraft(draft, QByteArray(t.rtf));
        });
}

} // namespace zy::demo
