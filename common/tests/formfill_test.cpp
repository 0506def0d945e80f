/*
 * Tests the PDF form fill: how a database value becomes field text by its format code, and how
 * fktAllPDFForm picks a template, binds the catalogue's statements, fills database, fixed and
 * caller fields, and archives the result. The FormFill fixture opens a session per database
 * engine, fixes the clock, points settings at temporary install and archive folders, writes a
 * template with six text fields and one radio group, and inserts one person row. catalogue() then
 * adds rows to tblPDFRepFields, and fill() runs the form for that person. Failure cases script the
 * prompts and check that nothing is archived. One test starts two copies of this program, each
 * running FormFillProcess against the shared database, to check that simultaneous prints keep both
 * documents.
 */
#include "common/archive.h"
#include "common/formfill.h"
#include "platform/clock.h"
#include "platform/pdfform.h"
#include "services/zybas3/messagewindow.h"
#include "services/zybas3/printing.h"
#include "services/zypdf/clsZyPDF.h"
#include "sessionfixture.h"
#include "testsupport/pdftext.h"
#include "testsupport/program.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

using namespace zy;

namespace {

// A QVariant holding nullptr, used as NULL both in the cases and in bound parameters; each format
// code has its own expected result for it, for example JN turns it into Ja-1 while P gives no
// text.
const QVariant Null = QVariant::fromValue(nullptr);

// The text a database field writes, by format code.
TEST(PdfFieldText, FormatCodes)
{
    // typ is the format code as stored in DBTyp; text is the expected result, std::nullopt where
    // fktAllPDFFieldText is expected to return no text at all.
    const struct {
        const char *typ;
        QVariant value;
        std::optional<QString> text;
    } cases[] = {
        {"P", 0.5, QStringLiteral("50,0 %")},
        {"P", QStringLiteral("0.125"), QStringLiteral("12,5 %")},
        {"P", QStringLiteral("abc"), std::nullopt},
        {"P", Null, std::nullopt},
        {"JN", Null, QStringLiteral("Ja-1")},
        {"JN", 0, QStringLiteral("Ja-2")},
        {"JN", 1, QStringLiteral("Ja-1")},
        {"YN", 0, QStringLiteral("No")},
        {"YN", Null, QStringLiteral("Yes")},
        {"Y", 2, QStringLiteral("Yes")},
        {"J", 0, QStringLiteral("Nein")},
        {"J", QStringLiteral("0"), QStringLiteral("Nein")},
        {"J", 1, QStringLiteral("Ja")},
        {"Ja-3", Null, std::nullopt},
        {"Ja-3", 0, std::nullopt},
        {"Ja-3", 1, QStringLiteral("Ja-3")},
        {"Ja-5", -1, QStringLiteral("Ja-5")},
        {"F1", 12.34, QStringLiteral("12,3")},
        {"F2", 7, QStringLiteral("7,00")},
        {"F2", QStringLiteral("x"), std::nullopt},
        {"", QStringLiteral("  Text  "), QStringLiteral("Text")},
        {"", QStringLiteral("   "), std::nullopt},
        {"", Null, std::nullopt},
        {"", QDate(2024, 3, 1), QStringLiteral("01.03.2024")},
        {"", QStringLiteral("2024-03-01"), QStringLiteral("01.03.2024")},
        {"", 12.5, QStringLiteral("12,5")},
        {"Ja-6", 4711, QStringLiteral("4711")},
    };
    // Each case is checked on its own, and the message names the code and value so a failing row
    // can be found. The table expects comma decimals and dd.MM.yyyy dates, for example F1 rounds
    // 12.34 to 12,3 and P scales 0.125 to 12,5 %.
    for (const auto &c : cases)
        EXPECT_EQ(fktAllPDFFieldText(c.value, QString::fromLatin1(c.typ)), c.text)
            << c.typ << " " << c.value.toString().toStdString();
}

// One catalogue row in the insert's column order RepID, RepFilename, DBTable, DBField, DBTyp,
// RepField; the statement is stored in the DBTable column, and a null pointer becomes NULL through
// textOrNull.
struct Row {
    const char *repId;
    const char *file;
    const char *statement;
    const char *dbField;
    const char *dbTyp;
    const char *repField;
};

// A null pointer becomes a null variant typed as QString, so the bound parameter is still text;
// any other pointer becomes its UTF-8 text.
QVariant textOrNull(const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType(QMetaType::QString)); }

// The person statement of the standard form; fill() passes 1234 and 1 for both id pairs, so the
// placeholders select the one row SetUp inserts.
const char *const kPerson = "SELECT name, vorname, Befristet, wostd FROM Zy.tblPers WHERE (persnr = %lngID2%) AND (Fil = %lngID3%)";

// Instantiated once per engine at the end of the namespace; each test starts from SetUp's state,
// and TearDown undoes the global state a fill can leave behind.
class FormFill : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Everything below needs the open connection; ASSERT stops the setup when it fails.
        ASSERT_TRUE(openSession());
        // A fixed clock makes the archive name predictable; its day and second appear in the file
        // names the tests expect.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)));
        install = database->folder() + QStringLiteral("/install");
        archive = database->folder() + QStringLiteral("/archiv");
        // The install and archive folders go into the settings the fill reads; the template is
        // later found under install/Formulare and the documents under archive.
        allg.fktPsySet(12, 1, install);
        allg.fktPsySet(173, 1, archive);
        QDir().mkpath(install + QStringLiteral("/Formulare"));
        // The standard template's title is the text TemplateChoice looks for in a flattened copy
        // to tell which template was used.
        writeTemplate(install + QStringLiteral("/Formulare/Vertrag.pdf"), QStringLiteral("Standardvertrag"));
        // The one person every catalogue statement selects: Befristet 0 makes the JN radio choose
        // Ja-2, wostd 37.5 becomes 37,5 under F1, and ein is compared with the filter in
        // PlaceholdersAreBound.
        test::insertRow(conn, "tblPers", {{"persnr", 1234}, {"Fil", 1}, {"name", QStringLiteral("Weiß")},
                                          {"vorname", QStringLiteral("Jürgen")}, {"Befristet", 0}, {"wostd", 37.5},
                                          {"ein", QDate(2024, 2, 1)}});
    }
    void TearDown() override
    {
        // Closes the viewer the first test opens, so no viewer survives into the next test.
        delete zypdf::viewerWindow();
        // Clears any printer list source a test installed.
        bas3::Printing::instance().setPrinterListSource({});
        // Unfixes the clock so later tests see real time.
        Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    static void writeTemplate(const QString &path, const QString &title)
    {
        // The radio group's two states, Ja-1 and Ja-2, match the outputs of the JN format code;
        // the title is the only thing that tells two templates apart.
        pdf::writeFormTemplate(path, title,
                               {{QStringLiteral("Name"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Vorname"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Stunden"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Ort"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Gericht"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Eintritt"), pdf::TemplateField::Text, {}},
                                {QStringLiteral("Unbefristet"), pdf::TemplateField::Radio,
                                 {QStringLiteral("Ja-1"), QStringLiteral("Ja-2")}}});
    }

    void catalogue(std::initializer_list<Row> rows)
    {
        // Each call only inserts; a test that needs a clean catalogue deletes the old rows first,
        // as FailuresLeaveNoDocument does.
        for (const Row &r : rows)
            db::exec(conn,
                     QStringLiteral("INSERT INTO Zy.tblPDFRepFields (RepID, RepFilename, DBTable, DBField, DBTyp, RepField) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {textOrNull(r.repId), textOrNull(r.file), textOrNull(r.statement), textOrNull(r.dbField),
                      textOrNull(r.dbTyp), textOrNull(r.repField)});
    }

    void standardForm()
    {
        // Only the first row names the template file. Rows without a statement carry a fixed text
        // in DBTyp, and the last row has neither statement nor text, which the first test expects
        // to leave Eintritt empty.
        catalogue({{"AVM", "Vertrag.pdf", kPerson, "name", "", "Name"},
                   {"AVM", nullptr, kPerson, "vorname", "", "Vorname"},
                   {"AVM", nullptr, kPerson, "wostd", "F1", "Stunden"},
                   {"AVM", nullptr, kPerson, "Befristet", "JN", "Unbefristet"},
                   {"AVM", nullptr, nullptr, nullptr, "Bonn", "Ort"},
                   {"AVM", nullptr, nullptr, nullptr, "Amtsgericht Köln", "Gericht"},
                   {"AVM", nullptr, nullptr, "Zeugnis", nullptr, "Eintritt"}});
    }

    QString fill(const QString &filter = QString(), bool open = false)
    {
        // The filter replaces %strFilter% in the statements, and open asks for the result to be
        // shown in the viewer.
        return fktAllPDFForm(QStringLiteral("AVM"), QStringLiteral("MA"), 1234, 1, 1234, 1, filter, open);
    }

    // The person's archive folder: branch 1 padded to six digits, person 1234 to eight, then the
    // contracts folder.
    QString folder() const { return archive + QStringLiteral("/MITARBEITER/000001/00001234/ARBEITSVERTRÄGE"); }
    // Hidden entries are listed too, so a hidden leftover also breaks the checks that expect an
    // exact list.
    QStringList archived() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    QString install;
    QString archive;
};

// Database fields, fixed fields, then the caller's list: the last write wins; the
// file lands in the archive, stays fillable and opens in the viewer.
TEST_P(FormFill, FillsTheThreeSourcesIntoTheArchive)
{
    standardForm();
    // The caller's Ort overrides the fixed text Bonn; Unbekannt matches no field and is expected
    // to cause no message.
    session().repContent = QList<RepParams>{{QStringLiteral("Ort"), QStringLiteral("Köln")},
                                            {QStringLiteral("Unbekannt"), QStringLiteral("x")}};
    // Records every prompt instead of showing it; this fill must finish without any.
    test::ScriptedPrompts prompts;
    const QString path = fill(QString(), true);
    // Rep id AVM, type MA, person padded to eight digits, branch to six, then the fixed clock's
    // day and time, with an upper-case .PDF suffix.
    EXPECT_EQ(path, folder() + QStringLiteral("/AVMMA00001234.000001.13122026.180509.PDF"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    const auto values = pdf::fieldValues(path);
    EXPECT_EQ(values.value("Name"), QStringLiteral("Weiß"));
    EXPECT_EQ(values.value("Vorname"), QStringLiteral("Jürgen"));
    EXPECT_EQ(values.value("Stunden"), QStringLiteral("37,5"));
    // Befristet is 0, and JN maps 0 to Ja-2.
    EXPECT_EQ(values.value("Unbefristet"), QStringLiteral("Ja-2"));
    EXPECT_EQ(values.value("Ort"), QStringLiteral("Köln"));
    EXPECT_EQ(values.value("Gericht"), QStringLiteral("Amtsgericht Köln"));
    EXPECT_EQ(values.value("Eintritt"), QString()) << "a caller field is left to the caller";
    EXPECT_EQ(archived(), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(zypdf::shownFile(), path);
    // Same rep id, type and ids within the same fixed second: the second document must get the
    // suffix -2 instead of overwriting the first.
    EXPECT_EQ(clsZyAllgemein().fktVBAllPDFForm(QStringLiteral("AVM"), QStringLiteral("MA"), 1234, 1, QString(), false),
              folder() + QStringLiteral("/AVMMA00001234.000001.13122026.180509-2.PDF"))
        << "a second document in the same second gets a number";
    EXPECT_EQ(pdf::fieldValues(path).value("Name"), QStringLiteral("Weiß")) << "the first stays";
}

// The fill only reads: while its fields are filled another workstation writes at once,
// without waiting for a lock (its busy timeout is nought here).
TEST_P(FormFill, AnotherWorkstationWritesWhileTheFormIsFilled)
{
    standardForm();
    // Under SQLite a zero busy timeout makes the write fail at once if the fill held a lock,
    // instead of waiting it out.
    const bool sqlite = db::engineOf(conn) == db::Engine::SQLite;
    if (sqlite)
        db::exec(conn, QStringLiteral("PRAGMA busy_timeout=0"));
    bool during = false, readOnly = false;
    QString failure;
    auto &window = bas3::MessageWindow::instance();
    // The progress bar changes value during the fill; the hook acts only once, at the step
    // labelled with the database-field text.
    const QMetaObject::Connection watch =
        QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int) {
            if (during || window.label()->text() != QStringLiteral("Datenbankfelder ausfüllen..."))
                return;
            during = true;
            try {
                // A write on the test's own connection stands for another workstation; a DbError
                // is kept for the check below rather than escaping through the fill.
                db::exec(conn, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {2040});
            } catch (const db::DbError &e) {
                failure = e.message();
            }
            // On SQLite read-only is taken as given; elsewhere the session's connection is asked
            // through SHOW transaction_read_only, which must answer on.
            readOnly = sqlite || db::scalar(session().ensureAdo(), QStringLiteral("SHOW transaction_read_only")).toString()
                                     == QLatin1String("on");
        });
    test::ScriptedPrompts prompts;
    const QString path = fill();
    // Disconnected before the checks so later progress updates cannot rerun the hook.
    QObject::disconnect(watch);
    ASSERT_TRUE(during);
    EXPECT_EQ(failure, QString());
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(path.isEmpty()) << prompts.texts().join('|').toStdString();
    // The other workstation's row is there after the fill, so its write committed.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre WHERE Jahr = ?"), {2040}).toInt(), 1);
}

// The person's own template when it is a PDF file that exists; else a warning and the
// standard form; no form at all without a template name or file.
TEST_P(FormFill, TemplateChoice)
{
    standardForm();
    // The person's Dokument4 column names an own template; this one exists and has its own title.
    const QString own = database->folder() + QStringLiteral("/eigener.pdf");
    writeTemplate(own, QStringLiteral("Eigener Vertrag"));
    // An empty .docx file that exists but is not a PDF.
    QFile word(database->folder() + QStringLiteral("/vertrag.docx"));
    ASSERT_TRUE(word.open(QIODevice::WriteOnly));
    word.close();
    const QString missing = database->folder() + QStringLiteral("/fehlt.pdf");
    const struct {
        QVariant dokument4;
        const char *title;
        QString message;
    } cases[] = {
        {own, "Eigener Vertrag", {}},
        {word.fileName(), "Standardvertrag",
         QStringLiteral("Die Datei %1 ist keine PDF-Datei.\rEs wird das Standard-Formular benutzt.").arg(word.fileName())},
        {missing, "Standardvertrag",
         QStringLiteral("Die Datei %1 existiert nicht.\rEs wird das Standard-Formular benutzt.").arg(missing)},
        {Null, "Standardvertrag", {}},
    };
    // For each Dokument4 value the fill must succeed, show at most the expected warning once, and
    // produce a document whose flattened text shows the chosen template's title.
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Dokument4 = ? WHERE persnr = 1234"), {c.dokument4});
        test::ScriptedPrompts prompts;
        const QString path = fill();
        ASSERT_FALSE(path.isEmpty()) << c.title;
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const QString flat = database->folder() + QStringLiteral("/flat.pdf");
        // Removed first so each round's flattened copy is written anew.
        QFile::remove(flat);
        pdf::flattenCopy(path, flat);
        EXPECT_TRUE(test::pdfText(flat).contains(QString::fromLatin1(c.title))) << c.title;
    }

    // No template name in the catalogue, or no template file: no form, no message.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Dokument4 = NULL"));
    test::ScriptedPrompts prompts;
    // Renaming the standard template leaves a catalogue file name without a file.
    QFile::rename(install + QStringLiteral("/Formulare/Vertrag.pdf"), install + QStringLiteral("/Formulare/weg.pdf"));
    EXPECT_EQ(fill(), QString());
    // With no file name in any catalogue row the fill again returns nothing; neither case prompts.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPDFRepFields SET RepFilename = NULL"));
    EXPECT_EQ(fill(), QString());
    EXPECT_TRUE(prompts.messages.empty());
}

// A statement of the catalogue is bound: ids as numbers, an SQL date text as a date.
// An empty filter leaves its placeholder in the text, which then fails.
TEST_P(FormFill, PlaceholdersAreBound)
{
    // One catalogue row, whose statement also compares the entry date ein with the caller's
    // filter.
    catalogue({{"AVM", "Vertrag.pdf",
                "SELECT name FROM Zy.tblPers WHERE (persnr = %lngID2%) AND (Fil = %lngID3%) AND (ein <= %strFilter%)",
                "name", "", "Name"}});
    // An SQL date text on or after the entry date finds the person; an earlier one, or a
    // dd.MM.yyyy text, finds no row and leaves Name empty, yet still yields a document.
    const struct {
        const char *filter;
        const char *name;
    } cases[] = {{"'2024-03-01'", "Weiß"}, {"'2024-01-31'", ""}, {"01.03.2024", ""}};
    for (const auto &c : cases) {
        test::ScriptedPrompts prompts;
        const QString path = fill(QString::fromLatin1(c.filter));
        ASSERT_FALSE(path.isEmpty()) << c.filter;
        EXPECT_EQ(pdf::fieldValues(path).value("Name"), QString::fromUtf8(c.name)) << c.filter;
        // Removed so each round starts from an empty archive folder.
        QFile::remove(path);
    }
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // no support mail
    // An empty filter leaves %strFilter% in the statement, which then fails; the second prompt,
    // the error, must quote the placeholder.
    EXPECT_EQ(fill(), QString());
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains(QStringLiteral("%strFilter%")));
}

// Whatever fails on the way, the archive holds no half-filled document; a statement
// that is not one SELECT fails before it runs.
TEST_P(FormFill, FailuresLeaveNoDocument)
{
    // An unknown column, an unknown table, a delete, two statements, and one whose placeholder
    // sits in a comment; the final row count checks that neither delete ran.
    const struct {
        const char *statement;
        const char *field;
    } cases[] = {
        {kPerson, "gibtsnicht"},
        {"SELECT name FROM Zy.tblGibtsNicht WHERE persnr = %lngID2%", "name"},
        {"DELETE FROM Zy.tblPers", "name"},
        {"SELECT name FROM Zy.tblPers; DELETE FROM Zy.tblPers", "name"},
        {"select name FROM Zy.tblPers -- %lngID2%", "name"},
    };
    for (const auto &c : cases) {
        // The catalogue is rebuilt per case so only this case's row follows the working Name row.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPDFRepFields"));
        catalogue({{"AVM", "Vertrag.pdf", kPerson, "name", "", "Name"},
                   {"AVM", nullptr, c.statement, c.field, "", "Vorname"}});
        session().repContent = QList<RepParams>{{QStringLiteral("Ort"), QStringLiteral("Köln")}};
        test::ScriptedPrompts prompts;
        // Declines the follow-up question asked after the error.
        prompts.answer(MsgResult::No);
        EXPECT_EQ(fill(), QString()) << c.statement;
        // Two prompts: first one without icon, then the error naming the failing field.
        ASSERT_EQ(prompts.messages.size(), 2u) << c.statement;
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::None);
        EXPECT_TRUE(prompts.messages[1].text.startsWith(
            QStringLiteral("FEHLER in fktAllPDFForm (Feld '%1'):").arg(QString::fromLatin1(c.field))))
            << prompts.messages[1].text.toStdString();
        EXPECT_TRUE(archived().isEmpty()) << c.statement;
        EXPECT_FALSE(bas3::MessageWindow::instance().isVisible()) << "the progress window is closed";
        // Still one person, so no delete ran.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 1);
    }
}

// Without the catalogue's key column, or without the PDF printer, no form is made.
TEST_P(FormFill, NoCatalogueOrNoPrinterMakesNoForm)
{
    standardForm();
    {
        // An empty printer list: one message starting with the PDF printer's name is expected, and
        // no form.
        bas3::Printing::instance().setPrinterListSource([] { return std::optional<QStringList>(QStringList{}); });
        test::ScriptedPrompts prompts;
        EXPECT_EQ(fill(), QString());
        EXPECT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.texts().value(0).startsWith(QStringLiteral("Der PDF-Drucker")));
        bas3::Printing::instance().setPrinterListSource({});
    }
    // Without the catalogue table the fill gives up without any message, and the archive folder is
    // never created.
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblPDFRepFields"));
    test::ScriptedPrompts prompts;
    EXPECT_EQ(fill(), QString());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(QFileInfo::exists(archive));
}

// Rounds per process; each round moves the fixed clock on by one second, so the archive names of
// the rounds differ by one second.
constexpr int kRounds = 40;

// One workstation printing the contract once a round, the clock fixed at the round's
// second; the field "Ort" carries the print's own mark.
TEST(FormFillProcess, PrintsTheContractEachRound)
{
    // Runs only when started as a separate process with the environment set by the test below; in
    // a normal run it is skipped.
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const QString connect = qEnvironmentVariable("ZY_SHARED_CONNECT"), mark = qEnvironmentVariable("ZY_PRINT_MARK");
    QTemporaryDir temp;
    // Each process creates its own temporary SQLite store in its own folder and passes that folder
    // through the settings before fktDBInit; the shared database comes from the connect string.
    schema::createSqliteFile(temp.filePath(QStringLiteral("TEMPOR.MDB")), schema::Store::Temp);
    session().reset();
    clsZyAllgemein allg;
    allg.fktPsySet(26, 1, temp.path());
    ASSERT_TRUE(allg.fktDBInit(connect, connect));
    allg.fktPsySet(12, 1, qEnvironmentVariable("ZY_PRINT_INSTALL"));
    allg.fktPsySet(173, 1, qEnvironmentVariable("ZY_PRINT_ARCHIVE"));
    test::ScriptedPrompts prompts;
    for (int round = 0; round < kRounds; ++round) {
        // Both processes fix the same second in the same round, so their archive names collide
        // unless the fill numbers the second document.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 0, 0).addSecs(round)));
        const QString own = QStringLiteral("%1 %2").arg(mark).arg(round);
        session().repContent = QList<RepParams>{{QStringLiteral("Ort"), own}};
        // Called with the round number in both processes so that their fills of a round begin
        // together.
        test::startTogether(QString::number(round));
        const QString path = fktAllPDFForm(QStringLiteral("AVM"), QStringLiteral("MA"), 1234, 1, 1234, 1, QString(), false);
        ASSERT_FALSE(path.isEmpty()) << "round " << round << ": " << prompts.texts().join('|').toStdString();
        // Each process must read back its own mark, so the other process did not overwrite its
        // document.
        EXPECT_EQ(pdf::fieldValues(path).value("Ort"), own) << path.toStdString();
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    Clock::set(std::nullopt);
    allg.fktShutDown();
}

// Two workstations print the same contract in the same seconds: each round two archived
// documents, each with its own print's values, and no failure.
TEST_P(FormFill, TwoWorkstationsPrintingTheSameContractKeepBothDocuments)
{
    standardForm();
    QList<QMap<QString, QString>> environments;
    // One environment per process; they differ only in the mark that ends up in Ort.
    for (const char *mark : {"A", "B"})
        environments << QMap<QString, QString>{{QStringLiteral("ZY_SHARED_CONNECT"), database->connectString()},
                                               {QStringLiteral("ZY_PRINT_INSTALL"), install},
                                               {QStringLiteral("ZY_PRINT_ARCHIVE"), archive},
                                               {QStringLiteral("ZY_PRINT_MARK"), QString::fromLatin1(mark)}};
    // Both processes run the test above; each must exit 0 and report its one test as passed, not
    // skipped.
    for (const test::ProgramRun &r : test::runTestProcesses(QStringLiteral("FormFillProcess.PrintsTheContractEachRound"), environments)) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
    }
    QStringList expected, marks;
    for (int round = 0; round < kRounds; ++round) {
        // Per round one plain name and one with -2, whichever process got which.
        const QString stem = QStringLiteral("AVMMA00001234.000001.13122026.%1").arg(QTime(18, 0, 0).addSecs(round).toString(QStringLiteral("HHmmss")));
        expected << stem + QStringLiteral(".PDF") << stem + QStringLiteral("-2.PDF");
        for (const char *mark : {"A", "B"})
            marks << QStringLiteral("%1 %2").arg(QLatin1String(mark)).arg(round);
    }
    expected.sort();
    marks.sort();
    EXPECT_EQ(archived(), expected) << "no draft left, no document lost";
    QStringList found;
    for (const QString &f : archived())
        found << pdf::fieldValues(QDir(folder()).filePath(f)).value("Ort");
    found.sort();
    // Every mark of every round appears exactly once across the archived documents.
    EXPECT_EQ(found, marks);
}

// Runs every FormFill test once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, FormFill, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
