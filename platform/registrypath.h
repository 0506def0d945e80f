#pragma once
#include "platform/settings.h"
#include "platform/zyexport.h"

namespace zy {

// The key under which Registry keeps a value in registry.ini, for a writer that makes the
// whole file itself (a set-up that puts it in place with other files at once).
ZY_EXPORT QString registryKeyPath(Registry::Hive hive, const QString &key, const QString &name);

} // namespace zy
