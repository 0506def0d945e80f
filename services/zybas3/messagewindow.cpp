#include "services/zybas3/messagewindow.h"

#include "platform/variant.h"
#include "platform/vberror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <limits>

namespace zy::bas3 {

namespace {
// The window's measures come in twips, 15 to a pixel.
constexpr int px(int twips) { return twips / 15; }

constexpr int HideAfterMs = 2000;
} // namespace

MessageWindow &MessageWindow::instance()
{
    // Never deleted: the window belongs to the process, not to one library, and
    // must not outlive the QApplication in a static destructor.
    static MessageWindow *window = new MessageWindow;
    return *window;
}

MessageWindow::MessageWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint
                | Qt::WindowDoesNotAcceptFocus)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMessage"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(px(10860), px(930));

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_label->setObjectName(QStringLiteral("lblMessage"));
    m_label->setGeometry(0, 0, width(), height());
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    m_label->setFont(font);
    // Centred across, from the top: the bar takes the lower part of the window.
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);

    m_bar->setObjectName(QStringLiteral("prgMessage"));
    m_bar->setGeometry(px(120), px(600), px(10575), px(255));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->hide();

    m_timer->setObjectName(QStringLiteral("tmrMessage"));
    m_timer->setInterval(HideAfterMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        hide();
        m_timer->stop();
    });

    centreOnScreen();
}

void MessageWindow::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void MessageWindow::showMessage(const QString &strMsgText, std::optional<QVariant> varProg)
{
    if (!varProg) {
        show();
        m_bar->hide();
        m_timer->stop();
        centreOnScreen();
        m_label->setText(strMsgText);
        m_timer->start(HideAfterMs);
        return;
    }
    if (strMsgText.isEmpty()) {
        hide();
        return;
    }

    const qint32 prog = vb::toLong(*varProg);
    if (prog == std::numeric_limits<qint32>::min())
        throw VbError(6, QStringLiteral("Überlauf")); // -prog does not fit

    show();
    m_timer->stop(); // a progress caption stays until it is hidden
    centreOnScreen();
    m_label->setText(strMsgText);
    m_bar->show();
    if (prog < 0) {
        m_bar->setMinimum(0);
        m_bar->setMaximum(-prog);
        m_bar->setValue(0);
    } else {
        m_bar->setValue(prog);
        m_bar->repaint();
    }
}

} // namespace zy::bas3
