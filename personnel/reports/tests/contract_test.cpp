/*
 * Tests the employment-contract print routine fktPerDruckenAV once for each database engine that
 * test::engines() lists. SetUp fills a small demo office, writes the contract form templates into
 * an install folder and sets the firm's catalogue values and archive path. It then picks an
 * hourly-paid employee of branch 1 who has a pay group, and the first applicant of branch 1. Each
 * test queues its prompt answers through print() and runs the routine. It then checks one or more
 * of these: the archived PDF's folder and name, the field list left in session().repContent, the
 * flgE03 checklist flag, or the report requests a FakeHost received. Clock::set fixes the time so
 * that archive names can be predicted.
 */
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "demo/contracts_demo.h"
#include "demo/demo.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "common/waiting.h"
#include "personnel/reports/contract.h"
#include "platform/clock.h"
#include "platform/pdfform.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

using namespace zy;

namespace {

// The 21 field names, in the order the contract routine leaves them in session().repContent.
// EmployeeGetsTheFilledFormInTheArchive compares them position by position, so the order here must
// follow the routine's order.
const char *const kNames[] = {
    "DrDatum", "AGBez", "AGAdresse", "AGPLZOrt", "AGOrt", "AGOrt2", "Entgeltgruppe", "GLohn", "PLohn", "ELohn",
    "BefristetNeinX", "BefristetOhneGrundX", "BefristetMitGrundX", "BefristetMitGrundDatum",
    "BefristetOhneGrundDatum", "name_komplett", "GGehalt", "PGehalt", "EGehalt", "PLohnMin", "PLohnMax"};


// Formats with the German locale and two decimals, then drops the '.' thousands separator. For
// example, 1234.5 becomes "1.234,50" and then "1234,50", which is the form the PLohn entry is
// expected to take.
QString money(double v) { return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', 2).remove('.'); }

// A small demo office with its contract forms, as zydemo makes it.
class Contract : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        personnel().reset();
        ASSERT_TRUE(openSession());
        // The fixed clock supplies the prompt's default date "13.12.2026" and the
        // "13122026.180509" part of the archive file name.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)));
        demo::DemoOptions options;
        options.employees = 6;
        options.applicants = 3;
        options.clients = 2;
        options.branches = 1;
        demo::fill(conn, options);
        // Install and archive folders sit inside this test database's own folder, so each test
        // writes to a fresh tree.
        install = database->folder() + QStringLiteral("/install");
        archive = database->folder() + QStringLiteral("/archiv");
        demo::writeContractTemplates(install + QStringLiteral("/Formulare"));
        allg.setMandant(1);
        allg.setTarifgebiet(QStringLiteral("W"));
        // The firm name carries umlauts, an ampersand and a euro sign, so the PDF checks can see
        // that these characters survive filling and flattening.
        allg.fktPsySet(0, 1, QStringLiteral("Bäckerei Weiß & Söhne €"));
        allg.fktPsySet(2, 1, QStringLiteral("Domstraße 1"));
        // Stored as the number 1234; the contract shows it as "01234 Köln" in AGPLZOrt, padded to
        // five digits.
        allg.fktPsySet(3, 1, 1234);
        allg.fktPsySet(4, 1, QStringLiteral("Köln"));
        allg.fktPsySet(12, 1, install);
        allg.fktPsySet(173, 1, archive);
        // An employee paid by the hour, with a pay group.
        employee = db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE (Fil = 1) AND (ttg <> 'G') "
                                                   "AND (TarID IS NOT NULL)"))
                       .toInt();
        // MIN over no rows yields NULL, and toInt() turns that into 0, so 0 here means the demo
        // made no matching employee.
        ASSERT_NE(employee, 0);
        applicant = db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblBew WHERE Fil = 1")).toInt();
        // Gives the employee a known name for name_komplett and clears flgE03, so every flag check
        // starts from 0.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET name = ?, vorname = ?, flgE03 = 0 WHERE persnr = ?"),
                 {QStringLiteral("Weiß"), QStringLiteral("Jürgen"), employee});
    }
    // The viewer window is deleted and the clock released before the session shuts down. Posted
    // deferred deletes are flushed last, so windows scheduled with deleteLater during shut-down
    // are gone before the next test starts.
    void TearDown() override
    {
        delete zypdf::viewerWindow();
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown(); // the shut-down unloads the windows
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads flgE03 for a person of branch 1; a missing row gives 0, the same value as an unset
    // flag.
    int flag(int nr) const
    {
        return db::scalar(conn, QStringLiteral("SELECT flgE03 FROM Zy.tblPers WHERE persnr = ? AND Fil = 1"), {nr}).toInt();
    }
    // Scans the field list by name. The marker "<fehlt>" is returned when the list is absent or
    // lacks the name, which keeps a missing field apart from an empty value.
    QString content(const char *name) const
    {
        for (const RepParams &p : session().repContent.value_or(QList<RepParams>()))
            if (p.strParField.toString() == QLatin1String(name))
                return p.strParValue.toString();
        return QStringLiteral("<fehlt>");
    }
    QStringList files(const QString &folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
    // For example, employee 17 under MITARBEITER gives archive +
    // "/MITARBEITER/000001/00000017/ARBEITSVERTRÄGE". The number is zero-padded to eight digits,
    // and the middle segment is fixed.
    QString personFolder(const char *kind, int nr) const
    {
        return QStringLiteral("%1/%2/000001/%3/ARBEITSVERTRÄGE").arg(archive, QLatin1String(kind)).arg(nr, 8, 10, QLatin1Char('0'));
    }
    // Prints with the answers given, one input each.
    void print(int nr, std::initializer_list<std::optional<QString>> answers, test::ScriptedPrompts &prompts,
               const QVariant &fil = 1)
    {
        // Answers are queued before the call because the routine asks for its inputs during the
        // call; std::nullopt answers the input as cancelled.
        for (const auto &a : answers)
            prompts.answerInput(a);
        // The branch is passed as a QVariant, so tests can hand over the number 1 or a string such
        // as "1" or "x".
        fktPerDruckenAV(QString::number(nr), fil);
    }

    QString install;
    QString archive;
    int employee = 0;
    int applicant = 0;
};

// The contract of an employee: every value of the list is a field value of the archived
// file, the flattened copy prints each, and the checklist item is marked.
TEST_P(Contract, EmployeeGetsTheFilledFormInTheArchive)
{
    // A fixed term whose third end date is later than the first and which has no reason. This
    // should check the "without reason" box and print 31.12.2027.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Befristet = 1, BefristetBis = ?, BefristetBis3 = ?, "
                                  "BefGrund = NULL WHERE persnr = ?"),
             {QDate(2027, 6, 30), QDate(2027, 12, 31), employee});
    test::ScriptedPrompts prompts;
    print(employee, {QStringLiteral("13.12.2026")}, prompts);
    ASSERT_EQ(prompts.inputs.size(), 1u);
    EXPECT_EQ(prompts.inputs[0].prompt, QStringLiteral("Druckdatum:"));
    EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Arbeitsvertrag drucken"));
    // The offered default equals the fixed clock's date.
    EXPECT_EQ(prompts.inputs[0].defaultText, QStringLiteral("13.12.2026"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();

    const QString folder = personFolder("MITARBEITER", employee);
    // The expected name joins the form "AVM", "MA", the eight-digit number, "000001" and the
    // clock's date and time, so only the file of this print may exist in the folder.
    const QString file = QStringLiteral("AVMMA%1.000001.13122026.180509.PDF").arg(employee, 8, 10, QLatin1Char('0'));
    ASSERT_EQ(files(folder), QStringList{file});
    const QString path = folder + QLatin1Char('/') + file;
    EXPECT_EQ(zypdf::shownFile(), path);
    EXPECT_EQ(flag(employee), 1);

    const PersonDataRecord &pd = personDataRecord();
    EXPECT_EQ(content("DrDatum"), QStringLiteral("13.12.2026"));
    EXPECT_EQ(content("AGPLZOrt"), QStringLiteral("01234 Köln"));
    EXPECT_EQ(content("name_komplett"), QStringLiteral("Weiß, Jürgen"));
    EXPECT_EQ(content("PLohn"), money(pd.PLohn));
    EXPECT_NE(pd.PLohn, 0.0f) << "the demo employee has a pay group";
    EXPECT_EQ(content("BefristetNeinX"), QString());
    EXPECT_EQ(content("BefristetOhneGrundX"), QStringLiteral("X"));
    EXPECT_EQ(content("BefristetOhneGrundDatum"), QStringLiteral("31.12.2027"));
    // With a pay group present, the range must not fall back to the "no tariff group" text.
    EXPECT_NE(content("PLohnMin"), QStringLiteral("keine Tarifgruppe definiert"));

    // The field values are read from the archived form before flattening. The flattened copy must
    // then hold no form fields, and its text must show every non-empty value.
    const auto values = pdf::fieldValues(path);
    const QString text = test::pdfText([&] {
        const QString flat = database->folder() + QStringLiteral("/flat.pdf");
        pdf::flattenCopy(path, flat);
        EXPECT_FALSE(pdf::hasFormFields(flat));
        return flat;
    }());
    // The list must keep all 21 entries, even though the form holds fewer fields.
    ASSERT_EQ(session().repContent->size(), 21);
    for (int i = 0; i < 21; ++i) {
        const RepParams &p = session().repContent->at(i);
        EXPECT_EQ(p.strParField.toString(), QLatin1String(kNames[i]));
        const QString value = p.strParValue.toString();
        // The demo form prints one pay line: the salaries are not its fields.
        if (QByteArray(kNames[i]).endsWith("Gehalt")) {
            EXPECT_FALSE(values.contains(QLatin1String(kNames[i]))) << kNames[i];
            continue;
        }
        EXPECT_EQ(values.value(QLatin1String(kNames[i])), value) << kNames[i];
        // Empty values are skipped, because every text contains an empty string and the check
        // would prove nothing.
        if (!value.isEmpty()) {
            EXPECT_TRUE(text.contains(value)) << kNames[i] << ": " << value.toStdString();
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Bäckerei Weiß & Söhne €")));
    EXPECT_TRUE(text.contains(QStringLiteral("Köln"))) << "a fixed field of the catalogue";
}

// The demo form leaves nothing to fill by hand: the start date, the salutation by sex,
// the activity, and only the pay line of the person's kind of pay.
TEST_P(Contract, DemoFormNamesStartSalutationActivityAndOnePayLine)
{
    // ttg "G" selects the monthly-salary line, while "L" and "A" select the hourly line. geschl
    // "W" gives "Frau" and "M" gives "Herrn". otherPay names the line that must be absent.
    const struct {
        const char *geschl, *ttg;
        const char *salutation, *pay, *unit, *otherPay;
    } cases[] = {
        {"W", "L", "Frau Weiß, Jürgen", "Stundenlohn im Einsatz", "jeweils brutto je Stunde", "Monatsgehalt"},
        {"M", "G", "Herrn Weiß, Jürgen", "Monatsgehalt im Einsatz", "jeweils brutto je Monat", "Stundenlohn"},
        {"M", "A", "Herrn Weiß, Jürgen", "Stundenlohn im Einsatz", "jeweils brutto je Stunde", "Monatsgehalt"},
    };
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ein = ?, beruf1 = ? WHERE persnr = ?"),
             {QDate(2026, 11, 2), QStringLiteral("Lagerhelfer"), employee});
    int second = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.geschl) + c.ttg);
        // The clock advances one second per case, so the file each print archives carries a
        // distinct name.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 6, ++second))); // a file of its own
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET geschl = ?, ttg = ? WHERE persnr = ?"),
                 {QString::fromLatin1(c.geschl), QString::fromLatin1(c.ttg), employee});
        test::ScriptedPrompts prompts;
        print(employee, {QStringLiteral("13.12.2026")}, prompts);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
        const QString flat = database->folder() + QStringLiteral("/flat.pdf");
        // The earlier case's flat copy is removed first, so that a failed flattening cannot leave
        // old text to be read.
        QFile::remove(flat);
        pdf::flattenCopy(zypdf::shownFile(), flat);
        // simplified() collapses line breaks and runs of spaces, so phrases that wrap in the PDF
        // still match.
        const QString text = test::pdfText(flat).simplified();
        for (const char *wanted : {c.salutation, "Das Arbeitsverhältnis beginnt am 02.11.2026", "als Lagerhelfer mit",
                                   c.pay, c.unit})
            EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.otherPay))) << text.toStdString();
        // The form must pick one salutation and never print both alternatives together.
        EXPECT_FALSE(text.contains(QStringLiteral("Frau / Herrn")));
    }
}

// An applicant's contract is the form "AVB" under BEWERBER; no checklist flag moves.
TEST_P(Contract, ApplicantGetsAvbUnderBewerber)
{
    // Switches the routine to applicants, who take the "AVB" form and the BEWERBER folder.
    personnel().personKind = 1;
    // Flags are cleared for every row, so the SUM below shows that no row was flagged by this
    // print.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET flgE03 = 0"));
    test::ScriptedPrompts prompts;
    // An unpadded day is accepted; DrDatum comes back padded as "01.12.2026".
    print(applicant, {QStringLiteral("1.12.2026")}, prompts);
    const QString folder = personFolder("BEWERBER", applicant);
    ASSERT_EQ(files(folder).size(), 1);
    EXPECT_TRUE(files(folder).at(0).startsWith(QStringLiteral("AVBBE")));
    EXPECT_EQ(content("DrDatum"), QStringLiteral("01.12.2026"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT SUM(flgE03) FROM Zy.tblPers")).toInt(), 0);
}

// Without the form the contract goes to the host as two reports, 1S and then 2S, each
// after the first was taken; the flag follows once both are.
TEST_P(Contract, WithoutTheFormTheHostPrintsTwoReports)
{
    // Removing the field rows of "AVM" stops the form route, so the routine hands the contract to
    // the host instead.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPDFRepFields WHERE RepID = ?"), {QStringLiteral("AVM")});
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    print(employee, {QStringLiteral("13.12.2026")}, prompts);
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repArbeitsvertrag1S"));
    EXPECT_EQ(host.requests[1].argument, QStringLiteral("repArbeitsvertrag2S"));
    for (const auto &r : host.requests) {
        EXPECT_EQ(r.handOff.sql, QStringLiteral("SELECT * FROM Zy.qryPersonal WHERE (persnr = ?) AND (Fil = ?)"));
        EXPECT_EQ(r.handOff.sqlValues, (QVariantList{employee, 1}));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        // Each hand-off carries the same field list that the session holds after the print.
        EXPECT_EQ(r.handOff.repContent, *session().repContent);
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    }
    EXPECT_EQ(host.requests[1].handOff.repContent.size(), 21);
    EXPECT_EQ(flag(employee), 1);
    // The archive folder is still created, but no PDF is written into it.
    EXPECT_TRUE(QFileInfo(personFolder("MITARBEITER", employee)).isDir()) << "the archive step made the folder";
    EXPECT_TRUE(files(personFolder("MITARBEITER", employee)).isEmpty());
}

// The end date of a fixed term: the highest-numbered one set; 01.01.1950 without one.
TEST_P(Contract, FixedTermEntries)
{
    // A null value typed as a date, so the bind writes a NULL date. QVariant() in the grund column
    // is an untyped NULL.
    const QVariant none = QVariant(QMetaType(QMetaType::QDate));
    const struct {
        int befristet;
        QVariant bis, bis3, bis5;
        QVariant grund;
        const char *entries; // 10 to 14, joined by "|"
    } cases[] = {
        {0, QDate(2027, 6, 30), none, none, QVariant(), "X||||"},
        {1, QDate(2027, 6, 30), QDate(2027, 12, 31), none, QVariant(), "|X|||31.12.2027"},
        {1, QDate(2027, 6, 30), QDate(2027, 12, 31), none, QStringLiteral("Projekt"), "||X|31.12.2027|"},
        {1, QDate(2027, 6, 30), QDate(2027, 12, 31), QDate(2028, 3, 31), QString(""), "|X|||31.03.2028"},
        {1, none, none, none, QVariant(), "|X|||01.01.1950"},
    };
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Befristet = ?, BefristetBis = ?, BefristetBis3 = ?, "
                                      "BefristetBis5 = ?, BefGrund = ? WHERE persnr = ?"),
                 {c.befristet, c.bis, c.bis3, c.bis5, c.grund, employee});
        test::ScriptedPrompts prompts;
        print(employee, {QStringLiteral("13.12.2026")}, prompts);
        const QString got = QStringList{content("BefristetNeinX"), content("BefristetOhneGrundX"),
                                        content("BefristetMitGrundX"), content("BefristetMitGrundDatum"),
                                        content("BefristetOhneGrundDatum")}
                                .join('|');
        EXPECT_EQ(got, QString::fromLatin1(c.entries));
    }
}

// A salaried person's pay entries are the salaries; a person without pay group at the print
// date (in the person row and in the history entry valid then) has no range.
TEST_P(Contract, SalaryAndMissingTariffGroup)
{
    // A salaried person: each pay entry must equal the matching salary entry.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ttg = 'G' WHERE persnr = ?"), {employee});
    test::ScriptedPrompts prompts;
    print(employee, {QStringLiteral("13.12.2026")}, prompts);
    for (const auto &[pay, salary] : {std::pair{"GLohn", "GGehalt"}, std::pair{"PLohn", "PGehalt"},
                                      std::pair{"ELohn", "EGehalt"}})
        EXPECT_EQ(content(pay), content(salary)) << pay;

    // The pay group is cleared in both the person row and the history, so no group is found at the
    // print date.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarID = NULL, TarSN = NULL WHERE persnr = ?"), {employee});
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPHist SET TarID = NULL, TarSN = NULL WHERE persnr = ?"), {employee});
    // The same prompts object is reused, and print() queues a new answer for this second call.
    print(employee, {QStringLiteral("13.12.2026")}, prompts);
    EXPECT_EQ(content("PLohnMin"), QStringLiteral("keine Tarifgruppe definiert"));
    EXPECT_EQ(content("PLohnMax"), QStringLiteral("keine Tarifgruppe definiert"));
}

// Nothing happens without a number, a branch (all branches chosen) or a print date; a
// text that is no date asks again.
TEST_P(Contract, EndsWithoutNumberBranchOrDate)
{
    test::ScriptedPrompts prompts;
    // "abc" is not a number, so the routine returns before asking anything.
    fktPerDruckenAV(QStringLiteral("abc"), 1);
    // With every branch chosen, the branch "x" gives no branch, and again nothing is asked. The
    // mandant stays at this value for the rest of the test.
    allg.setMandant(999999);
    fktPerDruckenAV(QString::number(employee), QStringLiteral("x"));
    EXPECT_TRUE(prompts.inputs.empty());

    print(employee, {std::nullopt}, prompts);
    print(employee, {QString()}, prompts, 1);
    // Two texts that are not dates ("31.02.2026" names no real day) each cause a new prompt before
    // the cancel. Together with the two calls above, that makes 1 + 1 + 3 = 5 inputs.
    print(employee, {QStringLiteral("kein Datum"), QStringLiteral("31.02.2026"), std::nullopt}, prompts, 1);
    EXPECT_EQ(prompts.inputs.size(), 5u);
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(flag(employee), 0);
    EXPECT_TRUE(files(archive).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(personFolder("MITARBEITER", employee)));

    // With all branches the branch argument is used.
    print(employee, {QStringLiteral("13.12.2026")}, prompts, QStringLiteral("1"));
    EXPECT_EQ(flag(employee), 1);
}

// A second request while one waits for the host is refused, and the first hand-off stays.
TEST_P(Contract, ASecondReportWaitsForTheFirst)
{
    test::ScriptedPrompts prompts;
    ReportRequest first;
    first.reportName = QStringLiteral("repArbeitsvertrag1S");
    first.query = QStringLiteral("qryASAPersonalliste");
    first.sql = QStringLiteral("SELECT * FROM Zy.qryPersonal WHERE (persnr = ?) AND (Fil = ?)");
    first.values = {employee, 1};
    // With waitUntilTaken, the call stays waiting until the hand-off is taken. The zero-delay
    // timer therefore runs inside that wait, while the first hand-off is still pending.
    first.waitUntilTaken = true;
    bool secondTaken = true;
    QTimer::singleShot(0, [&] {
        ReportRequest second = first;
        second.reportName = QStringLiteral("repAndere");
        second.sql = QStringLiteral("SELECT 1");
        secondTaken = fktAllReportToHost(second);
        // The refused request must not overwrite the pending hand-off's SQL.
        EXPECT_EQ(session().sql, first.sql);
        session().repQuery = QStringLiteral("X"); // the host takes the first
    });
    EXPECT_TRUE(fktAllReportToHost(first));
    EXPECT_FALSE(secondTaken);
    // The refusal is reported with exactly one message.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Ein Bericht wartet noch")));
    // Once the first is taken, the next goes through.
    first.waitUntilTaken = false;
    // The same request without waiting is accepted once nothing is pending.
    EXPECT_TRUE(fktAllReportToHost(first));
}

// "AV" of the master-record window prints the person shown; it does not wait.
TEST_P(Contract, TheAvButtonPrints)
{
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_3")));
    // Marks the personnel data as ready before the form instance is fetched and its button used.
    personnel().bolPersReady = true;
    frmPersonal *form = frmPersonal::instance();
    QPushButton *av = form->ctlComButton(3);
    ASSERT_NE(av, nullptr);
    EXPECT_EQ(av->text(), QStringLiteral("AV"));
    EXPECT_EQ(av->toolTip(), QStringLiteral("Arbeitsvertrag ausdrucken"));
    EXPECT_TRUE(av->isEnabled());
    test::ScriptedPrompts prompts;
    // One cancel answer is queued. The first click leaves it unused because it asks nothing, so
    // the second click consumes it.
    prompts.answerInput(std::nullopt);
    av->click(); // no person shown: no number, nothing asked
    EXPECT_TRUE(prompts.inputs.empty());
    // Shows the employee in the form, so the button now has a number to print.
    fktPerPNr(QString::number(employee), QStringLiteral("1"));
    av->click();
    EXPECT_EQ(prompts.inputs.size(), 1u);
}

// Names from all of Europe print letter for letter in the contract, the firm's umlauts
// and euro sign as before.
TEST_P(Contract, EveryLetterOfTheNamePrints)
{
    // Name letters outside Latin-1 test that the field value and the flattened text keep each
    // character.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET name = ?, vorname = ?, ort = ? WHERE persnr = ? AND Fil = 1"),
             {QStringLiteral("Jurić"), QStringLiteral("Łukasz Şahin-Őrs Řezníček"), QStringLiteral("Köln-Mülheim"),
              employee});
    test::ScriptedPrompts prompts;
    print(employee, {QStringLiteral("13.12.2026")}, prompts);
    const QStringList archived = files(personFolder("MITARBEITER", employee));
    ASSERT_EQ(archived.size(), 1) << prompts.texts().join('|').toStdString();
    const QString path = personFolder("MITARBEITER", employee) + QLatin1Char('/') + archived[0];
    EXPECT_EQ(pdf::fieldValues(path).value(QStringLiteral("name_komplett")),
              QStringLiteral("Jurić, Łukasz Şahin-Őrs Řezníček"));
    const QString flat = database->folder() + QStringLiteral("/flat.pdf");
    pdf::flattenCopy(path, flat);
    const QString text = test::pdfText(flat);
    for (const char *seen : {"Jurić, Łukasz Şahin-Őrs Řezníček", "Bäckerei Weiß & Söhne €", "Köln-Mülheim"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(seen))) << seen << "\n" << text.toStdString();
}

// Runs every test of the suite once per engine, named through test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Contract, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
