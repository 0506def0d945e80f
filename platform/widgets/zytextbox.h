#pragma once
#include "platform/zyexport.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace zy::widgets {

// Single-line text box. Locked: read-only, but enabled (the text can be selected and copied).
class ZY_EXPORT ZyTextBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    explicit ZyTextBox(QWidget *parent = nullptr);

    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};

// Multi-line text box. text() answers exactly what setText() was given until the user
// edits it: the text document would turn CR LF into LF and no-break spaces into
// blanks, and a long text read back from the database must compare equal to itself.
class ZY_EXPORT ZyMultiLineTextBox : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    explicit ZyMultiLineTextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

private:
    QString m_given;
    bool m_pristine = false;
    bool m_setting = false;
};

} // namespace zy::widgets
