#include "common/session.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personpicker.h"
#include "platform/clock.h"
#include "recordfixture.h"
#include "testsupport/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace zy;

// The master-record window and its person picker on the smallest screen they are made
// for, 1024 x 768 pixels (this test program runs on such a screen).
namespace {

// What a window manager takes of the screen around a window: title bar and borders.
const QMargins kFrame(4, 30, 4, 4);

QRect globalRect(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Every shown button and caption lies on the screen, inside every widget around it (so
// that no scrolled or clipped part hides it), and is wide enough for its whole text.
void expectWhollyShown(QWidget *window, const QRect &screen)
{
    int seen = 0;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible())
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        if (!qobject_cast<QAbstractButton *>(w) && !(label && !label->text().isEmpty()))
            continue;
        // The buttons of a tab bar, a field or a grid belong to it: they are where it puts them.
        const QWidget *owner = w->parentWidget();
        if (owner && (owner->inherits("QTabBar") || owner->inherits("QLineEdit") || owner->inherits("QAbstractItemView")))
            continue;
        ++seen;
        const QRect r = globalRect(w);
        const QString text = w->property("text").toString();
        const std::string what = (QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
                                  + QLatin1Char(' ') + text)
                                     .toStdString();
        EXPECT_TRUE(screen.contains(r)) << what;
        for (QWidget *around = w->parentWidget(); around; around = around->parentWidget())
            EXPECT_TRUE(globalRect(around).contains(r)) << what << " is cut by " << around->metaObject()->className();
        EXPECT_GE(w->width(), w->sizeHint().width()) << what;
    }
    for (const QLineEdit *field : window->findChildren<QLineEdit *>()) {
        if (!field->isVisible() || field->text().isEmpty())
            continue;
        // The text and the frame and margins around it.
        const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 10;
        EXPECT_GE(field->width(), needed) << field->objectName().toStdString() << " " << field->text().toStdString();
    }
    EXPECT_GT(seen, 0);
}

// The window as a window manager frames it: all of it, frame included, on the screen.
void showFramed(QWidget *window, const QRect &screen)
{
    const QRect room = screen.marginsRemoved(kFrame);
    EXPECT_LE(window->minimumSizeHint().width(), room.width());
    EXPECT_LE(window->minimumSizeHint().height(), room.height());
    window->show();
    QCoreApplication::processEvents();
    window->setGeometry(QRect(room.topLeft(), window->size().boundedTo(room.size())));
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.contains(window->geometry()));
}

} // namespace

class SmallScreen : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_EQ(screen.size(), QSize(1024, 768))
            << "runs with QT_QPA_PLATFORM=offscreen:configfile=<tests>/data/screen1024.json";
    }
    QRect screen;
};

TEST_P(SmallScreen, TheMasterRecordShowsEveryButtonAndCaptionWithoutScrolling)
{
    fillCatalogues();
    personnel().bolPersReady = true;
    fktPerFormLoad();
    frmPersonal *form = frmPersonal::loaded();
    ASSERT_NE(form, nullptr);
    // The figures of the payments page show a five-digit amount whole.
    for (const char *figure : {"VoVM", "VoLM", "BtVM", "BtLM"})
        form->control(QString::fromLatin1(figure))->setProperty("Text", QStringLiteral("-99999,99"));
    showFramed(form, screen);
    // Each page of every tab set in turn.
    for (int set = 1; set <= 4; ++set) {
        QTabWidget *tabs = form->tabSet(set);
        for (int page = 0; page < tabs->count(); ++page) {
            SCOPED_TRACE(tabs->tabText(page).toStdString());
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            expectWhollyShown(form, screen);
        }
        tabs->setCurrentIndex(0);
    }
    for (QScrollArea *area : form->findChildren<QScrollArea *>()) {
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    }
}

TEST_P(SmallScreen, ThePersonPickerLiesOnTheScreen)
{
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein) VALUES (?, ?, ?, ?, ?)"),
             {1001, 1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(2000, 1, 1)});
    test::ScriptedPrompts prompts;
    fktPerÜbersicht(QStringLiteral("Aufträge"), QDate(2024, 5, 15), 0);
    frmPersAuswahl *picker = frmPersAuswahl::loaded();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    QCoreApplication::processEvents();
    const QRect room = screen.marginsRemoved(kFrame);
    EXPECT_LE(picker->minimumSizeHint().height(), room.height());
    EXPECT_LE(picker->height(), room.height());
    EXPECT_LE(picker->width(), room.width());
    // The program places it, inside the room the frame leaves: a window manager would put
    // it beside the master-record window, partly below the screen's edge.
    EXPECT_TRUE(picker->testAttribute(Qt::WA_Moved));
    EXPECT_TRUE(room.contains(picker->geometry())) << picker->x() << "," << picker->y();
    expectWhollyShown(picker, screen);
    Clock::set(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Engines, SmallScreen, testing::ValuesIn(test::engines()), test::engineName);
