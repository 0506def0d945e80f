#include "database/procedures/registry.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Employee 1001 of branch 1 with week rows in March 2024, two pay groups in its history
// and advances; 1002 of branch 1 and 1003 of branch 2 for the insurer additions.
class GrossPayProcedures : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const auto &[tarId, name, plohn] : {std::tuple{1, "E1", 12.5}, std::tuple{2, "E2", 14.0}})
            test::insertRow(conn, "tblTarife", {{"TarID", tarId}, {"SN", 1}, {"TarName", QString::fromLatin1(name)},
                                                {"PLohn", plohn}});
        for (const auto &[kk, name] : {std::pair{"AOK", "AOK Rheinland"}, std::pair{"TK", "Techniker"},
                                       std::pair{"[unbekannt]", "[unbekannt]"}})
            test::insertRow(conn, "Krankenkassen", {{"kk", QString::fromLatin1(kk)}, {"kkBezeichn", QString::fromLatin1(name)}});
        person(1001, 1, QDate(2020, 1, 1), QVariant(), "AOK");
        history(1001, 1, QDate(2020, 1, 1), 1, QVariant(), "AOK");
        history(1001, 1, QDate(2024, 3, 1), 2, 1.5, "AOK");
        history(1001, 1, QDate(2024, 6, 1), 2, 1.5, "TK"); // a new insurer from June
        // Week 10 (4 to 10 March) and week 13 within March.
        week(1001, 3, 10, {8, 8, 8, 8, 6, 0, 0}, {"A", "K", "U", "X", "W", "", ""});
        week(1001, 3, 13, {4, 4, 4, 3, 0, 0, 0}, {"-", "N", "Q", "", "", "", ""});
        week(1001, 3, 13, {9, 9, 9, 9, 9, 9, 9}, {"A", "A", "A", "A", "A", "A", "A"}, 5); // an order row: not a week row
        for (const auto &[amount, confirmed, month] : {std::tuple{100.0, 1, 3}, std::tuple{50.5, 1, 3},
                                                      std::tuple{70.0, 0, 3}, std::tuple{20.0, 1, 4}})
            test::insertRow(conn, "tblAbschlaege", {{"persnr", 1001}, {"Fil", 1}, {"AbschBetrag", amount},
                                                    {"bestaetigt", confirmed}, {"LohnJahr", 2024}, {"LohnMonat", month}});
    }
    void person(int nr, int fil, const QDate &ein, const QVariant &aus, const char *kk)
    {
        test::insertRow(conn, "tblPers", {{"persnr", nr}, {"Fil", fil}, {"name", QStringLiteral("N%1").arg(nr)},
                                          {"vorname", QStringLiteral("V")}, {"ein", ein}, {"aus", aus},
                                          {"kk", QString::fromLatin1(kk)}});
    }
    void history(int nr, int fil, const QDate &from, int tarId, const QVariant &zulage, const char *kk)
    {
        test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", nr}, {"Fil", fil}, {"GDatum", from}, {"TarID", tarId},
                                           {"TarSN", 1}, {"TarZulage", zulage}, {"kk", QString::fromLatin1(kk)}},
                        "PHistID");
    }
    void week(int nr, int month, int kw, std::array<double, 7> hours, std::array<const char *, 7> codes, int id = 0)
    {
        QVariantMap row{{"persnr", nr}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", month}, {"kw", kw}, {"ID", id}};
        for (int d = 0; d < 7; ++d) {
            row.insert(QStringLiteral("T%1d").arg(d + 1), hours[size_t(d)]);
            row.insert(QStringLiteral("T%1d_code").arg(d + 1),
                       *codes[size_t(d)] ? QVariant(QString::fromLatin1(codes[size_t(d)])) : QVariant());
        }
        test::insertRow(conn, "tblStd", row, "StdID");
    }
    db::ProcResult month(const char *procedure, int nr, int m)
    {
        return db::Procedures::call(conn, QString::fromLatin1(procedure),
                                    {{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("lngJahr"), 2024}, {QStringLiteral("lngMonat"), m}});
    }
};

// One row for every month, zeros when nothing is recorded.
TEST_P(GrossPayProcedures, MonthFigures)
{
    struct Case {
        const char *procedure;
        int month;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // worked: A 8 + Q 4 + 3 on a day without code; K 8; U 8; X 8 + W 6
        {"prcMitProdZ", 3, {15, 8, 8, 14}},
        {"prcMitProdZ", 4, {0, 0, 0, 0}},
        {"prcMitUnProdZ", 3, {4, 4}},
        {"prcMitUnProdZ", 7, {0, 0}},
        // the 45 paid hours (all but "-" and "N") at 14.00 + 1.50, the group valid on 31 March
        {"prcBKarte21", 3, {45 * 15.5}},
        {"prcBKarte21", 5, {0}},
        {"prcBKarte22", 3, {150.5}}, // the unconfirmed 70 left out
        {"prcBKarte22", 4, {20}},
        {"prcBKarte22", 5, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.procedure << " " << c.month);
        const db::ProcResult r = month(c.procedure, 1001, c.month);
        ASSERT_EQ(r.rows.size(), 1);
        ASSERT_GE(r.rows[0].size(), qsizetype(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_DOUBLE_EQ(r.value(0, int(i)).toDouble(), c.expected[i]) << i;
    }
    // An unknown employee: one row of zeros too.
    EXPECT_EQ(month("prcMitProdZ", 4711, 3).rows.size(), 1);
}

// A rate stored with four decimals prices the hours as stored; only the month's pay is
// rounded at the cent: 45 h × (18,8765 + 1,50) = 916,94 €, not 917,10 € at 20,38.
TEST_P(GrossPayProcedures, AMonthsPayPricesTheHoursAtTheRateAsStored)
{
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET PLohn = 18.8765 WHERE TarID = 2"));
    const db::ProcResult march = month("prcBKarte21", 1001, 3);
    ASSERT_EQ(march.rows.size(), 1);
    EXPECT_DOUBLE_EQ(march.value(0, 0).toDouble(), 916.94);
}

TEST_P(GrossPayProcedures, PayRateHistoryNewestFirst)
{
    const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcPer3Loehne"),
                                                  {{QStringLiteral("lngPNr"), 1001}, {QStringLiteral("lngMandant"), 1},
                                                   {QStringLiteral("datD"), QDate(2024, 5, 31)}});
    EXPECT_EQ(r.columns, (QStringList{"GDatum", "TarName", "PLohn", "TarZulage", "GesLohn"}));
    ASSERT_EQ(r.rows.size(), 2); // the June entry lies after the date
    EXPECT_EQ(r.value(0, "GDatum").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(r.value(0, "TarName").toString(), QStringLiteral("E2"));
    EXPECT_DOUBLE_EQ(r.value(0, "PLohn").toDouble(), 14.0);
    EXPECT_DOUBLE_EQ(r.value(0, "GesLohn").toDouble(), 15.5);
    EXPECT_EQ(r.value(1, "GDatum").toDate(), QDate(2020, 1, 1));
    EXPECT_TRUE(r.value(1, "TarZulage").isNull());
    EXPECT_DOUBLE_EQ(r.value(1, "GesLohn").toDouble(), 12.5); // no allowance counts as 0
}

// E2's master tariff is activated for the branch and E2 has dated rates: 14,10 up to
// 14 March 2024 and 14,60 from 15 March. The rows begin where an entry or a rate begins,
// and the month's pay prices each day's hours at the rate valid that day.
TEST_P(GrossPayProcedures, RatesAndPayFollowTheDatedRates)
{
    const qint64 master = test::insertRow(conn, "tblMTarife", {{"SN", 1}, {"MTarGiltVon", QDate(2000, 1, 1)}}, "MTarID");
    test::insertRow(conn, "tblMTarAktiv", {{"Fil", 1}, {"MTarID", master}, {"MTarSN", 1}});
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET MTarID = ?, MTarSN = 1 WHERE TarID = 2"), {master});
    for (const auto &[from, to, plohn] : {std::tuple{QDate(2024, 1, 1), QVariant(QDate(2024, 3, 14)), 14.1},
                                          std::tuple{QDate(2024, 3, 15), QVariant(QMetaType::fromType<QDate>()), 14.6}})
        test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 2}, {"TarSN", 1}, {"TarGiltVon", from},
                                                 {"TarGiltBis", to}, {"PLohn", plohn}},
                        "TarEgID");
    const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcPer3Loehne"),
                                                  {{QStringLiteral("lngPNr"), 1001}, {QStringLiteral("lngMandant"), 1},
                                                   {QStringLiteral("datD"), QDate(2024, 5, 31)}});
    const struct {
        QDate from;
        const char *group;
        double wage, total;
    } rows[] = {
        {QDate(2024, 3, 15), "E2", 14.6, 16.1}, // the rate's start within the entry
        {QDate(2024, 3, 1), "E2", 14.1, 15.6},  // the entry's start within the rate
        {QDate(2020, 1, 1), "E1", 12.5, 12.5},  // a group without rates: its own wage
    };
    ASSERT_EQ(r.rows.size(), qsizetype(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(db::dateOf(r.value(i, "GDatum")), rows[i].from);
        EXPECT_EQ(r.value(i, "TarName").toString(), QString::fromLatin1(rows[i].group));
        EXPECT_DOUBLE_EQ(r.value(i, "PLohn").toDouble(), rows[i].wage);
        EXPECT_DOUBLE_EQ(r.value(i, "GesLohn").toDouble(), rows[i].total);
    }
    // March: 38 paid hours from the 4th to the 8th at 15,60, 7 from the 27th on at 16,10
    // (the unpaid "-" and "N" left out); not 45 at 16,10.
    const db::ProcResult march = month("prcBKarte21", 1001, 3);
    ASSERT_EQ(march.rows.size(), 1);
    EXPECT_DOUBLE_EQ(march.value(0, 0).toDouble(), 705.5);
}

TEST_P(GrossPayProcedures, InsurerAdditionsOfAPeriod)
{
    person(1002, 1, QDate(2024, 6, 30), QVariant(), "AOK"); // entered on the period's last day
    person(1004, 1, QDate(2024, 7, 1), QVariant(), "AOK");  // the day after
    person(1003, 2, QDate(2024, 6, 10), QVariant(), "TK");  // another branch
    person(1005, 1, QDate(2019, 1, 1), QVariant(), "AOK");
    history(1005, 1, QDate(2024, 6, 1), 1, QVariant(), "AOK"); // a new entry, the same insurer
    const auto call = [this](const QDate &from, const QDate &to, int branch) {
        return db::Procedures::call(conn, QStringLiteral("prcKKNeuMonat"),
                                    {{QStringLiteral("datD1"), from}, {QStringLiteral("datD2"), to},
                                     {QStringLiteral("lngMandant"), branch}});
    };
    const db::ProcResult june = call(QDate(2024, 6, 1), QDate(2024, 6, 30), 1);
    EXPECT_EQ(june.columns, (QStringList{"persnr", "Fil", "name", "vorname", "ein", "aus", "kkBezeichn"}));
    ASSERT_EQ(june.rows.size(), 2);
    EXPECT_EQ(june.value(0, "persnr").toInt(), 1001);
    EXPECT_EQ(june.value(0, "kkBezeichn").toString(), QStringLiteral("Techniker"));
    EXPECT_EQ(june.value(0, "ein").toDate(), QDate(2020, 1, 1));
    EXPECT_EQ(june.value(1, "persnr").toInt(), 1002);
    EXPECT_EQ(june.value(1, "kkBezeichn").toString(), QStringLiteral("AOK Rheinland"));
    EXPECT_TRUE(call(QDate(2024, 5, 1), QDate(2024, 5, 31), 1).isEmpty());
    const db::ProcResult other = call(QDate(2024, 6, 1), QDate(2024, 6, 30), 2);
    ASSERT_EQ(other.rows.size(), 1);
    EXPECT_EQ(other.value(0, "persnr").toInt(), 1003);
}

// The record source of the gross pay card: the person row with the history's columns
// of the entry valid at the date.
TEST_P(GrossPayProcedures, PersonalStateAtADate)
{
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET kk = 'DAK' WHERE persnr = 1001"));
    for (const auto &[date, kk] : {std::pair{QDate(2024, 12, 31), "TK"}, std::pair{QDate(2024, 5, 31), "AOK"},
                                   std::pair{QDate(2019, 12, 31), "DAK"}}) {
        const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcPersonal2"),
                                                      {{QStringLiteral("lngPNr"), 1001}, {QStringLiteral("lngMandant"), 1},
                                                       {QStringLiteral("HDatum"), date}});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.value(0, "kk").toString(), QString::fromLatin1(kk)) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.value(0, "name").toString(), QStringLiteral("N1001"));
        EXPECT_GE(r.columnIndex(QStringLiteral("TarBindung")), 0);
    }
    EXPECT_TRUE(db::Procedures::call(conn, QStringLiteral("Zy.prcPersonal2"),
                                     {{QStringLiteral("lngPNr"), 9}, {QStringLiteral("lngMandant"), 1},
                                      {QStringLiteral("HDatum"), QDate(2024, 1, 1)}})
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, GrossPayProcedures, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
