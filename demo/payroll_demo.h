#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace zy::demo {

// The demo's folder of the payroll program's files (settings row 35).
QString payrollFolder(const QString &dataDir);

// A row of the payroll program's table Lohnkonto; nullopt is Null.
struct LohnkontoRow {
    int personalNr;
    int jahr;
    int monat;
    std::optional<double> bruttolohn, sachbezuege, sonstigerBezug, vwlZuschussAG;
};

// A year file of a client holding these rows (and the program's other tables, empty),
// written as a draft that replaces the file in one step. Throws zy::db::DbError.
void writePayrollYearFile(const QString &path, const std::vector<LohnkontoRow> &rows);

// The payroll files of the demo office under `base`: per branch as the payroll client,
// this year and last year, a Lohnkonto row per employee and month (gross near hours
// times rate, or the salary; some payments in kind and savings subsidies, Null where
// nothing was paid), the client's file and the master data file. Throws zy::db::DbError.
void writePayroll(const QSqlDatabase &db, const QString &base, quint32 seed);

// A few mail-merge templates (".dot") of our own in the folder; templates already there stay.
void writeMailMergeTemplates(const QString &folder);

} // namespace zy::demo
