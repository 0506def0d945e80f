/*
 * Keeps top-level windows inside their screen's work area. keepWindowsOnScreen installs one
 * application-wide filter that calls fitWindowToScreen whenever a window, dialog or sheet is
 * shown. fitWindowToScreen shrinks the window to the work area less its frame, then moves the
 * frame inside, but only for a window the program placed. frameOf supplies that frame, with a
 * guess before the window manager has framed the window.
 */
#include "platform/widgets/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zy::widgets {

namespace {

// The frame the window manager puts around a window; until the window manager has framed
// the window it is not known, and a usual title bar and border are assumed.
QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // Zero margins are kept for a frameless window or the offscreen platform, where no frame will
    // come.
    if (!known.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint)
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return known;
    return QMargins(4, 30, 4, 4);
}

class ScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
                fitWindowToScreen(w);
        }
        return false;
    }
};

} // namespace

void fitWindowToScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // A screen too small for even the frame leaves the window as it is.
    if (room.width() <= 0 || room.height() <= 0)
        return;
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize fitted = window->size().boundedTo(room);
        // Otherwise resize would stop at the minimum: minimum 900×600 in room 800×700 becomes
        // 800×600.
        if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
            window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(fitted);
    }
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    // A window's position is that of its frame.
    const QSize outer = window->size().grownBy(frame);
    // The max keeps std::clamp's upper bound from falling below its lower bound, so a frame wider
    // than the area is pinned at the left edge.
    const QPoint at(std::clamp(window->x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())),
                    std::clamp(window->y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    if (at != window->pos())
        window->move(at);
}

void keepWindowsOnScreen()
{
    // The static pointer keeps a second call from installing a second filter.
    static ScreenFit *fit = nullptr;
    if (fit || !qApp)
        return;
    fit = new ScreenFit(qApp);
    qApp->installEventFilter(fit);
}

} // namespace zy::widgets
