#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace zy {

// Opens the calendar window (not modal) and returns Empty at once. Kalender is Null
// until a day is clicked (then the day, and the window hides) or the window unloads
// (then the calendar's current date). varDatum1 is the day to show (today when
// missing; a value that is no date stops after the set-up); a date varDatum2 selects
// the days up to it.
ZY_EXPORT QVariant fktAllKalender(std::optional<QVariant> varDatum1 = std::nullopt,
                                  std::optional<QVariant> varDatum2 = std::nullopt);

// "Kalender": the one calendar window of every library.
class ZY_EXPORT frmKalender : public QWidget {
    Q_OBJECT
public:
    static frmKalender *instance();
    static frmKalender *loaded();

    // The years offered: 2000 to the later of 2010 and ten years after today's.
    static int firstYear() { return 2000; }
    static int lastYear();

    QComboBox *OsenXPListBox1() const { return m_years; }
    QComboBox *OsenXPListBox2() const { return m_months; }
    QLineEdit *kw_jetzt() const { return m_week; }
    QToolButton *ctlMlinks() const { return m_left; }
    QToolButton *ctlMrechts() const { return m_right; }
    QCalendarWidget *XPKalender() const { return m_calendar; }

    // The selected days (first and last); invalid when none.
    QDate selectionStart() const { return m_from; }
    QDate selectionEnd() const { return m_to; }

    // The steps of fktAllKalender after the window is shown.
    void open(const std::optional<QVariant> &first, const std::optional<QVariant> &second);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmKalender();
    void fillLists();
    void select(const QDate &from, const QDate &to);
    void showMonthOf(const QDate &date);
    void setWeekBox(const QDate &date);
    std::optional<int> weekBoxNumber() const;
    // First and last day of a week of the shown year that the week utility places.
    std::pair<std::optional<QDate>, std::optional<QDate>> weekDays(int week) const;
    void monthPicked(int index);
    void yearPicked(const QString &text);
    // The week of the week box, moved by `days` (0: that week): selected and shown.
    void weekStep(int days);
    void dayClicked(const QDate &date);

    QComboBox *m_years;
    QComboBox *m_months;
    QLineEdit *m_week;
    QToolButton *m_left;
    QToolButton *m_right;
    QCalendarWidget *m_calendar;
    QDate m_from;
    QDate m_to;
};

} // namespace zy
