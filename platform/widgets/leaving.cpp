#include "platform/widgets/leaving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <utility>

namespace zy::widgets {

namespace {

// A rule held until the mouse button that moved the focus is released.
class HeldRule : public QObject {
public:
    enum class When { BeforeTheRelease, AfterTheClick };

    HeldRule(QObject *context, When when, QAbstractButton *button, std::function<void()> rule)
        : QObject(context), m_when(when), m_button(button), m_rule(std::move(rule))
    {
        qApp->installEventFilter(this);
    }

    void runSoon()
    {
        QMetaObject::invokeMethod(
            this, [this] { run(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's own copy of a mouse event comes first; the widget's follows.
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        // The first press is the one that moved the focus, still on its way to the button.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && !m_pressSeen) {
            m_pressSeen = true;
            return false;
        }
        if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress
            && type != QEvent::MouseButtonDblClick)
            return false;
        // Released, or pressed again without a release ever reaching a widget: the rule
        // waits no longer.
        qApp->removeEventFilter(this);
        if (m_when == When::AfterTheClick)
            runSoon();
        else if (type == QEvent::MouseButtonRelease)
            runBeforeTheRelease(watched);
        else
            run();
        return false;
    }

private:
    void run()
    {
        std::function<void()> rule = std::exchange(m_rule, nullptr);
        deleteLater();
        if (rule)
            rule();
    }
    void runBeforeTheRelease(QObject *released)
    {
        // A button that takes no focus (a tool button) leaves the focus to what holds it;
        // the release goes to the button pressed all the same.
        const QPointer<QAbstractButton> button = m_button ? m_button.data() : qobject_cast<QAbstractButton *>(released);
        const bool down = button && button->isDown();
        run();
        // A question's window took the focus, and with it the button's pressed state: the
        // release still clicks the button it was pressed on.
        if (down && button && button->isEnabled() && button->isVisible() && !button->isDown())
            button->setDown(true);
    }

    When m_when;
    QPointer<QAbstractButton> m_button;
    std::function<void()> m_rule;
    bool m_pressSeen = false;
};

} // namespace

void runLeaveRule(QObject *context, Qt::FocusReason reason, std::function<void()> rule)
{
    // While the focus-out is delivered, the focus already lies on what was pressed, or,
    // for a button that takes no focus, on a frame around it: the press is held either way.
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (reason == Qt::MouseFocusReason && (button || QApplication::mouseButtons() != Qt::NoButton))
        new HeldRule(context, HeldRule::When::BeforeTheRelease, button, std::move(rule));
    else if (rule)
        rule();
}

void runAfterLeaving(QObject *context, Qt::FocusReason reason, std::function<void()> rule)
{
    auto *held = new HeldRule(context, HeldRule::When::AfterTheClick, nullptr, std::move(rule));
    if (reason != Qt::MouseFocusReason) {
        qApp->removeEventFilter(held);
        held->runSoon();
    }
}

} // namespace zy::widgets
