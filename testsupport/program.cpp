/*
 * Runs programs, and this test binary itself, as child processes. runProgram and runTestProcesses
 * share finish(), which waits up to kWaitMs and kills a child that overruns. runTestProcesses
 * starts every child before waiting on any, giving each one the path of a shared temporary folder
 * and the number of children. In each child, startTogether uses marker files in that folder as a
 * barrier.
 */
#include "testsupport/program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <memory>

namespace zy::test {

namespace {

// 120000 ms, the two minutes that runProgram promises.
constexpr int kWaitMs = 120000;
const char *const kBarrier = "ZY_TEST_BARRIER";
const char *const kBarrierCount = "ZY_TEST_BARRIER_COUNT";

QProcessEnvironment environmentWith(const QMap<QString, QString> &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

// After a timeout the child is killed and reaped. Its output is still read, but code is -1, as it
// is for a crash.
ProgramRun finish(QProcess &p)
{
    const bool ended = p.waitForFinished(kWaitMs);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment,
                      const std::function<void()> &inChild)
{
    QProcess p;
    p.setProcessEnvironment(environmentWith(environment));
    if (inChild)
        p.setChildProcessModifier(inChild);
    p.start(program, arguments);
    return finish(p);
}

// Each environment map is copied by the loop, so the inserts leave the caller's list untouched.
// The barrier folder lives until every child has been finished.
std::vector<ProgramRun> runTestProcesses(const QString &test, const QList<QMap<QString, QString>> &environments)
{
    QTemporaryDir barrier;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (QMap<QString, QString> environment : environments) {
        environment.insert(QStringLiteral("ZY_TEST_PROCESS"), QStringLiteral("1"));
        environment.insert(QLatin1String(kBarrier), barrier.path());
        environment.insert(QLatin1String(kBarrierCount), QString::number(environments.size()));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environmentWith(environment));
        // --gtest_filter makes each child run only the one named test.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        processes.push_back(std::move(p));
    }
    std::vector<ProgramRun> runs;
    for (auto &p : processes)
        runs.push_back(finish(*p));
    return runs;
}

bool isTestProcess() { return qEnvironmentVariableIsSet("ZY_TEST_PROCESS"); }

// Each arrival creates "<step>.<pid>"; the wait ends once the step's files plus any "left.*" files
// reach the count. With a count of 3, for example, two arrivals and one exited process release the
// third.
void startTogether(const QString &step)
{
    static const QString path = qEnvironmentVariable(kBarrier);
    if (path.isEmpty())
        return;
    const QDir dir(path);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto mark = [&dir, &pid](const QString &name) {
        QFile f(dir.filePath(name + QLatin1Char('.') + pid));
        return f.open(QIODevice::WriteOnly);
    };
    // A process that ends (a failed assertion ends its test) is no longer waited for.
    static const bool leaves = std::atexit([] {
        QFile f(QDir(path).filePath(QStringLiteral("left.") + QString::number(QCoreApplication::applicationPid())));
        (void)f.open(QIODevice::WriteOnly);
    }) == 0;
    Q_UNUSED(leaves);
    if (!mark(step))
        return;
    const qsizetype count = qEnvironmentVariableIntValue(kBarrierCount);
    const QStringList arrived{step + QStringLiteral(".*"), QStringLiteral("left.*")};
    // One that crashed leaves no mark: it is waited for a minute at most.
    const QDeadlineTimer deadline(60000);
    while (dir.entryList(arrived, QDir::Files).size() < count && !deadline.hasExpired())
        QThread::msleep(1);
}

} // namespace zy::test
