#include "platform/widgets/zytextbox.h"

#include <limits>

namespace zy::widgets {

ZyTextBox::ZyTextBox(QWidget *parent) : QLineEdit(parent)
{
    // A bound text column may be longer than the line edit's default limit of 32767.
    setMaxLength(std::numeric_limits<int>::max());
}

ZyMultiLineTextBox::ZyMultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            m_pristine = false;
    });
}

QString ZyMultiLineTextBox::text() const { return m_pristine ? m_given : toPlainText(); }

void ZyMultiLineTextBox::setText(const QString &text)
{
    m_setting = true;
    setPlainText(text);
    m_setting = false;
    m_given = text;
    m_pristine = true;
}

} // namespace zy::widgets
