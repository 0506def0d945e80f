/*
 * Checks the report renderer's static helpers and the host-call parser with case tables. sortRows
 * reorders a ReportTable's rows by a sort clause, and hasSeveralStatements finds a second SQL
 * statement. displayText and fileNameFor turn values and titles into German display text and PDF
 * file names, and parseHostCall splits a call text into its name and arguments. Each loop wraps
 * its checks in SCOPED_TRACE so a failure names its input. The tests share no state, because every
 * sort case works on its own copy of the base table.
 */
#include "host/hostmodules.h"
#include "host/reportrenderer.h"
#include "platform/variant.h"

#include <gtest/gtest.h>

using namespace zy;
using zy::host::ReportRenderer;

namespace {

// Reads column c of every row as text and writes "-" where vb::hasValue rejects the cell, so Null
// cells keep their place in the expected lists; QList::value returns a default QVariant past a
// row's end instead of failing.
QStringList column(const host::ReportTable &t, int c)
{
    QStringList out;
    for (const QVariantList &row : t.rows)
        out << (vb::hasValue(row.value(c)) ? row.value(c).toString() : QStringLiteral("-"));
    return out;
}

} // namespace

TEST(ReportRenderer, SortsByTheFieldListAndIgnoresUnknownNames)
{
    host::ReportTable base;
    base.columns = {QStringLiteral("persnr"), QStringLiteral("Name"), QStringLiteral("vorname")};
    base.rows = {
        {10, QStringLiteral("Müller"), QStringLiteral("Zoe")},
        {2, QStringLiteral("adler"), QStringLiteral("Bernd")},
        {33, QStringLiteral("Müller"), QStringLiteral("Anna")},
        {4, vb::Null(), QStringLiteral("Udo")},
        {5, QStringLiteral("Öztürk"), QStringLiteral("Can")},
    };
    struct Case {
        const char *sort;
        int column;
        QStringList expected;
    };
    // Traced for "name, vorname": the Null name comes first, then "adler" ahead of the capitalised
    // names; the two "Müller" rows tie and fall to vorname (Anna, Zoe); "Öztürk" sorts last. Under
    // DESC the Null row moves to the end, and "tblPers.name" still finds the column "Name".
    const Case cases[] = {
        {"name, vorname", 2, {"Udo", "Bernd", "Anna", "Zoe", "Can"}}, // Null first, German order, no case
        {"persnr DESC", 0, {"33", "10", "5", "4", "2"}},              // numbers as numbers
        {"tblPers.name DESC, vorname ASC", 2, {"Can", "Anna", "Zoe", "Bernd", "Udo"}},
        {"gibtsnicht, persnr", 0, {"2", "4", "5", "10", "33"}},
        {"gibtsnicht", 0, {"10", "2", "33", "4", "5"}}, // nothing known: order as read
        {"", 0, {"10", "2", "33", "4", "5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sort);
        // The copy gives every case the read order of base, not the order left behind by the case
        // before.
        host::ReportTable t = base;
        ReportRenderer::sortRows(t, QString::fromUtf8(c.sort));
        EXPECT_EQ(column(t, c.column), c.expected);
    }
}

TEST(ReportRenderer, FindsASecondStatementOutsideTextsAndComments)
{
    struct Case {
        const char *sql;
        bool several;
    };
    const Case cases[] = {
        {"SELECT * FROM Zy.tblPers;", false},
        {"SELECT * FROM Zy.tblPers ;  ;\n", false},
        {"SELECT 'a;b' AS x, \"c;d\" FROM t WHERE n='O''Neil;'", false},
        {"SELECT 1 -- it's; fine\n FROM t", false},
        {"SELECT 1 /* a; b */ FROM t", false},
        {"SELECT 1; DELETE FROM t", true},
        {"SELECT 'x'';'; DELETE FROM t", true},
        {"SELECT E'a\\''; DELETE FROM t; --'", true},
        {"SELECT e'a\\\\'; DELETE FROM t", true},
        {"SELECT name'; DELETE FROM t; --'", false}, // a text after a name, not an escape text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ReportRenderer::hasSeveralStatements(QString::fromUtf8(c.sql)), c.several);
    }
}

TEST(ReportRenderer, ShowsValuesInGermanForms)
{
    struct Case {
        QVariant value;
        const char *text;
    };
    // A double shows a decimal comma, and ISO date texts become dd.MM.yyyy (with the time kept).
    // An impossible date such as month 13 stays as typed. CR LF and LF both split lines, a
    // trailing break is dropped and a double blank shrinks to one. Null and invalid values give
    // empty text, and true gives "Ja".
    const Case cases[] = {
        {QVariant(12.5), "12,5"},
        {QVariant(QDate(2024, 3, 1)), "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01")), "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01T08:30:00")), "01.03.2024 08:30:00"},
        {QVariant(QStringLiteral("2024-13-45")), "2024-13-45"},
        // Lines stay apart: the open points of the checklist, each ending in CR LF.
        {QVariant(QStringLiteral("Zeile 1\nZeile 2")), "Zeile 1; Zeile 2"},
        {QVariant(QStringLiteral("Personalfragebogen\r\nBankverbindung  fehlt\r\n")), "Personalfragebogen; Bankverbindung fehlt"},
        {vb::Null(), ""},
        {QVariant(), ""},
        {QVariant(qlonglong(4711)), "4711"},
        {QVariant(true), "Ja"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportRenderer::displayText(c.value), QString::fromUtf8(c.text));
    }
    // Traced: "../Brutto/Karte 2024" keeps one leading "_" for "../", turns "/" and the blank into
    // "_", and appends "_dd.MM.yyyy_HHmmss.pdf". ": " collapses to a single "_", and an empty
    // title falls back to "Bericht".
    EXPECT_EQ(ReportRenderer::fileNameFor(QStringLiteral("../Brutto/Karte 2024"), QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))),
              QStringLiteral("_Brutto_Karte_2024_01.03.2024_080509.pdf"));
    EXPECT_EQ(ReportRenderer::fileNameFor(QStringLiteral("Matching: Trefferliste"), QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))),
              QStringLiteral("Matching_Trefferliste_01.03.2024_080509.pdf"));
    EXPECT_EQ(ReportRenderer::fileNameFor(QString(), QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))),
              QStringLiteral("Bericht_01.03.2024_080509.pdf"));
    // A title ending in a bracket or a blank: one "_" before the time, never two.
    const struct {
        const char *title;
        const char *file;
    } names[] = {
        {"Zeitkonto (Stichtag)", "Zeitkonto_Stichtag_15.12.2026_080509.pdf"},
        {"Personalliste (numerisch) ", "Personalliste_numerisch_15.12.2026_080509.pdf"},
        {"(…)", "Bericht_15.12.2026_080509.pdf"},
    };
    for (const auto &n : names)
        EXPECT_EQ(ReportRenderer::fileNameFor(QString::fromUtf8(n.title), QDateTime(QDate(2026, 12, 15), QTime(8, 5, 9))),
                  QString::fromUtf8(n.file))
            << n.title;
}

TEST(HostCall, ReadsNameAndArguments)
{
    struct Case {
        const char *text;
        bool valid;
        const char *name;
        QStringList args;
    };
    // Quotes are stripped from an argument, and a quoted comma stays inside it. Blanks around an
    // argument are trimmed, and "()" gives no arguments. An unclosed parenthesis or quote makes
    // the call invalid, but the name is still read.
    const Case cases[] = {
        {"fktAllOpen(\"Aufträge\")", true, "fktAllOpen", {"Aufträge"}},
        {"fktAbrPersonalSync(0,0,4711,0)", true, "fktAbrPersonalSync", {"0", "0", "4711", "0"}},
        {"fktAbrAusgabeliste(Null,Null)", true, "fktAbrAusgabeliste", {"Null", "Null"}},
        {"fktAllOpen(\"a,b\")", true, "fktAllOpen", {"a,b"}},
        {"fktAufBestSwitch( 1 )", true, "fktAufBestSwitch", {"1"}},
        {"fktX()", true, "fktX", {}},
        {"fktAllSerienbriefOpen(", false, "fktAllSerienbriefOpen", {}},
        {"fktAllOpen(\"Personal)", false, "fktAllOpen", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const host::HostCall call = host::parseHostCall(QString::fromUtf8(c.text));
        EXPECT_EQ(call.valid, c.valid);
        EXPECT_EQ(call.name, QString::fromUtf8(c.name));
        // The arguments of an invalid call are not checked; only its name is.
        if (c.valid) {
            EXPECT_EQ(call.args, c.args);
        }
    }
}
