/*
 * Runs the dialling window and the e-mail service. fktAllDial keeps only the digits of the number,
 * puts the dial prefix from settings row 32 in front, and shows the single frmAutodial window. The
 * user can change the number there before OK calls dial(). dial() hands the number either to the
 * dial program set in the installation or, as a "tel:" URL, to a replaceable opener that falls
 * back to the desktop. fktAllSendMail opens a new mail for a valid address and shows a message for
 * an invalid one.
 */
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "common/protokoll/support.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/utility.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zy {

namespace {

QPointer<frmAutodial> &autodialWindow()
{
    // The QPointer turns null by itself once the window is deleted.
    static QPointer<frmAutodial> window;
    return window;
}

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

bool openUrl(const QUrl &url)
{
    // While no test opener is set, the desktop handles the URL.
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

} // namespace

void setDialUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

frmAutodial *frmAutodial::instance()
{
    // A new window starts hidden, and the caller shows it.
    if (!autodialWindow())
        autodialWindow() = new frmAutodial;
    return autodialWindow();
}

frmAutodial *frmAutodial::loaded() { return autodialWindow(); }

frmAutodial::frmAutodial()
    : m_phone(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Abbrechen"), this))
    , m_setup(new QPushButton(QStringLiteral("Einrichten"), this))
{
    setObjectName(QStringLiteral("frmAutodial"));
    setWindowTitle(QStringLiteral("Telefonnummer Anwahl"));
    // Closing deletes the window, so instance() builds a new one afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *label = new QLabel(QStringLiteral("Telefonnummer"), this);
    label->setObjectName(QStringLiteral("lblPhone"));
    label->setBuddy(m_phone);
    m_phone->setObjectName(QStringLiteral("tbPhone"));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_setup->setObjectName(QStringLiteral("btnSetup"));
    // There is no modem control panel here: the dial program brings its own settings.
    m_setup->setEnabled(false);

    connect(m_ok, &QPushButton::clicked, this, &frmAutodial::dial);
    // Cancel only hides the window, so it stays loaded with its number.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_setup);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_phone, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    fktAllRegisterWindow(this);
}

void frmAutodial::closeEvent(QCloseEvent *event)
{
    // The pointer is cleared only if it still names this window, so a closing old window cannot
    // drop a newer one.
    if (autodialWindow() == this)
        autodialWindow() = nullptr;
    QWidget::closeEvent(event);
}

void frmAutodial::dial()
{
    const QString number = m_phone->text().trimmed();
    if (number.isEmpty())
        return;
    // The installation's own dial program gets the number as its one argument.
    const QString program = InstallationSettings::value(QStringLiteral("Programme/Waehlbefehl")).trimmed();
    if (!program.isEmpty()) {
        ProcessRequest request;
        request.program = program;
        request.arguments = {number};
        // The result of the start is ignored, so a failed start shows no message.
        ProcessLauncher::instance().start(request);
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // For example, the number "0301234" becomes the URL tel:0301234.
    url.setPath(number);
    openUrl(url);
}

QVariant fktAllDial(const QVariant &varTelNr)
{
    // Only Null stops here; an Empty value goes on with no digits, so the window opens showing
    // just the prefix.
    if (vb::isNull(varTelNr))
        return {};
    QString text;
    try {
        text = vb::toString(varTelNr);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktAllDial"), QString(), 1);
        return {};
    }
    QString digits;
    // For example, "+49 (30) 123-45" becomes "493012345": the plus sign, spaces and punctuation
    // are dropped.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    frmAutodial *window = frmAutodial::instance();
    // The prefix is put in front as it stands, with no separator.
    window->tbPhone()->setText(protokoll::psyText(32) + digits);
    window->show();
    window->raise();
    window->activateWindow();
    return {};
}

QVariant fktAllSendMail(const QVariant &varAdresse)
{
    // Any failure ends without a message.
    try {
        if (!vb::hasValue(varAdresse))
            return {};
        const QString address = vb::toString(varAdresse);
        if (address.isEmpty())
            return {};
        // Only an address that passes the check reaches the mail program.
        if (util::isValidEmail(address))
            util::mailTo(address);
        else
            Prompt::message(QLatin1Char('\'') + address + QStringLiteral("' ist keine gültige Emailadresse."),
                            MsgIcon::Information);
    } catch (...) {
    }
    return {};
}

} // namespace zy
