/*
 * Google Test cases drive the template chooser through the Dialog facade and Form1's accessors.
 * They use a temporary folder holding three templates with different suffix cases, a ".doc", a
 * ".txt" and an empty sub-folder. Each test sets a start path, opens the chooser, then reads the
 * window back through Form1::loaded and acts on it with QTest clicks or the buttons' click().
 * TearDown deletes the window and clears the template path, because the chooser keeps both in
 * process-wide statics that would otherwise carry into the next test.
 */
#include "services/zyserbr/Dialog.h"
#include "testsupport/prompts.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zy;
using serbr::Dialog;
using serbr::Form1;

namespace {

class Chooser : public testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir removes the folder and its files when the fixture is destroyed.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/Vorlagen");
        QDir().mkpath(folder);
        // The three templates differ only in suffix case, to test the case-insensitive filter and
        // sort; "notiz.doc" and "liste.txt" must not be listed.
        for (const char *name : {"brief.dot", "Angebot.DOT", "Zeugnis.Dot", "notiz.doc", "liste.txt"})
            touch(folder + QLatin1Char('/') + QString::fromLatin1(name));
        // "leer" holds no files, for the case with a disabled grid.
        QDir().mkpath(dir.path() + QStringLiteral("/leer"));
    }
    void TearDown() override
    {
        // Deleting the window nulls the chooser's QPointer, so the next test's instance() builds a
        // new window.
        if (Form1 *f = Form1::loaded())
            delete f;
        // The template path is static and survives the fixture.
        dialog.setDOTFile(QString());
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        // An empty file is enough, since only names and suffixes matter.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The rows as "mark name".
    static QStringList rows()
    {
        QStringList out;
        // A test must have opened the window first, or loaded() is null.
        const QStandardItemModel *m = Form1::loaded()->rows();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->item(r, 0)->text() + QLatin1Char(' ') + m->item(r, 1)->text();
        return out;
    }

    QTemporaryDir dir;
    QString folder;
    Dialog dialog;
};

TEST_F(Chooser, TheWindowAndItsGrid)
{
    // With a folder as the start path, that folder is listed and no row is marked.
    dialog.setDOTFile(folder);
    EXPECT_EQ(dialog.DOTOpenDialog(), QString());
    Form1 *f = Form1::loaded();
    ASSERT_NE(f, nullptr);
    // Fatal mode aborts on the first model-consistency failure, checking the model from here on.
    QAbstractItemModelTester tester(f->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Serienbrief (Schritt 1) Vorlage auswählen"));
    EXPECT_EQ(f->size(), QSize(634, 348));
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(f->ctlDirSelect()->text(), QStringLiteral("Laufwerk..."));
    EXPECT_EQ(f->ctlSortA()->text(), QStringLiteral("A - Z"));
    EXPECT_EQ(f->ctlSortD()->text(), QStringLiteral("Z - A"));
    EXPECT_EQ(f->ctlWeiter()->text(), QStringLiteral("Weiter..."));
    EXPECT_EQ(f->rows()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Auswahl"));
    EXPECT_EQ(f->rows()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Vorlagen-Datei"));
    EXPECT_EQ(f->TDBGrid2()->columnWidth(0), 57);
    EXPECT_EQ(f->TDBGrid2()->columnWidth(1), 267);
    // Templates in any case of ".dot", in name order; nothing marked.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0 Angebot.DOT"), QStringLiteral("0 brief.dot"),
                                   QStringLiteral("0 Zeugnis.Dot")}));
    // A folder path does not end in DOT, so no template is reported.
    EXPECT_EQ(dialog.DOTFile().toString(), QString());
}

TEST_F(Chooser, AStartFileIsMarkedAndAChoiceMovesTheMark)
{
    // With a template file as the start path, its folder opens with that file marked.
    dialog.setDOTFile(folder + QStringLiteral("/brief.dot"));
    dialog.DOTOpenDialog();
    Form1 *f = Form1::loaded();
    EXPECT_EQ(f->dirPath(), folder);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0 Angebot.DOT"), QStringLiteral("1 brief.dot"),
                                   QStringLiteral("0 Zeugnis.Dot")}));
    EXPECT_EQ(dialog.DOTFile().toString(), folder + QStringLiteral("/brief.dot"));

    const QModelIndex first = f->rows()->index(0, 1);
    // Clicks the centre of row 0's file cell through the viewport, as a user would.
    QTest::mouseClick(f->TDBGrid2()->viewport(), Qt::LeftButton, {}, f->TDBGrid2()->visualRect(first).center());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1 Angebot.DOT"), QStringLiteral("0 brief.dot"),
                                   QStringLiteral("0 Zeugnis.Dot")}));
    EXPECT_EQ(dialog.DOTFile().toString(), folder + QStringLiteral("/Angebot.DOT"));

    // "Weiter..." hides the window for the host to read the choice.
    bool told = false;
    // Connected before the click, because weiter is emitted from inside the click handler.
    QObject::connect(f, &Form1::weiter, [&] { told = true; });
    f->ctlWeiter()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(told);
    // The same hidden window is shown again, then hidden by DOTCloseDialog.
    dialog.DOTActivate();
    EXPECT_TRUE(f->isVisible());
    dialog.DOTCloseDialog();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Chooser, SortsIgnoreCase)
{
    dialog.setDOTFile(folder);
    dialog.DOTOpenDialog();
    Form1 *f = Form1::loaded();
    // Descending ignoring case: "Zeugnis" before "brief" before "Angebot".
    f->ctlSortD()->click();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0 Zeugnis.Dot"), QStringLiteral("0 brief.dot"),
                                   QStringLiteral("0 Angebot.DOT")}));
    f->ctlSortA()->click();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0 Angebot.DOT"), QStringLiteral("0 brief.dot"),
                                   QStringLiteral("0 Zeugnis.Dot")}));
    // Sorting descending first makes the header click's ascending sort visible.
    f->ctlSortD()->click();
    // The header of the file column sorts ascending.
    QHeaderView *header = f->TDBGrid2()->horizontalHeader();
    // A point 10 pixels into section 1 lies inside the file column's header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(rows().first(), QStringLiteral("0 Angebot.DOT"));
}

TEST_F(Chooser, AFolderWithoutTemplatesAndPathsThatAreNoTemplates)
{
    // "leer" has no files, so the grid holds one unmarked empty row and is disabled.
    dialog.setDOTFile(dir.path() + QStringLiteral("/leer"));
    dialog.DOTOpenDialog();
    Form1 *f = Form1::loaded();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("0 ")});
    EXPECT_FALSE(f->TDBGrid2()->isEnabled());
    // The placeholder row cannot be chosen, and the folder path left in place does not end in DOT.
    f->chooseRow(0);
    EXPECT_EQ(dialog.DOTFile().toString(), QString());

    // A non-template file is not reported, but its folder is still shown.
    dialog.setDOTFile(folder + QStringLiteral("/notiz.doc"));
    EXPECT_EQ(dialog.DOTFile().toString(), QString());
    dialog.DOTOpenDialog();
    EXPECT_EQ(f->dirPath(), folder);

    // A path that names nothing shows the home folder.
    dialog.setDOTFile(dir.path() + QStringLiteral("/gibtsnicht/x/brief.dot"));
    dialog.DOTOpenDialog();
    // Neither the file nor its parent "x" exists, so load falls back to the cleaned home folder.
    EXPECT_EQ(f->dirPath(), QDir::cleanPath(QDir::homePath()));
}

TEST_F(Chooser, TheDriveButtonMovesToTheRootOfTheChosenFolder)
{
    dialog.setDOTFile(folder);
    dialog.DOTOpenDialog();
    Form1 *f = Form1::loaded();
    {
        // prompts records each file dialog request and answers it with the scripted value.
        test::ScriptedPrompts prompts;
        prompts.answerFile(QString()); // cancelled
        f->ctlDirSelect()->click();
        ASSERT_EQ(prompts.fileDialogs.size(), 1u);
        EXPECT_EQ(prompts.fileDialogs[0].kind, FileDialogRequest::Folder);
        EXPECT_EQ(prompts.fileDialogs[0].title, QStringLiteral("Laufwerk wählen"));
        // The empty answer leaves the shown folder unchanged.
        EXPECT_EQ(f->dirPath(), folder);
    }
    test::ScriptedPrompts prompts;
    // The "*." part is removed before the volume is looked up.
    prompts.answerFile(folder + QStringLiteral("/*."));
    f->ctlDirSelect()->click();
    // Compared in cleaned form, since setDirPath cleans the root path.
    EXPECT_EQ(f->dirPath(), QDir::cleanPath(QStorageInfo(folder).rootPath()));
    // The folder list leads back down.
    f->setDirPath(folder);
    EXPECT_EQ(rows().size(), 3);
    // At least the root entry and one entry below it.
    EXPECT_GE(f->ctlDir()->count(), 2);
}

} // namespace
