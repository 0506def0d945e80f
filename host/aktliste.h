#pragma once
#include "host/hostdispatcher.h"

#include <optional>

namespace zy::host {

// The actions lists of the customer library: "fktDebAktListe(kind,\"filter\",\"sort\")".
// Only its three forms are accepted (a present, a period, a customer or prospect); their
// values are taken out of the filter and bound, the statement is ours. Anything else
// gives nothing.
std::optional<HostReport> debAktListeReport(const HostCall &call);

} // namespace zy::host
