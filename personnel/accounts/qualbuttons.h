#pragma once

namespace zy {
class frmPersonal;
}

namespace zy::personal {

// The master-record window's qualification buttons: ctlQKat opens the person's tree,
// ctlQSchl asks the host for its key-based assignment.
void connectQualificationButtons(frmPersonal *form);

} // namespace zy::personal
