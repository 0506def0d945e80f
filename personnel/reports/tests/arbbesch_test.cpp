/*
 * Tests the employment certificate of a leaver end to end: the interruptions procedure, loading
 * and prefilling the certificate row, the window's fields, rules and saving, the pay import from
 * the payroll year files, the sum, the printout and the master record's button. The Certificate
 * fixture opens a session on a fresh database for each test, with branch 1, a town, a payroll
 * folder and a clock fixed at 14.12.2026 09:30:05. It also offers helpers to make employees, read
 * the certificate row by lower-case column, write payroll files and week rows, and install the
 * printable form. Each TEST_P runs once per database engine; the tests script the answers with
 * ScriptedPrompts and compare the messages it recorded. Several tests open a second connection
 * that acts as another workstation.
 */
#include "common/session.h"
#include "common/waiting.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/statementlog.h"
#include "demo/arbbesch_demo.h"
#include "demo/payroll_demo.h"
#include "database/procedures/registry.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/arbbesch.h"
#include "personnel/reports/arbbeschrows.h"
#include "personnel/reports/frmArbBesch.h"
#include "platform/clock.h"
#include "platform/pdfform.h"
#include "platform/variant.h"
#include "services/zyabr/clsZyAbr.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/dates.h"
#include "testsupport/pdftext.h"
#include "testsupport/settlecases.h"
#include "testsupport/writtenelsewhere.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace zy;

namespace {

// The first question every pay import asks; most import tests compare their message lists against
// this exact text.
const QString kOverwrite = QStringLiteral("Wollen Sie die Werte der Abrechnungszeiträume und der Bruttoentgelte überschreiben?");

QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
// The period text the certificate stores, for example 01.02.2006-28.02.2006.
QString span(const QDate &a, const QDate &b) { return day(a) + QLatin1Char('-') + day(b); }

// The gross pay the payroll files hold for an employee and month: whole euros plus 56
// cents, 6 of them as payments in kind (so that the sum is exact only in decimals).
Money payOf(int nr, int year, int month)
{
    // Worked example: employee 100 in February 2006 gets 1000 + 0 + 6 * 20 + 2 = 1122 euros plus
    // 5600 units, that is 1122,56 €; employee 101 in October 2005 gets 1000 + 100 + 100 + 10, that
    // is 1210,56 €. Units are ten-thousandths of a euro, as the typed-amount test shows (12,50 is
    // 125000).
    return Money::fromUnits(qint64(1000 + (nr % 10) * 100 + (year % 10) * 20 + month) * Money::kUnitsPerEuro + 5600);
}

// A session on a fresh database with the branch 1, the company's town, a payroll folder
// and a fixed clock; employees are made by each test.
class Certificate : public SessionTest {
protected:
    // The settings are written only after openSession: row 4 takes the town that the prefill
    // copies into F13, and row 35 the payroll folder the import reads year files from. The fixed
    // clock also shows up in the printout's file name.
    void SetUp() override
    {
        SessionTest::SetUp();
        personnel().reset();
        ASSERT_TRUE(openSession());
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        allg.setMandant(1);
        allg.fktPsySet(4, 1, QStringLiteral("Köln"));
        payroll = database->folder() + QStringLiteral("/Lohn");
        allg.fktPsySet(35, 1, payroll);
    }
    void TearDown() override
    {
        // The certificate window and the PDF viewer are deleted before the session goes down;
        // sendPostedEvents with DeferredDelete runs last and deletes anything still queued by
        // deleteLater, so no widget outlives the test.
        delete frmArbBesch::loaded();
        delete zypdf::viewerWindow();
        // Releasing the clock and resetting personnel() leave no fixed day and no person kind
        // behind for the next test.
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An employee "Weiß, Jürgen" of the branch with the given columns.
    void person(int nr, QVariantMap columns, int fil = 1)
    {
        // The key columns always come from the arguments; name and first name do only when the
        // columns do not give them, so an earlier employment matches employee 100 unless a case
        // changes it.
        columns.insert(QStringLiteral("persnr"), nr);
        columns.insert(QStringLiteral("Fil"), fil);
        if (!columns.contains(QStringLiteral("name")))
            columns.insert(QStringLiteral("name"), QStringLiteral("Weiß"));
        if (!columns.contains(QStringLiteral("vorname")))
            columns.insert(QStringLiteral("vorname"), QStringLiteral("Jürgen"));
        test::insertRow(conn, "tblPers", columns);
    }
    void clear()
    {
        // Deletes the certificates, employees and hours rows, so each case of a table-driven test
        // starts from the same empty tables.
        for (const char *table : {"tblArbBesch", "tblPers", "tblStd"})
            db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(table)));
    }
    // The certificate row by lower-case column; empty when there is none.
    QVariantMap row(int nr = 100) const
    {
        // Keys are lower-cased so lookups do not depend on how the engine reports column names; a
        // NULL becomes an invalid QVariant, which the tests take to mean nothing stored.
        QVariantMap out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT * FROM Zy.tblArbBesch WHERE persnr = ? AND Fil = 1"), {nr});
        if (r.next()) {
            const QSqlRecord rec = r.record();
            for (int i = 0; i < rec.count(); ++i)
                out.insert(rec.fieldName(i).toLower(), rec.isNull(i) ? QVariant() : rec.value(i));
        }
        return out;
    }
    static QString dateText(const QVariantMap &r, const char *column)
    {
        // Gives an empty text when the column is NULL or holds no date.
        const QDate d = db::dateOf(r.value(QString::fromLatin1(column).toLower()));
        return d.isValid() ? day(d) : QString();
    }
    static QString text(const QVariantMap &r, const char *column)
    {
        return r.value(QString::fromLatin1(column).toLower()).toString();
    }
    // The pay table as "period|pay|interruption" per row.
    static QStringList payTable(const QVariantMap &r)
    {
        QStringList out;
        // For each pay row k, periodColumn(k) is the column of the period text, and the two
        // columns after it hold the pay and the interruption: row 0 reads F85, F86 and F87, and
        // row 1 reads F88, F89 and F90.
        for (int k = 0; k < arbbesch::kPayRows; ++k) {
            const int n = arbbesch::periodColumn(k);
            // A NULL pay gives an empty middle part, so an empty row reads ||.
            const std::optional<Money> pay = db::moneyOf(r.value(QStringLiteral("f%1").arg(n + 1)));
            out << QStringLiteral("%1|%2|%3")
                       .arg(r.value(QStringLiteral("f%1").arg(n)).toString(), pay ? pay->toString() : QString(),
                            r.value(QStringLiteral("f%1").arg(n + 2)).toString());
        }
        return out;
    }
    // Year files of the branch holding every month of the years for the employees.
    void payrollFiles(const QList<int> &employees, const QList<int> &years)
    {
        // Writes one year file per year holding every month of every listed employee, at the path
        // fktAbrVoksDatei gives for the payroll folder and branch.
        for (int year : years) {
            std::vector<demo::LohnkontoRow> rows;
            for (int nr : employees)
                for (int month = 1; month <= 12; ++month) {
                    const Money pay = payOf(nr, year, month);
                    // The pay is split into payOf less 6 cents and 0,06 beside it, so for 1122,56
                    // the row holds 1122,50 and 0,06, and only their sum gives payOf.
                    rows.push_back({nr, year, month, (pay - Money::fromUnits(600)).toDouble(), 0.06, std::nullopt,
                                    std::nullopt});
                }
            demo::writePayrollYearFile(fktAbrVoksDatei(payroll, 1, 1, year), rows);
        }
    }
    // Week rows of the hours recording marking the days with the code.
    void markDays(int nr, const QList<QDate> &days, const QString &code)
    {
        // Days are grouped by year, month and ISO week, so a week crossing a month's end gives one
        // row per month; each day sets T<weekday>d_code, for example Monday 30.01.2006 sets
        // T1d_code.
        std::map<std::tuple<int, int, int>, QVariantMap> weeks;
        for (const QDate &d : days) {
            QVariantMap &w = weeks[{d.year(), d.month(), d.weekNumber()}];
            w.insert(QStringLiteral("T%1d_code").arg(d.dayOfWeek()), code);
        }
        for (auto &[key, columns] : weeks) {
            // A week has one row per month: a second code joins it.
            const QVariant id = db::scalar(conn, QStringLiteral("SELECT StdID FROM Zy.tblStd WHERE persnr = ? AND Fil = 1 "
                                                                "AND Jahr = ? AND Monat = ? AND kw = ? AND ID = 0"),
                                           {nr, std::get<0>(key), std::get<1>(key), std::get<2>(key)});
            // The lookup takes only the row with ID 0, so order rows with another ID are left
            // alone; a row that is found gets each code through its own UPDATE.
            if (vb::hasValue(id)) {
                for (auto it = columns.cbegin(); it != columns.cend(); ++it)
                    db::exec(conn, QStringLiteral("UPDATE Zy.tblStd SET %1 = ? WHERE StdID = ?").arg(it.key()),
                             {it.value(), id});
                continue;
            }
            // A new row gets its key columns and ID 0 besides the day codes.
            columns.insert(QStringLiteral("persnr"), nr);
            columns.insert(QStringLiteral("Fil"), 1);
            columns.insert(QStringLiteral("Jahr"), std::get<0>(key));
            columns.insert(QStringLiteral("Monat"), std::get<1>(key));
            columns.insert(QStringLiteral("kw"), std::get<2>(key));
            columns.insert(QStringLiteral("ID"), 0);
            test::insertRow(conn, "tblStd", columns);
        }
    }
    // The form "ABB" (template and catalogue) installed and an archive folder; its path.
    QString printable()
    {
        const QString install = database->folder() + QStringLiteral("/install");
        const QString archive = database->folder() + QStringLiteral("/archiv");
        // The template is written under install/Formulare and the form catalogue into the
        // database; settings row 12 then points at install and row 173 at the archive, where the
        // tests look for the printout's files.
        demo::writeCertificateTemplate(install + QStringLiteral("/Formulare"));
        demo::fillCertificateForm(conn);
        allg.fktPsySet(12, 1, install);
        allg.fktPsySet(173, 1, archive);
        return archive;
    }
    frmArbBesch *window() const { return frmArbBesch::loaded(); }
    // Clicks a field as the user does: on its page.
    void click(QWidget *w) const
    {
        // The page that holds the widget is made current first, as a user would see it; a widget
        // on no page leaves the tab as it is.
        QTabWidget *tabs = window()->OsenXPTab1();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w))
                tabs->setCurrentIndex(i);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // qobject_cast gives nullptr when the field is missing or of another kind, so a wrong column
    // name fails where it is used.
    QLineEdit *line(const char *column) const { return qobject_cast<QLineEdit *>(window()->field(QString::fromLatin1(column))); }
    QCheckBox *box(const char *column) const { return qobject_cast<QCheckBox *>(window()->field(QString::fromLatin1(column))); }

    // The payroll folder set in settings row 35; payrollFiles writes its year files there.
    QString payroll;
};

// --- The interruptions procedure ------------------------------------------------------

TEST_P(Certificate, InterruptionsAreRunsOfUnpaidDaysOfTheMonth)
{
    // Week 5 of 2006 runs from Monday 30.01 to Sunday 05.02: one row per month.
    markDays(7, {QDate(2006, 1, 30), QDate(2006, 1, 31)}, QStringLiteral("-"));
    // Wednesday 01.02 is a run of its own in February, because the '-' of 30 and 31 January
    // belongs to the January row of the same week.
    markDays(7, {QDate(2006, 2, 1)}, QStringLiteral("N"));
    markDays(7, {QDate(2006, 2, 6), QDate(2006, 2, 7)}, QStringLiteral("-"));
    // 8 February joins the '-' of 6 and 7 into one run; 27 and 28 make a run that ends with the
    // month.
    markDays(7, {QDate(2006, 2, 8), QDate(2006, 2, 27), QDate(2006, 2, 28)}, QStringLiteral("N"));
    // U days make no run, so 10 and 13 February appear nowhere.
    markDays(7, {QDate(2006, 2, 10), QDate(2006, 2, 13)}, QStringLiteral("U"));
    // Employee 8 checks that runs are kept per employee.
    markDays(8, {QDate(2006, 2, 14)}, QStringLiteral("-"));
    // An order row (ID <> 0) carries no day codes that count.
    test::insertRow(conn, "tblStd", {{"persnr", 7}, {"Fil", 1}, {"Jahr", 2006}, {"Monat", 2}, {"kw", 7}, {"ID", 55},
                                     {"T2d_code", QStringLiteral("-")}});
    // The expected runs per employee and month as span texts, in the order the procedure returns
    // them.
    const struct {
        const char *name;
        int nr;
        int month;
        QStringList runs;
    } cases[] = {
        {"January: the split week's January row", 7, 1, {span(QDate(2006, 1, 30), QDate(2006, 1, 31))}},
        {"February: adjacent codes make one run, vacation none, a run to the month's end",
         7,
         2,
         {span(QDate(2006, 2, 1), QDate(2006, 2, 1)), span(QDate(2006, 2, 6), QDate(2006, 2, 8)),
          span(QDate(2006, 2, 27), QDate(2006, 2, 28))}},
        {"another employee", 8, 2, {span(QDate(2006, 2, 14), QDate(2006, 2, 14))}},
        {"nothing recorded", 7, 3, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const db::ProcResult r = db::Procedures::call(
            conn, QStringLiteral("Zy.prcStdUnterbrech"),
            {{QStringLiteral("lngPNr"), c.nr}, {QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngJahr"), 2006},
             {QStringLiteral("lngMonat"), c.month}});
        // The result must have exactly these two columns, in this order, before its rows are read.
        ASSERT_EQ(r.columns, (QStringList{QStringLiteral("PDatumVon"), QStringLiteral("PDatumBis")}));
        QStringList runs;
        for (int i = 0; i < r.rows.size(); ++i)
            runs << span(db::dateOf(r.value(i, 0)), db::dateOf(r.value(i, 1)));
        EXPECT_EQ(runs, c.runs);
    }
}

// --- Loading and prefill --------------------------------------------------------------

TEST_P(Certificate, PrefillAndEarlierEmploymentAsATable)
{
    // The defaults match employee 100's branch, birth date and first name, so each case changes
    // only what it is about.
    struct Earlier {
        int nr;
        QDate ein;
        QDate aus; // invalid: none
        int fil = 1;
        QDate geb = QDate(1980, 5, 5);
        const char *vorname = "Jürgen";
    };
    const QDate entry(2024, 3, 1);
    // persnr2 is the earlier employment the prefill must take; with leftAndNoticed false, employee
    // 100 has neither an exit nor a notice date.
    const struct Case {
        const char *name;
        QList<Earlier> others;
        int persnr2; // 0: none taken
        bool leftAndNoticed = true;
    } cases[] = {
        {"of two the later entry wins; an exit on the entry day counts",
         {{90, QDate(2019, 1, 1), QDate(2020, 12, 31)}, {91, QDate(2022, 1, 1), entry}},
         91},
        {"exit after the entry", {{92, QDate(2023, 1, 1), QDate(2024, 3, 2)}}, 0},
        {"no exit", {{93, QDate(2023, 1, 1), QDate()}}, 0},
        {"another branch", {{94, QDate(2022, 1, 1), QDate(2023, 1, 1), 2}}, 0},
        {"another birth date: another person", {{95, QDate(2022, 1, 1), QDate(2023, 1, 1), 1, QDate(1981, 1, 1)}}, 0},
        {"a birth date not known is no objection", {{96, QDate(2022, 1, 1), QDate(2023, 1, 1), 1, QDate()}}, 96},
        {"another first name", {{97, QDate(2022, 1, 1), QDate(2023, 1, 1), 1, QDate(1980, 5, 5), "Hans"}}, 0},
        {"no exit and no notice yet", {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        // Employee 100 entered on 01.03.2024; with leftAndNoticed, its exit 30.09.2024 and notice
        // 31.08.2024 must reach F8 and F66, and otherwise both stay empty.
        person(100, {{"ein", entry},
                     {"aus", c.leftAndNoticed ? QVariant(QDate(2024, 9, 30)) : kNoDate},
                     {"GekAm", c.leftAndNoticed ? QVariant(QDate(2024, 8, 31)) : kNoDate},
                     {"beruf1", QStringLiteral("Lagerist")},
                     {"geb", QDate(1980, 5, 5)}});
        // Each earlier employment gets its own job text Beruf <nr>, so F12 shows which one was
        // taken.
        for (const Earlier &e : c.others)
            person(e.nr,
                   {{"ein", e.ein}, {"aus", e.aus.isValid() ? QVariant(e.aus) : kNoDate},
                    {"geb", e.geb.isValid() ? QVariant(e.geb) : kNoDate}, {"vorname", QString::fromUtf8(e.vorname)},
                    {"beruf1", QStringLiteral("Beruf %1").arg(e.nr)}},
                   e.fil);
        test::ScriptedPrompts prompts;
        // Number and branch are given as texts here; the second call further down passes ints, and
        // both load the same row.
        fktPerABLaden(QStringLiteral("100"), QStringLiteral("1"));
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
        const QVariantMap r = row();
        ASSERT_FALSE(r.isEmpty());
        // F7 always carries the master record's entry date, and F13 the town from settings row 4.
        EXPECT_EQ(dateText(r, "F7"), QStringLiteral("01.03.2024"));
        EXPECT_EQ(dateText(r, "F8"), c.leftAndNoticed ? QStringLiteral("30.09.2024") : QString());
        EXPECT_EQ(dateText(r, "F66"), c.leftAndNoticed ? QStringLiteral("31.08.2024") : QString());
        EXPECT_EQ(text(r, "F9"), QStringLiteral("Lagerist"));
        EXPECT_EQ(text(r, "F13"), QStringLiteral("Köln"));
        EXPECT_EQ(r.value(QStringLiteral("persnr2")).toInt(), c.persnr2);
        // The expected earlier employment is looked up by persnr2; when none is taken, F10 to F12
        // stay empty.
        const Earlier *taken = nullptr;
        for (const Earlier &e : c.others)
            if (e.nr == c.persnr2)
                taken = &e;
        EXPECT_EQ(dateText(r, "F10"), taken ? day(taken->ein) : QString());
        EXPECT_EQ(dateText(r, "F11"), taken ? day(taken->aus) : QString());
        EXPECT_EQ(text(r, "F12"), taken ? QStringLiteral("Beruf %1").arg(taken->nr) : QString());
        // The window opens on the new row, with its key and first field showing what was stored.
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(window()->isVisible());
        EXPECT_EQ(window()->keyText("persnr"), QStringLiteral("100"));
        EXPECT_EQ(line("F7")->text(), QStringLiteral("01.03.2024"));
        EXPECT_EQ(line("persnr2")->text(), c.persnr2 ? QString::number(c.persnr2) : QString());
    }

    // A second call shows the row as stored, whatever the master data say now.
    const QVariantMap before = row();
    // Job, exit and entry are changed to values the prefill would copy differently; the row, its
    // count and the window must stay as they were, so a stored row is shown and not prefilled
    // again.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET beruf1 = ?, aus = ?, ein = ? WHERE persnr = 100"),
             {QStringLiteral("Chef"), QDate(2025, 1, 31), QDate(2023, 1, 1)});
    fktPerABLaden(100, 1);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(line("F9")->text(), QStringLiteral("Lagerist"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), 1);
}

// Two refusals: an employee without an entry date still gets the window but no row, and anything
// other than an employee with numeric keys gets nothing at all.
TEST_P(Certificate, NoEntryDateCreatesNothingAndOnlyEmployeesGetACertificate)
{
    // Employee 100 has no entry date: one information message, no row, yet the window opens with
    // every field empty.
    person(100, {{"ein", kNoDate}, {"aus", QDate(2024, 9, 30)}});
    person(101, {{"ein", QDate(2024, 1, 1)}});
    {
        test::ScriptedPrompts prompts;
        fktPerABLaden(QStringLiteral("100"), QStringLiteral("1"));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Sie müssen zuerst ein Eintrittsdatum eingeben!"));
        // The message is an information, not a failure.
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        EXPECT_TRUE(row(100).isEmpty());
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(window()->isVisible());
        EXPECT_EQ(line("F7")->text(), QString()) << "no row: every field empty";
    }
    // The window is deleted so each refused case can check that none is made.
    delete window();
    const struct {
        const char *name;
        quint8 kind;
        QVariant persnr;
        QVariant fil;
    } refused[] = {
        {"applicant shown", 1, 101, 1},
        {"client shown", 2, 101, 1},
        {"number not numeric", 0, QStringLiteral("x1"), 1},
        {"branch not numeric", 0, 101, QString()},
    };
    // Applicants (kind 1), clients (kind 2), a number that is not numeric and an empty branch all
    // end silently: no message, no row and no window.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        // TearDown resets personnel(), so the kind set here reaches no other test.
        personnel().personKind = c.kind;
        test::ScriptedPrompts prompts;
        fktPerABLaden(c.persnr, c.fil);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(row(101).isEmpty());
        EXPECT_EQ(window(), nullptr);
    }
}

// --- The window -----------------------------------------------------------------------

TEST_P(Certificate, WindowShowsGermanFormsAndSavesThroughTheView)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}, {"beruf1", QStringLiteral("Lagerist")}});
    fktPerABLaden(100, 1);
    // Values are written behind the window and then loaded again: a period in F85, the same amount
    // in F86 and F169, a ticked F202 and a two-line F84.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F85 = ?, F86 = ?, F169 = ?, F202 = 1, F84 = ? WHERE persnr = 100"),
             {QStringLiteral("01.07.2024-31.07.2024"), db::moneyValue(*Money::parse(QStringLiteral("1234,56"))),
              db::moneyValue(*Money::parse(QStringLiteral("1234,56"))), QStringLiteral("Zeile 1\nZeile 2")});
    fktPerABLaden(100, 1);
    frmArbBesch *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Arbeitsbescheinigung"));
    QStringList pages;
    for (int i = 0; i < w->OsenXPTab1()->count(); ++i)
        pages << w->OsenXPTab1()->tabText(i);
    // Five pages, the last being the closing part of page 4; the four buttons carry their German
    // texts and tooltips in this order.
    EXPECT_EQ(pages, (QStringList{QStringLiteral("Seite 1"), QStringLiteral("Seite 2"), QStringLiteral("Seite 3"),
                                  QStringLiteral("Seite 4"), QStringLiteral("Seite 4 Abschluß")}));
    EXPECT_EQ(w->ctlComButton(0)->text(), QStringLiteral("Entgelte ermitteln"));
    EXPECT_EQ(w->ctlComButton(0)->toolTip(), QStringLiteral("Entgelte aus der Stundenerfassung ermitteln"));
    EXPECT_EQ(w->ctlComButton(1)->toolTip(), QStringLiteral("Arbeitsbescheinigung abspeichern"));
    EXPECT_EQ(w->ctlComButton(2)->toolTip(), QStringLiteral("Arbeitsbescheinigung ausdrucken"));
    EXPECT_EQ(w->ctlComButton(3)->toolTip(), QStringLiteral("Summe neu berechnen"));
    EXPECT_EQ(w->field(QStringLiteral("F159"))->objectName(), QStringLiteral("F159")) << "pay row 24 is shown";
    EXPECT_EQ(w->field(QStringLiteral("F160")), nullptr) << "pay row 25 is not";
    EXPECT_EQ(line("F7")->text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(line("F85")->text(), QStringLiteral("01.07.2024-31.07.2024"));
    // Amounts show German grouping, a decimal comma and the euro sign; a NULL amount shows an
    // empty field.
    EXPECT_EQ(line("F86")->text(), QStringLiteral("1.234,56 €"));
    EXPECT_EQ(line("F89")->text(), QString());
    EXPECT_TRUE(box("F202")->isChecked());
    EXPECT_FALSE(box("F204")->isChecked());
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(w->field(QStringLiteral("F84")))->toPlainText(),
              QStringLiteral("Zeile 1\nZeile 2"));

    // Saving with nothing changed asks nothing and writes nothing.
    const QVariantMap stored = row();
    {
        test::ScriptedPrompts prompts;
        QTest::mouseClick(w->ctlComButton(1), Qt::LeftButton);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(row(), stored);
    }
    // Edits reach the row through the view, in the column's own kind.
    line("F9")->setText(QStringLiteral("Lagerleiter O'Brien"));
    // Each edit tries one column kind: a text with an apostrophe just above, an amount typed with
    // its euro sign, a date, an amount cleared to NULL and a box ticked by a click on its page.
    line("F215")->setText(QStringLiteral("2.000,10 €"));
    line("F726")->setText(QStringLiteral("15.08.2024"));
    line("F86")->setText(QString());
    click(box("F171"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        QTest::mouseClick(w->ctlComButton(1), Qt::LeftButton);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    QVariantMap r = row();
    EXPECT_EQ(text(r, "F9"), QStringLiteral("Lagerleiter O'Brien"));
    // Each column keeps its own kind: the amount is compared as Money, the date as a date and the
    // box as 1.
    EXPECT_EQ(db::moneyOf(r.value(QStringLiteral("f215"))), Money::parse(QStringLiteral("2000,10")));
    EXPECT_EQ(dateText(r, "F726"), QStringLiteral("15.08.2024"));
    EXPECT_FALSE(r.value(QStringLiteral("f86")).isValid()) << "an emptied amount is NULL";
    EXPECT_EQ(r.value(QStringLiteral("f171")).toInt(), 1);
    EXPECT_EQ(dateText(r, "F7"), QStringLiteral("01.03.2024")) << "untouched";
    EXPECT_EQ(text(r, "F84"), QStringLiteral("Zeile 1\nZeile 2"));
    // After the save the window reads the row again and shows the amount in its own format.
    EXPECT_EQ(line("F215")->text(), QStringLiteral("2.000,10 €")) << "reloaded";

    // No drops the edit; the window shows the row again.
    line("F9")->setText(QStringLiteral("verworfen"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        QTest::mouseClick(w->ctlComButton(1), Qt::LeftButton);
        EXPECT_EQ(prompts.messages.size(), 1u);
    }
    EXPECT_EQ(text(row(), "F9"), QStringLiteral("Lagerleiter O'Brien"));
    EXPECT_EQ(line("F9")->text(), QStringLiteral("Lagerleiter O'Brien"));
}

// Check-box rules inside the window, and Tab moving across pages.
TEST_P(Certificate, CheckBoxRulesAndTabAdvance)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    frmArbBesch *w = window();
    ASSERT_NE(w, nullptr);
    // The window must be active for focus and key clicks to reach its fields.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Each click, then the boxes it must leave ticked and cleared.
    const struct {
        const char *click;
        QList<const char *> ticked;
        QList<const char *> cleared;
    } clicks[] = {
        {"F212", {"F212", "F202"}, {}},
        {"F212", {"F202"}, {"F212"}},
        {"F209", {"F209", "F202"}, {}},
        {"F235", {"F235", "F231"}, {}},
        {"F243", {"F243", "F241"}, {}},
        {"F68", {"F68"}, {"F69", "F70"}},
        {"F70", {"F70"}, {"F68", "F69"}},
        {"F70", {}, {"F68", "F69", "F70"}},
        {"F226", {"F226"}, {"F227", "F228", "F229", "F230"}},
        {"F229", {"F229"}, {"F226", "F227", "F228", "F230"}},
        {"F228", {"F228"}, {"F226", "F227", "F229", "F230"}},
    };
    // Read in order, each click starts from the state the click before left: ticking F212 ticks
    // F202 along, and unticking it leaves F202; F209 ticks F202, F235 ticks F231 and F243 ticks
    // F241. F68 to F70 and F226 to F230 act as groups with at most one box ticked, and a second
    // click on the ticked box clears the group.
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.click);
        click(box(c.click));
        for (const char *t : c.ticked)
            EXPECT_TRUE(box(t)->isChecked()) << t;
        for (const char *t : c.cleared)
            EXPECT_FALSE(box(t)->isChecked()) << t;
    }
    // What the rules set is saved like a click.
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktPerABSpeichern(QStringLiteral("100"), QStringLiteral("1"));
        EXPECT_EQ(prompts.messages.size(), 1u);
    }
    const QVariantMap r = row();
    // Expected after the clicks above: F212 unticked by its second click, F226 cleared when F229
    // and then F228 were ticked, and F70 cleared by its second click.
    for (const auto &[column, value] : {std::pair{"f202", 1}, std::pair{"f212", 0}, std::pair{"f231", 1},
                                        std::pair{"f241", 1}, std::pair{"f228", 1}, std::pair{"f226", 0}, std::pair{"f70", 0}})
        EXPECT_EQ(r.value(QLatin1String(column)).toInt(), value) << column;

    // page is the page index expected after the key, and page - 1 is the one the field sits on:
    // Tab from a page's last field opens the next page on its first field, and Backtab from F84
    // and F243 does the same.
    const struct {
        const char *from;
        Qt::Key key;
        int page;
        const char *to;
    } advances[] = {
        {"F324", Qt::Key_Tab, 1, "F66"},     {"F84", Qt::Key_Tab, 2, "F85"},     {"F84", Qt::Key_Backtab, 2, "F85"},
        {"F1785", Qt::Key_Tab, 3, "F202"},   {"F243", Qt::Key_Tab, 4, "F245"},  {"F243", Qt::Key_Backtab, 4, "F245"},
    };
    for (const auto &a : advances) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(a.from)).arg(a.key).toStdString());
        w->OsenXPTab1()->setCurrentIndex(a.page - 1);
        QWidget *from = w->field(QString::fromLatin1(a.from));
        from->setFocus();
        // Focus must really be on the field; otherwise the key would go elsewhere and the case
        // would prove nothing.
        ASSERT_TRUE(from->hasFocus());
        QTest::keyClick(from, a.key, a.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(w->OsenXPTab1()->currentIndex(), a.page);
        EXPECT_EQ(QApplication::focusWidget(), w->field(QString::fromLatin1(a.to)));
    }
    // Leaving with the mouse changes no page; Tab elsewhere neither.
    w->OsenXPTab1()->setCurrentIndex(1);
    w->field(QStringLiteral("F84"))->setFocus();
    QTest::mouseClick(w->field(QStringLiteral("F841")), Qt::LeftButton);
    EXPECT_EQ(w->OsenXPTab1()->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->field(QStringLiteral("F841")));
    QTest::keyClick(w->field(QStringLiteral("F841")), Qt::Key_Tab);
    EXPECT_EQ(w->OsenXPTab1()->currentIndex(), 1);
}

// --- Pay import -----------------------------------------------------------------------

// A pay row's amount typed over the one it shows, as a clerk writes it: the dot groups
// thousands, the comma separates the cents.
TEST_P(Certificate, TypedPayAmountsAreReadAsGerman)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    // Units are ten-thousandths of a euro: 2.400 is 2400 €, that is 24000000; 1500,5 is 1500,50 €,
    // that is 15005000; the euro sign may be typed or left out.
    const struct {
        const char *typed;
        qint64 units;
    } cases[] = {{"2.400", 24000000}, {"2.400,00 €", 24000000}, {"1500,5", 15005000}, {"12,50 €", 125000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from 2345 € stored and shown, so only the typed text changes the field
        // and the save has something to write.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F86 = ? WHERE persnr = 100"),
                 {db::moneyValue(Money::fromEuros(2345))});
        fktPerABLaden(100, 1);
        // An ASSERT, since a case that does not start from 2345 € would prove nothing about the
        // typed text.
        ASSERT_EQ(line("F86")->text(), QStringLiteral("2.345,00 €"));
        line("F86")->setText(QString::fromUtf8(c.typed));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        QTest::mouseClick(window()->ctlComButton(1), Qt::LeftButton);
        // Read back through moneyOf, the stored amount must equal the units exactly.
        EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f86"))), Money::fromUnits(c.units));
    }
}

// The pay import's table for the certificate shown: which months fill which pay rows, how
// interruptions take rows, and what is stated as the sum.
TEST_P(Certificate, PayRowsAsATable)
{
    payrollFiles({100, 101}, {2005, 2006});
    struct Row {
        int k;
        QString period;
        std::optional<Money> pay;
        QString interruption;
    };
    // month gives the period text and pay of one month, with the period cut to from or to when
    // given and the pay always the whole month's: month(100, 2006, 6, {}, 15.06.2006) is
    // 01.06.2006-15.06.2006 with 1126,56 €.
    const auto month = [](int nr, int y, int m, QDate from = {}, QDate to = {}) {
        const QDate first(y, m, 1);
        return std::pair{span(from.isValid() ? from : first, to.isValid() ? to : QDate(y, m, first.daysInMonth())),
                         std::optional(payOf(nr, y, m))};
    };
    // count consecutive months from first, placed in rows k0 onward, each without an interruption.
    const auto months = [&](int nr, QDate first, int count, int k0) {
        QList<Row> rows;
        for (int i = 0; i < count; ++i) {
            const QDate m = first.addMonths(i);
            const auto [period, pay] = month(nr, m.year(), m.month());
            rows << Row{k0 + i, period, pay, {}};
        }
        return rows;
    };
    // Fourteen one-day runs in January (every other day) and fourteen in February.
    QList<QDate> januaryDays, februaryDays;
    // d = 1, 3, ..., 27 gives fourteen days per month; January also gets 29 and 31, sixteen days
    // in all, which the assertion after the cases checks.
    for (int d = 1; d <= 27; d += 2) {
        januaryDays << QDate(2006, 1, d);
        februaryDays << QDate(2006, 2, d);
    }
    januaryDays << QDate(2006, 1, 29) << QDate(2006, 1, 31);

    // rows lists only the filled pay rows; setUp adds data before the load, and leftOut is the end
    // of a second message naming the runs that found no row.
    struct Case {
        const char *name;
        QDate ein, aus;
        QList<Row> rows;
        std::function<void()> setUp = {};
        QString leftOut = {};
    };
    QList<Case> cases;
    {
        // Exit 15.06.2006: the twelve months back start in July 2005, so July to May fill rows 0
        // to 10 and June, cut at the exit, fills row 11; the entry in March 2005 plays no part.
        QList<Row> rows = months(100, QDate(2005, 7, 1), 11, 0);
        const auto [p, pay] = month(100, 2006, 6, {}, QDate(2006, 6, 15));
        rows << Row{11, p, pay, {}};
        cases << Case{"01.03.2005 to 15.06.2006: the twelve months up to the exit", QDate(2005, 3, 1), QDate(2006, 6, 15), rows};
    }
    {
        QList<Row> rows;
        // Entry 20.06.2005 adds a row 0 for June 2005 from the entry day; July 2005 to June 2006
        // follow in rows 1 to 12.
        const auto [p0, pay0] = month(100, 2005, 6, QDate(2005, 6, 20));
        rows << Row{0, p0, pay0, {}} << months(100, QDate(2005, 7, 1), 11, 1);
        const auto [p, pay] = month(100, 2006, 6, {}, QDate(2006, 6, 15));
        rows << Row{12, p, pay, {}};
        cases << Case{"20.06.2005 to 15.06.2006: thirteen rows", QDate(2005, 6, 20), QDate(2006, 6, 15), rows};
    }
    {
        // Entry and exit in the same month give one row, cut at both ends.
        const auto [p, pay] = month(100, 2006, 2, QDate(2006, 2, 10), QDate(2006, 2, 20));
        cases << Case{"10. to 20.02.2006: one row", QDate(2006, 2, 10), QDate(2006, 2, 20), {Row{0, p, pay, {}}}};
    }
    {
        // February's first run, 06.-07.02., goes into February's own row; the second, 20.02.,
        // takes the next row with no period or pay, and March moves to row 3.
        QList<Row> rows = months(100, QDate(2006, 1, 1), 2, 0);
        rows[1].interruption = span(QDate(2006, 2, 6), QDate(2006, 2, 7));
        rows << Row{2, {}, std::nullopt, span(QDate(2006, 2, 20), QDate(2006, 2, 20))} << months(100, QDate(2006, 3, 1), 1, 3);
        cases << Case{"two interruptions in February take two rows", QDate(2006, 1, 1), QDate(2006, 3, 31), rows, [this] {
                          markDays(100, {QDate(2006, 2, 6), QDate(2006, 2, 7)}, QStringLiteral("-"));
                          markDays(100, {QDate(2006, 2, 20)}, QStringLiteral("N"));
                      }};
    }
    {
        // Employee 101 has the default name and no birth date, so it counts as an earlier
        // employment; its October 2005 follows employee 100's two months in row 2.
        QList<Row> rows = months(100, QDate(2006, 1, 1), 2, 0);
        rows << months(101, QDate(2005, 10, 1), 1, 2);
        cases << Case{"the earlier employment follows the current one", QDate(2006, 1, 1), QDate(2006, 2, 28), rows,
                      [this] { person(101, {{"ein", QDate(2005, 10, 1)}, {"aus", QDate(2005, 10, 31)}}); }};
    }
    {
        // January's row 0 carries its pay and first run, and rows 1 to 15 one run each; February
        // starts at row 16 the same way and fills the rows up to 27, so its runs of 25 and 27
        // February find no row and are named.
        QList<Row> rows;
        for (int i = 0; i < januaryDays.size(); ++i)
            rows << Row{i, i == 0 ? month(100, 2006, 1).first : QString(), i == 0 ? month(100, 2006, 1).second : std::nullopt,
                        span(januaryDays[i], januaryDays[i])};
        for (int i = 0; i + 16 < arbbesch::kPayRows; ++i)
            rows << Row{16 + i, i == 0 ? month(100, 2006, 2).first : QString(), i == 0 ? month(100, 2006, 2).second : std::nullopt,
                        span(februaryDays[i], februaryDays[i])};
        cases << Case{"interruptions end with row 27; March finds no row", QDate(2006, 1, 1), QDate(2006, 3, 31), rows,
                      [&, this] {
                          markDays(100, januaryDays, QStringLiteral("-"));
                          markDays(100, februaryDays, QStringLiteral("-"));
                      },
                      span(QDate(2006, 2, 25), QDate(2006, 2, 25)) + QStringLiteral(", ")
                          + span(QDate(2006, 2, 27), QDate(2006, 2, 27))};
    }
    // Sixteen January runs are what puts February at row 16 in the last case.
    ASSERT_EQ(januaryDays.size(), 16);

    // Each case starts from empty tables; the row is loaded, given an earlier import's leftovers
    // and loaded again, so the window shows them before the import.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        person(100, {{"ein", c.ein}, {"aus", c.aus}});
        if (c.setUp)
            c.setUp();
        fktPerABLaden(100, 1);
        // An earlier import's leftovers, as the window shows them, go.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F166 = ?, F166_von = ?, F167 = 9, F169 = 5, F170 = 7 "
                                      "WHERE persnr = 100"),
                 {QStringLiteral("alt"), QDate(2001, 1, 1)});
        fktPerABLaden(100, 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // Button 0 runs the import, with Yes as the answer to the overwrite question.
        click(window()->ctlComButton(0));
        ASSERT_FALSE(prompts.messages.empty());
        // The overwrite question comes first, and as a question.
        EXPECT_EQ(prompts.messages[0].text, kOverwrite);
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
        if (c.leftOut.isEmpty()) {
            EXPECT_EQ(prompts.messages.size(), 1u) << prompts.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(prompts.messages.size(), 2u);
            // The second message ends with the runs that were left out, in date order.
            EXPECT_TRUE(prompts.messages[1].text.endsWith(c.leftOut)) << prompts.messages[1].text.toStdString();
        }
        // Every pay row the case does not list is expected to be empty, that is ||.
        QStringList expected;
        for (int k = 0; k < arbbesch::kPayRows; ++k)
            expected << QStringLiteral("||");
        for (const Row &r : c.rows)
            expected[r.k] = QStringLiteral("%1|%2|%3").arg(r.period, r.pay ? r.pay->toString() : QString(), r.interruption);
        const QVariantMap stored = row();
        EXPECT_EQ(payTable(stored), expected);
        // The period's _von and _bis columns stay NULL in every row; only the period text is
        // written.
        for (int k = 0; k < arbbesch::kPayRows; ++k)
            for (const char *side : {"_von", "_bis"})
                EXPECT_FALSE(stored.value(QStringLiteral("f%1%2").arg(arbbesch::periodColumn(k)).arg(QLatin1String(side))).isValid());
        // The sum stated is the sum of the new rows.
        Money sum;
        // Only rows below kShownPayRows count towards the sum; the leftover 7 in F170 must come
        // back as zero.
        for (const Row &r : c.rows)
            if (r.pay && r.k < arbbesch::kShownPayRows)
                sum += *r.pay;
        EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f169"))), sum);
        EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f170"))), Money());
        // The window shows the new rows and their sum.
        EXPECT_EQ(line("F85")->text(), expected[0].section(QLatin1Char('|'), 0, 0));
        EXPECT_EQ(line("F169")->text(), sum.toString());
    }
}

// After a first import, No and two kinds of failure must each leave the pay table as it was.
TEST_P(Certificate, NoChangesNothingAndAFailureLeavesThePayTable)
{
    payrollFiles({100}, {2005, 2006});
    person(100, {{"ein", QDate(2005, 3, 1)}, {"aus", QDate(2006, 6, 15)}});
    fktPerABLaden(100, 1);
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // The first import makes the pay table that every later case must find unchanged.
        fktPerABEntgeltLaden(100, 1);
    }
    const QVariantMap imported = row();
    ASSERT_EQ(text(imported, "F85"), QStringLiteral("01.07.2005-31.07.2005"));

    // Each case breaks one input, answers the overwrite question and expects the pay table exactly
    // as the first import left it.
    const struct {
        const char *name;
        std::function<void()> breakIt;
        MsgResult answer;
        QString report; // start of the last message; empty: none
    } cases[] = {
        {"No changes nothing", [] {}, MsgResult::No, QString()},
        {"a payroll year that cannot be read",
         [this] { ASSERT_TRUE(QFile::remove(fktAbrVoksDatei(payroll, 1, 1, 2005))); }, MsgResult::Yes,
         QStringLiteral("FEHLER in fktPerABEntgeltLaden:\rZeile: 25714\rfktExtAbrVoksBruttolohn (100, 1, 2005, 7)")},
        {"the interruptions cannot be read",
         [this] {
             // The 2005 file that the case before removed is written again, so only the renamed
             // hours table can fail now.
             payrollFiles({100}, {2005});
             db::exec(conn, QStringLiteral("ALTER TABLE Zy.tblStd RENAME TO tblStdWeg"));
         },
         MsgResult::Yes, QStringLiteral("FEHLER in fktPerABEntgeltLaden:\rZeile: 25716\rCALL Zy.prcStdUnterbrech")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        test::ScriptedPrompts prompts;
        prompts.answer(c.answer);
        if (!c.report.isEmpty())
            prompts.answer(MsgResult::No); // no support mail
        fktPerABEntgeltLaden(QStringLiteral("100"), QStringLiteral("1"));
        // The overwrite question comes first in every case, also before a failure.
        EXPECT_EQ(prompts.messages.front().text, kOverwrite);
        if (c.report.isEmpty()) {
            EXPECT_EQ(prompts.messages.size(), 1u);
        } else {
            // A failure is recognized by the start of its last message, which names the function
            // and the failing call.
            EXPECT_TRUE(prompts.messages.back().text.startsWith(c.report)) << prompts.messages.back().text.toStdString();
        }
        // Neither No nor a failure may change any part of what the first import stored.
        EXPECT_EQ(row(), imported);
    }
}

// Pay the payroll files hold to the tenth of a cent is stored at the cent (half up), as
// the window shows it, and the sum is the sum of those cents.
TEST_P(Certificate, ImportedPayIsStoredAtTheCent)
{
    // Each month holds the pay and the second figure to the tenth of a cent: 1000,004 + 0,001 =
    // 1000,005 is stored as 1000,01, 0,004 + 0,001 as 0,01 and 7,004 as 7,00, and the sum of the
    // stored cents is 1007,02.
    demo::writePayrollYearFile(fktAbrVoksDatei(payroll, 1, 1, 2006),
                               {{100, 2006, 1, 1000.004, 0.001, std::nullopt, std::nullopt},
                                {100, 2006, 2, 0.004, 0.001, std::nullopt, std::nullopt},
                                {100, 2006, 3, 7.004, 0.0, std::nullopt, std::nullopt}});
    person(100, {{"ein", QDate(2006, 1, 1)}, {"aus", QDate(2006, 3, 31)}});
    fktPerABLaden(100, 1);
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    fktPerABEntgeltLaden(100, 1);
    const QVariantMap stored = row();
    const std::pair<const char *, const char *> expected[] = {
        {"f86", "1000,01"}, {"f89", "0,01"}, {"f92", "7"}, {"f169", "1007,02"}};
    for (const auto &[column, amount] : expected)
        EXPECT_EQ(db::moneyOf(stored.value(QString::fromLatin1(column))), Money::parse(QString::fromLatin1(amount))) << column;
}

// The pay import into a certificate that another workstation deleted meanwhile writes
// nothing, makes no row, and tells the clerk so (not as a failure).
TEST_P(Certificate, AnImportIntoACertificateDeletedElsewhereSaysSo)
{
    payrollFiles({100}, {2005, 2006});
    person(100, {{"ein", QDate(2005, 3, 1)}, {"aus", QDate(2006, 6, 15)}});
    fktPerABLaden(100, 1);
    // A second connection plays the other workstation and deletes the row after the window has
    // loaded it.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblArbBesch WHERE (persnr = 100) AND (Fil = 1)"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    fktPerABEntgeltLaden(100, 1);
    EXPECT_EQ(prompts.texts(),
              (QStringList{kOverwrite, QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                                                      "Ihre Eingaben darin wurden nicht gespeichert.")}));
    // The import makes no row again.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), 0);
}

// Two workstations on one certificate: the pay import overwrites the pay table only as the
// window showed it when it asked. A pay amount stored elsewhere while the question is open
// is kept and the clerk is told; a change of another field is no reason to refuse; a
// certificate deleted meanwhile gets no row.
TEST_P(Certificate, AnImportOverwritesThePayOnlyAsShownWhenAsked)
{
    payrollFiles({100}, {2005, 2006});
    person(100, {{"ein", QDate(2005, 3, 1)}, {"aus", QDate(2006, 6, 15)}});
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    // elsewhere returns an action that runs the statement on the other connection; WhileAsked runs
    // it while the overwrite question is open, between the window's read and the import's write.
    const auto elsewhere = [&](const char *sql) { return [&, sql] { db::exec(other, QString::fromLatin1(sql)); }; };
    const struct {
        const char *name;
        std::function<void()> meanwhile;
        QString told; // empty: imported
        int rows;     // certificates afterwards
        const char *f86; // the first pay amount afterwards; nullptr: none stored
    } cases[] = {
        {"a pay amount", elsewhere("UPDATE Zy.tblArbBesch SET F86 = 5 WHERE persnr = 100"),
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Abrechnungszeiträume "
                        "und Bruttoentgelte wurden nicht überschrieben."),
         1, "5"},
        {"another field", elsewhere("UPDATE Zy.tblArbBesch SET F247 = 'Frau B' WHERE persnr = 100"), {}, 1, nullptr},
        {"deleted", elsewhere("DELETE FROM Zy.tblArbBesch WHERE persnr = 100"),
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin wurden "
                        "nicht gespeichert."),
         0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh certificate made by the load.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblArbBesch"));
        fktPerABLaden(100, 1);
        // An ASSERT: the load must have made exactly one certificate for the other write to act
        // on.
        ASSERT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), 1);
        test::ScriptedPrompts prompts;
        test::WhileAsked meanwhile(prompts, c.meanwhile);
        prompts.answer(MsgResult::Yes);
        fktPerABEntgeltLaden(100, 1);
        EXPECT_EQ(prompts.texts(), c.told.isEmpty() ? QStringList{kOverwrite} : (QStringList{kOverwrite, c.told}));
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), c.rows);
        // When refused, F86 holds the other workstation's 5 and F169 no import; when taken, the
        // import's sum is there and F247 keeps the other write.
        if (c.rows == 1) {
            const QVariantMap stored = row();
            if (c.f86) {
                EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f86"))), Money::parse(QString::fromLatin1(c.f86)));
                EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f169"))).value_or(Money()), Money()) << "nothing imported";
            } else {
                EXPECT_NE(db::moneyOf(stored.value(QStringLiteral("f169"))).value_or(Money()), Money()) << "imported";
                EXPECT_EQ(text(stored, "F247"), QStringLiteral("Frau B"));
            }
        }
    }
}

// Two clerks at once: B holds the certificate to write it while A answers the import's
// question, and a moment later changes a pay amount or deletes the certificate. A's import
// waits for B (no deadlock on PostgreSQL) and is then told; B's write stands.
TEST_P(Certificate, AnImportWaitsForACertificateBeingWrittenElsewhere)
{
    payrollFiles({100}, {2005, 2006});
    person(100, {{"ein", QDate(2005, 3, 1)}, {"aus", QDate(2006, 6, 15)}});
    const struct {
        const char *name;
        const char *byB;
        QString told;
        int rows; // certificates afterwards
    } cases[] = {
        {"a pay amount", "UPDATE Zy.tblArbBesch SET F86 = 5 WHERE persnr = 100",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Abrechnungszeiträume "
                        "und Bruttoentgelte wurden nicht überschrieben."),
         1},
        {"deleted", "DELETE FROM Zy.tblArbBesch WHERE persnr = 100",
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin wurden "
                        "nicht gespeichert."),
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblArbBesch"));
        fktPerABLaden(100, 1);
        // b takes the row with the select and makes its write later; starting it inside WhileAsked
        // puts B's hold between A's question and A's write.
        test::RowWrittenElsewhere b(database->connectString(),
                                    QStringLiteral("SELECT 1 FROM Zy.tblArbBesch WHERE persnr = 100 AND Fil = 1"), {},
                                    QString::fromLatin1(c.byB), {});
        test::ScriptedPrompts prompts;
        {
            test::WhileAsked meanwhile(prompts, [&] { b.start(); });
            prompts.answer(MsgResult::Yes);
            fktPerABEntgeltLaden(100, 1);
        }
        // A is told exactly once, after the overwrite question.
        EXPECT_EQ(prompts.texts(), (QStringList{kOverwrite, c.told}));
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), c.rows);
        if (c.rows == 1) {
            const QVariantMap stored = row();
            EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f86"))), Money::parse(QStringLiteral("5")));
            EXPECT_EQ(db::moneyOf(stored.value(QStringLiteral("f169"))).value_or(Money()), Money()) << "nothing imported";
        }
    }
}

// While the import writes, the certificate is held for writing: another workstation writing
// it too waits for the end rather than holding it beside.
TEST_P(Certificate, AnImportHoldsTheCertificateForWriting)
{
    payrollFiles({100}, {2005, 2006});
    person(100, {{"ein", QDate(2005, 3, 1)}, {"aus", QDate(2006, 6, 15)}});
    fktPerABLaden(100, 1);
    const test::ShortLockWait shortWait;
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    std::optional<bool> othersWaited;
    // At the import's first UPDATE of the certificate, the other connection tries to read the row;
    // othersWaited records, only once, whether it had to wait.
    db::setStatementLog([&](const db::LoggedStatement &s) {
        if (!othersWaited && s.sql.startsWith(QLatin1String("UPDATE Zy.tblArbBesch SET")))
            othersWaited = test::othersWaitFor(other, QStringLiteral("SELECT 1 FROM Zy.tblArbBesch WHERE persnr = 100"), {});
    });
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    fktPerABEntgeltLaden(100, 1);
    // The log is cleared before the checks, so no later statement runs the probe.
    db::setStatementLog({});
    EXPECT_EQ(prompts.texts(), QStringList{kOverwrite});
    // The probe must have run, and the other connection must have waited.
    ASSERT_TRUE(othersWaited.has_value());
    EXPECT_TRUE(*othersWaited);
    EXPECT_NE(db::moneyOf(row().value(QStringLiteral("f169"))).value_or(Money()), Money()) << "imported";
}

// Two workstations on one certificate. A save writes a field the clerk changed only while
// it still holds what the window read: a field changed elsewhere meanwhile is kept, nothing
// of the certificate is written, the clerk is told, the row is shown as stored with the
// typed values over it, and the next save writes them. A change of another field
// elsewhere stays beside the clerk's.
TEST_P(Certificate, AFieldChangedElsewhereSinceTheWindowReadItIsNotOverwritten)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString kAsk = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> typed; // field, text
        const char *elsewhere;                               // the other workstation's write
        bool refused;
        QList<std::pair<const char *, const char *>> storedAtTheEnd; // column, value
    } cases[] = {
        {"another field", {{"F205", "Abfindung"}}, "UPDATE Zy.tblArbBesch SET F247 = 'Frau B' WHERE persnr = 100", false,
         {{"F205", "Abfindung"}, {"F247", "Frau B"}}},
        {"the same field", {{"F205", "Abfindung"}}, "UPDATE Zy.tblArbBesch SET F205 = 'Sozialplan' WHERE persnr = 100", true,
         {{"F205", "Abfindung"}}},
        {"the same field, another one typed too", {{"F205", "Abfindung"}, {"F248", "AZ-7"}},
         "UPDATE Zy.tblArbBesch SET F205 = 'Sozialplan', F247 = 'Frau B' WHERE persnr = 100", true,
         {{"F205", "Abfindung"}, {"F248", "AZ-7"}, {"F247", "Frau B"}}},
        {"a date", {{"F726", "15.08.2024"}}, "UPDATE Zy.tblArbBesch SET F726 = '2024-08-01' WHERE persnr = 100", true,
         {{"F726", "15.08.2024"}}},
    };
    const auto stored = [this](const char *column) {
        const QVariantMap r = row();
        return QByteArray(column) == "F726" ? dateText(r, column) : text(r, column);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The four columns the cases touch are emptied before each load.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F205 = NULL, F247 = NULL, F248 = NULL, F726 = NULL"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerABLaden(100, 1);
        }
        ASSERT_EQ(line("F205")->text(), QString());
        for (const auto &[field, typed] : c.typed)
            line(field)->setText(QString::fromUtf8(typed));
        // The other write comes after the window read the row and after the typing; elsewhere then
        // keeps the stored values to compare with after a refused save.
        db::exec(other, QString::fromLatin1(c.elsewhere));
        QStringList elsewhere;
        for (const auto &[column, value] : c.storedAtTheEnd)
            elsewhere << stored(column);

        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        QTest::mouseClick(window()->ctlComButton(1), Qt::LeftButton);
        // A refused save needs a second Yes; after it the typed fields are written over the other
        // write, and F247 stays as the other workstation left it.
        if (c.refused) {
            EXPECT_EQ(prompts.texts(), (QStringList{kAsk, test::rowChangedElsewhere()}));
            // Nothing of the certificate is written; it is shown as stored, with the typed values over it.
            QStringList now;
            for (const auto &[column, value] : c.storedAtTheEnd)
                now << stored(column);
            EXPECT_EQ(now, elsewhere);
            for (const auto &[field, typed] : c.typed)
                EXPECT_EQ(line(field)->text(), QString::fromUtf8(typed)) << field;
            EXPECT_EQ(line("F247")->text(), stored("F247"));
            // The typed values are still pending after a refused save.
            EXPECT_TRUE(window()->hasPendingEdits());
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            QTest::mouseClick(window()->ctlComButton(1), Qt::LeftButton);
        }
        // Either way, only the save question is left in the messages now.
        EXPECT_EQ(prompts.texts(), QStringList{kAsk});
        for (const auto &[column, value] : c.storedAtTheEnd)
            EXPECT_EQ(stored(column), QString::fromUtf8(value)) << column;
        // After the final save nothing is pending.
        EXPECT_FALSE(window()->hasPendingEdits());
    }
}

// Another workstation deletes the certificate while a field waits: every save says so and
// writes nothing (no row is made again), the window keeps what was typed, and closing
// still asks.
TEST_P(Certificate, EditsOfACertificateDeletedElsewhereStayPendingAndEverySaveSaysSo)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    line("F205")->setText(QStringLiteral("Abfindung"));
    click(box("F171"));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblArbBesch WHERE (persnr = 100) AND (Fil = 1)"));
    // The helper repeats the save and runs the checks after each one: the typed text and the box
    // are kept, the key is 100, and there is still no row.
    test::expectEverySaveOfADeletedRowSaysSo(
        window(), [this] { QTest::mouseClick(window()->ctlComButton(1), Qt::LeftButton); },
        [this] {
            EXPECT_EQ(line("F205")->text(), QStringLiteral("Abfindung"));
            EXPECT_TRUE(box("F171")->isChecked());
            EXPECT_TRUE(window()->hasPendingEdits());
            EXPECT_EQ(window()->keyText("persnr"), QStringLiteral("100"));
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), 0);
        });
    // Checked again once the helper has finished: still no row.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblArbBesch")).toInt(), 0);
}

// Edits not yet saved are offered before the import reads the row again, and before
// the window shows another certificate.
TEST_P(Certificate, PendingEditsAreOfferedBeforeTheWindowReadsAgain)
{
    payrollFiles({100}, {2006});
    person(100, {{"ein", QDate(2006, 1, 1)}, {"aus", QDate(2006, 2, 28)}});
    person(101, {{"ein", QDate(2006, 1, 1)}, {"vorname", QStringLiteral("Hans")}});
    fktPerABLaden(100, 1);
    line("F205")->setText(QStringLiteral("Abfindung"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes); // save
        prompts.answer(MsgResult::Yes); // overwrite
        click(window()->ctlComButton(0));
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), kOverwrite}));
    }
    // The save ran before the import: F205 is stored, and F88 holds February's period, which is
    // row 1 after January.
    EXPECT_EQ(text(row(), "F205"), QStringLiteral("Abfindung"));
    EXPECT_EQ(text(row(), "F88"), QStringLiteral("01.02.2006-28.02.2006"));
    EXPECT_EQ(line("F205")->text(), QStringLiteral("Abfindung"));
    EXPECT_EQ(line("F88")->text(), QStringLiteral("01.02.2006-28.02.2006"));

    line("F205")->setText(QStringLiteral("Sozialplan"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // Loading 101 first asks about 100's edit; Yes writes it into 100's row, and the window
        // then shows 101 with an empty F205.
        fktPerABLaden(101, 1);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    EXPECT_EQ(text(row(100), "F205"), QStringLiteral("Sozialplan"));
    EXPECT_EQ(window()->keyText("persnr"), QStringLiteral("101"));
    // 101 has no F205 stored, so the field is empty.
    EXPECT_EQ(line("F205")->text(), QString());
}

// Before the window reads its row again (another certificate, the pay import), closes
// or the program ends, an edit not yet saved is asked for: Ja writes it, Nein drops it,
// Abbrechen keeps the window as it is; a write the database refuses keeps it too.
TEST_P(Certificate, EditsAreAskedForBeforeTheWindowReadsAgainClosesOrTheProgramEnds)
{
    payrollFiles({100}, {2006});
    person(100, {{"ein", QDate(2006, 1, 1)}, {"aus", QDate(2006, 2, 28)}});
    person(101, {{"ein", QDate(2006, 1, 1)}, {"vorname", QStringLiteral("Hans")}});
    using test::Settle;
    // Settle names what ends the edit: Reread by another certificate or by the pay import, Close,
    // or ProgramEnd. failingWrite makes the write into tblArbBesch fail, which keeps the edit as
    // Abbrechen does.
    const struct {
        const char *name;
        Settle what;
        bool payImport; // Reread by the pay import, else by another certificate
        MsgResult answer;
        bool failingWrite;
        const char *stored; // F205 of 100 afterwards
        bool stays;         // the window still shows 100 with the typed text
    } cases[] = {
        {"another certificate, Abbrechen", Settle::Reread, false, MsgResult::Cancel, false, "", true},
        {"another certificate, Nein", Settle::Reread, false, MsgResult::No, false, "", false},
        {"another certificate, Ja", Settle::Reread, false, MsgResult::Yes, false, "Sozialplan", false},
        {"another certificate, Ja, the write fails", Settle::Reread, false, MsgResult::Yes, true, "", true},
        {"pay import, Abbrechen", Settle::Reread, true, MsgResult::Cancel, false, "", true},
        {"pay import, Nein", Settle::Reread, true, MsgResult::No, false, "", false},
        {"closing, Abbrechen", Settle::Close, false, MsgResult::Cancel, false, "", true},
        {"closing, Ja", Settle::Close, false, MsgResult::Yes, false, "Sozialplan", false},
        {"closing, Ja, the write fails", Settle::Close, false, MsgResult::Yes, true, "", true},
        {"program end, Abbrechen", Settle::ProgramEnd, false, MsgResult::Cancel, false, "", true},
        {"program end, Ja", Settle::ProgramEnd, false, MsgResult::Yes, false, "Sozialplan", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // F205 of every row is emptied, so each case starts from an empty stored F205.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F205 = NULL"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerABLaden(100, 1);
        }
        ASSERT_EQ(window()->keyText("persnr"), QStringLiteral("100"));
        line("F205")->setText(QStringLiteral("Sozialplan"));
        // After Abbrechen the import is not reached; otherwise it asks the overwrite question,
        // answered No so the pay table stays.
        const bool imports = c.payImport && c.answer != MsgResult::Cancel;
        const QStringList texts = test::expectSettled(
            window(), c.what,
            [&] {
                if (c.payImport)
                    click(window()->ctlComButton(0));
                else
                    fktPerABLaden(101, 1);
            },
            c.answer, c.stays, conn, c.failingWrite ? "tblArbBesch" : nullptr, false,
            imports ? std::vector<MsgResult>{MsgResult::No} : std::vector<MsgResult>{}); // the pay table not overwritten
        EXPECT_EQ(texts.contains(kOverwrite), imports) << "no import after Abbrechen";
        if (c.failingWrite) {
            // A failing write is reported by the form's save routine, and its text starts as
            // shown.
            EXPECT_TRUE(texts.last().startsWith(QStringLiteral("FEHLER AllFormSafeErr"))) << texts.last().toStdString();
        }
        EXPECT_EQ(text(row(100), "F205"), QString::fromUtf8(c.stored));
        // stays tells whether the edit is still pending and the window still shows 100 with the
        // typed text.
        EXPECT_EQ(window()->hasPendingEdits(), c.stays);
        if (c.stays) {
            EXPECT_TRUE(window()->isVisible());
            EXPECT_EQ(window()->keyText("persnr"), QStringLiteral("100"));
            EXPECT_EQ(line("F205")->text(), QStringLiteral("Sozialplan"));
        } else if (c.what == Settle::Reread && !c.payImport) {
            // Only a reread by another certificate is expected to show 101; after closing or the
            // program's end the window is not checked further.
            EXPECT_EQ(window()->keyText("persnr"), QStringLiteral("101"));
            EXPECT_EQ(line("F205")->text(), QString());
        }
    }
}

// A date, amount or number is read as a clerk types it, over what the field shows; what
// is none is named with the field's caption when the field is left and stops the save,
// the typed text staying in the field for correcting.
TEST_P(Certificate, TypedDatesAmountsAndNumbersAreReadOrNamed)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    // A date, an amount and a number are stored and loaded again, so each field shows a value that
    // the typing replaces.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F726 = ?, F215 = ?, persnr2 = 7 WHERE persnr = 100"),
             {QDate(2024, 8, 15), db::moneyValue(Money::fromEuros(2345))});
    fktPerABLaden(100, 1); // the window shows the row so
    const QString date = QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ ein.");
    const QString amount = QStringLiteral("Bitte geben Sie einen Betrag wie 1.234,56 ein.");
    const QString number = QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
    // Dates: 311226, 1.2.26 and 2026-05-04 are read; the years 26 and 27 mean 2026 and 2027, but
    // 30 means 1930; a lone 3 takes the clock's month and year, giving 03.12.2026; impossible days
    // and words are named. Amounts: grouping and comma are read, a letter makes the text no
    // amount, and a negative amount gets its own message without a hint.
    const struct {
        const char *column;
        const char *typed;
        QVariant stored; // after the save; a refused entry leaves the row as it was
        QString caption; // empty: taken
        QString expected; // empty for a negative amount: refused as one
    } cases[] = {
        {"F726", "311226", QDate(2026, 12, 31), {}, {}},
        {"F726", "1.2.26", QDate(2026, 2, 1), {}, {}},
        {"F726", "15.1.27", QDate(2027, 1, 15), {}, {}},
        {"F726", "01.01.30", QDate(1930, 1, 1), {}, {}},
        {"F726", "3", QDate(2026, 12, 3), {}, {}},
        {"F726", "2026-05-04", QDate(2026, 5, 4), {}, {}},
        {"F726", "", QVariant(), {}, {}},
        {"F726", "31.02.2026", {}, QStringLiteral("Ggf. Datum der Abmahnung"), date},
        {"F726", "15.13.26", {}, QStringLiteral("Ggf. Datum der Abmahnung"), date},
        {"F726", "morgen", {}, QStringLiteral("Ggf. Datum der Abmahnung"), date},
        {"F801", "1.2.26", QDate(2026, 2, 1), {}, {}},
        {"F801", "32.1.26", {}, QStringLiteral("Wenn ja: am"), date},
        {"F215", "1.500,00", 1500.0, {}, {}},
        {"F215", "1500,5", 1500.5, {}, {}},
        {"F215", "", QVariant(), {}, {}},
        {"F215", "12,5o", {}, QStringLiteral("Betrag brutto"), amount},
        {"F86", "zwei", {}, QStringLiteral("Entgelt (Zeile 1)"), amount},
        {"F86", "-5", {}, QStringLiteral("Entgelt (Zeile 1)"), {}},
        {"F215", "-0,01", {}, QStringLiteral("Betrag brutto"), {}},
        {"persnr2", "4711", 4711, {}, {}},
        {"persnr2", "12a", {}, QStringLiteral("Personalnummer der früheren Beschäftigung"), number},
    };
    frmArbBesch *w = window();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.column), QLatin1String(c.typed)).toStdString());
        const QVariantMap before = row();
        QLineEdit *field = line(c.column);
        ASSERT_NE(field, nullptr);
        test::ScriptedPrompts prompts;
        // Into the field with a click, the shown value selected, typed over and left with Tab.
        click(field);
        ASSERT_TRUE(field->hasFocus());
        // Ctrl+A selects the shown value so the typed text replaces it; an empty case deletes it
        // instead.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (*c.typed)
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Tab);
        // Three outcomes: taken without a message, a negative amount named on one line, or an
        // invalid entry named with the hint for its kind after a carriage return.
        const QString refusal = c.caption.isEmpty()  ? QString()
                                : c.expected.isEmpty() ? QStringLiteral("Im Feld '%1' ist kein negativer Betrag zulässig.").arg(c.caption)
                                                       : QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.")
                                                             .arg(c.caption, QString::fromLatin1(c.typed));
        EXPECT_EQ(prompts.texts(), c.caption.isEmpty()    ? QStringList()
                                   : c.expected.isEmpty() ? QStringList{refusal}
                                                          : QStringList{refusal + QChar(13) + c.expected});
        prompts.messages.clear();
        // Only a taken entry reaches the save question; a refused one stops the save without
        // asking.
        if (c.caption.isEmpty())
            prompts.answer(MsgResult::Yes);
        fktPerABSpeichern(100, 1);
        // The stored value is read before the checks below, which depend on its kind.
        const QVariant stored = row().value(QString::fromLatin1(c.column).toLower());
        if (c.caption.isEmpty()) {
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        } else {
            // Nothing asked and nothing written; the typed text stays for correcting.
            EXPECT_EQ(prompts.texts(),
                      QStringList{refusal + QChar(13)
                                  + QStringLiteral("Die Arbeitsbescheinigung wird nicht gespeichert, bis die Eingabe "
                                                   "korrigiert ist.")});
            EXPECT_EQ(row(), before);
            EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(field->hasFocus());
            // No to the settle question drops the entry and shows the stored value again, so the
            // next case starts from the row as stored.
            prompts.answer(MsgResult::No); // the entry dropped: the window shows the row again
            EXPECT_TRUE(w->settleBeforeReading());
            // After dropping, the field no longer holds the refused text.
            EXPECT_NE(field->text(), QString::fromLatin1(c.typed));
        }
        // The expected kind decides the comparison: dates as dates, doubles as Money, other valid
        // values as int, and an invalid one as no value.
        if (!c.caption.isEmpty()) {
            // checked above: the row as before
        } else if (c.stored.metaType().id() == QMetaType::QDate) {
            EXPECT_EQ(db::dateOf(stored), c.stored.toDate());
        } else if (c.stored.metaType().id() == QMetaType::Double) {
            EXPECT_EQ(db::moneyOf(stored), Money::fromDouble(c.stored.toDouble()));
        } else if (c.stored.isValid()) {
            EXPECT_EQ(stored.toInt(), c.stored.toInt());
        } else {
            EXPECT_FALSE(vb::hasValue(stored)) << stored.toString().toStdString();
        }
        // Every scripted answer must have been used.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

// --- The sum --------------------------------------------------------------------------

TEST(CertificateSum, ShownAmountsAddUpExactly)
{
    // sumText rounds each amount to the cent before adding: 0,005 + 0,005 + 0,004 gives 0,01 +
    // 0,01 + 0,00 = 0,02, where the exact sum 0,014 would give 0,01. Empty text and Text are
    // skipped, so 1234,56 + 0,10 + 0,20 + 5 = 1239,86; no amounts give 0,00.
    const struct {
        QStringList amounts;
        QString sum;
    } cases[] = {
        {{QStringLiteral("1.234,56 €")}, QStringLiteral("1234,56")},
        {{QString(), QStringLiteral("Text"), QStringLiteral("1.234,56 €"), QStringLiteral("0,10"), QStringLiteral("0,20"),
          QStringLiteral("5")},
         QStringLiteral("1239,86")},
        {{}, QStringLiteral("0,00")},
        // A negative amount is refused by its field: the sum does not count it.
        {{QStringLiteral("-3,5 €"), QStringLiteral("1.000.000,01"), QStringLiteral("–100,50")}, QStringLiteral("1000000,01")},
        // Each row at the cent it is stored and shown with.
        {{QStringLiteral("3.456,78"), QStringLiteral("12.345,67"), QStringLiteral("0,005")}, QStringLiteral("15802,46")},
        {{QStringLiteral("0,005"), QStringLiteral("0,005"), QStringLiteral("0,004")}, QStringLiteral("0,02")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(arbbesch::sumText(c.amounts), c.sum) << c.amounts.join('|').toStdString();
}

// Button 3 writes the sum of the shown pay rows into F169 only in the window; saving stores it.
TEST_P(Certificate, SumButtonWritesTheShownAmountsIntoTheSumField)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    line("F86")->setText(QStringLiteral("1.234,56 €"));
    line("F89")->setText(QStringLiteral("Text"));
    line("F158")->setText(QStringLiteral("0,44"));
    // F1780 is no pay row, so its 100,00 € stays out: 1.234,56 + 0,44 = 1235,00, with Text
    // skipped.
    line("F1780")->setText(QStringLiteral("100,00 €")) ; // not a pay row
    click(window()->ctlComButton(3));
    EXPECT_EQ(line("F169")->text(), QStringLiteral("1235,00"));
    EXPECT_FALSE(row().value(QStringLiteral("f169")).isValid()) << "written on saving only";
    test::ScriptedPrompts prompts;
    // The sum skips a text that is no amount, but the save does not drop it unnamed.
    fktPerABSpeichern(100, 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld 'Entgelt (Zeile 2)': „Text“.\r"
                                                          "Die Arbeitsbescheinigung wird nicht gespeichert, bis die "
                                                          "Eingabe korrigiert ist.")});
    EXPECT_FALSE(row().value(QStringLiteral("f169")).isValid());
    // With the text removed the save goes through, stores 1235 € and shows it formatted.
    line("F89")->clear();
    prompts.answer(MsgResult::Yes);
    fktPerABSpeichern(100, 1);
    EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f169"))), Money::fromEuros(1235));
    EXPECT_EQ(line("F169")->text(), QStringLiteral("1.235,00 €"));
}

// The sum saved and printed is the sum of the rows, whatever the sum field showed or the
// row held before: a save takes the rows as edited, a printout the rows as stored.
TEST_P(Certificate, SavedAndPrintedSumIsTheSumOfTheRows)
{
    printable();
    person(100, {{"ein", QDate(2025, 4, 1)}, {"aus", QDate(2026, 11, 30)}});
    fktPerABLaden(100, 1);
    // The rows 30000 and 26895 would add up to 56895, but F169 holds 65400, so any sum taken from
    // the field rather than from the rows shows at once.
    const auto stale = [this] {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F86 = ?, F89 = ?, F169 = ? WHERE persnr = 100"),
                 {db::moneyValue(Money::fromEuros(30000)), db::moneyValue(*Money::parse(QStringLiteral("26895"))),
                  db::moneyValue(Money::fromEuros(65400))});
    };
    stale();
    fktPerABLaden(100, 1);
    // The window shows the stale 65400 of F169 as loaded.
    EXPECT_EQ(line("F169")->text(), Money::fromEuros(65400).toString());

    // With F89 edited, the saved sum is 30000 + 20000,50 = 50000,50.
    line("F89")->setText(QStringLiteral("20.000,50"));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktPerABSpeichern(100, 1);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    const Money edited = *Money::parse(QStringLiteral("50000,50"));
    // The stored sum and the field both show 50000,50.
    EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f169"))), edited);
    EXPECT_EQ(line("F169")->text(), edited.toString());

    // A printout prints the row as stored and writes nothing into it.
    stale();
    // The printed EntgeltSumme is the stored 65400,00, and F169 is left as stored.
    const QString path = fktPerABDrucken(100, 1);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(pdf::fieldValues(path).value(QStringLiteral("EntgeltSumme")), QStringLiteral("65400,00"));
    EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f169"))), Money::fromEuros(65400));
}

// Amounts are stored as their fields show them, at the cent (half up), and the sum is the
// sum of those cents; the printout prints rows and sum as stored and leaves the sum.
TEST_P(Certificate, AmountsAreStoredAtTheCentAndPrintedAsStored)
{
    printable();
    person(100, {{"ein", QDate(2025, 4, 1)}, {"aus", QDate(2026, 11, 30)}});
    fktPerABLaden(100, 1);
    // 0,005 rounds up to 0,01 and 1.000,004 down to 1000,00; the sum takes only the pay rows,
    // 3456,78 + 12345,67 + 0,01 = 15802,46, and not F215.
    const std::pair<const char *, const char *> typed[] = {
        {"F86", "3.456,78"}, {"F89", "12.345,67"}, {"F92", "0,005"}, {"F215", "1.000,004"}};
    for (const auto &[column, amount] : typed)
        line(column)->setText(QString::fromLatin1(amount));
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktPerABSpeichern(100, 1);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    const std::pair<const char *, const char *> stored[] = {
        {"f86", "3456,78"}, {"f89", "12345,67"}, {"f92", "0,01"}, {"f215", "1000"}, {"f169", "15802,46"}};
    const auto storedAsShown = [&] {
        const QVariantMap r = row();
        for (const auto &[column, amount] : stored)
            EXPECT_EQ(db::moneyOf(r.value(QString::fromLatin1(column))), Money::parse(QString::fromLatin1(amount))) << column;
    };
    storedAsShown();
    // The field shows the stored 0,01 €, and the sum is formatted.
    EXPECT_EQ(line("F92")->text(), QStringLiteral("0,01 €"));
    EXPECT_EQ(line("F169")->text(), QStringLiteral("15.802,46 €"));

    test::ScriptedPrompts prompts;
    // Button 2 prints without a message and changes no stored amount; the flattened PDF's text
    // must show each amount, and the sum after Summe.
    click(window()->ctlComButton(2));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    storedAsShown();
    const QString path = zypdf::shownFile();
    // zypdf::shownFile gives the file the viewer shows; a flattened copy of it is made so the
    // printed text can be read.
    ASSERT_FALSE(path.isEmpty());
    const QString flat = database->folder() + QStringLiteral("/flat.pdf");
    pdf::flattenCopy(path, flat);
    const QString printed = test::pdfText(flat);
    for (const char *seen : {"3456,78\\s", "12345,67\\s", "\\s0,01\\s", "Summe\\s+15802,46\\s"})
        EXPECT_TRUE(printed.contains(QRegularExpression(QString::fromLatin1(seen)))) << seen << "\n" << printed.toStdString();
}

// The printout is of the row as stored: edits not yet saved are asked for first (Ja
// saves and prints them, Nein drops them and prints the row, Abbrechen prints nothing),
// and a field holding what it cannot take is named and nothing is printed or stored.
TEST_P(Certificate, PrintingSettlesWhatTheWindowHoldsFirst)
{
    const QString archive = printable();
    person(100, {{"ein", QDate(2025, 4, 1)}, {"aus", QDate(2026, 11, 30)}});
    // Printouts of employee 100 land here; each case counts only the files that are new after it.
    const QString folder = archive + QStringLiteral("/MITARBEITER/000001/00000100/ARBEITSBESCHEINIGUNGEN");
    const QString notSaved = QStringLiteral("Die Arbeitsbescheinigung wird nicht gespeichert, bis die Eingabe korrigiert ist.");
    // Each case stores 1000 in F89 and F169, types into F89 and answers the save question: Ja
    // prints and stores the typed amount, Nein prints the stored 1000, Abbrechen prints nothing,
    // and a negative amount is named before anything is printed or stored.
    const struct {
        const char *name;
        const char *typed; // into F89
        MsgResult answer;
        QStringList messages; // after "Änderungen speichern?"
        const char *printed;  // Entgelt2 and the sum printed; nullptr: nothing printed
        const char *storedF89;
    } cases[] = {
        {"Ja", "20.000,50", MsgResult::Yes, {}, "20000,50", "20000,50"},
        {"Nein", "20.000,50", MsgResult::No, {}, "1000,00", "1000"},
        {"Abbrechen", "20.000,50", MsgResult::Cancel, {}, nullptr, "1000"},
        {"a refused amount", "–100,50", MsgResult::Yes,
         {QStringLiteral("Im Feld 'Entgelt (Zeile 2)' ist kein negativer Betrag zulässig.") + QChar(13) + notSaved}, nullptr,
         "1000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F89 = ?, F169 = ? WHERE persnr = 100"),
                 {db::moneyValue(Money::fromEuros(1000)), db::moneyValue(Money::fromEuros(1000))});
        {
            test::ScriptedPrompts dropping; // what a case before left in the window
            dropping.answer(MsgResult::No);
            fktPerABLaden(100, 1);
        }
        const QStringList before = QDir(folder).entryList(QDir::Files);
        line("F89")->setText(QString::fromUtf8(c.typed));
        test::ScriptedPrompts prompts;
        prompts.answer(c.answer);
        click(window()->ctlComButton(2));
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")} + c.messages);
        // F89 and F169 as stored must both equal storedF89, since the sum is that one row.
        EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f89"))), Money::parse(QString::fromLatin1(c.storedF89)));
        EXPECT_EQ(db::moneyOf(row().value(QStringLiteral("f169"))), Money::parse(QString::fromLatin1(c.storedF89)))
            << "the sum of the rows";
        QStringList made = QDir(folder).entryList(QDir::Files);
        // Only files new in this case count; earlier cases' printouts stay in the folder.
        made.removeIf([&](const QString &f) { return before.contains(f); });
        if (!c.printed) {
            EXPECT_TRUE(made.isEmpty()) << "nothing printed";
            EXPECT_TRUE(window()->hasPendingEdits()) << "the entry stays";
            // The entry stays in the field: compared as an amount, and a refused one also letter
            // for letter.
            EXPECT_EQ(arbbesch::certificateAmount(line("F89")->text()), arbbesch::certificateAmount(QString::fromUtf8(c.typed)));
            if (!arbbesch::certificateAmount(QString::fromUtf8(c.typed))) {
                EXPECT_EQ(line("F89")->text(), QString::fromUtf8(c.typed)) << "a refused entry stays for correcting";
            }
            continue;
        }
        ASSERT_EQ(made.size(), 1);
        // Exactly one new file, whose fields show the printed amount in row 2 and as the sum.
        const QMap<QString, QString> values = pdf::fieldValues(folder + QLatin1Char('/') + made.first());
        EXPECT_EQ(values.value(QStringLiteral("Entgelt2")), QString::fromLatin1(c.printed));
        EXPECT_EQ(values.value(QStringLiteral("EntgeltSumme")), QString::fromLatin1(c.printed));
        // Afterwards the window shows the printed amount in its own format.
        EXPECT_EQ(line("F89")->text(), Money::parse(QString::fromLatin1(c.printed))->toString()) << "the window shows what was printed";
    }
}

// An employment's "bis" typed before its "von" is refused naming both, and nothing of the
// certificate is written; a period stored so and left as it is stops nothing.
TEST_P(Certificate, AnEmploymentEndingBeforeItBeginsIsNotSaved)
{
    person(100, {{"ein", QDate(2024, 3, 1)}, {"aus", QDate(2024, 9, 30)}});
    fktPerABLaden(100, 1);
    // F7/F8 is the current employment and F10/F11 the earlier one; a bis equal to its von is
    // taken.
    const struct {
        const char *from, *to;
        const char *typed; // into `to`
        bool refused;
    } cases[] = {
        {"F7", "F8", "01.01.2024", true},
        {"F10", "F11", "01.01.2019", true},
        {"F7", "F8", "01.03.2024", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        // Both periods are reset in order and F9 to alt, so a refused save shows as F9 staying
        // alt.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F7 = ?, F8 = ?, F10 = ?, F11 = ?, F9 = ? WHERE persnr = 100"),
                 {QDate(2024, 3, 1), QDate(2024, 9, 30), QDate(2020, 1, 1), QDate(2020, 12, 31), QStringLiteral("alt")});
        {
            test::ScriptedPrompts dropping; // the edits a case before could not save
            dropping.answer(MsgResult::No);
            fktPerABLaden(100, 1);
        }
        line("F9")->setText(QStringLiteral("Lagerist"));
        line(c.to)->setText(QString::fromLatin1(c.typed));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        fktPerABSpeichern(100, 1);
        const QVariantMap stored = row();
        if (c.refused) {
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Das Datum im Feld 'bis' liegt vor dem Datum im Feld 'von'.\r"
                                                                  "Die Arbeitsbescheinigung wird nicht gespeichert, bis die "
                                                                  "Eingabe korrigiert ist.")});
            EXPECT_EQ(text(stored, "F9"), QStringLiteral("alt"));
            EXPECT_EQ(line(c.to)->text(), QString::fromLatin1(c.typed)) << "the day stays for correcting";
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
            EXPECT_EQ(text(stored, "F9"), QStringLiteral("Lagerist"));
            EXPECT_EQ(dateText(stored, c.to), QString::fromLatin1(c.typed));
        }
    }
    // Stored out of order, and only another field edited: saved.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F7 = ?, F8 = ? WHERE persnr = 100"), {QDate(2024, 3, 1), QDate(2024, 1, 1)});
    fktPerABLaden(100, 1); // the last case saved everything
    line("F9")->setText(QStringLiteral("Fahrer"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    fktPerABSpeichern(100, 1);
    EXPECT_EQ(text(row(), "F9"), QStringLiteral("Fahrer"));
}

// --- The printout ---------------------------------------------------------------------

TEST(CertificateExtraFields, ValuesByHistoryRowAndSetting)
{
    // Keys go lower-case, like the rows the fixture reads.
    const auto h = [](QVariantMap m) {
        QVariantMap out;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out.insert(it.key().toLower(), it.value());
        return out;
    };
    const std::optional<QString> none;
    const QVariant west = QStringLiteral("W");
    // sv 1000 gives AV Ja-1 and RV Ja-2, 1111 the other way round, and 111 none; ttg A marks
    // Knappsch; BefristetBisX gives BefristetBis4's date, and nothing when Befristet is 0;
    // Vollzeit is Ja-2 for BeschAnt 0.5 and Ja-1 for none or 1; OstWest is Ja-1 for o and Ja-2 for
    // W or nothing; rv_nr falls back to the birth date; Z1von and Kundennummer give none.
    const struct {
        const char *field;
        QVariantMap history;
        QVariant setting73;
        std::optional<QString> value;
    } cases[] = {
        {"AV", h({{"sv", "1000"}}), west, QStringLiteral("Ja-1")},
        {"RV", h({{"sv", "1000"}}), west, QStringLiteral("Ja-2")},
        {"AV", h({{"sv", "1111"}}), west, QStringLiteral("Ja-2")},
        {"RV", h({{"sv", "1111"}}), west, QStringLiteral("Ja-1")},
        {"AV", h({{"sv", "111"}}), west, none},
        {"RV", h({{"sv", "111"}}), west, none},
        {"Knappsch", h({{"ttg", "A"}}), west, QStringLiteral("Ja")},
        {"Knappsch", h({{"ttg", "G"}}), west, none},
        {"BefristetBisX", h({{"Befristet", 1}, {"BefristetBis2", QDate(2026, 3, 31)}, {"BefristetBis4", QDate(2026, 9, 30)}}),
         west, QStringLiteral("30.09.2026")},
        {"BefristetBisX", h({{"Befristet", 0}, {"BefristetBis2", QDate(2026, 3, 31)}}), west, none},
        {"BefristetEin", h({{"Befristet", 1}, {"ein", QStringLiteral("2025-04-01")}}), west, QStringLiteral("01.04.2025")},
        {"BefristetSchr", h({{"Befristet", 1}}), west, QStringLiteral("Ja-1")},
        {"BefristetSchr", h({{"Befristet", 0}}), west, none},
        {"Vollzeit", h({{"BeschAnt", 0.5}}), west, QStringLiteral("Ja-2")},
        {"Vollzeit", h({}), west, QStringLiteral("Ja-1")},
        {"Vollzeit", h({{"BeschAnt", 1}}), west, QStringLiteral("Ja-1")},
        {"OstWest", h({}), QStringLiteral("o"), QStringLiteral("Ja-1")},
        {"OstWest", h({}), west, QStringLiteral("Ja-2")},
        {"OstWest", h({}), QVariant(), QStringLiteral("Ja-2")},
        {"rv_nr", h({{"rv_nr", "12345678A123"}, {"geb", QDate(1980, 5, 5)}}), west, QStringLiteral("12345678A123")},
        {"rv_nr", h({{"geb", QDate(1980, 5, 5)}}), west, QStringLiteral("05.05.1980")},
        {"ZeitenOhneEntgelt", h({}), west, QStringLiteral("Ja-2")},
        {"Z1von", h({}), west, none},
        {"Kundennummer", h({}), west, none},
    };
    // setting73 is the value of settings row 73 that OstWest reads.
    for (const auto &c : cases)
        EXPECT_EQ(arbbesch::extraFieldValue(QString::fromLatin1(c.field), c.history, c.setting73), c.value)
            << c.field << " " << c.setting73.toString().toStdString();
}

// The print button and function: the filled form in the archive, the fields filled from the
// employee's history and settings, and what stops a printout.
TEST_P(Certificate, PrintoutFillsTheArchivedFormAndNeedsAnExit)
{
    const QString archive = printable();
    const QString install = database->folder() + QStringLiteral("/install");
    // Settings row 73 set to o makes OstWest Ja-1 on the printout.
    allg.fktPsySet(73, 1, QStringLiteral("o"));
    person(100, {{"ein", QDate(2025, 4, 1)}, {"aus", QDate(2026, 11, 30)}, {"geb", QDate(1980, 5, 5)},
                 {"sv", QStringLiteral("1000")}, {"ttg", QStringLiteral("A")}, {"Befristet", 1},
                 {"BefristetBis2", QDate(2026, 3, 31)}, {"BefristetBis4", QDate(2026, 11, 30)}, {"BeschAnt", 0.5},
                 {"beruf1", QStringLiteral("Lagerist")}});
    person(101, {{"ein", QDate(2025, 4, 1)}, {"vorname", QStringLiteral("Hans")}});
    // The certificate is loaded and then given a period and an amount before the printout.
    fktPerABLaden(100, 1);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblArbBesch SET F85 = ?, F86 = ?, F169 = ? WHERE persnr = 100"),
             {QStringLiteral("01.11.2026-30.11.2026"), db::moneyValue(*Money::parse(QStringLiteral("1234,56"))),
              db::moneyValue(*Money::parse(QStringLiteral("1234,56")))});
    // repContent holds a Name from before; the printed Name must still be the employee's.
    session().repContent = QList<RepParams>{RepParams{QStringLiteral("Name"), QStringLiteral("von früher")}};

    test::ScriptedPrompts prompts;
    QTest::mouseClick(window()->ctlComButton(2), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    const QString folder = archive + QStringLiteral("/MITARBEITER/000001/00000100/ARBEITSBESCHEINIGUNGEN");
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The file name carries the employee and branch numbers and the fixed clock, 14122026.093005;
    // a second printout at the same clock gets -2.
    ASSERT_EQ(files, QStringList{QStringLiteral("ABBMA00000100.000001.14122026.093005.PDF")});
    const QString path = folder + QLatin1Char('/') + files[0];
    // The viewer shows the new file.
    EXPECT_EQ(zypdf::shownFile(), path);
    EXPECT_EQ(fktPerABDrucken(QStringLiteral("100"), QStringLiteral("1")), folder + QStringLiteral("/ABBMA00000100.000001.14122026.093005-2.PDF"))
        << "every printout is a new file";

    const QMap<QString, QString> values = pdf::fieldValues(path);
    // RVNummer is the birth date, because no insurance number is stored; AV and RV come from sv
    // 1000, Knappschaft from ttg A, and BefristetBis from BefristetBis4.
    const std::pair<const char *, const char *> expected[] = {
        {"Name", "Weiß"},                {"Vorname", "Jürgen"},          {"ZuletztAls", "Lagerist"},
        {"BeschBis", "30.11.2026"},      {"Zeitraum1", "01.11.2026-30.11.2026"}, {"Entgelt1", "1234,56"},
        {"EntgeltSumme", "1234,56"},    {"Beschaeftigungsort", "Köln"}, {"Hinweis", "Beträge in € brutto"},
        {"RVNummer", "05.05.1980"},      {"ZeitenOhneEntgelt", "Ja-2"},  {"AV", "Ja-1"},
        {"RV", "Ja-2"},                  {"Knappschaft", "Ja"},          {"BefristetBis", "30.11.2026"},
        {"BefristetEin", "01.04.2025"},  {"BefristetSchriftlich", "Ja-1"}, {"Vollzeit", "Ja-2"},
        {"OstWest", "Ja-1"},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(values.value(QString::fromLatin1(field)), QString::fromUtf8(value)) << field;
    const QString flat = database->folder() + QStringLiteral("/flat.pdf");
    pdf::flattenCopy(path, flat);
    // The flattened text must show the values as printed letters, not only in form fields.
    const QString printed = test::pdfText(flat);
    for (const char *seen : {"Weiß", "Jürgen", "Beträge in € brutto", "1234,56", "01.11.2026-30.11.2026", "05.05.1980"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(seen))) << seen;

    // No exit date: no file, no message.
    EXPECT_EQ(fktPerABDrucken(101, 1), QString());
    // Employee 101 has no exit: an empty path, no message, and not even the employee's archive
    // folder.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/MITARBEITER/000001/00000101")));
    // A number that is not numeric also gives an empty path.
    EXPECT_EQ(fktPerABDrucken(QStringLiteral("abc"), 1), QString());

    // Without the template's file nothing is made.
    ASSERT_TRUE(QFile::remove(install + QStringLiteral("/Formulare/") + demo::certificateTemplateName()));
    // The missing template gives an empty path, and its message is the last one.
    EXPECT_EQ(fktPerABDrucken(100, 1), QString());
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Die Datei für das Basisformular existiert nicht."));
    // The two earlier printouts stay; the failed one adds no file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// "Arb.-Besch." of the master record opens the certificate of the leaver shown; the
// demo's payroll files for leavers give the year of pay.
TEST_P(Certificate, MasterRecordButtonAndTheDemoLeaversPayroll)
{
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_8")));
    person(100, {{"ein", QDate(2020, 3, 1)}, {"aus", QDate(2021, 6, 16)}, {"stdlohn", 12.5},
                 {"beruf1", QStringLiteral("Lagerist")}});
    demo::writeLeaverPayroll(conn, payroll);
    personnel().bolPersReady = true;
    frmPersonal *form = frmPersonal::instance();
    QPushButton *button = form->ctlComButton(8);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Arb.-Besch."));
    // fktPerPNr shows employee 100 in the master record, whose button 8 then opens the
    // certificate.
    fktPerPNr(QStringLiteral("100"), QStringLiteral("1"));
    button->click();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(line("F7")->text(), QStringLiteral("01.03.2020"));
    EXPECT_EQ(line("F9")->text(), QStringLiteral("Lagerist"));

    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    click(window()->ctlComButton(0));
    // Only the overwrite question is asked.
    EXPECT_EQ(prompts.messages.size(), 1u) << prompts.texts().join('|').toStdString();
    const QStringList table = payTable(row());
    // Exit 16.06.2021: rows 0 to 11 are July 2020 to June 2021, the last cut at the exit, each at
    // the demo's 2.000,00 €; row 12 stays empty.
    for (int k = 0; k < 12; ++k) {
        const QDate m = QDate(2020, 7, 1).addMonths(k);
        const QDate last = k == 11 ? QDate(2021, 6, 16) : QDate(m.year(), m.month(), m.daysInMonth());
        EXPECT_EQ(table[k], QStringLiteral("%1|2.000,00 €|").arg(span(m, last))) << k;
    }
    EXPECT_EQ(table[12], QStringLiteral("||"));
    EXPECT_EQ(line("F86")->text(), QStringLiteral("2.000,00 €"));
}

// A leaver's name from anywhere in Europe prints letter for letter on the certificate,
// beside umlauts and the euro sign.
TEST_P(Certificate, EveryLetterOfTheNamePrints)
{
    printable();
    // The first name mixes letters of several European alphabets, and the printout must keep each
    // one.
    person(100, {{"name", QStringLiteral("Jurić")}, {"vorname", QStringLiteral("Łukasz Şahin-Őrs Řezníček")},
                 {"ein", QDate(2025, 4, 1)}, {"aus", QDate(2026, 11, 30)}, {"beruf1", QStringLiteral("Schweißer")}});
    fktPerABLaden(100, 1);
    test::ScriptedPrompts prompts;
    const QString path = fktPerABDrucken(QStringLiteral("100"), QStringLiteral("1"));
    ASSERT_FALSE(path.isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(pdf::fieldValues(path).value(QStringLiteral("Vorname")), QStringLiteral("Łukasz Şahin-Őrs Řezníček"));
    const QString flat = database->folder() + QStringLiteral("/flat.pdf");
    pdf::flattenCopy(path, flat);
    const QString printed = test::pdfText(flat);
    // The flattened text, not only the field value, must hold every letter, the job's ß, the euro
    // sign and the town.
    for (const char *seen : {"Jurić", "Łukasz Şahin-Őrs Řezníček", "Schweißer", "Beträge in € brutto", "Köln"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(seen))) << seen << "\n" << printed.toStdString();
}

// Each TEST_P of Certificate runs once for every engine test::engines() lists, named by
// test::engineName; the two plain TESTs run once.
INSTANTIATE_TEST_SUITE_P(Engines, Certificate, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
