/*
 * Implements two small board windows. frmDispoAktion shows two bold, clickable labels and two
 * hidden line edits holding an entry's ID and SN. A left-button release on a label is caught
 * through an event filter and runs the matching dispo routine with those numbers, then the window
 * hides. frmDispoHint holds a single label.
 */
#include "dispo/board/aktion.h"

#include "dispo/board/modDispo.h"
#include "platform/variant.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zy {

namespace {

// A frameless tool window in tooltip colours; setAutoFillBackground is needed for the Window
// colour to be painted at all.
void smallWindow(QWidget *w, const QSize &size)
{
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    w->setFixedSize(size);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel *boldLabel(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

frmDispoAktion::frmDispoAktion(QWidget *board) : QWidget(board)
{
    setObjectName(QStringLiteral("frmDispoAktion"));
    smallWindow(this, QSize(238, 44));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    m_delete = boldLabel(QString::fromUtf8("Vorgang löschen"));
    m_transfer = boldLabel(QString::fromUtf8("in Stundenerfassung übernehmen"));
    layout->addWidget(m_delete);
    layout->addWidget(m_transfer);
    // The two hidden fields carry the entry's numbers; their object names let other code find them
    // by name.
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("ctlID"));
    m_id->hide();
    m_sn = new QLineEdit(this);
    m_sn->setObjectName(QStringLiteral("ctlSN"));
    m_sn->hide();
    // QLabel has no click signal, so this window filters the labels' events itself.
    m_delete->installEventFilter(this);
    m_transfer->installEventFilter(this);
}

bool frmDispoAktion::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release, not the press, and only for the left button.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_delete)
            deleteClicked();
        else if (watched == m_transfer)
            transferClicked();
    }
    // The event is passed on rather than consumed.
    return QWidget::eventFilter(watched, event);
}

qint32 frmDispoAktion::entry() const
{
    bool ok = false;
    // For example " 17 " gives 17, while "abc", "0" and "-3" give 0.
    const qint32 n = m_id->text().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void frmDispoAktion::act(void (*routine)(qint32, qint32))
{
    const qint32 dnr = entry();
    if (dnr == 0)
        return;
    // The SN is parsed without a check, so non-numeric text passes 0. With no entry the method
    // returns early and the window stays open.
    routine(dnr, m_sn->text().trimmed().toInt());
    hide();
}

void frmDispoAktion::deleteClicked() { act(dispo::fktDisDelete); }

void frmDispoAktion::transferClicked() { act(dispo::fktDisStd); }

frmDispoHint::frmDispoHint(QWidget *board) : QWidget(board)
{
    setObjectName(QStringLiteral("frmDispoHint"));
    smallWindow(this, QSize(348, 32));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("ctlHint"));
    layout->addWidget(m_hint);
}

} // namespace zy
