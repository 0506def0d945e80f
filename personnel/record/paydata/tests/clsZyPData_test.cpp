/*
 * Checks that clsZyPData objects read and write the one process-wide PersonDataRecord rather than
 * a copy of their own, and how its properties convert values: the minima as texts in the system's
 * number form, and the account flag as a QVariant coerced to a boolean. A database-backed part
 * then fills the record through fktVBPerGetData and reads it back. Each fixture resets the record
 * around every test, because it is shared by the whole process.
 */
#include "paydatafixture.h"

#include "personnel/record/paydata/clsZyPData.h"
#include "platform/vberror.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// No database is needed here, only the shared record, which is blanked before and after each test
// so no value written here reaches another test.
class PDataClass : public testing::Test {
protected:
    void SetUp() override { personDataRecord() = PersonDataRecord(); }
    void TearDown() override { personDataRecord() = PersonDataRecord(); }
};


} // namespace

// Two distinct objects: anything set through one must be read through the other, which only holds
// if neither keeps its own copy.
TEST_F(PDataClass, PropertiesAreTheFieldsOfTheOneRecord)
{
    clsZyPData writer, reader;
    EXPECT_EQ(reader.lngPNr(), 0);
    EXPECT_EQ(reader.TName(), QString());
    EXPECT_FALSE(reader.SpArb());
    // AZKtoJN is read as a QVariant, so it is compared with QVariant(false), not with plain false.
    EXPECT_EQ(reader.AZKtoJN(), QVariant(false));

    writer.setlngPNr(4711);
    writer.setTZulage6abAU(3.25f);
    writer.setSoArbBis(QStringLiteral("24:00"));
    writer.setSaArb(true);
    EXPECT_EQ(reader.lngPNr(), 4711);
    EXPECT_EQ(reader.TZulage6abAU(), 3.25f);
    EXPECT_EQ(reader.SoArbBis(), QStringLiteral("24:00"));
    EXPECT_TRUE(reader.SaArb());
    EXPECT_EQ(personDataRecord().TZulage6abAU, 3.25f);

    // ...and what ZyPers itself writes is what the class reads.
    personDataRecord().AZSollMonat22 = 155.5f;
    personDataRecord().Stelle = 0.5f;
    EXPECT_EQ(reader.AZSollMonat22(), 155.5f);
    EXPECT_EQ(reader.Stelle(), 0.5f);
}

TEST_F(PDataClass, MinimaAreTextsInTheSystemsNumberForm)
{
    clsZyPData p;
    // The text is parsed in the system's decimal form (comma here) and stored as a float: "1,5"
    // becomes 1.5f.
    p.setSpArbMin(QStringLiteral("1,5"));
    EXPECT_EQ(p.SpArbMin(), QStringLiteral("1,5"));
    EXPECT_EQ(personDataRecord().SpArbMin, 1.5f);
    personDataRecord().NaArbMin = 0.1f;
    EXPECT_EQ(p.NaArbMin(), QStringLiteral("0,1")); // a Single, not its double expansion
    personDataRecord().NaArbMin = 12345.0f;
    // Whole values print without a decimal part.
    EXPECT_EQ(p.NaArbMin(), QStringLiteral("12345"));

    // An unparsable text raises TypeMismatch and leaves the stored value at 12345.
    EXPECT_EQ(test::vbErrorOf([&] { p.setNaArbMin(QStringLiteral("zwei")); }), VbError::TypeMismatch);
    EXPECT_EQ(personDataRecord().NaArbMin, 12345.0f);
}

TEST_F(PDataClass, AccountFlagIsAVariantHoldingABoolean)
{
    clsZyPData p;
    const struct {
        QVariant in;
        bool out;
    } cases[] = {{true, true}, {QStringLiteral("Wahr"), true}, {-1, true}, {QStringLiteral("0"), false},
                 {QStringLiteral("False"), false}, {2.5, true}, {QVariant(), false}};
    for (const auto &c : cases) {
        // Setting the opposite value first makes the check fail if a setter left the old value in
        // place.
        p.setAZKtoJN(!c.out);
        p.setAZKtoJN(c.in);
        EXPECT_EQ(p.AZKtoJN(), QVariant(c.out)) << c.in.toString().toStdString();
        EXPECT_EQ(p.AZKtoJN().metaType().id(), QMetaType::Bool);
    }
    p.setAZKtoJN(true);
    // QVariant::fromValue(nullptr) raises InvalidUseOfNull, while an empty QVariant() reads as
    // false.
    EXPECT_EQ(test::vbErrorOf([&] { p.setAZKtoJN(QVariant::fromValue(nullptr)); }), VbError::InvalidUseOfNull);
    EXPECT_EQ(test::vbErrorOf([&] { p.setAZKtoJN(QStringLiteral("vielleicht")); }), VbError::TypeMismatch);
    // Neither failing setter touched the true set before them.
    EXPECT_EQ(p.AZKtoJN(), QVariant(true));
}

class PDataFill : public PayDataTest {};

TEST_P(PDataFill, FillThroughTheClassAndReadTheProperties)
{
    // No rate is inserted for this group, so the group's own amounts are used.
    const qint64 grp = payGroup(masterTariff(QDate(2002, 1, 1)), {{QStringLiteral("ttg"), QStringLiteral("G")}});
    employee(1001, {{QStringLiteral("TarBindung"), 1},
                    {QStringLiteral("TarID"), grp},
                    {QStringLiteral("TarSN"), 1},
                    {QStringLiteral("ttg"), QStringLiteral("G")},
                    {QStringLiteral("wostd"), 35.0}});
    clsZyPData p;
    // The function returns Empty, which shows as an invalid QVariant.
    EXPECT_FALSE(p.fktVBPerGetData(1001, 1, 0, QDate(2010, 3, 10), 1).isValid());
    EXPECT_EQ(p.lngPNr(), 1001);
    EXPECT_TRUE(p.TarBindung());
    EXPECT_EQ(p.TName(), QStringLiteral("EG 3"));
    EXPECT_EQ(p.GGehalt(), 9.0f); // the group's amount for the group's own 35 hours
    EXPECT_EQ(p.SpArbMin(), QStringLiteral("2,5"));

    // An unknown person: the record starts afresh, also the personnel number.
    p.fktVBPerGetData(4242, 1, 0, QDate(2010, 3, 10), 0);
    // ErrRep 0 reports nothing, so no prompt is recorded.
    EXPECT_EQ(p.lngPNr(), 0);
    EXPECT_EQ(p.GGehalt(), 0.0f);
    EXPECT_TRUE(prompts.messages.empty());
}

// Each test runs once per engine of test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PDataFill, testing::ValuesIn(test::engines()), test::engineName);
