#include "database/dberror.h"
#include "common/reporthandoff.h"
#include "common/tempdb.h"
#include "host/reportrenderer.h"
#include "hostfixture.h"
#include "platform/clock.h"
#include "platform/pendingedits.h"
#include "platform/process.h"
#include "testsupport/launcher.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zy;
using hosttest::pdfText;

namespace {

RepParams field(const QString &name, const QVariant &value) { return RepParams{name, value}; }

class HostReportTest : public hosttest::HostDbTest {};

} // namespace

// The whole road of a list: the library hands "Q", "S" and "R" in turn and waits
// after each; the host answers each, prints the report and marks it taken.
TEST_P(HostReportTest, QuerySortAndReportAreServedInOrderAndPrinted)
{
    ASSERT_TRUE(openSession());
    addPerson(3, QStringLiteral("Schmidt"), QStringLiteral("Bernd"), QDate(1985, 7, 15), 14.0);
    addPerson(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(1990, 3, 1), 12.5);
    addPerson(2, QStringLiteral("Adler"), QStringLiteral("Zoë"), QDate(2001, 12, 24), 13.25);
    test::FakeHost host;

    const QString sql = QStringLiteral("SELECT persnr, name, vorname, geb, stdlohn FROM Zy.tblPers WHERE Fil = 1;");
    const QList<RepParams> fields{field(QStringLiteral("Jahr"), 2024),
                                  field(QStringLiteral("VAnschrift"), QStringLiteral("Musterfirma GmbH"))};
    ReportRequest request;
    request.reportName = QStringLiteral("Personalliste");
    request.query = QStringLiteral("qryASAPersonalliste");
    request.sql = sql;
    request.sort = QStringLiteral("persnr");
    request.fields = fields;
    request.prepareQuery = QStringLiteral("qryASAPersonalliste");
    request.sortField = QStringLiteral("name");
    request.waitUntilTaken = true;
    fktAllReportToHost(request); // returns only when every wait has ended

    ASSERT_EQ(host.kinds(), QStringLiteral("QSR"));
    const auto &q = host.requests[0];
    EXPECT_EQ(q.library, QStringLiteral("ZyPers"));
    EXPECT_EQ(q.argument, QStringLiteral("qryASAPersonalliste"));
    EXPECT_EQ(q.handOff.sql, sql);
    EXPECT_EQ(q.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
    EXPECT_EQ(q.handOff.focusBack, QStringLiteral("Personalmenü"));
    EXPECT_EQ(host.requests[1].argument, QStringLiteral("name"));
    const auto &r = host.requests[2];
    EXPECT_EQ(r.argument, QStringLiteral("Personalliste"));
    EXPECT_EQ(r.handOff.sql, sql);
    EXPECT_EQ(r.handOff.repSort, QStringLiteral("persnr"));
    EXPECT_EQ(r.handOff.repContent, fields);
    EXPECT_EQ(host.dispatcher().storedQuery(QStringLiteral("QRYASAPERSONALLISTE")), sql);

    // Taken over: RepQuery "X", SQL empty, the command record no longer "R".
    clsZyAllgemein allg;
    EXPECT_EQ(allg.RepQuery().toString(), QStringLiteral("X"));
    EXPECT_EQ(allg.SQL().toString(), QString());
    EXPECT_EQ(allg.AccConnect().strParField.toString(), QStringLiteral("X"));
    EXPECT_EQ(allg.AccConnect().strParValue.toString(), QStringLiteral("Personalliste"));

    // The "S" field wins over RepSort, and is used once.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].sort, QStringLiteral("name"));
    EXPECT_EQ(host.reports[0].recordSource, sql);
    EXPECT_TRUE(host.dispatcher().pendingSort().isEmpty());

    ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    ASSERT_TRUE(QFileInfo::exists(r.pdfPath));
    EXPECT_TRUE(r.pdfPath.startsWith(host.reportFolder()));
    const QString text = pdfText(r.pdfPath);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Personalliste")));
    // The company's address stands alone; a field the list does not show stays off paper.
    EXPECT_TRUE(text.contains(QStringLiteral("\nMusterfirma GmbH"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("VAnschrift")));
    EXPECT_FALSE(text.contains(QStringLiteral("2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vorname")));
    EXPECT_TRUE(text.contains(QStringLiteral("12,50 €")));
    EXPECT_TRUE(text.contains(QStringLiteral("13,25 €")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.03.1990")));
    const qsizetype adler = text.indexOf(QStringLiteral("Adler"));
    const qsizetype mueller = text.indexOf(QStringLiteral("Müller"));
    const qsizetype schmidt = text.indexOf(QStringLiteral("Schmidt"));
    EXPECT_TRUE(adler >= 0 && adler < mueller && mueller < schmidt) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zoë")));
}

// The statement's values travel beside it, also through a stored query, and the host
// binds them: a typed text is searched as it is, never run.
TEST_P(HostReportTest, TheHostBindsTheValuesOfTheStatement)
{
    ASSERT_TRUE(openSession());
    addPerson(1, QStringLiteral("O'Brien'); DELETE FROM Zy.tblPers; --"), QStringLiteral("Carl"), QDate(1990, 3, 1), 12.5);
    addPerson(2, QStringLiteral("Schmidt"), QStringLiteral("Bernd"), QDate(1985, 7, 15), 14.0);
    test::FakeHost host;
    for (const bool stored : {false, true}) {
        ReportRequest request;
        request.reportName = QStringLiteral("Personalliste");
        request.query = QStringLiteral("qryASAPersonalliste");
        request.sql = QStringLiteral("SELECT persnr, name, vorname FROM Zy.tblPers WHERE (name = ?) OR (persnr = ?);");
        request.values = {QStringLiteral("O'Brien'); DELETE FROM Zy.tblPers; --"), 99};
        if (stored)
            request.prepareQuery = QStringLiteral("qryASAPersonalliste");
        request.waitUntilTaken = true;
        fktAllReportToHost(request);
        const auto &r = host.requests.back();
        EXPECT_EQ(r.handOff.sqlValues, request.values);
        ASSERT_FALSE(host.reports.empty());
        EXPECT_EQ(host.reports.back().recordValues, request.values);
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        const QString text = pdfText(r.pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("Carl"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Schmidt")));
        EXPECT_TRUE(clsZyAllgemein().SQLValues().isEmpty()); // taken with its statement
    }
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 2);
}

// Without a statement the report reads the temporary tables the list filled; a
// temporary table named in RepQuery is read whatever SQL holds.
TEST_P(HostReportTest, TemporaryTablesAreTheRecordSourceWithoutStatement)
{
    ASSERT_TRUE(openSession());
    {
        TempTable t = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        t.addRow({{QStringLiteral("persnr"), 7}, {QStringLiteral("name"), QStringLiteral("Temp-Zeile")},
                  {QStringLiteral("vorname"), QStringLiteral("Eva")}});
        t.addRow({{QStringLiteral("persnr"), 5}, {QStringLiteral("name"), QStringLiteral("Früher")},
                  {QStringLiteral("vorname"), QStringLiteral("Udo")}});
    }
    test::FakeHost host;
    struct Case {
        const char *query;
        const char *sql;
    };
    for (const Case &c : {Case{"", ""}, Case{"tblPTemp", "CALL Zy.prcUmgruppierung (lngMandant=1)"}}) {
        SCOPED_TRACE(c.query);
        ReportRequest request;
        // A list of every column the rows have (the single checklist is a sheet).
        request.reportName = QStringLiteral("repCheckliste2");
        request.query = QString::fromUtf8(c.query);
        request.sql = QString::fromUtf8(c.sql);
        request.sort = QStringLiteral("persnr");
        request.waitUntilTaken = true;
        fktAllReportToHost(request);

        ASSERT_FALSE(host.requests.empty());
        const auto &r = host.requests.back();
        ASSERT_EQ(r.kind, QStringLiteral("R"));
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        const QString text = pdfText(r.pdfPath);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Checkliste")));
        EXPECT_LT(text.indexOf(QStringLiteral("Früher")), text.indexOf(QStringLiteral("Temp-Zeile")));
        EXPECT_TRUE(text.contains(QStringLiteral("Eva")));
        // Columns the list left empty are not printed.
        EXPECT_TRUE(text.contains(QStringLiteral("Vorname")));
        EXPECT_FALSE(text.contains(QStringLiteral("Geburtsname")));
        EXPECT_EQ(clsZyAllgemein().RepQuery().toString(), QStringLiteral("X"));
    }
}

// The personnel lists hand their selection in SQL but print the temporary table they
// filled: the catalogue's table wins over the statement.
TEST_P(HostReportTest, CataloguedListsPrintTheirTemporaryTableOverTheStatement)
{
    ASSERT_TRUE(openSession());
    addPerson(1, QStringLiteral("Aus-der-Abfrage"), QStringLiteral("Udo"), QDate(1990, 3, 1), 12.5);
    {
        TempTable p = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
        p.addRow({{QStringLiteral("persnr"), 7}, {QStringLiteral("name"), QStringLiteral("Aus-tblPTemp")}});
        TempTable s = fktTempDBOpenTable(QStringLiteral("tblStdTemp"));
        s.addRow({{QStringLiteral("persnr"), 8}, {QStringLiteral("name"), QStringLiteral("Aus-tblStdTemp")}});
    }
    test::FakeHost host;
    struct Case {
        const char *report;
        const char *table;
        const char *row;
    };
    const Case cases[] = {{"repMAEintritte", "tblPTemp", "Aus-tblPTemp"},
                          {"repMAAustritte", "tblPTemp", "Aus-tblPTemp"},
                          {"repGUnt", "tblPTemp", "Aus-tblPTemp"},
                          {"repAuftragsliste", "tblPTemp", "Aus-tblPTemp"},
                          {"repBaustellenliste", "tblPTemp", "Aus-tblPTemp"},
                          {"repMAAenderungsliste", "tblPTemp", "Aus-tblPTemp"},
                          {"repEinsatzliste", "tblStdTemp", "Aus-tblStdTemp"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        ReportRequest request;
        request.reportName = QString::fromUtf8(c.report);
        request.query = QStringLiteral("qryASAPersonalliste");
        request.sql = QStringLiteral("SELECT persnr, name FROM Zy.tblPers WHERE persnr = ?;");
        request.values = {1};
        request.waitUntilTaken = true;
        fktAllReportToHost(request);

        ASSERT_FALSE(host.reports.empty());
        EXPECT_EQ(host.reports.back().tempTable, QString::fromUtf8(c.table));
        EXPECT_TRUE(host.reports.back().recordSource.isEmpty());
        const auto &r = host.requests.back();
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        const QString text = pdfText(r.pdfPath);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.row))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Aus-der-Abfrage")));
    }
}

// The host only reads: a statement that writes, or a second statement behind the
// first, is refused and the rows stay.
TEST_P(HostReportTest, RecordSourceThatWritesIsRefused)
{
    ASSERT_TRUE(openSession());
    addPerson(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(1990, 3, 1), 12.5);
    for (const char *sql : {"DELETE FROM Zy.tblPers", "SELECT * FROM Zy.tblPers; DELETE FROM Zy.tblPers",
                            "SELECT E'a\\''; DELETE FROM Zy.tblPers; --'"}) {
        SCOPED_TRACE(sql);
        host::HostReport report;
        report.name = QStringLiteral("Personalliste");
        report.recordSource = QString::fromUtf8(sql);
        QTemporaryDir out;
        const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Die Daten des Berichts „Personalliste“")));
        // The sentence stands alone on its line; what the database said follows.
        EXPECT_EQ(result.error.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Die Daten des Berichts „Personalliste“ konnten nicht gelesen werden."));
        EXPECT_FALSE(result.error.section(QLatin1Char('\n'), 1).trimmed().isEmpty());
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 1);
    }
}

// A record source that calls a procedure: the call text's values go in bound.
TEST_P(HostReportTest, ProcedureCallIsRunAsRecordSource)
{
    ASSERT_TRUE(openSession());
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (?, ?, ?, ?, ?)"),
             {5, 1, 10, 0, 4711});
    struct Case {
        const char *sql;
        const char *expected;
    };
    const Case cases[] = {
        {"CALL Zy.prcGetGrpRecht (lngMenID=10, lngMandant=1, lngGrpID=5, lngGrpSN=1);", "4711"},
        {"call prcGetGrpRecht(lngMenID=10,lngMandant='1',lngGrpID=5,lngGrpSN=NULL)", "Keine Datensätze vorhanden."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        host::HostReport report;
        report.name = QStringLiteral("Rechte");
        report.recordSource = QString::fromUtf8(c.sql);
        QTemporaryDir out;
        const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_TRUE(pdfText(result.path).contains(QString::fromUtf8(c.expected)));
    }
    host::HostReport report;
    report.name = QStringLiteral("Rechte");
    report.recordSource = QStringLiteral("CALL Zy.prcGibtsNicht (a=1)");
    EXPECT_FALSE(host::ReportRenderer(QDir::tempPath()).render(report).ok());
}

// A report's name taken meanwhile is never written over or through: a second report of
// the same second gets "-2", and a link standing at the name (here one that leads
// nowhere, which a look for a file there misses) is left alone.
TEST_P(HostReportTest, ATakenReportNameIsNeverWrittenOver)
{
    ASSERT_TRUE(openSession());
    addPerson(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(1990, 3, 1), 12.5);
    Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)));
    host::HostReport report;
    report.name = QStringLiteral("Personalliste");
    report.recordSource = QStringLiteral("SELECT persnr, name FROM Zy.tblPers");
    QTemporaryDir out;
    const host::ReportRenderer renderer(out.path());
    // The name of this second, then a link that leads nowhere in its place.
    const host::RenderResult named = renderer.render(report);
    ASSERT_TRUE(named.ok()) << named.error.toStdString();
    const QString first = named.path;
    const QString second = first.chopped(4) + QStringLiteral("-2.pdf"), third = first.chopped(4) + QStringLiteral("-3.pdf");
    const QString elsewhere = out.filePath(QStringLiteral("anderswo.pdf"));
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(QFile::link(elsewhere, first));
    const host::RenderResult a = renderer.render(report);
    const host::RenderResult b = renderer.render(report);
    Clock::set(std::nullopt);
    ASSERT_TRUE(a.ok()) << a.error.toStdString();
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(a.path, second);
    EXPECT_EQ(b.path, third);
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(pdfText(b.path).contains(QStringLiteral("Müller")));
}

// A long list runs over several pages and repeats its heading; a long text runs on over
// a few lines of its row, and only what is longer still is shortened.
TEST_P(HostReportTest, LongListRunsOverSeveralPages)
{
    ASSERT_TRUE(openSession());
    for (int i = 1; i <= 150; ++i)
        addPerson(i, QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("V"), QDate(1980, 1, 1),
                  10.0);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET vorname = ? WHERE persnr = 1"),
             {QString(300, QLatin1Char('x'))});
    const QString remark = QStringLiteral("Personalfragebogen fehlt, Arbeitsvertrag nicht unterschrieben, "
                                          "Steuer-Identifikationsnummer fehlt, Sozialversicherungsausweis fehlt");
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET vorname = ? WHERE persnr = 2"), {remark});
    host::HostReport report;
    report.name = QStringLiteral("Personalliste / lang");
    report.recordSource = QStringLiteral("SELECT persnr, name, vorname FROM Zy.tblPers");
    report.sort = QStringLiteral("persnr DESC");
    QTemporaryDir out;
    const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(QFileInfo(result.path).fileName().startsWith(QStringLiteral("Personalliste_lang_")));
    const QString text = pdfText(result.path);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 3")));
    EXPECT_LT(text.indexOf(QStringLiteral("Name150")), text.indexOf(QStringLiteral("Name001")));
    EXPECT_GE(text.count(QStringLiteral("Vorname")), 3); // heading on every page
    EXPECT_FALSE(text.contains(QString(300, QLatin1Char('x'))));
    EXPECT_TRUE(text.simplified().contains(remark)) << text.left(3000).toStdString();
}

// The matching hit list prints its scores as the points they are, not as money.
TEST_P(HostReportTest, MatchingHitListPrintsScoresAsWholeNumbers)
{
    ASSERT_TRUE(openSession());
    addPerson(1184, QStringLiteral("Scholz"), QStringLiteral("Nicole"), QDate(1990, 3, 1), 12.5);
    host::HostReport report;
    report.name = QStringLiteral("repMatching");
    report.recordSource = QStringLiteral("SELECT -1099 AS Val1, ? AS Str1, persnr, Fil, name, vorname FROM Zy.tblPers");
    report.recordValues = {QStringLiteral("Stapler")};
    QTemporaryDir out;
    const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString text = pdfText(result.path);
    EXPECT_TRUE(text.contains(QStringLiteral("-1099"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1.099,00"))) << text.toStdString();
    // Saved under its German title, not the report's inner name.
    EXPECT_TRUE(QFileInfo(result.path).fileName().startsWith(QStringLiteral("Matching_Trefferliste_")))
        << result.path.toStdString();
}

// The accident list prints the accident day as one date; parts that make no date are
// printed as they are, a missing one as "?", none dropped.
TEST_P(HostReportTest, AccidentListPrintsTheAccidentDayAsOneColumn)
{
    ASSERT_TRUE(openSession());
    addPerson(1001, QStringLiteral("Scholz"), QStringLiteral("Nicole"), QDate(1990, 3, 1), 12.5);
    const QVariant none = QVariant(QMetaType(QMetaType::Int));
    const struct {
        QVariant day, month, year;
        const char *printed;
    } cases[] = {
        {12, 5, 2026, "12.05.2026"},
        {3, 4, none, "03.04.????"},
        {none, 11, 2025, "??.11.2025"},
        {31, 2, 2026, "31.02.2026"},
    };
    for (const auto &c : cases)
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblUnfAnz (SN, persnr, Fil, U27A, U27B, U27C, U31) VALUES (1, 1001, 1, ?, ?, ?, ?)"),
                 {c.day, c.month, c.year, QStringLiteral("Lager")});
    host::HostReport report;
    report.name = QStringLiteral("repUAListe");
    report.recordSource = QStringLiteral("SELECT p.persnr, p.Fil, u.UADatum, u.U31, u.U27A, u.U27B, u.U27C, u.U22 "
                                         "FROM Zy.tblPers p INNER JOIN Zy.tblUnfAnz u ON u.persnr = p.persnr AND u.Fil = p.Fil");
    QTemporaryDir out;
    const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString text = pdfText(result.path);
    EXPECT_TRUE(text.contains(QStringLiteral("Unfalltag"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Monat"))) << text.toStdString();
    for (const auto &c : cases)
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.printed))) << c.printed << "\n" << text.toStdString();
}

// The receipt of issued items prints its total as money.
TEST_P(HostReportTest, ReceiptPrintsItsTotalAsMoney)
{
    ASSERT_TRUE(openSession());
    addPerson(1001, QStringLiteral("Scholz"), QStringLiteral("Nicole"), QDate(1990, 3, 1), 12.5);
    for (const auto &[total, printed] : {std::pair{QVariant(25.0), "Gesamtwert: 25,00 €"},
                                         std::pair{QVariant(1234.5), "Gesamtwert: 1.234,50 €"}}) {
        host::HostReport report;
        report.name = QStringLiteral("repPersonalSachen");
        report.recordSource = QStringLiteral("SELECT persnr, name FROM Zy.tblPers");
        report.fields = {RepParams{QStringLiteral("GesWert"), total}};
        QTemporaryDir out;
        const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_TRUE(pdfText(result.path).contains(QString::fromUtf8(printed))) << pdfText(result.path).toStdString();
    }
}

// The disposition list prints under each caption what the list writes into that column of
// the shared temp table: the assignment, its customer, the fixed-term flag, the rates.
TEST_P(HostReportTest, DispositionListCaptionsNameWhatTheColumnsHold)
{
    ASSERT_TRUE(openSession());
    addPerson(1001, QStringLiteral("Scholz"), QStringLiteral("Nicole"), QDate(1990, 3, 1), 12.5);
    host::HostReport report;
    report.name = QStringLiteral("repDispoliste");
    report.recordSource = QStringLiteral("SELECT persnr AS pn, Fil, name AS name_komplett, 539 AS KSt, ? AS Disponent, "
                                         "0 AS vom, 14.5 AS az00, 2.25 AS az01, 28.9 AS az02 FROM Zy.tblPers");
    report.recordValues = {QStringLiteral("Lager Nord GmbH")};
    QTemporaryDir out;
    const host::RenderResult result = host::ReportRenderer(out.path()).render(report);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString text = pdfText(result.path);
    for (const char *shown : {"Auftrag", "539", "Kunde", "Lager Nord GmbH", "Befristet", "Nein", "Stundenlohn", "14,50 €",
                              "VMA/Fahrgeld je Std.", "2,25 €", "Verrechnungssatz", "28,90 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    for (const char *wrong : {"Disponent", "Kostenstelle", "Std./Woche", "Zeitkonto"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(wrong))) << wrong;
}

INSTANTIATE_TEST_SUITE_P(Engines, HostReportTest, testing::ValuesIn(test::engines()), test::engineName);

using test::RecordingLauncher;

// Host functions: the table of the host, modules that exist or not, the ones the
// window runs, and the two ways to end the program.
TEST(HostDispatcher, HostFunctionsRunOrAreReportedUnknown)
{
    session().reset();
    int opened = 0;
    QList<host::HostModule> modules = host::hostModules();
    modules.append(host::HostModule{QStringLiteral("Testmodul"), [&opened] { ++opened; }});
    test::FakeHost host(modules);
    host.scriptFunction(QStringLiteral("fktAbrAusgabeliste"), true);
    CommandChannel &channel = session().command();

    struct Case {
        const char *call;
        bool unknown;
        const char *refused = nullptr; // the message for what this system does not contain
    };
    const Case cases[] = {
        {"fktAllOpen(\"Aufträge\")", false, "Das Modul „Aufträge“ gehört nicht zu Tesk.Zy für Linux."},
        {"fktAllOpen(\"Rechnungen2\")", false, "Das Modul „Rechnungen“ gehört nicht zu Tesk.Zy für Linux."},
        {"fktAllOpen(\"Gibtsnicht\")", true},
        {"fktAllOpen(\"Testmodul\")", false},
        {"fktAbrAusgabeliste(Null,Null)", false},
        {"fktAbrLohnartenliste(1)", false,
         "„Lohnartenliste“ gehört zum Modul „Abrechnung“, und das gehört nicht zu Tesk.Zy für Linux."},
        {"fktAufNr(17,1)", false,
         "„Auftrag anzeigen“ gehört zum Modul „Aufträge“, und das gehört nicht zu Tesk.Zy für Linux."},
        {"fktPerBer(17,1)", true},
        {"fktSrtBye(", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        const QString call = QString::fromUtf8(c.call);
        host.unknownFunctions.clear();
        host.refusals.clear();
        channel.write(CommandKind::Function, call);
        channel.waitWhileKind(CommandKind::Function);
        EXPECT_EQ(host.unknownFunctions, c.unknown ? QStringList{call} : QStringList{});
        EXPECT_EQ(host.refusals, c.refused ? QStringList{QString::fromUtf8(c.refused)} : QStringList{});
        EXPECT_EQ(channel.kind(), QStringLiteral("X"));
        EXPECT_EQ(channel.record().strParValue.toString(), call);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host.functionsRun, QStringList{QStringLiteral("fktAbrAusgabeliste(Null,Null)")});
    EXPECT_FALSE(host.quitCode.has_value());
}

TEST(HostDispatcher, ByeShutsTheSessionDownAndStartsAnAcceptedUpdate)
{
    const QString key = QStringLiteral("SOFTWARE\\Haldris\\Tesk.Zy\\3.10\\Sessions");
    for (const int code : {3, 0}) {
        SCOPED_TRACE(code);
        session().reset();
        RecordingLauncher launcher;
        Registry::write(Registry::CurrentUser, key, QStringLiteral("OnlineUpdate"),
                        QStringLiteral("550 ZY550B010FIX045.zip ZyASA"));
        test::FakeHost host;
        session().command().write(CommandKind::Function, QStringLiteral("fktSrtBye(%1)").arg(code));
        host.serve();
        ASSERT_TRUE(host.quitCode.has_value());
        EXPECT_EQ(*host.quitCode, code);
        EXPECT_TRUE(session().bolShutDown);
        EXPECT_EQ(session().command().kind(), QStringLiteral("X"));
        if (code == 0) {
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_TRUE(launcher.started[0].program.endsWith(QStringLiteral("/ZyWebUpdate")));
            EXPECT_EQ(launcher.started[0].arguments,
                      (QStringList{QStringLiteral("550"), QStringLiteral("ZY550B010FIX045.zip"), QStringLiteral("ZyASA")}));
            EXPECT_TRUE(Registry::read(Registry::CurrentUser, key, QStringLiteral("OnlineUpdate")).isEmpty());
        } else {
            EXPECT_TRUE(launcher.started.empty()); // the database was lost: no update
        }
    }
    Registry::write(Registry::CurrentUser, key, QStringLiteral("OnlineUpdate"), QString());
}

// "Beenden" of any window ends the program only once the windows with unsaved edits are
// settled; Abbrechen keeps the session as it is.
TEST(HostDispatcher, ByeAsksForUnsavedEditsFirst)
{
    const struct {
        const char *label;
        MsgResult answer;
        bool ends;
        int saves;
    } cases[] = {
        {"Ja", MsgResult::Yes, true, 1},
        {"Nein", MsgResult::No, true, 0},
        {"Abbrechen", MsgResult::Cancel, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        session().reset();
        bool pending = true;
        int saves = 0;
        registerPendingEdits(QStringLiteral("frmTest"),
                             {QStringLiteral("Test"), [&pending] { return pending; },
                              [&pending, &saves] { ++saves, pending = false; }, {}});
        test::ScriptedPrompts prompts;
        prompts.answer(c.answer);
        test::FakeHost host;
        session().command().write(CommandKind::Function, QStringLiteral("fktSrtBye(0)"));
        host.serve();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(host.quitCode.has_value(), c.ends);
        EXPECT_EQ(session().bolShutDown, c.ends);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(session().command().kind(), QStringLiteral("X"));
        registerPendingEdits(QStringLiteral("frmTest"), {});
    }
}

// A request that fails on its way (here the save of the edits before the end) is reported
// and still answered: the program does not end, the library is not left waiting, and its
// next request is served.
TEST(HostDispatcher, AFailingRequestIsReportedAndStillAnswered)
{
    session().reset();
    registerPendingEdits(QStringLiteral("frmTest"),
                         {QStringLiteral("Test"), [] { return true; },
                          [] { throw db::DbError(QStringLiteral("Keine Verbindung zur Datenbank.")); }, {}});
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes); // save
    prompts.answer(MsgResult::No);  // no support mail
    test::FakeHost host;
    session().command().write(CommandKind::Function, QStringLiteral("fktSrtBye(0)"));
    host.serve();
    EXPECT_TRUE(prompts.allAnswersUsed());
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[1].startsWith(QStringLiteral("FEHLER in "))) << prompts.texts()[1].toStdString();
    EXPECT_FALSE(host.quitCode.has_value());
    EXPECT_FALSE(session().bolShutDown);
    EXPECT_EQ(session().command().kind(), QStringLiteral("X"));

    prompts.answer(MsgResult::No); // the edits are dropped
    session().command().write(CommandKind::Function, QStringLiteral("fktSrtBye(0)"));
    host.serve();
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(host.quitCode, std::optional<int>(0));
    registerPendingEdits(QStringLiteral("frmTest"), {});
}

// A window hides itself before it asks for a module: what this system lacks is told,
// and that window comes back.
TEST(HostDispatcher, WhatThisSystemLacksIsToldAndTheAskingWindowComesBack)
{
    session().reset();
    QWidget other;
    QWidget asking;
    other.show();
    asking.show();
    test::FakeHost host;
    other.hide(); // hidden before, by another request
    host.serve();
    asking.hide();
    session().command().write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Abrechnung\")"));
    host.serve();
    EXPECT_EQ(host.refusals, QStringList{QStringLiteral("Das Modul „Abrechnung“ gehört nicht zu Tesk.Zy für Linux.")});
    host.bringBackRefused();
    EXPECT_TRUE(asking.isVisible());
    EXPECT_FALSE(other.isVisible());
}

// "Disposition" and "Stundenerfassung" asked for by a window: the user picks one of their
// windows; nothing picked brings the asking window back.
TEST(HostDispatcher, AModuleOfSeveralWindowsOffersTheChoice)
{
    session().reset();
    QList<host::HostModule> modules = host::hostModules();
    int overview = 0, board = 0;
    modules[4].entries = {{QString::fromUtf8("Tagesübersicht"), [&overview] { ++overview; }},
                          {QStringLiteral("Dispositionstafel"), [&board] { ++board; }}};
    modules[4].open = modules[4].entries.front().open;
    test::FakeHost host(modules);
    QWidget asking;
    const struct {
        const char *label;
        std::optional<QString> answer;
        int overview, board;
        bool back;
    } cases[] = {
        {"Dispositionstafel", QStringLiteral("2"), 0, 1, false},
        {"Tagesübersicht", QStringLiteral(" 1 "), 1, 0, false},
        {"Abbrechen", std::nullopt, 0, 0, true},
        {"no such window", QStringLiteral("3"), 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        overview = board = 0;
        asking.show();
        asking.hide();
        test::ScriptedPrompts prompts;
        prompts.answerInput(c.answer);
        session().command().write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Disposition\")"));
        host.serve();
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].prompt, QString::fromUtf8("Disposition: 1 = Tagesübersicht, 2 = Dispositionstafel"));
        EXPECT_EQ(overview, c.overview);
        EXPECT_EQ(board, c.board);
        EXPECT_EQ(asking.isVisible(), c.back);
    }
}

// Every request is answered with a kind other than the one found; what the host
// wrote itself, an emptied record and unknown kinds are left alone, so nothing loops.
TEST(HostDispatcher, AcknowledgesEveryRequestAndNothingElse)
{
    session().reset();
    CommandChannel early(QStringLiteral("ZyDispo")); // a request before the host was ready
    early.write(CommandKind::Selection, QStringLiteral("4711;1"));
    test::FakeHost host;
    CommandChannel later(QStringLiteral("ZyStd")); // a library loaded after the host
    host.serve();
    EXPECT_EQ(early.kind(), QStringLiteral("X"));

    later.write(CommandKind::CatalogueAnswer, QStringLiteral("Schweißer;"));
    host.serve();
    EXPECT_EQ(later.kind(), QStringLiteral("X"));
    ASSERT_EQ(host.selections.size(), 2u);
    EXPECT_EQ(host.selections[0], (std::pair{QStringLiteral("E"), QStringLiteral("4711;1")}));
    EXPECT_EQ(host.selections[1], (std::pair{QStringLiteral("A"), QStringLiteral("Schweißer;")}));
    EXPECT_EQ(host.requests[0].library, QStringLiteral("ZyDispo"));
    EXPECT_EQ(host.requests[1].library, QStringLiteral("ZyStd"));

    const size_t served = host.requests.size();
    for (const QVariant &kind : {QVariant(QStringLiteral("X")), QVariant(QStringLiteral("Z")), QVariant(QString()),
                                 QVariant()}) {
        later.write(kind, QStringLiteral("egal"));
        host.serve();
        EXPECT_EQ(later.record().strParField, kind);
    }
    EXPECT_EQ(host.requests.size(), served);

    // "S" is kept for the next report only and acknowledged like the rest.
    later.write(CommandKind::Sort, QStringLiteral("name DESC"));
    host.serve();
    EXPECT_EQ(later.kind(), QStringLiteral("X"));
    EXPECT_EQ(host.dispatcher().pendingSort(), QStringLiteral("name DESC"));
}

// A host that is gone serves nothing: the FakeHost is installed for its lifetime.
TEST(HostDispatcher, ServesOnlyWhileInstalled)
{
    session().reset();
    {
        test::FakeHost host;
        session().command().write(CommandKind::Selection, QStringLiteral("1;1"));
        host.serve();
        EXPECT_EQ(session().command().kind(), QStringLiteral("X"));
    }
    session().command().write(CommandKind::Selection, QStringLiteral("2;1"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(session().command().kind(), QStringLiteral("E"));
    session().reset();
}
