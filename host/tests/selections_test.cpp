/*
 * Checks the host's "Auswahl" menu entries against every database engine the suite is instantiated
 * with. Each entry opens a catalogue for the host and hands the chosen value back. Tests seed rows
 * through db::exec or test::insertRow and script prompt answers with ScriptedPrompts. Results are
 * read from FakeHost's recorded selections or from the main window's status bar.
 */
#include "common/modules.h"
#include "personnel/accounts/frmQualKat.h"
#include "host/mainwindow.h"
#include "hostfixture.h"
#include "platform/widgets/zygridlist.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class HostSelections : public hosttest::HostDbTest {
protected:
    // Windows are unloaded and deferred deletes flushed first, so widgets queued with deleteLater
    // are gone before the database fixture tears down.
    void TearDown() override
    {
        fktAllUnloadWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostDbTest::TearDown();
    }
};

} // namespace

// "Auswahl" → "Berufe": the occupation catalogue answers the host with "A" and the name.
TEST_P(HostSelections, OccupationsAnswerWithKindA)
{
    ASSERT_TRUE(openSession());
    // The trailing blank of "Maurer/in " matters: the answer checked below carries it trimmed,
    // with ";" appended.
    for (const char *name : {"Maurer/in ", "Maler/in"})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBKlassen (BeBez, BeKlasse) VALUES (?, ?)"),
                 {QString::fromUtf8(name), 4411});
    test::ScriptedPrompts prompts;
    {
        host::Installation in;
        host::MainWindow window(in);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("Auswahl"));
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("AuswahlBerufe")), nullptr);
    }
    const QList<host::HostModule> entries = host::hostSelections();
    const auto berufe = std::find_if(entries.begin(), entries.end(),
                                     [](const host::HostModule &e) { return e.name == QLatin1String("Berufe"); });
    ASSERT_NE(berufe, entries.end());

    test::FakeHost host;
    QWidget caller;
    session().frmCallingForm = &caller; // the entry opens for the host whatever was set before
    berufe->open();
    QWidget *catalogue = nullptr;
    // Searches for the catalogue by object name among the top-level windows, and the last match
    // wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmBerufe"))
            catalogue = w;
    ASSERT_NE(catalogue, nullptr);
    auto *grid = catalogue->findChild<widgets::ZyGridList *>();
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->value(1, QStringLiteral("BeBez")).toString(), QStringLiteral("Maurer/in "));
    grid->setCurrentRow(1);
    // The choice is emitted directly on the grid, and host.serve() collects the answer. That
    // answer is kind "A" with "Maurer/in;", after which the catalogue is hidden.
    emit grid->chosen(1);
    host.serve();
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0].first, QStringLiteral("A"));
    EXPECT_EQ(host.selections[0].second, QStringLiteral("Maurer/in;"));
    EXPECT_FALSE(catalogue->isVisible());
}

// "Qualifikationskatalog" opens the catalogue for the session's branch; "Kunden-
// qualifikationen…" asks for the customer, and closing shows the hand-back "E" in the
// status bar. A key-based assignment the library asks for is unknown to this host.
TEST_P(HostSelections, QualificationsOfTheCatalogueAndOfACustomer)
{
    ASSERT_TRUE(openSession());
    clsZyAllgemein().fktPsySet(16, 1, 1);
    const qint64 kid = test::insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", QStringLiteral("Technik")}, {"QualKOrder", 1}}, "QualKID");
    const qint64 nid = test::insertRow(conn, "tblQualNotes", {{"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualNText", QStringLiteral("nötig")}, {"QualNValue", 50}}, "QualNID");
    // Both qualifications are linked to customer 815, group 1. The status bar later lists them
    // alphabetically, Gabelstapler before Schweißen, each followed by a comma.
    for (const char *text : {"Schweißen", "Gabelstapler"}) {
        const qint64 qid = test::insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualText", QString::fromUtf8(text)}}, "QualID");
        test::insertRow(conn, "tblQualRefD", {{"SN", 1}, {"nr", 815}, {"gruppe", 1}, {"QualID", qid}, {"SNQ", 1}, {"QualNID", nid}, {"SNN", 1}, {"sessionid", 1}});
    }
    test::ScriptedPrompts prompts;
    host::Installation in;
    host::MainWindow window(in);
    // Five event passes let closes and posted commands be handled before the checks.
    const auto serve = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    auto *menu = window.findChild<QMenu *>(QStringLiteral("Auswahl"));
    ASSERT_NE(menu, nullptr);
    auto *catalogue = menu->findChild<QAction *>(QStringLiteral("AuswahlQualifikationskatalog"));
    auto *customer = menu->findChild<QAction *>(QString::fromUtf8("AuswahlKundenqualifikationen…"));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(customer, nullptr);

    catalogue->trigger();
    ASSERT_NE(frmQualKat::loaded(), nullptr);
    EXPECT_EQ(frmQualKat::loaded()->windowTitle(), QStringLiteral("Qualifikationen"));
    EXPECT_EQ(frmQualKat::loaded()->hiddenText("Fil"), QStringLiteral("1"));
    frmQualKat::loaded()->close();
    serve();

    // Cancelled at the number: nothing opens.
    prompts.answerInput(std::nullopt);
    customer->trigger();
    EXPECT_FALSE(frmQualKat::loaded()->isVisible());
    // The two answers are the customer number and its group, which together give the title "Kunde
    // 815.1". allAnswersUsed proves both prompts were asked.
    prompts.answerInput(QStringLiteral("815"));
    prompts.answerInput(QStringLiteral("1"));
    customer->trigger();
    EXPECT_TRUE(prompts.allAnswersUsed());
    ASSERT_TRUE(frmQualKat::loaded()->isVisible());
    EXPECT_EQ(frmQualKat::loaded()->windowTitle(), QStringLiteral("Kunde 815.1"));
    frmQualKat::loaded()->close();
    serve();
    EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromUtf8("Auswahl: Gabelstapler,Schweißen,"));

    // An unknown host function is reported only in the status bar; the empty prompts.messages
    // shows that no message box appeared.
    session().command().write(CommandKind::Function, QStringLiteral("fktPerBer(17,2)"));
    serve();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Unbekannte Host-Funktion: fktPerBer(17,2)"));
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostSelections, testing::ValuesIn(test::engines()), test::engineName);
