#pragma once
#include "platform/zyexport.h"

#include <QLineEdit>

class QToolButton;

namespace zy::widgets {

// A text box with a button at its right end (the lists' filter boxes: the button filters
// by "contains", Enter by "begins with").
class ZY_EXPORT ZyButtonLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ZyButtonLineEdit(QWidget *parent = nullptr);
    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
};

} // namespace zy::widgets
