/*
 * Checks the value forms of svvalues and the record builders of svrecords directly, without any
 * database. The first test feeds single values through each formatting helper. The check tests run
 * derivePerson and deriveInsurer over hash rows through a column-reading lambda. Each case changes
 * one column of a complete row and compares the refusal text, the derived values or the step
 * counter. The record tests compare column order and the rendered text of the SvList each builder
 * returns, and show how SvList binds its values.
 */
#include "svbridge/svrecords.h"
#include "svbridge/svvalues.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;
using namespace zy::svnet;

namespace {
// This variant holds nullptr, so isNull() is true; it stands for a NULL cell in the rows below.
const QVariant kNull = QVariant::fromValue(nullptr);
}

// Each value form against the record format's examples, one line per case.
TEST(SvValues, FormsAsTheRecordFormatWritesThem)
{
    // cut counts characters: the 26 letters plus "äöüß" make exactly 30, so only "12345" is
    // dropped.
    EXPECT_EQ(cut(QStringLiteral("Abcdefghijklmnopqrstuvwxyzäöüß12345"), 30), QStringLiteral("Abcdefghijklmnopqrstuvwxyzäöüß"));
    EXPECT_EQ(cut(QStringLiteral("kurz"), 30), QStringLiteral("kurz"));
    // Values are padded to three digits with zeros, and longer ones keep their first three digits:
    // 1234 gives "123", not a remainder.
    EXPECT_EQ(nationality(4), QStringLiteral("004"));
    EXPECT_EQ(nationality(0), QStringLiteral("000"));
    EXPECT_EQ(nationality(163), QStringLiteral("163"));
    EXPECT_EQ(nationality(1234), QStringLiteral("123"));
    // Each of the four characters of the key becomes one group.
    const std::array<QString, 4> groups = contributionGroups(QStringLiteral("1231"));
    EXPECT_EQ(groups, (std::array<QString, 4>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    // The first three characters are taken whether the key comes as int, text or double; 12345.0
    // gives "123" with no decimal part.
    EXPECT_EQ(activityKey(12345), QStringLiteral("123"));
    EXPECT_EQ(activityKey(QStringLiteral("71402")), QStringLiteral("714"));
    EXPECT_EQ(activityKey(12345.0), QStringLiteral("123"));

    struct Hours {
        QVariant wostd;
        QVariant expected;
    };
    // Hours become hundredths in four digits: 38.5 gives 3850 and 7.5 gives 0750. Text that does
    // not parse gives NULL, and so does NULL.
    for (const Hours &h : {Hours{38.5, QStringLiteral("3850")}, Hours{7.5, QStringLiteral("0750")},
                           Hours{QStringLiteral("40"), QStringLiteral("4000")}, Hours{QStringLiteral("viel"), kNull},
                           Hours{kNull, kNull}}) {
        const QVariant got = weeklyHours(h.wostd);
        EXPECT_EQ(got.isNull(), h.expected.isNull()) << h.wostd.toString().toStdString();
        if (!h.expected.isNull()) {
            EXPECT_EQ(got.toString(), h.expected.toString());
        }
    }

    // Pay is padded to six digits, longer amounts stay whole, and 0 gives an empty text.
    EXPECT_EQ(grossPay(1234), QStringLiteral("001234"));
    EXPECT_EQ(grossPay(123), QStringLiteral("000123"));
    EXPECT_EQ(grossPay(1234567), QStringLiteral("1234567"));
    EXPECT_TRUE(grossPay(0).isEmpty());
    EXPECT_EQ(dateText(QDate(2024, 3, 7)), QStringLiteral("20240307"));
    EXPECT_EQ(sex(QStringLiteral("w")).toString(), QStringLiteral("W"));
    EXPECT_TRUE(sex(kNull).isNull());
    // Both 1 and 2 count as in the zone; only 0 does not.
    EXPECT_TRUE(transitionZone(2));
    EXPECT_TRUE(transitionZone(1));
    EXPECT_FALSE(transitionZone(0));
    // NULL stays NULL, but an empty text stays a non-null empty text.
    EXPECT_TRUE(textOrNull(kNull, 34).isNull());
    const QVariant empty = textOrNull(QStringLiteral(""), 34);
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), QString());
    // Dates as both engines deliver them.
    EXPECT_EQ(asDate(QStringLiteral("2024-03-07")), QDate(2024, 3, 7));
    EXPECT_EQ(asDate(QDate(2024, 3, 7)), QDate(2024, 3, 7));
    EXPECT_FALSE(asDate(QStringLiteral("bald")).isValid());
    EXPECT_FALSE(asDate(kNull).isValid());
    // Only NULL and the empty text count as empty; a single space does not.
    EXPECT_TRUE(isEmpty(kNull));
    EXPECT_TRUE(isEmpty(QStringLiteral("")));
    EXPECT_FALSE(isEmpty(QStringLiteral(" ")));
}

namespace {

// This row passes every check. geb is ISO text, as one engine delivers it, and PGS has four
// characters, of which three are kept.
QVariantHash completeRow()
{
    return {{QStringLiteral("name"), QStringLiteral("Schmidt")}, {QStringLiteral("NameVorsatz"), QStringLiteral("")},
            {QStringLiteral("vorname"), QStringLiteral("Anna")}, {QStringLiteral("adresse"), QStringLiteral("Hauptstr. 1")},
            {QStringLiteral("Land1"), QStringLiteral("D")}, {QStringLiteral("plz"), QStringLiteral("40213")},
            {QStringLiteral("ort"), QStringLiteral("Düsseldorf")}, {QStringLiteral("ein"), QDate(2020, 2, 1)},
            {QStringLiteral("rv_nr"), QStringLiteral("12010190S123")}, {QStringLiteral("persnr"), 1001},
            {QStringLiteral("staat"), 0}, {QStringLiteral("geb"), QStringLiteral("1990-01-01")},
            {QStringLiteral("gebort"), QStringLiteral("")}, {QStringLiteral("gebname"), kNull},
            {QStringLiteral("geschl"), QStringLiteral("w")}, {QStringLiteral("Gleitzone"), 2},
            {QStringLiteral("PGS"), QStringLiteral("1019")}, {QStringLiteral("sv"), QStringLiteral("1111")},
            {QStringLiteral("kz"), QStringLiteral("12345")}, {QStringLiteral("B1"), QStringLiteral("1")},
            {QStringLiteral("B2"), QStringLiteral("2")}, {QStringLiteral("beruf1"), QStringLiteral("Lagerist")},
            {QStringLiteral("wostd"), 38.5}};
}

// A missing column yields an invalid QVariant, which is not the same as kNull; derivePerson throws
// on it. step is passed by reference so a test can see how far the checks ran.
PersonCheck check(const QVariantHash &row, int &step)
{
    return derivePerson([&row](const QString &c) { return row.contains(c) ? row.value(c) : QVariant(); }, step);
}

} // namespace

// The checks of the employee's state refuse in their order; the first missing item names the refusal.
TEST(SvValues, PersonChecksRefuseInOrder)
{
    struct Case {
        const char *column;
        QVariant value;
        const char *refusal; // nullptr: accepted
    };
    // The rows follow the order of the checks. "sv" must have exactly four characters. An
    // unreadable "ein" or "staat" counts as missing. A "?" for wostd and an address of one space
    // are both accepted.
    const Case cases[] = {
        {"name", QStringLiteral(""), "Daten unvollständig: Nachname fehlt."},
        {"vorname", kNull, "Daten unvollständig: Vorname fehlt."},
        {"adresse", QStringLiteral(""), "Daten unvollständig: Adresse fehlt."},
        {"Land1", kNull, "Daten unvollständig: Land fehlt."},
        {"plz", QStringLiteral(""), "Daten unvollständig: PLZ fehlt."},
        {"ort", kNull, "Daten unvollständig: Ort fehlt."},
        {"ein", QStringLiteral("irgendwann"), "Daten unvollständig: Eintrittsdatum fehlt."},
        {"rv_nr", QStringLiteral(""), "Daten unvollständig: Versicherungsnummer fehlt."},
        {"staat", QStringLiteral("DE"), "Daten unvollständig: Staatsangehörigkeit fehlt."},
        {"staat", kNull, "Daten unvollständig: Staatsangehörigkeit fehlt."},
        {"geb", kNull, "Daten unvollständig: Geburtsdatum fehlt."},
        {"Gleitzone", kNull, "Daten unvollständig: Angabe zu Gleitzone fehlt."},
        {"PGS", QStringLiteral(""), "Daten unvollständig: Personengruppe fehlt."},
        {"sv", QStringLiteral("111"), "Daten unvollständig: SV-Schlüssel ungültig."},
        {"sv", QStringLiteral("11111"), "Daten unvollständig: SV-Schlüssel ungültig."},
        {"sv", kNull, "Daten unvollständig: SV-Schlüssel ungültig."},
        {"sv", QStringLiteral("1111"), nullptr},
        {"kz", QStringLiteral(""), "Daten unvollständig: Tätigkeitsschlüssel fehlt."},
        {"B1", kNull, "Daten unvollständig: Stellung im Beruf (B1) fehlt."},
        {"B2", QStringLiteral(""), "Daten unvollständig: Ausbildung (B2) fehlt."},
        {"beruf1", kNull, "Daten unvollständig: Beruf fehlt."},
        {"wostd", QStringLiteral("?"), nullptr},
        {"adresse", QStringLiteral(" "), nullptr},
    };
    for (const Case &c : cases) {
        QVariantHash row = completeRow();
        row.insert(QString::fromLatin1(c.column), c.value);
        // Each case starts with step at zero.
        int step = 0;
        const PersonCheck r = check(row, step);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<QString>(r)) << c.column;
            EXPECT_EQ(std::get<QString>(r), QString::fromUtf8(c.refusal)) << c.column;
        } else {
            EXPECT_TRUE(std::holds_alternative<PersonValues>(r)) << c.column;
        }
    }
    // Two gaps: the earlier check speaks.
    QVariantHash row = completeRow();
    // Both ort and beruf1 are missing, and the refusal names ort because its check comes first.
    row.insert(QStringLiteral("beruf1"), kNull);
    row.insert(QStringLiteral("ort"), kNull);
    int step = 0;
    EXPECT_EQ(std::get<QString>(check(row, step)), QStringLiteral("Daten unvollständig: Ort fehlt."));
    EXPECT_EQ(step, 12);
    // A column the state lacks is a failure, not a refusal.
    row = completeRow();
    // step is not reset before this call; it still holds 12 from the previous one when check runs
    // again.
    row.remove(QStringLiteral("kz"));
    // kz is absent from the row rather than NULL, so the lookup returns an invalid QVariant and
    // derivePerson throws instead of refusing.
    EXPECT_THROW(check(row, step), std::runtime_error);
    EXPECT_EQ(step, 26);
}

TEST(SvValues, PersonValuesTakeTheirWidthsAndForms)
{
    QVariantHash row = completeRow();
    // The surname is cut to 30 characters, "…Wachtendon", and the prefix to 20, "von der
    // Vogelweide u".
    row.insert(QStringLiteral("name"), QStringLiteral("Müller-Lüdenscheidt-Wachtendonk-Zu"));
    row.insert(QStringLiteral("NameVorsatz"), QStringLiteral("von der Vogelweide und zu Hohenstein"));
    // Nationality 4 becomes "004", PGS "1019" becomes "101", and the ISO text birth date becomes
    // "19900101".
    row.insert(QStringLiteral("staat"), 4);
    row.insert(QStringLiteral("gebname"), QStringLiteral("O'Neill"));
    int step = 0;
    const PersonValues p = std::get<PersonValues>(check(row, step));
    EXPECT_EQ(step, 30);
    EXPECT_EQ(p.surname, QStringLiteral("Müller-Lüdenscheidt-Wachtendon"));
    EXPECT_EQ(p.namePrefix.toString(), QStringLiteral("von der Vogelweide u"));
    EXPECT_EQ(p.nationality, QStringLiteral("004"));
    EXPECT_EQ(p.entryDate, QStringLiteral("20200201"));
    EXPECT_EQ(p.birthDate, QStringLiteral("19900101"));
    EXPECT_EQ(p.personGroup, QStringLiteral("101"));
    EXPECT_EQ(p.activityKey, QStringLiteral("123"));
    EXPECT_EQ(p.personnelNo.toString(), QStringLiteral("1001"));
    EXPECT_TRUE(p.transitionZone);
    EXPECT_EQ(p.sex.toString(), QStringLiteral("W"));
    EXPECT_EQ(p.weeklyHours.toString(), QStringLiteral("3850"));
    EXPECT_FALSE(p.birthPlace.isNull()) << "an empty birth place stays a text";
    EXPECT_EQ(p.birthName.toString(), QStringLiteral("O'Neill"));
    // An empty name prefix becomes NULL, while the empty birth place above stays an empty text.
    row.insert(QStringLiteral("NameVorsatz"), QStringLiteral(""));
    EXPECT_TRUE(std::get<PersonValues>(check(row, step)).namePrefix.isNull());
}

TEST(SvValues, InsurerChecksAndWidths)
{
    struct Case {
        const char *column;
        QVariant value;
        const char *refusal;
    };
    // kk_nr must have exactly eight characters, so seven and nine are both refused. The refusal
    // text names the insurer key given to deriveInsurer. A postcode longer than five characters is
    // cut, not refused.
    const Case cases[] = {
        {"kk_nr", kNull, "Daten unvollständig: Betriebsnummer der Krankenkasse AOK fehlt."},
        {"kk_nr", QStringLiteral("1234567"), "Daten unvollständig: Betriebsnummer der Krankenkasse AOK ungültig."},
        {"kk_nr", QStringLiteral("123456789"), "Daten unvollständig: Betriebsnummer der Krankenkasse AOK ungültig."},
        {"kkBezeichn", QStringLiteral(""), "Daten unvollständig: Bezeichnung der Krankenkasse fehlt."},
        {"adresse", kNull, "Daten unvollständig: Adresse der Krankenkasse fehlt."},
        {"plz", QStringLiteral(""), "Daten unvollständig: PLZ der Krankenkasse fehlt."},
        {"ort", kNull, "Daten unvollständig: Ort der Krankenkasse fehlt."},
        {"plz", QStringLiteral("402130"), nullptr},
    };
    const QVariantHash complete{{QStringLiteral("kk"), QStringLiteral("AOK")}, {QStringLiteral("kk_nr"), QStringLiteral("90000001")},
                                {QStringLiteral("kkBezeichn"), QStringLiteral("AOK Rheinland")},
                                {QStringLiteral("adresse"), QStringLiteral("Kasernenstraße 61")},
                                {QStringLiteral("plz"), QStringLiteral("40213")}, {QStringLiteral("ort"), QStringLiteral("Düsseldorf")}};
    for (const Case &c : cases) {
        QVariantHash row = complete;
        row.insert(QString::fromLatin1(c.column), c.value);
        int step = 0;
        // Here row.value returns an invalid QVariant for a missing column, the same as kNull as
        // far as these cases go.
        const InsurerCheck r = deriveInsurer([&row](const QString &col) { return row.value(col); }, QStringLiteral("AOK"), step);
        if (c.refusal) {
            EXPECT_EQ(std::get<QString>(r), QString::fromUtf8(c.refusal)) << c.column;
        } else {
            EXPECT_EQ(std::get<InsurerValues>(r).postCode, QStringLiteral("40213")) << "cut to five";
        }
    }
}

// The rows written: columns in the record format's order with their fixed values.
TEST(SvRecords, ColumnsAndFixedValues)
{
    QVariantHash row = completeRow();
    int step = 0;
    const PersonValues p = std::get<PersonValues>(check(row, step));
    const InsurerValues k{QStringLiteral("90000001"), QStringLiteral("AOK"), QStringLiteral("AOK Rheinland"),
                          QStringLiteral("Kasernenstraße 61"), QStringLiteral("40213"), QStringLiteral("Düsseldorf")};
    const auto cols = [](const SvList &l) { return l.columns().join(QLatin1Char(',')); };
    // The insert writes KKBNRAn as an empty text. The update leaves out both KKBNR and KKBNRAn.
    EXPECT_EQ(cols(insurerInsert(k)), QStringLiteral("KKBNR,KKBNRAn,KKGshSt1,KKStr,KKBezKrz,KKPLZ,KKOrt"));
    EXPECT_EQ(insurerInsert(k).render(),
              QStringLiteral("KKBNR='90000001',KKBNRAn='',KKGshSt1='AOK Rheinland',KKStr='Kasernenstraße 61',"
                             "KKBezKrz='AOK',KKPLZ='40213',KKOrt='Düsseldorf'"));
    EXPECT_EQ(cols(insurerUpdate(k)), QStringLiteral("KKGshSt1,KKStr,KKPLZ,KKOrt,KKBezKrz"));
    EXPECT_EQ(activityInsert(p).render(), QStringLiteral("TAKey='123',TABezM='Lagerist'"));
    // The firm number 7 and the personnel number are arguments. The empty NameVorsatz and the NULL
    // gebname render as NULL, while the empty gebort renders as ''.
    EXPECT_EQ(personInsert(p, 7, QStringLiteral("1001")).render(),
              QStringLiteral("PEFNR=7,PENam='Schmidt',PEVnm='Anna',PEGebDat='19900101',PESVNum='12010190S123',"
                             "PEPersNum='1001',PEStr='Hauptstr. 1',PELndCod='D',PEPLZ='40213',PEOrt='Düsseldorf',"
                             "PEStaat='000',PEGebOrt='',PENamVorsatz=NULL,PEGebNam=NULL,PEGesch='W'"));
    EXPECT_EQ(cols(personUpdate(p)),
              QStringLiteral("PEStr,PESVNum,PELndCod,PEPLZ,PEOrt,PEStaat,PEGebOrt,PEGebNam,PEGesch"));
    // PEPNR 5 and PEKK 3 come from the arguments, and PEKKName is the insurer's short key "AOK".
    EXPECT_EQ(personDataInsert(p, 5, 3, k).render(),
              QStringLiteral("PEPNR=5,PEVerfahren=0,PEKK=3,PEPersGrp='101',PEKV='1',PERV='1',PEAV='1',PEPV='1',"
                             "PEBildung='2',PEStellBeruf='1',PETatKey='123',PEMitglied=0,PEKKName='AOK'"));
    EXPECT_EQ(cols(personDataUpdate(p, 3)), QStringLiteral("PEKK,PEPersGrp,PEKV,PERV,PEAV,PEPV,PEBildung,PEStellBeruf,PETatKey"));
    EXPECT_EQ(cols(personExtInsert(p)),
              QStringLiteral("PESVNum,PEPersNum,PENam,PENamvorsatz,PEVnm,PEStr,PELndCod,PEPLZ,PEOrt,PEStaat,PEGebDat,"
                             "PEGebNam,PEGebOrt,PEGesch"));
    // BSStdGes '3850' is the weekly hours 38.5 in hundredths.
    EXPECT_EQ(employmentInsert(p, 5).render(),
              QStringLiteral("BSPNR=5,BSDatBeg='20200201',BSPrsGrp='101',BSSllBrf='1',BSStdGes='3850',BSGesetzKV=True,"
                             "BSTagGes='5',BSAuto=0,BSEinGnd='10',BSMntLhnSource='ENT'"));
    // The three numbers fill SVEFNR, SVEPNR and SVKKENum in that order. SVGleitzone is True
    // because Gleitzone is 2.
    EXPECT_EQ(notificationInsert(p, {4, 6, 2}, QStringLiteral("10"), QStringLiteral("001500"), QStringLiteral("20240315"))
                  .render(),
              QStringLiteral("SVTAN=-2147483648,SVEFNR=4,SVEPNR=6,SVKKENum=2,SVGrund='10',SVGleitzone=True,"
                             "SVPersGrp='101',SVMFB=False,SVKV='1',SVRV='1',SVALV='1',SVPV='1',SVTatKey='123',"
                             "SVBildung='2',SVStellBeruf='1',SVBAE='001500',SVDatum='20240315',SVStatus=0,SVVerfahren=0"));
}

TEST(SvList, RendersTheClassicTextAndBindsYesNoAsNumbers)
{
    SvList l;
    // The calls chain. render quotes text and doubles an apostrophe, writes yes/no as True/False
    // and writes NULL unquoted.
    l.yesNo(QStringLiteral("SVStorno"), false).text(QStringLiteral("FANam1"), QStringLiteral("Müller's GmbH"), 50)
        .text(QStringLiteral("SVNName"), QString(), 30).null(QStringLiteral("SVBAEDM")).number(QStringLiteral("n"), 3);
    EXPECT_EQ(l.render(), QStringLiteral("SVStorno=False,FANam1='Müller''s GmbH',SVNName='',SVBAEDM=NULL,n=3"));
    // The bound values differ from the rendered text. Yes/no binds as the number 0, text binds
    // without escaping, and a null QString given to text binds as a non-null empty text.
    const QVariantList bound = l.boundValues();
    EXPECT_EQ(bound.at(0), QVariant(0));
    EXPECT_EQ(bound.at(1).toString(), QStringLiteral("Müller's GmbH"));
    EXPECT_FALSE(bound.at(2).isNull()) << "an empty text binds as a text";
    EXPECT_TRUE(bound.at(3).isNull());
}
