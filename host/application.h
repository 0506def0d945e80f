#pragma once
#include <QApplication>

namespace zy::host {

// The application object of zystart (the tests run under it too): no exception leaves
// the handling of an event. What a handler lets through goes to the error routine,
// named after the window it happened in, and the program runs on, with every other
// window's unsaved work. A window whose close fails stays open.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(QObject *receiver, QEvent *event, const QString &sql, const char *cause);
    bool m_reporting = false;
};

} // namespace zy::host
