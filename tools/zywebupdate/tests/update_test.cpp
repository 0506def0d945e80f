/*
 * Tests runUpdate from start to end: a local FTPS server serves packages from root/550, and each
 * call downloads one package, checks its signature, unpacks it into "Zy", runs its instruction
 * file on the test database and starts zystart again. The fixture publishes one good package and
 * one each that is unsigned, tampered with, leads out of the folder or has a failing script; tests
 * add more with publish. Tests then check the installed files, the rows in Zy.tblJahre, the last
 * log line and whether zystart wrote host.txt. readSettings is checked for file permissions and
 * complete values.
 */
#include "database/db.h"
#include "testsupport/ftpserver.h"
#include "testsupport/localserver.h"
#include "testsupport/printers.h"
#include "testsupport/testdb.h"
#include "tools/zywebupdate/update.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

using namespace zy;

namespace {

// The password reaches the server through the ZY_TEST_FTP_PASSWORD environment variable, not its
// arguments, and the first test checks that no log line contains it.
const QString kUser = QStringLiteral("update");
const QString kPassword = QStringLiteral("Upd-Pw-4711");

// Builds the archive at the scratch path and returns its bytes; each call truncates the scratch
// file, so one path serves every package.
QByteArray zipBytes(const std::vector<std::pair<const char *, QByteArray>> &entries, const QString &scratch)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(scratch).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto &[name, data] : entries) {
        zip_source_t *src = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8);
        // Scripts and programs keep their execute bit.
        zip_file_set_external_attributes(zip, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100755) << 16);
    }
    // The archive exists on disk only after zip_close, so it is read back only now.
    zip_close(zip);
    QFile f(scratch);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// An FTPS server with packages in /550, an installation folder with a stand-in host and a
// data source on the test database.
class OnlineUpdate : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk, sk);
        const QString base = database->folder();
        root = base + QStringLiteral("/ftp");
        QDir().mkpath(root + QStringLiteral("/550"));
        install = base + QStringLiteral("/Zy");
        QDir().mkpath(install);
        // zystart writes host.txt beside itself, and hostStarted polls for that file.
        writeFile(install + QStringLiteral("/zystart"), "#!/bin/sh\necho gestartet > \"$(dirname \"$0\")/host.txt\"\n", true);
        writeFile(install + QStringLiteral("/veraltet.dll"), "alt");
        dsn = base + QStringLiteral("/odbc.ini");
        test::writeDataSource(dsn, QStringLiteral("Haupt"), database->connectString());
        // The good package inserts one row, runs nachher.sh, deletes veraltet.dll and brings
        // neu.dll.
        const QByteArray good = zipBytes(
            {{"ZyWebUpdate.INI", "[SQL]\n1=update.sql\n[Ausführen]\n1=nachher.sh\n[Löschen]\n1=veraltet.dll\n"},
             {"update.sql", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2030);"},
             {"nachher.sh", "#!/bin/sh\necho ja > lief.txt\n"},
             {"neu.dll", "neu"}},
            base + QStringLiteral("/scratch.zip"));
        publish(QStringLiteral("ZY550B001FIX001.zip"), good, true);
        publish(QStringLiteral("ZY550B001FIX002.zip"), good, false); // unsigned
        // FIX003 is signed while still equal to the good package, and then one bit in its middle
        // is flipped on the server, so the signature no longer matches.
        QByteArray tampered = good;
        publish(QStringLiteral("ZY550B001FIX003.zip"), tampered, true);
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
        writeFile(root + QStringLiteral("/550/ZY550B001FIX003.zip"), tampered);
        // FIX004 is signed properly but contains an entry that leads out of the folder.
        publish(QStringLiteral("ZY550B001FIX004.zip"),
                zipBytes({{"neu.dll", "neu"}, {"../ausserhalb.txt", "x"}}, base + QStringLiteral("/scratch.zip")), true);
        // FIX005's second statement names a missing table, so its whole script must roll back.
        const QByteArray failing = zipBytes(
            {{"ZyWebUpdate.INI", "[SQL]\n1=kaputt.sql\n"},
             {"kaputt.sql", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2031);\nINSERT INTO Zy.tblGibtsNicht (x) VALUES (1);"}},
            base + QStringLiteral("/scratch.zip"));
        publish(QStringLiteral("ZY550B001FIX005.zip"), failing, true);

        ca = base + QStringLiteral("/server.pem");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZY_TEST_FTP_PASSWORD"), kPassword);
        // The server gets the root, the user, --tls and the path of the CA file; its port is known
        // only after it has started.
        ASSERT_TRUE(server.start(QString::fromUtf8(test::kFtpServerScript), {root, kUser, QStringLiteral("--tls"), ca}, env))
            << server.failure().toStdString();
        // The settings point at the local server's port and carry the public key as hex text, the
        // form that publisherKey decodes.
        settings = {QStringLiteral("127.0.0.1:%1").arg(server.port()), kUser, kPassword,
                    QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toHex()), ca};
    }
    void writeFile(const QString &path, const QByteArray &data, bool executable = false)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    // Puts the package into /550 and, if asked, its detached signature as name + ".sig".
    void publish(const QString &name, const QByteArray &data, bool signature)
    {
        writeFile(root + QStringLiteral("/550/") + name, data);
        if (!signature)
            return;
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), sk);
        writeFile(root + QStringLiteral("/550/") + name + QStringLiteral(".sig"),
                  QByteArray(reinterpret_cast<const char *>(sig), sizeof sig));
    }
    bool update(const QString &package)
    {
        log.clear();
        // The words as parseCommandLine would give them: folder "550", the package and data source
        // "Haupt".
        return webupdate::runUpdate({QStringLiteral("550"), package, QStringLiteral("Haupt")}, settings, install, dsn,
                                    [this](const QString &line) { log << line; });
    }
    // The host runs detached: give it a moment to write its mark.
    bool hostStarted(int waitMs = 120000)
    {
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms until the file appears or waitMs has passed; with 0 it checks once.
        while (!QFile::exists(install + QStringLiteral("/host.txt")) && t.elapsed() < waitMs)
            QThread::msleep(20);
        return QFile::exists(install + QStringLiteral("/host.txt"));
    }
    QStringList installed() const
    {
        QStringList files = QDir(install).entryList(QDir::Files);
        files.sort();
        return files;
    }
    int years() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); }
    // A local temporary database left by the host, with its journal files.
    void temporaryDatabase()
    {
        QDir().mkpath(install + QStringLiteral("/DATA"));
        for (const char *suffix : {"", "-wal", "-shm"})
            writeFile(install + QStringLiteral("/DATA/TEMPOR2.MDB") + QLatin1String(suffix), "alt");
    }
    QStringList temporaryDatabaseFiles() const { return QDir(install + QStringLiteral("/DATA")).entryList(QDir::Files); }

    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    QString root, install, dsn, ca;
    webupdate::Settings settings;
    test::LocalServer server;
    QStringList log;
};

TEST_P(OnlineUpdate, ASignedPackageInstallsRunsAndRestartsTheHost)
{
    // A temporary database is present before the update; after a verified package it is gone with
    // its journals.
    temporaryDatabase();
    EXPECT_TRUE(update(QStringLiteral("ZY550B001FIX001.zip"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(temporaryDatabaseFiles(), QStringList()) << "deleted with its journal files";
    EXPECT_EQ(years(), 1);
    EXPECT_TRUE(hostStarted());
    // veraltet.dll was deleted by [Löschen], and lief.txt, written by a relative path, shows that
    // nachher.sh ran with the installation folder as its working directory.
    EXPECT_EQ(installed(), (QStringList{QStringLiteral("ZyWebUpdate.INI"), QStringLiteral("host.txt"), QStringLiteral("lief.txt"),
                                        QStringLiteral("nachher.sh"), QStringLiteral("neu.dll"), QStringLiteral("update.sql"),
                                        QStringLiteral("zystart")}));
    EXPECT_TRUE(log.contains(QStringLiteral("OK")));
    // No log line may reveal the FTP password.
    for (const QString &line : std::as_const(log))
        EXPECT_FALSE(line.contains(kPassword));
}

// The temporary databases go before the package's files come: one of those names that
// the package brings is installed and stays.
TEST_P(OnlineUpdate, ATemporaryDatabaseThePackageBringsStays)
{
    temporaryDatabase();
    // Zy3.MDB is an old temporary database that the package also brings.
    writeFile(install + QStringLiteral("/Zy3.MDB"), "alt");
    publish(QStringLiteral("ZY550B001FIX007.zip"),
            zipBytes({{"DATA/TEMPOR2.MDB", "aus dem Paket"}, {"Zy3.MDB", "auch aus dem Paket"}},
                     database->folder() + QStringLiteral("/scratch.zip")),
            true);
    EXPECT_TRUE(update(QStringLiteral("ZY550B001FIX007.zip"))) << log.join(u'\n').toStdString();
    // Only the package's TEMPOR2.MDB is left; the old -wal and -shm were deleted before it was
    // placed.
    EXPECT_EQ(temporaryDatabaseFiles(), QStringList{QStringLiteral("TEMPOR2.MDB")}) << "its old journal files are gone";
    for (const auto &[name, bytes] : {std::pair{"/DATA/TEMPOR2.MDB", "aus dem Paket"}, std::pair{"/Zy3.MDB", "auch aus dem Paket"}}) {
        QFile f(install + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), QByteArray(bytes)) << name;
    }
}

TEST_P(OnlineUpdate, RefusedPackagesChangeNothing)
{
    temporaryDatabase();
    // An unsigned, tampered, escaping or missing package all end with the same download-or-unpack
    // error line.
    const struct {
        const char *package;
        const char *line;
    } cases[] = {
        {"ZY550B001FIX002.zip", "FEHLER: Fehler beim FTP-Download / beim Entpacken der Datei 'ZY550B001FIX002.zip'."},
        {"ZY550B001FIX003.zip", "FEHLER: Fehler beim FTP-Download / beim Entpacken der Datei 'ZY550B001FIX003.zip'."},
        {"ZY550B001FIX004.zip", "FEHLER: Fehler beim FTP-Download / beim Entpacken der Datei 'ZY550B001FIX004.zip'."},
        {"ZY550B001FIX999.zip", "FEHLER: Fehler beim FTP-Download / beim Entpacken der Datei 'ZY550B001FIX999.zip'."},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(update(QString::fromLatin1(c.package))) << c.package;
        EXPECT_EQ(log.last(), QString::fromUtf8(c.line)) << c.package;
        EXPECT_EQ(installed(), (QStringList{QStringLiteral("veraltet.dll"), QStringLiteral("zystart")})) << c.package;
        EXPECT_FALSE(QFile::exists(database->folder() + QStringLiteral("/ausserhalb.txt")));
        // The three temporary database files survive every refusal.
        EXPECT_EQ(temporaryDatabaseFiles().size(), 3) << c.package << ": deleted only for a verified package";
    }
    EXPECT_EQ(years(), 0);
    // A wrong password.
    settings.password = QStringLiteral("falsch");
    EXPECT_FALSE(update(QStringLiteral("ZY550B001FIX001.zip")));
    EXPECT_EQ(log.last(), QStringLiteral("FEHLER: Fehler beim FTP-Login."));
    EXPECT_FALSE(hostStarted(0)); // nothing was started at all
}

TEST_P(OnlineUpdate, AFailingScriptRollsBackAndBlocksTheRestart)
{
    // The failing script leaves no row, and the log ends with the error for statement 2.
    EXPECT_FALSE(update(QStringLiteral("ZY550B001FIX005.zip")));
    EXPECT_EQ(years(), 0);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("FEHLER: Anweisung 2: "))) << log.join(u'\n').toStdString();
    EXPECT_FALSE(hostStarted(0)); // nothing was started at all
}

// Every file of the installation folder with its bytes, folders as empty entries.
static QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Folders appear as "<Ordner>" and unreadable files as "<?>", so the comparison also covers
    // the folder structure.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path),
                   it.fileInfo().isDir() ? QByteArray("<Ordner>") : (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<?>")));
    }
    return out;
}

// A package whose second file cannot be put in place installs nothing: the file before it
// is back as it was, and neither its script nor its program runs.
TEST_P(OnlineUpdate, APackageThatCannotPlaceAFileInstallsNothing)
{
    // "plugins" is already a folder, so the package's file of that name cannot replace it.
    QDir().mkpath(install + QStringLiteral("/plugins/alt"));
    writeFile(install + QStringLiteral("/plugins/alt/a.so"), "a");
    publish(QStringLiteral("ZY550B001FIX006.zip"),
            zipBytes({{"veraltet.dll", "ersetzt"},
                      {"plugins", "eine Datei, wo ein Ordner steht"},
                      {"neu/neu.dll", "neu"},
                      {"ZyWebUpdate.INI", "[SQL]\n1=update.sql\n[Ausführen]\n1=nachher.sh\n"},
                      {"update.sql", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2030);"},
                      {"nachher.sh", "#!/bin/sh\necho ja > lief.txt\n"}},
                     database->folder() + QStringLiteral("/scratch.zip")),
            true);
    const QMap<QString, QByteArray> before = snapshot(install);
    EXPECT_FALSE(update(QStringLiteral("ZY550B001FIX006.zip")));
    // An equal snapshot shows that veraltet.dll holds "alt" again and that no "neu" folder was
    // made.
    EXPECT_EQ(snapshot(install), before);
    EXPECT_TRUE(log.contains(QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(QDir(install).filePath(QStringLiteral("plugins")))))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("FEHLER: Fehler beim FTP-Download / beim Entpacken der Datei 'ZY550B001FIX006.zip'."));
    EXPECT_EQ(years(), 0);
    EXPECT_FALSE(hostStarted(0));
    // Nothing of the package is left beside the installation either.
    EXPECT_EQ(QDir(database->folder()).entryList({QStringLiteral(".zywebupdate*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST(UpdateSettings, OwnerReadableAndComplete)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zywebupdate.ini"));
    QString error;
    // A missing settings file is refused.
    EXPECT_FALSE(webupdate::readSettings(file, error));
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Update/Server"), QStringLiteral("update.example:990"));
        ini.setValue(QStringLiteral("Update/Benutzer"), QStringLiteral("zy"));
        ini.setValue(QStringLiteral("Update/Kennwort"), QStringLiteral("geheim"));
        // 64 hex digits decode to 32 bytes, the size of a public signing key.
        ini.setValue(QStringLiteral("Update/Herausgeberschluessel"), QString(64, u'a'));
    }
    // A file that others may read is refused, and the error does not quote the password.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_FALSE(webupdate::readSettings(file, error));
    EXPECT_FALSE(error.contains(QStringLiteral("geheim")));
    // Owner-only permissions and complete values are accepted.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const auto s = webupdate::readSettings(file, error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(s->server, QStringLiteral("update.example:990"));
    {
        QSettings ini(file, QSettings::IniFormat);
        // A key text that is too short makes the settings incomplete again.
        ini.setValue(QStringLiteral("Update/Herausgeberschluessel"), QStringLiteral("kurz"));
    }
    EXPECT_FALSE(webupdate::readSettings(file, error));
}

// Every OnlineUpdate test runs once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, OnlineUpdate, testing::ValuesIn(test::engines()), test::engineName);
