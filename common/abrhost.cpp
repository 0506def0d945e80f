#include "common/session.h"
#include "common/tempdb.h"
#include "services/zyabr/clsZyAbr.h"

namespace zy {

namespace {

// The payroll reader reads the base folder and opens the temporary database through
// the session of this library; set as soon as the library is loaded.
const bool kAbrHostSet = [] {
    setAbrHost({[](int row) { return session().psyValue(row); }, [] { return fktTempDBOpen(QStringLiteral("ZyAbrTemp")); }});
    return true;
}();

} // namespace

} // namespace zy
