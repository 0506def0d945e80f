/*
 * Drives real Qt dialogs opened through Prompt, with no handler set. pressInRealDialog reads what
 * each dialog shows and clicks one button by its text. The tests check titles and widths, German
 * button texts, the MsgResult returned, and input results. They also cover Qt's own texts in
 * line-edit menus and file dialogs, and shownMessage's conversion of tabbed lines into a table.
 * ForeignSystem switches to an English default locale and a translator that prefixes every Qt text
 * with "~", so German seen while it is active cannot come from a translation.
 */
#include "platform/prompt.h"
#include "platform/shownmessage.h"
#include "testsupport/printers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zy;

namespace zy {
// Lets gtest print a MsgResult as its integer value in failure messages.
void PrintTo(MsgResult r, std::ostream *os) { *os << "MsgResult(" << static_cast<int>(r) << ')'; }
} // namespace zy

namespace {

// What a real dialog showed while it was open.
struct SeenDialog {
    bool shown = false;
    QStringList buttons; // sorted: the order on screen is the platform's
    // Text of the push button marked as default; stays empty if none is.
    QString defaultButton;
    QString title;
    int width = 0;
    // Compared with width to check that the title fits.
    int titleWidth = 0; // of the title in the dialog's font
};

// Runs ask(), which opens a real dialog through the prompt service; as soon as the
// dialog is open its button texts are read and the button `press` is clicked. A
// dialog without that button is rejected, so that the test never hangs.
SeenDialog pressInRealDialog(const std::function<void()> &ask, const QString &press)
{
    // With no handler set, ask() is expected to open a real dialog.
    Prompt::setHandler(nullptr);
    SeenDialog seen;
    // If no modal dialog has appeared after ten seconds the poll stops and seen.shown stays false,
    // which every caller asserts.
    const QDeadlineTimer deadline(10000);
    QTimer poll;
    // Zero interval: the check runs on every turn of the event loop that ask() runs while its
    // dialog is open.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (deadline.hasExpired())
                poll.stop();
            return;
        }
        // Stopped before clicking, so each call reads and answers one dialog only.
        poll.stop();
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.width = dialog->width();
        seen.titleWidth = dialog->fontMetrics().horizontalAdvance(seen.title);
        QAbstractButton *target = nullptr;
        if (const auto *box = dialog->findChild<QDialogButtonBox *>()) {
            for (QAbstractButton *b : box->buttons()) {
                seen.buttons << b->text();
                // Only a QPushButton carries a default flag; other button kinds are skipped here.
                if (const auto *push = qobject_cast<QPushButton *>(b); push && push->isDefault())
                    seen.defaultButton = b->text();
                if (b->text() == press)
                    target = b;
            }
        }
        // Sorted so the expected lists need not follow the platform's button order.
        seen.buttons.sort();
        if (target)
            target->click();
        else
            dialog->reject();
    });
    poll.start();
    // Blocks until the dialog closes; by then the timer callback has filled seen.
    ask();
    return seen;
}

// A translation of every Qt text into something that is not German, installed over
// Qt's German one, with an English default locale: what a box shows then cannot come
// from a translation.
class ForeignTexts final : public QTranslator {
public:
    // Reports itself as not empty, although no translation file is loaded, so that it is consulted
    // at all.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // The "~" prefix marks every text this translator returns, so none of them can match an
        // expected German text.
        return QStringLiteral("~") + QString::fromUtf8(source);
    }
};

class ForeignSystem {
public:
    // Keeps the current default locale so the destructor can restore it.
    ForeignSystem() : m_locale(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Installed last, so Qt asks it before the German translation installed earlier.
        QCoreApplication::installTranslator(&m_texts);
    }
    ~ForeignSystem()
    {
        QCoreApplication::removeTranslator(&m_texts);
        QLocale::setDefault(m_locale);
    }

private:
    QLocale m_locale;
    ForeignTexts m_texts;
};

// Path of Qt's German qtbase catalogue; tests that need it are skipped when it is missing.
QString qtGermanFile()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
}

} // namespace

// A short question under a long title: the box is wide enough that the window manager
// shows the whole title beside its own buttons, a message box as an input box.
TEST(RealPrompts, TheWholeTitleFitsBesideTheWindowButtons)
{
    // A long title over a short question, so the question alone would leave the box too narrow.
    const QString title = QStringLiteral("Abschläge für Mitarbeiter 1001");
    const struct {
        const char *kind;
        std::function<void()> ask;
        const char *press;
    } cases[] = {
        {"message", [&] { Prompt::message(QStringLiteral("Änderungen speichern?"), MsgIcon::Question, MsgButtons::YesNoCancel, title); },
         "Abbrechen"},
        {"input", [&] { Prompt::input(QStringLiteral("Monat:"), title); }, "Abbrechen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const SeenDialog seen = pressInRealDialog(c.ask, QString::fromUtf8(c.press));
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, title);
        // Room for the title and, beside it, for the window manager's buttons.
        EXPECT_GE(seen.width, seen.titleWidth + 100) << seen.width << " for a title of " << seen.titleWidth;
    }
}

TEST(RealPrompts, EveryButtonSetAndTheInputBoxSpeakGerman)
{
    const QStringList ok{QStringLiteral("OK")};
    const struct {
        MsgButtons buttons;
        QStringList texts;
        const char *press;
        MsgResult result;
        // preset names the button to make the default; presetText is the text that button must
        // show.
        std::optional<MsgResult> preset = std::nullopt;
        const char *presetText = nullptr;
    } sets[] = {
        {MsgButtons::Ok, ok, "OK", MsgResult::Ok},
        {MsgButtons::OkCancel, {"Abbrechen", "OK"}, "Abbrechen", MsgResult::Cancel},
        {MsgButtons::YesNo, {"Ja", "Nein"}, "Nein", MsgResult::No},
        {MsgButtons::YesNo, {"Ja", "Nein"}, "Ja", MsgResult::Yes, MsgResult::No, "Nein"},
        {MsgButtons::YesNoCancel, {"Abbrechen", "Ja", "Nein"}, "Ja", MsgResult::Yes},
        {MsgButtons::RetryCancel, {"Abbrechen", "Wiederholen"}, "Wiederholen", MsgResult::Retry},
        {MsgButtons::RetryCancel, {"Abbrechen", "Wiederholen"}, "Abbrechen", MsgResult::Cancel},
        {MsgButtons::AbortRetryIgnore, {"Abbrechen", "Ignorieren", "Wiederholen"}, "Ignorieren", MsgResult::Ignore},
        {MsgButtons::AbortRetryIgnore, {"Abbrechen", "Ignorieren", "Wiederholen"}, "Abbrechen", MsgResult::Abort,
         MsgResult::Retry, "Wiederholen"},
    };
    // Every case runs twice, the second time with ForeignSystem active; the unique_ptr destroys it
    // at the end of that pass, restoring the locale and removing the translator.
    for (const bool foreign : {false, true}) {
        std::unique_ptr<ForeignSystem> system(foreign ? new ForeignSystem : nullptr);
        for (const auto &s : sets) {
            SCOPED_TRACE(testing::Message() << "buttons " << static_cast<int>(s.buttons) << ", press " << s.press
                                            << (foreign ? ", foreign system" : ""));
            MsgResult result = MsgResult::Ok;
            const SeenDialog seen = pressInRealDialog(
                [&] {
                    result = Prompt::message(QStringLiteral("Weiter?"), MsgIcon::Question, s.buttons,
                                             Prompt::standardTitle(), s.preset);
                },
                QString::fromUtf8(s.press));
            ASSERT_TRUE(seen.shown);
            EXPECT_EQ(seen.buttons, s.texts);
            EXPECT_EQ(result, s.result);
            if (s.presetText) {
                EXPECT_EQ(seen.defaultButton, QString::fromUtf8(s.presetText));
            }
        }

        // With "1001" given as the preset text, pressing OK must return exactly that text;
        // cancelling must return no value.
        SCOPED_TRACE(foreign ? "input box, foreign system" : "input box");
        std::optional<QString> typed;
        SeenDialog seen = pressInRealDialog(
            [&] { typed = Prompt::input(QStringLiteral("Personalnummer:"), Prompt::standardTitle(), QStringLiteral("1001")); },
            QStringLiteral("OK"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("OK")}));
        EXPECT_EQ(typed, std::optional<QString>(QStringLiteral("1001")));
        // Called with only the question, so the box is shown with the default title and without
        // preset text.
        seen = pressInRealDialog([&] { typed = Prompt::input(QStringLiteral("Personalnummer:")); },
                                 QStringLiteral("Abbrechen"));
        EXPECT_TRUE(seen.shown);
        EXPECT_FALSE(typed.has_value());
    }
}

TEST(QtTexts, TextFieldMenusAndFileDialogsAreGerman)
{
    // Skipped rather than failed when the German catalogue is missing, since the menu texts then
    // cannot be German.
    if (!QFile::exists(qtGermanFile()))
        GTEST_SKIP() << "Qt's German translation " << qtGermanFile().toStdString()
                     << " is not installed (Debian package qt6-translations-l10n)";

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            entries << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    for (const char *german : {"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen",
                               "Alles auswählen"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(german))) << german << " not in " << testing::PrintToString(entries);

    FileDialogRequest open;
    open.title = QStringLiteral("Dokument wählen");
    const SeenDialog seen = pressInRealDialog([&] { Prompt::fileDialog(open); }, QStringLiteral("Abbrechen"));
    ASSERT_TRUE(seen.shown);
    // Button texts are compared raw, so "&Öffnen" keeps its ampersand, and it sorts before
    // "Abbrechen" because "&" comes before "A".
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Öffnen"), QStringLiteral("Abbrechen")}));
}

// The file dialog's details name the files' dates and sizes in German, whatever the
// system's locale (Qt takes those from the system: "15 Mar 2024 10:30" on a C locale).
TEST(QtTexts, FileDialogDetailsAreGerman)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Lohnliste.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    ASSERT_TRUE(file.flush());
    // A fixed modification time, so the expected date text is known in advance.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();

    FileDialogRequest open;
    open.title = QStringLiteral("Dokument wählen");
    open.startFolder = folder.path();
    // Built without running a modal loop, so the test can inspect the widgets directly.
    const std::unique_ptr<QFileDialog> dialog(makeFileDialog(open));
    dialog->show();
    // "treeView" is the object name of the detail view in Qt's widget file dialog.
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QAbstractItemModel *shown = details->model();
    const auto fileRow = [&]() -> QModelIndex {
        const QModelIndex root = details->rootIndex();
        for (int r = 0; r < shown->rowCount(root); ++r)
            if (shown->index(r, 0, root).data().toString() == QLatin1String("Lohnliste.pdf"))
                return shown->index(r, 0, root);
        return {};
    };
    // Rows appear only after the folder has been read, so the test waits for the file's row first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileRow().isValid(); }));
    const QModelIndex row = fileRow();
    // Column 3 holds the modification date and column 1 the size; the date must be in German form,
    // day.month.year.
    EXPECT_EQ(row.siblingAtColumn(3).data().toString(), QStringLiteral("15.03.2024 10:30"));
    // Compared with the current locale's own formatting, so the exact unit text is not fixed here.
    EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QLocale().formattedDataSize(1536));
    // 1536 bytes are one and a half KB, so German formatting shows a decimal comma.
    EXPECT_TRUE(row.siblingAtColumn(1).data().toString().contains(QLatin1Char(','))) << "1,5 KB";
}

// Figures in tab-separated columns ("Urlaub neu berechnen") show as a table: every value in
// a cell of its own, escaped, nothing run together; other messages stay plain text.
TEST(ShownMessage, TabbedFiguresShowAsATable)
{
    // Lines are split at "\r"; the two lines holding tabs are the table rows, their "|" marks must
    // vanish, and "<ja>" must show as text.
    const QString question = QStringLiteral("Das Urlaubskonto wird wie folgt korrigiert:\r(Anspruch jeweils zum Monatsbeginn)\r"
                                            "Monat\t|gen.\t|Vorj. Alt\tVorj. Neu\r1\t|2,5\t|3\t0\r"
                                            "Soll das Urlaubskonto korrigiert werden? <ja>");
    const ShownMessage shown = shownMessage(question);
    EXPECT_TRUE(shown.richText);
    // Two rows of four cells each make eight cells.
    EXPECT_EQ(shown.text.count(QStringLiteral("<tr>")), 2);
    EXPECT_EQ(shown.text.count(QStringLiteral("<td")), 8);
    for (const char *cell : {">Monat</td>", ">gen.</td>", ">Vorj. Alt</td>", ">2,5</td>", ">0</td>"})
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(cell))) << cell;
    EXPECT_FALSE(shown.text.contains(QLatin1Char('\t')));
    EXPECT_FALSE(shown.text.contains(QStringLiteral(">|")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("korrigiert werden? &lt;ja&gt;")));
    // Lines before the tabbed rows stay above the table.
    EXPECT_LT(shown.text.indexOf(QStringLiteral("Anspruch jeweils")), shown.text.indexOf(QStringLiteral("<table")));

    // Without tabs the text stays plain: "\r" becomes "\n", and "<b>" is left as typed rather than
    // escaped.
    const ShownMessage plain = shownMessage(QStringLiteral("Zeile 1\rZeile 2 <b>"));
    EXPECT_FALSE(plain.richText);
    EXPECT_EQ(plain.text, QStringLiteral("Zeile 1\nZeile 2 <b>"));
}
