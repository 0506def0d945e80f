/*
 * Gives pay-data tests an open session at a fixed clock and a blank record, plus helpers that
 * insert the rows fktPerGetData reads. The rows form a chain: a master tariff and its activation
 * per branch, a pay group of that master tariff, rates of the group, and persons or history
 * entries that point to a group through TarID and TarSN. Each helper returns the generated key the
 * next one needs, so master tariffs are written first, then groups, then rates and persons.
 * Defaults match one another (tariff area "W", branch 1), so a group counts at the key date unless
 * a test overrides a column.
 */
#pragma once
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "personnel/record/paydata/persondata.h"
#include "platform/clock.h"
#include "testsupport/prompts.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

// A session on a fresh database in tariff area "W", with helpers that write master
// tariffs, pay groups, rates, persons and history entries.
class PayDataTest : public SessionTest {
protected:
    // The clock is fixed to the tests' key date 10.03.2010. ASSERT_TRUE stops SetUp when no
    // session opens. Area "W" matches the default TarGebiet of payGroup, and the record is blanked
    // because it survives from the last test.
    void SetUp() override
    {
        SessionTest::SetUp();
        zy::Clock::set(QDateTime(QDate(2010, 3, 10), QTime(9, 0)));
        ASSERT_TRUE(openSession());
        zy::session().tarifgebiet = QStringLiteral("W");
        zy::personDataRecord() = zy::PersonDataRecord();
    }
    // Everything is undone in the reverse order of SetUp. A nullopt clock goes back to real time.
    void TearDown() override
    {
        zy::personDataRecord() = zy::PersonDataRecord();
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    // keyColumn names the generated key to return; with nullptr the key is not needed, as for
    // person rows.
    qint64 insert(const char *table, const QVariantMap &values, const char *keyColumn = nullptr)
    {
        return zy::test::insertRow(conn, table, values, keyColumn);
    }
    // Keys of `over` win: base ttg "L" with over ttg "G" gives "G". base is taken by value, so the
    // caller's map stays as it was.
    static QVariantMap merged(QVariantMap base, const QVariantMap &over)
    {
        for (auto it = over.cbegin(); it != over.cend(); ++it)
            base.insert(it.key(), it.value());
        return base;
    }

    // A master tariff valid from..to (invalid dates: open), activated for the branches.
    qint64 masterTariff(const QDate &from, const QDate &to = QDate(), const QList<int> &activeFor = {1})
    {
        // Invalid dates are written as Null columns.
        const qint64 id = insert("tblMTarife",
                                 {{QStringLiteral("SN"), 1},
                                  {QStringLiteral("MTarGiltVon"), from.isValid() ? QVariant(from) : QVariant()},
                                  {QStringLiteral("MTarGiltBis"), to.isValid() ? QVariant(to) : QVariant()}},
                                 "MTarID");
        // One activation row per branch; an empty list leaves the master tariff active nowhere.
        for (const int fil : activeFor)
            insert("tblMTarAktiv", {{QStringLiteral("Fil"), fil}, {QStringLiteral("MTarID"), id}, {QStringLiteral("MTarSN"), 1}});
        return id;
    }

    // A pay group of the master tariff with complete rules; `over` replaces columns.
    qint64 payGroup(qint64 mtarId, const QVariantMap &over = {})
    {
        // Defaults: pay type "L", area "W", valid from 2002, and windows that include the non-time
        // text "x" in SaArbBis. Vacation steps are Url1 26 days from 1 year and Url2 28 days from
        // 5 years above the base Url0 24.
        QVariantMap v{{QStringLiteral("SN"), 1},
                      {QStringLiteral("MTarID"), mtarId},
                      {QStringLiteral("MTarSN"), 1},
                      {QStringLiteral("TarName"), QStringLiteral("EG 3")},
                      {QStringLiteral("TarGebiet"), QStringLiteral("W")},
                      {QStringLiteral("ttg"), QStringLiteral("L")},
                      {QStringLiteral("TarGiltVon"), QDate(2002, 1, 1)},
                      {QStringLiteral("PLohn"), 9.5},
                      {QStringLiteral("GLohn"), 9.0},
                      {QStringLiteral("ELohn"), 9.25},
                      {QStringLiteral("SaArb"), 0},
                      {QStringLiteral("SpArb"), 1},
                      {QStringLiteral("SpArbVon"), QStringLiteral("20:00")},
                      {QStringLiteral("SpArbBis"), QStringLiteral("23:00")},
                      {QStringLiteral("SpArbMin"), 2.5},
                      {QStringLiteral("NaArbVon"), QStringLiteral("23:00")},
                      {QStringLiteral("NaArbBis"), QStringLiteral("6:00")},
                      {QStringLiteral("NaArbMin"), 1.5},
                      {QStringLiteral("SaArbVon"), QStringLiteral("13:00")},
                      {QStringLiteral("SaArbBis"), QStringLiteral("x")},
                      {QStringLiteral("SoArbVon"), QStringLiteral("0:00")},
                      {QStringLiteral("SoArbBis"), QStringLiteral("24:00")},
                      {QStringLiteral("AZMonat20"), 140.0},
                      {QStringLiteral("AZMonat21"), 147.0},
                      {QStringLiteral("AZMonat22"), 154.0},
                      {QStringLiteral("AZMonat23"), 161.0},
                      {QStringLiteral("AZSollMonat20"), 141.0},
                      {QStringLiteral("AZSollMonat21"), 148.0},
                      {QStringLiteral("AZSollMonat22"), 155.0},
                      {QStringLiteral("AZSollMonat23"), 162.0},
                      {QStringLiteral("Lohnumwandl"), 0.25},
                      {QStringLiteral("AZWoche"), 35.0},
                      {QStringLiteral("Url0"), 24.0},
                      {QStringLiteral("Url1"), 26.0},
                      {QStringLiteral("Url1Jahre"), 1.0},
                      {QStringLiteral("Url2"), 28.0},
                      {QStringLiteral("Url2Jahre"), 5.0},
                      {QStringLiteral("VAZMax"), 200.0},
                      {QStringLiteral("VAZMin"), -21.0}};
        // Group n gets supplement limits 10 × n (abAU) and 100 × n (abBS), e.g. 30 and 300 for n =
        // 3.
        for (int n = 1; n <= 6; ++n) {
            v.insert(QStringLiteral("Zulage%1abAU").arg(n), 10.0 * n);
            v.insert(QStringLiteral("Zulage%1abBS").arg(n), 100.0 * n);
        }
        // A Null QVariant in `over` clears a column rather than keeping the default.
        return insert("tblTarife", merged(v, over), "TarID");
    }

    // A rate of the group from..to (to invalid: open-ended) with the three wages and
    // supplements n + 0.5 (n = 1..6).
    void rate(qint64 tarId, const QDate &from, const QDate &to, double plohn, double glohn, double elohn)
    {
        // TarDatum and TarGiltVon both take `from`.
        QVariantMap v{{QStringLiteral("SN"), 1},
                      {QStringLiteral("TarID"), tarId},
                      {QStringLiteral("TarSN"), 1},
                      {QStringLiteral("TarDatum"), from},
                      {QStringLiteral("TarGiltVon"), from},
                      {QStringLiteral("TarGiltBis"), to.isValid() ? QVariant(to) : QVariant()},
                      {QStringLiteral("PLohn"), plohn},
                      {QStringLiteral("GLohn"), glohn},
                      {QStringLiteral("ELohn"), elohn}};
        // Supplements 1.5, 2.5, … 6.5, so a test can tell rate values from the group's.
        for (int n = 1; n <= 6; ++n)
            v.insert(QStringLiteral("TZulage%1").arg(n), n + 0.5);
        insert("tblTarEntgelte", v, "TarEgID");
    }

    // A person of the table; `over` replaces columns.
    void person(const char *table, int persnr, const QVariantMap &over = {}, int fil = 1)
    {
        // Defaults: pay type "L", entry 01.04.2008, unbound, BeschAnt 1.0, wostd 35, std 151.67,
        // stdlohn 11, urlanspr 20. No TarID, so a bound person needs boundTo or its own group
        // keys.
        const QVariantMap v{{QStringLiteral("persnr"), persnr},
                            {QStringLiteral("Fil"), fil},
                            {QStringLiteral("name"), QStringLiteral("Müller")},
                            {QStringLiteral("ttg"), QStringLiteral("L")},
                            {QStringLiteral("ein"), QDate(2008, 4, 1)},
                            {QStringLiteral("TarBindung"), 0},
                            {QStringLiteral("BeschAnt"), 1.0},
                            {QStringLiteral("wostd"), 35.0},
                            {QStringLiteral("std"), 151.67},
                            {QStringLiteral("stdlohn"), 11.0},
                            {QStringLiteral("urlanspr"), 20.0}};
        insert(table, merged(v, over));
    }
    // Applicants and clients go through person() with their own table name.
    void employee(int persnr, const QVariantMap &over = {}, int fil = 1) { person("tblPers", persnr, over, fil); }

    // A history entry of the employee valid from the first of the month of `from`.
    qint64 history(int persnr, const QDate &from, const QVariantMap &over = {}, int fil = 1)
    {
        // Month and year of `from` go to GiltAbMonat and GiltAbJahr, the date itself to GDatum.
        // The entry is unbound with full BeschAnt unless `over` says otherwise.
        const QVariantMap v{{QStringLiteral("SN"), 1},
                            {QStringLiteral("persnr"), persnr},
                            {QStringLiteral("Fil"), fil},
                            {QStringLiteral("GiltAbMonat"), from.month()},
                            {QStringLiteral("GiltAbJahr"), from.year()},
                            {QStringLiteral("GDatum"), from},
                            {QStringLiteral("TarBindung"), 0},
                            {QStringLiteral("BeschAnt"), 1.0},
                            {QStringLiteral("wostd"), 35.0},
                            {QStringLiteral("std"), 151.67}};
        return insert("tblPHist", merged(v, over), "PHistID");
    }

    // The record that every fill overwrites, read after each call.
    static const zy::PersonDataRecord &rec() { return zy::personDataRecord(); }

    // Records each message box instead of showing it, and supplies scripted answers.
    zy::test::ScriptedPrompts prompts;
};
