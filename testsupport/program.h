#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zy::test {

// One run of a program of the build, to its end.
struct ProgramRun {
    int code = -1; // -1 when it crashed or did not end in time
    QString out, err;
};

// Runs `program` with the test's environment plus `environment` (installation folders
// and the like) and waits up to two minutes. `inChild` runs in the child process before
// the program starts (QProcess::setChildProcessModifier).
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QMap<QString, QString> &environment = {}, const std::function<void()> &inChild = {});

// Runs the test `test` ("Suite.Name") of this test program in separate processes at
// the same time, one a map of extra environment entries, and waits for all of them.
// Sharing a database file or folder is only real between processes: a process's
// POSIX locks and file names are shared by all its connections.
std::vector<ProgramRun> runTestProcesses(const QString &test, const QList<QMap<QString, QString>> &environments);

// Whether this process was started by runTestProcesses; such tests skip in the test
// program's own run.
bool isTestProcess();

// In a process of runTestProcesses: returns once every process of that run has got
// to the same `step`, so that what follows overlaps for real (start-up times differ
// by far more than a short test takes). Elsewhere it returns at once.
void startTogether(const QString &step = QStringLiteral("start"));

} // namespace zy::test
