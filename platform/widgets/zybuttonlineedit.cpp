#include "platform/widgets/zybuttonlineedit.h"

#include <QResizeEvent>
#include <QToolButton>

namespace zy::widgets {

ZyButtonLineEdit::ZyButtonLineEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("…"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    connect(m_button, &QToolButton::clicked, this, &ZyButtonLineEdit::buttonClicked);
}

void ZyButtonLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button sits inside the frame at the right; the text stops before it.
    const int side = height() - 4;
    m_button->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side, 0);
}

} // namespace zy::widgets
