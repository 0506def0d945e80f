/*
 * Checks the personnel sheets: the barcode texts, the ID card made and archived locally, and the
 * dispo card, profile sheet and interim notice sent as report requests to a test host. The fixture
 * fixes the clock to 14 December 2026, fills the firm's settings rows for Mandant 1, sets the
 * customer number and seeds employee 4711 in branch 1. Report routines only queue their requests;
 * host.serve() must run before host.requests or host.kinds() are read. Archived PDFs are found by
 * walking the archive folder, and their text and image count are read back from the files.
 */
#include "testsupport/filelimit.h"
#include "platform/reptypes.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/personsheets.h"
#include "platform/clock.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "testsupport/prompts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zy;

TEST(PersonSheetCodes, BarcodeTextsPadAndKeepEveryDigit)
{
    struct Case {
        const char *customer;
        qint32 fil, persnr;
        const char *dispo, *card, *shortCode;
    };
    // Every dispo text has 22 characters and every card text 26, whatever the branch or number.
    // The short code has 8 characters for a five-digit number and grows to 10 for 1234567, so no
    // digit is cut.
    const Case cases[] = {
        {"123456", 1, 4711, "3100100000001000004711", "31002012340000001000004711", "56104711"},
        {"42", 12, 345, "3100100000012000000345", "31002000420000012000000345", "42100345"},
        {"123456", 27, 1234567, "3100100000027001234567", "31002012340000027001234567", "5621234567"},
    };
    for (const Case &c : cases) {
        const QString customer = QString::fromLatin1(c.customer);
        EXPECT_EQ(dispoCardCode(c.fil, c.persnr), QLatin1String(c.dispo));
        EXPECT_EQ(idCardCode(customer, c.fil, c.persnr), QLatin1String(c.card));
        EXPECT_EQ(idCardShortCode(customer, c.fil, c.persnr), QLatin1String(c.shortCode));
    }
}

class PersonSheets : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        personnel().reset();
        ASSERT_TRUE(openSession());
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        archive = database->folder() + QStringLiteral("/archiv");
        allg.setMandant(1);
        // Rows 3 and 4 reappear in the card's entries as "01234 Köln", with the number padded to
        // five digits.
        allg.fktPsySet(0, 1, QStringLiteral("Rheinland Personal GmbH"));
        allg.fktPsySet(2, 1, QStringLiteral("Domstraße 1"));
        allg.fktPsySet(3, 1, 1234);
        allg.fktPsySet(4, 1, QStringLiteral("Köln"));
        allg.fktPsySet(173, 1, archive);
        // The customer number enters the ID card codes checked below.
        session().gvarKDNR = QStringLiteral("123456");
        // The hourly wage of 13.5 comes back as the profile sheet's first entry.
        test::insertRow(conn, "tblPers", {{"persnr", 4711}, {"Fil", 1}, {"name", "Weiß"}, {"vorname", "Jürgen"},
                                          {"ein", QDate(2020, 1, 1)}, {"ttg", "L"}, {"stdlohn", 13.5}});
    }
    void TearDown() override
    {
        // The ID card test leaves the viewer open. Deleting it here, and flushing deferred
        // deletions after teardown, keeps its widgets from reaching the next test.
        delete zypdf::viewerWindow();
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList archived() const
    {
        QStringList out;
        // Both spellings of the extension are matched, and subfolders are searched, since cards
        // are filed under a folder such as SONSTIGES.
        QDirIterator it(archive, {QStringLiteral("*.PDF"), QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    static int images(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        p.waitForFinished(30000);
        // pdfimages -list prints two header lines and then one line per image, so the image count
        // is the line count minus two.
        return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
    }
    static QByteArray photo()
    {
        // A small generated JPEG, written to Bild by the tests that need a photo.
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    QString archive;
    test::ScriptedPrompts prompts;
};

// The ID card is made here: name and code readable in the PDF, filed under SONSTIGES,
// shown in the viewer; the photo is the one image, without a photo there is none.
TEST_P(PersonSheets, IdCardIsMadeArchivedAndShown)
{
    test::FakeHost host;
    // Mode 1 makes the ID card here; the empty request list after serve shows that the host
    // received nothing.
    fktPerDispokarte(4711, 1, 1);
    host.serve();
    EXPECT_TRUE(host.requests.empty()) << "a card was made: the host prints nothing";
    QStringList files = archived();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains(QStringLiteral("/SONSTIGES/"))) << files[0].toStdString();
    EXPECT_EQ(zypdf::shownFile(), files[0]);
    const QString text = test::pdfText(files[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Weiß, Jürgen")));
    EXPECT_TRUE(text.contains(QStringLiteral("31002012340000001000004711")));
    EXPECT_TRUE(text.contains(QStringLiteral("56104711")));
    EXPECT_EQ(images(files[0]), 0);
    ASSERT_TRUE(session().repContent.has_value());
    // Ten report entries stay in the session after the card is made. Entry 2 is the padded
    // postcode and the city; entries 8 and 9 are equal.
    EXPECT_EQ(session().repContent->size(), 10);
    EXPECT_EQ(session().repContent->at(2).strParValue.toString(), QStringLiteral("01234 Köln"));
    EXPECT_EQ(session().repContent->at(8).strParValue, session().repContent->at(9).strParValue);

    // With a photo, the next card is archived beside the first and holds exactly one image.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild = ? WHERE persnr = 4711"), {photo()});
    fktPerDispokarte(4711, 1, 1);
    files = archived();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(images(zypdf::shownFile()), 1);
}

// A card that cannot be written whole (a full disk) leaves nothing in the archive: no
// shortened card and no draft.
TEST_P(PersonSheets, AnIdCardThatCannotBeWrittenLeavesNothing)
{
    test::FakeHost host;
    {
        // The size limit holds only inside this block and is lifted before the host is served.
        const test::FileSizeLimit full(4096);
        fktPerDispokarte(4711, 1, 1);
    }
    host.serve();
    QStringList left;
    // Hidden files are listed too, so a leftover draft would fail the check.
    for (QDirIterator it(archive, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        left << it.next();
    EXPECT_EQ(left, QStringList());
}

// The dispo card goes to the host with its ten entries, entries 8 and 9 empty; a mode
// other than 0 or 1 requests nothing, nor does a number that is none.
TEST_P(PersonSheets, DispoCardAndProfileSheetGoToTheHost)
{
    test::FakeHost host;
    // Only the first of these three calls sends a request: mode 5 and the non-numeric number "abc"
    // are both ignored.
    fktPerDispokarte(4711, 1, 0);
    fktPerDispokarte(4711, 1, 5);
    fktPerDispokarte(QStringLiteral("abc"), 1, 0);
    host.serve();
    // kinds() gives one letter per request.
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const auto &card = host.requests[0];
    EXPECT_EQ(card.argument, QStringLiteral("repDispokarteMA"));
    // The record is chosen by bound parameters, persnr first and then the branch.
    EXPECT_EQ(card.handOff.sql, QStringLiteral("SELECT * FROM Zy.qryPersonal WHERE (persnr = ?) AND (Fil = ?)"));
    EXPECT_EQ(card.handOff.sqlValues, (QVariantList{4711, 1}));
    ASSERT_EQ(card.handOff.repContent.size(), 10);
    EXPECT_EQ(card.handOff.repContent[6].strParValue.toString(), QStringLiteral("Weiß, Jürgen"));
    EXPECT_EQ(card.handOff.repContent[7].strParValue.toString(), QStringLiteral("3100100000001000004711"));
    // Entry 8 carries no field at all, not merely an empty value.
    EXPECT_FALSE(card.handOff.repContent[8].strParField.isValid());

    // The profile sheet asks for its key date. The answer goes out both as the third query
    // parameter and as text in entry 4; a cancelled prompt sends no request.
    prompts.answerInput(QStringLiteral("01.12.2026"));
    fktPerDruckenSteckbrief(4711, 1);
    prompts.answerInput(std::nullopt);
    fktPerDruckenSteckbrief(4711, 1); // cancelled: nothing
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    const auto &sheet = host.requests[1];
    EXPECT_EQ(sheet.argument, QStringLiteral("Steckbrief"));
    EXPECT_EQ(sheet.handOff.sql, QStringLiteral("CALL Zy.prcPersonal2 (lngPNr=?, lngMandant=?, HDatum=?);"));
    EXPECT_EQ(sheet.handOff.sqlValues, (QVariantList{4711, 1, QDate(2026, 12, 1)}));
    ASSERT_EQ(sheet.handOff.repContent.size(), 5);
    EXPECT_DOUBLE_EQ(sheet.handOff.repContent[0].strParValue.toDouble(), 13.5);
    EXPECT_EQ(sheet.handOff.repContent[4].strParValue.toString(), QStringLiteral("01.12.2026"));

    // An applicant's sheet asks nothing and reads the applicant view at today.
    test::insertRow(conn, "tblBew", {{"persnr", 7}, {"Fil", 1}, {"name", "Adler"}});
    // As an applicant, the sheet skips the prompt and uses the fixed clock's date.
    personnel().personKind = 1;
    fktPerDruckenSteckbrief(7, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RRR"));
    EXPECT_EQ(host.requests[2].handOff.sql, QStringLiteral("SELECT * FROM Zy.qryBewerber WHERE (persnr = ?) AND (Fil = ?)"));
    EXPECT_EQ(host.requests[2].handOff.repContent[4].strParValue.toString(), QStringLiteral("14.12.2026"));
}

// The profile sheet reads back as one page: the person from its record source and the
// pay figures handed over, each under the caption the master record gives it; none of the
// record's raw columns.
TEST_P(PersonSheets, TheProfileSheetPrintsThePersonAndThePayOfTheKeyDate)
{
    // wostd and std land under the weekly and monthly hours captions, and German formatting turns
    // 9.5 into 9,50.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ttg = 'A', gehalt = 450, std = 40, wostd = 9.5, "
                                  "adresse = 'Domstraße 7', Bild = ? WHERE persnr = 4711"),
             {photo()});
    test::FakeHost host;
    prompts.answerInput(QStringLiteral("01.12.2026"));
    fktPerDruckenSteckbrief(4711, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const test::FakeHost::Request &r = host.requests[0];
    ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    const QString text = test::pdfText(r.pdfPath);
    EXPECT_EQ(test::printoutFaults(text, QStringLiteral("Mitarbeiter-Information")), QStringList()) << text.toStdString();
    // Pages are separated by form feeds, so at most one form feed means a single page.
    EXPECT_LE(text.count(QLatin1Char('\f')), 1) << "more than one page";
    const struct {
        const char *caption;
        const char *figure;
    } lines[] = {
        {"Pers.-Nr.", "4711"},
        {"Name", "Weiß"},
        {"Vorname", "Jürgen"},
        {"Straße", "Domstraße 7"},
        {"Eintritt", "01.01.2020"},
        {"Arbeitszeit wöchentl. (Std.)", "9,50"},
        {"Arbeitszeit monatlich (Std.)", "40,00"},
        {"Stichtag", "01.12.2026"},
        {"Stunden-Produktivlohn", "13,50 €"},
        {"Mon.-Produktivgehalt", "450,00 €"},
        {"Außertarifliche Zulage produktiv", "0,00 €"},
        {"Außertarifliche Zulage unproduktiv", "0,00 €"},
    };
    // pdfLine finds the line holding a caption, and its figure must be on that same line.
    for (const auto &line : lines)
        EXPECT_TRUE(test::pdfLine(text, QString::fromUtf8(line.caption)).contains(QString::fromUtf8(line.figure)))
            << line.caption << ": " << line.figure << "\n" << text.toStdString();
    // Record column names and similar raw labels must not appear anywhere on the sheet.
    for (const char *raw : {"TarBindung", "PHistID", "GDatum", "Binärdaten", "status", "Std./Tag"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << raw;
}

TEST_P(PersonSheets, InterimNoticeNeedsTheExitDate)
{
    test::FakeHost host;
    // Without an exit date, only the prompt appears and nothing is queued.
    fktPerDruckenZwischenbescheid(4711, 1, QVariant());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte Austrittsdatum eingeben!")});
    fktPerDruckenZwischenbescheid(4711, 1, QDate(2026, 12, 31));
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("Zwischenbescheid"));
    EXPECT_EQ(host.requests[0].handOff.sqlValues, (QVariantList{4711, 1, QDate(2026, 12, 31)}));
    // The interim notice hands over no report entries.
    EXPECT_TRUE(session().repContent->isEmpty());
    // For personKind 2 no notice is sent, so the request count stays at one.
    personnel().personKind = 2;
    fktPerDruckenZwischenbescheid(4711, 1, QDate(2026, 12, 31));
    host.serve();
    EXPECT_EQ(host.requests.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonSheets, testing::ValuesIn(test::engines()), test::engineName);
