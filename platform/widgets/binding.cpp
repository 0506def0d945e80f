#include "platform/widgets/binding.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

namespace zy::widgets {

namespace {

// The tags by control, so that the form routines, which ask every child of a window
// several times per record, need no property search by name.
QHash<const QObject *, QString> &tags()
{
    static QHash<const QObject *, QString> t;
    return t;
}

} // namespace

QWidget *bindControl(QWidget *control, const QString &column, const QString &tag)
{
    control->setObjectName(column);
    control->setProperty(kTagProperty, tag);
    if (!tags().contains(control))
        QObject::connect(control, &QObject::destroyed, [](QObject *gone) { tags().remove(gone); });
    tags().insert(control, tag);
    return control;
}

QString controlTag(const QWidget *control)
{
    return tags().value(control);
}

} // namespace zy::widgets
