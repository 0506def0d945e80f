#include "common/forms/griddatacontrol.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "testsupport/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyDatePicker;

namespace {

// What a clerk types, and the date it must give; "today" is 17.05.2024.
const struct Typed {
    const char *text;
    QDate date;
} kTyped[] = {
    {"01.12.2026", QDate(2026, 12, 1)}, {"1.12.2026", QDate(2026, 12, 1)}, {"01122026", QDate(2026, 12, 1)},
    {"1.12.26", QDate(2026, 12, 1)},    {"011226", QDate(2026, 12, 1)},    {"31.1.1990", QDate(1990, 1, 31)},
    {"1.1.30", QDate(1930, 1, 1)},      {"29.02.2024", QDate(2024, 2, 29)}, {"28.2.29", QDate(2029, 2, 28)},
};

// Texts that are no date; each is refused.
const char *const kNoDate[] = {"31.02.2026", "32.01.2026", "1.13.2026", "12345", "29.02.2025"};

class TypedDates : public ::testing::Test {
protected:
    void SetUp() override { Clock::set(QDateTime(QDate(2024, 5, 17), QTime(9, 0))); }
    void TearDown() override { Clock::set(std::nullopt); }
};

// The date picker, empty and holding another date, typed over as a whole.
TEST_F(TypedDates, PickerTakesWhatAClerkTypes)
{
    for (const Typed &c : kTyped) {
        for (const QDate &before : {QDate(), QDate(2025, 3, 15)}) {
            SCOPED_TRACE(std::string(c.text) + " over " + before.toString().toStdString());
            ZyDatePicker picker;
            picker.setCurrentDate(before);
            picker.selectAll();
            QTest::keyClicks(&picker, QString::fromLatin1(c.text));
            EXPECT_EQ(picker.currentDate(), c.date);
            QTest::keyClick(&picker, Qt::Key_Return);
            EXPECT_EQ(picker.currentDate(), c.date);
            EXPECT_EQ(picker.text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
        }
    }
}

// What is no date is refused and stays for correcting; Escape puts the date back.
TEST_F(TypedDates, PickerRefusesWhatIsNoDateAndKeepsItForCorrecting)
{
    for (const char *text : kNoDate) {
        SCOPED_TRACE(text);
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Eintrittsdatum:"), &window);
        auto *picker = new ZyDatePicker(&window);
        label->setBuddy(picker);
        picker->setCurrentDate(QDate(2025, 3, 15));
        test::ScriptedPrompts prompts;
        picker->selectAll();
        QTest::keyClicks(picker, QString::fromLatin1(text));
        EXPECT_FALSE(picker->hasAcceptableInput());
        QTest::keyClick(picker, Qt::Key_Return);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(
            QStringLiteral("Ungültige Eingabe im Feld 'Eintrittsdatum': „%1“.").arg(QString::fromLatin1(text))));
        EXPECT_EQ(picker->text(), QString::fromLatin1(text));
        EXPECT_TRUE(picker->currentDate().isRefused());
        EXPECT_FALSE(picker->hasAcceptableInput());
        EXPECT_FALSE(picker->settleTyped());
        EXPECT_EQ(prompts.messages.size(), 1u); // told once
        QTest::keyClick(picker, Qt::Key_Escape);
        EXPECT_EQ(picker->currentDate(), QDate(2025, 3, 15));
        EXPECT_EQ(picker->text(), QStringLiteral("15.03.2025"));
        EXPECT_TRUE(picker->hasAcceptableInput());
    }
}

TEST_F(TypedDates, PickerTakesAPastedDate)
{
    for (const char *pasted : {"01.12.2026", " 1.12.26 ", "2026-12-01"}) {
        SCOPED_TRACE(pasted);
        ZyDatePicker picker;
        picker.setCurrentDate(QDate(2025, 3, 15));
        picker.selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keyClick(&picker, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(picker.currentDate(), QDate(2026, 12, 1));
        EXPECT_EQ(picker.text(), QStringLiteral("01.12.2026"));
    }
}

// A bound "DBDate" text field shows the date it stands for once it is left.
TEST_F(TypedDates, DateTextFieldShowsTheDateItStandsFor)
{
    for (const Typed &c : kTyped) {
        SCOPED_TRACE(c.text);
        widgets::ZyTextBox box;
        widgets::bindControl(&box, QStringLiteral("geb"), QStringLiteral("DBDate"));
        box.setText(QStringLiteral("15.03.1980"));
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(c.text));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // What is no date stays as typed, for the save to refuse.
    widgets::ZyTextBox box;
    widgets::bindControl(&box, QStringLiteral("geb"), QStringLiteral("DBDate"));
    QTest::keyClicks(&box, QStringLiteral("31.02.1990"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.text(), QStringLiteral("31.02.1990"));
}

// What a one-cell grid holds after the text is typed into its cell's editor and Enter.
QVariant typedIntoCell(const QVariant &before, const QString &text)
{
    widgets::ZyDatePicker::serveDateCells();
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), before, Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    view.show();
    view.edit(model.index(0, 0));
    auto *editor = view.viewport()->findChild<ZyDatePicker *>();
    if (!editor)
        return QStringLiteral("no date editor");
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the value once the key is handled
    return model.data(model.index(0, 0), Qt::EditRole);
}

// A grid cell that holds a date, filled or empty, is edited with the picker.
TEST_F(TypedDates, GridCellTakesWhatAClerkTypes)
{
    for (const Typed &c : kTyped)
        for (const QVariant &before : {QVariant(QMetaType(QMetaType::QDate)), QVariant(QDate(2025, 3, 15))})
            EXPECT_EQ(typedIntoCell(before, QString::fromLatin1(c.text)), QVariant(c.date))
                << c.text << " over " << before.toString().toStdString();
}

// A text that is no date reaches the grid as text, which a date column refuses.
TEST_F(TypedDates, GridRefusesWhatIsNoDate)
{
    EXPECT_EQ(typedIntoCell(QDate(2025, 3, 15), QStringLiteral("31.02.2026")), QVariant(QStringLiteral("31.02.2026")));

    const GridColumn column{"Datum", GridValue::Date};
    for (const Typed &c : kTyped)
        EXPECT_EQ(GridDataControl::convert(column, QString::fromLatin1(c.text)), QVariant(c.date)) << c.text;
    for (const char *text : kNoDate)
        EXPECT_FALSE(GridDataControl::convert(column, QString::fromLatin1(text)).has_value()) << text;
}

} // namespace

namespace {

// The ways a clerk gets into a field that shows a date and selects it all, each leaving
// the focus in it (a click alone puts the cursor between two digits).
struct WayIn {
    const char *name;
    std::function<void(QWidget *before, ZyDatePicker *picker)> enter;
};

QLineEdit *editOf(ZyDatePicker *picker) { return picker->findChild<QLineEdit *>(); }

const WayIn kWaysIn[] = {
    {"Tab", [](QWidget *before, ZyDatePicker *) { QTest::keyClick(before, Qt::Key_Tab); }},
    {"Tab, Ctrl+A",
     [](QWidget *before, ZyDatePicker *p) {
         QTest::keyClick(before, Qt::Key_Tab);
         QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
     }},
    {"click, Ctrl+A",
     [](QWidget *, ZyDatePicker *p) {
         QTest::mouseClick(editOf(p), Qt::LeftButton, {}, QPoint(30, 6));
         QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
     }},
    {"Tab, Shift+Home",
     [](QWidget *before, ZyDatePicker *p) {
         QTest::keyClick(before, Qt::Key_Tab);
         QTest::keyClick(p, Qt::Key_Home, Qt::ShiftModifier);
     }},
    {"Tab, End, Shift+Home",
     [](QWidget *before, ZyDatePicker *p) {
         QTest::keyClick(before, Qt::Key_Tab);
         QTest::keyClick(p, Qt::Key_End);
         QTest::keyClick(p, Qt::Key_Home, Qt::ShiftModifier);
     }},
    {"triple click",
     [](QWidget *, ZyDatePicker *p) {
         QTest::mouseDClick(editOf(p), Qt::LeftButton, {}, QPoint(12, 6));
         QTest::mouseClick(editOf(p), Qt::LeftButton, {}, QPoint(12, 6));
     }},
};

// A shown window with a field before the picker, which holds 16.12.2026 and has the
// focus, and one after it.
struct ShownPicker {
    QWidget window;
    QLineEdit *before = new QLineEdit;
    ZyDatePicker *picker = new ZyDatePicker;
    QLineEdit *after = new QLineEdit;
    bool show()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{before, picker, after})
            layout->addWidget(w);
        picker->setCurrentDate(QDate(2026, 12, 16));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.activateWindow();
        before->setFocus();
        return before->hasFocus();
    }
};

// The forms a clerk types a date in, all of 01.12.2026 ("today" 17.05.2024); empty
// texts are pasted.
const struct {
    const char *typed;
    const char *pasted;
} kOver[] = {{"01.12.2026", nullptr}, {"1.12.2026", nullptr}, {"01122026", nullptr}, {"1.12.26", nullptr},
             {nullptr, "01.12.2026"},  {nullptr, " 1.12.26 "}};

} // namespace

// A date typed over the one a shown field holds replaces it, whatever the way into the
// field that selects it all; leaving it by Tab keeps the date and shows it.
TEST_F(TypedDates, TypingOverAShownDateReplacesIt)
{
    for (const WayIn &way : kWaysIn) {
        for (const auto &over : kOver) {
            SCOPED_TRACE(std::string(way.name) + (over.typed ? ": typed " : ": pasted ") + (over.typed ? over.typed : over.pasted));
            test::ScriptedPrompts prompts;
            ShownPicker shown;
            ASSERT_TRUE(shown.show());
            ZyDatePicker *picker = shown.picker;
            QLineEdit *after = shown.after;
            way.enter(shown.before, picker);
            ASSERT_TRUE(picker->hasFocus());
            if (const std::string name = way.name; name.ends_with("Ctrl+A") || name.ends_with("End, Shift+Home")) {
                EXPECT_EQ(editOf(picker)->selectedText(), QStringLiteral("16.12.2026"));
            }
            if (over.typed) {
                QTest::keyClicks(picker, QString::fromLatin1(over.typed));
            } else {
                QGuiApplication::clipboard()->setText(QString::fromLatin1(over.pasted));
                QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(picker->currentDate(), QDate(2026, 12, 1));
            QTest::keyClick(picker, Qt::Key_Tab);
            EXPECT_TRUE(after->hasFocus());
            EXPECT_EQ(picker->currentDate(), QDate(2026, 12, 1));
            EXPECT_EQ(picker->text(), QStringLiteral("01.12.2026"));
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
}

// Backspace within a typed entry corrects it; Enter takes it.
TEST_F(TypedDates, TypedEntryIsCorrectedAndTakenByEnter)
{
    test::ScriptedPrompts prompts;
    ShownPicker shown;
    ASSERT_TRUE(shown.show());
    ZyDatePicker *picker = shown.picker;
    QTest::keyClick(shown.before, Qt::Key_Tab);
    QTest::keyClicks(picker, QStringLiteral("01.12.2027"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClicks(picker, QStringLiteral("6"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->currentDate(), QDate(2026, 12, 1));
    EXPECT_EQ(picker->text(), QStringLiteral("01.12.2026"));
    EXPECT_TRUE(picker->hasFocus());
    EXPECT_TRUE(prompts.messages.empty());
}

// A refusal names the field as the clerk reads it: its label, else the label beside it
// (in a grid row, a box row, a form row, or before the row box holding it), else the
// window's own word, else its tooltip; never the internal name.
TEST_F(TypedDates, RefusalNamesTheFieldByItsCaption)
{
    const struct {
        const char *name;
        std::function<void(QWidget *window, ZyDatePicker *picker)> place;
        const char *caption;
    } cases[] = {
        {"buddy",
         [](QWidget *w, ZyDatePicker *p) {
             auto *l = new QVBoxLayout(w);
             auto *label = new QLabel(QStringLiteral("&Eintrittsdatum:"));
             label->setBuddy(p);
             l->addWidget(label);
             l->addWidget(p);
         },
         "Eintrittsdatum"},
        {"grid row",
         [](QWidget *w, ZyDatePicker *p) {
             auto *g = new QGridLayout(w);
             g->addWidget(new QLabel(QStringLiteral("Zeitraum")), 1, 5);
             g->addWidget(new QLabel(QStringLiteral("zum")), 0, 5);
             g->addWidget(p, 0, 6);
         },
         "zum"},
        {"box row",
         [](QWidget *w, ZyDatePicker *p) {
             auto *l = new QHBoxLayout(w);
             l->addWidget(new QLabel(QStringLiteral("Probezeit bis:")));
             l->addSpacing(8);
             l->addWidget(p);
         },
         "Probezeit bis"},
        {"switching check box",
         [](QWidget *w, ZyDatePicker *p) {
             auto *l = new QHBoxLayout(w);
             l->addWidget(new QCheckBox(QStringLiteral("nur beschäftigte am")));
             l->addWidget(p);
         },
         "nur beschäftigte am"},
        {"form row",
         [](QWidget *w, ZyDatePicker *p) {
             auto *f = new QFormLayout(w);
             f->addRow(QStringLiteral("gültig von"), p);
         },
         "gültig von"},
        {"row box of its own",
         [](QWidget *w, ZyDatePicker *p) {
             auto *g = new QGridLayout(w);
             auto *row = new QWidget;
             auto *rl = new QHBoxLayout(row);
             rl->addWidget(p);
             rl->addWidget(new QPushButton(QStringLiteral("...")));
             g->addWidget(new QLabel(QStringLiteral("Austritt")), 0, 0);
             g->addWidget(row, 0, 1);
         },
         "Austritt"},
        {"beside another field: its tooltip",
         [](QWidget *w, ZyDatePicker *p) {
             auto *g = new QGridLayout(w);
             g->addWidget(new QLabel(QStringLiteral("Vorgang")), 3, 0);
             g->addWidget(new ZyDatePicker, 3, 1);
             g->addWidget(p, 3, 2);
             p->setToolTip(QStringLiteral("Vorgangsdatum bis"));
         },
         "Vorgangsdatum bis"},
        {"the window's own word",
         [](QWidget *w, ZyDatePicker *p) {
             (new QGridLayout(w))->addWidget(p, 2, 0);
             p->setCaption(QStringLiteral("Termin"));
         },
         "Termin"},
        {"nothing at all", [](QWidget *w, ZyDatePicker *p) { (new QGridLayout(w))->addWidget(p, 2, 0); }, "Datum"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *picker = new ZyDatePicker;
        widgets::bindControl(picker, QStringLiteral("Termin1D"), QStringLiteral("DBDateP"));
        c.place(&window, picker);
        picker->setCurrentDate(QDate(2025, 3, 15));
        window.show();
        test::ScriptedPrompts prompts;
        picker->selectAll();
        QTest::keyClicks(picker, QStringLiteral("31.02.2026"));
        QTest::keyClick(picker, Qt::Key_Return);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(
            QString::fromUtf8("Ungültige Eingabe im Feld '%1': „31.02.2026“.").arg(QString::fromUtf8(c.caption))))
            << prompts.messages[0].text.toStdString();
        EXPECT_EQ(picker->text(), QStringLiteral("31.02.2026"));
    }
}
