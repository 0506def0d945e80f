#include "common/modules.h"
#include "services/zybas3/misc.h"

namespace zy {

// ZyPers shows its notices in the one message window of ZyBAS3.
QVariant fktAllMsg(const QString &strMsgText, std::optional<QVariant> varProg)
{
    return bas3::Misc::instance().fktMsg(strMsgText, std::move(varProg));
}

} // namespace zy
