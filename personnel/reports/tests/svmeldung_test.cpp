/*
 * Runs fktPerSVMeldung against each engine that test::engines() lists. That routine turns one
 * employee into a social-insurance notification in sv.net classic's database and a row in
 * Zy.tblSVMeld. The SvMeldung fixture sets things up in a fixed order: it opens the session
 * through a newly registered ODBC data source, writes the company settings rows, creates the
 * sv.net database for the company number, and then calls arrangeData for the insurer and employee.
 * Tests run the routine through notify or directly, script the answers to its input boxes with
 * test::ScriptedPrompts, and read the results back through sv, recorded and record. SvMeldungDemo
 * keeps that setup but overrides arrangeData with the demo office.
 */
#include "demo/demo.h"
#include "demo/svnet_demo.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/tests/recordfixture.h"
#include "personnel/reports/svlists.h"
#include "personnel/reports/svmeldung.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "svbridge/tests/svnetfile.h"

#include <QAbstractButton>
#include <QFile>
#include <QSettings>
#include <atomic>

using namespace zy;

namespace {

// Character 13 separates the lines of the routine's messages, so expected texts are built with it
// and compared exactly.
const QChar CR(13);
// Shared by every fixture in the process and incremented in each SetUp, so the data sources are
// named ZyMeldung1, ZyMeldung2 and so on, and no test reuses a source registered by an earlier
// one.
std::atomic<int> g_sources{0};

// Builds the three-line box shown when sv.net accepts a new notification: the interface header,
// the status passed in, then the outbox line. Corrections show only the first two lines, so tests
// build those texts by hand.
QString success(const char *status)
{
    return QStringLiteral("Schnittstelle sv.net classic:") + CR + QString::fromUtf8(status) + CR
           + QStringLiteral("Die Meldung liegt im Postausgang zum elektronischen Versand bereit.");
}

} // namespace

// The session opened through a data source of the installation, as the host opens it,
// with the demo company's settings, sv.net classic's database with its firm, a fixed
// day (15 March 2024) and one employee with complete data.
class SvMeldung : public RecordTest {
protected:
    void SetUp() override
    {
        // Windows and personnel state left over from earlier tests are cleared before the clock is
        // fixed, so the routine starts from a freshly loaded state.
        SessionTest::SetUp();
        unloadWindows();
        personnel().reset();
        // The routine takes "today" from this clock: which history entry is valid, whether a
        // same-day notification is a correction, and the year of a deregistration period. Tests
        // move it with Clock::set, and TearDown releases it.
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // The data source points at this test's database, and the session is initialised through
        // it with both the "ODBC;DSN=" and the "DSN=" form. ASSERT_TRUE ends SetUp if that fails.
        dataSource = QStringLiteral("ZyMeldung%1").arg(++g_sources);
        test::addDataSource(dataSource, database->connectString());
        ASSERT_TRUE(allg.fktDBInit(QStringLiteral("ODBC;DSN=") + dataSource, QStringLiteral("DSN=") + dataSource));
        allg.setMandant(1);
        // User index 7 is the one later expected in the record's USRIDX column.
        allg.setUSRIDX(7);
        // Row 5 holds the eight-digit company number; the same number creates the sv.net database,
        // and one check shortens it. Row 0 reappears as FANam1, and row 73 "W" reappears as
        // FAWstOst. Each row is written for branch argument 1.
        const std::pair<int, const char *> rows[] = {{0, "Müller's Zeitarbeit GmbH"}, {2, "Königsallee 12"}, {3, "40212"},
                                                     {4, "Düsseldorf"}, {5, "52841937"}, {16, "1"}, {73, "W"},
                                                     {171, "214/5723/0815"}};
        for (const auto &[row, value] : rows)
            allg.fktPsySet(row, 1, QString::fromUtf8(value));
        // The sv.net database is created for the same company number as row 5; its path is kept in
        // svFile for sv.
        svFile = demo::createSvNetDatabase(database->folder() + QStringLiteral("/sv.net"), QStringLiteral("52841937"));
        // Called last, so an override finds the session and settings already in place, and may
        // replace svFile as the demo does.
        arrangeData();
    }
    virtual void arrangeData()
    {
        // The insurer that the employee's kk column refers to; without a known insurer the bridge
        // refuses with "Krankenkasse nicht angegeben".
        test::insertRow(conn, "Krankenkassen",
                        {{"kk", QStringLiteral("AOK")}, {"kkBezeichn", QStringLiteral("AOK Rheinland/Hamburg")},
                         {"kk_nr", QStringLiteral("90000001")}, {"adresse", QStringLiteral("Kasernenstraße 61")},
                         {"plz", QStringLiteral("40213")}, {"ort", QStringLiteral("Düsseldorf")}});
        // Employee 1001 of branch 1 has an entry date, an insurance number and no exit date, so
        // reason 10 registers it. Tests set aus themselves when they need a deregistration.
        test::insertRow(conn, "tblPers",
                        {{"persnr", 1001}, {"Fil", 1}, {"name", QStringLiteral("Schmidt")}, {"vorname", QStringLiteral("Anna")},
                         {"adresse", QStringLiteral("Hauptstr. 1")}, {"Land1", QStringLiteral("D")},
                         {"plz", QStringLiteral("40213")}, {"ort", QStringLiteral("Düsseldorf")}, {"ein", QDate(2021, 3, 1)},
                         {"rv_nr", QStringLiteral("12010190S123")}, {"staat", 0}, {"geb", QDate(1990, 1, 1)},
                         {"gebort", QStringLiteral("Köln")}, {"gebname", QStringLiteral("Meier")},
                         {"geschl", QStringLiteral("W")}, {"Gleitzone", 0}, {"Elternsch", 1}, {"PGS", QStringLiteral("101")},
                         {"sv", QStringLiteral("1111")}, {"kz", QStringLiteral("71402")}, {"B1", QStringLiteral("1")},
                         {"B2", QStringLiteral("2")}, {"beruf1", QStringLiteral("Lagerist")}, {"wostd", 38.5},
                         {"kk", QStringLiteral("AOK")}});
    }
    void TearDown() override
    {
        // Releases the fixed clock and writes an empty DataDir value under the sv.net key, so this
        // test's sv.net folder is not left there for the next test.
        Clock::set(std::nullopt);
        Registry::write(Registry::LocalMachine, QStringLiteral("SOFTWARE\\ITSG\\sv.net"), QStringLiteral("DataDir"), QString());
        RecordTest::TearDown();
    }
    void setEmployee(const char *column, const QVariant &value)
    {
        // The column name is spliced into the statement and the value is bound. Passing a null
        // QVariant of type QDate clears a date column. The target is always employee 1001.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET %1 = ? WHERE persnr = 1001").arg(QLatin1String(column)), {value});
    }
    // Counts records of all employees, not only 1001's.
    int recorded() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSVMeld")).toInt(); }
    QVariant record(const char *column)
    {
        // With descending SVMeldID the first row is the newest record, so record reads the column
        // of the last record written.
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblSVMeld ORDER BY SVMeldID DESC").arg(QLatin1String(column)));
    }
    // Runs SQL on the sv.net database file; tests use it for DELETE statements as well as for
    // reads.
    QVariant sv(const QString &sql) { return test::svNetScalar(svFile, sql); }
    // Runs the routine for employee 1001 with the argument "1" and the reason code given.
    void notify(const QVariant &code) { fktPerSVMeldung(QStringLiteral("1001"), QStringLiteral("1"), code); }

    QString dataSource;
    QString svFile;
};

// The checks before anything is sent, in their order: each stops the run with its
// message (or silently) and nothing reaches sv.net or the record.
TEST_P(SvMeldung, ChecksInOrderSendNothing)
{
    // arrange breaks one precondition. persnr and code are what is passed, and messages is the
    // expected box texts; an empty list means the run stops silently.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QVariant persnr;
        QVariant code;
        QStringList messages;
    };
    // The cases are listed in the order the checks run. The seven-digit company number also clears
    // the entry date, which shows that the company check fires before the employee is read.
    const std::vector<Case> cases{
        {"an applicant", [] { personnel().personKind = 1; }, QStringLiteral("1001"), 10, {}},
        // Not even the employee is read: its missing entry date would be named.
        {"company number of seven",
         [this] { allg.fktPsySet(5, 1, QStringLiteral("5284193")); setEmployee("ein", QVariant(QMetaType(QMetaType::QDate))); },
         QStringLiteral("1001"), 10, {QStringLiteral("Ihre Betriebsnummer ist nicht korrekt.")}},
        {"personnel number", [] {}, QStringLiteral("10a"), 10, {}},
        {"all branches, branch not numeric", [this] { allg.setMandant(999999); }, QStringLiteral("1001"), 10, {}},
        {"reason", [] {}, QStringLiteral("1001"), QString(), {QStringLiteral("Bitte geben Sie einen Meldegrund an.")}},
        {"entry date", [this] { setEmployee("ein", QVariant(QMetaType(QMetaType::QDate))); }, QStringLiteral("1001"), 10,
         {QStringLiteral("Bitte geben Sie das Eintrittsdatum des Mitarbeiters an.")}},
        {"no insurance number, no birth date",
         [this] { setEmployee("rv_nr", QString()); setEmployee("geb", QVariant(QMetaType(QMetaType::QDate))); },
         QStringLiteral("1001"), 10,
         {QStringLiteral("Wenn Sie keine Versicherungsnummer angeben, muß das Geburtsdatum eingetragen werden!")}},
        {"cancellation", [] {}, QStringLiteral("1001"), 1010,
         {QStringLiteral("Stornomeldungen können nur aus sv.net classic erstellt werden.")}},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the case name to each failure, because all cases share one test.
        SCOPED_TRACE(c.what);
        // A fresh ScriptedPrompts per case, so texts() holds only this case's boxes.
        test::ScriptedPrompts prompts;
        c.arrange();
        fktPerSVMeldung(c.persnr, QStringLiteral("x"), c.code);
        EXPECT_EQ(prompts.texts(), c.messages);
        // Each box shown by these checks is an information box carrying the application title.
        for (const MsgRequest &m : prompts.messages) {
            EXPECT_EQ(m.title, QStringLiteral("Tesk.Zy® 5.50"));
            EXPECT_EQ(m.icon, MsgIcon::Information);
        }
        // Neither the sv.net SV table nor the record table may gain a row from any refused case.
        EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), 0);
        EXPECT_EQ(recorded(), 0);
        // Back to the complete employee of the fixture.
        personnel().personKind = 0;
        allg.setMandant(1);
        allg.fktPsySet(5, 1, QStringLiteral("52841937"));
        setEmployee("ein", QDate(2021, 3, 1));
        setEmployee("rv_nr", QStringLiteral("12010190S123"));
        setEmployee("geb", QDate(1990, 1, 1));
    }
}

// A registration: the success box, one record with the employee's values; the same
// day again is a correction, shown, and its record stays the one.
TEST_P(SvMeldung, RegistrationIsSentRecordedAndThenCorrected)
{
    {
        // Scoped so that this ScriptedPrompts goes away before the second run sets up its own.
        test::ScriptedPrompts prompts;
        notify(10);
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
        EXPECT_TRUE(prompts.inputs.empty()) << "a registration asks for nothing";
    }
    ASSERT_EQ(recorded(), 1);
    // Compared as one joined string, so a single mismatch shows every value. Birth name, birth
    // place and sex come out empty in the record although the employee has them.
    const QStringList columns{QStringLiteral("SN"),      QStringLiteral("persnr"),  QStringLiteral("Fil"),
                              QStringLiteral("USRIDX"),  QStringLiteral("MGrund"),  QStringLiteral("Stornomeldung"),
                              QStringLiteral("rv_nr"),   QStringLiteral("Name"),    QStringLiteral("Vorname"),
                              QStringLiteral("Gleitzone"), QStringLiteral("NamensAend"), QStringLiteral("StaatAend"),
                              QStringLiteral("BetrNr"),  QStringLiteral("PGS"),     QStringLiteral("sv"),
                              QStringLiteral("Elternsch"), QStringLiteral("kz"),    QStringLiteral("staat"),
                              QStringLiteral("BetrSt"),  QStringLiteral("gebname"), QStringLiteral("gebort"),
                              QStringLiteral("geschl")};
    QStringList got;
    for (const QString &c : columns)
        got << c + QLatin1Char('=') + record(c.toLatin1().constData()).toString();
    EXPECT_EQ(got.join(QLatin1Char('|')),
              QStringLiteral("SN=1|persnr=1001|Fil=1|USRIDX=7|MGrund=10|Stornomeldung=0|rv_nr=12010190S123|Name=Schmidt|"
                             "Vorname=Anna|Gleitzone=0|NamensAend=0|StaatAend=0|BetrNr=52841937|PGS=101|sv=1111|"
                             "Elternsch=1|kz=71402|staat=0|BetrSt=W|gebname=|gebort=|geschl="));
    EXPECT_TRUE(record("BEntgelt").isNull()) << "not asked";
    EXPECT_TRUE(record("geb").isNull()) << "the employee has an insurance number";
    // A registration's period starts at the entry date (1 March 2021) and has no end.
    EXPECT_EQ(record("von").toDate(), QDate(2021, 3, 1));
    EXPECT_TRUE(record("bis").isNull());
    // sv.net holds dates as yyyyMMdd. COALESCE turns the missing end into "-". Status 0 is the
    // state of a fresh notification.
    EXPECT_EQ(sv(QStringLiteral("SELECT SVBSvon || '/' || COALESCE(SVBSbis, '-') || '/' || SVStatus FROM SV")).toString(),
              QStringLiteral("20210301/-/0"));
    // The company extension carries the name from settings row 0 and the east/west value from row
    // 73.
    EXPECT_EQ(sv(QStringLiteral("SELECT FANam1 || '/' || FAWstOst FROM FAExt")).toString(),
              QStringLiteral("Müller's Zeitarbeit GmbH/W"));

    // The same reason on the same day counts as a correction: the box has only two lines, and both
    // tables keep their one row.
    test::ScriptedPrompts prompts;
    notify(10);
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR + QStringLiteral("Meldung korrigiert (sv.net Version 7).")});
    EXPECT_EQ(recorded(), 1);
    EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), 1);
}

// A deregistration asks the gross pay until it is an amount (German form), in whole euros
// rounded half up; its period starts on 1 January; cancel sends nothing.
TEST_P(SvMeldung, DeregistrationAsksTheGrossPay)
{
    // An exit date of 29 February 2024 gives reasons 30 and 31 an end to the period.
    setEmployee("aus", QDate(2024, 2, 29));
    {
        test::ScriptedPrompts prompts;
        // An empty answer and "viel" are each asked again. "30.636,50" reads as 30636.50 and
        // rounds half up to 30637, so the box opens three times.
        prompts.answerInput(QString());
        prompts.answerInput(QStringLiteral("viel"));
        prompts.answerInput(QStringLiteral("30.636,50"));
        notify(30);
        ASSERT_EQ(prompts.inputs.size(), 3u);
        EXPECT_EQ(prompts.inputs[0].prompt, QStringLiteral("Beitragspflichtiges Bruttoentgelt (EUR)"));
        EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("SV-Meldung"));
        EXPECT_TRUE(prompts.inputs[0].defaultText.isEmpty());
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    }
    EXPECT_EQ(record("BEntgelt").toDouble(), 30637.0);
    EXPECT_EQ(record("von").toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(record("bis").toDate(), QDate(2024, 2, 29));
    // The gross pay goes out zero-padded to six digits. The period starts on 1 January 2024
    // because the entry in 2021 lies before that year.
    EXPECT_EQ(sv(QStringLiteral("SELECT SVBAE || '/' || SVBSvon || '/' || SVBSbis FROM SV")).toString(),
              QStringLiteral("030637/20240101/20240229"));

    test::ScriptedPrompts prompts;
    // Cancelling the gross-pay box on reason 31 ends the run without any box, and the first
    // deregistration's SV row and record remain the only ones.
    prompts.answerInput(std::nullopt);
    notify(31);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), 1);
    EXPECT_EQ(recorded(), 1);
}

// A deregistration notifies a period within the exit's calendar year, whatever year it is
// made in: made in December for an exit in January it begins on 1 January of the exit's
// year (or at the entry, when later), never in the year before.
TEST_P(SvMeldung, ADeregistrationNotifiesThePeriodWithinTheExitsYear)
{
    // period holds the "von/bis" expected in sv.net. The start is the later of 1 January of the
    // exit year and the entry date: for an entry on 4 January 2027 and an exit on 31 January 2027
    // it is 20270104.
    const struct {
        const char *name;
        qint16 code;
        QDate today, ein, aus;
        const char *period; // "von/bis" sent
    } cases[] = {
        {"December for an exit in January", 30, QDate(2026, 12, 17), QDate(2021, 3, 1), QDate(2027, 1, 31), "20270101/20270131"},
        {"entered in January", 31, QDate(2026, 12, 17), QDate(2027, 1, 4), QDate(2027, 1, 31), "20270104/20270131"},
        {"for an exit this year", 32, QDate(2026, 12, 17), QDate(2021, 3, 1), QDate(2026, 12, 31), "20260101/20261231"},
        {"late for an exit of last year", 30, QDate(2027, 2, 3), QDate(2021, 3, 1), QDate(2026, 12, 31), "20260101/20261231"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::set(QDateTime(c.today, QTime(10, 0)));
        // Each a notification of its own, not a correction of the one before.
        sv(QStringLiteral("DELETE FROM SV"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblSVMeld"));
        setEmployee("ein", c.ein);
        setEmployee("aus", c.aus);
        test::ScriptedPrompts prompts;
        // "2.500" is 2500 euros in German form; allAnswersUsed confirms that the one scripted
        // answer was consumed.
        prompts.answerInput(QStringLiteral("2.500"));
        notify(c.code);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
        EXPECT_EQ(sv(QStringLiteral("SELECT SVBSvon || '/' || SVBSbis FROM SV")).toString(), QString::fromLatin1(c.period));
        const QString period = QString::fromLatin1(c.period);
        // The record's von must equal the first eight characters of the expected period, read as a
        // date; bis equals the exit date.
        EXPECT_EQ(record("von").toDate(), QDate::fromString(period.left(8), QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(record("bis").toDate(), c.aus);
        EXPECT_EQ(record("MGrund").toInt(), c.code);
        EXPECT_EQ(recorded(), 1);
    }
}

// Two workstations on one employee: a change or delete of the employee while the gross
// pay is asked sends nothing to sv.net and records nothing, and the clerk is told; a
// change of another employee is no change of this one. Another name under the number is
// another person (deleted and made anew there): both are named.
TEST_P(SvMeldung, NothingIsSentForAnEmployeeChangedWhileAsked)
{
    setEmployee("aus", QDate(2024, 2, 29));
    // A second employee whose change must not count as a change of 1001.
    test::insertRow(conn, "tblPers", {{"persnr", 1002}, {"Fil", 1}, {"name", QStringLiteral("Berg")}});
    // A second connection stands for another workstation. Its writes are made while the routine
    // waits at the gross-pay box.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    // The inner lambda keeps the SQL pointer by value and the connection by reference, so it runs
    // later, inside WhileAsked.
    const auto elsewhere = [&](const char *sql) { return [&, sql] { db::exec(other, QString::fromLatin1(sql)); }; };
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Es wurde "
                                           "keine Meldung erstellt; bitte starten Sie die Meldung noch einmal.");
    const struct {
        const char *name;
        std::function<void()> meanwhile;
        QString told;
        int sent; // notifications in sv.net and records afterwards
    } cases[] = {
        {"nothing changed", {}, success("Meldung erstellt (sv.net Version 7)."), 1},
        {"another employee", elsewhere("UPDATE Zy.tblPers SET name = 'Ost' WHERE persnr = 1002"),
         QStringLiteral("Schnittstelle sv.net classic:") + CR + QStringLiteral("Meldung korrigiert (sv.net Version 7)."), 1},
        {"its name", elsewhere("UPDATE Zy.tblPers SET name = 'Schulz' WHERE persnr = 1001"),
         test::personReplaced(QStringLiteral("Der Mitarbeiter 1001.1 (Schmidt, Anna)"), QStringLiteral("Schulz, Anna"),
                              QStringLiteral("Es wurde keine Meldung erstellt.")),
         1},
        {"its exit", elsewhere("UPDATE Zy.tblPers SET aus = '2024-01-31' WHERE persnr = 1001"), changed, 1},
        {"made anew", [&] {
             db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 1001"));
             test::insertRow(other, "tblPers", {{"persnr", 1001}, {"Fil", 1}, {"name", QStringLiteral("Zweite")},
                                                {"vorname", QStringLiteral("Zora")}, {"ein", QDate(2021, 3, 1)},
                                                {"aus", QDate(2024, 2, 29)}, {"rv_nr", QStringLiteral("12010190S123")}});
         },
         test::personReplaced(QStringLiteral("Der Mitarbeiter 1001.1 (Schulz, Anna)"), QStringLiteral("Zweite, Zora"),
                              QStringLiteral("Es wurde keine Meldung erstellt.")),
         1},
        {"deleted", elsewhere("DELETE FROM Zy.tblPers WHERE persnr = 1001"),
         QStringLiteral("Der Mitarbeiter 1001.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurde keine "
                        "Meldung erstellt."),
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::ScriptedPrompts prompts;
            // Runs the case's meanwhile action while the gross-pay box is open. The first case
            // passes an empty function.
            test::WhileAsked meanwhile(prompts, c.meanwhile, true);
            prompts.answerInput(QStringLiteral("30.636,50"));
            notify(30);
            EXPECT_TRUE(prompts.allAnswersUsed());
            EXPECT_EQ(prompts.texts(), QStringList{c.told});
        }
        // sent stays 1 throughout, because no later case adds a notification or a record.
        EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), c.sent);
        // sv.net and the record still hold the name and exit date sent by the first case, even
        // after the exit date was changed elsewhere.
        EXPECT_EQ(sv(QStringLiteral("SELECT PENam FROM PE")).toString(), QStringLiteral("Schmidt"));
        EXPECT_EQ(sv(QStringLiteral("SELECT SVBSbis FROM SV")).toString(), QStringLiteral("20240229"));
        EXPECT_EQ(recorded(), c.sent);
        EXPECT_EQ(record("Name").toString(), QStringLiteral("Schmidt"));
    }
}

// The gross pay goes to sv.net and the record in whole euros, rounded half up from the
// amount typed; an answer that is no amount in German form is asked again.
TEST_P(SvMeldung, GrossPayRoundsHalfUpToTheEuro)
{
    setEmployee("aus", QDate(2024, 2, 29));
    const struct {
        const char *typed;
        int euros;
    } cases[] = {{"30.636,50", 30637}, {"30636,49", 30636}, {"1500,5", 1501}, {"2.500", 2500}, {"0,50", 1},
                 // rounded once, from the digits typed
                 {"30.636,49999", 30636}, {"2.499,4999", 2499}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedPrompts prompts;
        // "1500.5" with a point as the decimal mark is no amount in German form, so each case sees
        // the box twice.
        prompts.answerInput(QStringLiteral("1500.5"));
        prompts.answerInput(QString::fromUtf8(c.typed));
        notify(30);
        EXPECT_EQ(prompts.inputs.size(), 2u);
        // Pads the euros to the six digits SVBAE holds, as in 030637.
        EXPECT_EQ(sv(QStringLiteral("SELECT SVBAE FROM SV")).toString(), QStringLiteral("%1").arg(c.euros, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(record("BEntgelt").toDouble(), double(c.euros)) << "the record says what was sent";
    }
    // After the first case, every case is a same-day correction that rewrites the same record, so
    // one record remains.
    EXPECT_EQ(recorded(), 1);
}

// A gross pay below 0, with any minus sign, is named and offered again for correcting:
// nothing reaches sv.net or the record until an amount of 0 or more is given.
TEST_P(SvMeldung, NegativeGrossPayIsAskedAgain)
{
    setEmployee("aus", QDate(2024, 2, 29));
    const QString refusal = QStringLiteral("Im Feld 'Beitragspflichtiges Bruttoentgelt (EUR)' ist kein negativer Betrag zulässig.");
    // The minus forms are a hyphen, a minus sign, an en dash, and a hyphen with grouping and a
    // euro sign. Each is refused and then cancelled on the second box.
    for (const char *typed : {"-5", "−5", "–0,01", "-1.234,49 €"}) {
        SCOPED_TRACE(typed);
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromUtf8(typed));
        prompts.answerInput(std::nullopt);
        notify(30);
        EXPECT_EQ(prompts.texts(), QStringList{refusal});
        ASSERT_EQ(prompts.inputs.size(), 2u);
        // The box opens again with the refused text as its default, so the clerk can correct it.
        EXPECT_EQ(prompts.inputs[1].defaultText, QString::fromUtf8(typed));
        EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), 0);
        EXPECT_EQ(recorded(), 0);
    }
    test::ScriptedPrompts prompts;
    // A refusal followed by a valid amount shows both boxes in order. "1.234,49" rounds to 1234.
    prompts.answerInput(QStringLiteral("-5"));
    prompts.answerInput(QStringLiteral("1.234,49"));
    notify(30);
    EXPECT_EQ(prompts.texts(), (QStringList{refusal, success("Meldung erstellt (sv.net Version 7).")}));
    EXPECT_EQ(record("BEntgelt").toDouble(), 1234.0);
    EXPECT_EQ(sv(QStringLiteral("SELECT SVBAE FROM SV")).toString(), QStringLiteral("001234"));
}

// A correction rewrites the notification's record with what it sent, gross pay and period
// included; a record deleted meanwhile is made anew, and other employees' records stay.
TEST_P(SvMeldung, ACorrectionRewritesItsRecordWithWhatItSent)
{
    setEmployee("aus", QDate(2024, 2, 29));
    // Another employee's record of the same reason; its 777.0 must survive the corrections of
    // 1001.
    test::insertRow(conn, "tblSVMeld", {{"SN", 1}, {"persnr", 1002}, {"Fil", 1}, {"MGrund", 30}, {"Stornomeldung", 0},
                                        {"BEntgelt", 777.0}});
    const auto notifyWith = [this](const char *gross) {
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromLatin1(gross));
        notify(30);
        return prompts.texts();
    };
    EXPECT_EQ(notifyWith("30.000"), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    // The changed exit date and user index show what a correction rewrites: the gross pay and the
    // period change, while the user who made the notification stays 7.
    setEmployee("aus", QDate(2024, 3, 8));
    allg.setUSRIDX(9);
    EXPECT_EQ(notifyWith("1.234,49"),
              QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR + QStringLiteral("Meldung korrigiert (sv.net Version 7).")});
    EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) || '/' || SVBAE || '/' || SVBSbis FROM SV")).toString(),
              QStringLiteral("1/001234/20240308"));
    EXPECT_EQ(recorded(), 2);
    const QString mine = QStringLiteral("SELECT %1 FROM Zy.tblSVMeld WHERE persnr = 1001");
    EXPECT_EQ(db::scalar(conn, mine.arg(QLatin1String("BEntgelt"))).toDouble(), 1234.0);
    EXPECT_EQ(db::dateOf(db::scalar(conn, mine.arg(QLatin1String("bis")))), QDate(2024, 3, 8));
    EXPECT_EQ(db::scalar(conn, mine.arg(QLatin1String("USRIDX"))).toInt(), 7) << "who made the notification stays";
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT BEntgelt FROM Zy.tblSVMeld WHERE persnr = 1002")).toDouble(), 777.0);

    // Once 1001's record is deleted, the next same-day correction writes a new one, so the count
    // is back to two (1002's and the new one).
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblSVMeld WHERE persnr = 1001"));
    notifyWith("2.000");
    EXPECT_EQ(recorded(), 2);
    EXPECT_EQ(db::scalar(conn, mine.arg(QLatin1String("BEntgelt"))).toDouble(), 2000.0);
    EXPECT_EQ(sv(QStringLiteral("SELECT SVBAE FROM SV")).toString(), QStringLiteral("002000"));
}

// A correction rewrites the record of the notification it corrected, found by what that
// notification carried: never an earlier notification's record of the same reason, nor a
// later one's. Where the open notification has no record of ours, it gets one.
TEST_P(SvMeldung, ACorrectionRewritesOnlyTheRecordOfTheNotificationItCorrected)
{
    setEmployee("aus", QDate(2024, 2, 29));
    const auto notifyWith = [this](const char *gross) {
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromLatin1(gross));
        notify(30);
        return prompts.texts();
    };
    const QString correctedText =
        QStringLiteral("Schnittstelle sv.net classic:") + CR + QStringLiteral("Meldung korrigiert (sv.net Version 7).");
    // Inserts a record of reason 30 by user 3 for 1001 and returns its SVMeldID, so the checks can
    // follow that exact row.
    const auto addRecord = [this](const QDate &von, const QDate &bis, double gross) {
        return test::insertRow(conn, "tblSVMeld",
                               {{"SN", 1}, {"persnr", 1001}, {"Fil", 1}, {"USRIDX", 3}, {"MGrund", 30},
                                {"Stornomeldung", 0}, {"von", von}, {"bis", bis}, {"BEntgelt", gross}},
                               "SVMeldID");
    };
    // Formats a record as "von–bis gross by user", or "gone" when the id no longer exists; a gross
    // of 21000.0 prints as 21000.
    const auto recordOf = [this](qint64 id) {
        db::Result q = db::exec(conn, QStringLiteral("SELECT von, bis, BEntgelt, USRIDX FROM Zy.tblSVMeld WHERE SVMeldID = ?"), {id});
        if (!q.next())
            return QStringLiteral("gone");
        return QStringLiteral("%1–%2 %3 by %4")
            .arg(db::dateOf(db::value(q, 0)).toString(Qt::ISODate), db::dateOf(db::value(q, 1)).toString(Qt::ISODate))
            .arg(db::value(q, 2).toDouble())
            .arg(db::value(q, 3).toInt());
    };
    const struct Case {
        const char *what;
        // ownRecord false deletes the record just written, so the open notification has no record
        // of ours when it is corrected.
        bool ownRecord;   // the open notification was recorded when it was made
        bool laterRecord; // a later notification of the reason was recorded after it
        int day;
    } cases[] = {
        {.what = "open notification without a record of ours", .ownRecord = false, .laterRecord = false, .day = 15},
        {.what = "open notification with its record, a later one beside it", .ownRecord = true, .laterRecord = true, .day = 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblSVMeld"));
        // Each case uses a different day. SV is not emptied between cases, so day 16 makes a new
        // notification rather than correcting day 15's, and SVDatum picks out the case's row.
        Clock::set(QDateTime(QDate(2024, 3, c.day), QTime(10, 0)));
        // A 2019 record of the same reason and employee, made before the notification; the
        // correction must leave it untouched.
        const qint64 earlier = addRecord(QDate(2019, 1, 1), QDate(2019, 12, 31), 21000.0);
        EXPECT_EQ(notifyWith("30.000"), QStringList{success("Meldung erstellt (sv.net Version 7).")});
        // The highest SVMeldID after the notification is the record it wrote.
        const qint64 own = db::scalar(conn, QStringLiteral("SELECT MAX(SVMeldID) FROM Zy.tblSVMeld")).toLongLong();
        if (!c.ownRecord)
            db::exec(conn, QStringLiteral("DELETE FROM Zy.tblSVMeld WHERE SVMeldID = ?"), {own});
        // A record inserted after the notification's own record; it must not be the one rewritten
        // either.
        const qint64 later = c.laterRecord ? addRecord(QDate(2024, 1, 1), QDate(2024, 1, 31), 999.0) : 0;

        EXPECT_EQ(notifyWith("1.234,49"), QStringList{correctedText});
        EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) || '/' || SVBAE || '/' || SVBSvon || '/' || SVBSbis FROM SV "
                                    "WHERE SVDatum = '202403%1'").arg(c.day)).toString(),
                  QStringLiteral("1/001234/20240101/20240229"));
        EXPECT_EQ(recordOf(earlier), QStringLiteral("2019-01-01–2019-12-31 21000 by 3"));
        if (c.laterRecord) {
            EXPECT_EQ(recordOf(later), QStringLiteral("2024-01-01–2024-01-31 999 by 3"));
        }
        // Expected for the corrected record: the period sent, 1234 euros, and user 7 as when the
        // notification was made.
        const QString corrected = QStringLiteral("2024-01-01–2024-02-29 1234 by 7");
        if (c.ownRecord) {
            EXPECT_EQ(recordOf(own), corrected);
        } else {
            EXPECT_EQ(recordOf(own), QStringLiteral("gone"));
            EXPECT_EQ(record("von").toDate(), QDate(2024, 1, 1)) << "the notification got its record";
            EXPECT_EQ(recordOf(db::scalar(conn, QStringLiteral("SELECT MAX(SVMeldID) FROM Zy.tblSVMeld")).toLongLong()),
                      corrected);
        }
        // The earlier record, the own or newly made record, and the later record when there is
        // one.
        EXPECT_EQ(recorded(), c.laterRecord ? 3 : 2);
    }
}

// The annual notification: gross pay 0 is recorded as NULL; the year chosen gives the
// period; a cancelled year sends nothing.
TEST_P(SvMeldung, AnnualNotificationForTheYearChosen)
{
    // Entry in March 2023 and exit in October 2023 give the annual notification for 2023 its
    // period.
    setEmployee("ein", QDate(2023, 3, 1));
    setEmployee("aus", QDate(2023, 10, 31));
    {
        test::ScriptedPrompts prompts;
        // Reason 50 first asks the gross pay, then opens a second box titled for the year.
        prompts.answerInput(QStringLiteral("0"));
        prompts.answerInput(QStringLiteral("2023"));
        notify(50);
        ASSERT_EQ(prompts.inputs.size(), 2u);
        EXPECT_EQ(prompts.inputs[1].title, QStringLiteral("Jahresmeldung für Jahr:"));
        EXPECT_EQ(prompts.inputs[1].prompt, QStringLiteral("Jahr:"));
    }
    // A gross pay of 0 is stored as NULL and goes to sv.net as an empty SVBAE.
    EXPECT_TRUE(record("BEntgelt").isNull());
    EXPECT_EQ(record("von").toDate(), QDate(2023, 3, 1));
    // The period runs from the entry to 31 December of the chosen year, not to the exit on 31
    // October.
    EXPECT_EQ(record("bis").toDate(), QDate(2023, 12, 31));
    EXPECT_EQ(sv(QStringLiteral("SELECT SVBAE || '/' || SVBSvon || '/' || SVBSbis FROM SV")).toString(),
              QStringLiteral("/20230301/20231231"));

    test::ScriptedPrompts prompts;
    // Cancelling the year box after a valid gross pay ends the run with no box and no new record.
    prompts.answerInput(QStringLiteral("1000"));
    prompts.answerInput(std::nullopt);
    notify(50);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(recorded(), 1);
}

// A change of name: the previous names preset with the current ones, asked again while
// empty; what is typed, quotes and SQL included, arrives as typed (cut to 30).
TEST_P(SvMeldung, NameChangeSendsThePreviousNamesAsTyped)
{
    // Contains a quote and the text of a statement, to show the input is carried as text.
    const QString typed = QStringLiteral("O'Brien'); DROP TABLE Zy.tblPers; --x");
    {
        test::ScriptedPrompts prompts;
        // The empty answer is asked again with the same box. Then the typed surname is given, and
        // the first name is asked with the current first name as its default.
        prompts.answerInput(QString());
        prompts.answerInput(typed);
        prompts.answerInput(QStringLiteral("Seán"));
        notify(60);
        ASSERT_EQ(prompts.inputs.size(), 3u);
        EXPECT_EQ(prompts.inputs[0].prompt, QStringLiteral("Bisheriger Nachname:"));
        EXPECT_EQ(prompts.inputs[0].defaultText, QStringLiteral("Schmidt"));
        EXPECT_EQ(prompts.inputs[2].prompt, QStringLiteral("Bisheriger Vorname:"));
        EXPECT_EQ(prompts.inputs[2].defaultText, QStringLiteral("Anna"));
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    }
    // Only the first 30 characters of the surname arrive.
    EXPECT_EQ(sv(QStringLiteral("SELECT SVNName FROM SV")).toString(), typed.left(30));
    EXPECT_EQ(sv(QStringLiteral("SELECT SVNVName || '/' || SVNameBox FROM SV")).toString(), QStringLiteral("Seán/1"));
    EXPECT_EQ(record("NamensAend").toInt(), 1);
    // The employee table still has its one row, so the typed text was not run as SQL.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 1);

    test::ScriptedPrompts prompts;
    // Cancelling the first name box ends the run with nothing sent.
    prompts.answerInput(std::nullopt);
    notify(60);
    EXPECT_TRUE(prompts.messages.empty()) << "cancel ends the run unsent";
    EXPECT_EQ(recorded(), 1);
}

// The nationality code sends the nationality and marks the record; settings row 73
// gives the east/west values, each in its own way.
TEST_P(SvMeldung, NationalityChangeAndEastWest)
{
    struct Case {
        const char *region;
        const char *faWstOst;
        const char *betrSt;
    };
    int n = 0;
    // An empty region gives W in both places, "o" gives O in both, and "x" gives W to sv.net but X
    // in the record.
    for (const Case &c : {Case{"", "W", "W"}, Case{"o", "O", "O"}, Case{"x", "W", "X"}}) {
        SCOPED_TRACE(c.region);
        allg.fktPsySet(73, 1, QString::fromLatin1(c.region));
        // Each case moves one day on, so it is a new notification and not a correction of the case
        // before.
        Clock::set(QDateTime(QDate(2024, 3, 15).addDays(n++), QTime(10, 0)));
        test::ScriptedPrompts prompts;
        notify(svmeldung::kStaatsangehoerigkeit);
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
        EXPECT_EQ(record("StaatAend").toInt(), 1);
        EXPECT_EQ(record("BetrSt").toString(), QString::fromLatin1(c.betrSt));
        EXPECT_EQ(sv(QStringLiteral("SELECT FAWstOst FROM FAExt")).toString(), QString::fromLatin1(c.faWstOst));
        // The newest SV row by SVNR carries the nationality sent, "000" for the employee's staat
        // of 0.
        EXPECT_EQ(sv(QStringLiteral("SELECT SVStaaNeu FROM SV ORDER BY SVNR DESC")).toString(), QStringLiteral("000"));
    }
}

// The bridge's other answers: a refusal is shown, a failure goes to the error routine
// with step 9730; neither is recorded.
TEST_P(SvMeldung, RefusalsAreShownAndFailuresReported)
{
    {
        test::ScriptedPrompts prompts;
        // An unknown insurer makes the bridge refuse; its reason is shown under the interface
        // header, and nothing is recorded.
        setEmployee("kk", QStringLiteral("[unbekannt]"));
        notify(10);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR
                                               + QStringLiteral("Daten unvollständig: Krankenkasse nicht angegeben.")});
        setEmployee("kk", QStringLiteral("AOK"));
    }
    {
        // A connect string without a data source is passed as it is, and the bridge refuses to use it.
        session().gstrDAOConnect = QStringLiteral("Provider=X");
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        notify(10);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktPerSVMeldung:") + CR
                                                        + QStringLiteral("Zeile: 9730") + CR
                                                        + QStringLiteral("Fehler bei der Erstellung der Meldung (Zeile: 4).")))
            << prompts.messages[0].text.toStdString();
    }
    EXPECT_EQ(recorded(), 0);
    // Only the text between the last "DSN=" and the next ";" names the data source.
    session().gstrDAOConnect = QStringLiteral("DSN=Fremd;DSN=%1;UID=u").arg(dataSource);
    test::ScriptedPrompts prompts;
    notify(10);
    EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    EXPECT_EQ(recorded(), 1);
}

// The employee's state of today is read: a history entry valid today changes the
// groups and the person group; the person row stays as the window edits it.
TEST_P(SvMeldung, ReadsTheStatePreparedForToday)
{
    // Without an insurance number the first run is refused by the bridge.
    setEmployee("rv_nr", QString());
    // A history entry from 1 March 2024 is valid on the fixed day of 15 March, so its groups,
    // person group, key and parental flag replace the employee row's values in what is sent and
    // recorded.
    test::insertRow(conn, "tblPHist",
                    {{"SN", 1}, {"persnr", 1001}, {"Fil", 1}, {"GDatum", QDate(2024, 3, 1)}, {"sv", QStringLiteral("1211")},
                     {"PGS", QStringLiteral("102")}, {"kz", QStringLiteral("51222")}, {"B1", QStringLiteral("4")},
                     {"B2", QStringLiteral("3")}, {"Elternsch", 0}, {"kk", QStringLiteral("AOK")}});
    test::ScriptedPrompts prompts;
    notify(10);
    // Without an insurance number the bridge refuses, but the record's rules are not reached either:
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR
                                           + QStringLiteral("Daten unvollständig: Versicherungsnummer fehlt.")});
    setEmployee("rv_nr", QStringLiteral("12010190S123"));
    notify(10);
    EXPECT_EQ(record("sv").toString(), QStringLiteral("1211"));
    EXPECT_EQ(record("PGS").toString(), QStringLiteral("102"));
    EXPECT_EQ(record("kz").toInt(), 51222);
    EXPECT_EQ(record("Elternsch").toInt(), 0);
    EXPECT_EQ(sv(QStringLiteral("SELECT SVRV || SVPersGrp FROM SV")).toString(), QStringLiteral("2102"));
    // The employee row keeps its own 1111 and 101; the history values are used only for the
    // notification.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT sv || PGS FROM Zy.tblPers")).toString(), QStringLiteral("1111101"));
}

// The button of the window: no reason chosen gives a hint; a chosen reason starts the
// notification with its code.
TEST_P(SvMeldung, ButtonHandsTheChosenReason)
{
    // The insurers are replaced by the catalogues that fillCatalogues writes, before the window is
    // opened.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.Krankenkassen"));
    fillCatalogues();
    test::ScriptedPrompts prompts;
    clsZyPers pers;
    pers.fktVBPersPreStart(1);
    pers.fktVBPersPreStart(2);
    // frmPersonal::loaded returns the open form, or null when the calls before did not open it.
    frmPersonal *form = frmPersonal::loaded();
    ASSERT_NE(form, nullptr);
    auto *button = form->findChild<QAbstractButton *>(QStringLiteral("ctlSVMeldung"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "the command no longer waits";
    form->control<widgets::ZyTextBox>(QStringLiteral("persnr"))->setText(QStringLiteral("1001"));
    auto *reasons = form->control<widgets::ZyMultiColumnCombo>(QStringLiteral("SVMeldung"));
    // With no reason chosen, the button shows its own hint, which ends in "!", unlike the
    // routine's message.
    reasons->setListIndex(-1);
    // Boxes raised while the form opened are dropped, so texts() holds only what the click shows.
    prompts.messages.clear();
    button->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte geben Sie einen Meldegrund an!")});

    prompts.messages.clear();
    // Choosing the reason by its text makes the button pass that reason's code, recorded as
    // kStaatsangehoerigkeit.
    reasons->setText(QStringLiteral("Änderung der Staatsangehörigkeit"));
    button->click();
    EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    EXPECT_EQ(record("MGrund").toInt(), svmeldung::kStaatsangehoerigkeit);
}

// The whole suite runs once for each engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SvMeldung, testing::ValuesIn(test::engines()), test::engineName);

// The demo office: its settings, insurers and employees notify as they are.
class SvMeldungDemo : public SvMeldung {
protected:
    void arrangeData() override
    {
        // Forty employees in one branch from seed 4711, so the choice of employee below is the
        // same on every run.
        demo::fill(conn, demo::DemoOptions{.employees = 40, .applicants = 0, .clients = 0, .branches = 1, .seed = 4711, .documentFolder = {}});
        const QMap<int, QString> rows = demo::settingsRows(database->folder(), database->folder());
        // The demo's own settings rows replace those written in SetUp.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            allg.fktPsySet(it.key(), 1, it.value());
        // The sv.net database is recreated for the demo's company number from settings row 5,
        // replacing the one SetUp created.
        svFile = demo::createSvNetDatabase(database->folder() + QStringLiteral("/sv.net"), rows.value(5));
    }
    // The first employee of branch 1 whose data are complete, or whose insurer is unknown.
    QVariant employee(bool knownInsurer)
    {
        // MIN gives the lowest matching personnel number, or NULL when none matches. That is why
        // the test for an unknown insurer may be skipped.
        return db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE (Fil = 1) AND (rv_nr IS NOT NULL) "
                                               "AND (sv IS NOT NULL) AND (kz IS NOT NULL) AND (aus IS NULL) AND %1")
                                    .arg(knownInsurer ? QStringLiteral("(kk <> '[unbekannt]')")
                                                      : QStringLiteral("(kk = '[unbekannt]')")));
    }
};

TEST_P(SvMeldungDemo, RegistrationOfADemoEmployee)
{
    const QVariant complete = employee(true);
    ASSERT_TRUE(complete.isValid() && !complete.isNull());
    {
        test::ScriptedPrompts prompts;
        fktPerSVMeldung(complete.toString(), QStringLiteral("1"), 10);
        EXPECT_EQ(prompts.texts(), QStringList{success("Meldung erstellt (sv.net Version 7).")});
    }
    EXPECT_EQ(recorded(), 1);
    // A first registration writes exactly one row to each of the person, insurer, company-location
    // and notification tables.
    for (const char *table : {"PE", "KK", "BS", "SV"})
        EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 1) << table;
    EXPECT_EQ(sv(QStringLiteral("SELECT SVStatus FROM SV")).toInt(), 0);
    {
        test::ScriptedPrompts prompts;
        // Repeating it on the same day corrects the notification, so the SV table stays at one
        // row.
        fktPerSVMeldung(complete.toString(), QStringLiteral("1"), 10);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR
                                               + QStringLiteral("Meldung korrigiert (sv.net Version 7).")});
    }
    EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM SV")).toInt(), 1);

    const QVariant unknown = employee(false);
    if (unknown.isNull())
        GTEST_SKIP() << "the demo of this seed has no employee without insurer";
    test::ScriptedPrompts prompts;
    // The bridge refuses the unknown insurer before adding a person: PE stays at one row and no
    // record is added.
    fktPerSVMeldung(unknown.toString(), QStringLiteral("1"), 10);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Schnittstelle sv.net classic:") + CR
                                           + QStringLiteral("Daten unvollständig: Krankenkasse nicht angegeben.")});
    EXPECT_EQ(sv(QStringLiteral("SELECT COUNT(*) FROM PE")).toInt(), 1);
    EXPECT_EQ(recorded(), 1);
}

// The demo suite also runs once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, SvMeldungDemo, testing::ValuesIn(test::engines()), test::engineName);
