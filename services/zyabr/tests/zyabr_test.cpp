/*
 * Tests the payroll reader against SQLite files that the fixture writes under a temporary base
 * folder, which it sets as settings row 35. PayrollFiles writes a year's file per client with
 * Lohnkonto rows and records the file's hash and modification time. It then checks that both
 * reader methods sum a month correctly, leave the file unchanged, and answer unreadable files or
 * rows with a box. AbrInit runs once per database engine: it checks the connections fktDBInit
 * opens and the error it raises, and that every employee's pay can be read back from the demo's
 * payroll files.
 */
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "demo/demo.h"
#include "demo/payroll_demo.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "services/zyabr/clsZyAbr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zy;

namespace {

// The box text is split at CR into its lines: description, table and step.
const QChar CR(13);

// Payroll files made by the test under a base folder of settings row 35.
class PayrollFiles : public testing::Test {
protected:
    // Only the path goes into row 35; the folder itself is made by yearFile, so a test that writes
    // no file can check that nothing exists under base.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QStringLiteral("/Lohn");
        session().psy[35][1] = base;
    }
    // Row 35 is cleared so no later test reads from this fixture's temporary folder, which is
    // removed with it.
    void TearDown() override { session().psy[35][1] = QVariant(); }

    // The year's file of a client with rows of Lohnkonto (Personal-Nr, Jahr, Monat and
    // the four amounts; an invalid QVariant is Null).
    QString yearFile(qint32 client, qint32 year, const QList<QVariantList> &rows, bool withSubsidy = true)
    {
        // The path comes from the function under test, so the file lies exactly where the reader
        // looks; kind 1 is the year's file.
        const QString path = fktAbrVoksDatei(base, 1, client, year);
        // Creates the client's nested folder pairs and LOHNDat, which neither the schema nor the
        // driver creates.
        QDir().mkpath(QFileInfo(path).path());
        const QString name = QStringLiteral("abr-test-write");
        if (withSubsidy) {
            // The payroll schema's Lohnkonto takes seven values a row, the last being the
            // employer's savings subsidy.
            schema::createSqliteFile(path, schema::Store::Payroll);
        } else {
            // Without the subsidy column the table is built by hand with six columns, so the
            // reader's query meets a missing column.
            QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + path, name, db::OpenOptions{QString(), true});
            db::exec(d, QStringLiteral("CREATE TABLE Lohnkonto (\"Personal-Nr\" INTEGER, Jahr INTEGER, Monat INTEGER, "
                                       "Bruttolohn NUMERIC, \"Sachbezüge\" NUMERIC, SonstigerBezug NUMERIC)"));
            db::close(name);
        }
        {
            // The same connection name is reused after the close above, so only one connection
            // ever holds the file.
            QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + path, name, db::OpenOptions{QString()});
            for (const QVariantList &r : rows) {
                // Each invalid QVariant becomes a typed null double, which is bound as SQL NULL in
                // the amount column.
                QVariantList values = r;
                for (QVariant &v : values)
                    if (!v.isValid())
                        v = QVariant(QMetaType::fromType<double>());
                db::exec(d,
                         withSubsidy ? QStringLiteral("INSERT INTO Lohnkonto VALUES (?, ?, ?, ?, ?, ?, ?)")
                                     : QStringLiteral("INSERT INTO Lohnkonto VALUES (?, ?, ?, ?, ?, ?)"),
                         values);
            }
            // Journal mode DELETE leaves no side files once the connection closes, so the sum
            // test's folder listing shows only the year's file.
            db::exec(d, QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        db::close(name);
        return path;
    }
    // SHA-256 of the whole file; an empty array when it cannot be opened, which never equals a
    // real hash.
    static QByteArray fingerprint(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Removed with the fixture, so each test gets a fresh base folder.
    QTemporaryDir dir;
    QString base;
    clsZyAbr abr;
};

// The client is padded to ten digits and cut into five folder pairs: 123 gives 00/00/00/01/23 and
// 1234567890 gives 12/34/56/78/90. The year is padded to four digits (24 gives 0024), kind 0 drops
// the year, kind 2 lies directly under base, and a trailing slash on base is not doubled.
TEST_F(PayrollFiles, FolderPairsAndFileNames)
{
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B"), 1, 123, 2024), QStringLiteral("/B/M00/00/00/01/23/LOHNDat/L123_2024.MDB"));
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B/"), 0, 123, 2024), QStringLiteral("/B/M00/00/00/01/23/LOHNDat/L123.MDB"));
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B"), 1, 1234567890, 24),
              QStringLiteral("/B/M12/34/56/78/90/LOHNDat/L1234567890_0024.MDB"));
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B"), 2, 123, 2024), QStringLiteral("/B/Stammdt.MDB"));
    // A negative client, a year of 10000 or an empty base name no file and give an empty path.
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B"), 1, -1, 2024), QString());
    EXPECT_EQ(fktAbrVoksDatei(QStringLiteral("/B"), 1, 1, 10000), QString());
    EXPECT_EQ(fktAbrVoksDatei(QString(), 1, 1, 2024), QString());
}

// Employee 7, March: the first row gives 1000.10 + 50.0 + 26.59 = 1076.69 with its Null as 0, and
// the second gives 200.2 + 0.1 = 200.3, making 1276.99. The rows of April, of employee 8 and of
// employee 9 are left out. 12769900 units equal that 1276.99, so the exact sum keeps all four
// decimals.
TEST_F(PayrollFiles, SumsEveryRowOfTheMonthExactlyNullAsZeroAndLeavesTheFileAsItWas)
{
    const qint32 client = 1234567890;
    const QString path = yearFile(client, 2024,
                                  {{7, 2024, 3, 1000.10, 50.0, QVariant(), 26.59},
                                   {7, 2024, 3, 200.2, QVariant(), 0.1, QVariant()},
                                   {7, 2024, 4, 999.0, 0, 0, 0},
                                   {8, 2024, 3, 999.0, 0, 0, 0},
                                   {9, 2024, 3, QVariant(), QVariant(), QVariant(), QVariant()}});
    // Hash and time are taken before any read, so a write or even a touch by the reader fails the
    // checks below.
    const QByteArray before = fingerprint(path);
    const QDateTime changed = QFileInfo(path).lastModified();
    // Records every box shown while it lives; a readable file must give none.
    test::ScriptedPrompts prompts;
    EXPECT_DOUBLE_EQ(abr.fktExtAbrVoksBruttolohn(7, client, 2024, 3), 1276.99);
    EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(7, client, 2024, 3), Money::fromUnits(12769900));
    // A row whose amounts are all Null still counts and sums to 0, not to nullopt.
    EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(9, client, 2024, 3), Money()) << "Null everywhere is no pay";
    EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(7, client, 2024, 5), Money()) << "no row is no pay";
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(fingerprint(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), changed);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()})
        << "no journal or side file";
}

// Every case fails before a row is read. The double method then gives 0 and the exact one nullopt,
// so only the exact method tells a failure from a month without pay. Each of the two calls shows
// its own box.
TEST_F(PayrollFiles, WhatCannotBeReadGivesTheBoxAndTellsAFailureFromNoPay)
{
    const struct {
        const char *name;
        qint32 client;
        qint32 year;
        QString description; // start of the box's description
        int step;
        bool noBase = false;
    } cases[] = {
        {"missing year file", 123, 2023, QStringLiteral("Die Datei ") + fktAbrVoksDatei(base, 1, 123, 2023), 30107},
        {"negative client", -5, 2024, QStringLiteral("Ungültige Mandantennummer -5."), 30101},
        {"year outside", 123, 0, QStringLiteral("Ungültiges Jahr 0."), 30101},
        {"no base folder", 123, 2024, QStringLiteral("Kein Ordner des Lohnprogramms eingestellt."), 30101, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew each case, because the last case clears the base folder.
        session().psy[35][1] = c.noBase ? QVariant() : QVariant(base);
        test::ScriptedPrompts prompts;
        EXPECT_EQ(abr.fktExtAbrVoksBruttolohn(7, c.client, c.year, 3), 0.0);
        EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(7, c.client, c.year, 3), std::nullopt);
        ASSERT_EQ(prompts.messages.size(), 2u);
        const QStringList lines = prompts.messages[0].text.split(CR);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Fehler beim Verbinden mit der Voks-Datenbenk: ") + c.description))
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("Tabelle: Lohnkonto"));
        EXPECT_EQ(lines[2], QStringLiteral("Zeile: %1").arg(c.step));
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
        // No yearFile was written here, so base must still not exist after both calls.
        EXPECT_FALSE(QFileInfo::exists(base)) << "nothing is created";
    }
}

// "viel" is stored as text in the NUMERIC column, so reading the second row fails after the first
// row's 100.0 has been added. The double method keeps that 100.0, the exact one gives nullopt, and
// the box names the column.
TEST_F(PayrollFiles, AnAmountThatIsNoNumberOrAMissingColumnIsAFailure)
{
    yearFile(5, 2024, {{7, 2024, 3, 100.0, 0, 0, 0}, {7, 2024, 3, QStringLiteral("viel"), 0, 0, 0}});
    {
        test::ScriptedPrompts prompts;
        EXPECT_DOUBLE_EQ(abr.fktExtAbrVoksBruttolohn(7, 5, 2024, 3), 100.0) << "the sum reached so far";
        EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(7, 5, 2024, 3), std::nullopt);
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Bruttolohn")));
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Tabelle: Lohnkonto")));
    }
    // Client 6's table lacks the subsidy column, so the query itself fails; only one call is made,
    // hence one box.
    yearFile(6, 2024, {{7, 2024, 3, 100.0, 0, 0}}, false);
    test::ScriptedPrompts prompts;
    EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(7, 6, 2024, 3), std::nullopt);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Tabelle: Lohnkonto")));
}

// The kind goes into strParField and strParValue stays invalid; a freshly made clsZyAbr reads the
// same "E", so the record is kept outside each object.
TEST_F(PayrollFiles, TheCommandRecordTakesTheKindOnly)
{
    abr.setAccConnect(QStringLiteral("E"));
    EXPECT_EQ(abr.AccConnect().strParField.toString(), QStringLiteral("E"));
    EXPECT_FALSE(abr.AccConnect().strParValue.isValid());
    EXPECT_EQ(clsZyAbr().AccConnect().strParField.toString(), QStringLiteral("E")) << "one record for the library";
}

class AbrInit : public SessionTest {};

// fktDBInit resolves both DSN names through the data-source file written to the config folder and
// opens ZyAbrDAO and ZyAbrADO. fktShutDown removes the ADO connection but leaves the DAO one open.
TEST_P(AbrInit, OpensItsConnectionsAndRaisesWithoutTheTemporaryDatabase)
{
    ASSERT_TRUE(openSession());
    clsZyAbr abr;
    // A data source of the installation, as the host passes it.
    QDir().mkpath(Paths::configDir());
    test::writeDataSource(Paths::dataSourceFile(), QStringLiteral("ZyAbrTest"), database->connectString());
    EXPECT_TRUE(abr.fktDBInit(QStringLiteral("ODBC;DSN=ZyAbrTest"), QStringLiteral("DSN=ZyAbrTest")));
    EXPECT_TRUE(QSqlDatabase::database(QStringLiteral("ZyAbrADO"), false).isOpen());
    abr.fktShutDown();
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("ZyAbrADO")));
    EXPECT_TRUE(QSqlDatabase::database(QStringLiteral("ZyAbrDAO"), false).isOpen()) << "stays open";

    // With row 26 pointing to a folder that does not exist, fktDBInit raises VbError 1 rather than
    // returning false.
    allg.fktPsySet(26, 1, database->folder() + QStringLiteral("/nowhere"));
    test::ScriptedPrompts prompts;
    try {
        abr.fktDBInit(database->connectString(), database->connectString());
        ADD_FAILURE() << "no error raised";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), 1);
    }
    // Both connections are closed and the temporary one removed by hand, so the next engine's run
    // starts without them.
    db::close(QStringLiteral("ZyAbrDAO"));
    db::close(QStringLiteral("ZyAbrADO"));
    QSqlDatabase::removeDatabase(QStringLiteral("ZyAbrTemp"));
}

// The demo's payroll files: a year of every employee per branch, read as the reader reads them.
TEST_P(AbrInit, TheDemoWritesPayrollFilesTheReaderReads)
{
    // The fixed clock decides which months the demo writes: March of this year has rows, April has
    // none, and no 2024 file exists.
    Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    demo::DemoOptions o;
    o.employees = 12;
    o.applicants = 2;
    o.clients = 1;
    o.branches = 2;
    demo::fill(conn, o);
    const QString base = database->folder() + QStringLiteral("/Lohn");
    demo::writePayroll(conn, base, 4711);
    session().psy[35][1] = base;
    // One file of each kind: a client's file, a year's file and the master data file.
    for (const QString &file : {fktAbrVoksDatei(base, 0, 1, 2026), fktAbrVoksDatei(base, 1, 2, 2025),
                                fktAbrVoksDatei(base, 2, 1, 2025)})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fktAbrVoksDatei(base, 1, 1, 2024)));

    clsZyAbr abr;
    test::ScriptedPrompts prompts;
    db::Result people = db::exec(conn, QStringLiteral("SELECT persnr, Fil, stdlohn, gehalt, std FROM Zy.tblPers"));
    int read = 0;
    while (people.next()) {
        const qint32 persnr = people.value(0).toInt();
        const qint32 fil = people.value(1).toInt();
        // The employee's branch Fil is passed as the client, so each branch's files are read.
        const std::optional<Money> march = abr.fktAbrVoksBruttolohnGenau(persnr, fil, 2026, 3);
        ASSERT_TRUE(march) << persnr;
        // The salary, or near hours times rate; at most a ticket and a subsidy besides.
        const double extras = 50.0 + 26.59;
        // With a salary, March lies between the salary and the salary plus 76.59. With hours and a
        // rate, it lies within ten percent of their product plus the extras: for example 15 × 160
        // = 2400 allows 2159.99 to 2716.59.
        if (!people.value(3).isNull()) {
            EXPECT_GE(march->toDouble(), people.value(3).toDouble()) << persnr;
            EXPECT_LE(march->toDouble(), people.value(3).toDouble() + extras) << persnr;
        } else if (!people.value(2).isNull() && !people.value(4).isNull()) {
            const double gross = people.value(2).toDouble() * people.value(4).toDouble();
            EXPECT_GE(march->toDouble(), gross * 0.9 - 0.01) << persnr;
            EXPECT_LE(march->toDouble(), gross * 1.1 + extras) << persnr;
        } else {
            EXPECT_GT(march->units(), 0) << persnr;
        }
        EXPECT_EQ(abr.fktAbrVoksBruttolohnGenau(persnr, fil, 2026, 4), Money()) << "no April yet";
        ++read;
    }
    // All twelve employees were read; none were skipped.
    EXPECT_EQ(read, 12);
    EXPECT_TRUE(prompts.messages.empty());
    // Resets the clock so later tests see the real time.
    Clock::set(std::nullopt);
}

// Each AbrInit test runs once per engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AbrInit, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
