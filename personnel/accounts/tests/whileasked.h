#pragma once
#include "platform/prompt.h"

#include <functional>

// Another workstation acts while the clerk reads a question or a prompt: the action runs
// before each prompt is answered by the handler that was installed (the test's script).
// Installed for its lifetime.
class WhileAsked final : public zy::PromptHandler {
public:
    explicit WhileAsked(std::function<void()> act) : m_next(zy::Prompt::handler()), m_act(std::move(act))
    {
        zy::Prompt::setHandler(this);
    }
    ~WhileAsked() override { zy::Prompt::setHandler(m_next); }
    WhileAsked(const WhileAsked &) = delete;
    WhileAsked &operator=(const WhileAsked &) = delete;

    zy::MsgResult message(const zy::MsgRequest &request) override
    {
        m_act();
        return m_next->message(request);
    }
    std::optional<QString> input(const zy::InputRequest &request) override
    {
        m_act();
        return m_next->input(request);
    }
    QString fileDialog(const zy::FileDialogRequest &request) override { return m_next->fileDialog(request); }

private:
    zy::PromptHandler *m_next;
    std::function<void()> m_act;
};
