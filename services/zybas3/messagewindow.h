#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;

namespace zy::bas3 {

// The small borderless notice and progress window "frmMessage". There is one per
// process, shared by every library (instance()); it never takes the focus from
// the user's window.
class ZY_EXPORT MessageWindow : public QWidget {
    Q_OBJECT
public:
    // The process-wide window, created on first use (needs a QApplication). It
    // lives until the process ends.
    static MessageWindow &instance();

    // Without varProg: a notice that hides itself after 2000 ms (a new notice
    // starts the 2000 ms again).
    // With varProg and a text: a progress caption that stays until hidden. A
    // negative varProg starts a run of -varProg steps (range 0..-varProg, value 0);
    // any other value goes to the bar unchanged, so a value outside the bar's
    // range leaves the bar as it was (the bar's own rule).
    // With varProg and an empty text: hides the window.
    // varProg is read as a whole number the way CLng reads it (VbError 13 for a
    // text that is no number, 94 for Null, 6 on overflow); the window is left
    // untouched then.
    void showMessage(const QString &strMsgText, std::optional<QVariant> varProg = std::nullopt);

    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }
    QTimer *hideTimer() const { return m_timer; }

private:
    MessageWindow();
    void centreOnScreen();

    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_timer;
};

} // namespace zy::bas3
