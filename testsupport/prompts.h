#pragma once
#include "platform/prompt.h"
#include "testsupport/printers.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace zy::test {

// Answers the system's prompts from a script and records every one. Installed for
// its lifetime. A question without a scripted answer fails the test and is
// answered No, Cancel or Abort; a plain notice (OK only) needs no answer and takes none.
class ScriptedPrompts final : public PromptHandler {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void answer(MsgResult result) { m_answers.push_back(result); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void answerFile(const QString &path) { m_files.push_back(path); }

    std::vector<MsgRequest> messages;
    std::vector<InputRequest> inputs;
    std::vector<FileDialogRequest> fileDialogs;

    bool allAnswersUsed() const { return m_answers.empty() && m_inputs.empty() && m_files.empty(); }
    // Texts of all messages, in order.
    QStringList texts() const;

    MsgResult message(const MsgRequest &request) override;
    std::optional<QString> input(const InputRequest &request) override;
    QString fileDialog(const FileDialogRequest &request) override;

private:
    PromptHandler *m_previous;
    std::deque<MsgResult> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
};

// What a clerk is told whose save found a row changed at another workstation since it
// was read.
inline QString rowChangedElsewhere()
{
    return QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Zeile wurde neu "
                          "gelesen; Ihre Eingaben stehen wieder darin und werden erst beim nächsten Speichern geschrieben.");
}

// Runs an action while the first question is open (another workstation at work meanwhile),
// then answers and records as the script does. Installed for its lifetime, over the script.
class WhileAsked final : public PromptHandler {
public:
    WhileAsked(ScriptedPrompts &script, std::function<void()> meanwhile)
        : m_script(script), m_meanwhile(std::move(meanwhile)), m_previous(Prompt::handler())
    {
        Prompt::setHandler(this);
    }
    ~WhileAsked() override { Prompt::setHandler(m_previous); }

    MsgResult message(const MsgRequest &request) override
    {
        if (m_meanwhile && request.buttons != MsgButtons::Ok)
            std::exchange(m_meanwhile, nullptr)();
        return m_script.message(request);
    }
    std::optional<QString> input(const InputRequest &request) override { return m_script.input(request); }
    QString fileDialog(const FileDialogRequest &request) override { return m_script.fileDialog(request); }

private:
    ScriptedPrompts &m_script;
    std::function<void()> m_meanwhile;
    PromptHandler *m_previous;
};

} // namespace zy::test
