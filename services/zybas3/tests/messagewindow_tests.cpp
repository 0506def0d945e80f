/*
 * Tests the shared message window through Misc::fktMsg, the way other libraries drive it. The
 * window is one per process, so SetUp and TearDown reset it to its design state: hidden, timer
 * stopped, bar hidden at range 0..100 and value 0, and the label empty. Without this reset, a
 * shown bar or a running timer would carry into the next test. The hide timer is fired by invoking
 * its timeout signal instead of waiting 2000 ms.
 */
#include "services/zybas3/messagewindow.h"
#include "services/zybas3/misc.h"

#include "platform/variant.h"
#include "platform/vberror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using zy::bas3::MessageWindow;
using zy::bas3::Misc;

namespace {

// The window is one per process: every test starts from its design state.
class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win.hide();
        win.hideTimer()->stop();
        win.progressBar()->hide();
        win.progressBar()->setRange(0, 100);
        win.progressBar()->setValue(0);
        win.label()->clear();
    }
    void TearDown() override { SetUp(); }

    // Without a value the call is a notice; with one, even 0 or Empty, it is a progress call.
    static void msg(const QString &text) { Misc::instance().fktMsg(text); }
    static void msg(const QString &text, const QVariant &prog) { Misc::instance().fktMsg(text, prog); }

    // What the timer does when its 2000 ms are up, without waiting for them.
    void fireTimer() { ASSERT_TRUE(QMetaObject::invokeMethod(win.hideTimer(), "timeout")); }

    // The same integer arithmetic as the window's own centring; it needs a primary screen.
    QPoint centred() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.x() + (screen.width() - win.width()) / 2,
                screen.y() + (screen.height() - win.height()) / 2};
    }

    // Fields are set in declaration order, and bar and timer stay valid because the window is
    // never deleted.
    MessageWindow &win = MessageWindow::instance();
    QProgressBar *bar = win.progressBar();
    QTimer *timer = win.hideTimer();
};

} // namespace

TEST_F(MessageWindowTest, DesignOfTheWindow)
{
    EXPECT_EQ(win.objectName(), QStringLiteral("frmMessage"));
    // 10860 × 930 twips divided by 15 gives 724 × 62 pixels; the bar's 120, 600, 10575, 255 give
    // 8, 40, 705, 17.
    EXPECT_EQ(win.size(), QSize(724, 62));
    EXPECT_TRUE(win.windowFlags().testFlags(Qt::FramelessWindowHint | Qt::Tool));
    // Showing it must not take the focus from the user's window. Neither the
    // offscreen platform nor an X server without a window manager shows that in
    // behaviour, so the settings themselves are checked.
    EXPECT_TRUE(win.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(win.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(win.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(win.label()->geometry(), QRect(0, 0, 724, 62));
    EXPECT_TRUE(win.label()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(win.label()->font().pointSize(), 12);
    EXPECT_EQ(win.label()->font().families().value(0), QStringLiteral("Tahoma"));
    EXPECT_EQ(bar->geometry(), QRect(8, 40, 705, 17));
    EXPECT_EQ(timer->interval(), 2000);
}

TEST_F(MessageWindowTest, NoticeShowsCentredWithoutBarAndHidesWhenTheTimerFires)
{
    // Leaves a shown bar, which the notice must hide.
    msg(QStringLiteral("Auftrag"), -10); // a bar left over from a progress run
    ASSERT_TRUE(bar->isVisible());

    msg(QString()); // a notice with empty text still shows the (empty) window
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(win.label()->text(), QString());
    EXPECT_FALSE(bar->isVisible());
    // The position is worked out again on each show.
    EXPECT_EQ(win.pos(), centred());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);

    // A second notice restarts the 2000 ms while the timer is running.
    msg(QStringLiteral("Datenverbindung wiederhergestellt"));
    EXPECT_EQ(win.label()->text(), QStringLiteral("Datenverbindung wiederhergestellt"));
    EXPECT_TRUE(timer->isActive());

    // The timeout slot hides the window and leaves the timer stopped.
    fireTimer();
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MessageWindowTest, ProgressRunSetsRangeThenValuesAndStopsPendingHide)
{
    msg(QStringLiteral("Hinweis"));
    ASSERT_TRUE(timer->isActive());

    // -10 sets the range to 0..10 with value 0, and stops the hide still pending from the notice.
    msg(QStringLiteral("Stundendaten laden"), -10);
    EXPECT_FALSE(timer->isActive()); // a progress caption stays
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(win.pos(), centred());
    EXPECT_EQ(win.label()->text(), QStringLiteral("Stundendaten laden"));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 0);

    msg(QStringLiteral("Stundendaten laden 3"), 3);
    EXPECT_EQ(win.label()->text(), QStringLiteral("Stundendaten laden 3"));
    EXPECT_EQ(bar->value(), 3);

    // Above the maximum: handed to the bar, which keeps its value (its own rule).
    msg(QStringLiteral("Stundendaten laden 11"), 11);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(bar->maximum(), 10);

    // Read as CLng reads it.
    msg(QStringLiteral("Stundendaten laden"), QStringLiteral("7"));
    EXPECT_EQ(bar->value(), 7);
    // 8.5 gives 8: CLng rounds a half to the even number.
    msg(QStringLiteral("Stundendaten laden"), 8.5);
    EXPECT_EQ(bar->value(), 8);

    EXPECT_FALSE(timer->isActive());
    // An empty text with a value hides the window and starts no timer.
    msg(QString(), 10); // end of the run
    EXPECT_FALSE(win.isVisible());
}

TEST_F(MessageWindowTest, ZeroShowsBarAtZeroWithoutChangingItsRange)
{
    // Only a negative value sets the range, so 0 keeps the design range of 0..100.
    msg(QStringLiteral("Drucken"), 0);
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);

    // After a run of 4 steps, 0 resets the value but keeps the maximum at 4.
    msg(QStringLiteral("Drucken"), -4);
    msg(QStringLiteral("Drucken"), 2);
    msg(QStringLiteral("Drucken"), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 4);
}

TEST_F(MessageWindowTest, EmptyTextWithValueHidesWhateverIsShown)
{
    msg(QStringLiteral("Hinweis"));
    msg(QString(), 0);
    EXPECT_FALSE(win.isVisible());

    msg(QStringLiteral("Laden"), -3);
    // Empty still counts as a value, so the window hides instead of showing an empty notice.
    msg(QStringLiteral(""), zy::vb::Empty());
    EXPECT_FALSE(win.isVisible());
}

TEST_F(MessageWindowTest, ValueThatIsNoNumberRaisesAndLeavesTheWindowAlone)
{
    // The value 2^40 does not fit a qint32 and gives overflow error 6.
    const struct {
        QVariant prog;
        int error;
    } cases[] = {{QStringLiteral("abc"), zy::VbError::TypeMismatch},
                 {zy::vb::Null(), zy::VbError::InvalidUseOfNull},
                 {QVariant::fromValue(qint64(1) << 40), 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        try {
            msg(QStringLiteral("Laden"), c.prog);
            ADD_FAILURE() << "no error raised";
        } catch (const zy::VbError &e) {
            EXPECT_EQ(e.number(), c.error);
        }
        // The value is converted before show() is called, so the window SetUp hid stays hidden and
        // its label stays empty.
        EXPECT_FALSE(win.isVisible());
        EXPECT_EQ(win.label()->text(), QString());
    }
}
