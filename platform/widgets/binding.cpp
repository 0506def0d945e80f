#include "platform/widgets/binding.h"

#include <QVariant>
#include <QWidget>

namespace zy::widgets {

QWidget *bindControl(QWidget *control, const QString &column, const QString &tag)
{
    control->setObjectName(column);
    control->setProperty(kTagProperty, tag);
    return control;
}

QString controlTag(const QWidget *control)
{
    const QVariant tag = control->property(kTagProperty);
    return tag.isValid() ? tag.toString() : QString();
}

} // namespace zy::widgets
