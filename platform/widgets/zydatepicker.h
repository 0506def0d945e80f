#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QDateEdit>
#include <optional>

namespace zy::widgets {

// Date picker that can be empty, with a calendar pop-up. Empty shows no text; it is
// kept as the edit's minimum date (01.01.0100), which no real value reaches. Do not
// change the minimum date. Typing a digit, stepping or opening the calendar on an
// empty picker starts from today; Delete or Backspace over the whole text empties it.
// Locked: read-only but enabled.
class ZY_EXPORT ZyDatePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    // By name: an invalid QDate stands for empty.
    Q_PROPERTY(QDate CurrentDate READ currentDateOrInvalid WRITE setCurrentDate)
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

    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;

private:
    void startFromToday();
};

} // namespace zy::widgets
