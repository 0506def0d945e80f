/*
 * Tests the bridge call Class1::svnet against sv.net classic's SQLite file in its earlier table
 * layout, once for each database engine. The fixture builds a main database with one insurer and
 * one complete employee. It pins the clock to a fixed day, registers a data source for the main
 * database and creates sv.net's file with the earlier columns added. Each test changes one thing,
 * calls through call() and checks the returned code or the thrown SvNetError. Results are read
 * back from the file through content(), value() and rows(), which open and close their own
 * connection each time. TearDown undoes the clock and the registry value.
 */
#include "demo/svnet_demo.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "svbridge/Class1.h"
#include "svbridge/clsZySVNET.h"
#include "svbridge/tests/svnetfile.h"
#include "testsupport/testdb.h"

#include <QFile>
#include <atomic>
#include <functional>

using namespace zy;

namespace {

using test::kFirm;
// Counts fixtures so that each SetUp registers its data source under a new name: ZyEarlier1 for
// the first, ZyEarlier2 for the next.
std::atomic<int> g_earlierSources{0};

// The columns that only the earlier layout of sv.net classic's tables has.
const char *const kEarlierColumns[] = {
    "ALTER TABLE FAExt ADD COLUMN FAFNR INTEGER",        "ALTER TABLE PE ADD COLUMN PEEPNR INTEGER",
    "ALTER TABLE PEData ADD COLUMN PEPersNr INTEGER",    "ALTER TABLE PEData ADD COLUMN PEStaat TEXT",
    "ALTER TABLE PEData ADD COLUMN PEABPersNr INTEGER",  "ALTER TABLE PEExt ADD COLUMN PEPNR INTEGER",
    "ALTER TABLE SV ADD COLUMN SVKKNum INTEGER",         "ALTER TABLE SV ADD COLUMN SVAnschrift INTEGER",
    "ALTER TABLE SV ADD COLUMN SVRechtskreis INTEGER",   "ALTER TABLE SV ADD COLUMN SVPersNum INTEGER",
};

} // namespace

// sv.net classic's file in its earlier layout with the firm and its extension, the main
// database through a listed data source, a fixed day and one complete employee.
class EarlierBridge : public test::DbTest {
protected:
    // The base SetUp must run first, because the folder and the connect string used below come
    // from its database.
    void SetUp() override
    {
        DbTest::SetUp();
        // The fixed day shows up in the notification as SVDatum '20240315'.
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        svFolder = database->folder() + QStringLiteral("/sv.net");
        // The counter is pre-incremented, so the first name ends in 1 rather than 0.
        dataSource = QStringLiteral("ZyEarlier%1").arg(++g_earlierSources);
        test::addDataSource(dataSource, database->connectString());
        test::insertInsurer(conn);
        test::insertNotifiableEmployee(conn, 1001, QStringLiteral("Schmidt"), QStringLiteral("12010190S123"));
        makeEarlierFile();
    }
    void TearDown() override
    {
        // Clearing the override lets tests that run later see the real time again.
        Clock::set(std::nullopt);
        // Leaves sv.net's data-folder registry value empty for whatever runs next.
        Registry::write(Registry::LocalMachine, QString::fromLatin1(svnet::kRegistryKey),
                        QString::fromLatin1(svnet::kDataDirValue), QString());
        DbTest::TearDown();
    }
    // With earlier false, the file keeps the layout that createSvNetDatabase made; the "newer
    // layout" failure case uses this. With earlier true, the file gets the earlier columns and a
    // second firm, and FAExt is linked to its firm by number.
    void makeEarlierFile(bool earlier = true)
    {
        svFile = demo::createSvNetDatabase(svFolder, kFirm);
        onFile([earlier](const QSqlDatabase &d) {
            if (!earlier)
                return;
            for (const char *sql : kEarlierColumns)
                db::exec(d, QString::fromLatin1(sql));
            // The firm's extension is found by the firm's number; another firm shares the file.
            db::exec(d, QStringLiteral("INSERT INTO FA (FABNR) VALUES ('11111111')"));
            // Each FAExt row takes the FAFNR of the FA row with the same FABNR, so the extension
            // can be found from the firm's number.
            db::exec(d, QStringLiteral("UPDATE FAExt SET FAFNR = (SELECT FAFNR FROM FA WHERE FA.FABNR = FAExt.FABNR)"));
        });
    }
    // The inner scope ends the QSqlDatabase handle before db::close drops the "earlier-check"
    // connection, so no handle to it is still alive at that point.
    void onFile(const std::function<void(const QSqlDatabase &)> &work)
    {
        {
            QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(svFile), QStringLiteral("earlier-check"),
                                      db::OpenOptions{QString(), false});
            work(d);
        }
        db::close(QStringLiteral("earlier-check"));
    }
    void setEmployee(const char *column, const QVariant &value)
    {
        // The column name is spliced into the SQL and the value is bound. The row is always the
        // fixture's employee 1001.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET %1 = ? WHERE persnr = 1001").arg(QLatin1String(column)), {value});
    }
    void setInsurer(const char *column, const QVariant &value)
    {
        // There is no WHERE clause, so every insurer row is changed; the fixture inserts only one.
        db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET %1 = ?").arg(QLatin1String(column)), {value});
    }
    // With no source given, a null QString selects the fixture's data source, while a non-null
    // text such as "Fremd" is passed through unchanged. The 1500 shows up in the notification as
    // SVBAE '001500'.
    qint16 call(qint16 grund = 10, const QString &firm = kFirm, const QString &source = QString())
    {
        return Class1().svnet(1001, 1, firm, grund, 1500, source.isNull() ? dataSource : source);
    }
    QStringList content() { return test::svNetContent(svFile); }
    QVariant value(const QString &sql) const { return test::svNetScalar(svFile, sql); }
    int rows(const char *table) const { return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    // After every call the tests expect that no connection whose name starts with "ZySVNET" is
    // still open.
    static bool noConnectionLeft() { return test::noBridgeConnectionLeft(); }

    QString svFolder;
    QString svFile;
    QString dataSource;
};

// Each refusal has its code, in the order of the checks, and leaves the file as it was.
TEST_P(EarlierBridge, RefusalCodesInOrderLeaveTheFileUnchanged)
{
    // This is a null variant typed as QString, so setEmployee binds SQL NULL. Cases that need an
    // empty but non-null text use QString(QLatin1String("")) instead.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    // Most cases keep reason 10 and the test firm. Only code 16 overrides the reason, and only
    // code 17 overrides the firm.
    struct Case {
        qint16 code;
        std::function<void()> arrange;
        qint16 grund = 10;
        QString firm = kFirm;
    };
    // The cases are listed in check order. Code 12 appears twice, for a contribution key that is
    // too short and one that is too long.
    const std::vector<Case> cases{
        {1, [&] { setEmployee("name", QString(QLatin1String(""))); }},
        {2, [&] { setEmployee("vorname", null); }},
        {3, [&] { setEmployee("adresse", QString(QLatin1String(""))); }},
        {4, [&] { setEmployee("Land1", null); }},
        {5, [&] { setEmployee("plz", null); }},
        {6, [&] { setEmployee("ort", null); }},
        {7, [&] { setEmployee("rv_nr", null); }},
        {8, [&] { setEmployee("staat", QVariant(QMetaType::fromType<int>())); }},
        {9, [&] { setEmployee("geb", QVariant(QMetaType::fromType<QDate>())); }},
        {10, [&] { setEmployee("Gleitzone", QVariant(QMetaType::fromType<int>())); }},
        {11, [&] { setEmployee("PGS", null); }},
        {12, [&] { setEmployee("sv", QStringLiteral("111")); }},
        {12, [&] { setEmployee("sv", QStringLiteral("11111")); }},
        {13, [&] { setEmployee("kz", null); }},
        {14, [&] { setEmployee("B1", null); }},
        {15, [&] { setEmployee("B2", QString(QLatin1String(""))); }},
        // Reason 0 is refused before sv.net's file is opened: here it is gone.
        {16, [&] { QFile::remove(svFile); }, 0},
        {17, [] {}, 10, QStringLiteral("99999999")},
        {18, [&] { onFile([](const QSqlDatabase &d) { db::exec(d, QStringLiteral("DELETE FROM FAExt")); }); }},
        // Code 19 (no state at a second read) cannot occur: the state is read once.
        {20, [&] { setEmployee("kk", QStringLiteral("[unbekannt]")); }},
        {21, [&] { setInsurer("kk_nr", null); }},
        {22, [&] {
             // The insurer key is blanked both in the employee and in the insurer row, so the call
             // reaches code 22 and not an earlier check.
             setEmployee("kk", QString(QLatin1String("")));
             db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET kk = ''"));
         }},
        {23, [&] { setInsurer("kkBezeichn", null); }},
        {24, [&] { setInsurer("adresse", null); }},
        {25, [&] { setInsurer("plz", QString(QLatin1String(""))); }},
        {26, [&] { setInsurer("ort", null); }},
    };
    // EXPECT_GE rather than a strict comparison lets the two cases for code 12 follow each other.
    qint16 last = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_GE(c.code, last); // the table follows the order of the checks
        last = c.code;
        // Every case starts from fresh rows and a fresh file, so an arrangement such as a deleted
        // FAExt row cannot leak into the next case.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.Krankenkassen"));
        test::insertInsurer(conn);
        test::insertNotifiableEmployee(conn, 1001, QStringLiteral("Schmidt"), QStringLiteral("12010190S123"));
        makeEarlierFile();
        c.arrange();
        // Case 16 removes the file. In that case there is nothing to compare, and the check after
        // the call is skipped.
        const QStringList before = QFile::exists(svFile) ? content() : QStringList();
        EXPECT_EQ(call(c.grund, c.firm), c.code);
        if (QFile::exists(svFile)) {
            EXPECT_EQ(content(), before);
        }
        EXPECT_TRUE(noConnectionLeft());
    }
    // No case can arrange code 19, but its constant still holds the place between 18 and 20.
    EXPECT_EQ(Class1::NoStateRow, 19);
    EXPECT_EQ(Class1::NoInsurerTown, 26);
}

// A notification in the earlier layout: the rows written, and numbers that follow the
// highest one, starting at 1.
TEST_P(EarlierBridge, WritesTheNotificationAndNumbersItAfterTheHighest)
{
    // On an empty SV table the first notification is numbered 1.
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(rows("SV"), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SVTAN FROM SV")).toLongLong(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SVKKNum FROM SV")), value(QStringLiteral("SELECT KKNum FROM KK")));
    EXPECT_EQ(value(QStringLiteral("SELECT SVEFNR FROM SV")), value(QStringLiteral("SELECT FAEFNR FROM FAExt")));
    EXPECT_EQ(value(QStringLiteral("SELECT SVEPNR FROM SV")), value(QStringLiteral("SELECT PEEPNR FROM PE")));
    // SQLite's || yields NULL if any operand is NULL, so a match shows that every listed column
    // holds a value. SVBSbis holds an empty text. SVBSvon is the entry date 20200201, the
    // contribution groups 1111 come from sv, and 714 is kz 71402 cut to three characters.
    EXPECT_EQ(value(QStringLiteral("SELECT SVGleitzone || '|' || SVBSvon || '|' || SVBSbis || '|' || SVBAEDM || '|' || SVBAE "
                                   "|| '|' || SVDatum || '|' || SVGrund || '|' || SVKV || SVRV || SVALV || SVPV || '|' || "
                                   "SVTatKey || '|' || SVAnschrift || SVRechtskreis || SVPersNum || SVMFB || SVStatus FROM SV"))
                  .toString(),
              QStringLiteral("0|20200201||E|001500|20240315|10|1111|714|11100"));
    // COALESCE makes a NULL postcode visible as 'NULL'. PEFNR must be the test firm's FAFNR, not
    // the one of firm 11111111.
    EXPECT_EQ(value(QStringLiteral("SELECT PEFNR || '|' || PENam || '|' || PEGebDat || '|' || COALESCE(PEPLZ, 'NULL') FROM PE"))
                  .toString(),
              value(QStringLiteral("SELECT FAFNR FROM FA WHERE FABNR = '52841937'")).toString()
                  + QStringLiteral("|Schmidt|19900101|NULL"));
    EXPECT_EQ(value(QStringLiteral("SELECT PEKK || PEPersNr || PEABPersNr || PEMitglied || PEStaat || PEStellBeruf || PEBildung "
                                   "FROM PEData"))
                  .toString(),
              value(QStringLiteral("SELECT KKNum FROM KK")).toString() + QStringLiteral("110012"));
    // PEPersNum carries personnel number 1001, and PENamVorsatz is an empty text.
    EXPECT_EQ(value(QStringLiteral("SELECT PEPNR || '|' || PEPersNum || '|' || PENamVorsatz || '|' || PEStr FROM PEExt")).toString(),
              value(QStringLiteral("SELECT PEPNR FROM PE")).toString() + QStringLiteral("|1001||Hauptstr. 1"));

    // The same call again: a second notification with the next number, nothing else new.
    const QStringList before = content();
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(SVTAN, ',') FROM (SELECT SVTAN FROM SV ORDER BY SVNR)")).toString(),
              QStringLiteral("1,2"));
    for (const char *t : {"KK", "PE", "PEData", "PEExt"})
        EXPECT_EQ(rows(t), 1) << t;
    // The second call adds exactly one row to the whole file, and that row is the new SV row.
    EXPECT_EQ(content().size(), before.size() + 1);

    // Numbers follow the highest one present, not the count.
    onFile([](const QSqlDatabase &d) { db::exec(d, QStringLiteral("UPDATE SV SET SVTAN = 41 WHERE SVTAN = 2")); });
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(SVTAN) FROM SV")).toLongLong(), 42);
}

// A person found again with a changed address: a second extension row, the person points
// to it, the earlier row stays; changed contribution groups update the person data.
TEST_P(EarlierBridge, ChangedAddressAddsAnExtensionRow)
{
    ASSERT_EQ(call(), 0);
    const qint64 firstExt = value(QStringLiteral("SELECT PEEPNR FROM PE")).toLongLong();
    setEmployee("adresse", QStringLiteral("Neue Straße 5"));
    // Contribution key "3111" makes the person data's PEKV '3' on the next call.
    setEmployee("sv", QStringLiteral("3111"));
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(rows("PE"), 1);
    EXPECT_EQ(rows("PEExt"), 2);
    const qint64 secondExt = value(QStringLiteral("SELECT PEEPNR FROM PE")).toLongLong();
    EXPECT_NE(secondExt, firstExt);
    EXPECT_EQ(value(QStringLiteral("SELECT PEStr FROM PEExt WHERE PEEPNR = %1").arg(secondExt)).toString(),
              QStringLiteral("Neue Straße 5"));
    EXPECT_EQ(value(QStringLiteral("SELECT PEStr FROM PEExt WHERE PEEPNR = %1").arg(firstExt)).toString(),
              QStringLiteral("Hauptstr. 1"));
    // The newest notification points at the new extension row, while older rows keep the first
    // one.
    EXPECT_EQ(value(QStringLiteral("SELECT SVEPNR FROM SV ORDER BY SVNR DESC")).toLongLong(), secondExt);
    EXPECT_EQ(value(QStringLiteral("SELECT PEKV FROM PEData")).toString(), QStringLiteral("3"));

    // Same name and birth date, another insurance number (kept in the extension): another person.
    setEmployee("rv_nr", QStringLiteral("99999999X999"));
    ASSERT_EQ(call(), 0);
    EXPECT_EQ(rows("PE"), 2);
    EXPECT_EQ(rows("PEData"), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT x.PESVNum FROM PE p JOIN PEExt x ON x.PEEPNR = p.PEEPNR ORDER BY p.PEPNR DESC"))
                  .toString(),
              QStringLiteral("99999999X999"));
}

// Run-time failures throw the one documented type with a description and write nothing.
TEST_P(EarlierBridge, FailuresThrowAndWriteNothing)
{
    // Each case has a prefix for the expected description; nullptr accepts any non-empty text.
    const struct {
        const char *what;
        std::function<void()> arrange;
        QString source;
        const char *description; // the start of it; nullptr: any
    } cases[] = {
        {"data source with a pair", [] {}, dataSource + QStringLiteral(";UID=x"), "Die Datenquelle"},
        {"data source not listed", [] {}, QStringLiteral("Fremd"), nullptr},
        {"unknown employee", [this] { db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers")); }, QString(),
         "Kein Datensatz des Mitarbeiters am Stichtag."},
        {"no sv.net folder", [this] { QFile::remove(svFile); }, QString(), "Die Datei"},
        // The newer layout cannot look the firm's extension up by the firm's number.
        {"newer layout", [this] { makeEarlierFile(false); }, QString(), nullptr},
        // The person data cannot be written: the insurer and the person written before
        // are rolled back.
        {"person data", [this] { onFile([](const QSqlDatabase &d) {
             db::exec(d, QStringLiteral("ALTER TABLE PEData DROP COLUMN PEABPersNr"));
         }); }, QString(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rebuilt for every case, because cases delete it, swap its layout or drop a
        // column.
        makeEarlierFile();
        c.arrange();
        const QStringList before = QFile::exists(svFile) ? content() : QStringList();
        // ADD_FAILURE runs only if the call returns. Exceptions other than SvNetError are not
        // caught and fail the test on their own.
        try {
            call(10, kFirm, c.source);
            ADD_FAILURE() << "no failure";
        } catch (const SvNetError &e) {
            EXPECT_FALSE(e.description().isEmpty());
            if (c.description) {
                EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.description))) << e.description().toStdString();
            }
        }
        if (QFile::exists(svFile)) {
            EXPECT_EQ(content(), before);
        }
        EXPECT_TRUE(noConnectionLeft());
        // This restores employee 1001 after the "unknown employee" case deleted every employee.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        test::insertNotifiableEmployee(conn, 1001, QStringLiteral("Schmidt"), QStringLiteral("12010190S123"));
    }
}

// Runs every test of the suite once for each engine from test::engines(), named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, EarlierBridge, testing::ValuesIn(test::engines()), test::engineName);
