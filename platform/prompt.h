#pragma once
#include "platform/money.h"
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace zy {

// The line break of message texts.
inline constexpr QChar kCr{13};

// The one place where the system asks the user something. Windows call these
// instead of QMessageBox/QInputDialog, so that tests answer by script and never block.
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MsgRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    std::optional<MsgResult> defaultButton;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileDialogRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString title;
    QString startFolder;
    QString fileName; // proposed name (save)
    QString filter;   // "Text (*.txt)"
};

// The file dialog the program shows for a request (Qt's own, in German throughout);
// the caller owns it.
ZY_EXPORT QFileDialog *makeFileDialog(const FileDialogRequest &request, QWidget *parent = nullptr);

class ZY_EXPORT PromptHandler {
public:
    virtual ~PromptHandler() = default;
    virtual MsgResult message(const MsgRequest &request) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const InputRequest &request) = 0;
    // The chosen path, empty when cancelled.
    virtual QString fileDialog(const FileDialogRequest &request) = 0;
};

class ZY_EXPORT Prompt {
public:
    // Title of every message box of the libraries.
    static QString standardTitle();

    static MsgResult message(const QString &text, MsgIcon icon = MsgIcon::None,
                             MsgButtons buttons = MsgButtons::Ok, const QString &title = standardTitle(),
                             std::optional<MsgResult> defaultButton = std::nullopt);
    static std::optional<QString> input(const QString &prompt, const QString &title = standardTitle(),
                                        const QString &defaultText = QString());
    static QString fileDialog(const FileDialogRequest &request);

    // Replaces the handler (tests); nullptr restores the dialogs.
    static void setHandler(PromptHandler *handler);
    static PromptHandler *handler();
};

// The warning on an entry a field cannot take: "Ungültige Eingabe im Feld '<field>':
// „<typed>“." and, on a line of its own, what the field takes.
ZY_EXPORT void refuseEntry(const QString &field, const QString &typed, const QString &expected);
// The same for a text that is no amount (Money::parse), with what an amount looks like.
ZY_EXPORT void refuseAmount(const QString &field, const QString &typed);
// "Im Feld '<field>' ist kein negativer Betrag zulässig.", the one refusal of an amount
// below 0 where none can be (money paid out, a value, a wage).
ZY_EXPORT QString negativeAmountText(const QString &field);
// Warns when the amount is below 0 (refuseNumber with NumberRule::paidAmount); true then.
ZY_EXPORT bool refuseNegativeAmount(const QString &field, const std::optional<Money> &amount);
// The warning on a text typed for a date that is no date: refuseEntry with "Bitte geben
// Sie ein Datum als TT.MM.JJJJ ein.".
ZY_EXPORT void refuseDate(const QString &field, const QString &typed);
// A day the entry cannot do without: an empty text is asked for ("Bitte geben Sie im Feld
// '<field>' ein Datum ein."), any other is refused as refuseDate refuses it.
ZY_EXPORT void refuseDay(const QString &field, const QString &typed);

// Asks until `read` takes the answer. An answer it does not take is named (refuseEntry
// with `field` and `expected`) and offered again for correcting. nullopt on Cancel, and
// on an empty answer where `emptyCancels`.
template <typename T>
std::optional<T> askUntilTaken(const QString &prompt, const QString &title, QString offer, const QString &field,
                               const QString &expected, const std::function<std::optional<T>(const QString &)> &read,
                               bool emptyCancels)
{
    for (;;) {
        const std::optional<QString> answer = Prompt::input(prompt, title, offer);
        if (!answer || (emptyCancels && answer->trimmed().isEmpty()))
            return std::nullopt;
        if (std::optional<T> taken = read(*answer))
            return taken;
        refuseEntry(field, answer->trimmed(), expected);
        offer = answer->trimmed();
    }
}


// Modifier keys read at the moment a routine asks; tests set them.
class ZY_EXPORT Keyboard {
public:
    static bool altHeld();
    static void setAltOverride(std::optional<bool> held);
};

} // namespace zy
