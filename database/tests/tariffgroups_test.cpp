#include "database/procedures/registry.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>

using namespace zy;

namespace {

// The pay range of a person's tariff group: the groups of the same master tariff with
// the same TarGruppe and pay type, valid at the date, each with its productive wage at the date.
class TariffGroupRange : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const qint64 m1 = master();
        const qint64 m2 = master();
        master1 = m1;
        own = group(m1, "Helfer", 12.0, {});
        rate(own, QDate(2025, 1, 1), QDate(2025, 12, 31), 13.0);
        rate(own, QDate(2026, 1, 1), QDate(), 13.5);
        rate(own, QDate(2026, 2, 1), QDate(), 13.75); // started later: wins from February
        sibling = group(m1, "Helfer", 14.0, {});
        group(m1, "Helfer", 11.0, QDate(2025, 6, 30)); // ended mid-2025
        group(m1, "Fachkräfte", 20.0, {});             // another group name
        group(m2, "Helfer", 9.0, {});                  // another master tariff
        const qint64 salaried = group(m1, "Helfer", 2400.0, {});
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET ttg = 'G' WHERE TarID = ?"), {salaried}); // another pay type
        noName = group(m1, nullptr, 10.0, {});
        person("tblPers", 1001, own);
        person("tblBew", 50000, sibling);
        person("tblKlienten", 70000, QVariant());
        person("tblPers", 1002, noName);
    }

    qint64 master()
    {
        return test::insertRow(conn, "tblMTarife", {{"SN", 1}, {"MTarName", QStringLiteral("Tarif")}}, "MTarID");
    }
    qint64 group(qint64 mtar, const char *name, double plohn, const QDate &until)
    {
        return test::insertRow(conn, "tblTarife",
                               {{"SN", 1}, {"MTarID", mtar}, {"MTarSN", 1}, {"TarName", QStringLiteral("EG")},
                                {"TarGruppe", name ? QVariant(QString::fromUtf8(name)) : QVariant()},
                                {"PLohn", plohn}, {"TarGiltBis", until.isValid() ? QVariant(until) : QVariant()}},
                               "TarID");
    }
    void rate(qint64 tar, const QDate &from, const QDate &to, double plohn)
    {
        test::insertRow(conn, "tblTarEntgelte",
                        {{"SN", 1}, {"TarID", tar}, {"TarSN", 1}, {"TarGiltVon", from},
                         {"TarGiltBis", to.isValid() ? QVariant(to) : QVariant()}, {"PLohn", plohn}});
    }
    void person(const char *table, int nr, const QVariant &tar)
    {
        test::insertRow(conn, table, {{"persnr", nr}, {"Fil", 3}, {"TarID", tar}, {"TarSN", tar.isValid() ? 1 : QVariant()}});
    }
    QList<double> range(const char *procedure, int nr, const QDate &dat)
    {
        const db::ProcResult r = db::Procedures::call(conn, QString::fromLatin1(procedure),
                                                      {{QStringLiteral("dat"), dat},
                                                       {QStringLiteral("lngPNr"), nr},
                                                       {QStringLiteral("lngMandant"), 3}});
        EXPECT_EQ(r.columns.value(0), QStringLiteral("PLohn"));
        QList<double> out;
        for (int i = 0; i < r.rows.size(); ++i)
            out << r.value(i, 0).toDouble();
        return out;
    }

    qint64 master1 = 0;
    qint64 own = 0;
    qint64 sibling = 0;
    qint64 noName = 0;
};

TEST_P(TariffGroupRange, LowestFirstAtTheDate)
{
    const struct {
        const char *procedure;
        int nr;
        QDate dat;
        QList<double> expected;
    } cases[] = {
        {"Zy.prcPerTargruppe", 1001, QDate(2026, 1, 15), {13.5, 14.0}},
        {"Zy.prcPerTargruppe", 1001, QDate(2026, 3, 1), {13.75, 14.0}},
        {"Zy.prcPerTargruppe", 1001, QDate(2025, 3, 1), {11.0, 13.0, 14.0}},
        {"Zy.prcPerTargruppe", 1001, QDate(2024, 3, 1), {11.0, 12.0, 14.0}}, // no rate yet: the group's own
        {"Zy.prcBewTargruppe", 50000, QDate(2026, 3, 1), {13.75, 14.0}},
        {"Zy.prcKliTargruppe", 70000, QDate(2026, 3, 1), {}}, // no pay group
        {"Zy.prcPerTargruppe", 1002, QDate(2026, 3, 1), {}},  // a group without TarGruppe
        {"Zy.prcPerTargruppe", 4711, QDate(2026, 3, 1), {}},  // nobody
        {"Zy.prcBewTargruppe", 1001, QDate(2026, 3, 1), {}},  // the kind's own table only
    };
    for (const auto &c : cases)
        EXPECT_EQ(range(c.procedure, c.nr, c.dat), c.expected) << c.procedure << " " << c.nr << " "
                                                                << c.dat.toString(Qt::ISODate).toStdString();
}

// An employee regrouped by history entries: the range is that of the pay group valid at
// the date, the person row's before the first entry, not the person row's pay group.
TEST_P(TariffGroupRange, TheGroupValidAtTheDate)
{
    const qint64 skilled = group(master1, "Fachkräfte", 20.0, {});
    group(master1, "Fachkräfte", 22.0, {});
    const auto entry = [this](const QDate &from, const QVariant &tar) {
        test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 1001}, {"Fil", 3}, {"GDatum", from},
                                           {"TarID", tar}, {"TarSN", tar.isValid() ? 1 : QVariant()}},
                        "PHistID");
    };
    entry(QDate(2026, 4, 1), skilled);
    entry(QDate(2026, 9, 1), QVariant()); // no pay group then
    const struct {
        QDate dat;
        QList<double> expected;
    } cases[] = {
        {QDate(2026, 3, 1), {13.75, 14.0}},        // the person row's "Helfer"
        {QDate(2026, 4, 1), {20.0, 20.0, 22.0}},   // the entry's "Fachkräfte"
        {QDate(2026, 8, 31), {20.0, 20.0, 22.0}},
        {QDate(2026, 9, 1), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(range("Zy.prcPerTargruppe", 1001, c.dat), c.expected) << c.dat.toString(Qt::ISODate).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TariffGroupRange, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
