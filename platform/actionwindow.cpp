/*
 * Remembers the top-level window of the clerk's latest action. Every delivered event passes
 * through noteActionEvent: a mouse press, a key or a shortcut in any widget, or the showing of a
 * window, records that widget's window, with popups resolved to the window they came from and
 * prompts ignored. actionWindow returns the record only while that window is still visible.
 */
#include "platform/actionwindow.h"

#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

namespace zy {

namespace {

QPointer<QWidget> &noted()
{
    // A QPointer becomes null once its window is destroyed, so a deleted window is never returned.
    static QPointer<QWidget> window;
    return window;
}

bool isTransient(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

bool isPrompt(const QWidget *w)
{
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QInputDialog *>(w)
           || qobject_cast<const QProgressDialog *>(w);
}

// The window an input went to; a menu's or a list's popup stands for the window it opened from.
QWidget *windowOf(QWidget *widget)
{
    QWidget *w = widget->window();
    // Each popup or tooltip climbs to the window of its parent until a real window is reached;
    // without a parent, the transient window itself is rejected below.
    while (w && isTransient(w) && w->parentWidget())
        w = w->parentWidget()->window();
    // Message boxes, input dialogs and progress dialogs never replace the noted window, so a
    // message names the window the action came from.
    return w && !isTransient(w) && !isPrompt(w) ? w : nullptr;
}

} // namespace

QWidget *actionWindow()
{
    QWidget *w = noted();
    return w && w->isVisible() ? w : nullptr;
}

void noteActionEvent(QObject *receiver, const QEvent *event)
{
    if (!receiver || !receiver->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(receiver);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
        break;
    case QEvent::Show:
        if (!widget->isWindow())
            return;
        break;
    default:
        return;
    }
    if (QWidget *w = windowOf(widget))
        noted() = w;
}

} // namespace zy
