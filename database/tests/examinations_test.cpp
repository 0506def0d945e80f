/*
 * Checks the stored procedure Zy.prcGUntTermin, which enters one reminder appointment into
 * Zy.MATermine, once for every engine from test::engines(). The fixture's call fixes branch,
 * serial and user so the first test can find each of them in its own column. The second test
 * checks that a missing employee or a missing day writes no row.
 */
#include "database/procedures/registry.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class GUntTermin : public test::DbTest {
protected:
    // Branch 3, SN 16 and user 4 differ from each other and from the employee number 7, so each
    // checked column (Fil, SN, USRIDX) proves it received the right argument.
    void call(const QVariant &persnr, const QVariant &day, const QVariant &text)
    {
        db::Procedures::call(conn, QStringLiteral("Zy.prcGUntTermin"),
                             {{QStringLiteral("lngPNr"), persnr},
                              {QStringLiteral("lngMandant"), 3},
                              {QStringLiteral("datD1"), day},
                              {QStringLiteral("strText"), text},
                              {QStringLiteral("lngSN"), 16},
                              {QStringLiteral("lngUSRIDX"), 4}});
    }
    // Counts every row of the table, not just one employee's, so zero means neither call wrote
    // anything.
    int count() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.MATermine")).toInt(); }
};

// One open appointment of the employee for the user on the day; the text arrives as
// typed, quote and umlauts included.
TEST_P(GUntTermin, EntersOneAppointmentOfTheEmployee)
{
    const QString text = QStringLiteral("Erinnerungstermin G-Untersuchung: O'Brien's G 25 (Lärm) läuft aus am 31.03.2024");
    call(7, QDate(2024, 2, 29), text);
    db::Result r = db::exec(conn, QStringLiteral("SELECT SN, persnr, Fil, USRIDX, Termin1D, Termin1Info, Termin1OK "
                                                 "FROM Zy.MATermine"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(db::value(r, 0).toInt(), 16);
    EXPECT_EQ(db::value(r, 1).toInt(), 7);
    EXPECT_EQ(db::value(r, 2).toInt(), 3);
    EXPECT_EQ(db::value(r, 3).toInt(), 4);
    EXPECT_EQ(db::dateOf(db::value(r, 4)), QDate(2024, 2, 29));
    EXPECT_EQ(db::value(r, 5).toString(), text);
    // Termin1OK 0: the appointment is entered as still open.
    EXPECT_EQ(db::value(r, 6).toInt(), 0);
    EXPECT_FALSE(r.next());
}

TEST_P(GUntTermin, NothingWithoutEmployeeOrDay)
{
    // Each call lacks exactly one required input: first the employee, then the day.
    call(QVariant(), QDate(2024, 2, 29), QStringLiteral("x"));
    call(7, QVariant(), QStringLiteral("x"));
    EXPECT_EQ(count(), 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GUntTermin, testing::ValuesIn(test::engines()), test::engineName);
