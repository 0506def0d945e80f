#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace zy::test {

// One run of a program of the build, to its end.
struct ProgramRun {
    int code = -1; // -1 when it crashed or did not end in time
    QString out, err;
};

// Runs `program` with the test's environment plus `environment` (installation folders
// and the like) and waits up to two minutes.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &environment = {});

} // namespace zy::test
