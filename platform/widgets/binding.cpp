#include "platform/widgets/binding.h"

#include "platform/locale.h"

#include <QHash>
#include <QLineEdit>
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
    // A date typed into a text field shows, once it is done, as the date it is stored as.
    if (tag == QLatin1String("DBDate"))
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
                if (const std::optional<QDate> d = typedDate(edit->text()))
                    if (edit->text() != dateText(*d))
                        edit->setText(dateText(*d));
            });
    return control;
}

QString controlTag(const QWidget *control)
{
    return tags().value(control);
}

} // namespace zy::widgets
