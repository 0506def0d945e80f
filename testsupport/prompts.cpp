/*
 * ScriptedPrompts takes over Prompt's handler for its lifetime. It records every request in the
 * public vectors and answers from three queues, filled before the code under test runs and used
 * first in, first out for each kind. A missing answer adds a gtest failure but returns a harmless
 * default, so the test runs on to its checks.
 */
#include "testsupport/prompts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace zy::test {

void focusReturns(QWidget *control, Qt::FocusReason reason)
{
    // Delivered as the window system delivers it, without a window to activate offscreen.
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(control, &in);
}

ScriptedPrompts::ScriptedPrompts() : m_previous(Prompt::handler()) { Prompt::setHandler(this); }

// Restores the previous handler; a previous handler equal to this object is replaced with null
// instead.
ScriptedPrompts::~ScriptedPrompts() { Prompt::setHandler(m_previous == this ? nullptr : m_previous); }

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const MsgRequest &m : messages)
        out << m.text;
    return out;
}

MsgResult ScriptedPrompts::message(const MsgRequest &request)
{
    messages.push_back(request);
    // A notice with an OK button alone needs no scripted answer and takes none.
    if (request.buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    if (!m_answers.empty()) {
        const MsgResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    ADD_FAILURE() << "unanswered question: " << request.text.toStdString();
    // Unscripted questions get the answer that backs out: Cancel for OkCancel and RetryCancel,
    // Abort for AbortRetryIgnore, and No for anything else, such as YesNoCancel.
    switch (request.buttons) {
    case MsgButtons::OkCancel:
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::No;
    }
}

std::optional<QString> ScriptedPrompts::input(const InputRequest &request)
{
    inputs.push_back(request);
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unanswered input box: " << request.prompt.toStdString();
        return std::nullopt;
    }
    // A queued nullopt answers the box as cancelled without a failure; only an empty queue fails
    // the test.
    const bool answered = m_inputs.front().has_value();
    const QString text = m_inputs.front().value_or(QString());
    m_inputs.pop_front();
    return answered ? std::optional<QString>(text) : std::nullopt;
}

QString ScriptedPrompts::fileDialog(const FileDialogRequest &request)
{
    fileDialogs.push_back(request);
    // An empty path is returned when no file was scripted.
    if (m_files.empty()) {
        ADD_FAILURE() << "unanswered file dialog: " << request.title.toStdString();
        return QString();
    }
    QString r = m_files.front();
    m_files.pop_front();
    return r;
}

} // namespace zy::test
