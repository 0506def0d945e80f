#pragma once
#include "platform/zyexport.h"

#include <QCheckBox>

namespace zy::widgets {

// Check box with a third, grey state. Value: 0 unticked, 1 ticked, 2 grey. Only the
// program sets grey; a click toggles between ticked and unticked.
class ZY_EXPORT ZyCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    explicit ZyCheckBox(QWidget *parent = nullptr);
    explicit ZyCheckBox(const QString &text, QWidget *parent = nullptr);

    int value() const;
    // 1 ticks, 2 greys, any other value unticks.
    void setValue(int value);

protected:
    void nextCheckState() override;
};

} // namespace zy::widgets
