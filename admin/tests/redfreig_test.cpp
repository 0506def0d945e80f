/*
 * Tests the window that releases invoiced rows, against every database engine that test::engines()
 * lists. The fixture seeds two years and five invoiced rows, opens the window through
 * verw.fktExpRedFreig, fills its search fields, then reads back the grid, the fields' BackColor
 * values and each row's stored renr. Button 0 lists single rows and button 1 lists whole invoices.
 * A grid row's own button asks through ScriptedPrompts before writing, and a released row is
 * stored with renr 0. Answers are queued with prompts.answer before the click whose question they
 * reply to.
 */
#include "admin/tests/verwfixture.h"
#include "testsupport/prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace zy;

// Invoiced rows of customer 500/1 in week 20 of May 2025: invoice 71 (branch 1) with
// two rows, invoice 72 with one; and rows of invoice 71 elsewhere.
class InvoiceRelease : public VerwTest {
protected:
    // Runs the base setup first so conn exists before any insert; each test starts from these
    // seeded rows.
    void SetUp() override
    {
        VerwTest::SetUp();
        // The year combo is filled from tblJahre, so it offers exactly these two years;
        // WithoutYearsTheWindowStaysClosed deletes them to make opening fail.
        for (int jahr : {2024, 2025})
            test::insertRow(conn, "tblJahre", {{"Jahr", jahr}});
        // a, b and c are the three rows a search for 500/1, 2025, month 5, week 20 finds; a and b
        // share invoice 71, c is invoice 72.
        a = row(500, 2025, 5, 20, 11, "A", 71);
        b = row(500, 2025, 5, 20, 12, "B", 71);
        c = row(500, 2025, 5, 20, 13, "C", 72);
        // Same invoice and week but another customer, so a row search for 500 skips it while a
        // release of invoice 71 still clears it.
        otherCustomer = row(600, 2025, 5, 20, 14, "D", 71);
        // Invoice 71 again but week 21, so no release made for week 20 may touch it.
        otherWeek = row(500, 2025, 5, 21, 15, "E", 71);
    }
    // Inserts one tblReDat row and returns its generated ReDatKey, which invoiced() later looks
    // up; gruppe, FilA and FilRechnung are the same for every row.
    int row(int nr, int jahr, int monat, int kw, int id, const char *zusatz, int renr)
    {
        return int(test::insertRow(conn, "tblReDat",
                                   {{"SN", kSN}, {"nr", nr}, {"gruppe", 1}, {"Jahr", jahr}, {"monat", monat}, {"KW", kw},
                                    {"ID", id}, {"FilA", 2}, {"zusatz", zusatz}, {"renr", renr}, {"FilRechnung", 1}},
                                   "ReDatKey"));
    }
    frmRedFreigeben *form() { return frmRedFreigeben::loaded(); }
    // Sets the five search inputs; gruppe is always 1 to match the rows row() inserts.
    void fields(const QString &nr, const QString &jahr, const QString &monat, const QString &kw)
    {
        form()->control<QLineEdit>(QStringLiteral("nr"))->setText(nr);
        form()->control<QLineEdit>(QStringLiteral("gruppe"))->setText(QStringLiteral("1"));
        form()->control<QComboBox>(QStringLiteral("ctlJahr"))->setCurrentText(jahr);
        form()->control<QComboBox>(QStringLiteral("ctlMonat"))->setCurrentText(monat);
        form()->control<QLineEdit>(QStringLiteral("ctlKW"))->setText(kw);
    }
    // The grid as "ID|zusatz|renr" lines.
    QStringList grid()
    {
        QStringList out;
        const QStandardItemModel *m = form()->rows();
        // Columns 2, 4 and 5 hold ID, zusatz and renr; an invoice listing shows "alle" in the
        // first two.
        for (int r = 0; r < m->rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3").arg(m->index(r, 2).data().toString(), m->index(r, 4).data().toString(),
                                                 m->index(r, 5).data().toString());
        return out;
    }
    // Presses "freigeben" in that grid row.
    void release(int gridRow)
    {
        // The release button is an index widget in column 7 of the row, so a null cast means the
        // grid built no button there and the test stops.
        auto *button = qobject_cast<QPushButton *>(form()->grid()->indexWidget(form()->rows()->index(gridRow, 7)));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Reads the row's current renr, so 0 means released and any other value is the invoice still
    // holding it.
    int invoiced(int key) { return count(QStringLiteral("SELECT renr FROM Zy.tblReDat WHERE ReDatKey = ?"), {key}); }
    QList<quint32> colours()
    {
        QList<quint32> out;
        // Order matches the expected lists in the tests: customer, group, year, month, week.
        for (const char *f : {"nr", "gruppe", "ctlJahr", "ctlMonat", "ctlKW"})
            out << form()->control(QString::fromLatin1(f))->property("BackColor").toUInt();
        return out;
    }

    int a = 0, b = 0, c = 0, otherCustomer = 0, otherWeek = 0;
};

TEST_P(InvoiceRelease, SearchesByRowAndByInvoiceAndMarksMissingFields)
{
    test::ScriptedPrompts prompts;
    verw.fktExpRedFreig();
    ASSERT_NE(form(), nullptr);
    auto *jahr = form()->control<QComboBox>(QStringLiteral("ctlJahr"));
    // Two years seeded, with 2025 listed first.
    EXPECT_EQ(jahr->count(), 2);
    EXPECT_EQ(jahr->itemText(0), QStringLiteral("2025"));
    EXPECT_EQ(form()->control<QComboBox>(QStringLiteral("ctlMonat"))->count(), 12);

    fields(QStringLiteral("500"), QStringLiteral("2025"), QStringLiteral("5"), QStringLiteral("20"));
    form()->button(0)->click();
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("11|A|71"), QStringLiteral("12|B|71"), QStringLiteral("13|C|72")}));
    // Button 1 groups by invoice, so a and b collapse into one 71 line and c gives the 72 line.
    form()->button(1)->click();
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("alle|alle|71"), QStringLiteral("alle|alle|72")}));

    // An empty week and a month as a word: only those red, told once, grid kept.
    fields(QStringLiteral("500"), QStringLiteral("2025"), QStringLiteral("Mai"), QString());
    form()->button(0)->click();
    // Only month and week carry 255; the other three keep 16777215, and the earlier invoice grid
    // stays as it was.
    EXPECT_EQ(colours(), (QList<quint32>{16777215, 16777215, 16777215, 255, 255}));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte füllen Sie die roten Felder aus!")});
    EXPECT_EQ(grid().size(), 2);
}

// Year and month come up with nothing chosen: a search or release for a month nobody
// chose marks both; what the clerk chose stays chosen when the window opens again.
TEST_P(InvoiceRelease, YearAndMonthStartWithNothingChosen)
{
    test::ScriptedPrompts prompts;
    verw.fktExpRedFreig();
    auto *jahr = form()->control<QComboBox>(QStringLiteral("ctlJahr"));
    auto *monat = form()->control<QComboBox>(QStringLiteral("ctlMonat"));
    for (QComboBox *list : {jahr, monat}) {
        // -1 with empty text means neither combo has a preselected entry.
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        EXPECT_EQ(list->currentText(), QString()) << list->objectName().toStdString();
    }
    form()->control<QLineEdit>(QStringLiteral("nr"))->setText(QStringLiteral("500"));
    form()->control<QLineEdit>(QStringLiteral("gruppe"))->setText(QStringLiteral("1"));
    form()->control<QLineEdit>(QStringLiteral("ctlKW"))->setText(QStringLiteral("20"));
    form()->button(0)->click();
    // With nr, gruppe and KW filled, only year and month carry 255, and no search runs, so the
    // grid stays empty.
    EXPECT_EQ(colours(), (QList<quint32>{16777215, 16777215, 255, 255, 16777215}));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte füllen Sie die roten Felder aus!")});
    EXPECT_TRUE(grid().isEmpty());

    // Index 4 of the month list is "5", so months are listed from 1 in order.
    jahr->setCurrentIndex(1);
    monat->setCurrentIndex(4);
    // Calling open again on the already loaded window must not reset the combos.
    verw.fktExpRedFreig();
    EXPECT_EQ(jahr->currentText(), jahr->itemText(1));
    EXPECT_EQ(jahr->currentIndex(), 1);
    EXPECT_EQ(monat->currentText(), QStringLiteral("5"));
}

TEST_P(InvoiceRelease, ReleasesOneRowAWholeInvoiceOrNothing)
{
    test::ScriptedPrompts prompts;
    verw.fktExpRedFreig();
    fields(QStringLiteral("500"), QStringLiteral("2025"), QStringLiteral("5"), QStringLiteral("20"));
    form()->button(0)->click();

    // No: nothing written.
    prompts.answer(MsgResult::No);
    // Answering No writes nothing, and a second message reports that nothing was released.
    release(0);
    EXPECT_EQ(invoiced(a), 71);
    // "Auftrag = 11.2" is built from row a's ID 11 and its FilA 2; each line is separated by \r.
    EXPECT_EQ(prompts.messages.at(0).text,
              QStringLiteral("Wollen Sie die Rechnungsdaten:\rJahr = 2025\rMonat = 5\rKW = 20\rAuftrag = 11.2\rfreigeben?\r"
                             "Es wird keine Rechnung storiert!"));
    EXPECT_EQ(prompts.messages.at(0).defaultButton, MsgResult::No);
    EXPECT_EQ(prompts.texts().at(1), QStringLiteral("Keine Rechnungsdaten freigegeben."));

    // One row: only that row.
    prompts.answer(MsgResult::Yes);
    release(0);
    // Only a is cleared; b keeps 71, and the grid is read again so a disappears.
    EXPECT_EQ(invoiced(a), 0);
    EXPECT_EQ(invoiced(b), 71);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Die Rechnungsdaten wurden freigegeben."));
    EXPECT_EQ(grid(), (QStringList{QStringLiteral("12|B|71"), QStringLiteral("13|C|72")}));

    // A whole invoice: every row of it in the searched week, whatever the customer, even
    // when the week field was edited after the search; the grid then lists rows again.
    form()->button(1)->click();
    // Editing the week after the search must not change what is released: the release uses the
    // week of the last search.
    form()->control<QLineEdit>(QStringLiteral("ctlKW"))->setText(QStringLiteral("21"));
    prompts.answer(MsgResult::Yes);
    release(0);
    // The confirmation is the next-to-last message, the last being the result; "Rechnung = 71.1"
    // is renr 71 with FilRechnung 1.
    EXPECT_TRUE(prompts.messages.at(prompts.messages.size() - 2).text.contains(QStringLiteral("KW = 20\rRechnung = 71.1")));
    EXPECT_EQ(invoiced(b), 0);
    EXPECT_EQ(invoiced(otherCustomer), 0);
    // otherWeek keeps 71 because it lies in week 21, and c keeps 72 because it belongs to another
    // invoice.
    EXPECT_EQ(invoiced(otherWeek), 71);
    EXPECT_EQ(invoiced(c), 72);

    // Released meanwhile by somebody else: nothing changes, and the message says so.
    fields(QStringLiteral("500"), QStringLiteral("2025"), QStringLiteral("5"), QStringLiteral("20"));
    form()->button(0)->click();
    ASSERT_EQ(grid(), QStringList{QStringLiteral("13|C|72")});
    // Clears c behind the window's back, so the listed row is stale when its button is pressed.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblReDat SET renr = 0 WHERE ReDatKey = ?"), {c});
    prompts.answer(MsgResult::Yes);
    release(0);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine Rechnungsdaten freigegeben."));
    EXPECT_TRUE(grid().isEmpty());
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A list read before another workstation released a row, or released it and invoiced it
// anew: the release of that row changes nothing, says so, and the list is read again.
TEST_P(InvoiceRelease, AReleaseFromAStaleListLeavesTheRowAsStoredElsewhere)
{
    // A second connection stands in for another workstation, so the change comes through a
    // separate session rather than conn.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int renrElsewhere;
        QStringList listedAfter;
    } cases[] = {
        {"released elsewhere", 0, {QStringLiteral("12|B|71"), QStringLiteral("13|C|72")}},
        {"invoiced anew elsewhere", 73, {QStringLiteral("12|B|71"), QStringLiteral("13|C|72"), QStringLiteral("11|A|73")}},
    };
    test::ScriptedPrompts prompts;
    verw.fktExpRedFreig();
    fields(QStringLiteral("500"), QStringLiteral("2025"), QStringLiteral("5"), QStringLiteral("20"));
    // Each case resets a to 71, searches, then changes a elsewhere before releasing from the now
    // stale grid.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblReDat SET renr = 71 WHERE ReDatKey = ?"), {a});
        form()->button(0)->click();
        ASSERT_EQ(grid().value(0), QStringLiteral("11|A|71"));
        db::exec(other, QStringLiteral("UPDATE Zy.tblReDat SET renr = ? WHERE ReDatKey = ?"), {k.renrElsewhere, a});
        // Cleared per case so texts().last() and the used-answer check refer to this case only.
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        release(0);
        EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine Rechnungsdaten freigegeben."));
        EXPECT_EQ(invoiced(a), k.renrElsewhere);
        EXPECT_EQ(invoiced(b), 71);
        // After the failed release the grid is read again, so a vanishes when released elsewhere
        // and reappears with 73 when invoiced anew.
        EXPECT_EQ(grid(), k.listedAfter);
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_P(InvoiceRelease, WithoutYearsTheWindowStaysClosed)
{
    // With no years the opening routine fails, shows its error message and leaves no form loaded.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblJahre"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    verw.fktExpRedFreig();
    ASSERT_FALSE(prompts.messages.empty());
    // Only the start of the error text is compared, naming the routine that failed.
    EXPECT_TRUE(prompts.messages.back().text.startsWith(QStringLiteral("FEHLER in fktChfRedFreigOpen:\rZeile: 31802\r")));
    EXPECT_EQ(form(), nullptr);
}

// Instantiates every test above once per engine, named through engineName.
INSTANTIATE_TEST_SUITE_P(Engines, InvoiceRelease, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
