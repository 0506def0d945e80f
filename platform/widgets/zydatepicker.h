#pragma once
#include "platform/datereading.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace zy::widgets {

// Date field that can be empty: a line of text with a calendar pop-up beside it. The
// text is edited as in any text field; the whole text is read as typedDate() reads it,
// with nothing taken from today (a day or day and month alone is no date), when the
// field is left, on Enter and whenever the date is asked for. A text that is no date is
// refused with a message naming the field and stays for correcting; Escape puts the
// date taken back. Entered by Tab, and as a grid's editor, the whole date is selected,
// so that typing replaces it. Pasting a date takes it at once. Up and Down step the part
// of the date the cursor is in; stepping or opening the calendar on an empty field
// starts from today. Locked: read-only but enabled.
class ZY_EXPORT ZyDatePicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    // By name: an invalid QDate stands for empty, and is read for a text that is no date.
    Q_PROPERTY(QDate CurrentDate READ propertyDate WRITE setCurrentDate)
    // As a grid cell's editor: a date (an invalid one for empty), or the typed text when
    // it is no date, so that the grid refuses it rather than storing an empty cell; given
    // a text that is no date (one the grid refused), it shows it for correcting. The user
    // property, so that item delegates read this.
    Q_PROPERTY(QVariant CellValue READ cellValue WRITE setCellValue USER true)
public:
    explicit ZyDatePicker(QWidget *parent = nullptr);

    // What the text reads as: a date, empty, or refused (a text that is no date).
    DateReading currentDate() const;
    // The text read for a save or an action that takes the day: a date is shown as such;
    // a text that is no date is refused naming the caption, on every call, so that each
    // try of a save says why it stops; the caller stops on it.
    DateReading takeDay();
    // As takeDay for a day the record cannot do without: an empty field is asked for
    // naming the caption too. nullopt when refused or empty (both said).
    std::optional<QDate> takeRequiredDay();
    // nullopt, an invalid date or one before 02.01.0100 empties the picker.
    void setCurrentDate(const std::optional<QDate> &date);
    void setCurrentDate(const QDate &date) { setCurrentDate(std::optional<QDate>(date)); }
    // No text.
    bool isEmpty() const;
    void setEmpty();
    // False while the text is no date: a save must not take the picker's value.
    bool hasAcceptableInput() const;
    // The caption messages name: the field's caption as the clerk reads it
    // (fieldCaption), else "Datum". setCaption gives the window's own word for a
    // picker without a label beside it.
    void setCaption(const QString &caption);
    QString caption() const;
    // Takes a typed text: true when it was unchanged, empty or a date, which is then
    // shown as such; else the refusal is shown, the text stays and the result is false.
    bool settleTyped();

    QString text() const;
    void selectAll();
    void setFrame(bool frame);
    // The calendar of the pop-up, made when first asked for.
    QCalendarWidget *calendarWidget() const;
    void showCalendar();
    // Steps the day, month or year the cursor is in.
    void stepBy(int steps);

    QVariant cellValue() const;
    void setCellValue(const QVariant &value);
    // Makes this picker the editor of every grid cell that holds a date.
    static void serveDateCells();
    // As a grid's editor a text that is no date is handed to the grid, which refuses it.
    void setCellEditor(bool on) { m_cellEditor = on; }

    bool isLocked() const;
    void setLocked(bool locked);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void stepUp() { stepBy(1); }
    void stepDown() { stepBy(-1); }

signals:
    // The date taken changed (set, typed and taken, stepped, picked); invalid for empty.
    void dateChanged(const QDate &date);
    // On Enter and when the picker is left, after the typed text was taken.
    void editingFinished();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QDate propertyDate() const;
    std::optional<QDate> typed() const;
    bool edited() const;
    void selectWhole();
    void forward(QEvent *event);

    QLineEdit *m_edit;
    QToolButton *m_button;
    mutable QWidget *m_popup = nullptr;
    mutable QCalendarWidget *m_calendar = nullptr;
    std::optional<QDate> m_date; // the date taken, which the text shows until it is edited
    QString m_refused; // the text last refused, not refused again when the focus goes
    bool m_cellEditor = false; // a grid's editor: the grid refuses what is no date
};

} // namespace zy::widgets
