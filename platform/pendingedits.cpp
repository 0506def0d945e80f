#include "platform/pendingedits.h"

#include "platform/prompt.h"

#include <QAbstractItemView>

#include <QList>
#include <utility>

namespace zy {

namespace {

QList<std::pair<QString, PendingEdits>> &registry()
{
    static QList<std::pair<QString, PendingEdits>> windows;
    return windows;
}

} // namespace

bool PendingEdits::isPending() const
{
    if (!pending)
        return false;
    try {
        return pending();
    } catch (const std::exception &) {
        return true;
    }
}

bool settlePendingEdits(const PendingEdits &window)
{
    if (window.savesFirst && window.save)
        window.save();
    if (!window.isPending())
        return true;
    const QString title = window.title.isEmpty() ? Prompt::standardTitle() : window.title;
    switch (Prompt::message(QStringLiteral("Änderungen speichern?"), MsgIcon::Question, MsgButtons::YesNoCancel, title)) {
    case MsgResult::Yes:
        if (window.save)
            window.save();
        // The save tells its own failure; what it could not write stays in the window.
        return !window.isPending();
    case MsgResult::No:
        if (window.discard)
            window.discard();
        return true;
    default:
        return false;
    }
}

void registerPendingEdits(const QString &name, PendingEdits window)
{
    for (auto &entry : registry()) {
        if (entry.first == name) {
            entry.second = std::move(window);
            return;
        }
    }
    registry().append({name, std::move(window)});
}

bool settleAllPendingEdits()
{
    // A copy: a save may open or close windows that register.
    const auto windows = registry();
    for (const auto &entry : windows)
        if (!settlePendingEdits(entry.second))
            return false;
    return true;
}

void commitOpenEditor(QAbstractItemView *view)
{
    // An open cell editor is a direct child of the viewport; committing anything else does nothing.
    const auto children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children)
        if (editor->isVisible())
            QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
}

} // namespace zy
