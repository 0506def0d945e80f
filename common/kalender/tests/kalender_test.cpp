/*
 * Checks the calendar window through the entry a caller uses, allg.fktVBKalender; the answer is
 * read from allg.Kalender() and the window from frmKalender::loaded(). The fixture pins the clock
 * to noon on 1 June 2005, which fixes today's selection, the year list of 2000 to 2015 and every
 * week number. Teardown closes the window and runs the deferred deletes, so each test starts
 * without a window. Selected days are read back as the dates whose text format has a background
 * brush, which is how select draws them.
 */
#include "common/clsZyAllgemein.h"
#include "common/kalender/kalender.h"
#include "common/session.h"
#include "platform/clock.h"
#include "platform/variant.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zy;

namespace {

class Kalender : public testing::Test {
protected:
    void SetUp() override { Clock::set(QDateTime(QDate(2005, 6, 1), QTime(12, 0))); }
    void TearDown() override
    {
        if (frmKalender *w = frmKalender::loaded())
            w->close();
        // Runs the deleteLater queued by closeEvent. Without it, loaded() in the next test would
        // still return the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clears the pinned clock and the session answer so neither carries into the next test.
        Clock::set(std::nullopt);
        session().kalender = QVariant();
    }
    // Takes day, month and year in the order the tests write dates.
    static QDate d(int day, int month, int year) { return QDate(year, month, day); }
    // The days drawn as selected.
    static QList<QDate> marked(const frmKalender *w)
    {
        const auto formats = w->XPKalender()->dateTextFormat();
        QList<QDate> out;
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            if (it.value().background().style() != Qt::NoBrush)
                out << it.key();
        std::sort(out.begin(), out.end());
        return out;
    }
    static QList<QDate> days(const QDate &from, const QDate &to)
    {
        QList<QDate> out;
        // Both ends are included, matching the loop in select.
        for (QDate x = from; x <= to; x = x.addDays(1))
            out << x;
        return out;
    }
    clsZyAllgemein allg;
};

TEST_F(Kalender, TheWindowAndItsControls)
{
    allg.fktVBKalender();
    frmKalender *w = frmKalender::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kalender"));
    EXPECT_EQ(w->size(), QSize(224, 255));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    for (const char *name : {"OsenXPListBox1", "OsenXPListBox2", "kw_jetzt", "ctlMlinks", "ctlMrechts", "XPKalender"})
        EXPECT_NE(w->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w->XPKalender()->firstDayOfWeek(), Qt::Monday);
    EXPECT_TRUE(w->kw_jetzt()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_EQ(w->OsenXPListBox1()->count(), 16); // 2000 to 2015 with a 2005 clock
    EXPECT_EQ(w->OsenXPListBox1()->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(w->OsenXPListBox2()->count(), 12);
    EXPECT_EQ(w->XPKalender()->maximumDate(), d(31, 12, 2015));
    // Today is selected; nothing is picked while the window is open.
    EXPECT_EQ(marked(w), QList<QDate>{d(1, 6, 2005)});
    EXPECT_TRUE(vb::isNull(allg.Kalender()));
}

TEST_F(Kalender, ADayRangeAWeekAndWhatIsNoDate)
{
    // 10 May 2005 falls in week 19, which the week box shows, and the month list at index 4 reads
    // "5".
    allg.fktVBKalender(QVariant(d(10, 5, 2005)), QVariant(d(20, 5, 2005)));
    frmKalender *w = frmKalender::loaded();
    EXPECT_EQ(w->XPKalender()->yearShown(), 2005);
    EXPECT_EQ(w->XPKalender()->monthShown(), 5);
    EXPECT_EQ(marked(w), days(d(10, 5, 2005), d(20, 5, 2005)));
    EXPECT_EQ(w->kw_jetzt()->text(), QStringLiteral("19"));
    EXPECT_EQ(w->OsenXPListBox1()->currentText(), QStringLiteral("2005"));
    EXPECT_EQ(w->OsenXPListBox2()->currentText(), QStringLiteral("5"));

    // A second value that is no date: only the first day.
    allg.fktVBKalender(QVariant(QStringLiteral("12.05.2005")), QVariant(QStringLiteral("bald")));
    // The text is taken as the first day. "bald" is no date, so the end is missing and the range
    // is that single day.
    EXPECT_EQ(marked(w), QList<QDate>{d(12, 5, 2005)});

    // A first value that is no date stops before anything is selected.
    allg.fktVBKalender(QVariant(QStringLiteral("morgen")));
    // The window stays shown, and Kalender is Null because fktAllKalender resets it before open
    // stops.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(vb::isNull(allg.Kalender()));
}

TEST_F(Kalender, ADatePastTheRangeSelectsNothingAndTodayIsAlwaysInRange)
{
    allg.fktVBKalender(QVariant(d(3, 3, 2016)));
    frmKalender *w = frmKalender::loaded();
    EXPECT_TRUE(w->isVisible());
    // 2016 is past the 2015 end of a 2005 clock, so open returns before select and the new window
    // has no marks.
    EXPECT_TRUE(marked(w).isEmpty());
    EXPECT_TRUE(vb::isNull(allg.Kalender()));

    // Years run to ten after today's: a clock of 2026 can pick today.
    w->close();
    // Closing and flushing makes the next call build a new window under the 2026 clock.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    allg.fktVBKalender();
    w = frmKalender::loaded();
    EXPECT_EQ(w->OsenXPListBox1()->itemText(w->OsenXPListBox1()->count() - 1), QStringLiteral("2036"));
    EXPECT_EQ(marked(w), QList<QDate>{d(14, 12, 2026)});
}

TEST_F(Kalender, WeeksStepAcrossTheYear)
{
    allg.fktVBKalender(QVariant(d(28, 12, 2004)));
    frmKalender *w = frmKalender::loaded();
    // 28.12.2004 lies in week 53 of 2004.
    EXPECT_EQ(w->kw_jetzt()->text(), QStringLiteral("53"));
    w->ctlMrechts()->click();
    // Week 53 of the shown 2004 runs from 27.12.2004 to 2.1.2005. Seven days on gives 3 to 9
    // January 2005, and the page turns to January 2005.
    EXPECT_EQ(marked(w), days(d(3, 1, 2005), d(9, 1, 2005)));
    EXPECT_EQ(w->XPKalender()->yearShown(), 2005);
    EXPECT_EQ(w->XPKalender()->monthShown(), 1);
    EXPECT_EQ(w->kw_jetzt()->text(), QStringLiteral("1"));
    w->ctlMlinks()->click();
    // The box now says 1 and the shown year is 2005, so week 1 of 2005 moved back seven days gives
    // 27.12.2004 to 2.1.2005.
    EXPECT_EQ(marked(w), days(d(27, 12, 2004), d(2, 1, 2005)));
    EXPECT_EQ(w->XPKalender()->monthShown(), 12);

    // A week typed into the box, of the shown year.
    w->kw_jetzt()->setText(QStringLiteral("10"));
    emit w->kw_jetzt()->editingFinished();
    // After the last step the page shows December 2004, so week 10 is taken from 2004: 1 to 7
    // March 2004.
    EXPECT_EQ(marked(w), days(d(1, 3, 2004), d(7, 3, 2004)));
    EXPECT_EQ(w->XPKalender()->monthShown(), 3);
    // Only numbers go in; other text changes nothing.
    w->kw_jetzt()->clear();
    QTest::keyClicks(w->kw_jetzt(), QStringLiteral("ab"));
    // The validator drops both letters and leaves the box empty.
    EXPECT_EQ(w->kw_jetzt()->text(), QString());
    w->ctlMrechts()->click();
    // An empty box yields no week, so the arrow leaves the March marks as they were.
    EXPECT_EQ(marked(w), days(d(1, 3, 2004), d(7, 3, 2004)));
}

TEST_F(Kalender, PickingAYearOrAMonth)
{
    allg.fktVBKalender(QVariant(d(31, 3, 2005)));
    frmKalender *w = frmKalender::loaded();
    // February is shown while 31 March stays selected. The year pick below keeps February and
    // carries the day over: 1.2.2007 plus 30 days is 3.3.2007, which is in week 9.
    w->XPKalender()->setCurrentPage(2005, 2);
    emit w->OsenXPListBox1()->activated(7); // 2007
    EXPECT_EQ(marked(w), QList<QDate>{d(3, 3, 2007)});
    EXPECT_EQ(w->XPKalender()->selectedDate(), d(3, 3, 2007));
    EXPECT_EQ(w->XPKalender()->monthShown(), 3);
    EXPECT_EQ(w->kw_jetzt()->text(), QStringLiteral("9"));

    emit w->OsenXPListBox2()->activated(10); // November
    EXPECT_EQ(marked(w), QList<QDate>{d(1, 11, 2007)});
    EXPECT_EQ(w->XPKalender()->monthShown(), 11);
    EXPECT_EQ(w->kw_jetzt()->text(), QStringLiteral("44"));
}

TEST_F(Kalender, AClickPicksTheDayAndUnloadingTheCurrentDate)
{
    allg.fktVBKalender(QVariant(d(10, 5, 2005)));
    frmKalender *w = frmKalender::loaded();
    emit w->XPKalender()->clicked(d(17, 5, 2005));
    // A click stores the day and hides the window without deleting it.
    EXPECT_EQ(allg.Kalender().toDate(), d(17, 5, 2005));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(frmKalender::loaded(), w) << "hidden, not unloaded";

    allg.fktVBKalender(QVariant(d(10, 5, 2005)));
    // Opening again resets the answer to Null.
    EXPECT_TRUE(vb::isNull(allg.Kalender()));
    w->close();
    // Closing hands back the selected date, here the 10 May that open selected.
    EXPECT_EQ(allg.Kalender().toDate(), d(10, 5, 2005));
}

} // namespace
