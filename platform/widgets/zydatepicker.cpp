#include "platform/widgets/zydatepicker.h"

#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/widgets/binding.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace zy::widgets {

namespace {

const QDate kEmpty(100, 1, 1);

// The line of the picker. A double click selects the day, month or year under the
// pointer rather than the whole date, which counts as one word.
class DateLine : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event); // keeps the triple click that selects all
        if (event->button() != Qt::LeftButton)
            return;
        const QString t = text();
        const int at = cursorPositionAt(event->position().toPoint());
        int start = at, end = at;
        while (start > 0 && t.at(start - 1).isDigit())
            --start;
        while (end < t.size() && t.at(end).isDigit())
            ++end;
        if (end > start)
            setSelection(start, end - start);
    }
};

} // namespace

ZyDatePicker::ZyDatePicker(QWidget *parent)
    : QWidget(parent), m_edit(new DateLine(this)), m_button(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    // The picker holds the focus and hands its keys to the line, as an editable combo box does.
    m_edit->setFocusProxy(this);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(m_edit->sizePolicy());

    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_button, &QToolButton::clicked, this, &ZyDatePicker::showCalendar);
}

QCalendarWidget *ZyDatePicker::calendarWidget() const
{
    if (m_calendar)
        return m_calendar;
    auto *self = const_cast<ZyDatePicker *>(this);
    auto *popup = new QFrame(self, Qt::Popup);
    popup->setFrameShape(QFrame::Box);
    m_popup = popup;
    m_calendar = new QCalendarWidget(popup);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    const auto picked = [self](QDate date) {
        self->m_popup->hide();
        self->setCurrentDate(date);
    };
    connect(m_calendar, &QCalendarWidget::clicked, self, picked);
    connect(m_calendar, &QCalendarWidget::activated, self, picked);
    return m_calendar;
}

std::optional<QDate> ZyDatePicker::typed() const
{
    const std::optional<QDate> d = typedDate(m_edit->text());
    return d && *d > kEmpty ? d : std::nullopt;
}

bool ZyDatePicker::edited() const { return m_edit->text() != (m_date ? dateText(*m_date) : QString()); }

DateReading ZyDatePicker::currentDate() const
{
    return edited() ? DateReading::read(m_edit->text()) : DateReading::of(m_date);
}

QDate ZyDatePicker::propertyDate() const
{
    const DateReading r = currentDate();
    return r.isDay() ? *r.day() : QDate();
}

DateReading ZyDatePicker::takeDay()
{
    const QString named = m_refused;
    if (settleTyped())
        return currentDate();
    const DateReading r = currentDate();
    // Leaving the field names a text once; a save names it on every try.
    if (!m_cellEditor && m_refused == named)
        refuseDate(caption(), r.text());
    return r;
}

std::optional<QDate> ZyDatePicker::takeRequiredDay()
{
    const DateReading r = takeDay();
    if (r.isRefused())
        return std::nullopt;
    if (r.isEmpty())
        refuseDay(caption(), QString());
    return r.day();
}

void ZyDatePicker::setCurrentDate(const std::optional<QDate> &value)
{
    const std::optional<QDate> date = value && value->isValid() && *value > kEmpty ? value : std::nullopt;
    const bool changed = date != m_date;
    m_date = date;
    m_refused.clear();
    m_edit->setText(date ? dateText(*date) : QString());
    if (changed)
        emit dateChanged(date.value_or(QDate()));
}

bool ZyDatePicker::isEmpty() const { return m_edit->text().trimmed().isEmpty(); }

void ZyDatePicker::setEmpty() { setCurrentDate(std::nullopt); }

bool ZyDatePicker::hasAcceptableInput() const { return !currentDate().isRefused(); }

void ZyDatePicker::setCaption(const QString &caption) { setFieldCaption(this, caption); }

QString ZyDatePicker::caption() const
{
    const QString caption = fieldCaption(this);
    return caption.isEmpty() ? QStringLiteral("Datum") : caption;
}

bool ZyDatePicker::settleTyped()
{
    if (!edited())
        return true;
    if (isEmpty()) {
        setEmpty();
        return true;
    }
    if (const std::optional<QDate> d = typed()) {
        setCurrentDate(*d);
        return true;
    }
    // A grid names its column itself; a text once refused is not refused again as the
    // focus goes to the message.
    const QString text = m_edit->text().trimmed();
    if (m_cellEditor || text == m_refused)
        return false;
    m_refused = text;
    refuseDate(caption(), text);
    return false;
}

QString ZyDatePicker::text() const { return m_edit->text(); }

void ZyDatePicker::selectAll() { m_edit->selectAll(); }

void ZyDatePicker::setFrame(bool frame)
{
    m_edit->setFrame(frame);
    m_button->setAutoRaise(!frame);
}

bool ZyDatePicker::isLocked() const { return m_edit->isReadOnly(); }

void ZyDatePicker::setLocked(bool locked)
{
    m_edit->setReadOnly(locked);
    m_button->setEnabled(!locked);
}

void ZyDatePicker::showCalendar()
{
    if (isLocked() || !settleTyped())
        return;
    // An empty picker opens at today.
    const QDate shown = m_date.value_or(Clock::today());
    calendarWidget()->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::max(room.left(), std::min(at.x(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void ZyDatePicker::stepBy(int steps)
{
    if (isLocked() || !settleTyped())
        return;
    if (!m_date) {
        setCurrentDate(Clock::today());
        m_edit->setSelection(0, 2);
        return;
    }
    // The part the cursor is in, the day when the whole date is selected.
    const int at = m_edit->selectedText() == m_edit->text() ? 0 : m_edit->cursorPosition();
    const int part = at <= 2 ? 0 : at <= 5 ? 1 : 2;
    const QDate next = part == 0 ? m_date->addDays(steps) : part == 1 ? m_date->addMonths(steps) : m_date->addYears(steps);
    setCurrentDate(next);
    m_edit->setSelection(part * 3, part == 2 ? 4 : 2);
}

QVariant ZyDatePicker::cellValue() const
{
    const DateReading r = currentDate();
    if (r.isRefused())
        return r.text();
    return r.isDay() ? QVariant(*r.day()) : QVariant(QMetaType(QMetaType::QDate));
}

void ZyDatePicker::setCellValue(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
        setCurrentDate(value.toDate());
    } else if (const std::optional<QDate> d = typedDate(text); d || text.isEmpty()) {
        setCurrentDate(d);
    } else {
        // A text the grid refused: offered again for correcting, no date taken.
        setEmpty();
        m_edit->setText(text);
    }
    // As a grid selects the text of its line editors: typing replaces the cell's date.
    selectWhole();
}

namespace {

// Dates to the picker, every other kind of value to Qt's own editors.
class DateCellFactory : public QItemEditorFactory {
public:
    explicit DateCellFactory(const QItemEditorFactory *others) : m_others(others) {}
    QWidget *createEditor(int userType, QWidget *parent) const override
    {
        if (userType != QMetaType::QDate)
            return m_others->createEditor(userType, parent);
        auto *picker = new ZyDatePicker(parent);
        picker->setFrame(false);
        picker->setCellEditor(true);
        return picker;
    }
    QByteArray valuePropertyName(int userType) const override
    {
        return userType == QMetaType::QDate ? QByteArrayLiteral("CellValue") : m_others->valuePropertyName(userType);
    }

private:
    const QItemEditorFactory *m_others;
};

} // namespace

void ZyDatePicker::serveDateCells()
{
    static bool served = false;
    if (served)
        return;
    served = true;
    QItemEditorFactory::setDefaultFactory(new DateCellFactory(QItemEditorFactory::defaultFactory()));
}

QSize ZyDatePicker::sizeHint() const
{
    const int text = m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12;
    return {text + m_button->sizeHint().width(), m_edit->sizeHint().height()};
}

// Never narrower than a whole date.
QSize ZyDatePicker::minimumSizeHint() const { return sizeHint(); }

void ZyDatePicker::forward(QEvent *event) { static_cast<QObject *>(m_edit)->event(event); }

bool ZyDatePicker::event(QEvent *event)
{
    // The line takes the keys it edits with before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        forward(event);
        if (event->isAccepted())
            return true;
    }
    return QWidget::event(event);
}

void ZyDatePicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (settleTyped()) {
            emit editingFinished();
            event->ignore(); // a dialog's default button follows
        } else if (m_cellEditor) {
            event->ignore();
        } else {
            event->accept(); // the text stays for correcting
        }
        return;
    case Qt::Key_Escape:
        if (!edited()) {
            event->ignore();
            return;
        }
        setCurrentDate(m_date);
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    forward(event);
    // A pasted date is taken at once; any other text stays for correcting.
    if (event->matches(QKeySequence::Paste) && !isLocked() && typed())
        settleTyped();
}

void ZyDatePicker::keyReleaseEvent(QKeyEvent *event) { forward(event); }

void ZyDatePicker::selectWhole() { m_edit->setSelection(int(m_edit->text().size()), -int(m_edit->text().size())); }

void ZyDatePicker::focusInEvent(QFocusEvent *event)
{
    // Entered by Tab the whole date is selected, with the cursor before it so that
    // Shift+Home keeps it selected.
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        && !m_edit->hasSelectedText())
        selectWhole();
    forward(event);
    QWidget::focusInEvent(event);
}

void ZyDatePicker::focusOutEvent(QFocusEvent *event)
{
    forward(event);
    QWidget::focusOutEvent(event);
    // The calendar or a menu took the focus for a moment: the entry goes on.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    settleTyped();
    emit editingFinished();
}

void ZyDatePicker::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (isLocked() || delta == 0) {
        event->ignore();
        return;
    }
    stepBy(delta > 0 ? 1 : -1);
    event->accept();
}

void ZyDatePicker::inputMethodEvent(QInputMethodEvent *event) { forward(event); }

QVariant ZyDatePicker::inputMethodQuery(Qt::InputMethodQuery query) const { return m_edit->inputMethodQuery(query); }

} // namespace zy::widgets
