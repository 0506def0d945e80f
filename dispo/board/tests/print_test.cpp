/*
 * Tests printing the dispo board and its preview. The fixture sends all print output as PDF files
 * into a temporary folder, sets the company name and the board's start date, and switches back to
 * the system printer afterwards. Each test fills the board, clicks command button 2 (print) or 4
 * (preview) of the form, then reads the results back. It reads page text through pdfText, split at
 * form feeds, and page sizes through pdfinfo. The suite runs once for each database engine.
 */
#include "dispo/board/frmPrintPreview.h"
#include "dispofixture.h"

#include "platform/printing.h"
#include "platform/widgets/zydatepicker.h"
#include "testsupport/pdftext.h"
#include "testsupport/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace zy;

// The board printed into PDF files of a folder; the company is "Musterfirma GmbH".
class BoardPrint : public DispoTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. The folder check then stops the test before anything could be
        // printed into an unusable path.
        DispoTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // From here on every printout lands in the temporary folder, where files() and pages()
        // read it back. TearDown calls useSystem so later suites print normally again.
        PrintService::usePdfFolder(folder.path());
        allg.fktPsySet(0, 1, QStringLiteral("Musterfirma GmbH"));
        form = frmZyDispo::instance();
        // 15.03.2024 is the date from which the printout period 08.03. to 22.03.2024 follows, and
        // every page heading is checked against that period.
        form->DispoVon()->setCurrentDate(QDate(2024, 3, 15));
    }
    void TearDown() override
    {
        PrintService::useSystem();
        DispoTest::TearDown();
    }
    void rows(int count)
    {
        board().clear();
        // Each name is zero-padded to three digits, so row 61 becomes "Z061". The fixed width
        // stops one name from matching inside another, as "Z6" would inside "Z60".
        for (int i = 1; i <= count; ++i)
            board().addRow(-1, widgets::GanttRowData{dispo::Kind::Employee, i, 1, QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')),
                                                     {}, false, true});
    }
    // The list is sorted by name, so the indices stay stable between calls.
    QStringList files() { return QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
    // The pages of the only file printed.
    QStringList pages()
    {
        const QStringList f = files();
        // With no file or several files the result is empty, so a test's page-count assertion
        // fails instead of reading the wrong file.
        if (f.size() != 1)
            return {};
        // Pages are separated by form feeds, which leaves one trailing part after the last page.
        // For example "a\fb\f" splits into three parts; the empty third is dropped, leaving two
        // pages.
        QStringList p = test::pdfText(QDir(folder.path()).filePath(f[0])).split(QLatin1Char('\f'));
        if (!p.isEmpty() && p.last().trimmed().isEmpty())
            p.removeLast();
        return p;
    }
    QString pageSize(const QString &file)
    {
        QProcess p;
        // pdfinfo prints a line like "Page size: 595 x 842 pts". mid(10) drops the ten-character
        // "Page size:" prefix. If pdfinfo cannot run, no such line appears and the result is
        // empty.
        p.start(QStringLiteral("pdfinfo"), {QDir(folder.path()).filePath(file)});
        p.waitForFinished(30000);
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Page size:")))
                return line.mid(10).trimmed();
        return {};
    }
    QTemporaryDir folder;
    frmZyDispo *form = nullptr;
};

// 60 rows to a page; every page with the company, the period and its number.
TEST_P(BoardPrint, SixtyRowsToAPage)
{
    const struct {
        int rows;
        int pages;
    } cases[] = {{60, 1}, {61, 2}, {1, 1}};
    for (const auto &c : cases) {
        // Files from the previous case are removed so that pages() sees only this case's file.
        for (const QString &f : files())
            QFile::remove(QDir(folder.path()).filePath(f));
        rows(c.rows);
        test::ScriptedPrompts prompts;
        form->ctlComButton(2)->click();
        EXPECT_TRUE(prompts.messages.empty());
        const QStringList p = pages();
        ASSERT_EQ(p.size(), c.pages) << c.rows;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_TRUE(p[i].contains(QStringLiteral("Musterfirma GmbH"))) << i;
            EXPECT_TRUE(p[i].contains(QString::fromUtf8("Vorgänge vom 08.03.2024 bis zum 22.03.2024"))) << i;
            EXPECT_TRUE(p[i].contains(QStringLiteral("Seite %1").arg(i + 1))) << i;
        }
        EXPECT_TRUE(p[0].contains(QStringLiteral("Z001")));
        // Z060 appears on page one only when there are at least 60 rows.
        EXPECT_EQ(p[0].contains(QStringLiteral("Z060")), c.rows >= 60);
        EXPECT_FALSE(p[0].contains(QStringLiteral("Z061")));
        if (c.pages == 2) {
            EXPECT_TRUE(p[1].contains(QStringLiteral("Z061")));
            // The page break repeats no row: row 60 stays on page one.
            EXPECT_FALSE(p[1].contains(QStringLiteral("Z060")));
        }
    }
}

// The printed grid shows every date whole; a long name gives way instead.
TEST_P(BoardPrint, DatesPrintWholeBesideLongNames)
{
    board().clear();
    const int employee = board().addRow(-1, widgets::GanttRowData{dispo::Kind::Employee, 1, 1,
                                                                  QStringLiteral("Brandt, Klaus-Dieter Maximilian"),
                                                                  {}, false, true});
    // The child row under the long-named employee carries the two dates that must print whole.
    board().addRow(employee, widgets::GanttRowData{dispo::Kind::Employee, 2, 1, QStringLiteral("Autoteile Weber"),
                                                   {QStringLiteral("09.10.2026"), QStringLiteral("12.10.2026")}});
    test::ScriptedPrompts prompts;
    form->ctlComButton(2)->click();
    const QStringList p = pages();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].contains(QStringLiteral("09.10.2026"))) << p[0].toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("12.10.2026"))) << p[0].toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("Brandt"))) << p[0].toStdString();
}

// An empty board prints nothing and says why; a workstation without printer writes the
// board and the preview into files of the reports folder, each named to the host.
TEST_P(BoardPrint, EmptyBoardPrintsNothingAndNoPrinterWritesTheReportsFolder)
{
    board().clear();
    {
        test::ScriptedPrompts prompts;
        form->ctlComButton(2)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Die Dispotafel ist leer!"));
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    }
    rows(3);
    // Without a printer nothing goes into the folder (checked at 142); each written path is handed
    // to the announcer instead.
    PrintService::useNoPrinter();
    QStringList named;
    PrintService::setFileAnnouncer([&named](const QString &path) { named << path; });
    test::ScriptedPrompts prompts;
    form->ctlComButton(2)->click();
    form->ctlComButton(4)->click();
    frmPrintPreview::instance()->printButton()->click();
    // The announcer is cleared before the lambda's captured local list goes out of scope.
    PrintService::setFileAnnouncer({});
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(files().isEmpty());
    ASSERT_EQ(named.size(), 2);
    const QString reports = PrintService::reportsFolder() + QLatin1Char('/');
    // The first path comes from button 2's printout, the second from the preview's print button.
    EXPECT_TRUE(named[0].startsWith(reports + QStringLiteral("Dispositionstafel_"))) << named[0].toStdString();
    EXPECT_TRUE(named[1].startsWith(reports + QStringLiteral("Dispositionstafel_Vorschau_"))) << named[1].toStdString();
    EXPECT_TRUE(test::pdfText(named[0]).contains(QStringLiteral("Musterfirma GmbH")));
    EXPECT_TRUE(QFileInfo(named[1]).size() > 0);
}

TEST_P(BoardPrint, PeriodsOfPrintoutAndPreview)
{
    // The printout covers 7 days on each side of the date; the preview covers 1 day before to 8
    // days after.
    EXPECT_EQ(frmZyDispo::printPeriod(QDate(2024, 3, 15)), std::make_pair(QDate(2024, 3, 8), QDate(2024, 3, 22)));
    EXPECT_EQ(frmZyDispo::previewPeriod(QDate(2024, 3, 15)), std::make_pair(QDate(2024, 3, 14), QDate(2024, 3, 23)));
}

// The preview draws the board from its current row into the white picture; printed,
// a picture higher than wide goes on a portrait page, a wider one on a landscape page.
TEST_P(BoardPrint, PreviewAndItsOrientation)
{
    rows(5);
    frmPrintPreview *preview = frmPrintPreview::instance();
    form->ctlComButton(4)->click();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Druckvorschau"));
    // Framed like every window, and no larger than the screen: the picture scrolls there.
    EXPECT_FALSE(preview->windowFlags() & Qt::FramelessWindowHint);
    const QSize room = preview->screen()->availableGeometry().size();
    // boundedTo takes the smaller value in each dimension. On a large screen the size stays
    // 556x813; on a smaller one it shrinks to the free area minus 16x40.
    EXPECT_EQ(preview->size(), QSize(556, 813).boundedTo(room - QSize(16, 40)));
    EXPECT_LE(preview->height(), room.height());
    EXPECT_EQ(preview->Picture1()->size(), QSize(548, 753));
    EXPECT_EQ(preview->picture().size(), QSize(548, 753));
    EXPECT_EQ(preview->printButton()->toolTip(), QString::fromUtf8("Übersicht drucken"));
    const QImage drawn = preview->picture().toImage();
    bool anyInk = false;
    // Only the top-left 200x120 pixels are scanned, and the scan stops at the first pixel that is
    // not white.
    for (int y = 0; y < 120 && !anyInk; ++y)
        for (int x = 0; x < 200 && !anyInk; ++x)
            anyInk = drawn.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(anyInk);

    test::ScriptedPrompts prompts;
    preview->printButton()->click();
    // Swapping to 753x548 makes the picture wider than high, so the second print must come out in
    // landscape.
    preview->Picture1()->setFixedSize(753, 548);
    preview->printButton()->click();
    EXPECT_TRUE(prompts.messages.empty());
    const QStringList f = files();
    ASSERT_EQ(f.size(), 2);
    const auto dims = [&](const QString &file) {
        const QStringList parts = pageSize(file).split(QLatin1Char(' '));
        // With fewer than three parts the pair is 0,0. That fails both orientation comparisons
        // rather than passing silently.
        return parts.size() >= 3 ? std::make_pair(parts[0].toDouble(), parts[2].toDouble()) : std::make_pair(0.0, 0.0);
    };
    const auto portrait = dims(f[0]), landscape = dims(f[1]);
    EXPECT_LT(portrait.first, portrait.second);
    EXPECT_GT(landscape.first, landscape.second);
}

// Each engine that engines() returns gets its own instance of the suite, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BoardPrint, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
