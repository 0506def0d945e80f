#include "host/application.h"

#include "common/clsZyAllgemein.h"
#include "database/dberror.h"
#include "platform/actionwindow.h"

#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace zy::host {

namespace {

QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// The window and, within it, the control the event was for.
QString routineOf(const QObject *receiver)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    const QWidget *window = widget ? widget->window() : nullptr;
    return window && window != widget ? nameOf(window) + QLatin1Char('.') + nameOf(receiver) : nameOf(receiver);
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    noteActionEvent(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &e) {
        report(receiver, event, e.sql(), e.what());
    } catch (const std::exception &e) {
        // PDF and sv.net failures and the run-time errors of the public classes alike.
        report(receiver, event, QString(), e.what());
    }
    return false;
}

void Application::report(QObject *receiver, QEvent *event, const QString &sql, const char *cause)
{
    // A close that failed did not agree to close: the window and its edits stay.
    if (event->type() == QEvent::Close)
        event->ignore();
    // A handler that fails again while the report is shown (a repaint behind it) would
    // open report after report: it is written to the error output instead.
    if (m_reporting) {
        std::fprintf(stderr, "%s: %s\n", routineOf(receiver).toUtf8().constData(), cause);
        return;
    }
    m_reporting = true;
    try {
        clsZyAllgemein().fktVBErrorHandler(routineOf(receiver), sql, 0);
    } catch (...) {
        // The error routine raises nothing; should it, the program still runs on.
    }
    m_reporting = false;
}

} // namespace zy::host
