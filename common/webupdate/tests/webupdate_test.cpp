/*
 * Drives fktAllWebupdate against a local FTP server that a helper script serves out of the test
 * database's folder, once for each database engine. Each test starts the server, publishes the
 * package names it wants in the folder /550 and writes the updater's settings, then scripts the
 * answers to the prompts and checks the messages shown. It also checks the registry value
 * "OnlineUpdate" and the session's quit command. The registry value, the settings file and the
 * session command carry over between loop cases and tests, so the fixture and the loops reset
 * them.
 */
#include "common/tests/sessionfixture.h"
#include "common/webupdate/webupdate.h"
#include "platform/settings.h"
#include "platform/updateserver.h"
#include "testsupport/ftpserver.h"
#include "testsupport/localserver.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace zy;

namespace {

// Carriage return, the character fktAllWebupdate uses to join the lines of one message.
const QChar CR(13);
const QString kUser = QStringLiteral("pruefer");
const QString kPassword = QStringLiteral("Chk-Pw-0815");

// An update server with the folder /550 and the updater's settings naming it.
class UpdateCheck : public SessionTest {
protected:
    // Runs after the base fixture; when that fixture skips this engine, nothing here is set up and
    // the test body is expected not to run.
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // The FTP root lies under the test database's folder, so each engine run gets its own
        // tree.
        root = database->folder() + QStringLiteral("/ftp");
        QDir().mkpath(root + QStringLiteral("/550"));
        session().gstrDAOConnect = QStringLiteral("ODBC;DSN=ZyASA;UID=x");
        // Empties the request value, so that any non-empty value a test reads was written by the
        // check itself.
        Registry::write(Registry::CurrentUser, kUpdateRequestKey, QStringLiteral("OnlineUpdate"), QString());
    }
    // Removing the settings file keeps a later test from finding this test's server address and
    // account.
    void TearDown() override
    {
        QFile::remove(updateSettingsFile());
        server.stop();
        SessionTest::TearDown();
    }
    // Starts the FTP script and writes settings that point at its port. With tls the script gets
    // "--tls" and the CA path, and the same path goes into the settings as the CA file.
    void startServer(bool tls)
    {
        ca = database->folder() + QStringLiteral("/server.pem");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password reaches the script through its environment rather than its argument list.
        env.insert(QStringLiteral("ZY_TEST_FTP_PASSWORD"), kPassword);
        QStringList args{root, kUser};
        if (tls)
            args << QStringLiteral("--tls") << ca;
        // An ASSERT in a helper only returns from the helper, so a failed start leaves the calling
        // test running without a server and without settings.
        ASSERT_TRUE(server.start(QString::fromUtf8(test::kFtpServerScript), args, env)) << server.failure().toStdString();
        writeSettings(QStringLiteral("127.0.0.1:%1").arg(server.port()), tls ? ca : QString());
    }
    // Writes the settings the check reads: server, user and password, plus the CA file only when
    // one is given.
    void writeSettings(const QString &address, const QString &caFile)
    {
        QDir().mkpath(Paths::configDir());
        const QString file = updateSettingsFile();
        // QSettings merges into an existing file, so removing it first keeps a CA entry from an
        // earlier call from surviving a call without one.
        QFile::remove(file);
        {
            // The inner block destroys the QSettings object, which writes the file before the
            // permissions below are set on it.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("Update/Server"), address);
            ini.setValue(QStringLiteral("Update/Benutzer"), kUser);
            ini.setValue(QStringLiteral("Update/Kennwort"), kPassword);
            if (!caFile.isEmpty())
                ini.setValue(QStringLiteral("Update/CA-Datei"), caFile);
        }
        // Owner-only read and write, because the check refuses settings that others can read.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Replaces the contents of /550 with exactly the given names. Each file holds two bytes, since
    // only the names matter to the check.
    void publish(const QStringList &names)
    {
        QDir folder(root + QStringLiteral("/550"));
        for (const QString &old : folder.entryList(QDir::Files))
            folder.remove(old);
        for (const QString &name : names) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
            f.write("PK");
        }
    }
    QString request() const
    {
        return Registry::read(Registry::CurrentUser, kUpdateRequestKey, QStringLiteral("OnlineUpdate"));
    }
    // The parameter value of the session's command record, which holds "fktSrtBye(0)" once a
    // hand-over asks the host to quit.
    QString quitRequest() const { return session().command().record().strParValue.toString(); }
    // No secret in anything the user saw.
    void expectNoPassword(const test::ScriptedPrompts &prompts) const
    {
        for (const QString &t : prompts.texts())
            EXPECT_FALSE(t.contains(kPassword)) << t.toStdString();
    }

    QString root, ca;
    test::LocalServer server;
};

// With the answer No, an offered fix produces two messages: the question and then "no update
// done". When nothing qualifies there is a single information message. In every case no request
// and no quit are left behind.
TEST_P(UpdateCheck, OffersTheHighestFixOfThisVersionFirstListedWins)
{
    startServer(true);
    const struct {
        const char *name;
        QStringList listing;
        QString offered; // empty: none
    } cases[] = {
        {"higher fix", {QStringLiteral("ZY550B010FIX031.zip"), QStringLiteral("ZY550B010FIX045.zip")},
         QStringLiteral("ZY550B010FIX045.zip")},
        {"equal fixes", {QStringLiteral("AB550B010FIX045.zip"), QStringLiteral("ZY550B010FIX045.zip")},
         QStringLiteral("AB550B010FIX045.zip")},
        {"not above 30", {QStringLiteral("ZY550B010FIX030.zip")}, QString()},
        {"other version or build", {QStringLiteral("ZY560B010FIX099.zip"), QStringLiteral("ZY550B011FIX099.zip")},
         QString()},
        {"20 characters", {QStringLiteral("ZY550B010FIX0999.zip")}, QString()},
        {"hostile names are passed by",
         {QStringLiteral("ZY550B010FIX 99.zip"), QStringLiteral("ZY550B010FIXab1.zip"), QStringLiteral("Z 550B010FIX099.zip"),
          QStringLiteral("ZY550B010F-X099.zip"), QStringLiteral("ZY550B010FIX032.zip")},
         QStringLiteral("ZY550B010FIX032.zip")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Republishing for each case keeps one case's names out of the next case's listing.
        publish(c.listing);
        test::ScriptedPrompts prompts;
        // An answer is scripted only when a question is expected; the information box needs none.
        if (!c.offered.isEmpty())
            prompts.answer(MsgResult::No);
        fktAllWebupdate();
        ASSERT_FALSE(prompts.messages.empty());
        if (c.offered.isEmpty()) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text,
                      QStringLiteral("Es stehen zur Zeit keine Aktualisierungen für Ihre Programmversion zur Verfügung."));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        } else {
            ASSERT_EQ(prompts.messages.size(), 2u);
            // The question has four lines: the intro, the package name, the date line and the
            // question.
            const QStringList lines = prompts.messages[0].text.split(CR);
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[0], QStringLiteral("Es ist folgende Aktualisierung für Ihre Programmversion verfügbar:"));
            EXPECT_EQ(lines[1], c.offered);
            // The date comes from the server's listing, so only its label is fixed.
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Bereitgestellt am: "))) << lines[2].toStdString();
            EXPECT_EQ(lines[3], QStringLiteral("Wollen Sie die Aktualisierung installieren?"));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
            EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Es wurde keine Aktualisierung durchgeführt."));
        }
        EXPECT_EQ(request(), QString());
        EXPECT_EQ(quitRequest(), QString());
        expectNoPassword(prompts);
    }
}

// Answers Yes for each connect string. A plain DSN yields the request "version package dsn", for
// example "550 ZY550B010FIX045.zip Haupt", plus the quit. Without a plain DSN a message refuses
// the hand-over, no quit follows, and the connect string's password is shown nowhere.
TEST_P(UpdateCheck, AnAcceptedFixIsLeftForTheUpdaterWithAPlainDataSourceOnly)
{
    startServer(true);
    publish({QStringLiteral("ZY550B010FIX045.zip")});
    const struct {
        const char *connect;
        QString value; // empty: nothing handed over
    } cases[] = {
        {"ODBC;DSN=ZyASA;UID=x", QStringLiteral("550 ZY550B010FIX045.zip ZyASA")},
        {"DSN=Haupt", QStringLiteral("550 ZY550B010FIX045.zip Haupt")},
        {"Driver=PostgreSQL;Host=db;UID=zy;PWD=geheim", QString()},
        {"DSN=a b;PWD=geheim", QString()},
        {"DSN=;UID=x", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connect);
        session().gstrDAOConnect = QString::fromLatin1(c.connect);
        // Clears the command and focusBack left by an earlier case, so a quit seen here comes from
        // this case.
        session().command().write(QStringLiteral("-"), QString());
        session().focusBack.clear();
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktAllWebupdate();
        EXPECT_EQ(request(), c.value);
        if (c.value.isEmpty()) {
            ASSERT_EQ(prompts.messages.size(), 2u);
            EXPECT_EQ(prompts.messages[1].text,
                      QStringLiteral("Die Aktualisierung kann ohne Datenquelle (DSN) nicht übergeben werden."));
            EXPECT_EQ(quitRequest(), QString());
            for (const QString &t : prompts.texts())
                EXPECT_FALSE(t.contains(QStringLiteral("geheim")));
        } else {
            EXPECT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(session().command().record().strParField.toString(), QStringLiteral("F"));
            EXPECT_EQ(quitRequest(), QStringLiteral("fktSrtBye(0)"));
            EXPECT_EQ(session().focusBack, QStringLiteral("Personalmenü"));
        }
        // Empties the request again, so the next case starts from an empty value.
        Registry::write(Registry::CurrentUser, kUpdateRequestKey, QStringLiteral("OnlineUpdate"), QString());
    }
}

// The hand-over's registry write must fail. The error routine then reports step 22720 as the line,
// and no quit is requested, because the write comes before the quit.
TEST_P(UpdateCheck, AFailedRegistryWriteGoesToTheErrorRoutineWithoutQuit)
{
    startServer(true);
    publish({QStringLiteral("ZY550B010FIX045.zip")});
    // The registry file cannot be written: a folder stands in its place.
    QFile::remove(Paths::registryFile());
    ASSERT_TRUE(QDir().mkpath(Paths::registryFile()));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    fktAllWebupdate();
    // Cleanup runs before the assertions, since a failing ASSERT would return and leave the folder
    // where the registry file belongs.
    QDir(Paths::registryFile()).removeRecursively();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktAllWebupdate:") + CR
                                                    + QStringLiteral("Zeile: 22720") + CR + CR))
        << prompts.messages[1].text.toStdString();
    EXPECT_EQ(quitRequest(), QString());
    expectNoPassword(prompts);
}

// The three cases run in order and build on one another: the first finds settings in place, the
// second deletes them, and the third writes them again with permissions that others can read.
TEST_P(UpdateCheck, WithoutTlsThereIsNoConnectionAndWithoutSettingsTheyAreNamed)
{
    // The check always requires TLS, so a plain server can never be logged in to.
    startServer(false); // plain FTP: the check does not log in
    publish({QStringLiteral("ZY550B010FIX045.zip")});
    const QString plain = updateSettingsFile();
    const struct {
        const char *situation;
        QString expected;
    } cases[] = {
        {"plain FTP", QStringLiteral("Keine Verbindung zum Update-Server.")},
        {"no settings", QStringLiteral("Die Online-Aktualisierung ist nicht eingerichtet.") + CR
                            + QStringLiteral("Die Einstellungen %1 fehlen.").arg(plain)},
        {"settings readable by others",
         QStringLiteral("Die Online-Aktualisierung ist nicht eingerichtet.") + CR
             + QStringLiteral("Die Einstellungen %1 dürfen nur für ihren Besitzer lesbar sein.").arg(plain)},
    };
    // Each case expects exactly one information message, with no question asked.
    for (const auto &[situation, expected] : cases) {
        SCOPED_TRACE(situation);
        if (QByteArray(situation) == "no settings")
            QFile::remove(plain);
        if (QByteArray(situation) == "settings readable by others") {
            writeSettings(QStringLiteral("127.0.0.1:%1").arg(server.port()), QString());
            QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        }
        test::ScriptedPrompts prompts;
        fktAllWebupdate();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, expected);
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        expectNoPassword(prompts);
    }
}

// Exercises the two pure helpers. A package name must match in full: lower-case letters are
// allowed where letters go, but the extension must be ".zip" exactly, with a literal dot, no
// trailing text and no leading digit. dataSourceName keeps a name made only of letters, digits,
// "_", "." and "-".
TEST(UpdatePackageName, OnlyTheWholePatternQualifies)
{
    for (const char *good : {"ZY550B010FIX031.zip", "ab550x010abc999.zip"})
        EXPECT_TRUE(isFixPackageName(QString::fromLatin1(good))) << good;
    for (const char *bad : {"ZY550B010FIX031.ZIP", "ZY550B010FIX031.zip ", "Z/550B010FIX031.zip", "ZY550B010FIX+31.zip",
                            "ZY550B010FIX031xzip", "1Y550B010FIX031.zip", "ZY550B010FIX031.zip/x", ""})
        EXPECT_FALSE(isFixPackageName(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(dataSourceName(QStringLiteral("ODBC;DSN=ZyASA;UID=x")), QStringLiteral("ZyASA"));
    EXPECT_EQ(dataSourceName(QStringLiteral("ODBC;;DSN=Zy_1.b-2")), QStringLiteral("Zy_1.b-2"));
    // A connect string without "DSN=" yields no name at all.
    EXPECT_EQ(dataSourceName(QStringLiteral("UID=x;PWD=y")), QString());
}

// One instance of every UpdateCheck test for each engine from test::engines(), named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, UpdateCheck, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
