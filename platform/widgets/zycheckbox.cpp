/*
 * Holds the box's value as its check state, and reads and writes 0, 1 and 2 through value and
 * setValue.
 */
#include "platform/widgets/zycheckbox.h"

namespace zy::widgets {

ZyCheckBox::ZyCheckBox(QWidget *parent) : QCheckBox(parent) { setTristate(true); }

ZyCheckBox::ZyCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) { setTristate(true); }

int ZyCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

void ZyCheckBox::setValue(int value)
{
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Overriding the click's step keeps a click from ever reaching grey; from grey, a click ticks.
void ZyCheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

} // namespace zy::widgets
