/*
 * Checks the package step of the update: detached libsodium signatures through verifySignature and
 * publisherKey, and unpacking through unpackPackage. Each test builds a ZIP archive with libzip,
 * signs it with a key pair made fresh in SetUp, and unpacks it into the folder "Zy", which starts
 * with one file, alt.txt holding "alt". A refused or failed package must leave that folder exactly
 * as it was and leave no ".zywebupdate" entry beside it. test::FileSizeLimit and the refusals in
 * test::calls make the disk fill up or a rename fail partway through the unpack.
 */
#include "testsupport/failingcalls.h"
#include "testsupport/filelimit.h"
#include "testsupport/printers.h"
#include "tools/zywebupdate/package.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

#include <vector>

using namespace zy;

namespace {

// One archive entry; mode is a full Unix st_mode with its file type bits, so a case can add a
// symbolic link or a device as well as a regular file.
struct Entry {
    const char *name;
    QByteArray data;
    mode_t mode = S_IFREG | 0644;
};

// Writes a ZIP archive with the entries as given, modes included.
void writeZip(const QString &file, const std::vector<Entry> &entries)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const Entry &e : entries) {
        // With freep 0 the source does not take over the bytes, and libzip reads them only at
        // zip_close, so each entry's data must live until then; the caller's vector holds it for
        // the whole call.
        zip_source_t *src = zip_source_buffer(zip, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        // The Unix mode goes in the upper 16 bits of the external attributes; for example S_IFREG
        // | 0644, which is 0100644, is shifted left by 16.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
    }
    // The archive is written to disk only here, so reading the file before this line would find
    // nothing.
    ASSERT_EQ(zip_close(zip), 0);
}

class Package : public testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 0, or 1 when already initialised, and -1 on failure, hence the check
        // for at least 0.
        ASSERT_GE(sodium_init(), 0);
        // Each test makes its own key pair, so a signature made in one test cannot verify in
        // another.
        crypto_sign_keypair(publicKey, secretKey);
        install = dir.filePath(QStringLiteral("Zy"));
        QDir().mkpath(install);
        // alt.txt with "alt" is the baseline that the refusal tests compare installed() against.
        QFile old(install + QStringLiteral("/alt.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // The raw public key bytes, the form verifySignature takes and publisherKey returns.
    QByteArray key() const { return QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey); }
    void sign(const QString &package, const QString &sigFile)
    {
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        unsigned char sig[crypto_sign_BYTES];
        // The signature covers every byte of the file, so appending even one byte later makes it
        // invalid.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                             secretKey);
        QFile out(sigFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char *>(sig), sizeof sig);
    }
    // The installation folder as "name=contents" lines.
    QStringList installed() const
    {
        QStringList out;
        QDirIterator it(install, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out << QDir(install).relativeFilePath(path) + u'=' + QString::fromUtf8(f.readAll());
        }
        // Sorting keeps the comparison independent of the order in which the directory is walked;
        // the relative paths keep it independent of the temporary folder.
        out.sort();
        return out;
    }

    // Declared before install and removed with everything in it when the fixture ends.
    QTemporaryDir dir;
    QString install;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

} // namespace

TEST_F(Package, ASignedPackageIsUnpackedIntoPlace)
{
    const QString zip = dir.filePath(QStringLiteral("ZY550B001FIX001.zip"));
    // The archive adds new files and replaces the existing alt.txt, so both kinds of placement are
    // checked.
    writeZip(zip, {{"ZyWebUpdate.INI", "[SQL]\n1=update.sql\n"}, {"bin/neu.txt", "neu"}, {"alt.txt", "ersetzt"}});
    sign(zip, zip + QStringLiteral(".sig"));
    QString error;
    ASSERT_TRUE(webupdate::verifySignature(zip, zip + QStringLiteral(".sig"), key(), error)) << error.toStdString();
    ASSERT_TRUE(webupdate::unpackPackage(zip, install, error)) << error.toStdString();
    EXPECT_EQ(installed(), (QStringList{QStringLiteral("ZyWebUpdate.INI=[SQL]\n1=update.sql\n"), QStringLiteral("alt.txt=ersetzt"),
                                        QStringLiteral("bin/neu.txt=neu")}));
    // No staging folder is left beside it.
    QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Exactly the package, its signature and the installation folder remain, which shows that the
    // unpack left no staging folder behind.
    beside.sort();
    EXPECT_EQ(beside, (QStringList{QStringLiteral("ZY550B001FIX001.zip"), QStringLiteral("ZY550B001FIX001.zip.sig"), QStringLiteral("Zy")}));
}

TEST_F(Package, UnsignedOrTamperedPackagesAreRefused)
{
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    writeZip(zip, {{"a.txt", "a"}});
    sign(zip, zip + QStringLiteral(".sig"));
    QString error;
    // A missing signature file fails verification.
    EXPECT_FALSE(webupdate::verifySignature(zip, dir.filePath(QStringLiteral("fehlt.sig")), key(), error));
    // An empty key is refused before any signature is checked, with the message that no publisher
    // key is set up.
    EXPECT_FALSE(webupdate::verifySignature(zip, zip + QStringLiteral(".sig"), QByteArray(), error));
    EXPECT_EQ(error, QStringLiteral("Kein Schlüssel des Herausgebers eingerichtet."));
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    // The public key of another key pair must not verify the signature.
    EXPECT_FALSE(webupdate::verifySignature(zip, zip + QStringLiteral(".sig"),
                                            QByteArray(reinterpret_cast<const char *>(otherPublic), sizeof otherPublic), error));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    f.close();
    // One byte appended after signing is enough to report an invalid signature.
    EXPECT_FALSE(webupdate::verifySignature(zip, zip + QStringLiteral(".sig"), key(), error));
    EXPECT_EQ(error, QStringLiteral("Die Signatur des Pakets ist ungültig."));
    // The key as the settings write it.
    EXPECT_EQ(webupdate::publisherKey(QString::fromLatin1(key().toHex())), key());
    EXPECT_TRUE(webupdate::publisherKey(QStringLiteral("abc")).isEmpty());
}

TEST_F(Package, EntriesLeadingOutOrNotPlainRefuseTheWholePackage)
{
    const struct {
        const char *name;
        Entry bad;
    } cases[] = {
        {"parent folder", {"../x.txt", "x"}},
        {"parent inside", {"bin/../../x.txt", "x"}},
        {"absolute", {"/tmp/x.txt", "x"}},
        {"drive", {"C:/x.txt", "x"}},
        {"symbolic link", {"link", "/etc/passwd", S_IFLNK | 0777}},
        {"device", {"dev", "", S_IFCHR | 0644}},
    };
    // Each case puts a good entry before the bad one, so an unpack that placed entries one by one
    // would leave gut.txt behind; the whole package must be refused instead.
    for (const auto &c : cases) {
        const QString zip = dir.filePath(QStringLiteral("bad.zip"));
        writeZip(zip, {{"gut.txt", "gut"}, c.bad});
        QString error;
        EXPECT_FALSE(webupdate::unpackPackage(zip, install, error)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Das Paket enthält den unzulässigen Eintrag"))) << c.name;
        EXPECT_EQ(installed(), QStringList{QStringLiteral("alt.txt=alt")}) << c.name;
        // x.txt in the temporary folder is where "../x.txt", taken relative to install, would have
        // landed.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.txt")))) << c.name;
    }
}

// A disk that fills up while the package is unpacked: nothing is installed, and the
// message names the file that did not fit.
TEST_F(Package, AFullDiskInstallsNothingAndNamesTheFile)
{
    const QString zip = dir.filePath(QStringLiteral("voll.zip"));
    // The 256 KiB entry exceeds the 64 KiB limit, while alt.txt before it would fit.
    writeZip(zip, {{"alt.txt", "ersetzt"}, {"bin/zyprog", QByteArray(256 * 1024, 'x')}, {"neu.txt", "neu"}});
    QString error;
    bool unpacked = true;
    {
        // The limit lasts only for this block's scope, so the checks below write and read without
        // it.
        const test::FileSizeLimit full(64 * 1024);
        unpacked = webupdate::unpackPackage(zip, install, error);
    }
    EXPECT_FALSE(unpacked);
    EXPECT_EQ(error, QStringLiteral("Der Eintrag 'bin/zyprog' kann nicht entpackt werden."));
    EXPECT_EQ(installed(), QStringList{QStringLiteral("alt.txt=alt")});
    // No ".zywebupdate" entry beside the installation shows that the staging was removed after the
    // failure.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".zywebupdate*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A move that fails halfway puts back what moved before it, an old file by renaming it
// over the new one. An old file that cannot go back stays beside the installation, and
// the message names the folder that keeps it; its new file stays in place meanwhile.
TEST_F(Package, AFailedMovePutsTheOldFilesBackOrNamesWhereTheyAre)
{
    {
        // A second old file, so one old file has already moved by the time the rename onto b.txt
        // is refused.
        QFile b(install + QStringLiteral("/b.txt"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("alt-b");
    }
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    writeZip(zip, {{"alt.txt", "neu"}, {"b.txt", "neu-b"}, {"c.txt", "neu-c"}});
    const QString refused = QStringLiteral("Die Datei %1/b.txt kann nicht ersetzt werden.").arg(install);
    const QStringList before{QStringLiteral("alt.txt=alt"), QStringLiteral("b.txt=alt-b")};

    // The rename onto b.txt is refused, after alt.txt has already been replaced, so alt.txt must
    // be put back.
    test::calls::renameat2RefusedTo.set(install + QStringLiteral("/b.txt"));
    QString error;
    EXPECT_FALSE(webupdate::unpackPackage(zip, install, error));
    // Resetting before the checks keeps the refusals from touching the test's own file operations.
    test::calls::reset();
    EXPECT_EQ(error, refused);
    EXPECT_EQ(installed(), before);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".zywebupdate*")}, QDir::AllEntries | QDir::Hidden), QStringList());

    test::calls::renameat2RefusedTo.set(install + QStringLiteral("/b.txt"));
    // The rename that would put the old alt.txt back is refused as well, so the old file has to
    // stay in a kept folder.
    test::calls::renameRefusedTo.set(install + QStringLiteral("/alt.txt"));
    EXPECT_FALSE(webupdate::unpackPackage(zip, install, error));
    test::calls::reset();
    ASSERT_TRUE(error.startsWith(refused + QStringLiteral(" Die bisherigen Dateien liegen in "))) << error.toStdString();
    // The kept folder is the message text after " liegen in ", with its final period cut off.
    const QString kept = error.section(QStringLiteral(" liegen in "), 1).chopped(1);
    QFile old(kept + QStringLiteral("/alt.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly)) << kept.toStdString();
    EXPECT_EQ(old.readAll(), QByteArray("alt"));
    // alt.txt keeps its new contents while its old copy sits in the kept folder, and b.txt was
    // never replaced.
    EXPECT_EQ(installed(), (QStringList{QStringLiteral("alt.txt=neu"), QStringLiteral("b.txt=alt-b")}));
}
