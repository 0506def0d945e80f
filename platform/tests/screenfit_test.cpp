/*
 * Checks that after keepWindowsOnScreen has been called, every widget or dialog shown ends with
 * its frame inside the primary screen's available geometry. Each case builds a fresh window, sizes
 * it, may move it, and may give it a layout whose minimum size is larger than the screen. It then
 * shows the window and checks the frame. Next it hides the window, moves it past the lower right
 * of the area and shows it again. This proves the fit is applied on every show, not only the
 * first.
 */
#include "platform/widgets/screenfit.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zy::widgets;

// Every window shown lies wholly inside the work area of its screen, whatever size and
// place it was given and whatever its layout asks for.
TEST(ScreenFit, ShownWindowsLieWhollyOnTheScreen)
{
    // This call must come before the first show below, because every check assumes the fit already
    // applies to each window shown afterwards.
    keepWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *name;
        QSize size;
        std::optional<QPoint> at;
        QSize layoutMinimum;
        bool dialog;
    } cases[] = {
        {"fits, placed by the system", {400, 300}, std::nullopt, {}, false},
        {"too large", area.size() + QSize(600, 400), std::nullopt, {}, false},
        {"too large, placed", area.size() + QSize(10, 10), QPoint(area.right() - 50, area.top() + 20), {}, false},
        {"over the right and lower edge", {300, 200}, area.bottomRight() - QPoint(100, 50), {}, false},
        {"over the left and upper edge", {300, 200}, area.topLeft() - QPoint(100, 80), {}, false},
        {"layout larger than the screen", {200, 200}, std::nullopt, area.size() + QSize(300, 300), false},
        {"dialog over the edge", {300, 200}, area.bottomRight(), {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.dialog ? new QDialog : new QWidget);
        if (c.layoutMinimum.isValid()) {
            auto *content = new QLabel(QStringLiteral("Inhalt"));
            content->setMinimumSize(c.layoutMinimum);
            (new QVBoxLayout(w.get()))->addWidget(content);
        }
        w->resize(c.size);
        if (c.at)
            w->move(*c.at);
        w->show();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                                                        << w->frameGeometry().width() << "x"
                                                        << w->frameGeometry().height();
        // The size is compared only when the requested size fits the area and no layout minimum
        // could enlarge it. For example, 400x300 must stay 400x300, while the too-large cases may
        // be shrunk.
        if (c.size.width() <= area.width() && c.size.height() <= area.height() && !c.layoutMinimum.isValid()) {
            EXPECT_EQ(w->size(), c.size) << "a window that fits keeps its size";
        }
        // Shown again after the program moved it off the screen.
        w->hide();
        // With right()+200 and bottom()+200 the whole window lies beyond the area, so the next
        // check fails unless showing it moves it back.
        w->move(area.right() + 200, area.bottom() + 200);
        w->show();
        EXPECT_TRUE(area.contains(w->frameGeometry()));
    }
}
