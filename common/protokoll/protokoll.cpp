#include "common/protokoll/protokoll.h"

#include "common/modules.h"
#include "common/protokoll/servicewindows.h"
#include "common/protokoll/support.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utility.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zy {

using protokoll::px;

namespace {

QPointer<frmProtokoll> &protokollWindow()
{
    static QPointer<frmProtokoll> window;
    return window;
}

const QString CRLF = QStringLiteral("\r\n");

// The box keeps "\n" between lines; callers may hand in CR LF or a lone CR.
QString boxLines(QString text)
{
    text.replace(CRLF, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The branch as the log's title line writes it: six digits with leading zeros.
// A branch that is no number stays as it is.
QString sixDigits(const QString &mandant)
{
    const std::optional<double> n = vb::parseNumber(mandant);
    if (!n || !std::isfinite(*n))
        return mandant;
    const qint64 value = qRound64(*n);
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(6, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

frmProtokoll *frmProtokoll::instance()
{
    if (!protokollWindow())
        protokollWindow() = new frmProtokoll;
    return protokollWindow();
}

frmProtokoll *frmProtokoll::loaded() { return protokollWindow(); }

frmProtokoll::frmProtokoll()
    : m_text(new QPlainTextEdit(this))
    , m_save(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmProtokoll"));
    setWindowTitle(QStringLiteral("Tesk.Zy Vorgangsprotokoll"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(10560), px(5220));

    m_text->setObjectName(QStringLiteral("txtProtokoll"));
    m_text->setFont(protokoll::tahoma());
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    m_save->setObjectName(QStringLiteral("cmdSpeichern"));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_save->setToolTip(QStringLiteral("Protokoll als Textdatei abspeichern"));
    connect(m_save, &QPushButton::clicked, this, &frmProtokoll::saveLog);

    // The text takes the window less a strip at the bottom; the button sits in that
    // strip at the right.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(30), px(30), px(30), px(150));
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    fktAllRegisterWindow(this);
}

void frmProtokoll::closeEvent(QCloseEvent *event)
{
    // Closing unloads: the next line starts a new, empty window.
    if (protokollWindow() == this)
        protokollWindow() = nullptr;
    QWidget::closeEvent(event);
}

void frmProtokoll::startLog(const QString &line)
{
    m_text->setPlainText(boxLines(line) + QLatin1Char('\n'));
}

void frmProtokoll::appendLine(const QString &text)
{
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(boxLines(text) + QLatin1Char('\n'));
}

QString frmProtokoll::logText() const
{
    QString text = m_text->toPlainText();
    text.replace(QLatin1Char('\n'), CRLF);
    return text;
}

void frmProtokoll::saveLog()
{
    // Any failure ends without a message.
    try {
        const QString text = logText();
        if (text.isEmpty())
            return;
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.title = QStringLiteral("Vorgangsprotokoll abspeichern");
        request.startFolder = protokoll::psyText(12);
        request.fileName = QStringLiteral("PROTOKOLL.TXT");
        QString path = Prompt::fileDialog(request);
        if (path.isEmpty())
            return;
        // The dialog's default extension.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".TXT");
        path.remove(QStringLiteral("*."));
        if (path.isEmpty())
            return;
        // An old file of the name is replaced only by a whole new one.
        util::writeWhole(path, (text + CRLF).toUtf8());
    } catch (...) {
    }
}

QVariant fktAllProtokoll(bool bolOnOff, const QString &strProtokoll, std::optional<QString> varTitel)
{
    frmProtokoll *window = frmProtokoll::instance();
    if (!bolOnOff) {
        window->show();
        window->raise();
        return {};
    }
    if (varTitel) {
        const QDateTime now = Clock::now();
        window->startLog(*varTitel + QStringLiteral(" Mandant:") + sixDigits(session().mandant) + QLatin1Char(' ')
                         + now.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
                         + now.time().toString(QStringLiteral("HH:mm:ss")));
    }
    window->appendLine(strProtokoll);
    return {};
}

QVariant fktAllNz(const QVariant &varWert, const QVariant &varDefault)
{
    return vb::isNull(varWert) ? varDefault : varWert;
}

bool fktAllFormIsLoaded(const QString &strFormName)
{
    // Every window of the process, hidden ones included: a loaded window need not be shown.
    if (strFormName.isEmpty())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QWidget *w) { return w->objectName() == strFormName; });
}

} // namespace zy
