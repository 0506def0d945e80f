/*
 * GoogleTest suite, run once per database engine, that drives clsZySVNET::svnet against a freshly
 * built sv.net classic file and a main database reached through a registered data source. Each
 * test checks the answer text and then the file itself. Refusals must leave the file as it was.
 * Run-time failures must give a four-part text that names the step. A first call creates a
 * notification and a second call on the same day corrects it. Persons are found by insurance
 * number, and history rows are read for the report date.
 */
#include "demo/svnet_demo.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "svbridge/clsZySVNET.h"
#include "svbridge/tests/svnetfile.h"
#include "testsupport/testdb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <atomic>

using namespace zy;
using svnet::SvList;

namespace {

// The parts of an error text are separated by carriage returns, so the tests split the answer on
// this character.
const QChar CR(13);
using test::kFirm;
// The counter gives each fixture its own data source name, ZyBridge1, ZyBridge2 and so on, so no
// test reuses a name registered by an earlier one.
std::atomic<int> g_bridgeSources{0};

// The exact answers svnet gives when it creates or corrects a notification.
QString created() { return QStringLiteral("Meldung erstellt (sv.net Version 7)."); }
QString corrected() { return QStringLiteral("Meldung korrigiert (sv.net Version 7)."); }

// The list the notification routine hands over for a registration.
SvList registration(const QString &from = QStringLiteral("20200201"))
{
    // SVStorno false, the start date, and SVBAEDM as NULL. In the file content the NULL appears as
    // an empty "SVBAEDM=".
    return SvList().yesNo(QStringLiteral("SVStorno"), false).text(QStringLiteral("SVBSvon"), from).null(QStringLiteral("SVBAEDM"));
}

} // namespace

// A fresh sv.net classic database with the firm, the main database reached through a
// data source of the installation, a fixed day, and one employee with complete data.
class Bridge : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The fixed clock makes the report date 20240315, which several tests expect in SVDatum.
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        svFolder = database->folder() + QStringLiteral("/sv.net");
        svFile = demo::createSvNetDatabase(svFolder, kFirm);
        // The data source name changes per test. The connect string comes from the main test
        // database.
        dataSource = QStringLiteral("ZyBridge%1").arg(++g_bridgeSources);
        test::addDataSource(dataSource, database->connectString());
        test::insertInsurer(conn);
        addEmployee(1001, QStringLiteral("Schmidt"), QStringLiteral("12010190S123"));
    }
    void TearDown() override
    {
        // The clock is unpinned and the sv.net DataDir value is written back empty, so neither
        // setting carries into the next test.
        Clock::set(std::nullopt);
        Registry::write(Registry::LocalMachine, QString::fromLatin1(svnet::kRegistryKey),
                        QString::fromLatin1(svnet::kDataDirValue), QString());
        DbTest::TearDown();
    }

    void addEmployee(int persnr, const QString &name, const QString &rvNr)
    {
        test::insertNotifiableEmployee(conn, persnr, name, rvNr);
    }
    void setEmployee(const char *column, const QVariant &value, int persnr = 1001)
    {
        // A placeholder cannot name a column, so the column is spliced in with arg() while the
        // value and persnr are bound.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET %1 = ? WHERE persnr = ?").arg(QLatin1String(column)), {value, persnr});
    }

    // The defaults describe a plain registration: reason 10, pay 1500, no firm list and employee
    // 1001. The person list is always empty. Only a null `source` falls back to the fixture's data
    // source; an empty but non-null text is passed as it is.
    QString call(qint16 grund = 10, qint32 brutto = 1500, const SvList &sv = registration(), const SvList &fa = {},
                 const QString &source = QString(), qint32 persnr = 1001, const QString &firm = kFirm)
    {
        return clsZySVNET().svnet(persnr, 1, firm, grund, brutto, sv, fa, SvList(), source.isNull() ? dataSource : source);
    }

    QStringList svContent(const QString &where = QString()) { return test::svNetContent(svFile, where); }
    int rows(const char *table) const
    {
        return test::svNetScalar(svFile, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    QVariant svValue(const QString &sql, const QVariantList &values = {}) const { return test::svNetScalar(svFile, sql, values); }
    // Each case checks that the call closed every bridge connection, whatever it answered.
    static bool noConnectionLeft() { return test::noBridgeConnectionLeft(); }

    QString svFolder;
    QString svFile;
    QString dataSource;
};

// Refusals come in the order of the checks; none of them leaves anything in sv.net's file.
TEST_P(Bridge, RefusalsInOrderLeaveTheFileAsItWas)
{
    // One refusal case: what it sets up, how it calls, and the exact answer it expects.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        std::function<QString()> act;
        QString expected;
    };
    const SvList faList = SvList().text(QStringLiteral("FABNR"), kFirm).text(QStringLiteral("FANam1"), QStringLiteral("Neu GmbH"));
    // The cases follow the order of the checks. Each one breaks a single thing on top of an
    // otherwise complete employee.
    const std::vector<Case> cases{
        // No DataDir: not even the data source, which is unknown here, is opened.
        {"no DataDir",
         [] { Registry::write(Registry::LocalMachine, QStringLiteral("SOFTWARE\\ITSG\\sv.net"), QStringLiteral("DataDir"), QString()); },
         [this] { return call(10, 1500, registration(), {}, QStringLiteral("Unbekannt")); },
         QStringLiteral("sv.net classic ist nicht installiert.")},
        {"surname", [this] { setEmployee("name", QString()); }, [this] { return call(); },
         QStringLiteral("Daten unvollständig: Nachname fehlt.")},
        {"three-character key", [this] { setEmployee("sv", QStringLiteral("111")); }, [this] { return call(); },
         QStringLiteral("Daten unvollständig: SV-Schlüssel ungültig.")},
        {"five-character key", [this] { setEmployee("sv", QStringLiteral("11111")); }, [this] { return call(); },
         QStringLiteral("Daten unvollständig: SV-Schlüssel ungültig.")},
        // Reason 0 is refused before sv.net's file is opened: here it is gone.
        {"no reason", [this] { QFile::remove(svFile); }, [this] { return call(0); },
         QStringLiteral("Daten unvollständig: Meldegrund fehlt.")},
        {"firm", [] {}, [this, &faList] { return call(10, 1500, registration(), faList, QString(), 1001, QStringLiteral("99999999")); },
         QStringLiteral("Firma 99999999 ist in sv.net classic nicht angelegt.")},
        {"firm extension", [this] { svFile = demo::createSvNetDatabase(svFolder, kFirm, false); },
         [this, &faList] { return call(10, 1500, registration(), faList); }, QStringLiteral("Datensatz Firma erweitert fehlt.")},
        {"no insurer", [this] { setEmployee("kk", QStringLiteral("[unbekannt]")); },
         [this, &faList] { return call(10, 1500, registration(), faList); },
         QStringLiteral("Daten unvollständig: Krankenkasse nicht angegeben.")},
        {"unknown insurer", [this] { setEmployee("kk", QStringLiteral("XYZ")); },
         [this, &faList] { return call(10, 1500, registration(), faList); },
         QStringLiteral("Meldung nicht erstellt: Krankenkasse XYZ unbekannt.")},
        {"insurer number of 7", [this] { db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET kk_nr = '9000000'")); },
         [this, &faList] { return call(10, 1500, registration(), faList); },
         QStringLiteral("Daten unvollständig: Betriebsnummer der Krankenkasse AOK ungültig.")},
        {"insurer number of 9", [this] { db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET kk_nr = '900000011'")); },
         [this, &faList] { return call(10, 1500, registration(), faList); },
         QStringLiteral("Daten unvollständig: Betriebsnummer der Krankenkasse AOK ungültig.")},
    };
    // Each case starts over: the employee is deleted and re-added, the insurer number is set back
    // to eight digits, and the file is rebuilt. Without this, an earlier case's damage would hide
    // the next refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on the complete employee and a fresh file.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET kk_nr = '90000001'"));
        addEmployee(1001, QStringLiteral("Schmidt"), QStringLiteral("12010190S123"));
        svFile = demo::createSvNetDatabase(svFolder, kFirm);
        c.arrange();
        // The "no reason" case deletes the file, so there is then nothing to snapshot or compare.
        const QStringList before = QFile::exists(svFile) ? svContent() : QStringList();
        EXPECT_EQ(c.act(), c.expected);
        if (QFile::exists(svFile)) {
            EXPECT_EQ(svContent(), before);
        }
        EXPECT_TRUE(noConnectionLeft());
    }
    // The four-character key is accepted.
    db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET kk_nr = '90000001'"));
    svFile = demo::createSvNetDatabase(svFolder, kFirm);
    setEmployee("sv", QStringLiteral("1111"));
    setEmployee("kk", QStringLiteral("AOK"));
    EXPECT_EQ(call(), created());
}

// Run-time failures answer the error text with the step reached; the statement in hand
// carries placeholders, and nothing is written.
TEST_P(Bridge, FailuresNameTheirStepAndWriteNothing)
{
    // One failure case: the call, and the step its error text must name.
    struct Case {
        const char *what;
        std::function<QString()> act;
        int step;
    };
    // Steps 4, 6, 56, 112 and 50 are the ones the bridge reports for these failures. Step 6
    // matches the first person check in svvalues.cpp.
    const std::vector<Case> cases{
        {"data source not listed", [this] { return call(10, 1500, registration(), {}, QStringLiteral("Fremd")); }, 4},
        {"data source with a pair", [this] { return call(10, 1500, registration(), {}, dataSource + QStringLiteral(";UID=x")); }, 4},
        {"connect string", [this] { return call(10, 1500, registration(), {}, QStringLiteral("Provider=X")); }, 4},
        {"unknown employee", [this] { return call(10, 1500, registration(), {}, QString(), 4711); }, 6},
        {"unknown column of the firm list",
         [this] { return call(10, 1500, registration(), SvList().text(QStringLiteral("FANam1; DROP TABLE SV"), QStringLiteral("x"))); }, 56},
        {"empty notification list", [this] { return call(10, 1500, SvList()); }, 112},
        {"unknown column of the notification list",
         [this] { return call(10, 1500, SvList().text(QStringLiteral("SVGibtsNicht"), QStringLiteral("x"))); }, 112},
        {"no file", [this] { QFile::remove(svFile); return call(); }, 50},
    };
    // One snapshot serves every case, since none of them may write.
    const QStringList before = svContent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.act();
        // The four parts are the heading with its step, a description that is not empty, the
        // version line, and the statement that was in hand.
        const QStringList parts = text.split(CR);
        ASSERT_EQ(parts.size(), 4) << text.toStdString();
        EXPECT_EQ(parts.at(0), QStringLiteral("Fehler bei der Erstellung der Meldung (Zeile: %1).").arg(c.step));
        EXPECT_FALSE(parts.at(1).isEmpty());
        EXPECT_EQ(parts.at(2), QStringLiteral("sv.net Version: 7"));
        // The statement is shown with placeholders, so the employee's surname must never appear in
        // the text.
        EXPECT_FALSE(text.contains(QStringLiteral("Schmidt"))) << "the statement carries no values";
        // Only cases at step 50 or beyond are compared with the snapshot, and only while the file
        // still exists.
        if (c.step >= 50 && QFile::exists(svFile)) {
            EXPECT_EQ(svContent(), before);
        }
        EXPECT_TRUE(noConnectionLeft());
    }
}

// A list that is empty or names a column its table lacks ends the error text with that
// table's update, the statement in hand; nothing stays written.
TEST_P(Bridge, ErrorTextEndsWithTheUpdateOfTheRefusedList)
{
    // The expected statement is the update of the table whose list was refused. An empty list
    // leaves "SET" followed by two spaces.
    const SvList unknownColumn = SvList().text(QStringLiteral("GibtsNicht"), QStringLiteral("x"));
    const struct {
        const char *what;
        // When set, a first call creates today's notification, so the call under test becomes a
        // correction. That correction's update appends SVBAE after the list's columns.
        bool openNotification; // an open one of today: the correction's update
        SvList sv, fa, pe;
        int step;
        QString inHand;
    } cases[] = {
        {"firm list, unknown column", false, registration(), unknownColumn, {}, 56,
         QStringLiteral("UPDATE FAExt SET GibtsNicht = ? WHERE FAEFNR = ?")},
        {"person list, unknown column", false, registration(), {}, unknownColumn, 103,
         QStringLiteral("UPDATE PEExt SET GibtsNicht = ? WHERE PEEPNR = ?")},
        {"new notification, empty list", false, {}, {}, {}, 112, QStringLiteral("UPDATE SV SET  WHERE SVNR = ?")},
        {"new notification, unknown column", false, unknownColumn, {}, {}, 112,
         QStringLiteral("UPDATE SV SET GibtsNicht = ? WHERE SVNR = ?")},
        {"correction, empty list", true, {}, {}, {}, 115, QStringLiteral("UPDATE SV SET  WHERE SVNR = ?")},
        {"correction, unknown column", true, unknownColumn, {}, {}, 115,
         QStringLiteral("UPDATE SV SET GibtsNicht = ?, SVBAE = ? WHERE SVNR = ?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case, so a notification created in one case cannot turn the next
        // case into a correction.
        svFile = demo::createSvNetDatabase(svFolder, kFirm);
        if (c.openNotification) {
            ASSERT_EQ(call(), created());
        }
        const QStringList before = svContent();
        // Calls svnet directly, because call() cannot pass a person list.
        const QString text = clsZySVNET().svnet(1001, 1, kFirm, 10, 1500, c.sv, c.fa, c.pe, dataSource);
        const QStringList parts = text.split(CR);
        ASSERT_EQ(parts.size(), 4) << text.toStdString();
        EXPECT_EQ(parts.at(0), QStringLiteral("Fehler bei der Erstellung der Meldung (Zeile: %1).").arg(c.step));
        EXPECT_EQ(parts.at(3), c.inHand);
        EXPECT_EQ(svContent(), before) << "nothing stays written";
        EXPECT_TRUE(noConnectionLeft());
    }
}

// The first call makes the notification, the second on the same day corrects it; once
// sv.net has taken it (status 1) a new one is made.
TEST_P(Bridge, CreatesCorrectsAndMakesANewOneOnceTaken)
{
    // The apostrophe in the firm name must reach FAExt unchanged.
    const SvList faList = SvList()
                              .text(QStringLiteral("FABNR"), kFirm)
                              .text(QStringLiteral("FANam1"), QStringLiteral("Müller's GmbH"))
                              .text(QStringLiteral("FAWstOst"), QStringLiteral("W"));
    ASSERT_EQ(call(10, 1500, registration(), faList), created());
    // A first notification writes exactly one row into each of these eight tables.
    for (const char *t : {"KK", "KKExt", "TA", "PE", "PEData", "PEExt", "BS", "SV"})
        EXPECT_EQ(rows(t), 1) << t;
    EXPECT_EQ(svValue(QStringLiteral("SELECT FANam1 FROM FAExt")).toString(), QStringLiteral("Müller's GmbH"));
    // The SV row as a whole: SVTAN is the new-notification value, SVBAE is the pay 1500 padded to
    // six digits, SVDatum is the fixed day, and SVStorno=0 is the list's false. SVBAEDM is empty
    // for its NULL.
    EXPECT_EQ(svContent(QStringLiteral("WHERE 1 = 1")).filter(QStringLiteral("SV:")).value(0),
              QStringLiteral("SV:SVNR=1|SVTAN=-2147483648|SVEFNR=1|SVEPNR=1|SVKKENum=1|SVGrund=10|SVGleitzone=0|"
                             "SVPersGrp=101|SVMFB=0|SVKV=1|SVRV=1|SVALV=1|SVPV=1|SVTatKey=714|SVBildung=2|"
                             "SVStellBeruf=1|SVBAE=001500|SVDatum=20240315|SVStatus=0|SVVerfahren=0|SVStorno=0|"
                             "SVNameBox=|SVNName=|SVNVName=|SVStaaNeu=|SVBSvon=20200201|SVBSbis=|SVBAEDM="));
    // BSStdGes is the weekly hours times 100, in four digits.
    EXPECT_EQ(svValue(QStringLiteral("SELECT BSStdGes FROM BS")).toString(), QStringLiteral("3850"));
    // PEPersNum holds the call's personnel number 1001 as digits.
    EXPECT_EQ(svValue(QStringLiteral("SELECT PEPersNum FROM PE")).toString(), QStringLiteral("1001"));

    // The same day again: the open notification is corrected with the new list and pay;
    // the person and insurer rows follow the main database.
    setEmployee("adresse", QStringLiteral("Neue Str. 2"));
    db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET ort = 'Köln'"));
    SvList second = registration();
    second.text(QStringLiteral("SVBSbis"), QStringLiteral("20240331"));
    // The caller learns what the corrected notification carried before, to find its record.
    std::optional<svnet::Notified> before;
    EXPECT_EQ(clsZySVNET().svnet(1001, 1, kFirm, 10, 2000, second, {}, SvList(), dataSource, &before), corrected());
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->begin, QDate(2020, 2, 1));
    EXPECT_FALSE(before->end.isValid());
    EXPECT_EQ(before->grossPay, 1500);
    // A correction rewrites the same SV row instead of adding one.
    EXPECT_EQ(rows("SV"), 1);
    EXPECT_EQ(svValue(QStringLiteral("SELECT SVBSbis FROM SV")).toString(), QStringLiteral("20240331"));
    EXPECT_EQ(svValue(QStringLiteral("SELECT SVBAE FROM SV")).toString(), QStringLiteral("002000"));
    EXPECT_EQ(svValue(QStringLiteral("SELECT PEStr FROM PE")).toString(), QStringLiteral("Neue Str. 2"));
    EXPECT_EQ(svValue(QStringLiteral("SELECT KKOrt FROM KK")).toString(), QStringLiteral("Köln"));
    // PEExt keeps its street because only the caller's person list, empty here, updates it.
    EXPECT_EQ(svValue(QStringLiteral("SELECT PEStr FROM PEExt")).toString(), QStringLiteral("Hauptstr. 1"))
        << "a found person extension changes only through the caller's list";
    EXPECT_EQ(rows("KK"), 1);
    EXPECT_EQ(rows("PE"), 1);

    // sv.net has taken the notification: the next call makes a new one, the old stays.
    {
        // Opens the file over its own connection and marks the notification as taken. The inner
        // scope ends the QSqlDatabase handle before db::close removes the connection.
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(svFile), QStringLiteral("svstatus"),
                                  db::OpenOptions{QString(), false});
        db::exec(d, QStringLiteral("UPDATE SV SET SVStatus = 1"));
    }
    db::close(QStringLiteral("svstatus"));
    // It is still the same day, so only the status, not the date, makes the next call create a new
    // notification.
    Clock::set(QDateTime(QDate(2024, 3, 15), QTime(16, 0)));
    EXPECT_EQ(clsZySVNET().svnet(1001, 1, kFirm, 10, 1800, registration(QStringLiteral("20200202")), {}, SvList(),
                                 dataSource, &before),
              created());
    // The out parameter is reset when nothing was corrected.
    EXPECT_FALSE(before.has_value()) << "a new notification corrected none";
    EXPECT_EQ(rows("SV"), 2);
    // Exactly one new row must exist: waiting, with the new TAN, today's date, the new start date
    // and pay 1800, while the taken row keeps its old start date.
    EXPECT_EQ(svValue(QStringLiteral("SELECT COUNT(*) FROM SV WHERE SVStatus = 0 AND SVTAN = -2147483648 AND "
                                     "SVDatum = '20240315' AND SVBSvon = '20200202' AND SVBAE = '001800'"))
                  .toInt(),
              1);
    EXPECT_EQ(svValue(QStringLiteral("SELECT SVBSvon FROM SV WHERE SVStatus = 1")).toString(), QStringLiteral("20200201"));
}

// Persons alike in sv.net's lookup (surname cut to 30, first name, birth date) but with
// other insurance numbers are two persons; the same number finds the same person.
TEST_P(Bridge, PersonsAlikeUpToTheCutAreKeptApartByTheirInsuranceNumber)
{
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    // The two surnames first differ at character 31, so cut to 30 both read
    // "Müller-Lüdenscheidt-Wachtendon". Only the insurance numbers tell the two persons apart.
    addEmployee(1001, QStringLiteral("Müller-Lüdenscheidt-Wachtendonk"), QStringLiteral("12010190M111"));
    addEmployee(1002, QStringLiteral("Müller-Lüdenscheidt-WachtendonX"), QStringLiteral("12010190M222"));
    // Pay 0 is sent, so SVBAE stays empty.
    ASSERT_EQ(call(10, 0, registration(), {}, QString(), 1001), created());
    ASSERT_EQ(call(10, 0, registration(), {}, QString(), 1002), created());
    EXPECT_EQ(rows("PE"), 2);
    EXPECT_EQ(rows("PEExt"), 2);
    EXPECT_EQ(rows("SV"), 2);
    EXPECT_EQ(svValue(QStringLiteral("SELECT COUNT(*) FROM PE WHERE PENam = ?"), {QStringLiteral("Müller-Lüdenscheidt-Wachtendon")}).toInt(), 2);
    EXPECT_EQ(svValue(QStringLiteral("SELECT SVBAE FROM SV WHERE SVNR = 1")).toString(), QString());
    // A second notification for employee 1002, with reason 11, must reuse that employee's PE row.
    EXPECT_EQ(call(11, 0, registration(), {}, QString(), 1002), created());
    EXPECT_EQ(rows("PE"), 2) << "the same insurance number finds its person";
}

// The state of the report date: a history entry valid today gives the groups and the
// person group; one starting later does not.
TEST_P(Bridge, ReadsTheStateValidOnTheReportDate)
{
    // This history row starts on 1 March, so it is valid on the report date of 15 March. Its
    // values must be the ones that appear in SV and BS.
    test::insertRow(conn, "tblPHist",
                    {{"SN", 1}, {"persnr", 1001}, {"Fil", 1}, {"GDatum", QDate(2024, 3, 1)}, {"sv", QStringLiteral("1211")},
                     {"PGS", QStringLiteral("102")}, {"kz", QStringLiteral("51222")}, {"B1", QStringLiteral("4")},
                     {"B2", QStringLiteral("3")}, {"kk", QStringLiteral("AOK")}, {"wostd", 20}});
    // This row starts on 1 April. Its kk of "[unbekannt]" would be refused, so the successful call
    // shows the row was not read.
    test::insertRow(conn, "tblPHist",
                    {{"SN", 1}, {"persnr", 1001}, {"Fil", 1}, {"GDatum", QDate(2024, 4, 1)}, {"sv", QStringLiteral("9999")},
                     {"PGS", QStringLiteral("109")}, {"kz", QStringLiteral("11412")}, {"B1", QStringLiteral("1")},
                     {"B2", QStringLiteral("1")}, {"kk", QStringLiteral("[unbekannt]")}});
    ASSERT_EQ(call(), created());
    // "2" is the second character of "1211", "102" the person group, "512" the first three
    // characters of "51222", then B1 "4" and B2 "3".
    EXPECT_EQ(svValue(QStringLiteral("SELECT SVRV || SVPersGrp || SVTatKey || SVStellBeruf || SVBildung FROM SV")).toString(),
              QStringLiteral("21025124" "3"));
    // wostd 20 gives 20 × 100, written as "2000".
    EXPECT_EQ(svValue(QStringLiteral("SELECT BSStdGes FROM BS")).toString(), QStringLiteral("2000"));
}

// Every test runs once per engine, and each instance is named by its engine.
INSTANTIATE_TEST_SUITE_P(Engines, Bridge, testing::ValuesIn(test::engines()), test::engineName);
