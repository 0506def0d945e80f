#pragma once

namespace zy {
class frmPersonal;
}

namespace zy::personal {

// The buttons of fields and the town buttons open their catalogue picker with the
// window's target fields per slot; the benefit grid's record takes the bank.
void connectCatalogueButtons(frmPersonal *form);

} // namespace zy::personal
