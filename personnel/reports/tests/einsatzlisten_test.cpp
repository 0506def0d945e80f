#include "common/session.h"
#include "common/tempdb.h"
#include "common/zeitraum/datensatz.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einsatzlisten.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace zy;

namespace {

QVariant open() { return QVariant(QMetaType::fromType<QDate>()); }

// The record-range dialog's answers: "aktuellen", "alle", "von - bis" with two texts, or
// closed without "Weiter".
enum class Range { Current, All, FromTo, Closed };

// Branch 1 in January 2006. Employee 501 works on order 21 from September 2005 to
// Wednesday 4 January, on order 22 from 16 to 18 January and on order 24 from Thursday
// 26 to Friday 27 January; the week rows of order 21 hold meal allowance counts for
// week 52 and week 1 (past the third month, so the correction would turn them taxable);
// January is settled by week 1's summary row, so both stay as recorded. 502 leaves on
// 10 January, 503 enters on 20 January, 504 left in 2005, 505 works in branch 2.
class AssignmentLists : public ListTest {
protected:
    void SetUp() override
    {
        openAt(QDate(2024, 12, 13));
        ASSERT_FALSE(HasFatalFailure());
        person(501, 1, d(2005, 6, 1), open(), 99, "TK");
        person(502, 1, d(2005, 1, 1), d(2006, 1, 10), 1, "TK");
        person(503, 1, d(2006, 1, 20), open(), 1, "TK");
        person(504, 1, d(2004, 1, 1), d(2005, 6, 30), 1, "TK");
        person(505, 2, d(2005, 1, 1), open(), 1, "TK");
        test::insertRow(conn, "Staaten", {{"staat", 1}, {"staat_tx", QStringLiteral("deutsch")}});
        test::insertRow(conn, "Krankenkassen", {{"kk", QStringLiteral("TK")}, {"kkBezeichn", QStringLiteral("Techniker")}});
        test::insertRow(conn, "tblDebit", {{"nr", 100}, {"gruppe", 1}, {"bez", QStringLiteral("Bau AG")},
                                           {"bez2", QStringLiteral("Niederlassung Süd")}});
        test::insertRow(conn, "Kostenstellen", {{"KSt", 7}, {"Beschreibung", QStringLiteral("Verwaltung")}});
        order("Auftrage", 21, 501, 1, d(2005, 9, 1), d(2006, 1, 4), "Halle 1", 100);
        order("Auftrage", 22, 501, 1, d(2006, 1, 16), d(2006, 1, 18), "Lager", 200); // no customer row
        order("Auftrage", 23, 505, 2, d(2006, 1, 2), open(), "Anderswo", 100);
        order("Auftrage", 24, 501, 1, d(2006, 1, 26), d(2006, 1, 27), "Baustelle", 100); // Thursday to Friday
        order("tblIntUeberl", 31, 501, 1, d(2006, 1, 10), d(2006, 1, 12), "Büro", 7);
        week(21, 52, {1.0, 2.0, 4.0, QVariant(), 1.0, 0.0, QVariant()}, 0);
        week(21, 1, {3.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, 0);
        week(0, 1, {}, 1); // week 1 is settled
    }
    void TearDown() override
    {
        frmDatensatz::setRunner(nullptr);
        ListTest::TearDown();
    }
    void person(int nr, int fil, const QDate &ein, const QVariant &aus, int staat, const char *kk)
    {
        test::insertRow(conn, "tblPers",
                        {{"persnr", nr}, {"Fil", fil}, {"name", QStringLiteral("N%1").arg(nr)}, {"vorname", "V"},
                         {"gebname", "G"}, {"adresse", "Weg 1"}, {"plz", "12345"}, {"ort", "Ort"},
                         {"rv_nr", "12345678A123"}, {"ein", ein}, {"aus", aus}, {"staat", staat},
                         {"kk", QString::fromLatin1(kk)}});
    }
    void order(const char *table, int id, int persnr, int fil, const QDate &start, const QVariant &end,
               const char *arbort, int nrOrKst)
    {
        QVariantMap row{{"ID", id},   {"FilA", 1}, {"persnr", persnr}, {"Fil", fil}, {"start", start}, {"ende", end},
                        {"arbort", QString::fromUtf8(arbort)}, {"arbbereich", "Montage"}, {"gruppe", 1}};
        row.insert(qstrcmp(table, "Auftrage") == 0 ? QStringLiteral("nr") : QStringLiteral("KSt"), nrOrKst);
        test::insertRow(conn, table, row);
    }
    // A week row of employee 501 in January 2006 with the seven figures in list order
    // (02, 16, 17, 18, 03, 31, 34).
    void week(int id, int kw, const QVariantList &figures, int settled)
    {
        static const char *const names[] = {"ANleist02_anz", "ANleist16_anz", "ANleist17_anz", "ANleist18_anz",
                                            "ANleist03_anz", "ANleist31_anz", "ANleist34_anz"};
        QVariantMap row{{"persnr", 501}, {"Fil", 1}, {"Jahr", 2006}, {"Monat", 1}, {"kw", kw},
                        {"ID", id},      {"FilA", 1}, {"Abgerechnet", settled}};
        for (int i = 0; i < figures.size(); ++i)
            row.insert(QString::fromLatin1(names[i]),
                       figures[i].isValid() ? figures[i] : QVariant(QMetaType::fromType<double>()));
        test::insertRow(conn, "tblStd", row);
    }
    void answerRange(Range range, const char *von = "", const char *bis = "")
    {
        frmDatensatz::setRunner([=](frmDatensatz &dialog) {
            if (range == Range::Closed)
                return;
            if (range == Range::All)
                dialog.optAlle()->setChecked(true);
            if (range == Range::FromTo) {
                dialog.optVonBis()->setChecked(true);
                dialog.von()->setText(QString::fromLatin1(von));
                dialog.bis()->setText(QString::fromLatin1(bis));
            }
            dialog.Command1()->click();
        });
    }
    static QString figure(const QVariant &v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()); }
    // tblStdTemp as "persnr d01-d02 kst Einsatz [figures]", in the order written.
    QStringList stdRows()
    {
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Result r = db::exec(temp, QStringLiteral("SELECT persnr, d01, d02, kst, Einsatz, ANleist02, ANleist16, "
                                                     "ANleist17, ANleist18, ANleist03, ANleist31, ANleist34 "
                                                     "FROM tblStdTemp ORDER BY rowid"));
        QStringList out;
        while (r.next()) {
            QString row = QStringLiteral("%1 %2-%3 %4 %5")
                              .arg(db::value(r, 0).toInt())
                              .arg(db::dateOf(db::value(r, 1)).toString(QStringLiteral("dd.MM.")),
                                   db::dateOf(db::value(r, 2)).toString(QStringLiteral("dd.MM.")))
                              .arg(db::value(r, 3).toInt())
                              .arg(db::value(r, 4).toString());
            QStringList figures;
            for (int c = 5; c < 12; ++c)
                figures << figure(db::value(r, c));
            if (figures != QStringList(7, QStringLiteral("-")))
                row += QLatin1Char(' ') + figures.join(QLatin1Char(','));
            out << row;
        }
        return out;
    }
    QString tempCount(const char *table)
    {
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        return db::scalar(temp, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toString();
    }
};

// The rows of the first weeks of 2006: the year starts with week 52 on Sunday 1 January;
// a gap before the piece that ends on Wednesday; gaps on both sides of a piece in the
// middle of a week, both before it; weeks without assignment; the figures of the
// settled month; a piece without week row has no figures.
const QStringList kJanuary501{
    "501 01.01.-01.01. 1 Halle 1 1,2,4,0,1,0,0",
    "501 05.01.-08.01. 4 Kein Einsatz",
    "501 02.01.-04.01. 3 Halle 1 3,0,0,0,0,0,0",
    "501 09.01.-15.01. 7 Kein Einsatz",
    "501 19.01.-22.01. 4 Kein Einsatz",
    "501 16.01.-18.01. 3 Lager",
    "501 23.01.-25.01. 3 Kein Einsatz",
    "501 28.01.-29.01. 2 Kein Einsatz",
    "501 26.01.-27.01. 2 Baustelle",
    "501 30.01.-31.01. 2 Kein Einsatz",
};
const QStringList kPieces501{
    "501 01.01.-01.01. 1 Halle 1 1,2,4,0,1,0,0",
    "501 02.01.-04.01. 3 Halle 1 3,0,0,0,0,0,0",
    "501 16.01.-18.01. 3 Lager",
    "501 26.01.-27.01. 2 Baustelle",
};

TEST_P(AssignmentLists, ModesAndRecordRanges)
{
    const struct Case {
        const char *name;
        int mode;
        const char *period;
        Range range;
        const char *von, *bis;
        QStringList rows; // empty: "Keine Mitarbeiter vorhanden."
        const char *entry;
        int moreRows = 0; // rows after these (the year's later weeks)
    } cases[] = {
        {"month with gaps", 2, "01/2006", Range::Current, "", "", kJanuary501, "Monat: 01/2006"},
        {"month without gaps", 3, "01/2006", Range::Current, "", "", kPieces501, "Monat: 01/2006"},
        {"year without gaps", 1, "2006", Range::Current, "", "", kPieces501, "Jahr: 2006"},
        // 57 segments from February to December, each a gap.
        {"year with gaps", 0, "2006", Range::Current, "", "", kJanuary501, "Jahr: 2006", 57},
        {"closed dialog: the employee shown", 3, "01/2006", Range::Closed, "", "", kPieces501, "Monat: 01/2006"},
        {"all: the active employees of the branch, a leaver and an entrant", 2, "01/2006", Range::All, "", "",
         kJanuary501 + QStringList{"502 01.01.-01.01. 1 Kein Einsatz", "502 02.01.-08.01. 7 Kein Einsatz",
                                   "502 09.01.-10.01. 2 Kein Einsatz", "503 20.01.-22.01. 3 Kein Einsatz",
                                   "503 23.01.-29.01. 7 Kein Einsatz", "503 30.01.-31.01. 2 Kein Einsatz"},
         "Monat: 01/2006"},
        {"from 0 to a number: that employee", 3, "01/2006", Range::FromTo, "0", "501", kPieces501, "Monat: 01/2006"},
        {"a range, active or not", 2, "01/2006", Range::FromTo, "502", "504",
         {"502 01.01.-01.01. 1 Kein Einsatz", "502 02.01.-08.01. 7 Kein Einsatz", "502 09.01.-10.01. 2 Kein Einsatz",
          "503 20.01.-22.01. 3 Kein Einsatz", "503 23.01.-29.01. 7 Kein Einsatz", "503 30.01.-31.01. 2 Kein Einsatz"},
         "Monat: 01/2006"},
        {"from above to", 2, "01/2006", Range::FromTo, "503", "502", {}, nullptr},
        {"another branch's number", 2, "01/2006", Range::FromTo, "0", "505", {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromLatin1(c.period));
        answerRange(c.range, c.von, c.bis);
        fktPerEinsatzliste(QStringLiteral("501"), 1, c.mode);
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].title, QString::fromUtf8(c.mode >= 2 ? "Einsatzliste für Monat:" : "Einsatzliste für Jahr:"));
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(host.requests.empty());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine Mitarbeiter vorhanden."));
            continue;
        }
        EXPECT_TRUE(prompts.messages.empty());
        const QStringList rows = stdRows();
        EXPECT_EQ(rows.mid(0, c.rows.size()), c.rows);
        EXPECT_EQ(rows.size(), c.rows.size() + c.moreRows);
        if (c.moreRows) {
            EXPECT_EQ(rows.last(), QStringLiteral("501 25.12.-31.12. 7 Kein Einsatz"));
        }
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const auto &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("repEinsatzliste"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        ASSERT_EQ(r.handOff.repContent.size(), 1);
        EXPECT_EQ(r.handOff.repContent[0].strParField.toString(), QStringLiteral("Jahr"));
        EXPECT_EQ(r.handOff.repContent[0].strParValue.toString(), QString::fromLatin1(c.entry));
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    }
    // Every week of the settled month kept its tax-free count, also week 52 without a
    // summary row of its own.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ANleist02_anz FROM Zy.tblStd WHERE kw = 1 AND ID = 21")).toDouble(), 3.0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ANleist02_anz FROM Zy.tblStd WHERE kw = 52")).toDouble(), 1.0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ANleist16_anz FROM Zy.tblStd WHERE kw = 52")).toDouble(), 2.0);
}

// The month list with gaps as printed and read back: per row its days, its place (the
// order's work place, "Kein Einsatz" for a gap) and the week's allowances as amounts, in
// the order the list writes the rows.
TEST_P(AssignmentLists, PrintedMonthListReadsBack)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("01/2006"));
    answerRange(Range::Current);
    fktPerEinsatzliste(QStringLiteral("501"), 1, 2);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    ASSERT_TRUE(host.requests[0].renderError.isEmpty()) << host.requests[0].renderError.toStdString();
    const QString text = test::pdfText(host.requests[0].pdfPath);
    for (const char *caption : {"Von", "Bis", "Tage", "Einsatzort", "VMA stfr.", "VMA stpfl.", "FG stfr.", "ÜN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    QStringList rows;
    static const QRegularExpression span(QStringLiteral(R"((\d\d\.\d\d\.2006) +(\d\d\.\d\d\.2006) +(.*)$)"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = span.match(line); m.hasMatch())
            rows << m.captured(1).left(6) + QLatin1Char('-') + m.captured(2).left(6) + QLatin1Char(' ')
                        + m.captured(3).simplified();
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("01.01.-01.01. 1 Halle 1 1,00 € 2,00 € 0,00 € 4,00 € 0,00 € 0,00 € 1,00 €"),
                        QStringLiteral("05.01.-08.01. 4 Kein Einsatz"),
                        QStringLiteral("02.01.-04.01. 3 Halle 1 3,00 € 0,00 € 0,00 € 0,00 € 0,00 € 0,00 € 0,00 €"),
                        QStringLiteral("09.01.-15.01. 7 Kein Einsatz"),
                        QStringLiteral("19.01.-22.01. 4 Kein Einsatz"),
                        QStringLiteral("16.01.-18.01. 3 Lager"),
                        QStringLiteral("23.01.-25.01. 3 Kein Einsatz"),
                        QStringLiteral("28.01.-29.01. 2 Kein Einsatz"),
                        QStringLiteral("26.01.-27.01. 2 Baustelle"),
                        QStringLiteral("30.01.-31.01. 2 Kein Einsatz"),
                    }))
        << text.toStdString();
}

// Printing the list first corrects the meal allowance past the third month, in every
// week of an open month; in a settled month (here by week 1's summary row) no week
// changes, also week 52, which has no summary row of its own.
TEST_P(AssignmentLists, TheCorrectionLeavesASettledMonth)
{
    const struct {
        const char *name;
        bool settled;
        QStringList rows;
        QStringList stored; // kw: ANleist02_anz ANleist16_anz of order 21
    } cases[] = {
        {"January open", false,
         {"501 01.01.-01.01. 1 Halle 1 0,3,4,0,1,0,0", "501 02.01.-04.01. 3 Halle 1 0,3,0,0,0,0,0"},
         {"1: 0 3", "52: 0 3"}},
        {"January settled", true,
         {"501 01.01.-01.01. 1 Halle 1 1,2,4,0,1,0,0", "501 02.01.-04.01. 3 Halle 1 3,0,0,0,0,0,0"},
         {"1: 3 -", "52: 1 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        week(21, 52, {1.0, 2.0, 4.0, QVariant(), 1.0, 0.0, QVariant()}, 0);
        week(21, 1, {3.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, 0);
        week(0, 1, {}, c.settled ? 1 : 0);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("01/2006"));
        answerRange(Range::Current);
        fktPerEinsatzliste(QStringLiteral("501"), 1, 3);
        host.serve();
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        EXPECT_EQ(stdRows().mid(0, 2), c.rows);
        QStringList stored;
        db::Result q = db::exec(conn, QStringLiteral("SELECT kw, ANleist02_anz, ANleist16_anz FROM Zy.tblStd "
                                                     "WHERE ID = 21 ORDER BY kw"));
        while (q.next()) {
            stored << QStringLiteral("%1: %2 %3").arg(db::value(q, 0).toInt()).arg(figure(db::value(q, 1)),
                                                                                 figure(db::value(q, 2)));
        }
        EXPECT_EQ(stored, c.stored);
    }
}

// A gap runs only over days of the employment, also in a week with an assignment: 502
// leaves on Tuesday 10 January after a day at "Tor 2" on Monday, 503 enters on Friday 20
// January and works at "Tor 3" on Saturday. The days of a person's rows add up to the
// days employed (10 and 12).
TEST_P(AssignmentLists, GapsKeepWithinTheEmployment)
{
    order("Auftrage", 26, 502, 1, d(2006, 1, 9), d(2006, 1, 9), "Tor 2", 100);
    order("Auftrage", 27, 503, 1, d(2006, 1, 21), d(2006, 1, 21), "Tor 3", 100);
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("01/2006"));
    answerRange(Range::FromTo, "502", "503");
    fktPerEinsatzliste(QStringLiteral("501"), 1, 2);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(stdRows(), (QStringList{"502 01.01.-01.01. 1 Kein Einsatz", "502 02.01.-08.01. 7 Kein Einsatz",
                                      "502 10.01.-10.01. 1 Kein Einsatz", "502 09.01.-09.01. 1 Tor 2",
                                      "503 20.01.-20.01. 1 Kein Einsatz", "503 22.01.-22.01. 1 Kein Einsatz",
                                      "503 21.01.-21.01. 1 Tor 3", "503 23.01.-29.01. 7 Kein Einsatz",
                                      "503 30.01.-31.01. 2 Kein Einsatz"}));
}

// The selection handed to the host names its period and gives the persons listed.
TEST_P(AssignmentLists, StatementForTheHost)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("01/2006"));
    answerRange(Range::All);
    fktPerEinsatzliste(501, 1, 3);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const auto &h = host.requests[0].handOff;
    EXPECT_EQ(h.sql, QStringLiteral("SELECT persnr, Fil, name, vorname, ein, aus FROM Zy.tblPers WHERE (Fil = ?) AND "
                                    "(ein <= ?) AND ((aus >= ?) OR (aus IS NULL)) ORDER BY persnr"));
    EXPECT_EQ(h.sqlValues, (QVariantList{1, d(2006, 1, 31), d(2006, 1, 1)}));
    db::Result q = db::exec(conn, h.sql, h.sqlValues);
    QList<int> persons;
    while (q.next())
        persons << db::value(q, 0).toInt();
    EXPECT_EQ(persons, (QList<int>{501, 502, 503}));
}

// The selection's assignments, week rows, correction and days are read by set
// statements: a branch's list runs as many statements as one employee's.
TEST_P(AssignmentLists, StatementsDoNotGrowWithPersons)
{
    QList<quint64> counts;
    for (Range range : {Range::Current, Range::All}) {
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("2006"));
        answerRange(range);
        const quint64 before = db::statementCount();
        fktPerEinsatzliste(501, 1, 0);
        counts << db::statementCount() - before;
        host.serve();
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    }
    // 501's year, 502's three segments up to 15 January, 503's sixty from 16 January
    EXPECT_EQ(stdRows().size(), kJanuary501.size() + 57 + 3 + 60);
    EXPECT_EQ(counts[0], counts[1]);
}

// Applicants shown, a personnel number that is no number, a cancelled prompt: nothing
// is asked further, nothing requested.
TEST_P(AssignmentLists, EndsSilently)
{
    const struct {
        const char *name;
        int personKind;
        QVariant persnr;
        bool cancel;
    } cases[] = {
        {"applicants", 1, 501, false},
        {"no number", 0, QStringLiteral("abc"), false},
        {"cancelled", 0, 501, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        personnel().personKind = quint8(c.personKind);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        if (c.cancel) {
            prompts.answerInput(std::nullopt);
            prompts.answerInput(std::nullopt);
        }
        bool asked = false;
        frmDatensatz::setRunner([&](frmDatensatz &) { asked = true; });
        fktPerEinsatzliste(c.persnr, 1, 0);
        fktPerESpiegel(c.persnr, 1, 0);
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.inputs.size(), c.cancel ? 2u : 0u);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(asked);
        EXPECT_TRUE(host.requests.empty());
    }
}

// An unknown mode is reported once under the list's name with its first step; nothing is
// asked or requested.
TEST_P(AssignmentLists, UnknownModeIsReported)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // no mail of the error report
    fktPerEinsatzliste(501, 1, 4);
    host.serve();
    EXPECT_TRUE(prompts.inputs.empty());
    EXPECT_TRUE(host.requests.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString report = prompts.messages[0].text;
    EXPECT_TRUE(report.contains(QStringLiteral("fktPerEinsatzliste"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Zeile: 25200"))) << report.toStdString();
}

// The chronological list mixes orders and transfers by start; the site list has orders
// only. The employee's data reaches every row, a nationality without catalogue row
// leaves its text empty.
TEST_P(AssignmentLists, OrderAndSiteLists)
{
    allg.fktPsySet(0, 1, QStringLiteral("Zeitarbeit GmbH"));
    allg.fktPsySet(2, 1, QStringLiteral("Hauptstraße 5"));
    allg.fktPsySet(3, 1, QStringLiteral("50667"));
    allg.fktPsySet(4, 1, QStringLiteral("Köln"));
    const struct {
        const char *name;
        int type;
        const char *report;
        QStringList rows;
    } cases[] = {
        {"chronological", 0, "repAuftragsliste",
         {"21 01.09.2005 Halle 1 100 Bau AG/Niederlassung Süd", "31 10.01.2006 Büro 7 Verwaltung/",
          "22 16.01.2006 Lager 200 /", "24 26.01.2006 Baustelle 100 Bau AG/Niederlassung Süd"}},
        {"sites", 1, "repBaustellenliste",
         {"21 01.09.2005 Halle 1 100 Bau AG/Niederlassung Süd", "22 16.01.2006 Lager 200 /",
          "24 26.01.2006 Baustelle 100 Bau AG/Niederlassung Süd"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("2006"));
        session().repQuery = QStringLiteral("vorher");
        session().sql = QStringLiteral("vorher");
        fktPerESpiegel(QStringLiteral("501"), QStringLiteral("1"), c.type);
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_TRUE(prompts.messages.empty());

        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Result t = db::exec(temp, QStringLiteral("SELECT ID, Start, arbort, nr, bez, bez2, persnr, name, vorname, "
                                                     "gebname, adresse, plz, ort, rv_nr, staat_tx, kk, ein, aus, "
                                                     "arbbereich, gruppe FROM tblPTemp ORDER BY rowid"));
        QStringList rows;
        while (t.next()) {
            rows << QStringLiteral("%1 %2 %3 %4 %5/%6")
                        .arg(db::value(t, 0).toInt())
                        .arg(db::dateOf(db::value(t, 1)).toString(QStringLiteral("dd.MM.yyyy")),
                             db::value(t, 2).toString())
                        .arg(db::value(t, 3).toInt())
                        .arg(db::value(t, 4).toString(), db::value(t, 5).toString());
            QStringList person;
            for (int col = 6; col < 20; ++col)
                person << (col == 16 ? db::dateOf(db::value(t, col)).toString(Qt::ISODate) : db::value(t, col).toString());
            EXPECT_EQ(person, (QStringList{"501", "N501", "V", "G", "Weg 1", "12345", "Ort", "12345678A123", "",
                                           "Techniker", "2005-06-01", "", "Montage", "1"}));
        }
        EXPECT_EQ(rows, c.rows);

        ASSERT_EQ(host.kinds(), QStringLiteral("SR"));
        EXPECT_EQ(host.requests[0].argument, QStringLiteral("start"));
        const auto &r = host.requests[1];
        EXPECT_EQ(r.argument, QString::fromLatin1(c.report));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("vorher"));
        EXPECT_EQ(r.handOff.sql, QStringLiteral("vorher"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        ASSERT_EQ(r.handOff.repContent.size(), 3);
        EXPECT_EQ(r.handOff.repContent[0].strParValue.toString(), QStringLiteral("Zeitarbeit GmbH"));
        EXPECT_EQ(r.handOff.repContent[1].strParValue.toString(), QStringLiteral("Hauptstraße 5"));
        EXPECT_EQ(r.handOff.repContent[2].strParField.toString(), QStringLiteral("F3"));
        EXPECT_EQ(r.handOff.repContent[2].strParValue.toString(), QStringLiteral("50667 Köln"));
    }

    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2010"));
    fktPerESpiegel(501, 1, 0);
    host.serve();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8("Keine Aufträge mit Mitarbeiter 501 im Jahr 2010."));
    EXPECT_TRUE(host.requests.empty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, AssignmentLists, testing::ValuesIn(test::engines()), test::engineName);
