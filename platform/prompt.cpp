/*
 * Shows messages, text inputs and file dialogs through a replaceable handler. Prompt's static
 * calls pack their arguments into requests for the handler set with setHandler, or for the
 * dialog-based one when none is set. The dialog handler gives the buttons German texts and widens
 * each box to its title. It turns tab-separated message text into an HTML table and shows file
 * dates and sizes in German form. The refuse helpers turn entry errors into warnings, and Keyboard
 * reports the Alt key or a value forced through setAltOverride.
 */
#include "platform/prompt.h"
#include "platform/numberrule.h"
#include "platform/shownmessage.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <vector>

namespace zy {

namespace {

// The buttons' German texts are set here, not left to a Qt translation: the boxes
// read the same on every system, with or without Qt's translations installed.
struct Button {
    MsgResult result;
    QMessageBox::StandardButton standard;
    const char *text;
};
// Cancel and Abort both read Abbrechen; each entry has its own standard button, so a clicked
// button maps back to exactly one result.
const Button kButtons[] = {
    {MsgResult::Ok, QMessageBox::Ok, "OK"},
    {MsgResult::Cancel, QMessageBox::Cancel, "Abbrechen"},
    {MsgResult::Yes, QMessageBox::Yes, "Ja"},
    {MsgResult::No, QMessageBox::No, "Nein"},
    {MsgResult::Retry, QMessageBox::Retry, "Wiederholen"},
    {MsgResult::Abort, QMessageBox::Abort, "Abbrechen"},
    {MsgResult::Ignore, QMessageBox::Ignore, "Ignorieren"},
};

// A result missing from the table falls back to the OK entry.
const Button &buttonFor(MsgResult result)
{
    for (const Button &b : kButtons)
        if (b.result == result)
            return b;
    return kButtons[0];
}

// The order returned is the order the buttons are added to the box; a value outside the switch
// gives a lone OK.
std::vector<MsgResult> buttonSet(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    }
    return {MsgResult::Ok};
}

// Wide enough that the window manager shows the whole title beside its buttons (its
// title font may be larger and bold).
int widthForTitle(const QWidget &dialog, const QString &title)
{
    // Example: a title 200 pixels wide in the dialog's font gives 200 * 5 / 4 + 100 = 350 pixels.
    return dialog.fontMetrics().horizontalAdvance(title) * 5 / 4 + 100;
}

// Qt's file dialog writes the files' dates and sizes in the system's form, which on a
// system without a German locale names the months in English ("15 Dec 2026"): those two
// columns in the program's German form instead.
class GermanFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only a QFileSystemModel source has sizes and dates; another source, another role or an
        // invalid index passes through unchanged.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        // Folders keep the source model's text in the size column.
        if (index.column() == kSizeColumn && !files->isDir(file))
            return QLocale().formattedDataSize(files->size(file));
        // A file without a valid modification time keeps the source model's text.
        if (index.column() == kDateColumn)
            if (const QDateTime changed = files->lastModified(file); changed.isValid())
                return QLocale().toString(changed, QStringLiteral("dd.MM.yyyy HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns are name 0, size 1, type 2 and date modified 3.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

class DialogPrompts final : public PromptHandler {
public:
    MsgResult message(const MsgRequest &r) override
    {
        QMessageBox box;
        box.setWindowTitle(r.title);
        // A text with tabs comes back as an HTML table and is shown as rich text; any other text
        // stays plain.
        const ShownMessage shown = shownMessage(r.text);
        box.setTextFormat(shown.richText ? Qt::RichText : Qt::PlainText);
        box.setText(shown.text);
        switch (r.icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        for (const MsgResult result : buttonSet(r.buttons)) {
            const Button &b = buttonFor(result);
            // addButton returns the new button, whose text is replaced by the German one.
            box.addButton(b.standard)->setText(QString::fromUtf8(b.text));
        }
        if (r.defaultButton)
            box.setDefaultButton(buttonFor(*r.defaultButton).standard);
        // The box sizes itself by its layout: a spacer across it carries the title's width.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
            grid->addItem(new QSpacerItem(widthForTitle(box, r.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        // exec returns the standard button clicked; any value not in kButtons counts as Ok.
        const int chosen = box.exec();
        for (const Button &b : kButtons)
            if (b.standard == chosen)
                return b.result;
        return MsgResult::Ok;
    }

    std::optional<QString> input(const InputRequest &r) override
    {
        QInputDialog box;
        box.setWindowTitle(r.title);
        // A carriage return in the prompt becomes a newline, so the label breaks the line there.
        box.setLabelText(QString(r.prompt).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        box.setTextValue(r.defaultText);
        box.setOkButtonText(QString::fromUtf8(buttonFor(MsgResult::Ok).text));
        box.setCancelButtonText(QString::fromUtf8(buttonFor(MsgResult::Cancel).text));
        // The dialog sizes itself by its layout, so the entry field carries the title's width.
        if (auto *edit = box.findChild<QLineEdit *>())
            edit->setMinimumWidth(widthForTitle(box, r.title));
        // A cancel gives nullopt, whereas an accepted empty field gives an empty string, so
        // callers can tell the two apart.
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    QString fileDialog(const FileDialogRequest &r) override
    {
        // makeFileDialog is called without a parent here, so the unique_ptr deletes the dialog
        // when the call ends.
        const std::unique_ptr<QFileDialog> dialog(makeFileDialog(r));
        if (dialog->exec() != QDialog::Accepted)
            return {};
        // value(0) gives an empty string when nothing is selected, the same as a cancel.
        return dialog->selectedFiles().value(0);
    }
};

DialogPrompts g_dialogs;
PromptHandler *g_handler = nullptr;
// Unset means the real keyboard is asked.
std::optional<bool> g_altOverride;

} // namespace

QFileDialog *makeFileDialog(const FileDialogRequest &r, QWidget *parent)
{
    QString start = r.startFolder;
    // A folder dialog ignores fileName. Otherwise the name is joined to the start folder, or used
    // alone, so the dialog opens with it: "C:/Daten" and "a.pdf" give "C:/Daten/a.pdf".
    if (!r.fileName.isEmpty() && r.kind != FileDialogRequest::Folder)
        start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
    auto *dialog = new QFileDialog(parent, r.title, start, r.filter);
    // Qt's own dialog, whose texts and columns are German whatever the desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is a child of the dialog and is deleted with it.
    dialog->setProxyModel(new GermanFileDetails(dialog));
    switch (r.kind) {
    case FileDialogRequest::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRequest::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileDialogRequest::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    return dialog;
}

ShownMessage shownMessage(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')))
        return {QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), false};
    // "\r\n" is replaced first so that a Windows line end becomes one newline, not two.
    const QString lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString html = QStringLiteral("<html><body>");
    bool inTable = false;
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        // A line without a tab closes an open table and becomes its own paragraph; consecutive
        // lines with tabs share one table.
        if (!line.contains(QLatin1Char('\t'))) {
            if (inTable)
                html += QStringLiteral("</table>");
            inTable = false;
            html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
            continue;
        }
        if (!inTable)
            html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
        inTable = true;
        html += QStringLiteral("<tr>");
        // Example: "Summe\t1\t|2" gives one row with the cells Summe, 1 and 2, all right-aligned
        // and unbroken, the last with a gray rule on its left.
        for (QString cell : line.split(QLatin1Char('\t'))) {
            // "|" opens a group of columns: a rule on the cell's left instead of the sign.
            const bool group = cell.startsWith(QLatin1Char('|'));
            if (group)
                cell.remove(0, 1);
            html += QStringLiteral("<td align=\"right\" style=\"white-space:nowrap;%1\">%2</td>")
                        .arg(group ? QStringLiteral(" border-left: 1px solid gray; padding-left: 8px;") : QString(),
                             cell.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    if (inTable)
        html += QStringLiteral("</table>");
    return {html + QStringLiteral("</body></html>"), true};
}

QString Prompt::standardTitle() { return QStringLiteral("Tesk.Zy® 5.50"); }

void refuseEntry(const QString &field, const QString &typed, const QString &expected)
{
    // The warning names the field and the typed text, then, after kCr, the form that was expected.
    Prompt::message(QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.").arg(field, typed) + kCr + expected,
                    MsgIcon::Warning);
}

void refuseAmount(const QString &field, const QString &typed)
{
    refuseEntry(field, typed, QStringLiteral("Bitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €."));
}

QString negativeAmountText(const QString &field)
{
    return QStringLiteral("Im Feld '%1' ist kein negativer Betrag zulässig.").arg(field);
}

bool refuseNegativeAmount(const QString &field, const std::optional<Money> &amount)
{
    // True only when an amount is given and refuseNumber turns it down under
    // NumberRule::paidAmount(); an empty amount is never refused here.
    return amount && refuseNumber(field, amount->toDouble(), NumberRule::paidAmount());
}

void refuseDate(const QString &field, const QString &typed)
{
    refuseEntry(field, typed, QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ ein."));
}

void refuseDay(const QString &field, const QString &typed)
{
    // A blank entry gets a plain request for a date rather than the invalid-entry warning.
    if (typed.trimmed().isEmpty())
        Prompt::message(QStringLiteral("Bitte geben Sie im Feld '%1' ein Datum ein.").arg(field), MsgIcon::Warning);
    else
        refuseDate(field, typed);
}

// Every Prompt call goes through here, so a handler set with setHandler receives all of them, and
// nullptr brings back the dialogs.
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
    // Without a QGuiApplication there is no keyboard state to ask, so Alt counts as not held.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void Keyboard::setAltOverride(std::optional<bool> held) { g_altOverride = held; }

} // namespace zy
