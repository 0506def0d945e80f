#include "host/mainwindow.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "host/hostmodules.h"
#include "host/reportrenderer.h"
#include "database/dberror.h"
#include "platform/pendingedits.h"
#include "platform/printing.h"
#include "platform/prompt.h"
#include "platform/vberror.h"
#include "services/zypdf/clsZyPDF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace zy::host {

MainWindow::MainWindow(const Installation &installation, QWidget *parent)
    : QMainWindow(parent), m_dispatcher(*this)
{
    setWindowTitle(Prompt::standardTitle());
    setObjectName(QStringLiteral("frmZyStart"));

    // Only the modules of this system; the other products of the original host stay
    // out of the menu (a library asking for one is told so).
    QMenu *modules = menuBar()->addMenu(QStringLiteral("&Module"));
    for (const HostModule &module : m_dispatcher.modules()) {
        if (!module.available())
            continue;
        if (!module.entries.empty()) {
            QMenu *sub = modules->addMenu(module.menuCaption());
            sub->setObjectName(module.name);
            for (const HostModule &entry : module.entries) {
                QAction *action = sub->addAction(entry.name);
                action->setObjectName(entry.name);
                onTriggered(action, entry.open);
            }
            continue;
        }
        QAction *action = modules->addAction(module.menuCaption());
        action->setObjectName(module.name);
        onTriggered(action, module.open);
    }
    // Beside the modules: no library opens it by name.
    QAction *matching = modules->addAction(QStringLiteral("Matching"));
    matching->setObjectName(QStringLiteral("Matching"));
    onTriggered(matching, openMatching);
    modules->addSeparator();
    QAction *quitAction = modules->addAction(QStringLiteral("Beenden"));
    quitAction->setObjectName(QStringLiteral("Beenden"));
    connect(quitAction, &QAction::triggered, this, &QWidget::close);

    // The host's own ways into the libraries: pickers and catalogues, and lists.
    const auto addEntries = [this](const QString &caption, const QString &name, const QList<HostModule> &entries) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        for (const HostModule &entry : entries) {
            QAction *action = menu->addAction(entry.name);
            action->setObjectName(name + entry.name);
            onTriggered(action, entry.open);
        }
    };
    addEntries(QStringLiteral("&Auswahl"), QStringLiteral("Auswahl"), hostSelections());
    addEntries(QStringLiteral("&Listen"), QStringLiteral("Listen"), hostLists());

    addExtrasMenu();
    addAccountsMenu();

    const clsZyAllgemein allg;
    m_sessionLabel = new QLabel(QStringLiteral("Mandant: %1 | Benutzer: %2 | Datenquelle: %3")
                                    .arg(allg.Mandant().toString(), allg.User_strName().toString(),
                                         installation.dataSourceLabel()),
                                this);
    m_sessionLabel->setObjectName(QStringLiteral("ctlSitzung"));
    statusBar()->addPermanentWidget(m_sessionLabel);
    resize(800, 500);
    // A printout that found no printer went into a file of the reports folder.
    PrintService::setFileAnnouncer([this](const QString &path) { reportWritten(path); });
}

MainWindow::~MainWindow() { PrintService::setFileAnnouncer({}); }

void MainWindow::unknownFunction(const QString &callText)
{
    showStatus(QStringLiteral("Unbekannte Host-Funktion: ") + callText);
}

void MainWindow::renderReport(const HostReport &report)
{
    const RenderResult result = ReportRenderer().render(report);
    // A message waits until the request is acknowledged: a library that waits for
    // the report to be taken must not wait for the user as well.
    if (result.ok()) {
        reportWritten(result.path);
    } else {
        showStatus(result.error);
        const QString error = result.error;
        QTimer::singleShot(0, this, [error] { Prompt::message(error, MsgIcon::Warning); });
    }
}

void MainWindow::refuse(const QString &message, const std::function<void()> &bringBack)
{
    showStatus(message);
    // After the acknowledgement, as a failed report: the library does not wait for the user.
    QTimer::singleShot(0, this, [message, bringBack] {
        Prompt::message(message, MsgIcon::Information);
        bringBack();
    });
}

void MainWindow::showSelection(const QString &kind, const QString &argument)
{
    showStatus((kind == CommandKind::CatalogueAnswer ? QStringLiteral("Katalogantwort: ") : QStringLiteral("Auswahl: "))
               + argument);
}

void MainWindow::quit(int code) { QCoreApplication::exit(code); }

void MainWindow::showStatus(const QString &text)
{
    statusBar()->setMinimumWidth(0);
    statusBar()->showMessage(text);
}

void MainWindow::reportWritten(const QString &path)
{
    // The window grows to show the whole file name beside the session's label.
    const QString text = QStringLiteral("Bericht erstellt: ") + QDir::toNativeSeparators(path);
    QStatusBar *bar = statusBar();
    bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(text) + m_sessionLabel->sizeHint().width() + 40);
    bar->showMessage(text);
    // The viewer does not wait for the user: the library's wait ends as usual.
    clsZyPDF().fktShowPDF2(path);
}

void MainWindow::openShowingErrors(const std::function<void()> &open)
{
    // A library member that lets its failure reach the host: the status bar says it.
    try {
        open();
    } catch (const VbError &e) {
        showStatus(e.description());
    } catch (const db::DbError &e) {
        showStatus(QString::fromUtf8(e.what()));
    }
}

void MainWindow::onTriggered(QAction *action, std::function<void()> run)
{
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { openShowingErrors(run); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!session().bolShutDown && !settleAllPendingEdits()) {
        event->ignore();
        return;
    }
    shutDownLibraries(*this);
    event->accept();
    // After the questions the program ends, whatever windows the libraries left open:
    // none of them may keep it running and take edits after its end.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this)
            window->hide();
    // Only a running event loop can end (before one runs there is nothing to end).
    if (QThread::currentThread()->loopLevel() > 0)
        quit(0);
}

} // namespace zy::host
