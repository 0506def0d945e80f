/*
 * Runs the single calendar window through which a caller picks a date or sees a marked range; the
 * picked date is handed back in session().kalender. fktAllKalender resets that value to Null,
 * shows the window and calls open, which refills the year and month lists, turns to the requested
 * month and marks the days through select. The year and month boxes, the week box and its arrow
 * buttons replace the hidden navigation bar, and each change ends in select, showMonthOf and
 * setWeekBox. A click stores the day and hides the window. Closing stores the selected date and
 * deletes the window, after which instance builds a new one.
 */
#include "common/kalender/kalender.h"

#include "common/modules.h"
#include "common/session.h"
#include "platform/clock.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>

namespace zy {

namespace {

QPointer<frmKalender> &theWindow()
{
    // A guarded pointer: it turns null once the deleteLater from closeEvent has run, so the next
    // instance call creates a fresh window instead of reaching a deleted one.
    static QPointer<frmKalender> w;
    return w;
}

} // namespace

QVariant fktAllKalender(std::optional<QVariant> varDatum1, std::optional<QVariant> varDatum2)
{
    // Reset before the window appears, so Kalender reads Null until a day is clicked or the window
    // closes, even when a hidden window is reused.
    session().kalender = vb::Null();
    frmKalender *w = frmKalender::instance();
    w->show();
    w->raise();
    w->open(varDatum1, varDatum2);
    return {};
}

// A 2005 clock gives max(2010, 2015) = 2015, and a 2026 clock gives 2036.
int frmKalender::lastYear() { return std::max(2010, Clock::today().year() + 10); }

frmKalender *frmKalender::instance()
{
    if (!theWindow())
        theWindow() = new frmKalender;
    return theWindow();
}

frmKalender *frmKalender::loaded() { return theWindow(); }

frmKalender::frmKalender()
    // Its own small title bar: no minimise, no maximise, no task-bar entry.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_years(new QComboBox(this))
    , m_months(new QComboBox(this))
    , m_week(new QLineEdit(this))
    , m_left(new QToolButton(this))
    , m_right(new QToolButton(this))
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("frmKalender"));
    setWindowTitle(QStringLiteral("Kalender"));
    setFixedSize(224, 255);

    m_years->setObjectName(QStringLiteral("OsenXPListBox1"));
    m_months->setObjectName(QStringLiteral("OsenXPListBox2"));
    m_week->setObjectName(QStringLiteral("kw_jetzt"));
    m_week->setAlignment(Qt::AlignCenter);
    // Accepts at most two digits, so letters typed into the week box never reach weekBoxNumber.
    m_week->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_week));
    m_left->setObjectName(QStringLiteral("ctlMlinks"));
    m_left->setArrowType(Qt::LeftArrow);
    m_right->setObjectName(QStringLiteral("ctlMrechts"));
    m_right->setArrowType(Qt::RightArrow);
    m_calendar->setObjectName(QStringLiteral("XPKalender"));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setNavigationBarVisible(false);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(m_years, 0, 0);
    layout->addWidget(m_months, 0, 1);
    auto *label = new QLabel(QStringLiteral("KW"), this);
    layout->addWidget(label, 0, 2);
    layout->addWidget(m_left, 0, 3);
    layout->addWidget(m_week, 0, 4);
    layout->addWidget(m_right, 0, 5);
    m_week->setFixedWidth(26);
    layout->addWidget(m_calendar, 1, 0, 1, 6);

    fillLists();
    m_calendar->setDateRange(QDate(firstYear(), 1, 1), QDate(lastYear(), 12, 31));
    connect(m_calendar, &QCalendarWidget::clicked, this, &frmKalender::dayClicked);
    connect(m_months, &QComboBox::activated, this, &frmKalender::monthPicked);
    // activated fires only on a user's choice, so the index changes that open makes in code never
    // run these handlers.
    connect(m_years, &QComboBox::activated, this, [this](int i) { yearPicked(m_years->itemText(i)); });
    // Leaving the week box selects that week.
    connect(m_week, &QLineEdit::editingFinished, this, [this] { weekStep(0); });
    connect(m_left, &QToolButton::clicked, this, [this] { weekStep(-7); });
    connect(m_right, &QToolButton::clicked, this, [this] { weekStep(7); });
    // Loading the window.
    setWeekBox(m_calendar->selectedDate());
    fktAllRegisterWindow(this);
}

void frmKalender::fillLists()
{
    // Blocked while refilling, so clearing and adding items emits nothing. Entry i of the year
    // list is firstYear() + i, which open relies on when it sets the index.
    const QSignalBlocker y(m_years);
    const QSignalBlocker m(m_months);
    m_years->clear();
    for (int year = firstYear(); year <= lastYear(); ++year)
        m_years->addItem(QString::number(year));
    m_months->clear();
    for (int month = 1; month <= 12; ++month)
        m_months->addItem(QString::number(month));
}

void frmKalender::open(const std::optional<QVariant> &first, const std::optional<QVariant> &second)
{
    fillLists();
    // The range is set again on each open because lastYear follows today's date, and the window
    // may stay loaded across a change of year.
    m_calendar->setDateRange(QDate(firstYear(), 1, 1), QDate(lastYear(), 12, 31));
    std::optional<QDate> end;
    // The end date is read here but used only when a first date is given; with no first value the
    // second one is ignored.
    if (second)
        end = vb::dateOf(*second);
    QDate base = Clock::today();
    if (first) {
        const std::optional<QDate> d = vb::dateOf(*first);
        // A first value that is no date stops here. The lists are refreshed, but the page, the
        // week box and the marks stay as they were, and Kalender stays Null.
        if (!d)
            return;
        base = *d;
    }
    // A year outside 2000 to lastYear has no entry in the list, so open stops before any index is
    // set. With a 2005 clock, 3.3.2016 marks nothing.
    if (base.year() < firstYear() || base.year() > lastYear())
        return;
    {
        const QSignalBlocker y(m_years);
        const QSignalBlocker m(m_months);
        m_years->setCurrentIndex(base.year() - firstYear());
        m_months->setCurrentIndex(base.month() - 1);
    }
    showMonthOf(base);
    setWeekBox(base);
    QDate to = base;
    // Without a valid end the range is the base day alone. An end before base marks no day,
    // although base still becomes the selected date.
    if (first && end)
        to = *end;
    select(base, to);
}

void frmKalender::select(const QDate &from, const QDate &to)
{
    // An invalid date clears every day's format, so the marks of an earlier selection vanish
    // before the new range is drawn.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    m_from = from;
    m_to = to;
    if (!from.isValid())
        return;
    {
        // Blocking keeps the calendar from emitting its signals while the selection is moved by
        // code.
        const QSignalBlocker b(m_calendar);
        m_calendar->setSelectedDate(from);
        // setSelectedDate turns the page: the caller decides which month is shown.
    }
    QTextCharFormat marked;
    marked.setBackground(palette().color(QPalette::Highlight));
    marked.setForeground(palette().color(QPalette::HighlightedText));
    // The validity check ends the loop if addDays runs past the last date that can be represented.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        m_calendar->setDateTextFormat(d, marked);
}

void frmKalender::showMonthOf(const QDate &date)
{
    if (date.isValid())
        m_calendar->setCurrentPage(date.year(), date.month());
}

void frmKalender::setWeekBox(const QDate &date) { m_week->setText(QString::number(util::calendarWeek(date))); }

// Empty box text fails to convert, so the arrows and the box do nothing until a number is entered.
std::optional<int> frmKalender::weekBoxNumber() const
{
    bool ok = false;
    const int week = m_week->text().trimmed().toInt(&ok);
    return ok ? std::optional(week) : std::nullopt;
}

std::pair<std::optional<QDate>, std::optional<QDate>> frmKalender::weekDays(int week) const
{
    // Weeks are counted in the year the calendar shows, not the year of the marked days. With
    // December 2004 shown, week 10 means 1 to 7 March 2004.
    const int year = m_calendar->yearShown();
    std::optional<QDate> first;
    std::optional<QDate> last;
    // Each end is scanned inward, so a week whose edge days the utility does not place still
    // yields its first and last placed days. If no day is placed, both stay empty and weekStep
    // does nothing.
    for (int day = 1; day <= 7 && !first; ++day)
        first = util::dateOfWeek(year, week, day);
    for (int day = 7; day >= 1 && !last; --day)
        last = util::dateOfWeek(year, week, day);
    return {first, last};
}

void frmKalender::monthPicked(int index)
{
    // The combo index is the month minus one, and the new day is always the first of the month.
    // For example, index 10 with 2007 shown gives 1.11.2007, which is in week 44.
    const QDate date(m_calendar->yearShown(), index + 1, 1);
    if (!date.isValid())
        return;
    setWeekBox(date);
    select(date, date);
    showMonthOf(date);
}

void frmKalender::yearPicked(const QString &text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok)
        return;
    // A day beyond the month's end rolls into the next month.
    const QDate date = QDate(year, m_calendar->monthShown(), 1).addDays(m_calendar->selectedDate().day() - 1);
    if (!date.isValid())
        return;
    setWeekBox(date);
    select(date, date);
    showMonthOf(date);
}

void frmKalender::weekStep(int days)
{
    const std::optional<int> week = weekBoxNumber();
    if (!week)
        return;
    const auto [first, last] = weekDays(*week);
    if (!first || !last)
        return;
    // Both ends move by the same step. Week 53 of 2004, 27.12.2004 to 2.1.2005, moved by 7 days
    // becomes 3 to 9 January 2005, and the box then shows week 1.
    const QDate from = first->addDays(days);
    const QDate to = last->addDays(days);
    select(from, to);
    // The page is turned after select, because setSelectedDate may already have moved it to
    // another month.
    showMonthOf(from);
    setWeekBox(from);
}

void frmKalender::dayClicked(const QDate &date)
{
    // The window only hides, so it stays loaded and the next fktAllKalender call reuses it.
    session().kalender = date;
    hide();
}

void frmKalender::closeEvent(QCloseEvent *event)
{
    // Unloading leaves the calendar's current date.
    session().kalender = m_calendar->selectedDate();
    event->accept();
    // The deletion is deferred: until the event loop runs it, loaded still returns this window.
    deleteLater();
}

} // namespace zy
