#pragma once
#include "host/hostdispatcher.h"

#include <QHash>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace zy::test {

// The host for tests: the real dispatcher serves every command record while the
// FakeHost lives, and a recording backend stands in for the window. Reports are
// rendered for real into a folder of their own.
class FakeHost final : public host::HostBackend {
public:
    struct Request {
        QString library;
        QString kind;
        QString argument;
        host::HandOff handOff; // as it stood when the host found the request
        QString pdfPath;       // "R": the rendered file
        QString renderError;   // "R": why there is none
        QStringList uncaptioned; // "R": columns printed under their own name
    };

    explicit FakeHost(QList<host::HostModule> modules = host::hostModules());
    ~FakeHost() override;
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    // A host function the backend runs (by name, without regard to case): true
    // counts it as run, false as unknown.
    void scriptFunction(const QString &name, bool runs) { m_functions.insert(name.toLower(), runs); }

    // Lets the requests that are waiting in the event queue be served.
    void serve();

    host::HostDispatcher &dispatcher() { return *m_dispatcher; }
    QString reportFolder() const { return m_folder.path(); }
    // The kinds of the requests in order, such as "QSR".
    QString kinds() const;

    std::vector<Request> requests;
    std::vector<host::HostReport> reports;
    QStringList functionsRun;
    QStringList unknownFunctions;
    std::vector<std::pair<QString, QString>> selections;
    std::optional<int> quitCode;
    // What this system does not contain, as told; the windows that asked stay hidden
    // until bringBackRefused() (the window's own tests look at the hidden window).
    QStringList refusals;
    void bringBackRefused();

    void requestReceived(const host::HostRequest &request) override;
    bool runFunction(const host::HostCall &call) override;
    void unknownFunction(const QString &callText) override;
    void renderReport(const host::HostReport &report) override;
    void showSelection(const QString &kind, const QString &argument) override;
    void quit(int code) override;
    void refuse(const QString &message, const std::function<void()> &bringBack) override;

private:
    QTemporaryDir m_folder;
    QHash<QString, bool> m_functions;
    std::vector<std::function<void()>> m_bringBack;
    std::unique_ptr<host::HostDispatcher> m_dispatcher;
};

} // namespace zy::test
