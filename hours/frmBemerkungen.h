#pragma once
#include "platform/pendingedits.h"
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

    // The text differs from the remark as read or written.
    bool hasPendingEdits() const;
    // Closing saves without a question; only a save that failed asks, so that the text
    // is neither lost nor the window gone. The program end asks the same way.
    static PendingEdits pendingEdits();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_closed = false; // the platform may deliver a close twice; the save runs once
};

} // namespace zy
