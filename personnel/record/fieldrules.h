#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QMimeData;
class QPoint;
class QWidget;

namespace zy {

class frmPersonal;

namespace personal {

// The window's focus hook: true on entering a field, false on leaving. Does nothing in
// this window.
ZY_EXPORT QVariant fktFeldMarkieren(bool entering);

// The help topic of a control of the window (a field, or a button of the bar); empty
// when it has none.
ZY_EXPORT QString helpTopic(frmPersonal *form, const QWidget *control);
// The mime format that the dragged help button carries its name in.
ZY_EXPORT QString helpDragFormat();
// A drop at a position of the window: the help button dropped on a control with a topic
// opens the manual there; anything else does nothing. True when the manual was asked for.
ZY_EXPORT bool helpDropped(frmPersonal *form, const QPoint &position, const QMimeData *data);

// The permit fields the clerk changed to a text that is neither a date, "U" nor empty,
// one refusal line each naming the field: the save stores none of the record then.
QStringList permitRefusals(frmPersonal *form);

// Refills the lists bank, fa and gemeinde from the codes already used.
ZY_EXPORT void refillBanks(frmPersonal *form);
ZY_EXPORT void refillTaxOffices(frmPersonal *form);
ZY_EXPORT void refillMunicipalities(frmPersonal *form);

// The checks and defaults of single fields, the Tab jumps between the pages, the
// cleared-date flag, the help drops, the list refills and the vacation buttons.
void connectFieldRules(frmPersonal *form);

} // namespace personal
} // namespace zy
