/*
 * Runs stored procedures through db::Procedures on each engine that test::engines() yields. It
 * covers the group-right lookup, the checks on procedure names and parameters, the CALL text built
 * for a call, and the employee states of a period. The fixture's grant writes rights rows
 * directly, and right looks them up with the same group serial 1.
 */
#include "database/procedures/registry.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>

using namespace zy;

class Procedures : public test::DbTest {
protected:
    // GrpSN is always 1, the lngGrpSN that right passes, so a row is told apart only by group,
    // menu id and Mandant.
    void grant(int grp, int menId, int mandant, const QVariant &recht)
    {
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (?, 1, ?, ?, ?)"),
                 {grp, menId, mandant, recht});
    }
    QVariant right(int menId, int mandant, int grp)
    {
        const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcGetGrpRecht"),
                                                      {{QStringLiteral("lngMenID"), menId},
                                                       {QStringLiteral("lngMandant"), mandant},
                                                       {QStringLiteral("lngGrpID"), grp},
                                                       {QStringLiteral("lngGrpSN"), 1}});
        EXPECT_EQ(r.columns.size(), 1);
        // An empty result gives an invalid QVariant, which keeps "no row" apart from a row whose
        // Recht is null.
        return r.isEmpty() ? QVariant() : r.value(0, 0);
    }
};

TEST_P(Procedures, GroupRightOfTheBranchWinsOverEveryBranch)
{
    grant(3, 101, 0, 1);
    grant(3, 101, 7, 0);
    // Menu 201's only row holds a null right, so the lookup returns a null value rather than an
    // invalid one.
    grant(3, 201, 0, vb::Null());
    EXPECT_EQ(right(101, 7, 3).toInt(), 0);   // own row of branch 7
    EXPECT_EQ(right(101, 2, 3).toInt(), 1);   // every-branch row
    EXPECT_FALSE(right(101, 2, 4).isValid()); // other group: no row
    EXPECT_TRUE(vb::isNull(right(201, 2, 3)));
}

TEST_P(Procedures, CallsAreCheckedByNameAndType)
{
    // The lookup by name ignores case and needs no schema prefix.
    EXPECT_TRUE(db::Procedures::exists(QStringLiteral("PRCGETGRPRECHT")));
    // An unknown procedure, an unknown parameter name, or a text where a number is expected each
    // throws DbError.
    EXPECT_THROW(db::Procedures::call(conn, QStringLiteral("Zy.prcGibtsNicht"), {}), db::DbError);
    EXPECT_THROW(db::Procedures::call(conn, QStringLiteral("prcGetGrpRecht"), {{QStringLiteral("lngFoo"), 1}}),
                 db::DbError);
    EXPECT_THROW(db::Procedures::call(conn, QStringLiteral("prcGetGrpRecht"),
                                      {{QStringLiteral("lngMenID"), QStringLiteral("abc")}}),
                 db::DbError);
    // callText prefixes the schema and lists just the given parameters, in the given order, each
    // as a placeholder.
    EXPECT_EQ(db::Procedures::callText(QStringLiteral("prcGetGrpRecht"),
                                       {{QStringLiteral("lngMenID"), 5}, {QStringLiteral("lngMandant"), 1}}),
              QStringLiteral("CALL Zy.prcGetGrpRecht (lngMenID=?, lngMandant=?);"));
}

// This instantiation also covers the TEST_P defined after it.
INSTANTIATE_TEST_SUITE_P(Engines, Procedures, testing::ValuesIn(test::engines()), test::engineName);

// The states of a month: each active employee at the month's first day, and once more for
// an entry that starts within the month; the branch unless 999999.
TEST_P(Procedures, EmployeeStatesOfAPeriod)
{
    // Employee 3 enters only after the period, and the history row gives employee 1 a new kk
    // within the month.
    test::insertRow(conn, "tblPers", {{"persnr", 1}, {"Fil", 1}, {"name", "A"}, {"kk", "AOK"}, {"ein", QDate(2020, 1, 1)}});
    test::insertRow(conn, "tblPers", {{"persnr", 2}, {"Fil", 2}, {"name", "B"}, {"ein", QDate(2020, 1, 1)}});
    test::insertRow(conn, "tblPers", {{"persnr", 3}, {"Fil", 1}, {"name", "C"}, {"ein", QDate(2027, 1, 1)}});
    test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 1}, {"Fil", 1}, {"GDatum", QDate(2026, 12, 15)}, {"kk", "TK"}});
    auto states = [&](int branch) {
        QStringList out;
        const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcPHistGetAll"),
                                                      {{QStringLiteral("lngMandant"), branch},
                                                       {QStringLiteral("datD1"), QDate(2026, 12, 1)},
                                                       {QStringLiteral("datD2"), QDate(2026, 12, 31)},
                                                       {QStringLiteral("HDatum"), QDate(2026, 12, 1)}});
        // Sorting the "persnr:kk" texts makes the check independent of the procedure's row order.
        for (int i = 0; i < r.rows.size(); ++i)
            out << r.value(i, QStringLiteral("persnr")).toString() + QLatin1Char(':') + r.value(i, QStringLiteral("kk")).toString();
        out.sort();
        return out;
    };
    // Branch 1 lists employee 1 twice: with AOK at the month's first day and with TK from the
    // history entry. 999999 adds employee 2 of branch 2, whose missing kk reads as an empty text.
    EXPECT_EQ(states(1), (QStringList{QStringLiteral("1:AOK"), QStringLiteral("1:TK")}));
    EXPECT_EQ(states(999999), (QStringList{QStringLiteral("1:AOK"), QStringLiteral("1:TK"), QStringLiteral("2:")}));
}
