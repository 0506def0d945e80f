#include "personnel/record/frmPersonal.h"
#include "host/mainwindow.h"
#include "hostfixture.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class MainWindowTest : public hosttest::HostDbTest {
protected:
    void serve()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

// The window's side of the requests: the status bar names what happened, a
// printed report is announced with its file.
TEST_P(MainWindowTest, ShowsSessionModulesAndWhatTheLibrariesAsked)
{
    ASSERT_TRUE(openSession());
    clsZyAllgemein allg;
    allg.setUser_strName(QStringLiteral("Anna Müller"));
    addPerson(1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(1990, 3, 1), 12.5);
    host::Installation in;
    in.daoConnect = QStringLiteral("ODBC;DSN=ZyDemo;PWD=Db!Geheim42");
    test::ScriptedPrompts prompts;
    host::MainWindow window(in);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tesk.Zy® 5.50"));
    const auto *label = window.findChild<QLabel *>(QStringLiteral("ctlSitzung"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Mandant: 1 | Benutzer: Anna Müller | Datenquelle: ZyDemo"));
    for (const char *module : {"Personal", "Debitoren", "Aufträge", "Chefmenü", "frmPersAngebote"}) {
        const auto *action = window.findChild<QAction *>(QString::fromUtf8(module));
        ASSERT_NE(action, nullptr) << module;
        EXPECT_EQ(action->isEnabled(), QByteArray(module) == "Personal") << module; // the others are not built yet
    }
    const auto *quit = window.findChild<QAction *>(QStringLiteral("Beenden"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->isEnabled());

    CommandChannel &channel = session().command();
    // The personnel area opens through its public class.
    channel.write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Personal\")"));
    serve();
    ASSERT_NE(frmPersonal::loaded(), nullptr);
    EXPECT_TRUE(frmPersonal::loaded()->isVisible());
    EXPECT_EQ(frmPersonal::loaded()->windowTitle(), QStringLiteral("Tesk.Zy Personalmenü"));
    EXPECT_TRUE(prompts.messages.empty());
    channel.write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Aufträge\")"));
    serve();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Unbekannte Host-Funktion: fktAllOpen(\"Aufträge\")"));

    channel.write(CommandKind::Selection, QStringLiteral("4711;1"));
    serve();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Auswahl: 4711;1"));

    session().sql = QStringLiteral("SELECT name, vorname FROM Zy.tblPers");
    channel.write(CommandKind::Report, QStringLiteral("Personalliste"));
    serve();
    EXPECT_EQ(channel.kind(), QStringLiteral("X"));
    const QString shown = window.statusBar()->currentMessage();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Bericht erstellt: ") + Paths::dataDir() + QStringLiteral("/Berichte/Personalliste_")))
        << shown.toStdString();
    const QString path = shown.mid(QStringLiteral("Bericht erstellt: ").size());
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Der Bericht „Personalliste“ wurde erstellt:\n") + path);
    QFile::remove(path);

    // A report that cannot be read is named with its reason.
    session().sql = QStringLiteral("SELECT * FROM Zy.tblGibtsNicht");
    channel.write(CommandKind::Report, QStringLiteral("Fehlerliste"));
    serve();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("Die Daten des Berichts „Fehlerliste“")));
    EXPECT_EQ(window.statusBar()->currentMessage(), prompts.messages[1].text);

    // Closing the window ends the session.
    window.close();
    EXPECT_TRUE(session().bolShutDown);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, testing::ValuesIn(test::engines()), test::engineName);
