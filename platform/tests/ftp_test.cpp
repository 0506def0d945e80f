/*
 * Tests FtpClient against a scripted local FTP server. Each test starts that server on a temporary
 * folder holding known files with set modification times. The fixture writes the files, starts the
 * server with the password given in the environment, and points clients at it. The cases cover
 * listing through MLSD and LIST, byte-exact download, cancelling from the progress handler, failed
 * folder changes that keep the session, German error sentences followed by the library's text,
 * disconnect, unreachable servers and required TLS. Several cases check that lastError never
 * contains the password.
 */
#include "platform/ftp.h"
#include "testsupport/ftpserver.h"
#include "testsupport/localserver.h"
#include "testsupport/printers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString User = QStringLiteral("update");
// The server gets this password through the environment, not its argument list.
const QString kFtpPassword = QStringLiteral("Upd-Pw-93xk");

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Every byte value and both line-end forms: a text-mode transfer would change it.
QByteArray packageBytes()
{
    QByteArray data;
    // 300 rounds of 256 bytes plus 4 line-end bytes: 78,000 bytes.
    for (int round = 0; round < 300; ++round) {
        for (int b = 0; b < 256; ++b)
            data += static_cast<char>(b);
        data += "\r\n\n\r";
    }
    return data;
}

class FtpFixture : public ::testing::Test {
protected:
    void startServer(bool withMlsd, const QString &tlsCertificate = QString())
    {
        ASSERT_TRUE(root.isValid());
        // Two days back, with seconds and milliseconds dropped. Both listing forms give a recent
        // file to the minute, so the same value must come back from each.
        recent = QDateTime::currentDateTimeUtc().addDays(-2);
        recent.setTime(QTime(recent.time().hour(), recent.time().minute()));
        // A folder whose name matches "*.zip"; the listing must leave it out, as the count of 3
        // below shows.
        ASSERT_TRUE(QDir(root.path()).mkpath("550/alt.zip"));
        // Three files match "*.zip", one with an upper-case extension and one with a blank and an
        // umlaut; the text file serves the other masks.
        writeFile("550/ZY550B010FIX031.zip", packageBytes(), utc(2023, 5, 17, 8, 9, 10));
        writeFile("550/ZY550B010FIX045.ZIP", "zweites Paket", recent);
        writeFile(QStringLiteral("550/Ümlaut datei.zip"), "drittes Paket", utc(2022, 1, 2, 3, 4, 5));
        writeFile("550/liesmich.txt", "Text", utc(2024, 6, 1, 12, 0, 0));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZY_TEST_FTP_PASSWORD", kFtpPassword);
        QStringList args{root.path(), User};
        if (!withMlsd)
            args << "--no-mlsd";
        if (!tlsCertificate.isEmpty())
            args << "--tls" << tlsCertificate;
        ASSERT_TRUE(server.start(QString::fromUtf8(zy::test::kFtpServerScript), args, env)) << server.failure().toStdString();
    }

    void writeFile(const QString &relative, const QByteArray &data, const QDateTime &modified)
    {
        QFile f(QDir(root.path()).filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        f.write(data);
        f.flush(); // a later flush would set the time anew
        // The time is set only after the data is written and flushed.
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    void configure(zy::FtpClient &c, const QString &password = kFtpPassword) const
    {
        c.setServer(QStringLiteral("ftp://127.0.0.1:%1").arg(server.port()));
        c.setUser(User);
        c.setPassword(password);
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QDateTime recent;
    zy::test::LocalServer server;
};

class FtpListing : public FtpFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the listing: true keeps MLSD, false starts the server with "--no-mlsd",
    // so the client has to read LIST.
    void SetUp() override { startServer(GetParam()); }
};

TEST_P(FtpListing, ListsMatchingFilesWithTheirDates)
{
    const bool machineListing = GetParam();
    zy::FtpClient c;
    configure(c);
    ASSERT_EQ(c.connect(), 1) << c.lastError().toStdString();
    ASSERT_TRUE(c.changeFolder("/550")) << c.lastError().toStdString();

    c.setListMask("*.zip");
    ASSERT_EQ(c.list(), 3) << c.lastError().toStdString();
    QMap<QString, QDateTime> listed;
    // Collected into a map so the order of the server's listing does not matter.
    for (int i = 0; i < 3; ++i)
        listed.insert(c.entryName(i), c.entryDate(i));
    EXPECT_EQ(listed.keys(), QStringList({"ZY550B010FIX031.zip", "ZY550B010FIX045.ZIP", QStringLiteral("Ümlaut datei.zip")}))
        << "files only, the mask without regard to case";

    if (machineListing) {
        EXPECT_EQ(listed.value("ZY550B010FIX031.zip"), utc(2023, 5, 17, 8, 9, 10));
        EXPECT_EQ(listed.value(QStringLiteral("Ümlaut datei.zip")), utc(2022, 1, 2, 3, 4, 5));
    } else {
        // LIST gives older files the day only.
        EXPECT_EQ(listed.value("ZY550B010FIX031.zip"), utc(2023, 5, 17, 0, 0, 0));
        EXPECT_EQ(listed.value(QStringLiteral("Ümlaut datei.zip")), utc(2022, 1, 2, 0, 0, 0));
    }
    EXPECT_EQ(listed.value("ZY550B010FIX045.ZIP"), recent);

    // An index out of range gives an empty name and an invalid date.
    EXPECT_EQ(c.entryName(3), "");
    EXPECT_FALSE(c.entryDate(-1).isValid());

    c.setListMask("*.TXT");
    EXPECT_EQ(c.list(), 1);
    EXPECT_EQ(c.entryName(0), "liesmich.txt");
    // Each "?" takes one character: FIX031 and FIX045 match, the second despite ".ZIP".
    c.setListMask("ZY550B010FIX0??.zip");
    EXPECT_EQ(c.list(), 2);
    // An empty mask lists all four files, and still no folder.
    c.setListMask("");
    EXPECT_EQ(c.list(), 4);
    c.setListMask("*.rar");
    EXPECT_EQ(c.list(), 0);
    EXPECT_EQ(c.entryName(0), "");
}

INSTANTIATE_TEST_SUITE_P(MachineListingAndList, FtpListing, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "MLSD" : "LIST"; });

class FtpTest : public FtpFixture {
protected:
    void SetUp() override { startServer(true); }
};

TEST_F(FtpTest, DownloadsByteForByte)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    zy::FtpClient c;
    configure(c);
    ASSERT_EQ(c.connect(), 1) << c.lastError().toStdString();
    ASSERT_TRUE(c.changeFolder("/550"));

    // Into a folder, under the remote name.
    ASSERT_TRUE(c.download("ZY550B010FIX031.zip", target.path())) << c.lastError().toStdString();
    EXPECT_EQ(contents(target.filePath("ZY550B010FIX031.zip")), packageBytes());

    // To a file name of our own; a remote name with a blank and an umlaut.
    ASSERT_TRUE(c.download(QStringLiteral("Ümlaut datei.zip"), target.filePath("paket.zip"))) << c.lastError().toStdString();
    EXPECT_EQ(contents(target.filePath("paket.zip")), "drittes Paket");

    // A file that is not there leaves nothing behind.
    EXPECT_FALSE(c.download("fehlt.zip", target.filePath("fehlt.zip")));
    EXPECT_FALSE(c.lastError().isEmpty());
    // Hidden files are listed too, so a leftover partial file from the failed download would show.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"paket.zip", "ZY550B010FIX031.zip"}));
}

TEST_F(FtpTest, BrokenDownloadKeepsTheOldFile)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QString local = target.filePath("ZY550B010FIX031.zip");
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("altes Paket");
    old.close();

    zy::FtpClient c;
    configure(c);
    ASSERT_EQ(c.connect(), 1);
    ASSERT_TRUE(c.changeFolder("/550"));
    int notices = 0;
    // Returning false from the handler cancels the transfer.
    c.setProgressHandler([&notices](qint64, qint64) {
        ++notices;
        return false; // the user cancels
    });
    EXPECT_FALSE(c.download("ZY550B010FIX031.zip", local));
    EXPECT_GE(notices, 1);
    EXPECT_TRUE(c.lastError().contains("abgebrochen")) << c.lastError().toStdString();
    // The cancelled download leaves the old content, and no second file remains beside it.
    EXPECT_EQ(contents(local), "altes Paket");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ZY550B010FIX031.zip"}));

    qint64 lastDone = -1, lastTotal = -1;
    c.setProgressHandler([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return true;
    });
    ASSERT_TRUE(c.download("ZY550B010FIX031.zip", local)) << c.lastError().toStdString();
    EXPECT_EQ(contents(local), packageBytes());
    // The last notice reports done and total both at the full 78,000 bytes.
    EXPECT_EQ(lastDone, packageBytes().size());
    EXPECT_EQ(lastTotal, packageBytes().size());
}

TEST_F(FtpTest, WrongFolderKeepsTheCurrentOne)
{
    zy::FtpClient c;
    configure(c);
    ASSERT_EQ(c.connect(), 1);
    ASSERT_TRUE(c.changeFolder("/550"));
    // The failed change keeps both the connection and the folder "/550".
    EXPECT_FALSE(c.changeFolder("/gibt-es-nicht"));
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_EQ(c.folder(), "/550");
    c.setListMask("*.zip");
    EXPECT_EQ(c.list(), 3) << "the session goes on in the old folder";

    // "alt.zip" is a folder despite its extension; a relative name is resolved against the current
    // folder.
    EXPECT_TRUE(c.changeFolder("alt.zip")) << c.lastError().toStdString();
    EXPECT_EQ(c.folder(), "/550/alt.zip");
    EXPECT_EQ(c.list(), 0);
    EXPECT_TRUE(c.changeFolder(".."));
    EXPECT_EQ(c.folder(), "/550");
    // A file is refused as a folder, and the session stays in "/550".
    EXPECT_FALSE(c.changeFolder("liesmich.txt")) << "a file is no folder";
    EXPECT_EQ(c.list(), 3);
}

TEST_F(FtpTest, WrongPasswordNeverConnects)
{
    const QString wrong = QStringLiteral("Falsch-Pw-77");
    zy::FtpClient c;
    configure(c, wrong);
    EXPECT_EQ(c.connect(), 0);
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_FALSE(c.lastError().contains(wrong)) << c.lastError().toStdString();

    // Without a session every call fails with the fixed text; list answers -1, which keeps "no
    // session" apart from "nothing matches".
    EXPECT_FALSE(c.changeFolder("/550"));
    EXPECT_EQ(c.list(), -1);
    EXPECT_EQ(c.lastError(), QStringLiteral("Keine Verbindung zum FTP-Server."));
}

TEST_F(FtpTest, FailuresSayInGermanWhatFailedBeforeTheLibrarysText)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const QString noFolder = target.filePath("fehlt/paket.zip");
    zy::FtpClient c;
    // The cases run in order on one client. The first connects with a wrong password, the second
    // configures it again and connects, and the last two use that session.
    const struct {
        const char *what;
        std::function<bool()> fails;
        QString sentence;
    } cases[] = {
        {"refused login",
         [&] {
             configure(c, QStringLiteral("Falsch-Pw-77"));
             return c.connect() == 0;
         },
         QStringLiteral("Die Anmeldung am FTP-Server ist fehlgeschlagen.")},
        {"missing folder",
         [&] {
             configure(c);
             return c.connect() == 1 && !c.changeFolder("/gibt-es-nicht");
         },
         QStringLiteral("Der Wechsel in den Ordner \"/gibt-es-nicht\" ist nicht möglich.")},
        {"missing remote file",
         [&] { return c.changeFolder("/550") && !c.download("fehlt.zip", target.path()); },
         QStringLiteral("Die Datei \"fehlt.zip\" kann nicht geladen werden.")},
        {"local file cannot be made",
         [&] { return !c.download("ZY550B010FIX031.zip", noFolder); },
         QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(noFolder)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(k.fails()) << c.lastError().toStdString();
        // lastError has two lines: the German sentence, then the library's own text.
        const QStringList lines = c.lastError().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.first(), k.sentence) << c.lastError().toStdString();
        ASSERT_EQ(lines.size(), 2) << "the library's own text follows on the next line";
        EXPECT_FALSE(lines.at(1).trimmed().isEmpty());
    }
}

TEST_F(FtpTest, DisconnectEndsTheSession)
{
    zy::FtpClient c;
    configure(c);
    ASSERT_EQ(c.connect(), 1);
    ASSERT_TRUE(c.changeFolder("/550"));
    c.disconnect();
    EXPECT_FALSE(c.isConnected());
    EXPECT_EQ(c.list(), -1);
    ASSERT_EQ(c.connect(), 1) << "a new session after a disconnect";
    // A new session starts with no current folder.
    EXPECT_EQ(c.folder(), "");
}

TEST(FtpClientAlone, UnreachableServer)
{
    zy::FtpClient c;
    // A server given without scheme; the connection must fail and say so.
    c.setServer(QStringLiteral("127.0.0.1:%1").arg(zy::test::closedPort()));
    c.setUser(User);
    c.setPassword(kFtpPassword);
    EXPECT_EQ(c.connect(), 0);
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_FALSE(c.lastError().contains(kFtpPassword));

    // An empty server address is refused with the fixed sentence, before any connection is tried.
    c.setServer("");
    EXPECT_EQ(c.connect(), 0);
    EXPECT_EQ(c.lastError(), QStringLiteral("Die Adresse des FTP-Servers fehlt oder ist ungültig."));
}

} // namespace

// The updater's connection: TLS required and the certificate checked.
class FtpTls : public FtpFixture {};

TEST_F(FtpTls, RequiredTlsFetchesOverFtpsAndRefusesWhatItCannotTrust)
{
    QTemporaryDir certs;
    // The server is started with this path for its certificate; the first client then trusts the
    // same file as CA.
    const QString ca = certs.filePath(QStringLiteral("server.pem"));
    startServer(true, ca);
    const QString target = certs.filePath(QStringLiteral("paket.zip"));
    {
        zy::FtpClient c;
        configure(c);
        c.setRequireTls(true);
        c.setCaFile(ca);
        ASSERT_EQ(c.connect(), 1) << c.lastError().toStdString();
        ASSERT_TRUE(c.changeFolder("/550")) << c.lastError().toStdString();
        ASSERT_TRUE(c.download("ZY550B010FIX031.zip", target)) << c.lastError().toStdString();
        EXPECT_EQ(contents(target), packageBytes());
    }
    // Without the CA file the self-made certificate is not trusted.
    zy::FtpClient untrusted;
    configure(untrusted);
    untrusted.setRequireTls(true);
    // Without the CA file the self-made certificate is refused, so connect fails.
    EXPECT_EQ(untrusted.connect(), 0);
    EXPECT_FALSE(untrusted.lastError().contains(kFtpPassword));
}

TEST_F(FtpTls, RequiredTlsRefusesAPlainServer)
{
    // The server runs without TLS, so a client that requires TLS cannot connect.
    startServer(true);
    zy::FtpClient c;
    configure(c);
    c.setRequireTls(true);
    EXPECT_EQ(c.connect(), 0);
}
