#pragma once
#include "platform/zyexport.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zy {

// "Druckvorschau": one white picture that the board (and the daily overview) draws
// into, and "Übersicht drucken", which prints it on one page of the default printer.
class ZY_EXPORT frmPrintPreview : public QWidget {
    Q_OBJECT
public:
    // The window, created on first use.
    static frmPrintPreview *instance();
    static void unload();

    QLabel *Picture1() const { return m_picture; }
    QPushButton *printButton() const { return m_print; }
    // A white picture of the picture box's size, to draw into; then setPicture.
    QPixmap blankPicture() const;
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_pixmap; }

    // "Übersicht drucken".
    void printPicture();

private:
    frmPrintPreview();
    QLabel *m_picture = nullptr;
    QPushButton *m_print = nullptr;
    QPixmap m_pixmap;
};

} // namespace zy
