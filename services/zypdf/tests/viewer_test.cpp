#include "platform/pdfform.h"
#include "services/zypdf/clsZyPDF.h"
#include "services/zypdf/frmPDF.h"
#include "testsupport/printers.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zy;

namespace {

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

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
        delete zypdf::viewerWindow();
    }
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
        delete zypdf::viewerWindow();
        const QString path = *c.file ? dir.filePath(QString::fromLatin1(c.file)) : QString();
        EXPECT_FALSE(clsZyPDF().fktShowPDF2(path).isValid());
        ASSERT_EQ(viewer() != nullptr, c.shown) << c.file;
        if (!c.shown)
            continue;
        EXPECT_TRUE(viewer()->isVisible());
        EXPECT_EQ(viewer()->windowTitle(), "Zy PDF Viewer");
        EXPECT_EQ(viewer()->size(), QSize(506, 726));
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
    clsZyPDF().fktShowPDF2(dir.filePath("notiz.txt"));
    EXPECT_EQ(zypdf::shownFile(), dir.filePath("GROSS.PDF"));

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);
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
    EXPECT_TRUE(viewer()->document()->getAllText(0).text().contains(QStringLiteral("Jürgen")));
    EXPECT_EQ(hashOf(filled), before);
    EXPECT_TRUE(pdf::hasFormFields(filled));
}

// The viewer fills the window less 400 twips (15 twips a pixel) each way.
TEST_F(ViewerTest, TheViewFollowsTheWindowLess400Twips)
{
    clsZyPDF().fktShowPDF2(dir.filePath("plain.pdf"));
    ASSERT_NE(viewer(), nullptr);
    const struct {
        QSize window;
        QSize view;
    } cases[] = {{{506, 726}, {479, 699}}, {{400, 500}, {373, 473}}, {{600, 300}, {573, 273}}};
    for (const auto &c : cases) {
        viewer()->resize(c.window);
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer()->view()->size(), c.view) << c.window.width();
        EXPECT_EQ(viewer()->view()->pos(), QPoint(0, 0));
    }
}

} // namespace
