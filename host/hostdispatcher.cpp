/*
 * Serves the command records that libraries write to ask the host for something. Every change to a
 * channel queues a `serve` through the event loop. `serve` ignores kinds it does not know, takes a
 * snapshot of the session's report hand-off, and dispatches by kind: host functions, stored
 * queries, a pending sort, report printing, and selection results. After each request it marks the
 * record taken if it is unchanged, or queues it again if a new request replaced it. An
 * application-wide event filter remembers the last top-level window that hid, so the window that
 * asked can be shown again when a choice is cancelled or refused.
 */
#include "host/hostdispatcher.h"
#include "host/reportcatalogue.h"
#include "host/aktliste.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "admin/clsZyVerw.h"
#include "customers/clsZyDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "platform/vberror.h"
#include "database/schema/schema.h"
#include "platform/pendingedits.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "common/webupdate/webupdate.h"
#include "services/zyabr/clsZyAbr.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QDir>

namespace zy::host {

namespace {

// The kind the host writes back; the libraries only test that theirs is gone.
const QString kTaken = QStringLiteral("X");

// The registry key from which `startPendingUpdate` reads the words an accepted online update left
// for the updater.
const QString kSessionsKey = kUpdateRequestKey;

// Turns a missing parameter value into an empty string: an invalid variant, or one holding a null
// pointer, gives an empty argument instead of being converted.
QString text(const QVariant &v)
{
    return v.isValid() && v.metaType().id() != QMetaType::Nullptr ? v.toString() : QString();
}

} // namespace

// Copies the session's fields at the moment a request is found, so later changes to the session do
// not reach the request being served. When the session holds no report content, the list is empty.
HandOff HandOff::current()
{
    const SessionState &st = session();
    return HandOff{st.sql, st.sqlValues, st.repQuery, st.repSort, st.repContent.value_or(QList<RepParams>()), st.focusBack};
}

// The event filter is installed only when an application object exists. Without one, no window is
// ever noted as hidden, and `bringBackAsking` falls back to the FocusBack name.
HostDispatcher::HostDispatcher(HostBackend &backend, QList<HostModule> modules, QObject *parent)
    : QObject(parent), m_backend(backend), m_modules(std::move(modules))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // Direct: a channel created later is served from its first request on.
    connect(&CommandChannels::instance(), &CommandChannels::added, this,
            [this](CommandChannel *channel) { attach(channel); });
    // Channels that exist before the dispatcher are attached like later ones, and each is served
    // once through the event loop.
    for (CommandChannel *channel : CommandChannel::all()) {
        attach(channel);
        // A request left before the host was ready is served as well.
        queueServe(channel);
    }
}

HostDispatcher::~HostDispatcher() = default;

// Records hides only and never consumes an event. The base result is returned so every watched
// object still gets its events.
bool HostDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Windows only: menus, tool tips and the prompts' dialogs come and go by themselves.
        if (w->isWindow() && (w->windowType() == Qt::Window) && !qobject_cast<QDialog *>(w))
            m_lastHidden = w;
    }
    return QObject::eventFilter(watched, event);
}

// Copies `m_asking` into the closure at this moment, so the closure still refers to the same
// window after a later request replaces `m_asking`. If that window has been destroyed, the guarded
// pointer is null and the named window is used instead. If the name is also empty, the closure
// does nothing.
std::function<void()> HostDispatcher::bringBackAsking(const QString &focusBack)
{
    QPointer<QWidget> asking = m_asking;
    return [asking, focusBack] {
        if (asking) {
            asking->show();
            asking->raise();
            asking->activateWindow();
        } else if (!focusBack.isEmpty()) {
            clsZyDispo().fktVBDispoFokus(focusBack);
        }
    };
}

// Offers the entries numbered from 1, with 1 as the default answer. For two entries A and B, the
// prompt reads "caption: 1 = A, 2 = B". Typing 2 opens entry index 1.
void HostDispatcher::chooseEntry(const HostModule &module, const QString &focusBack)
{
    QStringList choices;
    for (size_t i = 0; i < module.entries.size(); ++i)
        choices << QStringLiteral("%1 = %2").arg(i + 1).arg(module.entries[i].name);
    const std::optional<QString> answer =
        Prompt::input(module.menuCaption() + QStringLiteral(": ") + choices.join(QStringLiteral(", ")),
                      Prompt::standardTitle(), QStringLiteral("1"));
    bool ok = false;
    // A cancelled prompt gives 0 with `ok` false. So cancel, text, 0, or a number past the last
    // entry all end in `bringBackAsking`.
    const int n = answer ? answer->trimmed().toInt(&ok) : 0;
    if (ok && n >= 1 && n <= int(module.entries.size())) {
        module.entries[size_t(n - 1)].open();
        return;
    }
    // Nothing chosen: the window that asked is not left hidden.
    bringBackAsking(focusBack)();
}

// A change never serves at once. It only queues, so the library that changed the record has
// returned before the host acts on it.
void HostDispatcher::attach(CommandChannel *channel)
{
    connect(channel, &CommandChannel::changed, this, [this, channel] { queueServe(channel); });
}

// The guarded pointer drops the queued call when the channel is destroyed before the event loop
// reaches it. Duplicate queued calls are filtered in `serve`, by `m_serving` and by the kind
// check.
void HostDispatcher::queueServe(CommandChannel *channel)
{
    QPointer<CommandChannel> guarded(channel);
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
            if (guarded)
                serve(guarded.data());
        },
        Qt::QueuedConnection);
}

// Keys are lower-cased on insert and on lookup. An unknown name gives an empty string, which
// `printReport` treats as "no stored query".
QString HostDispatcher::storedQuery(const QString &name) const { return m_queries.value(name.toLower()); }

// `m_serving` stops a second serve of the same channel while the event loop runs inside this one,
// for example during a prompt. That request is picked up by `acknowledge` instead.
void HostDispatcher::serve(CommandChannel *channel)
{
    if (!channel || m_serving.contains(channel))
        return;
    // The record as found is kept so `acknowledge` can tell whether the library wrote a new
    // request while this one ran.
    const RepParams found = channel->record();
    const QString kind = channel->kind();
    static const QStringList known{CommandKind::Function, CommandKind::Report, CommandKind::Selection,
                                   CommandKind::CatalogueAnswer, CommandKind::Query, CommandKind::Sort};
    // Our own "X", an emptied record and anything unknown stay untouched: answering
    // them would only start the next round.
    if (!known.contains(kind))
        return;

    // Marked before anything that can run the event loop, since the backend call and the dispatch
    // can both run it.
    m_serving.insert(channel);
    QPointer<CommandChannel> guarded(channel);
    const HostRequest request{channel->library(), kind, text(found.strParValue), HandOff::current()};
    // Takes the last hidden window as the one that asked, and clears `m_lastHidden` so a later
    // request cannot claim the same window.
    m_asking = std::exchange(m_lastHidden, nullptr);
    m_focusBack = request.handOff.focusBack;
    m_backend.requestReceived(request);

    std::optional<int> exitCode;
    // A request is answered however it ends: one that fails (reported where the program's
    // events are handled) must not leave its library waiting or its record never served again.
    const auto acknowledge = [&] {
        m_serving.remove(channel);
        if (guarded) {
            if (guarded->record() == found)
                guarded->setKind(kTaken);
            else if (guarded->kind() != kTaken)
                queueServe(guarded.data()); // a new request arrived while this one ran
        }
    };
    // On an exception the record is still acknowledged before the exception goes on, so the
    // channel is not stuck in `m_serving`.
    try {
        dispatch(request, exitCode);
    } catch (...) {
        acknowledge();
        throw;
    }
    acknowledge();
    // Quit comes after the acknowledgement, so the library's record already shows the taken kind
    // when the program ends.
    if (exitCode)
        m_backend.quit(*exitCode);
}

// Query stores the hand-off SQL and values under the lower-cased argument, replacing an earlier
// query of the same name. Sort waits for the next report. A selection is refused only when the
// asking window yields a message from `outsideSelection`. Every other selection, and each
// catalogue answer, goes to `showSelection`.
void HostDispatcher::dispatch(const HostRequest &request, std::optional<int> &exitCode)
{
    const QString &kind = request.kind;
    if (kind == CommandKind::Function) {
        exitCode = runHostFunction(request.argument);
    } else if (kind == CommandKind::Query) {
        m_queries.insert(request.argument.toLower(), request.handOff.sql);
        m_queryValues.insert(request.argument.toLower(), request.handOff.sqlValues);
    } else if (kind == CommandKind::Sort) {
        m_pendingSort = request.argument;
    } else if (kind == CommandKind::Report) {
        printReport(request);
    } else if (const std::optional<QString> outside =
                   kind == CommandKind::Selection && m_asking ? outsideSelection(m_asking->objectName(), request.argument)
                                                              : std::nullopt) {
        m_backend.refuse(*outside, bringBackAsking(m_focusBack));
    } else {
        m_backend.showSelection(kind, request.argument);
    }
}

// Checks the known names case-insensitively, in this order: end of program, module open, debtor
// action list, backend functions, and finally a refusal or an unknown-function report. Only the
// end of program returns an exit code.
std::optional<int> HostDispatcher::runHostFunction(const QString &callText)
{
    const HostCall call = parseHostCall(callText);
    if (call.valid && call.name.compare(QLatin1String("fktSrtBye"), Qt::CaseInsensitive) == 0 && call.args.size() == 1) {
        // A non-numeric argument to the end function leaves `ok` false, so the call falls through
        // to the backend and the later checks like any other function.
        bool ok = false;
        const int code = call.args.first().toInt(&ok);
        // The regular end asks for unsaved edits first; an end forced by a lost database
        // could not save them anyway.
        if (ok && code == 0 && !settleAllPendingEdits())
            return std::nullopt;
        if (ok) {
            // Libraries are shut down before the exit code is returned, and a pending update
            // starts only on a regular end with code 0.
            shutDownLibraries(m_backend);
            if (code == 0)
                startPendingUpdate();
            return code;
        }
    }
    // The first available module whose name matches is opened. A module with several entries lets
    // the user choose. A name with no available match falls through to `outsideOfSystem`, since
    // the backend is never asked for the module-open function.
    if (call.valid && call.name.compare(QLatin1String("fktAllOpen"), Qt::CaseInsensitive) == 0 && call.args.size() == 1) {
        for (const HostModule &module : m_modules) {
            if (module.name.compare(call.args.first(), Qt::CaseInsensitive) == 0 && module.available()) {
                if (module.entries.size() > 1)
                    chooseEntry(module, m_focusBack);
                else
                    module.open();
                return std::nullopt;
            }
        }
    }
    if (call.valid && call.name.compare(QLatin1String("fktDebAktListe"), Qt::CaseInsensitive) == 0) {
        if (const std::optional<HostReport> report = debAktListeReport(call))
            m_backend.renderReport(*report);
        else
            m_backend.unknownFunction(callText);
        return std::nullopt;
    }
    // The backend gets every other valid call. The module-open function is excluded, so a module
    // the host lacks is reported rather than run.
    if (call.valid && call.name.compare(QLatin1String("fktAllOpen"), Qt::CaseInsensitive) != 0
        && m_backend.runFunction(call))
        return std::nullopt;
    // Invalid calls give no message from `outsideOfSystem` and end as unknown functions.
    if (const std::optional<QString> message = outsideOfSystem(call))
        m_backend.refuse(*message, bringBackAsking(m_focusBack));
    else
        m_backend.unknownFunction(callText);
    return std::nullopt;
}

// The rows come from the first source that applies: a catalogue entry named by RepQuery or else by
// the report name (temporary table and sort), a temporary table named RepQuery, a stored query of
// that name with its values, or else the session SQL.
void HostDispatcher::printReport(const HostRequest &request)
{
    SessionState &st = session();
    HostReport report;
    report.library = request.library;
    report.name = request.argument;
    report.queryName = request.handOff.repQuery;
    const QString stored = storedQuery(request.handOff.repQuery);
    const schema::Table *temp = schema::findTable(schema::Store::Temp, request.handOff.repQuery);
    const ReportSource *catalogued = reportSource(request.handOff.repQuery);
    if (!catalogued)
        catalogued = reportSource(request.argument);
    if (catalogued) {
        report.tempTable = QString::fromLatin1(catalogued->tempTable);
        report.sort = QString::fromUtf8(catalogued->sort);
    } else if (temp)
        report.tempTable = QString::fromLatin1(temp->name);
    else if (!stored.isEmpty()) {
        report.recordSource = stored;
        report.recordValues = m_queryValues.value(request.handOff.repQuery.toLower());
    }
    else {
        report.recordSource = request.handOff.sql;
        report.recordValues = request.handOff.sqlValues;
    }
    // An "S" sort wins over RepSort, and RepSort wins over the catalogue sort, which is kept only
    // when both are empty. For example, catalogue "name" with RepSort "persnr DESC" gives "persnr
    // DESC".
    if (!m_pendingSort.isEmpty() || !request.handOff.repSort.isEmpty() || report.sort.isEmpty())
        report.sort = !m_pendingSort.isEmpty() ? m_pendingSort : request.handOff.repSort;
    report.fields = request.handOff.repContent;
    report.focusBack = request.handOff.focusBack;
    // Each catalogue part whose query name has a stored query is added in catalogue order. Parts
    // with no query, or with no stored query, are left out.
    if (const ReportEntry *entry = reportEntry(report.name, report.queryName))
        for (const ReportPart &part : entry->parts) {
            const QString name = QString::fromLatin1(part.query);
            if (part.query && !storedQuery(name).isEmpty())
                report.parts << HostQuery{name, storedQuery(name), m_queryValues.value(name.toLower())};
        }
    // A pending sort applies to one report only.
    m_pendingSort.clear();

    m_backend.renderReport(report);
    // The window the report came from comes back (only the disposition library's windows
    // are brought back by name; other names do nothing).
    if (!report.focusBack.isEmpty())
        clsZyDispo().fktVBDispoFokus(report.focusBack);

    // The hand-off is consumed: RepQuery takes the taken marker and the SQL is cleared, so the
    // next report does not reuse them.
    st.repQuery = kTaken;
    st.sql.clear();
    st.sqlValues.clear();
}

// Only a value of exactly three space-separated words starts the updater, which is looked for next
// to the executable. Any other value leaves the registry untouched.
void HostDispatcher::startPendingUpdate()
{
    // An accepted online update left its three words for the updater.
    const QString request = Registry::read(Registry::CurrentUser, kSessionsKey, QStringLiteral("OnlineUpdate"));
    const QStringList words = request.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 3)
        return;
    ProcessRequest start;
    start.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZyWebUpdate"));
    start.arguments = words;
    // Started once: a later end of the program must not start it again.
    if (ProcessLauncher::instance().start(start))
        Registry::write(Registry::CurrentUser, kSessionsKey, QStringLiteral("OnlineUpdate"), QString());
}

// Failures of the first two libraries (caught as `VbError`) are collected and shown together, for
// example "ZyDispo: a | ZyStd: b". The remaining four calls have no handler, so an exception from
// them goes on to the caller.
void shutDownLibraries(const std::function<void(const QString &)> &showStatus)
{
    if (session().bolShutDown)
        return;
    // Every library's failure stays readable in the one status line.
    QStringList failures;
    try {
        clsZyDispo().fktShutDown();
    } catch (const VbError &e) {
        failures << QStringLiteral("ZyDispo: ") + e.description();
    }
    try {
        clsZyStd().fktShutDown();
    } catch (const VbError &e) {
        failures << QStringLiteral("ZyStd: ") + e.description();
    }
    if (!failures.isEmpty())
        showStatus(failures.join(QStringLiteral(" | ")));
    clsZyVerw().fktShutDown();
    clsZyDebit().fktShutDown();
    clsZyAbr().fktShutDown();
    clsZyAllgemein().fktShutDown();
}

} // namespace zy::host
