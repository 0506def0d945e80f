#pragma once
#include "database/procedures/registry.h"
#include "platform/zyexport.h"

#include <functional>

namespace zy::dispo {

// How the transfer calls the stored procedures; tests put a failing call in its place.
using ProcedureCall = std::function<db::ProcResult(const QSqlDatabase &, const QString &, const db::ProcArgs &)>;
// An empty call restores the registry's.
ZY_EXPORT void setProcedureCall(ProcedureCall call);

} // namespace zy::dispo
