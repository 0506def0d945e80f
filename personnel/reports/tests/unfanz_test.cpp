/*
 * Tests the accident report window and its routines against each database engine. Covered are
 * opening it for an employee; creating, loading, saving and deleting reports; the checks on its
 * day and number boxes; the questions asked before an edit would be lost; conflicts with another
 * connection; the yearly list; printing; and failure reports. The AccidentReports fixture fixes
 * the clock at 15.06.2024, seeds three employees and offers helpers that store a report and return
 * its list id, count reports, render the window's tree as text and switch right 103. Each action
 * runs inside a ScriptedPrompts scope that answers the questions asked and records their texts,
 * while report requests go to a FakeHost. One test needs no database and checks
 * accidentFormContent, which turns a report row and the settings into the printed form's entries.
 */
#include "platform/reptypes.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/unfanz.h"
#include "platform/clock.h"
#include "testsupport/settlecases.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace zy;

namespace {

// Employees 501 and 502 of branch 1 and 601 of branch 2; today is 15.06.2024.
class AccidentReports : public SessionTest {
protected:
    // Opens a session in branch 1 as user 42 with the clock at 15.06.2024 09:00 and stores
    // employees 501 and 502 of branch 1 and 601 of branch 2. A new report therefore gets today's
    // date and the user's number.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Without a session nothing below can be stored, so the test stops here.
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.fktPsySet(16, 1, 7);
        personnel().reset();
        session().usrIdx = 42;
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        person(501, 1, "Adler");
        person(502, 1, "Berg");
        person(601, 2, "Clausen");
    }
    // Deletes a loaded window before the session goes, then restores personnel state and clock.
    // The final sendPostedEvents runs pending deferred deletes, so no object scheduled with
    // deleteLater outlives the test.
    void TearDown() override
    {
        if (frmUnfAnz *w = frmUnfAnz::loaded())
            delete w;
        personnel().reset();
        Clock::set(std::nullopt);
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Stores an employee born 07.03.1985, sex W, post code 1067 and entered 01.11.2023; the form
    // and print tests derive the birth, post code and entry blocks from these values.
    void person(int nr, int fil, const char *name)
    {
        test::insertRow(conn, "tblPers",
                        {{"persnr", nr}, {"Fil", fil}, {"name", QString::fromUtf8(name)}, {"vorname", QStringLiteral("Eva")},
                         {"geb", d(1985, 3, 7)}, {"geschl", QStringLiteral("W")}, {"plz", QStringLiteral("1067")},
                         {"ein", d(2023, 11, 1)}});
    }
    // A stored report; returns its list id.
    QString report(int nr, int fil, const QDate &day, QVariantMap fields = {})
    {
        // Every stored report gets SN 7, the value the print call is expected to hand as lngSN.
        fields.insert(QStringLiteral("SN"), 7);
        fields.insert(QStringLiteral("persnr"), nr);
        fields.insert(QStringLiteral("Fil"), fil);
        fields.insert(QStringLiteral("UADatum"), day);
        const qint64 key = test::insertRow(conn, "tblUnfAnz", fields, "UAKey");
        // insertRow yields the UAKey, but the window and routines address a report by UnfAnzIDX,
        // so that id is read back and returned as text.
        return db::scalar(conn, QStringLiteral("SELECT UnfAnzIDX FROM Zy.tblUnfAnz WHERE (UAKey = ?) AND (SN = 7)"), {key})
            .toString();
    }
    int reports() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblUnfAnz")).toInt(); }
    // The tree as "root: child child ..." with the keys, "*" marking the highlighted node.
    static QString treeText(const frmUnfAnz *w)
    {
        // Only the first top-level item is read: the employee's root, whose children are the
        // stored reports; no root gives an empty string.
        const QTreeWidgetItem *root = w->tree()->topLevelItem(0);
        if (!root)
            return QString();
        QStringList children;
        for (int i = 0; i < root->childCount(); ++i) {
            const QTreeWidgetItem *c = root->child(i);
            // A red foreground marks the highlighted report and appears as a trailing *.
            children << c->text(0) + (c->foreground(0).color() == QColor(Qt::red) ? QStringLiteral("*") : QString());
        }
        // For example, 501.1=L1: 15.06.2024* 02.05.2024 is root text 501.1 with list key L1 and
        // two reports, newest first, the first one highlighted.
        return root->text(0) + QLatin1Char('=') + root->data(0, Qt::UserRole).toString() + QStringLiteral(": ")
               + children.join(QLatin1Char(' '));
    }
    static QLineEdit *edit(frmUnfAnz *w, const char *column)
    {
        // Null when the column's field is not a line edit, such as a check box.
        return qobject_cast<QLineEdit *>(w->field(QString::fromLatin1(column)));
    }
    // Gives the session user's group 5/1 a single rights row for menu 103 in mandant 1, with Recht
    // 1 when granted and 0 otherwise.
    void grant103(bool granted)
    {
        session().typUser.lngGrpID = 5;
        session().typUser.lngGrpSN = 1;
        // Emptying the table first means each call replaces the right instead of adding a second
        // row.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblGrpRechte"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 103, 1, ?)"),
                 {granted ? 1 : 0});
        session().connectionsOpened();
    }
};

// The window's fields, captions and buttons as the statutory form numbers them.
TEST_P(AccidentReports, WindowShowsEveryFieldWithItsCaption)
{
    // The employee number can be passed as text; the window opens visible for 501 of branch 1.
    fktPerUnfAnzOpen(QStringLiteral("501"), 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Unfallanzeige"));
    EXPECT_EQ(w->tree()->headerItem()->text(0), QStringLiteral("Gespeicherte Unfallanzeigen"));
    // Button indexes 0 to 4 are new, save, delete, print and the year list; the other tests click
    // them by these indexes.
    const char *const tooltips[] = {"Neue Unfallanzeige erstellen", "Unfallanzeige abspeichern", "Unfallanzeige löschen",
                                    "Unfallanzeige ausdrucken", "Zeigt Liste aller Unfallanzeigen eines Jahres"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->ctlComButton(i)->toolTip(), QString::fromUtf8(tooltips[i])) << i;
    // The person's number sits in a hidden field that still holds 501.
    EXPECT_FALSE(w->field(QStringLiteral("persnr"))->isVisible());
    EXPECT_EQ(edit(w, "persnr")->text(), QStringLiteral("501"));
    EXPECT_EQ(edit(w, "Fil")->text(), QStringLiteral("1"));

    // Per tab: its title, the captions in order, and the bound fields with their tags.
    const struct {
        const char *title;
        QStringList captions;
        QStringList fields;
    } tabs[] = {
        {"Ort, Zeit, Hergang",
         {QStringLiteral("12 Anspruch auf Entgeltfortzahlung besteht für wieviel Wochen?"),
          QStringLiteral("14 Tödlicher Unfall?"), QStringLiteral("15 Unfallzeitpunkt"), QStringLiteral("Tag"),
          QStringLiteral("Monat"), QStringLiteral("Jahr"), QStringLiteral("Stunde"), QStringLiteral("Minute"),
          QStringLiteral("16 Unfallort (genaue Orts- u. Strassenangabe mit PLZ)"),
          QStringLiteral("17 Ausführliche Schilderung des Unfallhergangs (Verlauf, Bezeichnung des Betriebsteils, ggf. "
                         "Beteiligung von Maschinen, Anlagen, Gefahrstoffen)"),
          QStringLiteral("Beruhen die Angaben auf der Schilderung des Versicherten?")},
         {"U40:DBInteger", "U24A:DBCheck:NEIN", "U27A:DBInteger", "U27B:DBInteger", "U27C:DBInteger", "U27D:DBInteger",
          "U27E:DBInteger", "U31:DBText", "U38:DBText", "U39A:DBCheck:NEIN"}},
        {"Art, Umfang der Verletzungen",
         {QStringLiteral("18 Verletzte Körperteile"), QStringLiteral("19 Art der Verletzung"),
          QStringLiteral("20 Wer hat von dem Unfall zuerst Kenntnis genommen? (Name, Anschrift des Zeugen)"),
          QStringLiteral("War diese Person Augenzeuge?"),
          QStringLiteral("21 Name und Anschrift des erstbehandelnden Arztes/Krankenhauses")},
         {"U21:DBText", "U22:DBText", "U36:DBText", "U37A:DBCheck:NEIN", "U23:DBText"}},
        {"Arbeitsverhältnis",
         {QStringLiteral("22 Beginn der Arbeitszeit des Verletzten"), QStringLiteral("Stunde"), QStringLiteral("Minute"),
          QStringLiteral("22 Ende der Arbeitszeit des Verletzten"), QStringLiteral("Stunde"), QStringLiteral("Minute"),
          QStringLiteral("25 In welchem Teil des Unternehmens ist der Verletzte ständig tätig?"),
          QStringLiteral("26 Hat der Verletzte die Arbeit eingestellt?"), QStringLiteral("Tag"), QStringLiteral("Monat"),
          QStringLiteral("Stunde"), QStringLiteral("27 Hat der Verletzte die Arbeit wieder aufgenommen?"),
          QStringLiteral("Tag"), QStringLiteral("Monat"), QStringLiteral("Jahr")},
         {"U29A:DBInteger", "U29B:DBInteger", "U30A:DBInteger", "U30B:DBInteger", "U14:DBText", "U28A:DBCheck:NEIN",
          "U28B:DBCheck:Sofort", "U28C:DBInteger", "U28D:DBInteger", "U28E:DBInteger", "U20A:DBCheck:NEIN",
          "U20B:DBInteger", "U20C:DBInteger", "U20D:DBInteger"}},
    };
    ASSERT_EQ(w->tabs()->count(), 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        QWidget *page = w->tabs()->widget(t);
        EXPECT_EQ(w->tabs()->tabText(t), QString::fromUtf8(tabs[t].title));
        QStringList captions;
        // The expected caption lists fix the order in which findChildren returns the labels.
        for (const QLabel *l : page->findChildren<QLabel *>())
            captions << l->text();
        EXPECT_EQ(captions, tabs[t].captions);
        QStringList fields;
        // Widgets without a Tag are not counted as bound fields. Check boxes add their own text,
        // so U24A:DBCheck:NEIN is a check box bound to U24A whose text is NEIN.
        for (QWidget *f : page->findChildren<QWidget *>()) {
            const QString tag = f->property("Tag").toString();
            if (tag.isEmpty())
                continue;
            QString text = f->objectName() + QLatin1Char(':') + tag;
            if (auto *box = qobject_cast<QCheckBox *>(f))
                text += QLatin1Char(':') + box->text();
            fields << text;
        }
        EXPECT_EQ(fields, tabs[t].fields);
    }
}

// New reports: the first makes the root, the new one is loaded and highlighted, reports
// newest first; a save asks only after a change and writes by key; the stop hour rounds
// half to even; the root loads nothing.
TEST_P(AccidentReports, NewLoadSaveAndTree)
{
    // Three reports: one of 501 in branch 1, one of 502, and one of 501 in branch 2. Only the
    // first belongs in the tree of 501.1.
    report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    report(502, 1, d(2024, 6, 1));
    report(501, 2, d(2024, 6, 1)); // another person with the same number
    {
        personnel().personKind = 1; // applicants: nothing opens
        fktPerUnfAnzOpen(QStringLiteral("501"), 1);
        EXPECT_EQ(frmUnfAnz::loaded(), nullptr);
        personnel().personKind = 0;
    }
    fktPerUnfAnzOpen(QStringLiteral("501"), 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    // Only the branch-1 report of 501 is listed, and opening loads none of them.
    EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 02.05.2024"));
    EXPECT_TRUE(w->loadedReport().isEmpty());

    {
        test::ScriptedPrompts prompts;
        w->ctlComButton(1)->click(); // nothing loaded: nothing to save, and said so
        // Neu asks nothing when no edit is pending, so the only text in this scope comes from the
        // save click.
        w->ctlComButton(0)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
    }
    // The new report is dated today, 15.06.2024, listed first and highlighted.
    EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 15.06.2024* 02.05.2024"));
    const QString created = w->loadedReport();
    ASSERT_FALSE(created.isEmpty());
    EXPECT_EQ(w->tree()->currentItem()->data(0, Qt::UserRole).toString(), created);
    {
        // The new row carries SN 7, the employee and branch, today's date and user 42 as changer.
        // Its place is Null: nothing is copied from the older report's Halle 2.
        db::Result r = db::exec(conn,
                                QStringLiteral("SELECT SN, persnr, Fil, UADatum, WhoChngUSRIDX, U31 FROM Zy.tblUnfAnz "
                                               "WHERE UnfAnzIDX = ?"),
                                {created});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 0).toInt(), 7);
        EXPECT_EQ(db::value(r, 1).toInt(), 501);
        EXPECT_EQ(db::value(r, 2).toInt(), 1);
        EXPECT_EQ(db::dateOf(db::value(r, 3)), d(2024, 6, 15));
        EXPECT_EQ(db::value(r, 4).toInt(), 42);
        EXPECT_TRUE(db::value(r, 5).isNull());
    }

    // Leaving the stop hour: the nearest whole number, a half to the even one.
    for (const auto &[typed, shown] : {std::pair{"7,5", "8"}, std::pair{"8,5", "8"}, std::pair{"6,4", "6"},
                                       std::pair{"9", "9"}, std::pair{"abc", "abc"}}) {
        // Decimal commas are read: 7,5 and 8,5 both give 8 (half to even), 6,4 gives 6, a whole
        // number stays, and text that is no number is left as typed.
        edit(w, "U28E")->setText(QString::fromLatin1(typed));
        emit edit(w, "U28E")->editingFinished();
        EXPECT_EQ(edit(w, "U28E")->text(), QString::fromLatin1(shown)) << typed;
    }
    // 7,5 is typed and left, so the save below stores 8.
    edit(w, "U28E")->setText(QStringLiteral("7,5"));
    emit edit(w, "U28E")->editingFinished();
    edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
    // Three edits to one report (place, stop hour and a ticked check box) are saved after a single
    // question.
    qobject_cast<QCheckBox *>(w->field(QStringLiteral("U24A")))->setChecked(true);
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?"));
    }
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT U31, U28E, U24A FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {created});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 0).toString(), QStringLiteral("Rampe Süd"));
        // The stop hour is stored as the rounded 8, the ticked box as 1.
        EXPECT_EQ(db::value(r, 1).toInt(), 8);
        EXPECT_EQ(db::value(r, 2).toInt(), 1);
    }
    // Exactly one row holds the new place, so the save updated the loaded report instead of adding
    // one.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblUnfAnz WHERE U31 = ?"), {QStringLiteral("Rampe Süd")}).toInt(), 1);
    {
        test::ScriptedPrompts prompts; // unchanged: no question
        w->ctlComButton(1)->click();
        EXPECT_TRUE(prompts.messages.empty());
    }

    // The root loads nothing; a report node loads its report.
    QTreeWidgetItem *root = w->tree()->topLevelItem(0);
    // Clicking the root keeps the loaded report and its fields.
    emit w->tree()->itemClicked(root, 0);
    EXPECT_EQ(w->loadedReport(), created);
    EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Rampe Süd"));
    // child(1) is the 02.05.2024 report, since the children are newest first.
    emit w->tree()->itemClicked(root->child(1), 0);
    EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Halle 2"));
    EXPECT_NE(w->loadedReport(), created);
}

// A day typed into day, month and year boxes is saved only when it exists: otherwise
// the question is named and nothing of the report is written.
TEST_P(AccidentReports, DayBoxesTakeOnlyADayThatExists)
{
    // One stored report; each case loads it afresh, types into one question's day, month and year
    // boxes, changes the place and saves.
    const QString created = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    const struct {
        const char *name;
        const char *day, *month, *year; // nullptr: left empty
        const char *dayColumn;          // the question's day box (month and year follow it)
        const char *refused;            // the question named, or nullptr when saved
    } cases[] = {
        {"31 February", "31", "2", "2026", "U27A", "15 Unfallzeitpunkt"},
        {"day 45", "45", "3", "2026", "U27A", "15 Unfallzeitpunkt"},
        {"month 13", "1", "13", "2026", "U27A", "15 Unfallzeitpunkt"},
        {"29 February of no leap year", "29", "2", "2025", "U20B", "27 Hat der Verletzte die Arbeit wieder aufgenommen?"},
        {"day 32 without a year box", "32", "1", nullptr, "U28C", "26 Hat der Verletzte die Arbeit eingestellt?"},
        {"month 0 alone", nullptr, "0", nullptr, "U28C", "26 Hat der Verletzte die Arbeit eingestellt?"},
        {"29 February without a year", "29", "2", nullptr, "U28C", nullptr},
        {"29 February of a leap year", "29", "2", "2024", "U27A", nullptr},
        {"a day that exists", "28", "2", "2026", "U20B", nullptr},
    };
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::ScriptedPrompts prompts;
            // No drops any edit the previous case left pending, so the reload shows the stored
            // report.
            prompts.answer(MsgResult::No);
            fktPerUnfAnzLaden(created);
        }
        ASSERT_EQ(w->loadedReport(), created);
        // The three boxes follow the day box by letter. U27A gives U27A, U27B, U27C; U20B gives
        // U20B, U20C, U20D; U28C gives U28C, U28D, U28E, whose third box no case types into.
        const QStringList boxes = [&] {
            const QString first = QString::fromLatin1(c.dayColumn);
            const QChar letter = first.back();
            QStringList out;
            for (int i = 0; i < 3; ++i)
                out << first.chopped(1) + QChar(letter.unicode() + i);
            return out;
        }();
        // A nullptr entry leaves that box untouched.
        const char *typed[] = {c.day, c.month, c.year};
        for (int i = 0; i < 3; ++i)
            if (typed[i])
                edit(w, boxes[i].toLatin1().constData())->setText(QString::fromLatin1(typed[i]));
        edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
        // Either the save question or the refusal is shown, and only one of them.
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString stored =
            db::scalar(conn, QStringLiteral("SELECT U31 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {created}).toString();
        // A refused day names the question's caption and writes nothing, neither the place nor the
        // month, and the typed month stays in its box. For example, 29.02.2025 is refused under
        // question 27, while 29.02 with no year box and 29.02.2024 are both saved.
        if (c.refused) {
            EXPECT_EQ(prompts.messages[0].text,
                      QStringLiteral("Im Feld '%1' steht kein gültiges Datum.").arg(QString::fromUtf8(c.refused)) + kCr
                          + QStringLiteral("Die Unfallanzeige wird nicht gespeichert, bis die Eingabe korrigiert ist."));
            EXPECT_EQ(stored, QStringLiteral("Halle 2"));
            EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?").arg(boxes[1]),
                                   {created})
                            .isNull())
                << "no box is written";
            EXPECT_EQ(edit(w, boxes[1].toLatin1().constData())->text(), QString::fromLatin1(c.month)) << "the entry stays";
        } else {
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?"));
            EXPECT_EQ(stored, QStringLiteral("Rampe Süd"));
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?").arg(boxes[0]),
                                 {created}).toString(),
                      QString::fromLatin1(c.day));
        }
        // Resets the place and every box the cases type into, so the next case starts from the
        // stored original.
        db::exec(conn,
                 QStringLiteral("UPDATE Zy.tblUnfAnz SET U31 = ?, U27A = NULL, U27B = NULL, U27C = NULL, U28C = NULL, "
                                "U28D = NULL, U20B = NULL, U20C = NULL, U20D = NULL WHERE UnfAnzIDX = ?"),
                 {QStringLiteral("Halle 2"), created});
    }
}

// The number boxes take whole numbers in their range (a day 1 to 31, a month 1 to 12, an
// hour 0 to 23, a minute 0 to 59, a count not below 0): anything else is named with its box,
// and nothing of the report is written; the typed text stays.
TEST_P(AccidentReports, NumberBoxesTakeWholeNumbersInTheirRange)
{
    const QString created = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    const QString weeks = QStringLiteral("12 Anspruch auf Entgeltfortzahlung besteht für wieviel Wochen?");
    // Beyond the ranges named above: 2147483647 itself is accepted while 99999999999 is not, and a
    // decimal such as 1,5 or 2024,5 is refused even where its whole part would fit.
    const struct {
        const char *column;
        const char *typed;
        QString refusal; // empty: stored as typed
    } cases[] = {
        {"U27A", "1,5", QStringLiteral("Im Feld 'Tag' ist nur eine ganze Zahl von 1 bis 31 zulässig.")},
        {"U27B", "2,5", QStringLiteral("Im Feld 'Monat' ist nur eine ganze Zahl von 1 bis 12 zulässig.")},
        {"U27D", "24", QStringLiteral("Im Feld 'Stunde' ist nur eine ganze Zahl von 0 bis 23 zulässig.")},
        {"U30B", "-1", QStringLiteral("Im Feld 'Minute' ist nur eine ganze Zahl von 0 bis 59 zulässig.")},
        {"U40", "-2", QStringLiteral("Im Feld '%1' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.").arg(weeks)},
        {"U40", "99999999999",
         QStringLiteral("Im Feld '%1' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.").arg(weeks)},
        {"U27C", "2024,5", QStringLiteral("Im Feld 'Jahr' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.")},
        {"U20D", "99999999999", QStringLiteral("Im Feld 'Jahr' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.")},
        {"U40", "2147483647", {}},
        {"U27A", "15", {}},
        {"U30B", "59", {}},
    };
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No);
            fktPerUnfAnzLaden(created);
        }
        edit(w, c.column)->setText(QString::fromLatin1(c.typed));
        edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
        const QVariant box =
            db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?").arg(QLatin1String(c.column)), {created});
        const QString place = db::scalar(conn, QStringLiteral("SELECT U31 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {created}).toString();
        if (!c.refusal.isEmpty()) {
            // The refusal is the only text shown: the box is checked before the save question, so
            // the queued Yes is never used.
            EXPECT_EQ(prompts.texts(),
                      QStringList{c.refusal + kCr + QStringLiteral("Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
            EXPECT_TRUE(box.isNull()) << box.toString().toStdString();
            EXPECT_EQ(place, QStringLiteral("Halle 2")) << "nothing of the report is written";
            EXPECT_EQ(edit(w, c.column)->text(), QString::fromLatin1(c.typed)) << "the entry stays";
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
            // Stored as the typed number, for example 2147483647 or 59.
            EXPECT_EQ(box.toInt(), QString::fromLatin1(c.typed).toInt());
            EXPECT_EQ(place, QStringLiteral("Rampe Süd"));
        }
        // Resets the place and the tested box so the next case starts from the original.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblUnfAnz SET U31 = ?, %1 = NULL WHERE UnfAnzIDX = ?").arg(QLatin1String(c.column)),
                 {QStringLiteral("Halle 2"), created});
    }
}

// An edit of the loaded report is asked for before another report fills the fields (a
// click in the tree, "Neu"), before the window closes and before the program ends: Ja
// writes it, Nein drops it, Abbrechen keeps the report with the edit; so does a failed write.
TEST_P(AccidentReports, EditsAreAskedForBeforeAnotherReportFillsTheFieldsOrTheWindowCloses)
{
    // Two reports of 501. Each case loads the newer one (Tor 1), types Rampe Süd, then triggers a
    // reload, a close or the program end.
    const QString older = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    const QString newer = report(501, 1, d(2024, 6, 1), {{"U31", QStringLiteral("Tor 1")}});
    using test::Settle;
    const struct {
        const char *name;
        Settle what;
        bool byNew; // Reread by "Neu", else by a click on the older report
        MsgResult answer;
        bool failingWrite;
        const char *stored; // U31 of the newer report afterwards
        bool stays;         // the fields still show the newer report with the edit
    } cases[] = {
        {"tree click, Abbrechen", Settle::Reread, false, MsgResult::Cancel, false, "Tor 1", true},
        {"tree click, Nein", Settle::Reread, false, MsgResult::No, false, "Tor 1", false},
        {"tree click, Ja", Settle::Reread, false, MsgResult::Yes, false, "Rampe Süd", false},
        {"tree click, Ja, the write fails", Settle::Reread, false, MsgResult::Yes, true, "Tor 1", true},
        {"Neu, Abbrechen", Settle::Reread, true, MsgResult::Cancel, false, "Tor 1", true},
        {"Neu, Ja", Settle::Reread, true, MsgResult::Yes, false, "Rampe Süd", false},
        {"closing, Abbrechen", Settle::Close, false, MsgResult::Cancel, false, "Tor 1", true},
        {"closing, Ja", Settle::Close, false, MsgResult::Yes, false, "Rampe Süd", false},
        {"program end, Abbrechen", Settle::ProgramEnd, false, MsgResult::Cancel, false, "Tor 1", true},
        {"program end, Nein", Settle::ProgramEnd, false, MsgResult::No, false, "Tor 1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the newer report's place and removes reports made by Neu in earlier cases, so
        // each case starts with the same two.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblUnfAnz SET U31 = ? WHERE UnfAnzIDX = ?"), {QStringLiteral("Tor 1"), newer});
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX NOT IN (?, ?)"), {older, newer});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerUnfAnzOpen(501, 1);
            fktPerUnfAnzLaden(newer);
        }
        frmUnfAnz *w = frmUnfAnz::loaded();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->loadedReport(), newer);
        edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
        // The trigger is either the Neu button or a click on the older report. The answer, whether
        // the edit must stay and the connection are passed along, and the table name is passed
        // only in the failing-write case.
        test::expectSettled(
            w, c.what,
            [&] {
                if (c.byNew) {
                    w->ctlComButton(0)->click();
                    return;
                }
                QTreeWidgetItem *root = w->tree()->topLevelItem(0);
                // child(1) is the older report because the tree lists newest first.
                ASSERT_EQ(root->child(1)->data(0, Qt::UserRole).toString(), older);
                emit w->tree()->itemClicked(root->child(1), 0);
            },
            c.answer, c.stays, conn, c.failingWrite ? "tblUnfAnz" : nullptr);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT U31 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {newer}).toString(),
                  QString::fromUtf8(c.stored));
        // The edit stays pending exactly where stays is set: after Abbrechen and after a failed
        // write.
        EXPECT_EQ(w->hasPendingEdits(), c.stays);
        if (c.byNew) {
            // Neu with Ja adds a third report; with Abbrechen none is created.
            EXPECT_EQ(reports(), c.stays ? 2 : 3) << "Abbrechen creates no report";
        }
        if (c.stays) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->loadedReport(), newer);
            EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Rampe Süd"));
            // After a cancelled tree click the highlight returns to the newer report still held in
            // the fields.
            if (c.what == Settle::Reread && !c.byNew) {
                ASSERT_NE(w->tree()->currentItem(), nullptr);
                EXPECT_EQ(w->tree()->currentItem()->data(0, Qt::UserRole).toString(), newer) << "the tree shows the report held";
            }
        } else if (c.what == Settle::Reread && !c.byNew) {
            EXPECT_EQ(w->loadedReport(), older);
            EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Halle 2"));
        }
    }
}

// Delete: right 103 first, then the question with No preselected; a deleted report
// leaves empty fields that no save can write back.
TEST_P(AccidentReports, DeleteNeedsTheRightAndAYes)
{
    const QString older = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    const QString newer = report(501, 1, d(2024, 6, 1), {{"U31", QStringLiteral("Tor 3")}});
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    fktPerUnfAnzLaden(newer);
    EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Tor 3"));

    // Without right 103 the delete button shows only the refusal; no question is asked and nothing
    // is deleted.
    grant103(false);
    {
        test::ScriptedPrompts prompts;
        w->ctlComButton(2)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion."));
    }
    EXPECT_EQ(reports(), 2);

    grant103(true);
    {
        test::ScriptedPrompts prompts;
        // No keeps both reports.
        prompts.answer(MsgResult::No);
        w->ctlComButton(2)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Wollen Sie die ausgewählte Unfallanzeige löschen?"));
        // Yes and No buttons, with No preselected.
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
        EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    }
    EXPECT_EQ(reports(), 2);
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // Yes deletes the loaded, newer report.
        w->ctlComButton(2)->click();
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {newer}).toInt(), 0);
    // Afterwards the tree lists only the older report and nothing is loaded; the fields are
    // cleared except the person's number.
    EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 02.05.2024"));
    EXPECT_TRUE(w->loadedReport().isEmpty());
    EXPECT_TRUE(edit(w, "U31")->text().isEmpty());
    EXPECT_EQ(edit(w, "persnr")->text(), QStringLiteral("501"));
    {
        // Nothing loaded: typing and saving writes nowhere; saving, deleting and printing
        // say that no report is chosen.
        test::ScriptedPrompts prompts;
        edit(w, "U31")->setText(QStringLiteral("weg"));
        w->ctlComButton(1)->click();
        w->ctlComButton(2)->click();
        w->ctlComButton(3)->click();
        EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Bitte wählen Sie eine Zeile aus!")));
    }
    // The typed text reached no report: the older one still holds Halle 2, and one report remains.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT U31 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {older}).toString(),
              QStringLiteral("Halle 2"));
    EXPECT_EQ(reports(), 1);
}

// Another workstation deletes the loaded report while an edit waits: every save says so
// and writes nothing (no report is made), the fields keep the report and the edit, and
// closing still asks.
TEST_P(AccidentReports, AnEditOfAReportDeletedElsewhereStaysPendingAndEverySaveSaysSo)
{
    const QString id = report(501, 1, d(2024, 6, 1), {{"U31", QStringLiteral("Halle 2")}});
    fktPerUnfAnzOpen(501, 1);
    fktPerUnfAnzLaden(id);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
    // A second connection acts as another workstation; its delete happens while the window holds
    // the report with a pending edit.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {id});
    // Save is clicked, and after it the checks run: the edit and the loaded id remain, the edit is
    // still pending, and no report exists.
    test::expectEverySaveOfADeletedRowSaysSo(
        w, [w] { w->ctlComButton(1)->click(); },
        [&] {
            EXPECT_EQ(edit(w, "U31")->text(), QStringLiteral("Rampe Süd"));
            EXPECT_EQ(w->loadedReport(), id);
            EXPECT_TRUE(w->hasPendingEdits());
            EXPECT_EQ(reports(), 0);
        });
    EXPECT_EQ(reports(), 0);
}

// "Löschen" deletes the report only while it holds what the window shows: changed at
// another workstation, it stays with that change, is read again with what was typed still
// pending, and the clerk is told; deleted there, the clerk is told and the list is read again.
TEST_P(AccidentReports, DeleteFindsTheReportAsShownOrTellsWhyNot)
{
    const QString older = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    grant103(true);
    // With no change elsewhere the delete goes through although U38 holds typed text. A changed
    // place, or a year written into a box that was empty, keeps the report and reloads it. A
    // delete elsewhere is reported and the list is read again.
    const struct {
        const char *name;
        const char *elsewhere; // B's statement on the report, nullptr: none
        QString told;          // after the question; empty: nothing
        bool stays;            // the report is still stored
        const char *place;     // "16 Unfallort" in the field afterwards
    } cases[] = {
        {"unchanged", nullptr, {}, false, ""},
        {"B's place", "UPDATE Zy.tblUnfAnz SET U31 = 'Tor 5' WHERE UnfAnzIDX = ?",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. "
                        "Die Zeile wurde neu gelesen."),
         true, "Tor 5"},
        {"B's year into an empty box", "UPDATE Zy.tblUnfAnz SET U27C = 2024 WHERE UnfAnzIDX = ?",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. "
                        "Die Zeile wurde neu gelesen."),
         true, "Rampe"},
        {"deleted by B", "DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."), false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the older report alone plus a fresh one with place Rampe.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX <> ?"), {older});
        const QString id = report(501, 1, d(2024, 6, 1), {{"U31", QStringLiteral("Rampe")}});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerUnfAnzOpen(501, 1);
            fktPerUnfAnzLaden(id);
        }
        frmUnfAnz *w = frmUnfAnz::loaded();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->loadedReport(), id);
        // An unsaved edit in the account field must survive a refused delete.
        qobject_cast<QPlainTextEdit *>(w->field(QStringLiteral("U38")))->setPlainText(QStringLiteral("gestolpert"));
        if (c.elsewhere)
            db::exec(other, QString::fromLatin1(c.elsewhere), {id});
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(2)->click();
        QStringList told{QStringLiteral("Wollen Sie die ausgewählte Unfallanzeige löschen?")};
        if (!c.told.isEmpty())
            told << c.told;
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {id}).toInt(),
                  c.stays ? 1 : 0);
        // Tor 5 shows that a refused delete reloads the row, while the year case keeps Rampe
        // because only U27C changed.
        EXPECT_EQ(edit(w, "U31")->text(), QString::fromLatin1(c.place));
        if (c.stays) {
            EXPECT_EQ(w->loadedReport(), id);
            // The refused report stays listed, newest first, and highlighted.
            EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 01.06.2024 02.05.2024"));
            ASSERT_NE(w->tree()->currentItem(), nullptr);
            EXPECT_EQ(w->tree()->currentItem()->data(0, Qt::UserRole).toString(), id);
            EXPECT_EQ(qobject_cast<QPlainTextEdit *>(w->field(QStringLiteral("U38")))->toPlainText(),
                      QStringLiteral("gestolpert"));
            EXPECT_TRUE(w->hasPendingEdits()) << "what was typed stays for the next save";
        } else {
            EXPECT_TRUE(w->loadedReport().isEmpty());
            EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 02.05.2024"));
        }
    }
}

// A report that another workstation deleted while the tree still lists it: a click on it
// says so and reads the tree again, and no report stays loaded, so neither the fields nor
// "Speichern", "Löschen" or "Drucken" reach the report shown before it. With an edit of the
// report shown before, Nein drops the edit and Ja writes it there first.
TEST_P(AccidentReports, ChoosingAReportDeletedElsewhereSaysSoAndReachesNoOtherReport)
{
    const QString gone =
        QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Liste wurde neu gelesen.");
    const QString ask = QStringLiteral("Änderungen speichern?");
    // When an edit of the older report is pending, the save question comes before the message, so
    // Ja writes Rampe Nord there before the list is read again.
    const struct {
        const char *name;
        bool olderShown;    // the older report is in the fields when the newer one is clicked
        const char *typed;  // into its "Unfallort" first; nullptr: nothing
        std::vector<MsgResult> answers;
        QStringList told;
        const char *stored; // "Unfallort" of the older report afterwards
    } cases[] = {
        {"nothing shown", false, nullptr, {}, {gone}, "Halle 2"},
        {"the older one shown", true, nullptr, {}, {gone}, "Halle 2"},
        {"the older one edited, Nein", true, "Rampe Nord", {MsgResult::No}, {ask, gone}, "Halle 2"},
        {"the older one edited, Ja", true, "Rampe Nord", {MsgResult::Yes}, {ask, gone}, "Rampe Nord"},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    grant103(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from two freshly stored reports, newest first in the tree.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblUnfAnz"));
        const QString older = report(501, 1, d(2024, 5, 2), {{"U31", QStringLiteral("Halle 2")}});
        const QString newer = report(501, 1, d(2024, 6, 1), {{"U31", QStringLiteral("Tor 1")}});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerUnfAnzOpen(501, 1);
        }
        frmUnfAnz *w = frmUnfAnz::loaded();
        ASSERT_NE(w, nullptr);
        // unload empties the fields, so the nothing-shown case starts with no report loaded.
        w->unload();
        if (c.olderShown)
            fktPerUnfAnzLaden(older);
        if (c.typed)
            edit(w, "U31")->setText(QString::fromUtf8(c.typed));
        // The newer report is deleted through the other connection while the tree still lists it
        // as first child.
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {newer});

        test::ScriptedPrompts prompts;
        for (MsgResult a : c.answers)
            prompts.answer(a);
        QTreeWidgetItem *root = w->tree()->topLevelItem(0);
        ASSERT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), newer);
        emit w->tree()->itemClicked(root->child(0), 0);
        EXPECT_EQ(prompts.texts(), c.told);
        EXPECT_TRUE(prompts.allAnswersUsed());
        // Whatever the answer, the tree then holds only the older report and nothing is loaded or
        // pending.
        EXPECT_EQ(treeText(w), QStringLiteral("501.1=L1: 02.05.2024"));
        EXPECT_TRUE(w->loadedReport().isEmpty());
        EXPECT_TRUE(edit(w, "U31")->text().isEmpty());
        EXPECT_FALSE(w->hasPendingEdits());

        // What is typed now belongs to no report: no button writes, deletes or prints one,
        // each says that none is chosen.
        prompts.messages.clear();
        // A Yes is queued so that a save question, were one asked, would write; the three
        // identical texts show that none is asked.
        prompts.answer(MsgResult::Yes);
        edit(w, "U31")->setText(QStringLiteral("Rampe Süd"));
        w->ctlComButton(1)->click();
        w->ctlComButton(2)->click();
        w->ctlComButton(3)->click();
        EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Bitte wählen Sie eine Zeile aus!")));
        // Still one report, and the older one's place is only what the answer before the click
        // decided.
        EXPECT_EQ(reports(), 1);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT U31 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"), {older}).toString(),
                  QString::fromUtf8(c.stored));
    }
}

// "Jahr" takes a two-digit year as the date reader reads it, on leaving the box and on a
// save straight after typing, so that the year list of that year holds the report.
TEST_P(AccidentReports, ATwoDigitYearIsReadAsTheDateReaderReadsIt)
{
    const QString id = report(501, 1, d(2026, 3, 2));
    // Of the typed two-digit years, 00, 26 and 29 become 2000, 2026 and 2029, while 30 and 99
    // become 1930 and 1999; a four-digit year stays as typed.
    const struct {
        const char *column;
        const char *typed;
        bool leaves; // the clerk leaves the box before saving
        int stored;
    } cases[] = {
        {"U27C", "26", true, 2026},  {"U27C", "26", false, 2026}, {"U27C", "00", false, 2000},
        {"U27C", "29", false, 2029}, {"U20D", "30", true, 1930},  {"U20D", "99", false, 1999},
        {"U27C", "2026", false, 2026},
    };
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed + (c.leaves ? " left" : ""));
        // Both year boxes are cleared before each case, so the stored value comes only from what
        // is typed.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblUnfAnz SET U27C = NULL, U20D = NULL WHERE UnfAnzIDX = ?"), {id});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No);
            fktPerUnfAnzLaden(id);
        }
        edit(w, c.column)->setText(QString::fromLatin1(c.typed));
        if (c.leaves) {
            // Leaving the box rewrites it with the four-digit year at once.
            emit edit(w, c.column)->editingFinished();
            EXPECT_EQ(edit(w, c.column)->text(), QString::number(c.stored));
        }
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?").arg(QLatin1String(c.column)),
                             {id})
                      .toInt(),
                  c.stored);
        // A save without leaving the box also writes the full year and shows it in the box.
        EXPECT_EQ(edit(w, c.column)->text(), QString::number(c.stored));
    }
    // The year list of 2026 holds the report whose accident year was typed as 26.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblUnfAnz SET U27C = NULL WHERE UnfAnzIDX = ?"), {id});
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        fktPerUnfAnzLaden(id);
    }
    // Typed as 26 and saved without leaving the box.
    edit(w, "U27C")->setText(QStringLiteral("26"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
    }
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2026"));
    // The year list for 2026, answered through its input prompt, must return this report with U27C
    // stored as 2026.
    fktPerBGUnfAnzListe();
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    db::Result rows = db::exec(conn, host.requests[0].handOff.sql, host.requests[0].handOff.sqlValues);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(db::value(rows, QStringLiteral("U27C")).toInt(), 2026);
}

// The year list: reports of that accident year and those without one, of the session's
// branch unless it stands for all; a cancelled prompt requests nothing.
TEST_P(AccidentReports, YearList)
{
    // Four reports whose places a to d tell them apart: 2006 and no year in branch 1, 2007 in
    // branch 1, 2006 in branch 2.
    report(501, 1, d(2006, 3, 1), {{"U27C", 2006}, {"U31", QStringLiteral("a")}});
    report(502, 1, d(2006, 4, 1), {{"U31", QStringLiteral("b")}}); // no accident year
    report(502, 1, d(2007, 1, 1), {{"U27C", 2007}, {"U31", QStringLiteral("c")}});
    report(601, 2, d(2006, 5, 1), {{"U27C", 2006}, {"U31", QStringLiteral("d")}});
    // The yearless report b appears in every year's list of branch 1; d appears only when all
    // branches are chosen.
    const struct {
        int mandant;
        const char *year;
        QStringList places;
    } cases[] = {
        {1, "2006", {QStringLiteral("a"), QStringLiteral("b")}},
        {999999, "2006", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}},
        {1, "2007", {QStringLiteral("b"), QStringLiteral("c")}},
        {1, nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year ? c.year : "cancelled");
        allg.setMandant(c.mandant);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        // A null optional cancels the year prompt.
        prompts.answerInput(c.year ? std::optional<QString>(QString::fromLatin1(c.year)) : std::nullopt);
        fktPerBGUnfAnzListe();
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        // Exactly one prompt appears in every case, under the year list's title.
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Liste der Unfallanzeigen für Jahr:"));
        if (!c.year) {
            EXPECT_TRUE(host.requests.empty());
            continue;
        }
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const auto &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("repUAListe"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        ASSERT_EQ(r.handOff.repContent.size(), 1);
        EXPECT_EQ(r.handOff.repContent[0].strParField.toString(), QStringLiteral("Jahr"));
        EXPECT_EQ(r.handOff.repContent[0].strParValue.toString(), QString::fromLatin1(c.year));
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        QStringList places;
        db::Result rows = db::exec(conn, r.handOff.sql, r.handOff.sqlValues);
        while (rows.next()) {
            places << db::value(rows, QStringLiteral("U31")).toString();
            // section after the comma gives the first name with its leading space, which person()
            // stores for every employee.
            EXPECT_EQ(db::value(rows, QStringLiteral("name_komplett")).toString().section(QLatin1Char(','), 1),
                      QStringLiteral(" Eva"));
        }
        // Sorted because the list's row order is not asserted.
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, c.places);
    }
}

// The form's entries of one row, as a pure function of the row and the settings.
TEST(AccidentForm, ColumnsThenTheDerivedBlocks)
{
    // Every entry's field name in order, including empty names.
    const auto names = [](const QList<RepParams> &content) {
        QStringList out;
        for (const RepParams &p : content)
            out << p.strParField.toString();
        return out;
    };
    const auto valueOf = [](const QList<RepParams> &content, const QString &name) {
        for (const RepParams &p : content)
            if (p.strParField.toString() == name)
                return p.strParValue;
        return QVariant(QStringLiteral("<none>"));
    };
    // 40 columns, four of which the derived blocks read.
    QStringList columns;
    QVariantList row;
    // 32 filler columns X1 to X32 with X5 Null; the row ends up with 40 values.
    for (int i = 1; i <= 32; ++i) {
        columns << QStringLiteral("X%1").arg(i);
        row << (i == 5 ? QVariant::fromValue(nullptr) : QVariant(i));
    }
    columns << QStringLiteral("ein") << QStringLiteral("geschl") << QStringLiteral("geb") << QStringLiteral("plz")
            << QStringLiteral("U20A") << QStringLiteral("U24A") << QStringLiteral("U37A") << QStringLiteral("U39A");
    // Entry date, sex, birth date and post code, then the four NEIN boxes: U20A 0, U24A Null, U37A
    // 1, U39A 0.
    row << d(2023, 11, 1) << QStringLiteral("W") << d(1985, 3, 7) << QStringLiteral("1067") << 0
        << QVariant::fromValue(nullptr) << 1 << 0;
    // Settings by number; a number missing from the map yields an invalid QVariant.
    QMap<int, QVariant> settings{{0, QStringLiteral("Rheinland Personal GmbH")}, {2, QStringLiteral("Kö 1")},
                                 {3, QStringLiteral("4211")}, {4, QStringLiteral("Düsseldorf")},
                                 {21, QStringLiteral("12345678")}, {70, QStringLiteral("a")}, {71, QStringLiteral("b")},
                                 {72, QStringLiteral("c")}};
    const auto settingsOf = [&settings](int r) { return settings.value(r); };

    QList<RepParams> all = accidentFormContent(columns, row, settingsOf);
    // 79 entries: the 40 columns in order, an entry with an invalid name at index 40, then 38
    // derived entries.
    ASSERT_EQ(all.size(), 79);
    EXPECT_EQ(all[0].strParField.toString(), QStringLiteral("X1"));
    EXPECT_EQ(all[0].strParValue.toString(), QStringLiteral("1"));
    EXPECT_FALSE(all[4].strParValue.isValid()); // Null stays empty
    // Index 32 is the entry date, printed as dd.MM.yyyy.
    EXPECT_EQ(all[32].strParValue.toString(), QStringLiteral("01.11.2023"));
    EXPECT_FALSE(all[40].strParField.isValid());
    EXPECT_EQ(all[41].strParField.toString(), QStringLiteral("C1"));
    // The joined names end in three spaces, so the last three derived entries have empty names.
    const QStringList derived = names(all).mid(41);
    EXPECT_EQ(derived.join(QLatin1Char(' ')),
              QStringLiteral("C1 C2 C3 C4 C5 C6 C7 C8 U12A U12B U09A U09B C30 C31 C32 C33 C34 C35 C36 C37 "
                             "C38 C39 C40 C41 C42 U20F U24B U37B U39B U04A U04B U04C C20 C21 C22   "));
    QStringList birth, post;
    for (int c = 30; c <= 37; ++c)
        birth << valueOf(all, QStringLiteral("C%1").arg(c)).toString();
    for (int c = 38; c <= 42; ++c)
        post << valueOf(all, QStringLiteral("C%1").arg(c)).toString();
    // The birth date 07.03.1985 is spread one character per entry over C30 to C37, and the post
    // code 1067 is padded to 01067 over C38 to C42.
    EXPECT_EQ(birth.join(QString()), QStringLiteral("07031985"));
    EXPECT_EQ(post.join(QString()), QStringLiteral("01067"));
    // U12A and U12B are the month and two-digit year of the entry date 01.11.2023.
    EXPECT_EQ(valueOf(all, QStringLiteral("U12A")).toString(), QStringLiteral("11"));
    EXPECT_EQ(valueOf(all, QStringLiteral("U12B")).toString(), QStringLiteral("23"));
    // Sex W gives U09A false and U09B true.
    EXPECT_EQ(valueOf(all, QStringLiteral("U09A")), QVariant(false));
    EXPECT_EQ(valueOf(all, QStringLiteral("U09B")), QVariant(true));
    // The yes boxes answer the "NEIN" boxes: 0 gives yes, Null and 1 give no.
    EXPECT_EQ(valueOf(all, QStringLiteral("U20F")), QVariant(true));
    EXPECT_EQ(valueOf(all, QStringLiteral("U24B")), QVariant(false));
    EXPECT_EQ(valueOf(all, QStringLiteral("U37B")), QVariant(false));
    EXPECT_EQ(valueOf(all, QStringLiteral("U39B")), QVariant(true));
    // U04C carries setting 72 as it is.
    EXPECT_EQ(valueOf(all, QStringLiteral("U04C")).toString(), QStringLiteral("c"));
    // C22 joins setting 3 padded to five digits with setting 4: 4211 becomes 04211.
    EXPECT_EQ(valueOf(all, QStringLiteral("C22")).toString(), QStringLiteral("04211 Düsseldorf"));

    // Variants: each changes one block; the list keeps its length.
    const struct {
        const char *what;
        int column;
        QVariant value;
        int setting;
        QVariant settingValue;
        QString firstDerived; // the derived names from C1's place on, up to U20F
    } cases[] = {
        {"13 characters give C1 to C11", -1, {}, 21, QStringLiteral("1234567890ABC"),
         QStringLiteral("C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 C11 U12A U12B U09A U09B C30 C31 C32 C33 C34 C35 C36 C37 C38 C39 "
                        "C40 C41 C42")},
        {"no entry date", 32, QVariant::fromValue(nullptr), -1, {},
         QStringLiteral("C1 C2 C3 C4 C5 C6 C7 C8 U09A U09B C30 C31 C32 C33 C34 C35 C36 C37 C38 C39 C40 C41 C42")},
        {"another sex", 33, QStringLiteral("X"), -1, {},
         QStringLiteral("C1 C2 C3 C4 C5 C6 C7 C8 U12A U12B C30 C31 C32 C33 C34 C35 C36 C37 C38 C39 C40 C41 C42")},
        {"six-digit post code", 35, QStringLiteral("123456"), -1, {},
         QStringLiteral("C1 C2 C3 C4 C5 C6 C7 C8 U12A U12B U09A U09B C30 C31 C32 C33 C34 C35 C36 C37")},
        {"no membership number", -1, {}, 21, QString(),
         QStringLiteral("U12A U12B U09A U09B C30 C31 C32 C33 C34 C35 C36 C37 C38 C39 C40 C41 C42")},
    };
    // Setting 21 is split one character per entry: eight characters give C1 to C8, thirteen give
    // only C1 to C11, and an empty value gives none. A Null entry date drops U12A and U12B, sex X
    // drops U09A and U09B, and a six-digit post code drops C38 to C42.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList changedRow = row;
        QMap<int, QVariant> changedSettings = settings;
        if (c.column >= 0)
            changedRow[c.column] = c.value;
        if (c.setting >= 0)
            changedSettings[c.setting] = c.settingValue;
        const QList<RepParams> content =
            accidentFormContent(columns, changedRow, [&changedSettings](int r) { return changedSettings.value(r); });
        // Whatever blocks drop out, the list stays at 79 entries.
        EXPECT_EQ(content.size(), 79);
        const QStringList got = names(content).mid(41);
        // Only the names from index 41 up to U20F are compared, the part the variants change.
        EXPECT_EQ(got.mid(0, got.indexOf(QStringLiteral("U20F"))).join(QLatin1Char(' ')), c.firstDerived);
    }
}

// The print button: the procedure's row with the employee's columns, handed over with
// its call, which the host renders; an unknown report requests nothing.
TEST_P(AccidentReports, PrintHandsTheReportToTheHost)
{
    // Thirteen characters for setting 21 and 4211 for setting 3, so C11 and the padded town line
    // can be checked.
    allg.fktPsySet(21, 1, QStringLiteral("1234567890ABC"));
    allg.fktPsySet(3, 1, QStringLiteral("4211"));
    const QString id = report(501, 1, d(2024, 6, 1), {{"U24A", 0}, {"U27C", 2024}, {"U31", QStringLiteral("Rampe")}});
    {
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        // An id that matches no report makes no request and shows no message.
        fktPerBGUnfAnzDrucken(QStringLiteral("nichts"));
        host.serve();
        EXPECT_TRUE(host.requests.empty());
        EXPECT_TRUE(prompts.messages.empty());
    }
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    fktPerUnfAnzOpen(501, 1);
    fktPerUnfAnzLaden(id);
    // The window's print button, with the stored report loaded.
    frmUnfAnz::loaded()->ctlComButton(3)->click();
    host.serve();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const auto &r = host.requests[0];
    EXPECT_EQ(r.argument, QStringLiteral("repUnfAnz"));
    // The handed call passes the report id first and SN 7 second.
    EXPECT_EQ(r.handOff.sql, QStringLiteral("CALL Zy.prcUnfAnz (lngUANr=?, lngSN=?);"));
    EXPECT_EQ(r.handOff.sqlValues.value(1).toInt(), 7);
    EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    const QList<RepParams> &content = r.handOff.repContent;
    const auto entry = [&content](const QString &name) {
        for (const RepParams &p : content)
            if (p.strParField.toString() == name)
                return p.strParValue;
        return QVariant(QStringLiteral("<none>"));
    };
    // Calling the procedure directly gives the row whose columns open the report content.
    const db::ProcResult row = db::Procedures::call(conn, QStringLiteral("prcUnfAnz"),
                                                    {{QStringLiteral("lngUANr"), r.handOff.sqlValues.value(0)},
                                                     {QStringLiteral("lngSN"), 7}});
    ASSERT_EQ(row.rows.size(), 1);
    const int columns = int(row.columns.size());
    // The content is the procedure's columns, one entry without a name, and 38 derived entries, as
    // in the form test.
    EXPECT_EQ(content.size(), columns + 39);
    EXPECT_FALSE(content[columns].strParField.isValid());
    EXPECT_EQ(content[columns + 1].strParField.toString(), QStringLiteral("C1"));
    // C11 is the eleventh character of setting 21, and no C12 exists.
    EXPECT_EQ(entry(QStringLiteral("C11")).toString(), QStringLiteral("A"));
    EXPECT_EQ(entry(QStringLiteral("C12")).toString(), QStringLiteral("<none>"));
    EXPECT_EQ(entry(QStringLiteral("UnfAnzIDX")).toString(), id);
    EXPECT_EQ(entry(QStringLiteral("U31")).toString(), QStringLiteral("Rampe"));
    EXPECT_EQ(entry(QStringLiteral("name")).toString(), QStringLiteral("Adler"));
    EXPECT_EQ(entry(QStringLiteral("geb")).toString(), QStringLiteral("07.03.1985"));
    EXPECT_EQ(entry(QStringLiteral("U12A")).toString(), QStringLiteral("11"));
    // 07 is the day of birth; C37 is the last digit of 1985.
    EXPECT_EQ(entry(QStringLiteral("C30")).toString() + entry(QStringLiteral("C31")).toString(), QStringLiteral("07"));
    EXPECT_EQ(entry(QStringLiteral("C37")).toString(), QStringLiteral("5"));
    // C38 and C42 are the first and last digit of the padded post code 01067.
    EXPECT_EQ(entry(QStringLiteral("C38")).toString() + entry(QStringLiteral("C42")).toString(), QStringLiteral("07"));
    EXPECT_EQ(entry(QStringLiteral("U24B")), QVariant(true)); // saved unticked
    EXPECT_EQ(entry(QStringLiteral("U20F")), QVariant(false)); // Null
    EXPECT_EQ(entry(QStringLiteral("C22")).toString().left(6), QStringLiteral("04211 "));
}

// The printout reads as the window: the questions under the window's captions with their
// answers (a "NEIN" box ticked prints "Nein", one left empty "Ja"), day and time as dates and
// times, the person's address; no column name, no internal key, no unanswered question.
TEST_P(AccidentReports, PrintoutShowsTheQuestionsWithTheirAnswers)
{
    // Gives 501 a street, town and five-digit post code for the person block.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET adresse = ?, ort = ?, plz = ? WHERE persnr = 501"),
             {QStringLiteral("Kastanienweg 4"), QStringLiteral("Dresden"), QStringLiteral("01067")});
    const QString longText = QStringLiteral("Beim Abladen der Palette ist der Versicherte auf der nassen Rampe ausgerutscht, "
                                            "mit der linken Hand gegen das Geländer gestoßen und hat sich dabei die Hand "
                                            "geprellt; die Arbeit wurde sofort eingestellt.");
    // A report with every question on the three tabs answered except the witness, the doctor and
    // the day work was resumed.
    const QString id = report(501, 1, d(2026, 3, 13),
                              {{"U40", 6}, {"U24A", 1}, {"U27A", 12}, {"U27B", 3}, {"U27C", 2026}, {"U27D", 14}, {"U27E", 5},
                               {"U31", QStringLiteral("Halle 2, Tor 5")}, {"U38", longText}, {"U39A", 0},
                               {"U21", QStringLiteral("linke Hand")}, {"U22", QStringLiteral("Prellung")}, {"U37A", 1},
                               {"U29A", 7}, {"U29B", 0}, {"U30A", 16}, {"U30B", 30}, {"U14", QStringLiteral("Lager")},
                               {"U28A", 0}, {"U28B", 1}, {"U28C", 12}, {"U28D", 3}, {"U28E", 14}, {"U20A", 1}});
    test::FakeHost host;
    fktPerBGUnfAnzDrucken(id);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    ASSERT_TRUE(host.requests[0].renderError.isEmpty()) << host.requests[0].renderError.toStdString();
    const QString text = test::pdfText(host.requests[0].pdfPath);
    // test::printoutFaults must find nothing for this title.
    EXPECT_EQ(test::printoutFaults(text, QStringLiteral("Unfallanzeige")), QStringList()) << text.toStdString();
    // Each caption's line must contain its answer. U24A ticked prints Nein under question 14, U39A
    // at 0 prints Ja, hour 14 and minute 5 print 14:05, and 7 and 0 print 07:00. An empty value
    // means the caption must not be printed.
    const struct {
        const char *caption;
        QString value; // empty: the caption is not printed
    } lines[] = {
        {"Versicherte Person", QStringLiteral("Versicherte Person")},
        {"Vorname", QStringLiteral("Eva")},
        {"Straße", QStringLiteral("Kastanienweg 4")},
        {"PLZ", QStringLiteral("01067")},
        {"Ort", QStringLiteral("Dresden")},
        {"Geburtsdatum", QStringLiteral("07.03.1985")},
        {"Eintritt", QStringLiteral("01.11.2023")},
        {"12 Anspruch auf Entgeltfortzahlung", QStringLiteral("6")},
        {"14 Tödlicher Unfall?", QStringLiteral("Nein")},
        {"15 Unfallzeitpunkt", QStringLiteral("12.03.2026 14:05")},
        {"16 Unfallort", QStringLiteral("Halle 2, Tor 5")},
        {"17 Ausführliche Schilderung", QStringLiteral("Beim Abladen der Palette")},
        {"Beruhen die Angaben", QStringLiteral("Ja")},
        {"18 Verletzte Körperteile", QStringLiteral("linke Hand")},
        {"19 Art der Verletzung", QStringLiteral("Prellung")},
        {"War diese Person Augenzeuge?", QStringLiteral("Nein")},
        {"22 Beginn der Arbeitszeit", QStringLiteral("07:00")},
        {"22 Ende der Arbeitszeit", QStringLiteral("16:30")},
        {"25 In welchem Teil", QStringLiteral("Lager")},
        {"26 Hat der Verletzte die Arbeit eingestellt?", QStringLiteral("Ja")},
        {"Sofort", QStringLiteral("Ja")},
        {"Eingestellt am (Tag, Monat)", QStringLiteral("12.03")},
        {"Eingestellt um (Stunde)", QStringLiteral("14")},
        {"27 Hat der Verletzte die Arbeit wieder", QStringLiteral("Nein")},
        {"20 Wer hat von dem Unfall", {}},
        {"21 Name und Anschrift", {}},
        {"Wieder aufgenommen am", {}},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(l.caption);
        // The printed line that holds the caption; empty when the caption does not appear.
        const QString line = test::pdfLine(text, QString::fromUtf8(l.caption));
        if (l.value.isEmpty())
            EXPECT_TRUE(line.isEmpty()) << line.toStdString();
        else
            EXPECT_TRUE(line.contains(l.value)) << line.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Adler")));
    // No company in the settings: its block prints no heading either.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)Unternehmen\\s*\\n")))) << text.toStdString();
    // The long account in full, over several lines.
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("die Arbeit wurde sofort eingestellt."))) << text.toStdString();
    // No column of the report or of the person, no key.
    for (const char *raw : {"UnfAnzIDX", "UAKey", "U40", "U24A", "U27A", "U28B", "U20A", "Staat", "SN", "WhoChngUSRIDX"})
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(raw))))) << raw;
    // Unlike the column names, which count only as whole words, the report id must not appear
    // anywhere in the text.
    EXPECT_FALSE(text.contains(id)) << "the internal key";
}

// A new report is made only for an employee still stored, found in the transaction that
// writes it: one deleted at another workstation after the window opened gets none, and is
// named; the window keeps its tree.
TEST_P(AccidentReports, NoNewReportForAnEmployeeDeletedElsewhere)
{
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    // The tree text before the click, to show that a refused Neu leaves it as it was.
    const QString before = treeText(w);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    // The other connection deletes the employee after the window opened.
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 501"));
    test::ScriptedPrompts prompts;
    // Neu shows only the message, creates no report and loads nothing.
    w->ctlComButton(0)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 501.1 wurde inzwischen an einem anderen "
                                                          "Arbeitsplatz gelöscht. Es wurde keine Unfallanzeige angelegt.")});
    EXPECT_EQ(reports(), 0);
    EXPECT_EQ(treeText(w), before);
    EXPECT_TRUE(w->loadedReport().isEmpty());
}

// Failures are reported once, under the routine's name or the buttons' handler, with the
// step reached; the window stays usable.
TEST_P(AccidentReports, FailuresAreReportedWithTheirStep)
{
    const QString id = report(501, 1, d(2024, 6, 1));
    fktPerUnfAnzOpen(501, 1);
    frmUnfAnz *w = frmUnfAnz::loaded();
    ASSERT_NE(w, nullptr);
    fktPerUnfAnzLaden(id);
    ASSERT_EQ(w->loadedReport(), id);
    grant103(true);
    // Dropping the report table after the report is loaded makes each following step that reaches
    // the table fail.
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblUnfAnz"));
    // Each expected report starts with FEHLER in, the routine or handler name, and the step after
    // Zeile, separated by carriage returns; the step numbers are compared as given.
    const struct {
        const char *what;
        std::function<void()> act;
        int answers; // Yes to the question before the failure
        const char *report;
        bool descriptionFirst; // the buttons' handler shows the failure's description first
    } cases[] = {
        {"open", [] { fktPerUnfAnzOpen(501, 1); }, 0, "FEHLER in fktPerUnfAnzOpen:\rZeile: 0\r", false},
        {"new", [w] { w->ctlComButton(0)->click(); }, 0, "FEHLER in fktPerUnfAnzNeu:\rZeile: 2602\r", false},
        {"delete by button", [w] { w->ctlComButton(2)->click(); }, 1, "FEHLER in ctlComButton_Click:\rZeile: 19456\r", true},
        {"delete by call", [id] { fktPerUnfAnzLöschen(id); }, 1, "FEHLER in fktPerUnfAnzLöschen:\rZeile: 0\r", false},
        {"print", [id] { fktPerBGUnfAnzDrucken(id); }, 0, "FEHLER in fktPerBGUnfAnzDrucken:\rZeile: 2501\r", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPrompts prompts;
        // One Yes per question asked before the failure, such as the delete question.
        for (int i = 0; i < c.answers; ++i)
            prompts.answer(MsgResult::Yes);
        prompts.answer(MsgResult::No); // the error routine's offer to mail
        c.act();
        EXPECT_TRUE(prompts.allAnswersUsed());
        const QStringList texts = prompts.texts();
        // Exactly one text starts with FEHLER in, so no failure is reported twice.
        const int reports = int(std::count_if(texts.cbegin(), texts.cend(), [](const QString &t) {
            return t.startsWith(QLatin1String("FEHLER in "));
        }));
        EXPECT_EQ(reports, 1) << texts.join(QLatin1Char('|')).toStdString();
        ASSERT_FALSE(texts.isEmpty());
        // The error report is the last text shown.
        EXPECT_TRUE(texts.back().startsWith(QString::fromUtf8(c.report)))
            << texts.back().toStdString();
        // For the button handler, the text before the report is the failure's description, not a
        // second report.
        if (c.descriptionFirst) {
            ASSERT_GE(texts.size(), 3);
            EXPECT_FALSE(texts[texts.size() - 2].startsWith(QLatin1String("FEHLER")));
        }
    }
}

// The accident report tests run once per configured database engine.
INSTANTIATE_TEST_SUITE_P(Engines, AccidentReports, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
