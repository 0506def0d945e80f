#pragma once
#include "platform/prompt.h"
#include "testsupport/printers.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace zy::test {

// The focus comes back to a control (a grid, a tree) as it does when a message box over
// its window closes; `reason` as another way there (Tab).
void focusReturns(QWidget *control, Qt::FocusReason reason = Qt::ActiveWindowFocusReason);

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

// What a clerk is told whose save found its row deleted at another workstation.
inline QString rowDeletedElsewhere()
{
    return QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin "
                          "wurden nicht gespeichert.");
}

// What a clerk is told whose window or command found another person under the number of
// the one shown ("Der Mitarbeiter 4711.1 (Muster, Max)"), "Anders, Eva" stored there now.
inline QString personReplaced(const QString &shown, const QString &now, const QString &notDone)
{
    return shown + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Unter dieser Nummer ist "
                                  "jetzt ")
           + now + QStringLiteral(" gespeichert. ") + notDone;
}

// What a clerk is told whose delete found the row changed at another workstation since it
// was read.
inline QString rowChangedNotDeleted()
{
    return QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht "
                          "gelöscht. Die Zeile wurde neu gelesen.");
}

// What a clerk is told whose action met a lock held at another workstation beyond the
// wait: the action is the window's caption and the routine, "Personal (fktPerSpeichern)".
inline QString busyElsewhere(const QString &action)
{
    return QStringLiteral("Ein anderer Arbeitsplatz arbeitet gerade mit diesen Daten.\rBitte versuchen Sie es in einem "
                          "Augenblick noch einmal: ")
           + action + QLatin1Char('.');
}

// What a clerk is told whose action found the database unreachable.
inline QString databaseUnreachable(const QString &action)
{
    return QStringLiteral("Der Datenbankserver ist nicht erreichbar.\rIhre Eingaben bleiben in den Fenstern erhalten. "
                          "Bitte versuchen Sie es noch einmal, sobald die Verbindung wieder besteht: ")
           + action + QLatin1Char('.');
}

// What a clerk is told whose save stores nothing while a field or cell holds a text it
// refused: the field named with the text, then that nothing is saved.
inline QString notSavedWhileRefused(const QString &caption, const QString &typed)
{
    return QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\rDer Datensatz wird nicht gespeichert, bis die Eingabe "
                          "korrigiert ist.")
        .arg(caption, typed);
}
// The refusal of a text typed into an amount field or cell.
inline QString noAmount(const QString &caption, const QString &typed)
{
    return QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder "
                          "12,50 €.")
        .arg(caption, typed);
}

// Runs an action while the first question is open (another workstation at work meanwhile),
// then answers and records as the script does; with `atInput`, while the first input box is
// open instead. Installed for its lifetime, over the script.
class WhileAsked final : public PromptHandler {
public:
    WhileAsked(ScriptedPrompts &script, std::function<void()> meanwhile, bool atInput = false)
        : m_script(script), m_meanwhile(std::move(meanwhile)), m_atInput(atInput), m_previous(Prompt::handler())
    {
        Prompt::setHandler(this);
    }
    ~WhileAsked() override { Prompt::setHandler(m_previous); }

    MsgResult message(const MsgRequest &request) override
    {
        if (m_meanwhile && !m_atInput && request.buttons != MsgButtons::Ok)
            std::exchange(m_meanwhile, nullptr)();
        return m_script.message(request);
    }
    std::optional<QString> input(const InputRequest &request) override
    {
        if (m_meanwhile && m_atInput)
            std::exchange(m_meanwhile, nullptr)();
        return m_script.input(request);
    }
    QString fileDialog(const FileDialogRequest &request) override { return m_script.fileDialog(request); }

private:
    ScriptedPrompts &m_script;
    std::function<void()> m_meanwhile;
    bool m_atInput;
    PromptHandler *m_previous;
};

} // namespace zy::test
