#include "testsupport/program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

namespace zy::test {

namespace {

constexpr int kWaitMs = 120000;

QProcessEnvironment environmentWith(const QMap<QString, QString> &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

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

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment)
{
    QProcess p;
    p.setProcessEnvironment(environmentWith(environment));
    p.start(program, arguments);
    return finish(p);
}

std::vector<ProgramRun> runTestProcesses(const QString &test, const QList<QMap<QString, QString>> &environments)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (QMap<QString, QString> environment : environments) {
        environment.insert(QStringLiteral("ZY_TEST_PROCESS"), QStringLiteral("1"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environmentWith(environment));
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        processes.push_back(std::move(p));
    }
    std::vector<ProgramRun> runs;
    for (auto &p : processes)
        runs.push_back(finish(*p));
    return runs;
}

bool isTestProcess() { return qEnvironmentVariableIsSet("ZY_TEST_PROCESS"); }

} // namespace zy::test
