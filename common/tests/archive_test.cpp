/*
 * Tests fktAllArchivPfad, which returns the path where a document of a given kind is archived and
 * creates its folder but not the file. The folder depends on the kind, below the root read from
 * setting row 173. The file name joins the kind, the id text, two padded numbers and the clock's
 * moment. The fixture freezes the clock, points row 173 at a temporary folder and clears the fixed
 * default root. The tests cover the path for each kind, the fallbacks when the PDF printer is
 * missing or the root is unusable, and the suffix given to a name already taken. ScriptedPrompts
 * records message boxes instead of showing them.
 */
#include "common/archive.h"
#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/zybas3/printing.h"
#include "testsupport/printers.h"
#include "testsupport/prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        session().reset();
        // The frozen moment appears in every expected name as "13122026.180509", day-month-year
        // then hour-minute-second.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)));
        root = dir.filePath(QStringLiteral("archiv"));
        // Row 173 holds the archive root; pointing it at the temporary folder keeps the tests'
        // folders out of the real archive.
        allg.fktPsySet(173, 1, root);
        // The second test creates folders under the fixed default root, so it is emptied to keep
        // results independent of test order.
        QDir(archiveDefaultRoot()).removeRecursively();
    }
    void TearDown() override
    {
        // Puts back the printer list source that a test may have replaced, so later tests see the
        // printers again.
        bas3::Printing::instance().setPrinterListSource({});
        Clock::set(std::nullopt);
        session().reset();
    }
    QTemporaryDir dir;
    QString root;
    clsZyAllgemein allg;
};

// Folders and file names by kind, with one fixed moment of the clock.
TEST_F(ArchiveTest, FolderAndNameFollowTheKind)
{
    // In "AVM" with ids 1234 and 1, the numbers are padded to 8 and 6 digits ("00001234.000001");
    // kinds such as "RECH", "AÜV" and "EAW" name the file by the last two numbers (77, 88)
    // instead.
    const struct {
        const char *kind;
        const char *idText;
        const char *expected; // below the root; empty: no path
    } cases[] = {
        {"AVM", "MA", "MITARBEITER/000001/00001234/ARBEITSVERTRÄGE/AVMMA00001234.000001.13122026.180509.PDF"},
        {"AV", "KL", "MITARBEITER/000001/00001234/ARBEITSVERTRÄGE/AVKL00001234.000001.13122026.180509.PDF"},
        {"AVB", "BE", "BEWERBER/000001/00001234/ARBEITSVERTRÄGE/AVBBE00001234.000001.13122026.180509.PDF"},
        {"AVK", "KL", "KLIENTEN/000001/00001234/ARBEITSVERTRÄGE/AVKKL00001234.000001.13122026.180509.PDF"},
        {"ABB", "MA", "MITARBEITER/000001/00001234/ARBEITSBESCHEINIGUNGEN/ABBMA00001234.000001.13122026.180509.PDF"},
        {"ANGA", "KD", "KUNDEN/00001234000001/ANGEBOTE/ANGAKD00001234.000001.13122026.180509.PDF"},
        {"RECH", "KD", "KUNDEN/00001234.000001/RECHNUNGEN/RECHKD00000077.000088.13122026.180509.PDF"},
        {"AÜV", "MA", "MITARBEITER/000001/00001234/AÜV/AÜV00000077.000088.13122026.180509.PDF"},
        {"AÜV_M", "MA", "MITARBEITER/000001/00001234/AÜV/AÜV_M00000077.000088.13122026.180509.PDF"},
        {"AÜV_K", "KD", "KUNDEN/00000001.001234/AÜV/AÜV_K00000077.000088.13122026.180509.PDF"},
        {"EAW", "MA", "MITARBEITER/000001/00001234/EAW/EAW00000077.000088.13122026.180509.PDF"},
        {"XYZ", "MA", "SONSTIGES/XYZMA00001234.000001.13122026.180509.PDF"},
        {"XYZ", "MAXI", "SONSTIGES/XYZMA00001234.000001.13122026.180509.PDF"},
        // Nothing leaves its folder.
        {"../x", "MA", ""},
        {"AV", "../", ""},
        {"A V", "MA", ""},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        const QString path = fktAllArchivPfad(QString::fromUtf8(c.kind), QString::fromUtf8(c.idText), 1234, 1, 77, 88);
        // An empty expected text means the call must return an empty string; otherwise the
        // expected path is taken below the root.
        const QString expected = *c.expected ? root + QLatin1Char('/') + QString::fromUtf8(c.expected) : QString();
        EXPECT_EQ(path, expected) << c.kind;
        if (!expected.isEmpty()) {
            EXPECT_TRUE(QFileInfo(path).absoluteDir().exists()) << c.kind;
            EXPECT_FALSE(QFileInfo::exists(path)) << "the file is not made";
        }
    }
    // No case, including the rejected ones, may show a message.
    EXPECT_TRUE(prompts.messages.empty());
    // The root is dir/archiv, so a kind of "../x" escaping its folder would have created dir/x.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

// Without the PDF printer only its message comes and no folder is made; a root that
// cannot hold folders sends the document to the fixed root; an empty row 173 means it.
TEST_F(ArchiveTest, MissingPrinterUnusableRootAndEmptyRoot)
{
    test::ScriptedPrompts prompts;
    // Only "Laser" is listed, so the PDF printer is absent.
    bas3::Printing::instance().setPrinterListSource([] { return std::optional<QStringList>(QStringList{"Laser"}); });
    EXPECT_EQ(fktAllArchivPfad("AVM", "MA", 1234, 1, 1234, 1), QString());
    ASSERT_EQ(prompts.texts(), QStringList{"Der PDF-Drucker ('Tesk.Zy PDF Treiber') ist nicht installiert.\r"
                                           "Das Dokument wird nicht archiviert."});
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(QFileInfo::exists(root));
    bas3::Printing::instance().setPrinterListSource({});

    // A plain file at the root's path makes creating the kind's folders fail, which forces the
    // fallback.
    QFile blocker(root); // a file where the root folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString fixed = archiveDefaultRoot();
    EXPECT_EQ(fixed, Paths::dataDir() + QStringLiteral("/DOKUMENTE"));
    EXPECT_EQ(fktAllArchivPfad("AVM", "MA", 1234, 1, 1234, 1),
              fixed + QStringLiteral("/AVMMA00001234.000001.13122026.180509.PDF"));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Das Verzeichnis %1/MITARBEITER/000001/00001234/ARBEITSVERTRÄGE "
                                                       "ist nicht verfügbar.\rDas Dokument wird im Standard-Verzeichnis "
                                                       "%2 abgelegt.")
                                            .arg(root, fixed));
    EXPECT_TRUE(QFileInfo(fixed).isDir());

    // With row 173 empty the fixed root is used directly, with no further message; the count stays
    // at two.
    allg.fktPsySet(173, 1, QString());
    EXPECT_EQ(fktAllArchivPfad("AVB", "BE", 50000, 2, 50000, 2),
              fixed + QStringLiteral("/BEWERBER/000002/00050000/ARBEITSVERTRÄGE/AVBBE00050000.000002.13122026.180509.PDF"));
    EXPECT_EQ(prompts.messages.size(), 2u);
}

// A document of the same kind and ids in the same second gets "-2", "-3", ...
TEST_F(ArchiveTest, ATakenNameGetsANumber)
{
    // The first call creates no file, so the loop's first call gets the same name without a
    // suffix.
    const QString first = fktAllArchivPfad("AVM", "MA", 1234, 1, 1234, 1);
    ASSERT_FALSE(first.isEmpty());
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        const QString path = fktAllArchivPfad("AVM", "MA", 1234, 1, 1234, 1);
        QFile f(path);
        // NewOnly fails on an existing file, so this proves each returned name was free.
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
        made << QFileInfo(path).fileName();
    }
    EXPECT_EQ(made, (QStringList{"AVMMA00001234.000001.13122026.180509.PDF", "AVMMA00001234.000001.13122026.180509-2.PDF",
                                 "AVMMA00001234.000001.13122026.180509-3.PDF"}));
}

} // namespace
