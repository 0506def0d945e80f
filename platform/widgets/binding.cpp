#include "platform/widgets/binding.h"

#include "platform/locale.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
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

constexpr const char *kCaptionProperty = "FieldCaption";

// The layout, at any depth below root, that holds the widget itself.
QLayout *layoutHolding(QLayout *root, const QWidget *widget)
{
    if (!root)
        return nullptr;
    if (root->indexOf(widget) >= 0)
        return root;
    for (int i = 0; i < root->count(); ++i)
        if (QLayout *found = layoutHolding(root->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// The caption a widget beside a field gives it: a label's text, or the text of a check
// box that switches the field on ("nur beschäftigte am"); empty for any other widget.
QString captionText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelCaption(label);
    if (const auto *box = qobject_cast<const QCheckBox *>(widget))
        return box->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed();
    return {};
}

// The caption of the widget that stands just before the field in its layout row; first
// tells whether nothing at all stands before it (then a caption may stand before its box).
QString captionBefore(const QWidget *widget, bool &first)
{
    first = false;
    const QWidget *holder = widget->parentWidget();
    QLayout *layout = holder ? layoutHolding(holder->layout(), widget) : nullptr;
    if (!layout)
        return {};
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        return captionText(form->labelForField(const_cast<QWidget *>(widget)));
    const int index = layout->indexOf(widget);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (const QLayoutItem *item = grid->itemAtPosition(row, c); item && item->widget())
                return captionText(item->widget());
        first = true;
        return {};
    }
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->direction() == QBoxLayout::LeftToRight) {
        for (int i = index - 1; i >= 0; --i)
            if (const QLayoutItem *item = box->itemAt(i); item->widget())
                return captionText(item->widget());
        first = true;
    }
    return {};
}

} // namespace

QString labelCaption(const QLabel *label)
{
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString fieldCaption(const QWidget *control)
{
    if (!control)
        return {};
    if (const QWidget *top = control->window()) {
        const auto labels = top->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            // The buddy may be the box that holds the field beside a button of its own.
            if (label->buddy() && (label->buddy() == control || label->buddy()->isAncestorOf(control)))
                if (const QString text = labelCaption(label); !text.isEmpty())
                    return text;
    }
    bool first = false;
    QString beside = captionBefore(control, first);
    // A field that opens a row box of its own (a field with its button) takes the
    // caption before that box.
    if (beside.isEmpty() && first && control->parentWidget() && !control->parentWidget()->isWindow())
        beside = captionBefore(control->parentWidget(), first);
    if (!beside.isEmpty())
        return beside;
    if (const QString own = control->property(kCaptionProperty).toString(); !own.isEmpty())
        return own;
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    return control->toolTip();
}

void setFieldCaption(QWidget *control, const QString &caption) { control->setProperty(kCaptionProperty, caption); }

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
