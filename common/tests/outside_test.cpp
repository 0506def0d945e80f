/*
 * Checks how the session starts programs outside the application, opens the ticket page and shows
 * the manual, all inside a temporary installation folder. The fixture resets the shared session,
 * creates the folder Zy below a temporary folder, stores it with fktPsySet, sets client 7 and
 * fills the installation settings these starts read. Each test creates files below that folder and
 * checks what the RecordingLauncher received and which messages the ScriptedPrompts recorded.
 * TearDown deletes any viewer window and clears settings and session, so no test sees another's
 * state.
 */
#include "common/clsZyAllgemein.h"
#include "common/modules.h"
#include "common/session.h"
#include "demo/help_demo.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/launcher.h"
#include "testsupport/prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name passed to setUrlHandler, so the name must stay
    // open; Q_OBJECT and the moc include at the end make it callable by name.
    void open(const QUrl &url) { opened << url; }
};

// Registers itself as the process launcher while it lives and refuses each start, so a test can
// see how a refused start is reported.
class FailingLauncher final : public ProcessLauncher {
public:
    FailingLauncher() { setInstance(this); }
    ~FailingLauncher() override { setInstance(nullptr); }
    bool start(const ProcessRequest &) override { return false; }
};

class OutsidePrograms : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset first: the session is shared, and values left by an earlier test would change the
        // paths and messages checked below.
        session().reset();
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).filePath(QStringLiteral("Zy"));
        QDir().mkpath(root);
        // Stores root in the settings table at 12,1; every path the tests expect (REPMSG, Tools,
        // SUPPORT, DOKUMENTATION, ZYCONF32.EXE) lies below it.
        allg.fktPsySet(12, 1, root);
        // The client number appears in the replication message file name, zero-padded to six
        // digits: 7 gives FIL000007.TXT.
        allg.setMandant(7);
        // Read by the starts: the replication program's path, the hotline built into the
        // remote-support question, the script looked up in SUPPORT and the ticket page address.
        InstallationSettings::setValue(QStringLiteral("Programme/Replikation"), QStringLiteral("/opt/zy/dbremote"));
        InstallationSettings::setValue(QStringLiteral("Support/Hotline"), QStringLiteral("0800 123"));
        InstallationSettings::setValue(QStringLiteral("Support/Fernwartung"), QStringLiteral("fern.sh"));
        InstallationSettings::setValue(QStringLiteral("Support/Ticket"), QStringLiteral("https://h.invalid/t"));
    }
    void TearDown() override
    {
        delete zypdf::viewerWindow();
        InstallationSettings::clear();
        session().reset();
    }
    // A file below the temporary folder; executable when asked.
    QString file(const QString &relative, bool executable = true)
    {
        // Relative to the temporary folder, not to root, so a name without the Zy prefix lies
        // outside the installation folder.
        const QString path = QDir(dir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        // The canonical path resolves links and is the form the tests compare with the launched
        // program.
        return QFileInfo(path).canonicalFilePath();
    }

    QTemporaryDir dir;
    QString root;
    clsZyAllgemein allg;
    test::ScriptedPrompts prompts;
    test::RecordingLauncher launcher;
};

// Without the branch's message file the call warns with its full path and starts nothing; once the
// file exists, the configured replication program gets @ followed by that path as its only
// argument.
TEST_F(OutsidePrograms, ReplicationLooksForTheBranchsMessageFile)
{
    const QString message = root + QStringLiteral("/REPMSG/FIL000007.TXT");
    allg.fktVBEXEC(QStringLiteral("dbremote"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Die Datei ") + message + QStringLiteral(" ist nicht vorhanden."));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    EXPECT_TRUE(launcher.started.empty());

    file(QStringLiteral("Zy/REPMSG/FIL000007.TXT"), false);
    fktAllEXEC(QStringLiteral("dbremote"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("/opt/zy/dbremote"));
    EXPECT_EQ(launcher.started[0].arguments, QStringList{QStringLiteral("@") + message});
}

// Only executable regular files inside the installation folder start.
TEST_F(OutsidePrograms, ProgramsBelowTheInstallationFolderOnly)
{
    const QString tool = file(QStringLiteral("Zy/Tools/x.exe"));
    file(QStringLiteral("Zy/Tools/plain.txt"), false);
    const QString outside = file(QStringLiteral("x"));
    // A link inside Tools whose target lies outside; the case Tools/out shows that the target, not
    // the link's place, decides.
    QFile::link(outside, root + QStringLiteral("/Tools/out"));
    // Both separators are accepted; a missing file, a non-executable file, a path that climbs out
    // with .., the outward link, a folder and an empty name all start nothing.
    const struct {
        const char *name;
        bool starts;
    } cases[] = {{"Tools\\x.exe", true}, {"Tools/x.exe", true}, {"Tools\\y.exe", false}, {"Tools\\plain.txt", false},
                 {"../x", false},        {"Tools/../../x", false}, {"Tools/out", false}, {"Tools", false}, {"", false}};
    for (const auto &c : cases) {
        launcher.started.clear();
        fktAllEXEC(QString::fromLatin1(c.name));
        // ASSERT stops the case before started[0] is read when nothing started.
        ASSERT_EQ(launcher.started.size(), c.starts ? 1u : 0u) << c.name;
        if (c.starts) {
            EXPECT_EQ(launcher.started[0].program, tool) << c.name;
        }
    }
    launcher.started.clear();
    fktAllEXEC(outside); // an absolute path
    // The zyconfig name maps to ZYCONF32.EXE in the installation folder and starts only once that
    // file exists.
    fktAllEXEC(QStringLiteral("zyconfig"));
    EXPECT_TRUE(launcher.started.empty());
    const QString config = file(QStringLiteral("Zy/ZYCONF32.EXE"));
    fktAllEXEC(QStringLiteral("zyconfig"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, config);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OutsidePrograms, RemoteSupportAsksFirst)
{
    const QString program = file(QStringLiteral("Zy/SUPPORT/fern.sh"));
    prompts.answer(MsgResult::No);
    fktAllEXEC(QStringLiteral("teamviewer"));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Sie fordern Produktunterstützung über das Internet an.\r- Bitte schließen Sie alle "
                             "vertraulichen Anwendungen.\r- Wählen Sie die Nummer unserer Hotline: 0800 123\r- Folgen "
                             "Sie den Hinweisen des Support-Mitarbeiters.\rWollen Sie Produktunterstützung anfordern?"));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);

    prompts.answer(MsgResult::Yes);
    fktAllEXEC(QStringLiteral("teamviewer"));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, program);
}

TEST_F(OutsidePrograms, TicketPageAndFailedStarts)
{
    UrlCatcher catcher;
    // Routes https addresses to catcher.open instead of the desktop; it is unset right after the
    // call so later tests are not caught.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    fktAllEXEC(QStringLiteral("supportticket"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://h.invalid/t"))});

    file(QStringLiteral("Zy/ZYCONF32.EXE"));
    // Installed after ZYCONF32.EXE exists, so every check passes and only the start itself fails;
    // the entry fktVBEXEC then raises VbError.
    FailingLauncher failing;
    EXPECT_THROW(allg.fktVBEXEC(QStringLiteral("zyconfig")), VbError);
}

TEST_F(OutsidePrograms, ManualAtItsDestination)
{
    allg.fktVBAllHelp(QStringLiteral("PERS_ein"));
    EXPECT_EQ(zypdf::viewerWindow(), nullptr);
    EXPECT_TRUE(prompts.messages.empty());

    const QString manual = root + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    demo::writeManual(manual);
    // Pages are one-based positions in the manual's topic list: a topic at index 3 is shown on
    // page 4; PERS expects page 1 and test_destination page 0.
    const QStringList topics = demo::manualTopics();
    const struct {
        QString topic;
        int page;
    } cases[] = {{QStringLiteral("PERS"), 1},
                 {QStringLiteral("PERS_ein"), static_cast<int>(topics.indexOf(QStringLiteral("PERS_ein"))) + 1},
                 {QStringLiteral("PERS_Abschläge"), static_cast<int>(topics.indexOf(QStringLiteral("PERS_Abschläge"))) + 1},
                 {QStringLiteral("test_destination"), 0}};
    for (const auto &c : cases) {
        fktAllHelp(c.topic);
        ASSERT_NE(zypdf::viewerWindow(), nullptr);
        EXPECT_EQ(zypdf::shownFile(), manual);
        EXPECT_EQ(zypdf::shownPage(), c.page) << c.topic.toStdString();
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(launcher.started.empty());
}

} // namespace

#include "outside_test.moc"
