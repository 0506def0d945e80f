#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QDateEdit>
#include <functional>
#include <optional>

namespace zy::widgets {

// Date picker that can be empty, with a calendar pop-up. Empty shows no text; it is
// kept as the edit's minimum date (01.01.0100), which no real value reaches. Do not
// change the minimum date. Stepping or opening the calendar on an empty picker starts
// from today; Delete or Backspace over the whole text empties it.
// Typing a digit starts a typed entry in place of what the picker showed: the text is
// read as typedDate() reads it (missing month and year from today) when the picker is
// left, on Enter or when the date is asked for; pasting a date takes it at once. A text
// that is no date is refused with a message naming the field, and the picker keeps
// its date. Ctrl+A selects the whole date. Locked: read-only but enabled.
class ZY_EXPORT ZyDatePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    // By name: an invalid QDate stands for empty.
    Q_PROPERTY(QDate CurrentDate READ currentDateOrInvalid WRITE setCurrentDate)
    // As a grid cell's editor: a date (an invalid one for empty), or the typed text when
    // it is no date, so that the grid refuses it rather than storing an empty cell. The
    // user property, so that item delegates read this rather than the raw QDateEdit date.
    Q_PROPERTY(QVariant CellValue READ cellValue WRITE setCellValue USER true)
public:
    explicit ZyDatePicker(QWidget *parent = nullptr);

    // The date shown; nullopt when empty.
    std::optional<QDate> currentDate() const;
    QDate currentDateOrInvalid() const { return currentDate().value_or(QDate()); }
    // nullopt, an invalid date or one before 02.01.0100 empties the picker.
    void setCurrentDate(const std::optional<QDate> &date);
    void setCurrentDate(const QDate &date) { setCurrentDate(std::optional<QDate>(date)); }
    bool isEmpty() const;
    void setEmpty();
    // False while a typed entry is no date: a save must not take the picker's value.
    bool hasAcceptableInput() const;
    // The caption messages name: the field's caption as the clerk reads it
    // (fieldCaption), else "Datum". setCaption gives the window's own word for a
    // picker without a label beside it.
    void setCaption(const QString &caption);
    QString caption() const;
    // Takes a typed entry: true when there was none or it was a date (or empty); else
    // the refusal is shown, the picker shows its date again and the result is false.
    bool settleTyped();

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    QVariant cellValue() const;
    void setCellValue(const QVariant &value);
    // Makes this picker the editor of every grid cell that holds a date.
    static void serveDateCells();
    // As a grid's editor a text that is no date is handed to the grid, which refuses it.
    void setCellEditor(bool on) { m_cellEditor = on; }

    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void startFromToday();
    void editTyped(const std::function<void()> &edit);
    std::optional<QDate> typed() const;
    void showDate();

    bool m_typing = false;
    bool m_entered = false; // a pasted entry was taken: Tab leaves
    bool m_cellEditor = false; // a grid's editor: the grid refuses what is no date
    std::optional<QDate> m_before; // what the picker held when the typed entry began
};

} // namespace zy::widgets
