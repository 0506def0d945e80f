#pragma once
#include <QString>

namespace zy {

// The installed program: version, build and fix level. The support report writes them
// as "550.010.30"; the online update check looks for fixes of this version and build.
struct ProgramVersion {
    static constexpr int version = 550;
    static constexpr const char *build = "010";
    static constexpr int fix = 30;
    static QString text()
    {
        return QStringLiteral("%1.%2.%3").arg(version).arg(QLatin1String(build)).arg(fix);
    }
};

} // namespace zy
