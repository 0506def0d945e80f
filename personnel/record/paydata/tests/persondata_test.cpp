/*
 * Drives fktPerGetData against a fresh database once per engine and checks the whole record it
 * leaves, field by field. The checks cover where each value comes from for bound and unbound
 * persons, the conversion of salaried monthly amounts, the rule for key dates before 2004, the
 * resets and their messages per ErrRep, history entries, vacation steps, window texts, account
 * limits, the fresh start of every fill, and the path to the error routine. A final test shows
 * that PersonDataSet returns the same records and messages as one fill per person, without a
 * statement per fill. differences() compares whole records, so a failure names every field that
 * differs.
 */
#include "paydatafixture.h"

#include "common/modules.h"
#include "common/protokoll/servicewindows.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zy;

namespace {

// Message-box texts join their lines with a bare carriage return, while a log line ends with
// "\r\n".
const QChar CR(13);
// Equal to the date the fixture sets on the clock.
const QDate kKeyDate(2010, 3, 10);

// Every field of the record by name, to compare whole records.
struct FieldList {
    std::vector<std::pair<const char *, float PersonDataRecord::*>> floats;
    std::vector<std::pair<const char *, bool PersonDataRecord::*>> flags;
    std::vector<std::pair<const char *, QString PersonDataRecord::*>> texts;
};
// Pairs the field's name as text with its member pointer; the macro is undefined right after the
// table.
#define ZY_F(name) {#name, &PersonDataRecord::name}
const FieldList &fields()
{
    // Built once at the first call and shared by every later call.
    static const FieldList f{
        {ZY_F(PLohn), ZY_F(GLohn), ZY_F(ELohn), ZY_F(TarZulage), ZY_F(TarZulageUP), ZY_F(TZulage1),
         ZY_F(TZulage1abBS), ZY_F(TZulage1abAU), ZY_F(TZulage2), ZY_F(TZulage2abBS), ZY_F(TZulage2abAU),
         ZY_F(TZulage3), ZY_F(TZulage3abBS), ZY_F(TZulage3abAU), ZY_F(TZulage4), ZY_F(TZulage4abBS),
         ZY_F(TZulage4abAU), ZY_F(TZulage5), ZY_F(TZulage5abBS), ZY_F(TZulage5abAU), ZY_F(TZulage6),
         ZY_F(TZulage6abBS), ZY_F(TZulage6abAU), ZY_F(PGehalt), ZY_F(GGehalt), ZY_F(EGehalt), ZY_F(AZWoche),
         ZY_F(AZMonat), ZY_F(AZMonat20), ZY_F(AZMonat21), ZY_F(AZMonat22), ZY_F(AZMonat23), ZY_F(AZSollMonat20),
         ZY_F(AZSollMonat21), ZY_F(AZSollMonat22), ZY_F(AZSollMonat23), ZY_F(SpArbMin), ZY_F(NaArbMin),
         ZY_F(Url0), ZY_F(Url1), ZY_F(VAZMax), ZY_F(VAZMin), ZY_F(Lohnumwandl), ZY_F(Stelle)},
        {ZY_F(TarBindung), ZY_F(SpArb), ZY_F(SaArb), ZY_F(AZKtoJN)},
        {ZY_F(SpArbVon), ZY_F(SpArbBis), ZY_F(NaArbVon), ZY_F(NaArbBis), ZY_F(SaArbVon), ZY_F(SaArbBis),
         ZY_F(SoArbVon), ZY_F(SoArbBis), ZY_F(TName)}};
    return f;
}
#undef ZY_F

// The fields in which two records differ, as "name: a != b".
std::vector<std::string> differences(const PersonDataRecord &a, const PersonDataRecord &b)
{
    // Empty when the records agree, so EXPECT_EQ against an empty vector prints every differing
    // field at once.
    std::vector<std::string> out;
    if (a.lngPNr != b.lngPNr || a.lngMandant != b.lngMandant)
        out.push_back("lngPNr/lngMandant: " + std::to_string(a.lngPNr) + "/" + std::to_string(a.lngMandant) + " != "
                      + std::to_string(b.lngPNr) + "/" + std::to_string(b.lngMandant));
    for (const auto &[name, m] : fields().floats)
        if (a.*m != b.*m)
            out.push_back(std::string(name) + ": " + std::to_string(a.*m) + " != " + std::to_string(b.*m));
    for (const auto &[name, m] : fields().flags)
        if (a.*m != b.*m)
            out.push_back(std::string(name) + ": " + std::to_string(a.*m) + " != " + std::to_string(b.*m));
    for (const auto &[name, m] : fields().texts)
        if (a.*m != b.*m)
            out.push_back(std::string(name) + ": '" + (a.*m).toStdString() + "' != '" + (b.*m).toStdString() + "'");
    return out;
}

// The record after any reset is blank except SpArb and SaArb, which come out true. Tests build
// expected records on top of it.
PersonDataRecord blankWithRules()
{
    PersonDataRecord r;
    r.SpArb = r.SaArb = true;
    return r;
}

QString logText()
{
    // The placeholder tells "no log window" apart from a log with empty text.
    return frmProtokoll::loaded() ? frmProtokoll::loaded()->logText() : QStringLiteral("<kein Protokoll>");
}

// Deleted windows are only gone once the deferred deletes are sent, so a log opened by one case
// does not show up in the next.
void unloadLog()
{
    fktAllUnloadWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class PayData : public PayDataTest {
protected:
    void TearDown() override
    {
        // The log window is unloaded before the session closes.
        unloadLog();
        PayDataTest::TearDown();
    }

    // The usual tariff: master tariff from 2002 active in branch 1, group "EG 3" with
    // a rate for 2009 and an open-ended one from 2010.
    qint64 usualGroup(const QVariantMap &over = {})
    {
        // The 2009 rate ends on 31.12.2009 and the 2010 rate is open, so the key date takes 10.5 /
        // 10.0 / 10.25 and mid-2009 takes 10.0 / 9.6 / 9.8.
        const qint64 mtar = masterTariff(QDate(2002, 1, 1));
        const qint64 grp = payGroup(mtar, over);
        rate(grp, QDate(2009, 1, 1), QDate(2009, 12, 31), 10.0, 9.6, 9.8);
        rate(grp, QDate(2010, 1, 1), QDate(), 10.5, 10.0, 10.25);
        return grp;
    }
    // Binds to the group with TarSN 1; `over` is merged on top.
    QVariantMap boundTo(qint64 grp, const QVariantMap &over = {})
    {
        return merged({{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), grp}, {QStringLiteral("TarSN"), 1}},
                      over);
    }
};

// Wage earners and mini-jobs take the wages of the rate valid at the date, the rules
// of the group and their own supplements and hours.
TEST_P(PayData, WageEarnerAndMiniJobTakeThePayGroupAtTheDate)
{
    const qint64 grp = usualGroup();
    for (const char *ttg : {"L", "A"}) {
        SCOPED_TRACE(ttg);
        const int pnr = ttg[0] == 'L' ? 1001 : 1002;
        // gehalt 999 must not appear: a wage earner's GGehalt stays 0.
        employee(pnr, boundTo(grp, {{QStringLiteral("ttg"), QString::fromLatin1(ttg)},
                                    {QStringLiteral("TarZulage"), 0.3},
                                    {QStringLiteral("TarZulageUP"), 0.2},
                                    {QStringLiteral("BeschAnt"), 0.8},
                                    {QStringLiteral("ein"), QDate(2004, 6, 15)},
                                    {QStringLiteral("AZKtoJN"), 1},
                                    {QStringLiteral("gehalt"), 999.0}}));
        // ErrRep 1 turns any data problem into a recorded prompt; the loop ends by checking that
        // there is none.
        fktPerGetData(pnr, 1, 0, kKeyDate, 1);
        PersonDataRecord e;
        e.lngPNr = pnr;
        e.lngMandant = 1;
        e.TarBindung = true;
        // Wages come from the rate valid at the date, supplements TZulage1..6 from that rate, and
        // their abAU/abBS limits from the group.
        e.GLohn = 10.0f;
        e.PLohn = 10.5f;
        e.ELohn = 10.25f;
        e.TarZulage = 0.3f;
        e.TarZulageUP = 0.2f;
        e.TZulage1 = 1.5f, e.TZulage2 = 2.5f, e.TZulage3 = 3.5f, e.TZulage4 = 4.5f, e.TZulage5 = 5.5f, e.TZulage6 = 6.5f;
        e.TZulage1abAU = 10, e.TZulage2abAU = 20, e.TZulage3abAU = 30, e.TZulage4abAU = 40, e.TZulage5abAU = 50,
        e.TZulage6abAU = 60;
        e.TZulage1abBS = 100, e.TZulage2abBS = 200, e.TZulage3abBS = 300, e.TZulage4abBS = 400,
        e.TZulage5abBS = 500, e.TZulage6abBS = 600;
        e.AZWoche = 35;
        e.AZMonat = 151.67f;
        e.AZMonat20 = 140, e.AZMonat21 = 147, e.AZMonat22 = 154, e.AZMonat23 = 161;
        e.AZSollMonat20 = 141, e.AZSollMonat21 = 148, e.AZSollMonat22 = 155, e.AZSollMonat23 = 162;
        e.SpArb = true;
        e.SpArbVon = QStringLiteral("20:00");
        e.SpArbBis = QStringLiteral("23:00");
        e.SpArbMin = 2.5f;
        e.NaArbVon = QStringLiteral("23:00");
        e.NaArbBis = QStringLiteral("6:00");
        e.NaArbMin = 1.5f;
        e.SaArb = false;
        e.SaArbVon = QStringLiteral("13:00");
        e.SaArbBis = QStringLiteral("x"); // Saturday and Sunday windows are taken unchecked
        e.SoArbVon = QStringLiteral("0:00");
        e.SoArbBis = QStringLiteral("24:00");
        e.Url0 = 24;  // tariff 24 over urlanspr 20
        // The entry in 2004 gives six years at 2010, past the 5-year threshold of Url2.
        e.Url1 = 28;  // six years of service reach the five-year step
        e.VAZMax = 200;
        e.VAZMin = -21;
        e.TName = QStringLiteral("EG 3");
        e.Lohnumwandl = 0.25f;
        // Stelle takes the person's BeschAnt 0.8.
        e.Stelle = 0.8f;
        e.AZKtoJN = true;
        EXPECT_EQ(differences(rec(), e), std::vector<std::string>());

        // A year earlier the 2009 rate applies.
        fktPerGetData(pnr, 1, 0, QDate(2009, 6, 1), 1);
        EXPECT_EQ(rec().GLohn, 9.6f);
        EXPECT_EQ(rec().PLohn, 10.0f);
        EXPECT_EQ(rec().ELohn, 9.8f);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Salaried staff: the tariff's monthly amounts are turned into hourly wages with
// 4.33333 weeks a month and into salaries for the person's hours.
TEST_P(PayData, SalariedConvertsMonthlyAmounts)
{
    // A fresh group per case under one master tariff, each with the monthly amounts 2600 / 2800 /
    // 2750.
    const qint64 mtar = masterTariff(QDate(2002, 1, 1));
    struct Case {
        QVariant tariffWeek;
        float glohn, plohn, elohn, ggehalt, pgehalt, egehalt;
    } cases[] = {
        // 2600 / 173.3332 + 100 / 4.33333 / 20 (with 13/3 it would be 16.153847)
        {40.0, 16.153858f, 16.730782f, 17.019243f, 1300.0f, 1400.0f, 1375.0f},
        {QVariant(), 0, 0, 0, 2600.0f, 2800.0f, 2750.0f}, // no tariff hours: monthly amounts as they are
        {0.0, 0, 0, 0, 2600.0f, 2800.0f, 2750.0f},
    };
    int pnr = 2000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tariffWeek.toString().toStdString());
        const qint64 grp = payGroup(mtar, {{QStringLiteral("ttg"), QStringLiteral("G")},
                                           {QStringLiteral("GLohn"), 2600.0},
                                           {QStringLiteral("PLohn"), 2800.0},
                                           {QStringLiteral("ELohn"), 2750.0},
                                           {QStringLiteral("AZWoche"), c.tariffWeek}});
        employee(++pnr, boundTo(grp, {{QStringLiteral("ttg"), QStringLiteral("G")},
                                      {QStringLiteral("wostd"), 20.0},
                                      {QStringLiteral("std"), 86.67},
                                      {QStringLiteral("TarZulage"), 50.0},
                                      {QStringLiteral("TarZulageUP"), 100.0},
                                      {QStringLiteral("BeschAnt"), 0.5},
                                      {QStringLiteral("urlanspr"), 25.0},
                                      {QStringLiteral("ein"), QDate(2004, 6, 15)}}));
        fktPerGetData(pnr, 1, 0, kKeyDate, 0);
        // Float arithmetic can differ in the last digits, hence a tolerance here and exact checks
        // for the salaries.
        EXPECT_NEAR(rec().GLohn, c.glohn, 2e-6);
        EXPECT_NEAR(rec().PLohn, c.plohn, 2e-6);
        EXPECT_NEAR(rec().ELohn, c.elohn, 2e-6);
        EXPECT_EQ(rec().GGehalt, c.ggehalt);
        EXPECT_EQ(rec().PGehalt, c.pgehalt);
        EXPECT_EQ(rec().EGehalt, c.egehalt);
        EXPECT_EQ(rec().TarZulage, 50.0f);
        EXPECT_EQ(rec().TarZulageUP, 100.0f);
        EXPECT_EQ(rec().Url0, 12.5f); // max(24, 25) x 0.5
        EXPECT_EQ(rec().Url1, 14.0f); // 28 x 0.5
        EXPECT_EQ(rec().AZWoche, 20.0f);
        EXPECT_EQ(rec().AZMonat, 86.67f);
        EXPECT_EQ(rec().Stelle, 0.5f);
    }
}

// Without tariff binding the person's own wage and salary count, by pay type.
TEST_P(PayData, UnboundPersonKeepsItsOwnPay)
{
    struct Case {
        const char *ttg;
        QVariant limit;
        float wage, salary, vazMax;
    } cases[] = {
        {"A", 120.0, 12.5f, 450.0f, 120.0f},
        {"L", QVariant(), 12.5f, 0.0f, 100000.0f},
        {"G", 100000.0, 12.5f, 450.0f, 100000.0f},
        {"X", QVariant(), 0.0f, 0.0f, 100000.0f}, // unknown pay type: nothing of an earlier fill
    };
    int pnr = 3000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ttg);
        employee(++pnr, {{QStringLiteral("ttg"), QString::fromLatin1(c.ttg)},
                         {QStringLiteral("stdlohn"), 12.5},
                         {QStringLiteral("gehalt"), 450.0},
                         {QStringLiteral("urlanspr"), 22.0},
                         {QStringLiteral("BeschAnt"), 0.4},
                         {QStringLiteral("wostd"), 8.0},
                         {QStringLiteral("std"), 34.67},
                         {QStringLiteral("AZKtoLimit"), c.limit},
                         {QStringLiteral("AZKtoJN"), 1},
                         {QStringLiteral("TarZulage"), 3.0}});
        // An earlier fill with other values must leave no trace.
        personDataRecord().GLohn = personDataRecord().GGehalt = 77;
        fktPerGetData(pnr, 1, 0, kKeyDate, 1);
        // Unbound: vacation is urlanspr 22 for both Url0 and Url1 without steps. All monthly hours
        // are the person's std, VAZMin is -100000, and TarZulage 3.0 is not taken.
        PersonDataRecord e = blankWithRules();
        e.lngPNr = pnr;
        e.lngMandant = 1;
        e.GLohn = e.PLohn = e.ELohn = c.wage;
        e.GGehalt = e.PGehalt = e.EGehalt = c.salary;
        e.Url0 = e.Url1 = 22;
        e.Stelle = 0.4f;
        e.AZWoche = 8;
        e.AZMonat = e.AZMonat20 = e.AZMonat21 = e.AZMonat22 = e.AZMonat23 = 34.67f;
        e.AZSollMonat20 = e.AZSollMonat21 = e.AZSollMonat22 = e.AZSollMonat23 = 34.67f;
        e.VAZMax = c.vazMax;
        e.VAZMin = -100000;
        e.AZKtoJN = true;
        EXPECT_EQ(differences(rec(), e), std::vector<std::string>());
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Before 2004 a bound person is paid by the own values while the master tariff or
// the pay group had not started yet; 01.01.2004 itself is no longer before.
TEST_P(PayData, KeyDateBefore2004UsesTheOwnValuesWhileTheTariffHadNotStarted)
{
    struct Case {
        QDate masterFrom, groupFrom, key;
        bool tariff;
    } cases[] = {
        {QDate(2004, 1, 1), QDate(2002, 1, 1), QDate(2003, 12, 31), false},
        {QDate(2004, 1, 1), QDate(2002, 1, 1), QDate(2004, 1, 1), true},
        {QDate(2002, 1, 1), QDate(2003, 7, 1), QDate(2003, 6, 30), false},
        {QDate(2002, 1, 1), QDate(2003, 7, 1), QDate(2003, 7, 1), true},
        {QDate(2002, 1, 1), QDate(2002, 1, 1), QDate(2003, 6, 30), true},
        {QDate(), QDate(), QDate(2003, 6, 30), true}, // open dates never start later
    };
    // Every case uses its own branch, so each person sees only its own master tariff's activation.
    int fil = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toString(Qt::ISODate).toStdString() + " " + c.masterFrom.toString(Qt::ISODate).toStdString()
                     + " " + c.groupFrom.toString(Qt::ISODate).toStdString());
        // A branch of its own for each case, each with one active master tariff.
        ++fil;
        const int pnr = 4000 + fil;
        // Before 2004 the own-values path is taken when either the master tariff or the group
        // starts after the key date. The second and fourth cases start exactly on the key date and
        // use the tariff.
        const qint64 mtar = masterTariff(c.masterFrom, QDate(), {fil});
        const qint64 grp = payGroup(mtar, {{QStringLiteral("TarGiltVon"), c.groupFrom.isValid() ? QVariant(c.groupFrom) : QVariant()}});
        employee(pnr, boundTo(grp, {{QStringLiteral("stdlohn"), 11.0}, {QStringLiteral("urlanspr"), 20.0},
                                    {QStringLiteral("AZKtoLimit"), 300.0}}),
                 fil);
        fktPerGetData(pnr, fil, 0, c.key, 1);
        EXPECT_TRUE(rec().TarBindung);
        if (c.tariff) {
            EXPECT_EQ(rec().TName, QStringLiteral("EG 3"));
            EXPECT_EQ(rec().GLohn, 9.0f); // the group's own wage: no rate before 2009
            // Even on the tariff path the person's own limit 300 sets VAZMax.
            EXPECT_EQ(rec().VAZMax, 300.0f);
        } else {
            EXPECT_EQ(rec().TName, QString());
            EXPECT_EQ(rec().GLohn, 11.0f);
            EXPECT_EQ(rec().Url0, 20.0f);
            EXPECT_EQ(rec().Url1, 20.0f);
            // On the own-values path the limit comes from AZKtoLimit, VAZMin has no group to come
            // from, and every monthly value takes std 151.67.
            EXPECT_EQ(rec().VAZMax, 300.0f);
            EXPECT_EQ(rec().VAZMin, -100000.0f);
            EXPECT_EQ(rec().AZSollMonat23, 151.67f);
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// No active master tariff with the person's group: reset B keeps hours and job share.
TEST_P(PayData, NoActiveMasterTariffResetsAndReportsByMode)
{
    // The activation is for branch 2 while the person is in branch 1, so no active master tariff
    // covers the group.
    const qint64 mtar = masterTariff(QDate(2002, 1, 1), QDate(), {2}); // active in branch 2 only
    const qint64 grp = payGroup(mtar);
    employee(1234, boundTo(grp, {{QStringLiteral("BeschAnt"), 0.75}, {QStringLiteral("wostd"), 30.0},
                                 {QStringLiteral("std"), 130.0}, {QStringLiteral("AZKtoJN"), 1}}));
    // The box names person and mandant as "1234.1" and adds the key date; the log line carries
    // neither.
    const QString box = QStringLiteral("Für Mitarbeiter 1234.1 ist Tarifbindung angegeben, aber es ist kein "
                                       "Tarifvertrag aktiviert!")
                        + CR + QStringLiteral("Stichtag: 10.03.2010") + CR
                        + QStringLiteral("Bitte überprüfen Sie das Tarifsystem, sowie die Entgeltgruppe "
                                         "(Gültigkeitsdauer, Tarifgebiet, Lohn/Gehalt).");
    const QString log =
        QStringLiteral("Für Mitarbeiter 1234 ist Tarifbindung angegeben, aber es ist kein Tarifvertrag aktiviert!");

    // Reset B: blank apart from the rules flags, but BeschAnt, wostd and std survive as Stelle,
    // AZWoche and AZMonat, together with binding and AZKtoJN.
    PersonDataRecord e = blankWithRules();
    e.lngPNr = 1234;
    e.lngMandant = 1;
    e.TarBindung = true;
    e.Stelle = 0.75f;
    e.AZWoche = 30;
    e.AZMonat = 130;
    e.AZKtoJN = true;
    // 7 stands for any value other than 1 and 2.
    for (const quint8 errRep : {0, 1, 2, 7}) {
        SCOPED_TRACE(errRep);
        unloadLog();
        prompts.messages.clear();
        fktPerGetData(1234, 1, 0, kKeyDate, errRep);
        EXPECT_EQ(differences(rec(), e), std::vector<std::string>());
        if (errRep == 1) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, box);
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
        if (errRep == 2)
            EXPECT_EQ(logText(), log + QStringLiteral("\r\n"));
        else
            EXPECT_EQ(frmProtokoll::loaded(), nullptr);
    }
}

// The group does not count at the date (another tariff area, or its validity ended):
// reset C also clears hours and job share.
TEST_P(PayData, NoValidPayGroupResetsAndReportsByMode)
{
    const qint64 mtar = masterTariff(QDate(2002, 1, 1));
    // Area "O" differs from the session's "W", so this group never counts here.
    const qint64 east = payGroup(mtar, {{QStringLiteral("TarGebiet"), QStringLiteral("O")}});
    // Valid until 31.12.2009, so it has ended by the key date in 2010.
    const qint64 ended = payGroup(mtar, {{QStringLiteral("TarGiltBis"), QDate(2009, 12, 31)}});
    employee(1301, boundTo(east, {{QStringLiteral("BeschAnt"), 0.75}, {QStringLiteral("AZKtoJN"), 1}}));
    employee(1302, boundTo(ended, {{QStringLiteral("BeschAnt"), 0.75}}));
    const auto box = [](int pnr) {
        return QStringLiteral("Für Mitarbeiter %1.1 ist Tarifbindung angegeben, aber es liegt kein gültiger "
                              "Tarifvertrag vor oder keine gültige Entgeltgruppe!")
                   .arg(pnr)
               + CR + QStringLiteral("Stichtag: 10.03.2010") + CR
               + QStringLiteral("Bitte überprüfen Sie das Tarifsystem, sowie die Entgeltgruppe "
                                "(Gültigkeitsdauer, Tarifgebiet, Lohn/Gehalt).");
    };
    for (const int pnr : {1301, 1302}) {
        for (const quint8 errRep : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(pnr) + " ErrRep " + std::to_string(errRep));
            unloadLog();
            prompts.messages.clear();
            fktPerGetData(pnr, 1, 0, kKeyDate, errRep);
            // Reset C keeps no hours and no Stelle, only the person, the binding and the account
            // flag.
            PersonDataRecord e = blankWithRules();
            e.lngPNr = pnr;
            e.lngMandant = 1;
            e.TarBindung = true;
            // Only 1301 was given AZKtoJN.
            e.AZKtoJN = pnr == 1301;
            EXPECT_EQ(differences(rec(), e), std::vector<std::string>());
            if (errRep == 1) {
                ASSERT_EQ(prompts.messages.size(), 1u);
                EXPECT_EQ(prompts.messages[0].text, box(pnr));
            } else {
                EXPECT_TRUE(prompts.messages.empty());
            }
            if (errRep == 2)
                EXPECT_EQ(logText(), QStringLiteral("Für Mitarbeiter %1 ist Tarifbindung angegeben, aber es liegt kein "
                                                    "gültiger Tarifvertrag vor oder keine gültige Entgeltgruppe!\r\n")
                                         .arg(pnr));
            else
                EXPECT_EQ(frmProtokoll::loaded(), nullptr);
        }
    }
}

// An unknown person leaves a record without anything of the fill before.
TEST_P(PayData, UnknownPersonResetsTheRecordAndNamesTheKind)
{
    const qint64 grp = usualGroup();
    employee(1001, boundTo(grp));
    const struct {
        quint8 kind;
        const char *text;
    } kinds[] = {{0, "Mitarbeiter unbekannt."}, {1, "Bewerber unbekannt."}, {2, "Klient unbekannt."}};
    for (const auto &k : kinds) {
        for (const quint8 errRep : {0, 1, 2}) {
            SCOPED_TRACE(std::string(k.text) + " ErrRep " + std::to_string(errRep));
            // A successful fill first, so the reset has values to clear; the ASSERT makes sure
            // they are there.
            fktPerGetData(1001, 1, 0, kKeyDate, 0);
            ASSERT_EQ(rec().TName, QStringLiteral("EG 3"));
            unloadLog();
            prompts.messages.clear();
            // Kinds 0, 1 and 2 each name their own kind in the message.
            fktPerGetData(9999, 1, k.kind, kKeyDate, errRep);
            EXPECT_EQ(differences(rec(), blankWithRules()), std::vector<std::string>());
            if (errRep == 1) {
                ASSERT_EQ(prompts.messages.size(), 1u);
                EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(k.text));
                EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
            } else {
                EXPECT_TRUE(prompts.messages.empty());
            }
            if (errRep == 2)
                EXPECT_EQ(logText(), QString::fromUtf8(k.text) + QStringLiteral("\r\n"));
            else
                EXPECT_EQ(frmProtokoll::loaded(), nullptr);
        }
    }
}

// Applicants and clients read their own table and their own tariff procedure.
TEST_P(PayData, ApplicantsAndClientsUseTheirOwnTables)
{
    const qint64 grp = usualGroup();
    for (const auto &[kind, table] : {std::pair{quint8(1), "tblBew"}, std::pair{quint8(2), "tblKlienten"}}) {
        SCOPED_TRACE(table);
        // The same numbers are inserted into tblBew and then tblKlienten, so each pass finds its
        // own rows.
        person(table, 50001, boundTo(grp, {{QStringLiteral("ttg"), QStringLiteral("L")}}));
        person(table, 50002, {{QStringLiteral("stdlohn"), 13.25}});
        fktPerGetData(50001, 1, kind, kKeyDate, 1);
        EXPECT_TRUE(rec().TarBindung);
        EXPECT_EQ(rec().TName, QStringLiteral("EG 3"));
        // The rate at the key date applies, as for employees.
        EXPECT_EQ(rec().GLohn, 10.0f);
        fktPerGetData(50002, 1, kind, kKeyDate, 1);
        EXPECT_FALSE(rec().TarBindung);
        EXPECT_EQ(rec().GLohn, 13.25f);
        // Not an employee: no such person in tblPers.
        fktPerGetData(50002, 1, 0, kKeyDate, 0);
        EXPECT_EQ(rec().GLohn, 0.0f);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// An employee's history entry valid at the date supplies binding, group, hours and
// account; pay type and entry date stay those of the person row.
TEST_P(PayData, HistoryEntryValidAtTheDateIsTheSource)
{
    const qint64 mtar = masterTariff(QDate(2002, 1, 1));
    // The person row points to EG 1 while the entry points to EG 5; TName shows which one was
    // read.
    const qint64 personGroup = payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 1")}});
    const qint64 entryGroup = payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 5")}});
    rate(entryGroup, QDate(2009, 1, 1), QDate(), 15.5, 15.0, 15.25);
    employee(1500, {{QStringLiteral("TarBindung"), 0},
                    {QStringLiteral("TarID"), personGroup},
                    {QStringLiteral("TarSN"), 1},
                    {QStringLiteral("stdlohn"), 11.0},
                    {QStringLiteral("ttg"), QStringLiteral("L")},
                    {QStringLiteral("ein"), QDate(2004, 6, 15)}});
    // Valid from January 2009, so it covers the key date; the June 2010 entry does not yet.
    history(1500, QDate(2009, 1, 1),
            boundTo(entryGroup, {{QStringLiteral("BeschAnt"), 0.75},
                                 {QStringLiteral("wostd"), 30.0},
                                 {QStringLiteral("std"), 130.0},
                                 {QStringLiteral("TarZulage"), 0.4},
                                 {QStringLiteral("urlanspr"), 27.0},
                                 {QStringLiteral("AZKtoLimit"), 120.0},
                                 {QStringLiteral("AZKtoJN"), 1}}));
    history(1500, QDate(2010, 6, 1), {{QStringLiteral("stdlohn"), 13.0}, {QStringLiteral("gehalt"), 2000.0}});

    fktPerGetData(1500, 1, 0, kKeyDate, 1);
    EXPECT_TRUE(rec().TarBindung);
    EXPECT_EQ(rec().TName, QStringLiteral("EG 5"));
    // 15.0 comes from the EG 5 rate, not from the group's own 9.0.
    EXPECT_EQ(rec().GLohn, 15.0f);
    EXPECT_EQ(rec().Stelle, 0.75f);
    EXPECT_EQ(rec().AZWoche, 30.0f);
    EXPECT_EQ(rec().AZMonat, 130.0f);
    EXPECT_EQ(rec().TarZulage, 0.4f);
    // The entry's urlanspr 27 exceeds the group's Url0 24.
    EXPECT_EQ(rec().Url0, 27.0f);
    EXPECT_EQ(rec().Url1, 28.0f); // entry date of the person row: six years
    EXPECT_EQ(rec().VAZMax, 120.0f);
    EXPECT_TRUE(rec().AZKtoJN);

    // The later entry is unbound: its own wage, read from the entry.
    fktPerGetData(1500, 1, 0, QDate(2010, 6, 1), 1);
    EXPECT_FALSE(rec().TarBindung);
    EXPECT_EQ(rec().GLohn, 13.0f);
    // The pay type "L" of the person row applies, so the entry's gehalt 2000 is ignored.
    EXPECT_EQ(rec().GGehalt, 0.0f); // wage earner

    // Before the first entry the person row counts.
    fktPerGetData(1500, 1, 0, QDate(2008, 12, 31), 1);
    EXPECT_FALSE(rec().TarBindung);
    EXPECT_EQ(rec().GLohn, 11.0f);
    EXPECT_EQ(rec().Stelle, 1.0f);

    // Bound entry, but the branch has no active master tariff: reset B with the
    // entry's hours.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblMTarAktiv"));
    fktPerGetData(1500, 1, 0, kKeyDate, 0);
    EXPECT_TRUE(rec().TarBindung);
    EXPECT_EQ(rec().TName, QString());
    EXPECT_EQ(rec().AZWoche, 30.0f);
    EXPECT_TRUE(prompts.messages.empty());
}

// Years of service count from 2002 at the earliest; the highest step reached wins,
// steps with an empty or zero value or threshold are skipped, urlanspr is a floor.
TEST_P(PayData, SeniorityStepsGiveTheAnnualVacation)
{
    // Url1 26 after 1 year and Url2 28 after 5 years come from the fixture group.
    const qint64 grp = usualGroup({{QStringLiteral("Url3"), 30.0},     // no threshold: skipped
                                   {QStringLiteral("Url4"), 0.0},      // no days: skipped
                                   {QStringLiteral("Url4Jahre"), 2.0},
                                   {QStringLiteral("Url5"), 35.0},
                                   {QStringLiteral("Url5Jahre"), 50.0}}); // not reached
    struct Case {
        QDate ein;
        double urlanspr;
        float url0, url1;
    } cases[] = {
        {QDate(1998, 6, 15), 20, 24, 28}, // counted from 01.01.2002: 8 years
        {QDate(1998, 6, 15), 30, 30, 30}, // urlanspr is greater
        {QDate(2010, 2, 1), 0, 24, 26},   // entry in the key year: 1 year
        {QDate(2011, 5, 1), 0, 24, 26},   // entry after the key date: still 1 year
        {QDate(2006, 1, 1), 0, 24, 26},   // 4 years
        {QDate(2005, 12, 31), 0, 24, 28}, // 5 years
        {QDate(), 22, 24, 0},             // no entry date: no steps and no floor
    };
    int pnr = 6000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ein.toString(Qt::ISODate).toStdString());
        employee(++pnr, boundTo(grp, {{QStringLiteral("ein"), c.ein.isValid() ? QVariant(c.ein) : QVariant()},
                                      {QStringLiteral("urlanspr"), c.urlanspr}}));
        fktPerGetData(pnr, 1, 0, kKeyDate, 1);
        EXPECT_EQ(rec().Url0, c.url0);
        EXPECT_EQ(rec().Url1, c.url1);
    }
}

// Kept are digits only, or digits, one colon and digits, with nothing else around. "7:5" passes
// because the minutes are not range-checked; an empty side or a second colon fails.
TEST(PayDataWindowText, KeepsTimesAndNumbersOnly)
{
    const struct {
        QVariant in;
        const char *kept;
    } cases[] = {
        {QStringLiteral("22:00"), "22:00"}, {QStringLiteral("6:30"), "6:30"}, {QStringLiteral(""), ""},
        {QStringLiteral("abc"), ""},        {QStringLiteral("2200"), "2200"}, {QVariant::fromValue(nullptr), ""},
        {QStringLiteral("22:00 Uhr"), ""},  {QStringLiteral("7:5"), "7:5"},
        {QStringLiteral(":30"), ""},        {QStringLiteral("12:"), ""},      {QStringLiteral("1:2:3"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paydata::checkedWindowText(c.in), QString::fromLatin1(c.kept)) << c.in.toString().toStdString();
}

// The four checked windows go through the check; the others are taken as they are.
TEST_P(PayData, WindowTextsOfThePayGroupAreChecked)
{
    // Only SpArb and NaArb windows are checked; SoArbBis "abc" must come through as stored.
    const qint64 grp = usualGroup({{QStringLiteral("SpArbVon"), QStringLiteral("abc")},
                                   {QStringLiteral("SpArbBis"), QStringLiteral("")},
                                   {QStringLiteral("NaArbVon"), QStringLiteral("2200")},
                                   {QStringLiteral("NaArbBis"), QVariant()},
                                   {QStringLiteral("SoArbBis"), QStringLiteral("abc")}});
    employee(1001, boundTo(grp));
    fktPerGetData(1001, 1, 0, kKeyDate, 0);
    EXPECT_EQ(rec().SpArbVon, QString());
    EXPECT_EQ(rec().SpArbBis, QString());
    EXPECT_EQ(rec().NaArbVon, QStringLiteral("2200"));
    EXPECT_EQ(rec().NaArbBis, QString());
    EXPECT_EQ(rec().SoArbBis, QStringLiteral("abc"));
}

// Account limits: the person's own limit wins unless it is the "none" value 100000.
TEST_P(PayData, AccountLimitsComeFromGroupAndPerson)
{
    const struct {
        QVariant personLimit, groupMax, groupMin;
        float vazMax, vazMin;
    } cases[] = {
        {QVariant(), 200.0, -21.0, 200, -21},
        {100000.0, 200.0, -21.0, 200, -21},
        {120.0, 200.0, -21.0, 120, -21},
        {QVariant(), QVariant(), QVariant(), 100000, -100000},
        {0.0, QVariant(), QVariant(), 0, -100000},
    };
    const qint64 mtar = masterTariff(QDate(2002, 1, 1));
    int pnr = 7000;
    for (const auto &c : cases) {
        SCOPED_TRACE(pnr);
        const qint64 grp = payGroup(mtar, {{QStringLiteral("VAZMax"), c.groupMax}, {QStringLiteral("VAZMin"), c.groupMin}});
        employee(++pnr, boundTo(grp, {{QStringLiteral("AZKtoLimit"), c.personLimit}}));
        fktPerGetData(pnr, 1, 0, kKeyDate, 0);
        EXPECT_EQ(rec().VAZMax, c.vazMax);
        EXPECT_EQ(rec().VAZMin, c.vazMin);
    }
}

// One record per process, but each fill starts afresh: nothing of the person
// filled before survives, whatever path the next fill takes.
TEST_P(PayData, ASecondFillKeepsNothingOfTheFirst)
{
    const qint64 grp = usualGroup();
    // Three persons reach three different paths: fully bound, bound with the unknown pay type "X",
    // and unbound with "X" and Null BeschAnt.
    employee(1001, boundTo(grp, {{QStringLiteral("TarZulage"), 0.3}, {QStringLiteral("AZKtoJN"), 1}}));
    employee(1002, boundTo(grp, {{QStringLiteral("ttg"), QStringLiteral("X")}}));
    employee(1003, {{QStringLiteral("ttg"), QStringLiteral("X")}, {QStringLiteral("BeschAnt"), QVariant()}});

    fktPerGetData(1001, 1, 0, kKeyDate, 0);
    const PersonDataRecord first = rec();
    ASSERT_EQ(first.GLohn, 10.0f);

    fktPerGetData(9999, 1, 0, kKeyDate, 0); // unknown
    EXPECT_EQ(differences(rec(), blankWithRules()), std::vector<std::string>());

    // 1001 is filled again before each check, so there is always something the next fill has to
    // clear.
    fktPerGetData(1001, 1, 0, kKeyDate, 0);
    fktPerGetData(1002, 1, 0, kKeyDate, 0); // bound, unknown pay type
    EXPECT_EQ(rec().lngPNr, 1002);
    // The group is still found, so TName stays, while every pay, vacation and hour value is 0.
    EXPECT_EQ(rec().TName, QStringLiteral("EG 3"));
    for (const float v : {rec().GLohn, rec().PLohn, rec().ELohn, rec().GGehalt, rec().TarZulage, rec().Url0, rec().Url1,
                          rec().AZWoche, rec().AZMonat})
        EXPECT_EQ(v, 0.0f);

    fktPerGetData(1001, 1, 0, kKeyDate, 0);
    fktPerGetData(1003, 1, 0, kKeyDate, 0); // unbound, unknown pay type
    PersonDataRecord e = blankWithRules();
    e.lngPNr = 1003;
    e.lngMandant = 1;
    e.Stelle = 1; // Null job share counts as full time
    e.AZWoche = 35;
    e.AZMonat = e.AZMonat20 = e.AZMonat21 = e.AZMonat22 = e.AZMonat23 = 151.67f;
    e.AZSollMonat20 = e.AZSollMonat21 = e.AZSollMonat22 = e.AZSollMonat23 = 151.67f;
    e.Url0 = e.Url1 = 20;
    e.VAZMax = 100000;
    e.VAZMin = -100000;
    EXPECT_EQ(differences(rec(), e), std::vector<std::string>());
}

// Run-time failures go to the error routine with the statement and the step; the
// record keeps what was set up to then.
TEST_P(PayData, RunTimeFailuresGoToTheErrorRoutine)
{
    const struct {
        quint8 kind;
        int pnr;
        const char *head;
    } cases[] = {
        {5, 1, "FEHLER in fktPerGetData:\rZeile: 19007\r\r"},
        // A history entry without a person row fails at the read of the pay type.
        {0, 5555, "FEHLER in fktPerGetData:\rZeile: 19012\rSELECT ttg, ein FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);\r"},
    };
    // An entry for 5555 with no person row: the entry is found, the later read of the person row
    // is not.
    history(5555, QDate(2009, 1, 1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head);
        prompts.messages.clear();
        prompts.answer(MsgResult::No); // no support mail
        fktPerGetData(c.pnr, 1, c.kind, kKeyDate, 1);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8(c.head))) << prompts.messages[0].text.toStdString();
        // The one scripted answer was consumed, so the error routine asked exactly once.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    // The failure for 5555 came after the record had taken the number, and the record was not
    // reset afterwards.
    EXPECT_EQ(rec().lngPNr, 5555);
}


// The pay data of many persons read at once give every person at every date what the
// fill of that one person gives, messages included: rates changing at the date, history
// entries, persons without a group,
// groups of another area, not activated for the branch, without rates, starting after
// a date before 2004, salaried and unbound persons, an unknown number, an applicant.
TEST_P(PayData, ManyPersonsAtOnceEqualOneByOne)
{
    const qint64 mtar = masterTariff(QDate(2002, 1, 1), QDate(), {1});
    const qint64 grp = payGroup(mtar);
    // The rates change at 01.03.2010, so 28.02 and 01.03 fall on either side. The 2008 rate ends
    // on 30.06.2008, so 31.12.2008 finds no rate at all.
    rate(grp, QDate(2009, 1, 1), QDate(2010, 2, 28), 10.0, 9.6, 9.8);
    rate(grp, QDate(2010, 3, 1), QDate(), 10.5, 10.0, 10.25);
    rate(grp, QDate(2008, 1, 1), QDate(2008, 6, 30), 8.0, 7.5, 7.75);
    const qint64 salary = payGroup(mtar, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("PLohn"), 2400.0},
                                          {QStringLiteral("GLohn"), 2300.0}, {QStringLiteral("ELohn"), 2350.0}});
    const qint64 noRates = payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 1")}});
    const qint64 otherArea = payGroup(mtar, {{QStringLiteral("TarGebiet"), QStringLiteral("O")}});
    // A Null area and an end on 28.02.2010 make this group count on no date after that day.
    const qint64 noArea = payGroup(mtar, {{QStringLiteral("TarGebiet"), QVariant()}, {QStringLiteral("TarGiltBis"), QDate(2010, 2, 28)}});
    // The master tariff starts in 2005 and is active in branches 1 and 2; the person is put in
    // branch 2 so its activation is found.
    const qint64 late = payGroup(masterTariff(QDate(2005, 1, 1), QDate(), {1, 2}), {{QStringLiteral("TarGiltVon"), QDate(2005, 1, 1)}});
    // Active in branch 3 only, while its person is in branch 1.
    const qint64 elsewhere = payGroup(masterTariff(QDate(2002, 1, 1), QDate(), {3}));
    rate(late, QDate(2005, 1, 1), QDate(), 12.0, 11.0, 11.5);
    const auto bound = [](qint64 g) {
        return QVariantMap{{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), g}, {QStringLiteral("TarSN"), 1},
                           {QStringLiteral("TarZulage"), 0.4}, {QStringLiteral("TarZulageUP"), 0.2}};
    };
    employee(2001);
    employee(2002, bound(grp));
    // Bound without a group.
    employee(2003, {{QStringLiteral("TarBindung"), 1}});
    employee(2004, bound(grp));
    history(2004, QDate(2009, 1, 1), {{QStringLiteral("stdlohn"), 12.5}, {QStringLiteral("AZKtoJN"), 1}});
    // Two entries in March 2010, both on the dates the loop visits, test which of them is picked.
    history(2004, QDate(2010, 3, 1), merged(bound(noRates), {{QStringLiteral("wostd"), 30.0}}));
    history(2004, QDate(2010, 3, 2), merged(bound(grp), {{QStringLiteral("wostd"), 38.0}}));
    employee(2005, merged(bound(salary), {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("gehalt"), 2000.0}}));
    employee(2006, merged(bound(grp), {{QStringLiteral("ttg"), QStringLiteral("A")}}));
    employee(2007, bound(otherArea));
    employee(2008, bound(noArea));
    employee(2009, bound(late), 2);
    employee(2010, merged(bound(grp), {{QStringLiteral("ein"), QVariant()}}));
    employee(2011, bound(elsewhere));
    employee(2012, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("gehalt"), 1800.0},
                    {QStringLiteral("AZKtoLimit"), 80.0}});
    person("tblBew", 2014, bound(grp));

    struct Who {
        qint32 persnr, fil;
        quint8 kind;
    };
    // 9999 has no row; 2014 is the only applicant.
    const std::vector<Who> people{{2001, 1, 0}, {2002, 1, 0}, {2003, 1, 0}, {2004, 1, 0}, {2005, 1, 0},
                                  {2006, 1, 0}, {2007, 1, 0}, {2008, 1, 0}, {2009, 2, 0}, {2010, 1, 0},
                                  {2011, 1, 0}, {2012, 1, 0}, {9999, 1, 0}, {2014, 1, 1}};
    // A set holds persons of one kind, so one set is built per kind.
    for (const quint8 kind : {quint8(0), quint8(1)}) {
        QList<QPair<qint32, qint32>> keys;
        for (const Who &w : people)
            if (w.kind == kind)
                keys << qMakePair(w.persnr, w.fil);
        const quint64 before = db::statementCount();
        PersonDataSet all(kind, keys);
        // All rows of the set are read at construction in at most three statements.
        EXPECT_LE(db::statementCount() - before, 3u);
        for (const QDate &dat : {QDate(2003, 6, 1), QDate(2008, 12, 31), QDate(2010, 2, 28), QDate(2010, 3, 1), kKeyDate}) {
            for (const Who &w : people) {
                if (w.kind != kind)
                    continue;
                SCOPED_TRACE(std::to_string(w.persnr) + " at " + dat.toString(Qt::ISODate).toStdString());
                prompts.messages.clear();
                // The single fill runs first; its record and prompt texts become the expected
                // result.
                fktPerGetData(w.persnr, w.fil, kind, dat, 1);
                const PersonDataRecord one = rec();
                const QStringList oneSaid = prompts.texts();
                prompts.messages.clear();
                // Blanking the record means the set's fill cannot pass on what the single fill
                // left behind.
                personDataRecord() = PersonDataRecord();
                const quint64 start = db::statementCount();
                const PersonDataRecord &many = all.fill(w.persnr, w.fil, dat, 1);
                // A fill from the set must run no statement.
                EXPECT_EQ(db::statementCount(), start);
                EXPECT_EQ(differences(one, many), std::vector<std::string>{});
                EXPECT_EQ(prompts.texts(), oneSaid);
            }
        }
    }
}

// Runs every PayData test once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, PayData, testing::ValuesIn(test::engines()), test::engineName);
