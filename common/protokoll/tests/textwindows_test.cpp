#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "platform/variant.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace zy;

namespace {

// A calling window with two text controls, as the master-record window has them.
struct Caller {
    Caller()
    {
        auto *page = new QWidget(&window);
        sachen = new QPlainTextEdit(page);
        sachen->setObjectName(QStringLiteral("sachen"));
        name = new QLineEdit(page);
        name->setObjectName(QStringLiteral("name"));
    }
    QWidget window;
    QPlainTextEdit *sachen;
    QLineEdit *name;
};

} // namespace

class TextGross : public WindowTest {
protected:
    void TearDown() override
    {
        frmTextCaller = nullptr;
        strTextCtl.clear();
        WindowTest::TearDown();
    }
};

TEST_F(TextGross, EditedTextGoesBackIntoTheCallersControl)
{
    Caller caller;
    caller.sachen->setPlainText(QStringLiteral("Schlüssel"));
    strTextCtl = QStringLiteral("sachen");
    frmTextCaller = &caller.window;
    fktAllTextGross(caller.sachen->toPlainText());

    frmTextGross *window = frmTextGross::loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Text"));
    EXPECT_TRUE(window->TextFeld()->font().bold());
    EXPECT_EQ(window->TextFeld()->toPlainText(), QStringLiteral("Schlüssel"));

    window->TextFeld()->setPlainText(QStringLiteral("Schlüssel\nArbeitsschuhe Größe 44"));
    EXPECT_EQ(caller.sachen->toPlainText(), QStringLiteral("Schlüssel")) << "only closing hands the text back";
    window->close();
    EXPECT_EQ(caller.sachen->toPlainText(), QStringLiteral("Schlüssel\nArbeitsschuhe Größe 44"));
    EXPECT_EQ(frmTextCaller, nullptr);
    EXPECT_EQ(frmTextGross::loaded(), nullptr);

    // Without a caller the next window writes nowhere.
    fktAllTextGross(QStringLiteral("anders"));
    frmTextGross::loaded()->close();
    EXPECT_EQ(caller.sachen->toPlainText(), QStringLiteral("Schlüssel\nArbeitsschuhe Größe 44"));
}

TEST_F(TextGross, OneLineControlsAndMissingControls)
{
    Caller caller;
    frmTextCaller = &caller.window;
    strTextCtl = QStringLiteral("name");
    fktAllTextGross(vb::Null());
    EXPECT_EQ(frmTextGross::loaded()->TextFeld()->toPlainText(), QString()) << "Null shows as empty";
    frmTextGross::loaded()->TextFeld()->setPlainText(QStringLiteral("Weiß"));
    frmTextGross::loaded()->close();
    EXPECT_EQ(caller.name->text(), QStringLiteral("Weiß"));

    // A control the caller does not have: nothing written, the caller is cleared all the same.
    frmTextCaller = &caller.window;
    strTextCtl = QStringLiteral("fehlt");
    fktAllTextGross(12.5);
    EXPECT_EQ(frmTextGross::loaded()->TextFeld()->toPlainText(), QStringLiteral("12,5"));
    frmTextGross::loaded()->close();
    EXPECT_EQ(frmTextCaller, nullptr);
    EXPECT_EQ(caller.name->text(), QStringLiteral("Weiß"));

    // A caller that went away meanwhile is no caller.
    auto gone = std::make_unique<Caller>();
    frmTextCaller = &gone->window;
    strTextCtl = QStringLiteral("sachen");
    fktAllTextGross(QStringLiteral("x"));
    gone.reset();
    frmTextGross::loaded()->close();
    EXPECT_EQ(frmTextCaller, nullptr);
}

TEST_F(TextGross, ASecondCallReusesTheOpenWindow)
{
    fktAllTextGross(QStringLiteral("eins"));
    frmTextGross *first = frmTextGross::loaded();
    fktAllTextGross(QStringLiteral("zwei"));
    EXPECT_EQ(frmTextGross::loaded(), first);
    EXPECT_EQ(first->TextFeld()->toPlainText(), QStringLiteral("zwei"));
}

class BlackScreen : public WindowTest {};

TEST_F(BlackScreen, AnyKeyOrTheButtonClosesIt)
{
    frmBlackScreen *window = frmBlackScreen::instance();
    window->show();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool)) << "no task-bar entry";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->closeButton()->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));

    // A key while the button has the focus still reaches the window first.
    window->closeButton()->setFocus();
    QTest::keyClick(window->closeButton(), Qt::Key_A);
    EXPECT_EQ(frmBlackScreen::loaded(), nullptr);
    flushDeletes();

    window = frmBlackScreen::instance();
    window->show();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(frmBlackScreen::loaded(), nullptr);
    flushDeletes();

    window = frmBlackScreen::instance();
    window->show();
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_EQ(frmBlackScreen::loaded(), nullptr);
}

// Keys typed while it covers the screen are its own, not those of the window the user
// was typing into, and the first closes it; afterwards that window has the keys again.
TEST_F(BlackScreen, TakesTheKeyboardFromTheWindowBehind)
{
    Caller behind;
    behind.window.show();
    behind.window.activateWindow();
    behind.name->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind.window));
    ASSERT_EQ(QApplication::focusWidget(), behind.name);

    frmBlackScreen::instance()->show();
    // A key goes where the keyboard is: to the grabber, else to the focused field.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_X);
    EXPECT_EQ(frmBlackScreen::loaded(), nullptr) << "the key closed it";
    EXPECT_TRUE(behind.name->text().isEmpty()) << "the window behind got no key";
    flushDeletes();

    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    behind.window.activateWindow();
    behind.name->setFocus();
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Y);
    EXPECT_EQ(behind.name->text(), QStringLiteral("y"));
}
