#include "platform/widgets/rowchoice.h"

#include <QAbstractItemView>
#include <QEvent>

namespace zy::widgets {

namespace {

class NoRowOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The view picks its first row on focus only while no current index was ever set
        // since its rows were last reset: setting none counts as set.
        if (event->type() == QEvent::FocusIn)
            if (auto *view = qobject_cast<QAbstractItemView *>(watched);
                view && view->selectionModel() && !view->currentIndex().isValid())
                view->setCurrentIndex(QModelIndex());
        return false;
    }
};

} // namespace

void currentOnlyWhenChosen(QAbstractItemView *view)
{
    static const char *const installed = "zyCurrentOnlyWhenChosen";
    if (!view || view->property(installed).toBool())
        return;
    view->setProperty(installed, true);
    view->installEventFilter(new NoRowOnFocus(view));
}

} // namespace zy::widgets
