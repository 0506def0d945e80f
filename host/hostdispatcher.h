#pragma once
#include "common/commandchannel.h"
#include "platform/reptypes.h"
#include "host/hostmodules.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QVariantList>
#include <functional>
#include <optional>

namespace zy::host {

// The report hand-off of the session as it stood when a request was found.
struct HandOff {
    QString sql;
    QVariantList sqlValues; // bound to the "?" of sql
    QString repQuery;
    QString repSort;
    QList<RepParams> repContent;
    QString focusBack;

    static HandOff current();
};

// One request read from a command record.
struct HostRequest {
    QString library;
    QString kind;
    QString argument;
    HandOff handOff;
};

// What the host prints for an "R" request.
// A query a library stored with "Q" that a report prints besides its own rows.
struct HostQuery {
    QString name;
    QString sql;
    QVariantList values;
};

struct HostReport {
    QString library;
    QString name;         // the report name (argument of "R")
    QString queryName;    // RepQuery as found
    QString recordSource; // statement to read; empty: the temporary tables
    QVariantList recordValues; // bound to the "?" of recordSource
    QString tempTable;    // a temporary table named in RepQuery: its rows
    QString sort;         // sort field list ("name, vorname", "persnr DESC")
    QList<RepParams> fields;
    QString focusBack;
    QList<HostQuery> parts; // the stored queries of the catalogue's parts, in its order
};

// The part of the host that has a face: the main window, or a recorder in tests.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Every request as found, before the host acts on it.
    virtual void requestReceived(const HostRequest &request) {}
    // A host function outside the host's own table; true when the backend ran it.
    virtual bool runFunction(const HostCall &call) { return false; }
    // A host function nobody can run, or a module that does not exist (yet).
    virtual void unknownFunction(const QString &callText) = 0;
    virtual void renderReport(const HostReport &report) = 0;
    // "E" (selection result) and "A" (catalogue answer).
    virtual void showSelection(const QString &kind, const QString &argument) = 0;
    // Ends the program; the session is already shut down.
    virtual void quit(int code) = 0;
    // A line for the status bar.
    virtual void showStatus(const QString &text) {}
    // A request for something this system does not contain: says so, then brings back
    // the window that asked (bringBack).
    virtual void refuse(const QString &message, const std::function<void()> &bringBack)
    {
        showStatus(message);
        bringBack();
    }
};

// Shuts the libraries down, the disposition library first (its failure goes to the
// status line), then the personnel library with the session. Nothing when the session
// is already shut down.
void shutDownLibraries(const std::function<void(const QString &)> &showStatus);
inline void shutDownLibraries(HostBackend &backend)
{
    shutDownLibraries([&backend](const QString &text) { backend.showStatus(text); });
}

// Serves the command records of every library: existing ones and those created
// later. Each change of a record is handled through the event loop, so a library
// waiting for the host (events run in its wait) gets its answer there.
class HostDispatcher : public QObject {
    Q_OBJECT
public:
    explicit HostDispatcher(HostBackend &backend, QList<HostModule> modules = hostModules(),
                            QObject *parent = nullptr);
    ~HostDispatcher() override;

    // The query texts stored by "Q", by name (names compared without regard to case).
    QString storedQuery(const QString &name) const;
    // The sort field handed by "S" for the next report; empty when none.
    QString pendingSort() const { return m_pendingSort; }
    const QList<HostModule> &modules() const { return m_modules; }

    // Acts on the record of the channel now (normally called through the event loop).
    void serve(CommandChannel *channel);

protected:
    // Notes the window that hid itself last: a window hides before it asks for a module.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(CommandChannel *channel);
    // Shows again the window that asked: the one that hid itself for the request, else
    // the one FocusBack names.
    std::function<void()> bringBackAsking(const QString &focusBack);
    // A module of several windows asked for by a library: the user picks one.
    void chooseEntry(const HostModule &module, const QString &focusBack);
    void queueServe(CommandChannel *channel);
    // Acts on one request; exitCode is set when it ends the program.
    void dispatch(const HostRequest &request, std::optional<int> &exitCode);
    // Returns the exit code when the request ends the program.
    std::optional<int> runHostFunction(const QString &callText);
    void printReport(const HostRequest &request);
    void startPendingUpdate();

    HostBackend &m_backend;
    QList<HostModule> m_modules;
    QHash<QString, QString> m_queries; // lower-case name -> SQL
    QHash<QString, QVariantList> m_queryValues; // lower-case name -> the values of its "?"
    QString m_pendingSort;
    QSet<CommandChannel *> m_serving;
    QPointer<QWidget> m_lastHidden;
    QPointer<QWidget> m_asking; // the window that hid itself for the request being served
    QString m_focusBack;
};

} // namespace zy::host
