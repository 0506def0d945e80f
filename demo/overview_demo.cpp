/*
 * Sets the employee rates of every assignment and derives collective-order links, invoices and
 * internal settlement vouchers from existing rows, each in a single set-based statement. Rows are
 * chosen by remainders of their IDs. Only the hourly wage depends on the seed; the invoice fields
 * depend on today's date.
 */
#include "demo/overview_demo.h"

#include "database/db.h"
#include "platform/clock.h"

#include <QDate>

namespace zy::demo {

void fillOverview(const QSqlDatabase &db, quint32 seed)
{
    // The shift is 0 to 6. For example, seed 10 gives shift 3: ID 6 then gets no wage because
    // (6+3) % 9 = 0, and ID 7 gets 12.5 + 10 % 6 = 16.5.
    const int shift = int(seed % 7);
    // Rates: an hourly wage for most, an agreed amount for every tenth.
    db::exec(db, QStringLiteral("UPDATE Zy.Auftrage SET MAStdLohn = CASE WHEN (ID + ?) % 9 = 0 THEN NULL ELSE 12.5 + (ID + ?) % 6 END, "
                                "MAleist03 = CASE WHEN ID % 3 = 0 THEN 1.5 END, MAleist05 = CASE WHEN ID % 4 = 0 THEN 8 END, "
                                "VgBetr = CASE WHEN ID % 10 = 0 THEN 450 END, MAleist31 = CASE WHEN ID % 5 = 0 THEN 1 END, "
                                "MAleist01 = CASE WHEN ID % 2 = 0 THEN 8 END"),
             {shift, shift});
    // SAufKey runs from 1 to 5, taken from ID % 5.
    db::exec(db, QStringLiteral("INSERT INTO Zy.tblSammelAufL (SAufKey, SNL, SN, ID, FilA) "
                                "SELECT ID % 5 + 1, 1, 1, ID, FilA FROM Zy.Auftrage WHERE ID % 4 = 0"));
    const QDate today = Clock::today();
    // Only assignments that started before today are invoiced. The invoice number is 50000 + ID,
    // and an ID divisible by 12, half of the sixth-ID rows, also gets an "R-" external number.
    db::exec(db,
             QStringLiteral("INSERT INTO Zy.tblReDat (SN, nr, gruppe, Jahr, monat, KW, ID, FilA, renr, renrex, FilRechnung) "
                            "SELECT 1, nr, gruppe, ?, ?, ?, ID, FilA, 50000 + ID, CASE WHEN ID % 12 = 0 THEN 'R-' || "
                            "CAST(50000 + ID AS TEXT) END, FilA FROM Zy.Auftrage WHERE ID % 6 = 0 AND \"start\" < ?"),
             {today.year(), today.month(), today.weekNumber(), today});
    db::exec(db, QStringLiteral("INSERT INTO Zy.tblVBDat (SN, ID, FilA, renr, FilRechnung, Betrag) "
                                "SELECT 1, ID, FilA, 80000 + ID, FilA, 120 FROM Zy.tblIntUeberl WHERE ID % 5 = 0"));
}

} // namespace zy::demo
