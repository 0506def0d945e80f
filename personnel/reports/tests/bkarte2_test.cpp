#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "common/waiting.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/bkarte2.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace zy;

namespace {

// Employee 501 of branch 1, entered 15.03.2024, with ten assignments, week rows, a pay
// group history, confirmed advances and hours-recording totals.
class PrintedGrossPayCard : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        personnel().reset();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        Clock::set(QDateTime(QDate(2024, 12, 13), QTime(9, 0)));
        setHostPause([this](int ms) { pauses << ms; });
        // Bound to "EG 3" of the branch's master tariff, whose rate from 2024 is 15,25; the
        // group's own wage of 14,00 and the row's own 26,20 are not the employee's pay.
        session().tarifgebiet = QStringLiteral("W");
        const qint64 master = test::insertRow(conn, "tblMTarife", {{"SN", 1}, {"MTarGiltVon", d(2020, 1, 1)}}, "MTarID");
        test::insertRow(conn, "tblMTarAktiv", {{"Fil", 1}, {"MTarID", master}, {"MTarSN", 1}});
        test::insertRow(conn, "tblTarife", {{"TarID", 1}, {"SN", 1}, {"MTarID", master}, {"MTarSN", 1},
                                            {"TarName", QStringLiteral("EG 3")}, {"TarGebiet", QStringLiteral("W")},
                                            {"ttg", QStringLiteral("L")}, {"TarGiltVon", d(2002, 1, 1)},
                                            {"PLohn", 14.0}, {"GLohn", 99.0}, {"AZWoche", 37.5}});
        test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarDatum", d(2024, 1, 1)},
                                                 {"TarGiltVon", d(2024, 1, 1)}, {"PLohn", 15.25}, {"GLohn", 14.75},
                                                 {"ELohn", 15.0}},
                        "TarEgID");
        test::insertRow(conn, "tblPers", {{"persnr", 501}, {"Fil", 1}, {"name", QStringLiteral("Weiß")},
                                          {"vorname", QStringLiteral("Jürgen")}, {"ein", d(2024, 3, 15)},
                                          {"ttg", QStringLiteral("L")}, {"TarBindung", 1}, {"TarID", 1},
                                          {"TarSN", 1}, {"wostd", 37.5}, {"stdlohn", 26.2}});
        test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 501}, {"Fil", 1}, {"GDatum", d(2024, 3, 15)},
                                           {"TarBindung", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarZulage", 0.5},
                                           {"wostd", 37.5}, {"stdlohn", 26.2}},
                        "PHistID");
        test::insertRow(conn, "tblDebit", {{"nr", 4711}, {"gruppe", 1}, {"bez", QStringLiteral("Müller GmbH")}});
        for (int i = 1; i <= 10; ++i)
            test::insertRow(conn, "Auftrage", {{"ID", 100 + i}, {"FilA", 1}, {"persnr", 501}, {"Fil", 1},
                                               {"start", d(2014 + i, 2, 1)}, {"ende", d(2014 + i, 3, 1)}, {"nr", 4711},
                                               {"gruppe", 1}, {"arbort", QStringLiteral("Köln")},
                                               {"sonst", QString(60, QLatin1Char('s'))}, {"leist01", 21.5},
                                               {"MAleist01", 13.25}, {"MAleist04", 2.0}, {"EntfWE", 12}});
        // 1 April (Monday, week 14): "U" 8 hours; 2 April without code and hours; no row for week 15.
        week(4, 14, {8.0, QVariant(), 0, 0, 0, 0, 0}, {"U", "", "", "", "", "", ""});
        // Hours-recording totals: 150 in March, 20 in April, 10 in May, 30 in June.
        for (const auto &[month, total] : {std::pair{3, 150.0}, std::pair{4, 20.0}, std::pair{5, 10.0}, std::pair{6, 30.0}})
            test::insertRow(conn, "tblStd", {{"persnr", 501}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", month}, {"kw", 20},
                                             {"ID", 7}, {"ANleist06_anz", total}},
                            "StdID");
        const qint64 user = test::insertRow(conn, "tblZyUser", {{"UsrName", QStringLiteral("Meier")}}, "USRIDX");
        // Advances: three in April, four in May, five in June (and one not confirmed).
        for (const auto &[month, count] : {std::pair{4, 3}, std::pair{5, 4}, std::pair{6, 5}})
            for (int i = 0; i < count; ++i)
                advance(month, 10.0 * (i + 1), 1, user);
        advance(6, 999.0, 0, user);
        test::insertRow(conn, "AZKto", {{"persnr", 501}, {"Fil", 1}, {"jahr", 2024}, {"monat", 4}, {"kto_vaz", 0.0}});
        test::insertRow(conn, "AZKto", {{"persnr", 501}, {"Fil", 1}, {"jahr", 2024}, {"monat", 5}, {"kto_vaz", 12.5}});
        session().focusBack = QStringLiteral("Vorher");
    }
    void TearDown() override
    {
        setHostPause({});
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void week(int month, int kw, std::array<QVariant, 7> hours, std::array<const char *, 7> codes)
    {
        QVariantMap row{{"persnr", 501}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", month}, {"kw", kw}, {"ID", 0}};
        for (int i = 0; i < 7; ++i) {
            row.insert(QStringLiteral("T%1d").arg(i + 1), hours[size_t(i)]);
            row.insert(QStringLiteral("T%1d_code").arg(i + 1),
                       *codes[size_t(i)] ? QVariant(QString::fromLatin1(codes[size_t(i)])) : QVariant());
        }
        test::insertRow(conn, "tblStd", row, "StdID");
    }
    void advance(int month, double amount, int confirmed, qint64 user)
    {
        test::insertRow(conn, "tblAbschlaege", {{"persnr", 501}, {"Fil", 1}, {"AbschlDatum", d(2024, month, 10)},
                                                {"AbschBetrag", amount}, {"LohnJahr", 2024}, {"LohnMonat", month},
                                                {"bestaetigt", confirmed}, {"KasseID", 3}, {"USRIDX", user}});
    }
    static QVariant entry(const QList<RepParams> &content, const QString &name)
    {
        for (const RepParams &p : content)
            if (p.strParField.toString() == name)
                return p.strParValue;
        return QStringLiteral("<fehlt>");
    }
    static bool has(const QList<RepParams> &content, const QString &name)
    {
        return entry(content, name) != QVariant(QStringLiteral("<fehlt>"));
    }
    QList<int> pauses;
};

TEST_P(PrintedGrossPayCard, TwoReportsWithTheirEntries)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    fktPerB2Karte(QStringLiteral("501"), 1);
    host.serve();
    for (const auto &m : prompts.messages)
        ADD_FAILURE() << m.text.toStdString();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    const auto &first = host.requests[0];
    const auto &second = host.requests[1];
    EXPECT_EQ(first.argument, QStringLiteral("repBruttokarte2"));
    EXPECT_EQ(second.argument, QStringLiteral("repBruttokarte22S"));
    for (const auto *r : {&first, &second}) {
        EXPECT_EQ(r->handOff.sql, QStringLiteral("CALL Zy.prcPersonal2 (lngPNr=?, lngMandant=?, HDatum=?);"));
        EXPECT_EQ(r->handOff.sqlValues, (QVariantList{501, 1, d(2024, 12, 31)}));
        EXPECT_EQ(r->handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_TRUE(r->renderError.isEmpty()) << r->renderError.toStdString();
    }
    EXPECT_EQ(first.handOff.focusBack, QStringLiteral("Vorher")); // not written for the first
    EXPECT_EQ(second.handOff.focusBack, QStringLiteral("Personalmenü"));
    EXPECT_EQ(pauses, QList<int>(8, 1000)); // one pause per assignment listed

    const QList<RepParams> &card = first.handOff.repContent;
    EXPECT_EQ(card.size(), 551);
    const struct {
        const char *name;
        QVariant value;
    } cardCases[] = {
        {"A1F1", QStringLiteral("110/Müller GmbH/Köln")}, // the latest first
        {"A1F2", d(2024, 2, 1)},
        {"A1F3", d(2024, 3, 1)},
        {"A1F4", QString(50, QLatin1Char('s'))},
        {"A1F5", QStringLiteral("21,50")},
        {"A1F6", QStringLiteral("13,25")},
        {"A1F8", QStringLiteral("2,00")},
        {"A1F9", QStringLiteral("21,50")},
        {"A8F1", QStringLiteral("103/Müller GmbH/Köln")},
        {"wostd", QStringLiteral("37,50")},
        {"@UFT0101", QStringLiteral("/")},
        {"@UFT0314", QStringLiteral("/")},
        {"@UFT0315", QString()},
        {"@UFT0229", QStringLiteral("/")},
        {"@UFT0401", QStringLiteral("U\r\n8,00")},
        {"@UFT0402", QStringLiteral("\r\n")},
        {"@UFT0408", QString()},
        {"@UFS04", QStringLiteral("0,00")},
        {"@UFU04", QStringLiteral("8,00")},
        {"@UFUU04", QString()},
        {"@UFXV03", QString()},
        {"@UFXV04", QStringLiteral("0")},
        {"@UFXV05", QStringLiteral("12,5")},
        {"HistAb1", d(2024, 3, 15)},
        {"Entgeltgruppe1", QStringLiteral("EG 3")},
        {"GLohn1", QStringLiteral("15,25")}, // the pay data's, not the group's own 14,00
        {"TarZulage1", QStringLiteral("0,50")},
        {"GesLohn1", QStringLiteral("15,75")},
        {"@UFctlJahr", 2024},
    };
    for (const auto &c : cardCases)
        EXPECT_EQ(entry(card, QString::fromLatin1(c.name)), c.value) << c.name;
    EXPECT_FALSE(has(card, QStringLiteral("A9F1")));
    EXPECT_FALSE(has(card, QStringLiteral("HistAb2")));
    EXPECT_EQ(card.at(0).strParField.toString(), QStringLiteral("A1F1"));
    int days = 0;
    for (const RepParams &p : card)
        days += p.strParField.toString().startsWith(QStringLiteral("@UFT")) ? 1 : 0;
    EXPECT_EQ(days, 366);

    const QList<RepParams> &adv = second.handOff.repContent;
    EXPECT_EQ(adv.size(), 294);
    const struct {
        const char *name;
        QVariant value;
    } advanceCases[] = {
        {"ctlJahr", 2024},
        {"M3A1D", d(2024, 3, 31)},
        {"M3A1B", QStringLiteral("STDERF.")},
        {"M3A1S", -150.0},
        {"M4A1D", d(2024, 4, 10)},
        {"M4A1S", 10.0},
        {"M4A1Z", QStringLiteral("Meier")},
        {"M4A4S", -20.0},
        {"M5A4S", 40.0},
        {"M5A5B", QStringLiteral("STDERF.")},
        {"M5A5S", -10.0},
        {"M6A5S", 50.0},
        {"BEZUG4", QStringLiteral("126")}, // 8 paid hours at 15,75
        {"ABZUG4", QStringLiteral("60")},
        {"ABZUG6", QStringLiteral("150")}, // the unconfirmed advance left out
        {"BEZUG1", QStringLiteral("0")},
    };
    for (const auto &c : advanceCases)
        EXPECT_EQ(entry(adv, QString::fromLatin1(c.name)), c.value) << c.name;
    EXPECT_FALSE(has(adv, QStringLiteral("M3A1Z")));
    EXPECT_FALSE(has(adv, QStringLiteral("M6A6D")));
    EXPECT_FALSE(has(adv, QStringLiteral("M4A5D")));
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_18")));
}

// What a value handed over looks like on paper: a date as dd.MM.yyyy, a number with German
// decimals, a day's code and hours on one line.
QString printedForm(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
        return QLocale(QLocale::German, QLocale::Germany).toString(v.toDouble(), 'f', 2);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    default:
        return v.toString().split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    }
}

// Both pages of the card read back: every value handed over is printed, under the German
// captions of a year card, and no name of a field or column of the record shows.
TEST_P(PrintedGrossPayCard, ThePrintedCardShowsEveryValueHandedOver)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    fktPerB2Karte(501, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    const struct Page {
        const char *title;
        QStringList captions;
        // A caption and the figure its line shows.
        std::vector<std::pair<const char *, const char *>> lines;
    } pages[] = {
        {"Bruttokarte",
         {"Letzte Einsätze", "Auftrag / Kunde / Arbeitsort", "Verrechnungssatz", "VMA pro Tag", "Fahrgeld pro Tag",
          "Tageskennzeichen und Stunden", "Tag", "Jan", "Dez", "Std. Urlaub (U)", "Zeitkonto (Std.)", "Entgeltgruppe",
          "Stunden-Produktivlohn", "Stundenlohn gesamt"},
         {{"Name", "Weiß"}, {"Eintritt", "15.03.2024"}, {"Jahr", "2024"}, {"Arbeitszeit wöchentl. (Std.)", "37,50"},
          {"Std. Urlaub (U)", "8,00"}, {"EG 3", "15,25 €"}, {"EG 3", "15,75 €"}}},
        {"Bruttokarte (Seite 2)",
         {"Bestätigte Abschläge", "Datum", "Kasse", "Betrag", "Disponent", "Bezüge und Abzüge je Monat", "Bezüge", "Abzüge"},
         {{"Name", "Weiß"}, {"März", "STDERF."}, {"März", "-150,00 €"}, {"Juni", "10,00 €"}}},
    };
    for (size_t i = 0; i < 2; ++i) {
        const test::FakeHost::Request &r = host.requests[i];
        SCOPED_TRACE(r.argument.toStdString());
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        const QString text = test::pdfText(r.pdfPath);
        EXPECT_EQ(test::printoutFaults(text, QString::fromUtf8(pages[i].title)), QStringList()) << text.toStdString();
        for (const RepParams &p : r.handOff.repContent) {
            const QString value = printedForm(p.strParValue);
            EXPECT_TRUE(value.isEmpty() || text.contains(value))
                << p.strParField.toString().toStdString() << ": " << value.toStdString();
        }
        for (const QString &caption : pages[i].captions)
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        for (const auto &[caption, figure] : pages[i].lines)
            EXPECT_TRUE(test::pdfLine(text, QString::fromUtf8(caption)).contains(QString::fromUtf8(figure)))
                << caption << ": " << figure << "\n" << text.toStdString();
        // Neither the fields' names nor the record's raw columns.
        for (const char *raw : {"A1F1", "@UF", "HistAb", "GLohn1", "M4A1", "BEZUG", "ctlJahr", "TarBindung", "PHistID",
                                "GDatum", "Binärdaten", "26,20"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << raw;
    }
}

// The lines of a printout that hold `caption`, each from the caption on.
QStringList pdfLines(const QString &text, const QString &caption)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (const qsizetype at = line.indexOf(caption); at >= 0)
            out << line.mid(at).simplified();
    return out;
}

// Whether a line of the month on the printout shows the amount.
bool monthShows(const QString &text, const QString &month, const QString &amount)
{
    const QStringList lines = pdfLines(text, month);
    return std::any_of(lines.cbegin(), lines.cend(), [&amount](const QString &line) { return line.contains(amount); });
}

// The group's rate changes on 16 November 2024 (16,43 to 16,95, with the supplement of
// 0,50: 16,93 to 17,45) and on 1 January 2025; a history entry of 1 July 2024 changes the
// hours only. Each month's pay prices every day's hours at the rate valid that day, and
// the card's rate lines are the rates valid within its year, each with the day it began.
TEST_P(PrintedGrossPayCard, PayAndRatesFollowTheRatesValidEachDay)
{
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = ?, TarGiltBis = ? WHERE TarID = 1"),
             {16.43, d(2024, 11, 15)});
    test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarDatum", d(2024, 11, 1)},
                                             {"TarGiltVon", d(2024, 11, 16)}, {"TarGiltBis", d(2024, 12, 31)},
                                             {"PLohn", 16.95}, {"GLohn", 16.0}},
                    "TarEgID");
    test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarDatum", d(2024, 12, 1)},
                                             {"TarGiltVon", d(2025, 1, 1)}, {"PLohn", 17.5}, {"GLohn", 16.5}},
                    "TarEgID");
    test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 501}, {"Fil", 1}, {"GDatum", d(2024, 7, 1)},
                                       {"TarBindung", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarZulage", 0.5},
                                       {"wostd", 40.0}, {"stdlohn", 26.2}},
                    "PHistID");
    // November 2024: 39,75 hours from the 11th to the 15th, 49,25 from the 18th on, and
    // an unpaid day ("-") that counts for nothing.
    week(11, 46, {8.0, 8.0, 8.0, 8.0, 7.75, 0, 0}, {"A", "A", "K", "A", "U", "", ""});
    week(11, 47, {8.0, 8.0, 8.0, 8.0, 8.0, 0, 0}, {"A", "A", "A", "A", "A", "", ""});
    week(11, 48, {9.25, 8.0, 0, 0, 0, 0, 0}, {"A", "-", "", "", "", "", ""});
    // January 2025: 16 hours at the new year's 18,00.
    QVariantMap january{{"persnr", 501}, {"Fil", 1}, {"Jahr", 2025}, {"Monat", 1}, {"kw", 2}, {"ID", 0},
                        {"T1d", 8.0}, {"T2d", 8.0}, {"T1d_code", QStringLiteral("A")}, {"T2d_code", QStringLiteral("A")}};
    test::insertRow(conn, "tblStd", january, "StdID");

    const struct Case {
        const char *year;
        const char *month;                   // on the second page
        const char *pay;                     // its "Bezüge"
        std::vector<const char *> rates; // all rate lines, newest first: from, group and figures
    } cases[] = {
        // 39,75 × 16,93 + 49,25 × 17,45, not 89 × 17,45 = 1.553,05; the entry of 1 July
        // brings no rate of its own
        {"2024", "November", "1.532,38 €",
         {"16.11.2024 EG 3 16,95 € 0,50 € 17,45 €", "15.03.2024 EG 3 16,43 € 0,50 € 16,93 €"}},
        // the rate of 1 January alone, none of the year before
        {"2025", "Januar", "288,00 €", {"01.01.2025 EG 3 17,50 € 0,50 € 18,00 €"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromLatin1(c.year));
        fktPerB2Karte(501, 1);
        host.serve();
        ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
        const QString card = test::pdfText(host.requests[0].pdfPath);
        const QString advances = test::pdfText(host.requests[1].pdfPath);
        QStringList expected;
        for (const char *rate : c.rates)
            expected << QString::fromUtf8(rate);
        QStringList printed;
        static const QRegularExpression dated(QStringLiteral(R"((\d\d\.\d\d\.\d{4} EG 3 .*€)$)"));
        for (const QString &line : card.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = dated.match(line.simplified()); m.hasMatch())
                printed << m.captured(1);
        EXPECT_EQ(printed, expected) << card.toStdString();
        EXPECT_TRUE(monthShows(advances, QString::fromUtf8(c.month), QString::fromUtf8(c.pay))) << c.month << ": " << c.pay << "\n" << advances.toStdString();
    }
}

// A rate stored with four decimals prices the hours as stored, and only each month's pay is
// rounded at the cent; the rate lines may show it at the cent. 19,8765 + 0,50 until 15
// December, 19,9449 + 0,50 from the 16th: November 127,75 h × 20,3765 = 2.603,10 € (not
// 2.603,55 € at 20,38), December 40 h × 20,3765 + 40 h × 20,4449 = 1.632,86 € (not 1.632,80 €).
TEST_P(PrintedGrossPayCard, HoursArePricedAtTheRateAsStored)
{
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = ?, TarGiltBis = ? WHERE TarID = 1"),
             {19.8765, d(2024, 12, 15)});
    test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarDatum", d(2024, 12, 1)},
                                             {"TarGiltVon", d(2024, 12, 16)}, {"PLohn", 19.9449}, {"GLohn", 16.0}},
                    "TarEgID");
    for (int kw : {45, 46, 47})
        week(11, kw, {8.0, 8.0, 8.0, 8.0, 8.0, 0, 0}, {"A", "A", "A", "A", "A", "", ""});
    week(11, 48, {7.75, 0, 0, 0, 0, 0, 0}, {"A", "", "", "", "", "", ""});
    week(12, 50, {8.0, 8.0, 8.0, 8.0, 8.0, 0, 0}, {"A", "A", "A", "A", "A", "", ""});
    week(12, 51, {8.0, 8.0, 8.0, 8.0, 8.0, 0, 0}, {"A", "A", "A", "A", "A", "", ""});
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    fktPerB2Karte(501, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    const QString card = test::pdfText(host.requests[0].pdfPath);
    const QString advances = test::pdfText(host.requests[1].pdfPath);
    for (const auto &[month, pay] : {std::pair{"November", "2.603,10 €"}, std::pair{"Dezember", "1.632,86 €"}}) {
        EXPECT_TRUE(monthShows(advances, QString::fromUtf8(month), QString::fromUtf8(pay))) << month << ": " << pay << "\n" << advances.toStdString();
    }
    for (const char *rate : {"16.12.2024 EG 3 19,94 € 0,50 € 20,44 €", "15.03.2024 EG 3 19,88 € 0,50 € 20,38 €"}) {
        bool found = false;
        for (const QString &line : card.split(QLatin1Char('\n')))
            found = found || line.simplified().contains(QString::fromUtf8(rate));
        EXPECT_TRUE(found) << rate << "\n" << card.toStdString();
    }
}

// The master tariff ends on 20 November 2024: from the 21st the pay data know no valid
// pay group, and the hours of those days bring no pay, although no rate of the group
// begins or ends then. 39,75 hours at 16,93 from the 11th to the 15th, 24 at 17,45 from
// the 18th to the 20th.
TEST_P(PrintedGrossPayCard, AMonthsPayEndsWhereTheMasterTariffEnds)
{
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = ?, TarGiltBis = ? WHERE TarID = 1"),
             {16.43, d(2024, 11, 15)});
    test::insertRow(conn, "tblTarEntgelte", {{"SN", 1}, {"TarID", 1}, {"TarSN", 1}, {"TarDatum", d(2024, 11, 1)},
                                             {"TarGiltVon", d(2024, 11, 16)}, {"PLohn", 16.95}, {"GLohn", 16.0}},
                    "TarEgID");
    db::exec(conn, QStringLiteral("UPDATE Zy.tblMTarife SET MTarGiltBis = ?"), {d(2024, 11, 20)});
    week(11, 46, {8.0, 8.0, 8.0, 8.0, 7.75, 0, 0}, {"A", "A", "K", "A", "U", "", ""});
    week(11, 47, {8.0, 8.0, 8.0, 8.0, 8.0, 0, 0}, {"A", "A", "A", "A", "A", "", ""});
    week(11, 48, {9.25, 8.0, 0, 0, 0, 0, 0}, {"A", "-", "", "", "", "", ""});
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    fktPerB2Karte(501, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    const QString advances = test::pdfText(host.requests[1].pdfPath);
    EXPECT_TRUE(monthShows(advances, QStringLiteral("November"), QStringLiteral("1.091,77 €"))) << advances.toStdString();
}

// A cancelled year or an unknown employee sends nothing to the host.
TEST_P(PrintedGrossPayCard, NothingForTheHostWithoutYearOrEmployee)
{
    test::FakeHost host;
    {
        test::ScriptedPrompts prompts;
        prompts.answerInput(std::nullopt);
        fktPerB2Karte(501, 1);
        fktPerB2Karte(QStringLiteral("x"), 1);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    fktPerB2Karte(999, 1);
    ASSERT_GE(prompts.messages.size(), 2u); // the pay-data reader's warning first
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Der Mitarbeiter 999 existiert nicht."));
    EXPECT_EQ(prompts.messages.back().title, QStringLiteral("Tesk.Zy® 5.50"));
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Information);
    host.serve();
    EXPECT_TRUE(host.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintedGrossPayCard, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
