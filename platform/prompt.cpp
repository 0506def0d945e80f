#include "platform/prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zy {

namespace {

class DialogPrompts final : public PromptHandler {
public:
    MsgResult message(const MsgRequest &r) override
    {
        QMessageBox box;
        box.setWindowTitle(r.title);
        box.setText(QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        switch (r.icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        switch (r.buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (r.defaultButton) {
            static const QMessageBox::StandardButton map[] = {QMessageBox::Ok, QMessageBox::Cancel,
                                                              QMessageBox::Yes, QMessageBox::No};
            box.setDefaultButton(map[static_cast<int>(*r.defaultButton)]);
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default: return MsgResult::Ok;
        }
    }

    std::optional<QString> input(const InputRequest &r) override
    {
        bool ok = false;
        const QString prompt = QString(r.prompt).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString text = QInputDialog::getText(nullptr, r.title, prompt, QLineEdit::Normal,
                                                   r.defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    QString fileDialog(const FileDialogRequest &r) override
    {
        QString start = r.startFolder;
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
        switch (r.kind) {
        case FileDialogRequest::Save: return QFileDialog::getSaveFileName(nullptr, r.title, start, r.filter);
        case FileDialogRequest::Folder: return QFileDialog::getExistingDirectory(nullptr, r.title, r.startFolder);
        case FileDialogRequest::Open: break;
        }
        return QFileDialog::getOpenFileName(nullptr, r.title, start, r.filter);
    }
};

DialogPrompts g_dialogs;
PromptHandler *g_handler = nullptr;
std::optional<bool> g_altOverride;

} // namespace

QString Prompt::standardTitle() { return QStringLiteral("Tesk.Zy® 5.50"); }

PromptHandler *Prompt::handler() { return g_handler ? g_handler : &g_dialogs; }
void Prompt::setHandler(PromptHandler *handler) { g_handler = handler; }

MsgResult Prompt::message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title,
                          std::optional<MsgResult> defaultButton)
{
    return handler()->message(MsgRequest{text, title, icon, buttons, defaultButton});
}

std::optional<QString> Prompt::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    return handler()->input(InputRequest{prompt, title, defaultText});
}

QString Prompt::fileDialog(const FileDialogRequest &request) { return handler()->fileDialog(request); }

bool Keyboard::altHeld()
{
    if (g_altOverride)
        return *g_altOverride;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void Keyboard::setAltOverride(std::optional<bool> held) { g_altOverride = held; }

} // namespace zy
