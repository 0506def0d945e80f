#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The windows behind the small services. Each exists at most once: instance() loads
// it (hidden) when it is not loaded, loaded() answers nullptr then. Closing a window
// unloads it.
namespace zy {

// "Tesk.Zy Vorgangsprotokoll": the process log of lists and checks.
class ZY_EXPORT frmProtokoll : public QWidget {
    Q_OBJECT
public:
    static frmProtokoll *instance();
    static frmProtokoll *loaded();

    // Replaces the log by one line.
    void startLog(const QString &line);
    // Appends text and a line end.
    void appendLine(const QString &text);
    // The log as the box holds it, lines ended by CR LF.
    QString logText() const;
    // The save button: asks for a file and writes the log to it.
    void saveLog();

    QPlainTextEdit *textBox() const { return m_text; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmProtokoll();
    QPlainTextEdit *m_text;
    QPushButton *m_save;
};

// "Telefonnummer Anwahl": the number to dial, ready to be changed before dialling.
class ZY_EXPORT frmAutodial : public QWidget {
    Q_OBJECT
public:
    static frmAutodial *instance();
    static frmAutodial *loaded();

    // Dials the box's number: through the dial program of the installation when one
    // is set, else as a "tel:" URL through the desktop.
    void dial();

    QLineEdit *tbPhone() const { return m_phone; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnSetup() const { return m_setup; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmAutodial();
    QLineEdit *m_phone;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_setup;
};

// "Text": a large editor for a long text of another window.
class ZY_EXPORT frmTextGross : public QWidget {
    Q_OBJECT
public:
    static frmTextGross *instance();
    static frmTextGross *loaded();

    QPlainTextEdit *TextFeld() const { return m_text; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmTextGross();
    QPlainTextEdit *m_text;
};

// A black window over the screen, closed by its button or any key.
class ZY_EXPORT frmBlackScreen : public QWidget {
    Q_OBJECT
public:
    static frmBlackScreen *instance();
    static frmBlackScreen *loaded();

    QPushButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    frmBlackScreen();
    QPushButton *m_close;
};

} // namespace zy
