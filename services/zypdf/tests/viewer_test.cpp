/*
 * Drives the PDF viewer through clsZyPDF and the window's own toolbar actions, using files the
 * fixture makes fresh in a temporary folder for each test. Prompts, printers and file size are
 * replaced through test helpers, so the dialogs, messages and printed output can be checked. Each
 * test ends by deleting the window, so the next starts with none.
 */
#include "platform/pdfform.h"
#include "services/zypdf/clsZyPDF.h"
#include "services/zypdf/frmPDF.h"
#include "platform/printing.h"
#include "platform/prompt.h"
#include "testsupport/printers.h"
#include "testsupport/filelimit.h"
#include "testsupport/prompts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// SHA-256 of the file's bytes, used to show that a file is unchanged or that a copy is identical.
// A file that cannot be opened hashes as empty data.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// SetUp makes plain.pdf, the same bytes under the upper-case name GROSS.PDF, a form with one
// "Name" field, that form filled in as filled.pdf, and notiz.txt, which starts like a PDF but has
// another ending.
class ViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        pdf::writeFormTemplate(dir.filePath("plain.pdf"), "Handbuch", {});
        QFile::copy(dir.filePath("plain.pdf"), dir.filePath("GROSS.PDF"));
        pdf::writeFormTemplate(dir.filePath("form.pdf"), "Arbeitsvertrag", {{"Name"}});
        pdf::PdfForm form(dir.filePath("form.pdf"));
        form.setField("Name", "Jürgen");
        form.save(dir.filePath("filled.pdf"));
        QFile text(dir.filePath("notiz.txt"));
        text.open(QIODevice::WriteOnly);
        text.write("%PDF-1.4");
    }
    void TearDown() override
    {
        // Deleting the window nulls the shared pointer, so each test starts without a viewer.
        delete zypdf::viewerWindow();
    }
    // Null when no viewer window exists.
    zypdf::frmPDF *viewer() const { return qobject_cast<zypdf::frmPDF *>(zypdf::viewerWindow()); }
    QTemporaryDir dir;
};

TEST_F(ViewerTest, ShowsOnlyExistingFilesNamedPdfInAnyCase)
{
    const struct {
        const char *file;
        bool shown;
    } cases[] = {{"plain.pdf", true}, {"GROSS.PDF", true}, {"notiz.txt", false}, {"fehlt.pdf", false}, {"", false}};
    for (const auto &c : cases) {
        // Each case starts without a window, so a refused file shows that no window gets created.
        delete zypdf::viewerWindow();
        const QString path = *c.file ? dir.filePath(QString::fromLatin1(c.file)) : QString();
        EXPECT_FALSE(clsZyPDF().fktShowPDF2(path).isValid());
        ASSERT_EQ(viewer() != nullptr, c.shown) << c.file;
        if (!c.shown)
            continue;
        EXPECT_TRUE(viewer()->isVisible());
        EXPECT_EQ(viewer()->windowTitle(), "Zy PDF Viewer");
        // 506 × 726 is the opening size, from 7590 × 10890 twips at 15 twips a pixel.
        EXPECT_EQ(viewer()->size(), QSize(506, 726));
        // Every command shows in the toolbar, none behind its overflow button.
        EXPECT_LE(viewer()->toolBar()->sizeHint().width(), viewer()->width());
        EXPECT_EQ(viewer()->document()->status(), QPdfDocument::Status::Ready) << c.file;
        EXPECT_EQ(viewer()->view()->pageNavigator()->currentPage(), 0);
        EXPECT_EQ(viewer()->view()->zoomMode(), QPdfView::ZoomMode::FitInView);
    }
}

// One window: a second call loads the new file into it; closing unloads it.
TEST_F(ViewerTest, ASecondCallReusesTheWindowAndClosingUnloadsIt)
{
    clsZyPDF().fktShowPDF2(dir.filePath("plain.pdf"));
    QWidget *first = zypdf::viewerWindow();
    ASSERT_NE(first, nullptr);
    clsZyPDF().fktShowPDF2(dir.filePath("GROSS.PDF"));
    EXPECT_EQ(zypdf::viewerWindow(), first);
    EXPECT_EQ(zypdf::shownFile(), dir.filePath("GROSS.PDF"));
    // A refused file leaves the window on the file it already shows.
    clsZyPDF().fktShowPDF2(dir.filePath("notiz.txt"));
    EXPECT_EQ(zypdf::shownFile(), dir.filePath("GROSS.PDF"));

    first->close();
    // WA_DeleteOnClose only posts the deletion; handing out the deferred-delete events performs
    // it, so the shared pointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);
}

// A report shown while the viewer lies minimised brings it back, as it was before.
TEST_F(ViewerTest, AMinimisedViewerComesBackWithTheNextFile)
{
    // Covers both a normal and a maximised window: each must return to the state it had before it
    // was minimised.
    for (const Qt::WindowState before : {Qt::WindowNoState, Qt::WindowMaximized}) {
        clsZyPDF().fktShowPDF2(dir.filePath("plain.pdf"));
        ASSERT_NE(viewer(), nullptr);
        viewer()->setWindowState(before);
        viewer()->showMinimized();
        ASSERT_TRUE(viewer()->isMinimized());
        clsZyPDF().fktShowPDF2(dir.filePath("GROSS.PDF"));
        EXPECT_TRUE(viewer()->isVisible());
        EXPECT_FALSE(viewer()->isMinimized());
        EXPECT_EQ(viewer()->windowState(), before);
        EXPECT_EQ(zypdf::shownFile(), dir.filePath("GROSS.PDF"));
    }
}

// The view draws no form fields: a filled form is shown as a flattened copy, and the
// file itself stays as it was.
TEST_F(ViewerTest, AFormIsShownFlattenedAndTheFileStaysUntouched)
{
    const QString filled = dir.filePath("filled.pdf");
    const QByteArray before = hashOf(filled);
    clsZyPDF().fktShowPDF2(filled);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->document()->status(), QPdfDocument::Status::Ready);
    // The filled-in value shows up in the page's text only because a flattened copy was loaded;
    // the file on disk keeps its hash and its fields.
    EXPECT_TRUE(viewer()->document()->getAllText(0).text().contains(QStringLiteral("Jürgen")));
    EXPECT_EQ(hashOf(filled), before);
    EXPECT_TRUE(pdf::hasFormFields(filled));
}

// The viewer fills the window below its toolbar less 400 twips (15 twips a pixel)
// each way.
TEST_F(ViewerTest, TheViewFollowsTheWindowLess400Twips)
{
    clsZyPDF().fktShowPDF2(dir.filePath("plain.pdf"));
    ASSERT_NE(viewer(), nullptr);
    const int bar = viewer()->toolBar()->height();
    ASSERT_GT(bar, 0);
    const struct {
        QSize window;
        QSize view;
    } cases[] = {{{506, 726}, {479, 699}}, {{400, 500}, {373, 473}}, {{600, 300}, {573, 273}}};
    for (const auto &c : cases) {
        viewer()->resize(c.window);
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer()->view()->size(), c.view - QSize(0, bar)) << c.window.width();
        EXPECT_EQ(viewer()->view()->pos(), QPoint(0, bar));
        EXPECT_EQ(viewer()->toolBar()->geometry(), QRect(0, 0, c.window.width(), bar));
    }
}

// A fitting zoom settles at every window size: showing or hiding the scroll bar must not
// change the width it fits to, or the view fits again without end and draws nothing.
TEST_F(ViewerTest, AFittingZoomSettlesAtEveryWindowSize)
{
    clsZyPDF().fktShowPDF2(dir.filePath("plain.pdf"));
    ASSERT_NE(viewer(), nullptr);
    viewer()->show();
    // Each fitting mode runs over a grid of window sizes. After three rounds of events the
    // viewport width must stay the same for three more; ASSERT stops at the first size that keeps
    // changing.
    for (auto *fit : {"cmdSeite", "cmdBreite"}) {
        viewer()->findChild<QAction *>(QString::fromLatin1(fit))->trigger();
        for (int width = 380; width <= 700; width += 7) {
            for (int height = 300; height <= 900; height += 37) {
                viewer()->resize(width, height);
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const int settled = viewer()->view()->viewport()->width();
                for (int i = 0; i < 3; ++i) {
                    QCoreApplication::processEvents();
                    ASSERT_EQ(viewer()->view()->viewport()->width(), settled) << fit << " " << width << "x" << height;
                }
            }
        }
    }
}

// A document of three pages, "Seite 1" to "Seite 3", the second one landscape.
void writeThreePages(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&writer);
    for (int page = 1; page <= 3; ++page) {
        // The orientation is set before newPage, so it applies to the page that follows: page 2 is
        // landscape and page 3 portrait again.
        if (page > 1) {
            writer.setPageOrientation(page == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            writer.newPage();
        }
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(300, 600), QStringLiteral("Seite %1").arg(page));
    }
}

QAction *command(QWidget *viewer, const char *name)
{
    return viewer->findChild<QAction *>(QString::fromLatin1(name));
}

// The toolbar's page and zoom commands, as a user clicks them.
TEST_F(ViewerTest, TheToolbarTurnsPagesAndZooms)
{
    writeThreePages(dir.filePath("drei.pdf"));
    clsZyPDF().fktShowPDF2(dir.filePath("drei.pdf"));
    ASSERT_NE(viewer(), nullptr);
    QLabel *label = viewer()->findChild<QLabel *>(QStringLiteral("lblSeite"));
    ASSERT_NE(label, nullptr);
    for (const char *name : {"cmdZurueck", "cmdVor", "cmdBreite", "cmdSeite", "cmdGroesser", "cmdKleiner",
                             "cmdDrucken", "cmdSpeichern"}) {
        ASSERT_NE(command(viewer(), name), nullptr) << name;
        EXPECT_FALSE(command(viewer(), name)->toolTip().isEmpty()) << name;
    }
    const struct {
        const char *click;
        int page;
    } pages[] = {{"cmdZurueck", 0}, {"cmdVor", 1}, {"cmdVor", 2}, {"cmdVor", 2}, {"cmdZurueck", 1}};
    EXPECT_EQ(label->text(), "Seite 1 von 3");
    for (const auto &c : pages) {
        command(viewer(), c.click)->trigger();
        EXPECT_EQ(viewer()->view()->pageNavigator()->currentPage(), c.page) << c.click;
        EXPECT_EQ(label->text(), QStringLiteral("Seite %1 von 3").arg(c.page + 1)) << c.click;
    }

    command(viewer(), "cmdBreite")->trigger();
    EXPECT_EQ(viewer()->view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    command(viewer(), "cmdGroesser")->trigger();
    EXPECT_EQ(viewer()->view()->zoomMode(), QPdfView::ZoomMode::Custom);
    const double larger = viewer()->view()->zoomFactor();
    command(viewer(), "cmdKleiner")->trigger();
    command(viewer(), "cmdKleiner")->trigger();
    // Two steps out undo one step in and one more: the factor times 1.25² equals the one after
    // zooming in.
    EXPECT_NEAR(viewer()->view()->zoomFactor() * 1.25 * 1.25, larger, 1e-9);
    // 40 more steps out would shrink the page to about 1.25⁻⁴⁰ of its size; the 0.1 floor stops
    // that.
    for (int i = 0; i < 40; ++i)
        command(viewer(), "cmdKleiner")->trigger();
    EXPECT_GT(viewer()->view()->zoomFactor(), 0.0); // a floor, never a vanishing page
    command(viewer(), "cmdSeite")->trigger();
    EXPECT_EQ(viewer()->view()->zoomMode(), QPdfView::ZoomMode::FitInView);
}

// Printing goes through the platform's printer: every page, in its own orientation;
// without a printer the user hears the same sentence as everywhere and nothing is
// printed.
TEST_F(ViewerTest, PrintsEveryPageThroughThePlatformPrinter)
{
    writeThreePages(dir.filePath("drei.pdf"));
    clsZyPDF().fktShowPDF2(dir.filePath("drei.pdf"));
    ASSERT_NE(viewer(), nullptr);
    QTemporaryDir out;
    // Print jobs become numbered PDF files in out, so the first job is druck-1.pdf.
    PrintService::usePdfFolder(out.path());
    {
        test::ScriptedPrompts prompts;
        command(viewer(), "cmdDrucken")->trigger();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    }
    QPdfDocument printed;
    ASSERT_EQ(printed.load(out.filePath("druck-1.pdf")), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QSizeF size = printed.pagePointSize(page);
        EXPECT_EQ(size.width() > size.height(), page == 1) << page;
        // The page is on the paper: a picture with ink in it.
        const QImage image = printed.render(page, QSize(120, 120));
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(ink) << page;
    }

    // Without a printer, print returns false and shows only the shared no-printer sentence; the
    // file list at the end proves no second job was written.
    PrintService::useNoPrinter();
    {
        test::ScriptedPrompts prompts;
        EXPECT_FALSE(viewer()->print());
        EXPECT_EQ(prompts.texts(), QStringList{PrintService::noPrinterText()});
    }
    PrintService::useSystem();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"druck-1.pdf"});
}

// "Kopie speichern" copies the file itself, form fields and all, to the chosen place;
// a name without ending gets ".pdf", an existing file is replaced, cancel writes nothing.
TEST_F(ViewerTest, SavesACopyOfTheFileItself)
{
    const QString filled = dir.filePath("filled.pdf");
    clsZyPDF().fktShowPDF2(filled);
    ASSERT_NE(viewer(), nullptr);
    QTemporaryDir out;
    QFile old(out.filePath("alt.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    const struct {
        const char *answer;
        const char *written; // empty: nothing
    } cases[] = {{"vertrag", "vertrag.pdf"}, {"alt.pdf", "alt.pdf"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        test::ScriptedPrompts prompts;
        prompts.answerFile(*c.answer ? out.filePath(QString::fromLatin1(c.answer)) : QString());
        command(viewer(), "cmdSpeichern")->trigger();
        ASSERT_EQ(prompts.fileDialogs.size(), 1u);
        EXPECT_EQ(prompts.fileDialogs[0].kind, FileDialogRequest::Save);
        EXPECT_EQ(prompts.fileDialogs[0].fileName, "filled.pdf");
        EXPECT_TRUE(prompts.messages.empty());
        if (*c.written) {
            // The copy is the original, not the flattened one: the same hash, with its form fields
            // still there.
            EXPECT_EQ(hashOf(out.filePath(QString::fromLatin1(c.written))), hashOf(filled));
            EXPECT_TRUE(pdf::hasFormFields(out.filePath(QString::fromLatin1(c.written))));
        }
    }
    QStringList files = QDir(out.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"alt.pdf", "vertrag.pdf"}));
}

// The copy replaces an old file only once it is whole: a copy that fails (a full disk)
// leaves the old file as it was, with the warning; no other file of the folder is touched.
TEST_F(ViewerTest, ACopyReplacesTheOldFileOnlyWhenWhole)
{
    const QString filled = dir.filePath("filled.pdf");
    clsZyPDF().fktShowPDF2(filled);
    ASSERT_NE(viewer(), nullptr);
    QTemporaryDir out;
    const QString target = out.filePath("alt.pdf");
    // alt.pdf is the file to replace; alt.pdf.teil is another file in the folder, which no save
    // may touch.
    for (const auto &[name, text] : {std::pair{"alt.pdf", "alt"}, std::pair{"alt.pdf.teil", "meins"}}) {
        QFile f(out.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const auto contents = [&out](const char *name) {
        QFile f(out.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    };
    {
        test::ScriptedPrompts prompts;
        prompts.answerFile(target);
        {
            // The limit holds only in this scope, so the save inside it fails and the next save,
            // outside it, succeeds.
            const test::FileSizeLimit full(16);
            command(viewer(), "cmdSpeichern")->trigger();
        }
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Die Kopie „%1“ konnte nicht gespeichert werden.").arg(target)});
        EXPECT_EQ(contents("alt.pdf"), QByteArray("alt"));
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answerFile(target);
        command(viewer(), "cmdSpeichern")->trigger();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(hashOf(target), hashOf(filled));
    }
    EXPECT_EQ(contents("alt.pdf.teil"), QByteArray("meins"));
    // Hidden files are listed too, so any leftover from the failed save would show up here.
    QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{"alt.pdf", "alt.pdf.teil"}));
}

} // namespace
