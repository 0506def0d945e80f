#include "platform/widgets/zydatepicker.h"

#include "platform/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace zy::widgets {

namespace {
const QDate kEmpty(100, 1, 1);
}

ZyDatePicker::ZyDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    // The special text shows in place of the minimum date; it must not be empty to count.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
}

std::optional<QDate> ZyDatePicker::currentDate() const
{
    if (isEmpty())
        return std::nullopt;
    return date();
}

void ZyDatePicker::setCurrentDate(const std::optional<QDate> &value)
{
    if (!value || !value->isValid() || *value <= kEmpty)
        setDate(kEmpty);
    else
        setDate(*value);
}

bool ZyDatePicker::isEmpty() const { return date() <= kEmpty; }

void ZyDatePicker::setEmpty() { setDate(kEmpty); }

void ZyDatePicker::startFromToday()
{
    setDate(Clock::today());
    setCurrentSection(QDateTimeEdit::DaySection);
    setSelectedSection(QDateTimeEdit::DaySection);
}

void ZyDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly()) {
        const QString typed = event->text();
        if (isEmpty() && typed.size() == 1 && typed.at(0).isDigit()) {
            startFromToday();
        } else if (!isEmpty() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
                   && lineEdit()->selectedText() == lineEdit()->text()) {
            setEmpty();
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void ZyDatePicker::mousePressEvent(QMouseEvent *event)
{
    const bool wasEmpty = isEmpty();
    QDateEdit::mousePressEvent(event);
    // The pop-up opens at the shown date; for an empty picker that would be the year 100.
    if (wasEmpty && !isReadOnly() && calendarWidget() && calendarWidget()->isVisible()) {
        const QDate today = Clock::today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void ZyDatePicker::stepBy(int steps)
{
    if (isEmpty() && !isReadOnly()) {
        startFromToday();
        return;
    }
    QDateEdit::stepBy(steps);
}

} // namespace zy::widgets
