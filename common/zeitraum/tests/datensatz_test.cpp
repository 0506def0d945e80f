/*
 * Tests the record-range dialog, first directly and then through fktAllDatensatz with a runner
 * installed. The run helper puts a marker into the shared answer, installs a runner that shows the
 * dialog and plays the user's part, and returns what remains in datensatzBereich(). The tests type
 * and click through QTest so that the same signals fire as for a user. TearDown removes the
 * runner, so no later test is left with it.
 */
#include "common/zeitraum/datensatz.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using zy::DatensatzBereich;
using zy::datensatzBereich;
using zy::fktAllDatensatz;
using zy::frmDatensatz;

namespace {

// Selecting all first makes the typed text replace whatever fktStart put in the box; keyClicks
// emits textEdited, as real typing does.
void type(QLineEdit *box, const char *text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(text));
}

// A real mouse click, so clicked fires and weiter runs.
void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
// A radio button reacts to a click on its mark, not on the empty space the layout gives it.
void choose(QRadioButton *option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2)); }

// fktAllDatensatz with the user's part played by `act` on the shown dialog instead of exec().
class Datensatz : public ::testing::Test {
protected:
    void TearDown() override { frmDatensatz::setRunner(nullptr); }

    // The answer (-1, -1) cannot come from the dialog, so any other result shows that fktStart or
    // weiter wrote it. The runner captures this fixture's fields by reference and is called within
    // fktAllDatensatz.
    DatensatzBereich run(qint32 von, qint32 bis, std::function<void(frmDatensatz &)> act)
    {
        datensatzBereich() = {-1, -1};
        ran = false;
        frmDatensatz::setRunner([&](frmDatensatz &dialog) {
            ran = true;
            dialog.show();
            act(dialog);
            // Records whether the action closed the dialog; the check expects every closing to
            // hide it.
            stillVisible = dialog.isVisible();
        });
        fktAllDatensatz(von, bis);
        // Confirms that the runner was used instead of exec().
        EXPECT_TRUE(ran);
        return datensatzBereich();
    }

    bool ran = false;
    bool stillVisible = false;
};

TEST_F(Datensatz, WindowCaptionChoicesAndButton)
{
    frmDatensatz dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Datensätze wählen"));
    EXPECT_EQ(dialog.optAktuellen()->text(), QStringLiteral("aktuellen"));
    EXPECT_EQ(dialog.optVonBis()->text(), QStringLiteral("von - bis"));
    EXPECT_EQ(dialog.optAlle()->text(), QStringLiteral("alle"));
    EXPECT_EQ(dialog.Command1()->text(), QStringLiteral("Weiter"));
    EXPECT_EQ(dialog.von()->objectName(), QStringLiteral("von"));
    EXPECT_EQ(dialog.bis()->objectName(), QStringLiteral("bis"));
    // The constructor's flags leave out both the minimise and the maximise button.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(Datensatz, StartStates)
{
    struct Start {
        qint32 von, bis;
        bool aktuellenEnabled;
        // A pointer to the accessor of the choice that should end up checked.
        QRadioButton *(frmDatensatz::*selected)() const;
        const char *vonText;
        const char *bisText;
    };
    const std::vector<Start> cases = {
        {4711, 4711, true, &frmDatensatz::optAktuellen, "4711", "4711"},
        {0, 17, true, &frmDatensatz::optAktuellen, "0", "17"},
        {0, 0, false, &frmDatensatz::optVonBis, "", ""},
    };
    for (const Start &c : cases) {
        SCOPED_TRACE(testing::Message() << c.von << "," << c.bis);
        frmDatensatz dialog;
        // Text left from earlier use must not survive the set-up.
        dialog.von()->setText(QStringLiteral("99"));
        dialog.optAlle()->setChecked(true);
        dialog.fktStart(c.von, c.bis);
        EXPECT_EQ(datensatzBereich().lngVon, c.von);
        EXPECT_EQ(datensatzBereich().lngBis, c.bis);
        EXPECT_EQ(dialog.optAktuellen()->isEnabled(), c.aktuellenEnabled);
        // Calls that accessor on this dialog.
        EXPECT_TRUE((dialog.*c.selected)()->isChecked());
        EXPECT_EQ(dialog.von()->text(), QString::fromUtf8(c.vonText));
        EXPECT_EQ(dialog.bis()->text(), QString::fromUtf8(c.bisText));
    }
}

TEST_F(Datensatz, TypingInABoxSelectsTheRange)
{
    for (auto box : {&frmDatensatz::von, &frmDatensatz::bis}) {
        frmDatensatz dialog;
        // The start (5, 5) checks "aktuellen", so the range choice can only be checked by the
        // typing.
        dialog.fktStart(5, 5);
        dialog.show();
        type((dialog.*box)(), "6");
        EXPECT_TRUE(dialog.optVonBis()->isChecked());
    }
}

// Each case plays its action, then clicks Weiter and compares the answer.
TEST_F(Datensatz, AnswersOfWeiter)
{
    struct Answer {
        const char *name;
        qint32 von, bis;
        std::function<void(frmDatensatz &)> act;
        DatensatzBereich want;
    };
    // With the current record chosen, lngVon is 0 and lngBis is the start value, whatever was
    // typed. A value too large for a box counts as 0, while the other box keeps the value fktStart
    // put there.
    const std::vector<Answer> cases = {
        {"current record confirmed unchanged", 4711, 4711, [](frmDatensatz &) {}, {0, 4711}},
        {"current record after typing and choosing it again", 4711, 4711,
         [](frmDatensatz &d) {
             type(d.bis(), "9000");
             choose(d.optAktuellen());
         },
         {0, 4711}},
        {"typed range", 4711, 4711,
         [](frmDatensatz &d) {
             type(d.von(), "100");
             type(d.bis(), "200");
         },
         {100, 200}},
        {"range on an empty start", 0, 0,
         [](frmDatensatz &d) {
             type(d.von(), "3");
             type(d.bis(), "9");
         },
         {3, 9}},
        {"range with empty boxes", 0, 0, [](frmDatensatz &) {}, {0, 0}},
        {"not numeric counts 0", 4711, 4711,
         [](frmDatensatz &d) {
             type(d.von(), "abc");
             type(d.bis(), "20");
         },
         {0, 20}},
        {"too large counts 0", 4711, 4711,
         [](frmDatensatz &d) { type(d.von(), "99999999999"); },
         {0, 4711}},
        {"all", 4711, 4711, [](frmDatensatz &d) { choose(d.optAlle()); }, {0, 0}},
    };
    for (const Answer &c : cases) {
        SCOPED_TRACE(c.name);
        const DatensatzBereich got = run(c.von, c.bis, [&](frmDatensatz &d) {
            c.act(d);
            click(d.Command1());
        });
        EXPECT_EQ(got.lngVon, c.want.lngVon);
        EXPECT_EQ(got.lngBis, c.want.lngBis);
        // Weiter accepts, and accepting hides the dialog.
        EXPECT_FALSE(stillVisible);
    }
}

TEST_F(Datensatz, ClosingWithoutWeiterKeepsTheStartValues)
{
    // Closing with the frame or with Escape rejects the dialog. Return in a box confirms nothing,
    // because the button is not auto-default, so the test closes the dialog after it.
    const std::vector<std::pair<const char *, std::function<void(frmDatensatz &)>>> closings = {
        {"frame", [](frmDatensatz &d) { d.close(); }},
        {"escape after typing", [](frmDatensatz &d) {
             type(d.von(), "1");
             choose(d.optAlle());
             QTest::keyClick(&d, Qt::Key_Escape);
         }},
        {"return in a box", [](frmDatensatz &d) {
             type(d.von(), "1");
             QTest::keyClick(d.von(), Qt::Key_Return);
             d.close();
         }},
    };
    for (const auto &[name, closeIt] : closings) {
        SCOPED_TRACE(name);
        // The start values (4711, 4712) were stored by fktStart and must come back unchanged.
        const DatensatzBereich got = run(4711, 4712, closeIt);
        EXPECT_EQ(got.lngVon, 4711);
        EXPECT_EQ(got.lngBis, 4712);
        EXPECT_FALSE(stillVisible);
    }
}

} // namespace
