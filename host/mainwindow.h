#pragma once
#include "host/hostdispatcher.h"
#include "host/installation.h"

#include <QLabel>
#include <QMainWindow>

namespace zy::host {

// The host's main window: the modules in a menu, the session in the status bar,
// and the face of the host for the libraries' requests.
class MainWindow : public QMainWindow, public HostBackend {
    Q_OBJECT
public:
    explicit MainWindow(const Installation &installation, QWidget *parent = nullptr);
    ~MainWindow() override;

    HostDispatcher &dispatcher() { return m_dispatcher; }

    void unknownFunction(const QString &callText) override;
    void renderReport(const HostReport &report) override;
    void showSelection(const QString &kind, const QString &argument) override;
    void quit(int code) override;
    void showStatus(const QString &text) override;
    bool runFunction(const HostCall &call) override;
    void refuse(const QString &message, const std::function<void()> &bringBack) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A report's PDF file written: named in the status bar and shown in the viewer.
    void reportWritten(const QString &path);
    void openShowingErrors(const std::function<void()> &open);
    // Every menu entry of the host runs under that guard: a failure of a library
    // never ends the program, and with it the unsaved work of the other windows.
    void onTriggered(QAction *action, std::function<void()> run);
    // The menu "Extras" and the mail-merge chooser (extras.cpp).
    void addExtrasMenu();
    // The menu "Konten": the employees' account lists (accountsmenu.cpp).
    void addAccountsMenu();
    void openSerienbrief();
    void askGrossPay();
    HostDispatcher m_dispatcher;
    QLabel *m_sessionLabel = nullptr;
};

} // namespace zy::host
