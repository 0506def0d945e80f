#pragma once
#include "platform/zyexport.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace zy {

// The remark of one employee or customer; closing it saves.
class ZY_EXPORT frmBemerkungen : public QWidget {
    Q_OBJECT
public:
    frmBemerkungen();

    QPlainTextEdit *TextFeld = nullptr;
    QLineEdit *ctlTyp = nullptr;
    QLineEdit *ctlID1 = nullptr;
    QLineEdit *ctlID2 = nullptr;
    // The remark as last read or written.
    QString stored;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_closed = false; // the platform may deliver a close twice; the save runs once
};

} // namespace zy
