/*
 * Implements the recording backend for tests. The dispatcher it owns calls back into it, and each
 * callback appends to a public record that tests read afterward. Reports are also rendered by the
 * real renderer into the temporary folder, and the result is attached to the latest request.
 * Refusals keep their bring-back callbacks until bringBackRefused runs them.
 */
#include "testsupport/fakehost.h"

#include "host/reportrenderer.h"

#include <QCoreApplication>
#include <utility>

namespace zy::test {

FakeHost::FakeHost(QList<host::HostModule> modules)
    : m_dispatcher(std::make_unique<host::HostDispatcher>(*this, std::move(modules)))
{
}

FakeHost::~FakeHost() = default;

void FakeHost::serve()
{
    // Each served request may queue the next (its acknowledgement); a few rounds
    // drain the queue without waiting on a clock.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::sendPostedEvents();
}

QString FakeHost::kinds() const
{
    QString k;
    // Concatenates the kinds in order, so requests Q, S and R give "QSR".
    for (const Request &r : requests)
        k += r.kind;
    return k;
}

void FakeHost::requestReceived(const host::HostRequest &request)
{
    requests.push_back(Request{request.library, request.kind, request.argument, request.handOff, {}, {}, {}});
}

bool FakeHost::runFunction(const host::HostCall &call)
{
    // Lowercasing here matches the lowercased keys from scriptFunction, so case is ignored; a name
    // that was never scripted, or one scripted false, returns false.
    const auto it = m_functions.constFind(call.name.toLower());
    if (it == m_functions.constEnd() || !it.value())
        return false;
    functionsRun << call.text;
    return true;
}

void FakeHost::unknownFunction(const QString &callText) { unknownFunctions << callText; }

void FakeHost::renderReport(const host::HostReport &report)
{
    reports.push_back(report);
    const host::RenderResult result = host::ReportRenderer(m_folder.path()).render(report);
    // A report that arrives with no request before it is kept only in reports.
    if (!requests.empty()) {
        requests.back().pdfPath = result.path;
        requests.back().renderError = result.error;
        requests.back().uncaptioned = result.uncaptioned;
    }
}

void FakeHost::showSelection(const QString &kind, const QString &argument) { selections.emplace_back(kind, argument); }

void FakeHost::quit(int code) { quitCode = code; }

void FakeHost::refuse(const QString &message, const std::function<void()> &bringBack)
{
    refusals << message;
    m_bringBack.push_back(bringBack);
}

void FakeHost::bringBackRefused()
{
    // Takes the list before running it, so a callback that causes a new refusal queues it for the
    // next call rather than this loop.
    const auto pending = std::exchange(m_bringBack, {});
    for (const auto &bringBack : pending)
        bringBack();
}

} // namespace zy::test
