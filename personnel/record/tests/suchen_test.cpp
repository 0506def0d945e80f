/*
 * Checks that button 1 of a prepared record window opens the visible search window with its title,
 * and that no prompt appears. For each of the three person kinds, the search target hook must
 * return the matching view and right for the current personnel().personKind. The fixture resets
 * the search in TearDown before the record fixture ends the session.
 */
#include "common/personpicker.h"
#include "common/suchen/frmSuchen.h"
#include "common/suchen/suchen.h"
#include "common/waiting.h"
#include "recordfixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zy;

class RecordSearch : public RecordTest {
protected:
    void TearDown() override
    {
        suchenZuruecksetzen();
        RecordTest::TearDown();
    }
};

// "Suchen" of the button bar opens the search window on the current kind's view and right.
TEST_P(RecordSearch, TheSearchButtonOpensTheSearchOfTheCurrentKind)
{
    frmPersonal *form = preparedWindow();
    ASSERT_NE(form, nullptr);
    // A waiting command's button stays disabled, and click() on a disabled button does nothing, so
    // button 1 must not be waiting.
    EXPECT_FALSE(zy::isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_1")));
    test::ScriptedPrompts prompts;
    form->ctlComButton(1)->click();
    ASSERT_NE(suchFenster(), nullptr);
    EXPECT_TRUE(suchFenster()->isVisible());
    EXPECT_EQ(suchFenster()->windowTitle(), QStringLiteral("Mitarbeiter/Bewerber suchen"));
    ASSERT_TRUE(searchTargetHook());
    const struct {
        quint8 kind;
        const char *view;
        int right;
    } kinds[] = {{0, "Zy.qryPerSuche", 101}, {1, "Zy.qryBewSuche", 1}, {2, "Zy.qryKliSuche", 1}};
    for (const auto &k : kinds) {
        // The hook reads the kind each time it is called, so changing personKind between calls
        // switches the target.
        personnel().personKind = k.kind;
        const SearchTarget t = searchTargetHook()();
        EXPECT_EQ(t.searchView, QString::fromLatin1(k.view));
        EXPECT_EQ(t.right, k.right);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordSearch, testing::ValuesIn(test::engines()), test::engineName);
