#include "platform/widgets/zydatepicker.h"

#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/widgets/binding.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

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
    if (m_typing)
        return typed();
    if (isEmpty())
        return std::nullopt;
    return date();
}

void ZyDatePicker::setCurrentDate(const std::optional<QDate> &value)
{
    m_typing = false;
    if (!value || !value->isValid() || *value <= kEmpty)
        setDate(kEmpty);
    else
        setDate(*value);
    showDate();
}

bool ZyDatePicker::isEmpty() const { return date() <= kEmpty; }

void ZyDatePicker::setEmpty()
{
    m_typing = false;
    setDate(kEmpty);
    showDate();
}

std::optional<QDate> ZyDatePicker::typed() const
{
    const std::optional<QDate> d = typedDate(lineEdit()->text(), Clock::today());
    return d && *d > kEmpty ? d : std::nullopt;
}

bool ZyDatePicker::hasAcceptableInput() const
{
    return !m_typing || lineEdit()->text().trimmed().isEmpty() || typed().has_value();
}

void ZyDatePicker::setCaption(const QString &caption) { setFieldCaption(this, caption); }

QString ZyDatePicker::caption() const
{
    const QString caption = fieldCaption(this);
    return caption.isEmpty() ? QStringLiteral("Datum") : caption;
}

void ZyDatePicker::showDate()
{
    m_typing = false;
    lineEdit()->setText(isEmpty() ? specialValueText() : date().toString(displayFormat()));
}

bool ZyDatePicker::settleTyped()
{
    if (!m_typing)
        return true;
    const QString text = lineEdit()->text().trimmed();
    if (text.isEmpty()) {
        setEmpty();
        return true;
    }
    if (const std::optional<QDate> d = typed()) {
        setCurrentDate(*d);
        return true;
    }
    if (m_cellEditor)
        return false; // the text goes to the grid, which names its column
    setCurrentDate(m_before);
    refuseDate(caption(), text);
    return false;
}

QVariant ZyDatePicker::cellValue() const
{
    if (!hasAcceptableInput())
        return lineEdit()->text().trimmed();
    const std::optional<QDate> d = currentDate();
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

void ZyDatePicker::setCellValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        setCurrentDate(value.toDate());
    else
        setCurrentDate(typedDate(value.toString()));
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

void ZyDatePicker::fixup(QString &input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

QValidator::State ZyDatePicker::validate(QString &input, int &pos) const
{
    // A typed entry is read as a whole once it is done, not section by section.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void ZyDatePicker::editTyped(const std::function<void()> &edit)
{
    // The date edit follows its text and cursor section by section and, with the focus,
    // puts its date back over a text it cannot read: a typed entry is kept from it.
    const QSignalBlocker quiet(lineEdit());
    edit();
    lineEdit()->update();
}

void ZyDatePicker::startFromToday()
{
    setDate(Clock::today());
    setCurrentSection(QDateTimeEdit::DaySection);
    setSelectedSection(QDateTimeEdit::DaySection);
}

void ZyDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (!m_typing)
            m_before = currentDate();
        m_typing = true;
        editTyped([&] { lineEdit()->setText(QGuiApplication::clipboard()->text().trimmed()); });
        m_entered = settleTyped();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The whole date, not the section the date edit would pick again.
        editTyped([&] { lineEdit()->selectAll(); });
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool dateChar = plain && text.size() == 1
        && (text.at(0).isDigit() || (m_typing && QStringLiteral(".-/").contains(text.at(0))));
    if (dateChar) {
        // The first digit replaces what the picker showed, in one step: an empty text
        // in between would count as a cleared date.
        if (m_typing) {
            editTyped([&] { lineEdit()->insert(text); });
        } else {
            m_before = currentDate();
            m_typing = true;
            editTyped([&] { lineEdit()->setText(text); });
        }
        event->accept();
        return;
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            editTyped([&] { QCoreApplication::sendEvent(lineEdit(), event); });
            return;
        case Qt::Key_Escape:
            setCurrentDate(m_before);
            event->accept();
            return;
        default:
            // A grid's editor keeps what is no date for the grid to refuse; the edit's own
            // Enter would put the old date back first.
            if (!settleTyped() && m_cellEditor) {
                event->ignore();
                return;
            }
            break;
        }
    } else if (!isEmpty() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
               && lineEdit()->selectedText() == lineEdit()->text()) {
        setEmpty();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void ZyDatePicker::focusInEvent(QFocusEvent *event)
{
    m_entered = false;
    QDateEdit::focusInEvent(event);
}

void ZyDatePicker::focusOutEvent(QFocusEvent *event)
{
    m_entered = false;
    settleTyped();
    QDateEdit::focusOutEvent(event);
}

bool ZyDatePicker::focusNextPrevChild(bool next)
{
    // After a typed or pasted entry Tab leaves the picker rather than stepping to its month.
    if (m_typing || m_entered) {
        settleTyped();
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

void ZyDatePicker::mousePressEvent(QMouseEvent *event)
{
    settleTyped();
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
    settleTyped();
    if (isEmpty() && !isReadOnly()) {
        startFromToday();
        return;
    }
    QDateEdit::stepBy(steps);
}

} // namespace zy::widgets
