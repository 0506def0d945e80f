/*
 * Implements two single-instance windows that delete themselves on close. frmTextGross shows a
 * text in a large bold editor. When it closes, it writes the edited text into the child named
 * strTextCtl of frmTextCaller and then clears the caller, so a caller sets both globals before
 * calling fktAllTextGross. frmBlackScreen is a black, borderless cover that holds the keyboard
 * while it is shown and closes on any key or on its button. Each class keeps its window in a
 * static QPointer that instance() fills and closeEvent clears.
 */
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "common/protokoll/support.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zy {

using protokoll::px;

// A QPointer turns null when the caller window is destroyed, so closing the text window does not
// write into a deleted window.
QPointer<QWidget> frmTextCaller;
QString strTextCtl;

namespace {

// The QPointer also nulls itself when the window is deleted, so instance() then builds a new one.
QPointer<frmTextGross> &textWindow()
{
    static QPointer<frmTextGross> window;
    return window;
}

QPointer<frmBlackScreen> &blackWindow()
{
    static QPointer<frmBlackScreen> window;
    return window;
}

// Puts a text into another window's control, whatever kind of text control it is.
void setControlText(QWidget *control, const QString &text)
{
    // QPlainTextEdit has a "plainText" property and QLineEdit only "text", so asking the
    // meta-object picks the right one for either.
    const char *property = control->metaObject()->indexOfProperty("plainText") >= 0 ? "plainText" : "text";
    control->setProperty(property, text);
}

} // namespace

// --- the large text window ----------------------------------------------------

frmTextGross *frmTextGross::instance()
{
    // Reuses an open window, so a second fktAllTextGross call only replaces its text.
    if (!textWindow())
        textWindow() = new frmTextGross;
    return textWindow();
}

frmTextGross *frmTextGross::loaded() { return textWindow(); }

frmTextGross::frmTextGross()
    : m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmTextGross"));
    setWindowTitle(QStringLiteral("Text"));
    // Closing deletes the window, so the next call after a close creates a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11190), px(7110));

    m_text->setObjectName(QStringLiteral("TextFeld"));
    m_text->setFont(protokoll::tahoma(true));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);

    fktAllRegisterWindow(this);
}

void frmTextGross::closeEvent(QCloseEvent *event)
{
    // Clears the slot only if it still names this window.
    if (textWindow() == this)
        textWindow() = nullptr;
    if (frmTextCaller) {
        // If the caller has no child of that name, nothing is written, but the caller is still
        // cleared below.
        if (auto *control = frmTextCaller->findChild<QWidget *>(strTextCtl))
            setControlText(control, m_text->toPlainText());
        frmTextCaller = nullptr;
    }
    QWidget::closeEvent(event);
}

QVariant fktAllTextGross(const QVariant &varText)
{
    QString text;
    try {
        // Null and Empty leave the text empty. Other values go through vb::toString, which gave
        // "12,5" for 12.5 in the tests.
        if (vb::hasValue(varText))
            text = vb::toString(varText);
    } catch (const std::exception &) {
        // A failed conversion is reported, and no window is opened.
        fktAllErrorHandler(QStringLiteral("fktAllTextGross"), QString(), 1);
        return {};
    }
    frmTextGross *window = frmTextGross::instance();
    window->TextFeld()->setPlainText(text);
    window->show();
    window->raise();
    window->activateWindow();
    return {};
}

// --- the black cover window ---------------------------------------------------

frmBlackScreen *frmBlackScreen::instance()
{
    if (!blackWindow())
        blackWindow() = new frmBlackScreen;
    return blackWindow();
}

frmBlackScreen *frmBlackScreen::loaded() { return blackWindow(); }

frmBlackScreen::frmBlackScreen()
    // A frame without title bar or buttons, and no task-bar entry.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint)
    , m_close(new QPushButton(QStringLiteral("Schließen"), this))
{
    setObjectName(QStringLiteral("frmBlackScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(16725), px(12840));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    m_close->setObjectName(QStringLiteral("cmdSchliessen"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Every key reaches the window first, even while the button has the focus.
    m_close->installEventFilter(this);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);

    // Centres the window on the primary screen; without a screen it keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    fktAllRegisterWindow(this);
}

bool frmBlackScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Returning true swallows the key, so the button does not also act on it.
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmBlackScreen::keyPressEvent(QKeyEvent *event)
{
    // Accepted, so the key is not passed on to a parent.
    event->accept();
    close();
}

// Shown, it holds the keyboard: the window behind gets no key while it covers the screen,
// and the first key closes it.
void frmBlackScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    activateWindow();
    setFocus();
    grabKeyboard();
}

void frmBlackScreen::hideEvent(QHideEvent *event)
{
    // Closing hides the window too, so the keyboard grab ends with it and the window behind gets
    // its keys again.
    releaseKeyboard();
    QWidget::hideEvent(event);
}

void frmBlackScreen::closeEvent(QCloseEvent *event)
{
    // As in the text window, only this window's own entry is cleared.
    if (blackWindow() == this)
        blackWindow() = nullptr;
    QWidget::closeEvent(event);
}

} // namespace zy
