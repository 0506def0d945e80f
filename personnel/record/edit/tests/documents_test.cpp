/*
 * Tests the photo and document fields of the personnel record. fktPerPicSave and fktPerPicLoad
 * write, delete and show the Bild column, including conflicts with a second connection.
 * openDocument and double-clicks open files, and the chooser actions show file dialogs. The
 * fixture creates a docs folder beside the test database and employee 4711 before each test, and
 * deletes the PDF viewer and photo windows afterwards. write() puts files into that folder,
 * photo() reads the stored bytes back, and shows() tells whether a label named Bild holds a
 * picture.
 */
#include "editfixture.h"

#include "personnel/record/documents.h"
#include "platform/pdfform.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Catches what the desktop would open.
class Opener : public QObject {
    Q_OBJECT
public:
    // Each URL handed to the slot, in the order received.
    QList<QUrl> opened;
public slots:
    // Registered by its name "open" through QDesktopServices::setUrlHandler, so it must stay a
    // slot.
    void open(const QUrl &url) { opened << url; }
};

// A JPEG of exactly `size` bytes (a painted picture padded after its end marker).
QByteArray jpeg(qint64 size)
{
    // Encodes a 60x80 picture at quality 90 and pads it with zero bytes up to the wanted size. An
    // encoding already larger than `size` is returned unchanged, so only sizes above the encoded
    // length are exact.
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace

class Documents : public EditTest {
protected:
    void SetUp() override
    {
        // Runs first because database and employee() need the base fixture set up.
        EditTest::SetUp();
        folder = database->folder() + QStringLiteral("/docs");
        QDir().mkpath(folder);
        employee(4711, {{QStringLiteral("name"), QStringLiteral("Weiß")}});
    }
    void TearDown() override
    {
        // Either window may not have been opened by the test. Deleting a null pointer does
        // nothing.
        delete zypdf::viewerWindow();
        delete personal::frmBild();
        EditTest::TearDown();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        // A failed open records a failure but still returns the path, so the test goes on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray photo(int persnr = 4711)
    {
        return stored(QStringLiteral("SELECT Bild FROM Zy.tblPers WHERE persnr=?"), {persnr}).toByteArray();
    }
    bool shows(QWidget *w) const
    {
        auto *label = w->findChild<QLabel *>(QStringLiteral("Bild"));
        // False both when no label named Bild exists and when its pixmap is empty.
        return label && !label->pixmap().isNull();
    }
    QString folder;
};

TEST_P(Documents, PhotoSaveChecksPathExtensionAndSize)
{
    // 50,000 bytes is the largest size saved without a question. One byte more asks first, with
    // the byte counts shown using thousands separators.
    const QByteArray exact = jpeg(50000), larger = jpeg(50001);
    const QString atLimit = write(QStringLiteral("grenze.jpg"), exact);
    const QString above = write(QStringLiteral("gross.JPG"), larger);
    const QString longName = write(QStringLiteral("bild.jpeg"), exact);
    const QString broken = write(QStringLiteral("kaputt.jpg"), QByteArrayLiteral("kein Bild"));
    const QString missing = folder + QStringLiteral("/fehlt.jpg");
    const QString sizeQuestion =
        QStringLiteral("Die Datei ist mit 50.001 Byte größer als die empfohlenen Bildgröße von 50.000 Byte.\r"
                       "Das Speichern von großen Dateien kann die Arbeit mit Tesk.Zy verlangsamen und den "
                       "Datenabgleich verzögern.\rWollen Sie dieses Bild trotzdem speichern?");
    const struct {
        const char *what;
        QString path;
        std::optional<MsgResult> answer;
        QString message;
        QByteArray after;
    } cases[] = {
        {"missing file", missing, {},
         QStringLiteral("Der Pfad '") + missing + QStringLiteral("' verweist nicht auf eine gültige Datei."), {}},
        {".jpeg refused", longName, {},
         QStringLiteral("Die Datei '") + longName
             + QStringLiteral("' hat nicht die Endung '.JPG'. (JPEG-Format).\rSie können diese Datei nicht speichern!"),
         {}},
        {"undecodable", broken, {}, QStringLiteral("Die Datei '") + broken + QStringLiteral("' ist kein lesbares JPEG-Bild."),
         {}},
        {"50,001 bytes declined", above, MsgResult::No, sizeQuestion, {}},
        {"50,000 bytes: no question", atLimit, {}, QString(), exact},
        {"50,001 bytes accepted", above, MsgResult::Yes, sizeQuestion, larger},
    };
    // Cases share the one person and run in order. The declined case leaves no photo, the at-limit
    // case stores `exact`, and the last case replaces it with `larger`.
    for (const auto &c : cases) {
        prompts.messages.clear();
        if (c.answer)
            prompts.answer(*c.answer);
        fktPerPicSave(form, c.path, QStringLiteral("4711"), QStringLiteral("1"));
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
        EXPECT_EQ(photo(), c.after) << c.what;
        EXPECT_EQ(shows(form), !c.after.isEmpty()) << c.what;
        if (c.answer) {
            // Whenever the size question is asked, Yes is its default button.
            EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::Yes);
        }
    }

    // No numbers, or no such person: nothing stored, nothing shown.
    form->findChild<QLabel *>(QStringLiteral("Bild"))->clear();
    prompts.messages.clear();
    fktPerPicSave(form, atLimit, QString(), QStringLiteral("1"));
    fktPerPicSave(form, atLimit, 4999, 1);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(shows(form));
}

TEST_P(Documents, PhotoDeletionAndLoading)
{
    const QByteArray bytes = jpeg(40000);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=4711"), {bytes});
    fktPerPicLoad(form, 4711, 1);
    EXPECT_TRUE(shows(form));

    // An empty path means deletion. No keeps the bytes and the picture. Yes sets Bild to NULL and
    // clears the label.
    prompts.answer(MsgResult::No);
    fktPerPicSave(form, QString(), 4711, 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Soll das Bild aus der Datenbank gelöscht werden?")});
    EXPECT_EQ(photo(), bytes);
    EXPECT_TRUE(shows(form));
    prompts.answer(MsgResult::Yes);
    fktPerPicSave(form, QString(), 4711, 1);
    EXPECT_TRUE(stored(QStringLiteral("SELECT Bild FROM Zy.tblPers WHERE persnr=4711")).isNull());
    EXPECT_FALSE(shows(form));

    // Bytes that are no picture, and no photo at all, show an empty picture.
    for (const QVariant &value : {QVariant(QByteArrayLiteral("kein Bild")), QVariant(QByteArray())}) {
        // Loading first puts the window on the shown photo. Then it stores bytes that are not a
        // picture, or empty bytes, and loads again. Neither load adds a message.
        fktPerPicLoad(form, 4711, 1);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=4711"), {value});
        fktPerPicLoad(form, 4711, 1);
        EXPECT_FALSE(shows(form));
    }
    // Only the two deletion questions above were recorded, because the list was never cleared.
    EXPECT_EQ(prompts.messages.size(), 2u);
}

// Two workstations: the photo the window shows is replaced or deleted only while it is the
// stored one. A photo stored or deleted elsewhere meanwhile stays: the clerk is told and
// the photo read again, and the next click acts on what is shown then.
TEST_P(Documents, APhotoChangedElsewhereIsNotOverwritten)
{
    // A second connection stands for the other workstation.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QByteArray mine = jpeg(30000), theirs = jpeg(31000), typed = jpeg(32000);
    const QString file = write(QStringLiteral("neu.jpg"), typed);
    const struct {
        const char *name;
        bool remove;          // "Bild löschen", else "Bild speichern"
        QVariant elsewhere;   // the other workstation's photo; invalid: the person deleted
        QString said;
        QByteArray storedAfter;
        QByteArray secondClick; // stored after the second click; empty: deleted
    } cases[] = {
        {"replaced, then saved", false, theirs, test::rowChangedElsewhere(), theirs, typed},
        {"deleted there, then saved", false, QVariant(QMetaType(QMetaType::QByteArray)), test::rowChangedElsewhere(), {},
         typed},
        {"replaced, then deleted", true, theirs, notDeletedChangedElsewhere(), theirs, {}},
        {"the person deleted", false, QVariant(), rowDeletedElsewhere(), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from person 4711 alone, holding `mine`, loaded into the form.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(4711);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=4711"), {mine});
        fktPerPNr(4711, 1);
        ASSERT_TRUE(shows(form));
        if (c.elsewhere.isValid())
            db::exec(other, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=4711"), {c.elsewhere});
        else
            db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr=4711"));
        const auto click = [&] {
            prompts.messages.clear();
            if (c.remove)
                prompts.answer(MsgResult::Yes);
            fktPerPicSave(form, c.remove ? QString() : file, 4711, 1);
        };
        click();
        // value() yields an empty string when the list is empty, so the check still compares
        // cleanly.
        EXPECT_EQ(prompts.texts().value(prompts.texts().size() - 1), c.said);
        EXPECT_EQ(photo(), c.storedAfter);
        // Read again; a person gone keeps what the window shows.
        EXPECT_EQ(shows(form), c.elsewhere.isValid() ? !c.storedAfter.isEmpty() : true);
        if (c.elsewhere.isValid()) {
            // The second click acts on the photo read again, so no conflict is reported. The save
            // stores `typed` and the deletion leaves nothing.
            click();
            EXPECT_FALSE(prompts.texts().contains(c.said));
            EXPECT_EQ(photo(), c.secondClick);
        }
    }
}

// The load shows the person's photo with one statement more; emptying the window empties it.
TEST_P(Documents, LoadShowsThePhotoAndASwitchClearsIt)
{
    // The tariff data gives the person a group that the load accepts.
    tariff();
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild=?, TarID=?, TarSN=1 WHERE persnr=4711"), {jpeg(40000), eg4});
    fktPerPNr(4711, 1);
    EXPECT_TRUE(shows(form));
    // Switching the window to applicants clears the photo label.
    form->kindButton(PersonKind::Applicant)->click();
    EXPECT_FALSE(shows(form));
}

TEST_P(Documents, DocumentsOpenByTheirLastThreeCharacters)
{
    Opener opener;
    // Routes file URLs to the Opener instead of the desktop for the rest of the block.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    const QString doc = write(QStringLiteral("profil.doc"), "x");
    const QString docx = write(QStringLiteral("profil.docx"), "x");
    const QString jpg = write(QStringLiteral("bild.JPG"), jpeg(100));
    const QString txt = write(QStringLiteral("notiz.txt"), "x");
    // The missing file, the folder itself and the empty path each open nothing. Of the files
    // present, only the .doc and the .JPG reach the desktop, while .docx and .txt do not.
    for (const QString &path : {doc, docx, jpg, txt, folder + QStringLiteral("/fehlt.doc"), folder, QString()})
        personal::openDocument(path);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // None of these paths opens the PDF viewer.
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(doc), QUrl::fromLocalFile(jpg)}));
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);

    const QString pdf = folder + QStringLiteral("/vertrag.pdf");
    // Double-clicking Dokument4 with a PDF path opens the built-in viewer on that file.
    pdf::writeFormTemplate(pdf, QStringLiteral("Vertrag"), {});
    type("Dokument4", pdf);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form->control(QStringLiteral("Dokument4")), &click);
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownFile(), pdf);

    // Dokument3 shows the stored photo in "Bild", whatever the field names.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Bild=? WHERE persnr=4711"), {jpeg(40000)});
    type("persnr", QStringLiteral("4711"));
    form->control<widgets::ZyComboBox>(QStringLiteral("Fil"))->setText(QStringLiteral("1"));
    type("Dokument3", txt);
    QCoreApplication::sendEvent(form->control(QStringLiteral("Dokument3")), &click);
    QWidget *window = personal::frmBild();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bild"));
    // The photo window opens non-modal, titled Bild, at 463x458.
    EXPECT_EQ(window->size(), QSize(463, 458));
    EXPECT_TRUE(shows(window));
}

TEST_P(Documents, ChoosersOfferTheirFoldersAndFilters)
{
    // The values stored at settings rows 173 and 12 reappear below as the start folders of the
    // choosers.
    allg.fktPsySet(173, 1, QStringLiteral("/archiv"));
    allg.fktPsySet(12, 1, QStringLiteral("/zy"));
    const struct {
        int field;
        const char *title;
        const char *start;
        const char *filter;
    } cases[] = {
        {1, "Profil auswählen", "/archiv/PROFILE", "Word-Dokumente (*.doc) (*.[dD][oO][cC])"},
        {2, "Profil auswählen", "/archiv/PROFILE", "PDF-Dokumente (*.pdf) (*.[pP][dD][fF])"},
        {3, "Bild auswählen", "/archiv/BILDER", "Bilddateien (*.JPG) (*.[jJ][pP][gG]);;Alle Dateien (*.*) (*)"},
        {4, "Arbeitsvertrag auswählen", "/zy/Formulare", "PDF-Dokumente (*.pdf) (*.[pP][dD][fF])"},
        {5, "Dokument5 auswählen", "/archiv", "Alle Dateien (*.*) (*)"},
    };
    for (const auto &c : cases) {
        const QString name = QStringLiteral("Dokument%1").arg(c.field);
        auto *chooser = form->findChild<QAction *>(name + QStringLiteral("Button"));
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->isEnabled());
        type(name.toLatin1().constData(), QStringLiteral("alt"));
        prompts.fileDialogs.clear();
        // An empty answer acts as a cancel and keeps the field's old text. A chosen path replaces
        // it. Only the first of the two dialogs is checked for title, folder and filter.
        prompts.answerFile(QString());
        chooser->trigger();
        EXPECT_EQ(shown(name.toLatin1().constData()), QStringLiteral("alt")); // cancelled
        prompts.answerFile(QStringLiteral("/archiv/neu.pdf"));
        chooser->trigger();
        EXPECT_EQ(shown(name.toLatin1().constData()), QStringLiteral("/archiv/neu.pdf"));
        ASSERT_EQ(prompts.fileDialogs.size(), 2u);
        EXPECT_EQ(prompts.fileDialogs[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(prompts.fileDialogs[0].startFolder, QString::fromUtf8(c.start));
        EXPECT_EQ(prompts.fileDialogs[0].filter, QString::fromUtf8(c.filter));
    }
}

// Runs every test once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Documents, testing::ValuesIn(test::engines()), test::engineName);

#include "documents_test.moc"
