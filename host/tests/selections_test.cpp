#include "common/modules.h"
#include "host/mainwindow.h"
#include "hostfixture.h"
#include "platform/widgets/zygridlist.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class HostSelections : public hosttest::HostDbTest {
protected:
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
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmBerufe"))
            catalogue = w;
    ASSERT_NE(catalogue, nullptr);
    auto *grid = catalogue->findChild<widgets::ZyGridList *>();
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->value(1, QStringLiteral("BeBez")).toString(), QStringLiteral("Maurer/in "));
    grid->setCurrentRow(1);
    emit grid->chosen(1);
    host.serve();
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0].first, QStringLiteral("A"));
    EXPECT_EQ(host.selections[0].second, QStringLiteral("Maurer/in;"));
    EXPECT_FALSE(catalogue->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostSelections, testing::ValuesIn(test::engines()), test::engineName);
