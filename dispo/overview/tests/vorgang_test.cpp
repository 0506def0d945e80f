#include "overviewfixture.h"

#include "testsupport/prompts.h"
#include "common/session.h"
#include "dispo/overview/duplik.h"
#include "platform/widgets/zydatepicker.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace zy;

class Entries : public OverviewTest {
protected:
    void SetUp() override
    {
        OverviewTest::SetUp();
        office();
        allg.setMandant(999999);
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
    }
    void TearDown() override
    {
        dispo::setDuplicateNumberHook({});
        OverviewTest::TearDown();
    }
    void pick(int id, const char *tag)
    {
        const int row = entryRow(id, tag);
        ASSERT_GE(row, 0) << tag;
        form()->itemPicked(widgets::GanttItem{row, 0, dispo::TKind::EntryBar});
    }
    // Order 21 stored anew as the office has it, the overview loaded with changes allowed
    // and the order picked.
    void pickFreshOrder()
    {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAufG WHERE ID = 21"));
        order(21, 1, QVariant(), QVariant(), QDate(2024, 5, 13), QDate(2024, 5, 17), 700, 0);
        load(false, true);
        form()->changeClicked();
        pick(21, "B1");
    }
    // The entry's bar dragged with the mouse by whole days, on the chart as the clerk sees it
    // from 1 May.
    void dragBar(int id, const char *tag, int days)
    {
        form()->resize(1280, 800);
        form()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form()));
        chart().setFirstDate(QDate(2024, 5, 1));
        const QRect r = chart().itemRect(widgets::GanttItem{entryRow(id, tag), 0, dispo::TKind::EntryBar});
        ASSERT_FALSE(r.isEmpty());
        QWidget *view = chart().chartView();
        const QPoint from = r.center() - view->pos(), to = from + QPoint(days * chart().dayWidth(), 0);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    // The days of the entry's bar and of its summary bar on the heading above ("start/stop").
    QString barDays(int id, const char *tag)
    {
        const int row = entryRow(id, tag);
        if (row < 0)
            return {};
        const auto days = [](const widgets::GanttBar &b) {
            return b.start.toString(Qt::ISODate) + QLatin1Char('/') + b.stop.toString(Qt::ISODate);
        };
        QStringList out{days(chart().bars(row).first())};
        const QString branch = QString::fromLatin1(tag).mid(1);
        for (const widgets::GanttBar &b : chart().bars(chart().parentRow(row)))
            if (b.kind == dispo::TKind::Summary && b.key == id && b.key2.toString() == branch
                && b.colour == chart().bars(row).first().colour)
                out << days(b);
        return out.join(QLatin1Char(' '));
    }
    QVariantList entry(const char *table, int id, int fila)
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr, Fil, \"start\", ende FROM Zy.%1 WHERE ID = ? AND FilA = ?")
                                          .arg(QLatin1String(table)),
                                {id, fila});
        if (!r.next())
            return {};
        return {db::value(r, 0), db::value(r, 1), db::dateOf(db::value(r, 2)), db::dateOf(db::value(r, 3))};
    }
};

TEST_P(Entries, PickingShowsTheDetailsOfEachKind)
{
    load();
    auto *f = form();
    EXPECT_EQ(f->ctlID2->text(), QStringLiteral("Text1"));
    pick(11, "A12");
    EXPECT_EQ(f->ctlID1->text(), QStringLiteral("11"));
    EXPECT_EQ(f->ctlID2->text(), QStringLiteral("A12"));
    EXPECT_EQ(f->lblVorgang->text(), QStringLiteral("Auftrag"));
    EXPECT_EQ(f->ctlANr->text(), QStringLiteral("11"));
    EXPECT_EQ(f->ctlFilA->text(), QStringLiteral("12"));
    EXPECT_EQ(f->ctlKD->text(), QStringLiteral("Metallbau"));
    EXPECT_EQ(f->ctlMA->text(), QStringLiteral("Müller, Hans"));
    EXPECT_EQ(f->DispoVon->currentDate(), QDate(2024, 5, 10));
    EXPECT_EQ(f->DispoBis->currentDate(), QDate(2024, 5, 12));
    pick(21, "B1");
    EXPECT_EQ(f->lblVorgang->text(), QStringLiteral("Bestellung"));
    EXPECT_EQ(f->ctlMA->text(), QStringLiteral("NICHT BESETZT"));
    pick(31, "I1");
    EXPECT_EQ(f->lblVorgang->text(), QString::fromUtf8("interne Überlassung"));
    EXPECT_EQ(f->ctlKD->text(), QStringLiteral("Lager"));
    // A heading: its keys are kept, the detail texts emptied, the dates stay.
    f->itemPicked(widgets::GanttItem{chart().topRows().at(1), -1, dispo::TKind::Customer});
    EXPECT_EQ(f->ctlID1->text(), QStringLiteral("700"));
    EXPECT_EQ(f->ctlID2->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->ctlMA->text().isEmpty());
    EXPECT_TRUE(f->lblVorgang->text().isEmpty());
    EXPECT_EQ(f->DispoVon->currentDate(), QDate(2024, 5, 20));
}

TEST_P(Entries, ADraggedBarAndVorgangSpeichernChangeDatabaseAndChart)
{
    load(false, true);
    form()->changeClicked();
    auto &g = chart();
    // The bar dragged to 11.05.-13.05. fills the two date fields.
    const int row = entryRow(11, "A12");
    dragBar(11, "A12", 1);
    EXPECT_EQ(barDays(11, "A12"), QStringLiteral("2024-05-11/2024-05-14 2024-05-10/2024-05-13"));
    EXPECT_EQ(form()->DispoVon->currentDate(), QDate(2024, 5, 11));
    EXPECT_EQ(form()->DispoBis->currentDate(), QDate(2024, 5, 13));
    // The end cleared: stored open, its cell empty, the bar to the period's last day.
    form()->DispoBis->setEmpty();
    form()->commandClicked(3);
    EXPECT_EQ(entry("Auftrage", 11, 12), (QVariantList{5, 1, QDate(2024, 5, 11), QDate()}));
    EXPECT_EQ(g.row(row).cells, (QStringList{QStringLiteral("11.05.2024"), QString()}));
    EXPECT_EQ(g.bars(row).first().start, QDate(2024, 5, 11));
    // The bar stops at the start of the day after, as the load draws an open end.
    EXPECT_EQ(g.bars(row).first().stop, QDate(2024, 7, 1));
    // The summary bar on the customer's row follows.
    EXPECT_EQ(barDays(11, "A12"), QStringLiteral("2024-05-11/2024-07-01 2024-05-11/2024-07-01"));
    // The markers are stored as dates and shown as empty cells.
    form()->DispoVon->setCurrentDate(QDate(1950, 1, 1));
    form()->DispoBis->setCurrentDate(QDate(2050, 12, 31));
    form()->commandClicked(3);
    EXPECT_EQ(entry("Auftrage", 11, 12), (QVariantList{5, 1, QDate(1950, 1, 1), QDate(2050, 12, 31)}));
    EXPECT_EQ(g.row(row).cells, (QStringList{QString(), QString()}));
}

// Two workstations on one entry: "Vorgang speichern" writes only the day the clerk changed,
// while it is stored as the overview read it. Another day changed elsewhere stays beside the
// clerk's; the same day changed elsewhere writes nothing: the clerk is told, the entry is
// read again with the typed days in the fields, and saving once more stores them. After each
// save the fields, the cells and both bars show the entry as stored, so that the next day
// typed is written without a word.
TEST_P(Entries, DaysChangedElsewhereAreNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *column; // changed at the other workstation
        QDate elsewhere;
        bool refused;
        QDate start, ende; // stored at the end
    } cases[] = {
        {"the other day", "\"start\"", QDate(2024, 5, 8), false, QDate(2024, 5, 8), QDate(2024, 5, 20)},
        {"the same day", "ende", QDate(2024, 5, 15), true, QDate(2024, 5, 10), QDate(2024, 5, 20)},
    };
    load(false, true);
    form()->changeClicked();
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.Auftrage SET \"start\" = ?, ende = ? WHERE ID = 11 AND FilA = 12"),
                 {QDate(2024, 5, 10), QDate(2024, 5, 12)});
        pick(11, "A12");
        ASSERT_EQ(form()->DispoBis->currentDate(), QDate(2024, 5, 12));
        form()->DispoBis->setCurrentDate(QDate(2024, 5, 20));
        db::exec(other, QStringLiteral("UPDATE Zy.Auftrage SET %1 = ? WHERE ID = 11 AND FilA = 12").arg(QLatin1String(c.column)),
                 {c.elsewhere});
        const QVariantList elsewhere = entry("Auftrage", 11, 12);
        prompts.messages.clear();
        if (c.refused) {
            form()->commandClicked(3);
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(entry("Auftrage", 11, 12), elsewhere);
            EXPECT_EQ(form()->DispoVon->currentDate(), QDate(2024, 5, 10));
            EXPECT_EQ(form()->DispoBis->currentDate(), QDate(2024, 5, 20));
            prompts.messages.clear();
        }
        form()->commandClicked(3);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(entry("Auftrage", 11, 12), (QVariantList{5, 1, c.start, c.ende}));
        EXPECT_EQ(form()->DispoVon->currentDate(), c.start);
        EXPECT_EQ(form()->DispoBis->currentDate(), c.ende);
        EXPECT_EQ(chart().row(entryRow(11, "A12")).cells, (QStringList{dispo::shortDate(c.start), dispo::shortDate(c.ende)}));
        const QString days = c.start.toString(Qt::ISODate) + QLatin1Char('/') + c.ende.addDays(1).toString(Qt::ISODate);
        EXPECT_EQ(barDays(11, "A12"), days + QLatin1Char(' ') + days);
        form()->DispoVon->setCurrentDate(c.start.addDays(1));
        form()->commandClicked(3);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(entry("Auftrage", 11, 12), (QVariantList{5, 1, c.start.addDays(1), c.ende}));
    }
}

// Two clerks with "Änderungen zulassen" on order 21 (13.05.-17.05.): B moves or deletes it
// while A's chart still shows the bar as drawn; A drags that bar one day left with the
// mouse and saves. The move is compared with the bar as drawn, not with the entry read at
// the click: moved elsewhere, it is refused, the bar and the fields show the entry as
// stored, and saving keeps B's days; deleted elsewhere, it leaves the chart; unchanged, the
// move is stored.
TEST_P(Entries, ADraggedBarIsTakenOnlyForTheEntryAsDrawn)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString refused = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
                                           "Verschiebung wurde nicht übernommen; die Tagesübersicht zeigt den Vorgang jetzt "
                                           "so, wie er gespeichert ist.");
    const struct {
        const char *name;
        const char *byB; // on order 21
        QString told;
        QDate start, ende; // stored at the end; invalid: none stored
    } cases[] = {
        {"unchanged", nullptr, QString(), QDate(2024, 5, 12), QDate(2024, 5, 16)},
        {"moved by B", "UPDATE Zy.tblAufG SET \"start\" = '2024-05-14', ende = '2024-05-18' WHERE ID = 21", refused,
         QDate(2024, 5, 14), QDate(2024, 5, 18)},
        {"deleted by B", "DELETE FROM Zy.tblAufG WHERE ID = 21",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."), QDate(), QDate()},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pickFreshOrder();
        if (c.byB)
            db::exec(other, QString::fromUtf8(c.byB));
        prompts.messages.clear();
        dragBar(21, "B1", -1);
        EXPECT_EQ(prompts.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        form()->commandClicked(3);
        if (!c.start.isValid()) {
            EXPECT_EQ(entryRow(21, "B1"), -1);
            EXPECT_TRUE(entry("tblAufG", 21, 1).isEmpty());
            continue;
        }
        EXPECT_EQ(entry("tblAufG", 21, 1), (QVariantList{vb::Null(), vb::Null(), c.start, c.ende}));
        EXPECT_EQ(form()->DispoVon->currentDate(), c.start);
        EXPECT_EQ(form()->DispoBis->currentDate(), c.ende);
        const QString days = c.start.toString(Qt::ISODate) + QLatin1Char('/') + c.ende.addDays(1).toString(Qt::ISODate);
        EXPECT_EQ(barDays(21, "B1"), days + QLatin1Char(' ') + days);
    }
}

// "Vorgang speichern" with a "bis" before the "von" is refused naming both fields, for
// each kind of entry: nothing is stored or swapped and the chart keeps its days.
TEST_P(Entries, VorgangSpeichernRefusesAnEndBeforeTheStart)
{
    load(false, true);
    form()->changeClicked();
    const struct {
        int id;
        const char *tag;
        const char *table;
        int fila;
    } kinds[] = {{11, "A12", "Auftrage", 12}, {21, "B1", "tblAufG", 1}, {31, "I1", "tblIntUeberl", 1}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.table);
        pick(k.id, k.tag);
        const QVariantList before = entry(k.table, k.id, k.fila);
        const int row = entryRow(k.id, k.tag);
        const QStringList cells = chart().row(row).cells;
        const QDate start = before.value(2).toDate();
        ASSERT_TRUE(start.isValid());
        form()->DispoBis->setCurrentDate(start.addDays(-1));
        test::ScriptedPrompts prompts;
        form()->commandClicked(3);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Das Datum im Feld 'Vorgangsdatum bis' liegt vor dem Datum "
                                                              "im Feld 'Vorgangsdatum von'.")});
        EXPECT_EQ(entry(k.table, k.id, k.fila), before);
        EXPECT_EQ(chart().row(row).cells, cells);
        form()->DispoBis->setCurrentDate(start);
        form()->commandClicked(3);
        EXPECT_EQ(entry(k.table, k.id, k.fila).value(3).toDate(), start) << "a day of its own is in order";
    }
}

// "Vorgangsdatum von" or "bis" typed as no date, taken by Enter (the refusal) and then
// "Vorgang speichern" clicked: the save stops and names the field on every click; the entry
// keeps its stored days, the text stays for correcting. Corrected, the day is stored.
TEST_P(Entries, ADayThatIsNoDateStopsVorgangSpeichernOnEveryClick)
{
    load(false, true);
    frmZyTUebers *f = form();
    f->changeClicked();
    f->show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    const struct {
        const char *field;
        const char *caption;
        const char *typed;
        bool erasedFirst = false; // the day erased and taken before the text is typed
    } cases[] = {
        {"DispoBis", "Vorgangsdatum bis", "31.02.2026"},
        {"DispoVon", "Vorgangsdatum von", "32.05.2024"},
        {"DispoBis", "Vorgangsdatum bis", "abc"},
        {"DispoBis", "Vorgangsdatum bis", "abc", true},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        pick(11, "A12");
        const QVariantList stored = entry("Auftrage", 11, 12);
        ASSERT_TRUE(stored.value(2).toDate().isValid() && stored.value(3).toDate().isValid());
        widgets::ZyDatePicker *picker = qstrcmp(c.field, "DispoVon") == 0 ? f->DispoVon : f->DispoBis;
        picker->setFocus(Qt::TabFocusReason);
        if (c.erasedFirst) {
            QTest::keyClick(picker, Qt::Key_Delete);
            QTest::keyClick(picker, Qt::Key_Return);
        }
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        QTest::keyClick(picker, Qt::Key_Return);
        const QString refusal =
            QString::fromUtf8("Ungültige Eingabe im Feld '%1': „%2“.").arg(QString::fromUtf8(c.caption), QString::fromLatin1(c.typed));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(refusal)) << prompts.messages[0].text.toStdString();
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            prompts.messages.clear();
            QTest::mouseClick(f->ctlComButton[3], Qt::LeftButton);
            ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts.messages[0].text.startsWith(refusal)) << prompts.messages[0].text.toStdString();
            EXPECT_EQ(entry("Auftrage", 11, 12), stored);
            EXPECT_EQ(picker->text(), QString::fromLatin1(c.typed));
        }
        prompts.messages.clear();
    }
    // Corrected, the typed day is stored.
    f->DispoBis->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f->DispoBis, QStringLiteral("18.12.2026"));
    QTest::mouseClick(f->ctlComButton[3], Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(entry("Auftrage", 11, 12).value(3).toDate(), QDate(2026, 12, 18));
}

TEST_P(Entries, CopyNumbersStayInTheUsersRange)
{
    // Rows 154 and 155, the numbers in branch 40 (the first the source), the copy's number
    // (0: the range-exhausted message).
    const struct {
        const char *first;
        const char *last;
        std::vector<int> numbers;
        int expected;
    } cases[] = {
        {"", "", {11, 40}, 41},
        {"x", "y", {11, 40}, 41},
        {"500", "599", {11, 81, 700}, 500}, // not 82: below the range start
        {"500", "599", {11, 512, 700}, 513},
        {"500", "599", {11}, 500},
        {"500", "599", {11, 599, 700}, 0},
        {"500", "599", {650, 700}, 500}, // nothing up to the range end: its start
        {"x", "599", {650, 700}, 1},
        {"100", "", {11, 40}, 100},
    };
    load();
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2 expecting %3").arg(QLatin1String(c.first), QLatin1String(c.last)).arg(c.expected).toStdString());
        db::exec(conn, QStringLiteral("DELETE FROM Zy.Auftrage WHERE FilA = 40"));
        for (int n : c.numbers)
            assignment(n, 40, 5, 1, QDate(2024, 5, 1), QDate(2024, 5, 3), 700, 0);
        allg.fktPsySet(154, 1, QLatin1String(c.first));
        allg.fktPsySet(155, 1, QLatin1String(c.last));
        test::ScriptedPrompts prompts;
        const int before = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Auftrage WHERE FilA = 40")).toInt();
        dispo::fktTUebersAufDuplik(dispo::EntryKind::Assignment, c.numbers.front(), 40, 1);
        const int after = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Auftrage WHERE FilA = 40")).toInt();
        if (c.expected == 0) {
            EXPECT_EQ(after, before);
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text,
                      QString::fromUtf8("Es stehen Ihnen keine weiteren Auftragsnummern zur Verfügung.\rSie müssen den Ihnen "
                                        "zugewiesenen Nummernkreis erweitern."));
            continue;
        }
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(after, before + 1);
        EXPECT_FALSE(entry("Auftrage", c.expected, 40).isEmpty());
    }
}

TEST_P(Entries, ACopyStartsAfterItsSourceJoinsItsFirstCollectiveOrderAndHangsUnderIt)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblSammelAufL (SAufKey, SNL, SN, ID, FilA) VALUES (1, 7, 3, 11, 12), (2, 7, 3, 11, 12)"));
    load(false, true);
    test::ScriptedPrompts prompts;
    pick(11, "A12");
    form()->commandClicked(1);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Day after the source's end, as long as the source.
    EXPECT_EQ(entry("Auftrage", 12, 12), (QVariantList{5, 1, QDate(2024, 5, 13), QDate(2024, 5, 15)}));
    db::Result links = db::exec(conn, QStringLiteral("SELECT SAufKey, SNL, SN FROM Zy.tblSammelAufL WHERE ID = 12 AND FilA = 12"));
    ASSERT_TRUE(links.next());
    EXPECT_EQ((QVariantList{links.value(0).toInt(), links.value(1).toInt(), links.value(2).toInt()}), (QVariantList{1, 7, kSN}));
    EXPECT_FALSE(links.next());
    links.release();

    auto &g = chart();
    const int source = entryRow(11, "A12"), copy = entryRow(12, "A12");
    ASSERT_GE(copy, 0);
    EXPECT_EQ(g.parentRow(copy), source);
    EXPECT_TRUE(g.row(source).mark);
    EXPECT_TRUE(g.row(copy).changeable);
    EXPECT_EQ(g.row(copy).cells, (QStringList{QStringLiteral("13.05.2024"), QStringLiteral("15.05.2024")}));
    EXPECT_EQ(g.bars(copy).first().stop, QDate(2024, 5, 16));
    ASSERT_EQ(g.links().size(), 1);
    EXPECT_EQ(g.links().first().kind, 3);
    EXPECT_EQ(g.links().first().fromRow, source);
    EXPECT_EQ(g.links().first().toRow, copy);

    // An unstaffed order: employee 0, not NULL, no link row; an open end: from today.
    dispo::fktTUebersAufDuplik(dispo::EntryKind::Order, 21, 1, 1);
    EXPECT_EQ(entry("tblAufG", 22, 1), (QVariantList{0, 0, QDate(2024, 5, 18), QDate(2024, 5, 22)}));
    dispo::fktTUebersAufDuplik(dispo::EntryKind::Assignment, 14, 1, 1);
    EXPECT_EQ(entry("Auftrage", 16, 1), (QVariantList{5, 1, today(), QDate()}));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSammelAufL")).toInt(), 3);
}

TEST_P(Entries, ANumberTakenByAnotherWorkstationMeanwhileGivesTheNext)
{
    load();
    QSqlDatabase other = database->open(QStringLiteral("other"));
    int calls = 0;
    dispo::setDuplicateNumberHook([&](qint32 chosen) {
        if (calls++ == 0)
            db::exec(other, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil) VALUES (?, 12, 7, 1)"), {chosen});
    });
    test::ScriptedPrompts prompts;
    dispo::fktTUebersAufDuplik(dispo::EntryKind::Assignment, 11, 12, 1);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entry("Auftrage", 12, 12).value(0), QVariant(7)); // the other workstation's
    EXPECT_EQ(entry("Auftrage", 13, 12), (QVariantList{5, 1, QDate(2024, 5, 13), QDate(2024, 5, 15)}));
    EXPECT_GE(entryRow(13, "A12"), 0);
}

TEST_P(Entries, DeletingIsRefusedForInvoicesAndVouchersAndAsksWithNoAsDefault)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblReDat (SN, ID, FilA, renr, renrex, FilRechnung) VALUES "
                                  "(1, 11, 12, 4711, 'R-2024-1', 1), (1, 11, 12, 4712, '', 2), (1, 11, 12, 4712, '', 2)"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVBDat (SN, ID, FilA, renr, renrex, FilRechnung) VALUES (1, 31, 1, 9, NULL, 1)"));
    load(false, true);
    {
        test::ScriptedPrompts prompts;
        pick(11, "A12");
        dispo::fktTUebersAufDel(dispo::EntryKind::Assignment, 11, 12);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  QString::fromUtf8("Sie können diesen Auftrag erst dann löschen, wenn folgende Rechnungen storniert sind:\r"
                                    "R-2024-1.1\r4712.2\r"));
        pick(31, "I1");
        dispo::fktTUebersAufDel(dispo::EntryKind::Transfer, 31, 1);
        EXPECT_EQ(prompts.messages[1].text,
                  QString::fromUtf8("Sie können diese interne Überlassung erst dann löschen, wenn folgende "
                                    "Verrechnungebelege storniert sind:\r9.1\r"));
    }
    EXPECT_FALSE(entry("Auftrage", 11, 12).isEmpty());
    // No: nothing changes; Yes: entry, bar and row go, and no entry stays picked.
    pick(21, "B1");
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        form()->commandClicked(2);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Wollen Sie diese Bestellunglöschen?"));
        EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
    }
    EXPECT_FALSE(entry("tblAufG", 21, 1).isEmpty());
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        form()->commandClicked(2);
    }
    EXPECT_TRUE(entry("tblAufG", 21, 1).isEmpty());
    EXPECT_EQ(entryRow(21, "B1"), -1);
    EXPECT_TRUE(chart().findBars(21, 1).isEmpty()); // its summary bar goes with it
    EXPECT_TRUE(form()->ctlID2->text().isEmpty());
    EXPECT_TRUE(form()->ctlMA->text().isEmpty());
    EXPECT_TRUE(form()->DispoVon->isEmpty());

    // Without right 1002 only the rights message; an assignment and its links go together.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblSammelAufL (SAufKey, SNL, SN, ID, FilA) VALUES (1, 7, 3, 12, 1)"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 1002, 999999, 0)"));
    session().cache().clear();
    pick(12, "A1");
    {
        test::ScriptedPrompts prompts;
        dispo::fktTUebersAufDel(dispo::EntryKind::Assignment, 12, 1);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
    }
    db::exec(conn, QStringLiteral("UPDATE Zy.tblGrpRechte SET Recht = 1 WHERE MenID = 1002"));
    session().cache().clear();
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        dispo::fktTUebersAufDel(dispo::EntryKind::Assignment, 12, 1);
    }
    EXPECT_TRUE(entry("Auftrage", 12, 1).isEmpty());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSammelAufL")).toInt(), 0);
}

// An invoice or voucher another workstation makes while the delete is asked keeps the
// entry, and the clerk is told which, as when it came before the question.
TEST_P(Entries, ADocumentMadeWhileTheDeleteIsAskedKeepsTheEntry)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    load(false, true);
    const struct {
        const char *name;
        dispo::EntryKind kind;
        qint32 number;
        qint32 branch;
        const char *tag;
        const char *table;
        const char *entryTable;
        QStringList told;
    } cases[] = {
        {"an invoice", dispo::EntryKind::Assignment, 11, 12, "A12", "tblReDat", "Auftrage",
         {QStringLiteral("Wollen Sie diesen Auftraglöschen?"),
          QStringLiteral("Sie können diesen Auftrag erst dann löschen, wenn folgende Rechnungen storniert sind:\r4711.1\r")}},
        {"a voucher", dispo::EntryKind::Transfer, 31, 1, "I1", "tblVBDat", "tblIntUeberl",
         {QStringLiteral("Wollen Sie diese interne Überlassunglöschen?"),
          QStringLiteral("Sie können diese interne Überlassung erst dann löschen, wenn folgende Verrechnungebelege "
                         "storniert sind:\r4711.1\r")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.number, c.tag);
        test::ScriptedPrompts prompts;
        test::WhileAsked meanwhile(prompts, [&] {
            db::exec(other,
                     QStringLiteral("INSERT INTO Zy.%1 (SN, ID, FilA, renr, renrex, FilRechnung) VALUES (1, ?, ?, 4711, NULL, 1)")
                         .arg(QLatin1String(c.table)),
                     {c.number, c.branch});
        });
        prompts.answer(MsgResult::Yes);
        dispo::fktTUebersAufDel(c.kind, c.number, c.branch);
        EXPECT_EQ(prompts.texts(), c.told);
        EXPECT_FALSE(entry(c.entryTable, c.number, c.branch).isEmpty());
        EXPECT_GE(entryRow(c.number, c.tag), 0);
    }
}

// Two workstations on one order: "Vorgang löschen" removes it only while it is stored as
// the overview read it (its days and its employee). Changed elsewhere, nothing is deleted,
// the clerk is told, and the entry is read again into the fields and the chart; deleting
// once more then deletes it. Deleted elsewhere, the clerk is told and it leaves the chart.
TEST_P(Entries, VorgangLoeschenComparesAsRead)
{
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const QString question = QStringLiteral("Wollen Sie diese Bestellunglöschen?");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere; // nullptr: nothing
        QVariantList values;
        QString told;          // empty: deleted at once
        QString shownEnd;      // the end read again into the field and the cell
    } cases[] = {
        {"unchanged", nullptr, {}, {}, {}},
        {"its end moved", "UPDATE Zy.tblAufG SET ende = ? WHERE ID = 21 AND FilA = 1", {QDate(2024, 5, 27)}, changed,
         QStringLiteral("27.05.2024")},
        {"its start moved", "UPDATE Zy.tblAufG SET \"start\" = ? WHERE ID = 21 AND FilA = 1", {QDate(2024, 5, 14)}, changed,
         QStringLiteral("17.05.2024")},
        {"staffed", "UPDATE Zy.tblAufG SET persnr = 5, Fil = 1 WHERE ID = 21 AND FilA = 1", {}, changed,
         QStringLiteral("17.05.2024")},
        {"its end emptied", "UPDATE Zy.tblAufG SET ende = NULL WHERE ID = 21 AND FilA = 1", {}, changed, QString()},
        {"deleted", "DELETE FROM Zy.tblAufG WHERE ID = 21 AND FilA = 1", {}, gone, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pickFreshOrder();
        ASSERT_EQ(form()->DispoBis->currentDate(), QDate(2024, 5, 17));
        if (c.elsewhere)
            db::exec(other, QString::fromLatin1(c.elsewhere), c.values);
        const QVariantList elsewhere = entry("tblAufG", 21, 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        form()->commandClicked(2);
        EXPECT_EQ(prompts.texts(), c.told.isEmpty() ? QStringList{question} : (QStringList{question, c.told}));
        if (c.told == changed) {
            EXPECT_EQ(entry("tblAufG", 21, 1), elsewhere);
            const int row = entryRow(21, "B1");
            ASSERT_GE(row, 0);
            EXPECT_EQ(chart().cell(row, 2), c.shownEnd);
            EXPECT_EQ(form()->DispoBis->text(), c.shownEnd);
            EXPECT_EQ(form()->ctlMA->text(), elsewhere.value(0).isNull() ? QStringLiteral("NICHT BESETZT")
                                                                         : QStringLiteral("Müller, Hans"));
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            form()->commandClicked(2);
            EXPECT_EQ(prompts.texts(), QStringList{question});
        }
        EXPECT_TRUE(entry("tblAufG", 21, 1).isEmpty());
        EXPECT_EQ(entryRow(21, "B1"), -1);
        EXPECT_TRUE(form()->ctlMA->text().isEmpty());
    }
}

// An entry deleted at another workstation is the clerk's news whatever the overview does
// with it: picked, copied, or deleted while its copy's number is chosen. The clerk is
// told, no error report is offered, nothing is copied, and it leaves the chart with its
// summary bar; an assignment of the same number and branch under the same customer stays.
TEST_P(Entries, AnEntryDeletedElsewhereIsTheClerksNews)
{
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    assignment(21, 1, 7, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), 700, 0);
    QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto deleteElsewhere = [&] { db::exec(other, QStringLiteral("DELETE FROM Zy.tblAufG WHERE ID = 21 AND FilA = 1")); };
    const struct {
        const char *name;
        bool before; // deleted before the clerk acts, else while the copy's number is chosen
        std::function<void()> act;
    } ways[] = {
        {"picked", true, [&] { pick(21, "B1"); }},
        {"Auftrag duplizieren", true, [&] { form()->commandClicked(1); }},
        {"Auftrag duplizieren, deleted while numbering", false, [&] { form()->commandClicked(1); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        pickFreshOrder();
        if (w.before)
            deleteElsewhere();
        else
            dispo::setDuplicateNumberHook([&](qint32) { deleteElsewhere(); });
        const int orders = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAufG")).toInt();
        test::ScriptedPrompts prompts;
        w.act();
        dispo::setDuplicateNumberHook({});
        EXPECT_EQ(prompts.texts(), QStringList{gone});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAufG")).toInt(), orders - (w.before ? 0 : 1));
        EXPECT_TRUE(entry("tblAufG", 21, 1).isEmpty());
        EXPECT_EQ(entryRow(21, "B1"), -1);
        const QList<widgets::GanttItem> summaries = chart().findBars(21, 1);
        ASSERT_EQ(summaries.size(), 1);
        EXPECT_EQ(chart().bars(summaries.first().row).at(summaries.first().bar).colour, 255u); // the assignment's
        EXPECT_GE(entryRow(21, "A1"), 0);
        EXPECT_TRUE(form()->ctlMA->text().isEmpty());
    }
}

// An entry that leaves the chart, deleted here or found gone elsewhere, takes the choice
// with it: the row sliding into its place (the next order of the customer) is no pick.
// Every command on the picked entry then says that none is chosen and changes no row,
// whatever the date fields hold; a delete or save for an entry the fields were not read
// from changes nothing either.
TEST_P(Entries, AnEntryLeavingTheChartLeavesNoneChosen)
{
    const QString noneChosen = QStringLiteral("Bitte wählen Sie einen Vorgang aus!");
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto orders = [&] {
        QStringList out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT ID, FilA, persnr, \"start\", ende FROM Zy.tblAufG ORDER BY ID, FilA"));
        while (r.next())
            out << QStringLiteral("%1/%2 %3 %4-%5").arg(r.value(0).toString(), r.value(1).toString(), db::value(r, 2).toString(),
                                                      db::dateOf(r.value(3)).toString(Qt::ISODate),
                                                      db::dateOf(r.value(4)).toString(Qt::ISODate));
        return out;
    };
    const struct {
        const char *name;
        bool elsewhere;
        int command;
        QString told;
    } ways[] = {
        {"Vorgang löschen", false, 2, QStringLiteral("Wollen Sie diese Bestellunglöschen?")},
        {"gone elsewhere, found by Auftrag duplizieren", true, 1, gone},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAufG WHERE ID IN (21, 23)"));
        order(21, 1, QVariant(), QVariant(), QDate(2024, 5, 13), QDate(2024, 5, 17), 700, 0);
        order(23, 1, 7, 1, QDate(2024, 5, 14), QDate(2024, 5, 18), 700, 0);
        load(false, true);
        form()->changeClicked();
        // Picked as the clerk picks it: the chart's current row.
        const int row = entryRow(21, "B1");
        ASSERT_GE(row, 0);
        const QList<int> siblings = chart().childRows(chart().parentRow(row));
        ASSERT_EQ(siblings.value(siblings.indexOf(row) + 1), entryRow(23, "B1"));
        chart().setCurrentItem(row, 0);
        ASSERT_EQ(form()->ctlID1->text(), QStringLiteral("21"));
        ASSERT_EQ(form()->DispoBis->currentDate(), QDate(2024, 5, 17));
        if (w.elsewhere)
            db::exec(other, QStringLiteral("DELETE FROM Zy.tblAufG WHERE ID = 21 AND FilA = 1"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::Yes);
            form()->commandClicked(w.command);
            EXPECT_EQ(prompts.texts(), QStringList{w.told});
        }
        EXPECT_EQ(entryRow(21, "B1"), -1);
        // Also when the focus comes back to the chart's grid as the question box closes.
        test::focusReturns(chart().gridView());
        EXPECT_EQ(chart().currentRow(), -1);
        EXPECT_TRUE(form()->ctlID1->text().isEmpty());
        EXPECT_TRUE(form()->ctlMA->text().isEmpty());
        EXPECT_TRUE(form()->DispoVon->isEmpty());
        EXPECT_TRUE(form()->DispoBis->isEmpty());
        const QStringList before = orders();
        ASSERT_TRUE(before.contains(QStringLiteral("23/1 7 2024-05-14-2024-05-18")));

        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // Duplicate, delete, save with the fields empty and with days typed in.
        for (int command : {1, 2, 3})
            form()->commandClicked(command);
        form()->DispoVon->setCurrentDate(QDate(2024, 5, 2));
        form()->DispoBis->setCurrentDate(QDate(2024, 5, 3));
        form()->commandClicked(3);
        // The routines themselves act only on the entry the fields were read from.
        dispo::fktTUebersAufDel(dispo::EntryKind::Order, 23, 1);
        dispo::fktTUebersAufSpeichern(dispo::EntryKind::Order, 23, 1);
        EXPECT_EQ(prompts.texts(), QStringList(6, noneChosen));
        EXPECT_EQ(orders(), before);
        EXPECT_GE(entryRow(23, "B1"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Entries, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
