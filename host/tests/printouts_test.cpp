#include "demo/demo.h"
#include "common/zeitraum/datensatz.h"
#include "customers/clsZyDebit.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "host/aktliste.h"
#include "host/hostmodules.h"
#include "personnel/accounts/items.h"
#include "personnel/accounts/frmProfil.h"
#include "personnel/accounts/profil.h"
#include "personnel/record/commands.h"
#include "host/reportcatalogue.h"
#include "host/reportrenderer.h"
#include "hostfixture.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einauslisten.h"
#include "personnel/reports/einsatzlisten.h"
#include "personnel/reports/kkliste.h"
#include "personnel/reports/perslisten.h"
#include "personnel/reports/umgruppierung.h"
#include "personnel/reports/unfanz.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/checklist.h"
#include "personnel/reports/contract.h"
#include "personnel/reports/personsheets.h"
#include "personnel/record/edit/recordedit.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "testsupport/prompts.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QHash>
#include <QStandardItemModel>
#include <QTableView>
#include <QPushButton>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;
using hosttest::Clerk;
using hosttest::pdfText;

namespace {

// Report names as the libraries write them in their hand-off calls: every "rep…" name,
// and the last name in a statement that hands a report to the host.
QStringList requestedReportNames()
{
    static const QRegularExpression repName(QStringLiteral(R"re("(rep[A-Z]\w*)")re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([^"\\]+)")re"));
    static const QRegularExpression handOff(QStringLiteral(
        R"re((reportName\s*=|\.report\s*=|report\.name\s*=|write\(QStringLiteral\("R"\)|(?<!void )\bhandOff\(|request\(QStringLiteral\())re"));
    QSet<QString> names;
    const QString root = QStringLiteral(ZY_SOURCE_DIR);
    QStringList files;
    for (const char *folder : {"common", "personnel", "dispo", "customers", "hours", "admin", "svbridge", "services"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.contains(QLatin1String("/tests/")))
                files << f;
        }
    }
    files << root + QStringLiteral("/host/aktliste.cpp");
    for (const QString &file : std::as_const(files)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = repName.globalMatch(text); m.hasNext();)
            names << m.next().captured(1);
        for (const QString &statement : text.split(QLatin1Char(';'))) {
            if (!handOff.match(statement).hasMatch())
                continue;
            QString last;
            for (auto m = literal.globalMatch(statement); m.hasNext();)
                last = m.next().captured(1);
            if (!last.isEmpty() && last != QLatin1String("R"))
                names << last;
        }
    }
    QStringList out(names.cbegin(), names.cend());
    out.sort();
    return out;
}

} // namespace

// Every report a library asks the host for has a German title in the catalogue.
TEST(ReportCatalogue, EveryRequestedReportHasAnEntry)
{
    const QStringList names = requestedReportNames();
    // The collection itself finds the hand-offs of each kind.
    for (const char *known : {"repMAEintritte", "WerIstWo", "repMatching", "Personalliste", "Steckbrief",
                              "Aktionsliste", "Mitarbeiter_Erlaubnisse"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    QStringList missing;
    for (const QString &name : names) {
        const host::ReportEntry *e = host::reportEntry(name);
        if (!e || QString::fromUtf8(e->title).isEmpty())
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(ReportRenderer, FormatsValuesByTheirColumn)
{
    using F = host::ColumnFormat;
    struct Case {
        QVariant value;
        F format;
        const char *text;
    };
    const Case cases[] = {
        {QVariant(1.5), F::Money, "1,50 €"},
        {QVariant(24.9), F::Amount, "24,90"},
        {QVariant(1234.5), F::Money, "1.234,50 €"},
        {QVariant(-7.25), F::Hours, "-7,25"},
        {QVariant(8), F::Hours, "8,00"},
        {QVariant(QStringLiteral("12,5")), F::Money, "12,50 €"},
        {QVariant(QDate(2024, 3, 1)), F::Date, "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01")), F::Date, "01.03.2024"},
        {QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), F::Date, "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01 00:00:00")), F::Date, "01.03.2024"},
        {QVariant(qlonglong(123456)), F::Integer, "123456"},
        {QVariant(4711.0), F::Integer, "4711"},
        {QVariant(2.5), F::Auto, "2,50"},
        {QVariant(qlonglong(3)), F::Auto, "3"},
        {vb::Null(), F::Money, ""},
        {QVariant(QStringLiteral("abc")), F::Money, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::ReportRenderer::formatText(c.value, c.format), QString::fromUtf8(c.text));
    }
}

namespace {

// The words the printouts' own captions use: a column name that is one of them reads as
// the caption it is.
QSet<QString> captionWords()
{
    QSet<QString> words;
    const auto add = [&words](const QString &text) {
        static const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
        for (auto m = word.globalMatch(text); m.hasNext();)
            words << m.next().captured();
    };
    const auto addUtf8 = [&add](const char *text) {
        if (text)
            add(QString::fromUtf8(text));
    };
    for (const QString &name : host::reportNames()) {
        const host::ReportEntry *e = host::reportEntry(name);
        addUtf8(e->title);
        for (const host::ReportParameter &p : e->parameters)
            addUtf8(p.label);
        for (const host::ColumnCaption &c : e->columns)
            addUtf8(c.caption);
        for (const host::ReportPart &part : e->parts) {
            addUtf8(part.heading);
            for (const host::ColumnCaption &c : part.columns)
                addUtf8(c.caption);
        }
        for (const host::SheetBlock &block : e->sheet) {
            addUtf8(block.heading);
            for (const host::SheetLine &line : block.lines)
                addUtf8(line.caption);
            if (block.table) {
                add(block.table->corner);
                for (const auto *axes : {&block.table->rows, &block.table->columns})
                    for (const host::SheetAxis &axis : *axes)
                        add(axis.caption);
            }
        }
    }
    for (const schema::Table &t : schema::tables(schema::Store::Main))
        for (const schema::Column &c : t.columns)
            if (const host::ColumnCaption *caption = host::columnCaption(QString::fromLatin1(c.name)))
                addUtf8(caption->caption);
    return words;
}

// What of the database a page must not show: a column name of the schema as the schema
// spells it or PostgreSQL reports it (a plain capitalised word aside: that reads as German,
// as do the captions' own words), a report's internal key, binary data.
QStringList rawFaults(const QString &text, const QSqlDatabase &conn)
{
    static const QSet<QString> captions = captionWords();
    static const QSet<QString> columns = [] {
        QSet<QString> names;
        for (const schema::Store store : {schema::Store::Main, schema::Store::Temp})
            for (const schema::Table &t : schema::tables(store))
                for (const schema::Column &c : t.columns) {
                    const QString name = QString::fromLatin1(c.name);
                    names << name << name.toLower();
                }
        return names;
    }();
    // Column names that are German words in the office's texts: "aus" and "ein" in a
    // report's account, "abgerechnet" in a checklist item, "PGS" the official abbreviation
    // in the titles of the person-group lists.
    static const QSet<QString> words{QStringLiteral("aus"), QStringLiteral("ein"), QStringLiteral("abgerechnet"),
                                     QStringLiteral("PGS")};
    QStringList faults;
    static const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression plainWord(QStringLiteral("^\\p{Lu}\\p{Ll}+$"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        if (w.size() > 1 && columns.contains(w) && !captions.contains(w) && !words.contains(w)
            && !plainWord.match(w).hasMatch() && !faults.contains(w))
            faults << w;
    }
    if (text.contains(QStringLiteral("[Binärdaten]")))
        faults << QStringLiteral("[Binärdaten]");
    db::Result keys = db::exec(conn, QStringLiteral("SELECT UnfAnzIDX FROM Zy.tblUnfAnz"));
    while (keys.next())
        if (text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(db::value(keys, 0).toString())))))
            faults << QStringLiteral("key ") + db::value(keys, 0).toString();
    return faults;
}

// The columns whose first values a printout must show: it has rows, and they are read.
const QStringList kPeople{QStringLiteral("persnr"), QStringLiteral("name")};
const QStringList kCustomers{QStringLiteral("nr"), QStringLiteral("bez")};

class PrintoutTest : public hosttest::HostDbTest {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(kToday, QTime(10, 0)));
        HostDbTest::SetUp();
        demoOffice(24, 3, 2);
        giveTheListsTheirPeople();
        // The range of records asked by the assignment lists: the one shown.
        frmDatensatz::setRunner([](frmDatensatz &dialog) { dialog.Command1()->click(); });
    }
    void TearDown() override
    {
        frmDatensatz::setRunner(nullptr);
        HostDbTest::TearDown();
        Clock::set(std::nullopt);
    }

    // The demo office marks nobody for export, with a fixed term, in the transition zone,
    // short-term employed, in tax class 6 or disabled: four of its employees get that, so
    // that every list of such people has rows.
    void giveTheListsTheirPeople()
    {
        QList<int> active;
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr FROM Zy.tblPers WHERE Fil = 1 AND ein <= ? "
                                                     "AND (aus IS NULL OR aus >= ?) ORDER BY persnr DESC"),
                                {kToday, kToday});
        while (r.next() && active.size() < 4)
            active << db::value(r, 0).toInt();
        ASSERT_EQ(active.size(), 4);
        const auto set = [&](const char *table, const char *columns, QVariantList values, int persnr) {
            db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET %2 WHERE persnr = ? AND Fil = 1")
                               .arg(QLatin1String(table), QLatin1String(columns)),
                     values << persnr);
        };
        set("tblPers", "Export = 1, BehGrad = ?", {30.0}, active[0]);
        set("tblPers", "Gleitzone = 1, BehGrad = ?", {60.0}, active[1]);
        for (const char *table : {"tblPers", "tblPHist"})
            set(table, "PGS = ?, stklasse = ?", {QStringLiteral("110"), 6}, active[2]);
        set("tblPers", "Befristet = 1, BefristetBis = ?", {kToday.addDays(5)}, active[3]);
    }

    // The answer a statement gives: "MM/yyyy" of a date, or the text.
    QString answerOf(const char *sql)
    {
        const QVariant v = db::scalar(conn, QString::fromLatin1(sql));
        const QDate d = db::dateOf(v);
        return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : v.toString();
    }

    // Runs what prints, lets the host render it and reads it back: one new report, rendered,
    // every column captioned, a German title and no raw name, and the first rows' keys and
    // names in the text.
    void expectPrintout(test::FakeHost &host, const QString &title, const QStringList &keys, const std::function<void()> &print,
                        const QStringList &answers = {})
    {
        const size_t before = host.reports.size();
        const size_t requestsBefore = host.requests.size();
        Clerk clerk;
        clerk.answers = answers;
        print();
        host.serve();
        for (const MsgRequest &m : clerk.messages)
            EXPECT_NE(m.icon, MsgIcon::Information) << "a notice instead of rows: " << m.text.toStdString();
        EXPECT_TRUE(clerk.answers.isEmpty()) << "fewer questions than answers";
        ASSERT_GT(host.reports.size(), before) << "nothing printed";
        // Every report the action printed: no raw column, key or binary data.
        for (size_t i = requestsBefore; i < host.requests.size(); ++i) {
            const test::FakeHost::Request &each = host.requests[i];
            if (each.kind == QLatin1String("R") && each.renderError.isEmpty()) {
                EXPECT_EQ(rawFaults(pdfText(each.pdfPath), conn), QStringList()) << each.argument.toStdString();
            }
        }
        const test::FakeHost::Request &r = host.requests.back();
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        EXPECT_EQ(r.uncaptioned, QStringList()) << "columns without a German caption";
        const QString text = pdfText(r.pdfPath);
        EXPECT_EQ(test::printoutFaults(text, title), QStringList()) << text.left(3000).toStdString();

        const host::HostReport &report = host.reports.back();
        const host::ReportEntry *entry = host::reportEntry(report.name);
        int printed = 0;
        for (const host::ReportTable &table : host::ReportRenderer::fetch(report)) {
            for (const QString &key : keys) {
                const auto column = std::find_if(table.columns.cbegin(), table.columns.cend(), [&](const QString &c) {
                    return c.compare(key, Qt::CaseInsensitive) == 0;
                });
                if (column == table.columns.cend())
                    continue;
                // Only the columns the catalogue shows.
                if (entry && !entry->columns.empty()
                    && std::none_of(entry->columns.cbegin(), entry->columns.cend(), [&](const host::ColumnCaption &c) {
                           return key.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0;
                       }))
                    continue;
                const int at = int(column - table.columns.cbegin());
                for (int i = 0; i < std::min<qsizetype>(3, table.rows.size()); ++i) {
                    const QString value = host::ReportRenderer::displayText(table.rows[i].value(at)).trimmed();
                    if (value.isEmpty())
                        continue;
                    ++printed;
                    EXPECT_TRUE(text.contains(value)) << key.toStdString() << ": " << value.toStdString();
                }
            }
        }
        EXPECT_GT(printed, 0) << "no row shows " << keys.join(QStringLiteral(" and ")).toStdString() << "\n"
                              << text.left(2000).toStdString();
    }

    // Every list of the master record's "Listen" menu, every account printout, every list
    // of the customers' actions window: run, rendered, read back.
    void printMenuLists(test::FakeHost &host);
    void printAccounts(test::FakeHost &host);
    void printCustomerLists(test::FakeHost &host);
    // The printouts of one employee: the sheets, the checklists, the accident reports, the
    // history, the contract and the gross-pay card; the lists of the other person kinds.
    void printPersonSheets(test::FakeHost &host, int persnr);
    void printOtherLists(test::FakeHost &host);

    static inline const QDate kToday{2026, 11, 16};
};

// One entry of the master record's "Listen" menu: the title of its printout and the
// answers to its prompts where the proposal (this month, year or day) has no rows.
struct ListEntry {
    const char *command;
    const char *title;
    const char *answerSql = nullptr; // a date whose month is the answer
    bool everyone = false;           // lists every active employee
};

} // namespace

void PrintoutTest::printPersonSheets(test::FakeHost &host, int persnr)
{
    SCOPED_TRACE(persnr);
    const QStringList name{QStringLiteral("name")};
    const struct {
        const char *what;
        const char *title;
        std::function<void()> print;
        QStringList keys = {}; // none: the person's name
    } cases[] = {
        {"Checkliste", "Checkliste", [&] { fktPerStatusDrucken(persnr, 1); }},
        {"Steckbrief", "Mitarbeiter-Information", [&] { fktPerDruckenSteckbrief(persnr, 1); }},
        {"Dispokarte", "Dispokarte", [&] { fktPerDispokarte(persnr, 1, 0); }},
        {"Zwischenbescheid", "Zwischenbescheid", [&] { fktPerDruckenZwischenbescheid(persnr, 1, kToday); }},
        {"Historie", "Historie", [&] { fktPerHistListe(persnr, 1); }, {QStringLiteral("GiltAb")}},
        {"Arbeitsvertrag", "Arbeitsvertrag", [&] { fktPerDruckenAV(persnr, 1); }},
        {"Bruttokarte", "Bruttokarte", [&] { fktPerB2Karte(persnr, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectPrintout(host, QString::fromUtf8(c.title), c.keys.isEmpty() ? name : c.keys, c.print);
    }
    QStringList reports;
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT UnfAnzIDX FROM Zy.tblUnfAnz WHERE (persnr = ?) AND (Fil = 1)"),
                                {persnr});
        while (r.next())
            reports << db::value(r, 0).toString();
    }
    for (const QString &id : std::as_const(reports)) {
        SCOPED_TRACE(id.toStdString());
        expectPrintout(host, QStringLiteral("Unfallanzeige"), name, [&] { fktPerBGUnfAnzDrucken(id); });
    }
}

void PrintoutTest::printOtherLists(test::FakeHost &host)
{
    const struct {
        const char *what;
        const char *title;
        std::function<void()> print;
        QStringList keys;
    } cases[] = {
        {"Bewerberliste", "Bewerberliste",
         [] {
             personnel().personKind = 1;
             fktPerDruckenPersListe(1, 0);
         },
         kPeople},
        {"Klientenliste", "Klientenliste",
         [] {
             personnel().personKind = 2;
             fktPerDruckenPersListe(1, 0);
         },
         kPeople},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectPrintout(host, QString::fromUtf8(c.title), c.keys, c.print);
    }
    personnel().personKind = 0;
}

// The bodies of the printout tests, one a group of printouts.
void PrintoutTest::printMenuLists(test::FakeHost &host)
{
    // An employee with assignments and examinations, for the entries about the one shown.
    const QString persnr = db::scalar(conn, QStringLiteral(
                                                "SELECT MIN(a.persnr) FROM Zy.Auftrage a WHERE a.Fil = 1 AND a.persnr > 0 "
                                                "AND EXISTS (SELECT 1 FROM Zy.tblGUnt g WHERE g.persnr = a.persnr AND g.Fil = 1)"))
                               .toString();
    ASSERT_FALSE(persnr.isEmpty()) << "the demo office has no employee with assignments and examinations";
    const personal::PersonKey key{persnr, QStringLiteral("1")};
    // The first active employees by number.
    QList<QPair<int, QString>> people;
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr, name FROM Zy.tblPers WHERE Fil = 1 AND ein <= ? "
                                                     "AND (aus IS NULL OR aus >= ?) ORDER BY persnr"),
                                {kToday, kToday});
        while (r.next() && people.size() < 3)
            people << qMakePair(db::value(r, 0).toInt(), db::value(r, 1).toString());
    }
    ASSERT_EQ(people.size(), 3);

    static const ListEntry entries[] = {
        {"mnuDropMenuListen/9", "Ausgabeliste (gesamt)"},
        {"mnuDropMenuListen/10", "Checkliste (offene Punkte)"},
        {"mnuDropMenuListen/11", "Exportliste"},
        {"mnuDropMenuListen/12", "Gesundheitsuntersuchungen", "SELECT MAX(Unters) FROM Zy.tblGUnt WHERE Fil = 1"},
        {"mnuDropMenuListen/13", "Gesundheitsuntersuchungen", "SELECT MIN(GiltBis) FROM Zy.tblGUnt WHERE Fil = 1"},
        {"mnuDropMenuListen/14", "Lohnsteuerkarten-Kontrollliste (ungültige Einträge)"},
        {"mnuDropMenuListen/15", "Lohnsteuerkarten-Kontrollliste (ungültige Einträge)"},
        {"mnuDropMenuListen/16", "Personalliste", nullptr, true},
        {"mnuDropMenuListen/17", "Personalliste", nullptr, true},
        {"mnuDropMenuListen/18", "Mitarbeiter im Zeitraum", nullptr, true},
        {"mnuDropMenuListen/19", "Mitarbeiter im Zeitraum", nullptr, true},
        {"mnuDropMenuListen/20", "Rückstellungsliste", nullptr, true},
        {"mnuDropMenuListen/21", "Stammdatenänderungen"},
        {"mnuDropMenuListen/22", "Umgruppierungsliste"},
        {"mnuDropMenuListen/23", "Unfallanzeigen-Liste"},
        {"mnuDropMenuListen/24", "Zeitkonto (Jahresübersicht)"},
        {"mnuDropMenuListen/25", "Zeitkonto (Stichtag)", nullptr, true},
        {"mnuDropMenuListenAbschlag/1", "Abschlagsliste (bar + unbar, nach Lohnmonat)",
         "SELECT MAX(AbschlDatum) FROM Zy.tblAbschlaege WHERE Fil = 1 AND bestaetigt = 1"},
        {"mnuDropMenuListenAbschlag/2", "Abschlagsliste (nur unbar, unbestätigt, nach Zahldatum)"},
        {"mnuDropMenuListenAbschlag/3", "Abschlags-Summenliste (bar + unbar, nach Lohnmonat)"},
        {"mnuDropMenuListenEinsatz/1", "Einsatzliste (Aufträge intern und extern, chronologisch)"},
        {"mnuDropMenuListenEinsatz/2", "Baustellenliste"},
        {"mnuDropMenuListenEinsatz/3", "Einsatzliste (Aufträge intern und extern, chronologisch)"},
        {"mnuDropMenuListenEinsatz/4", "Vorsorgekartei"},
        {"mnuDropMenuListenEinAus/1", "Mitarbeiter-Austritte", "SELECT MAX(aus) FROM Zy.tblPers WHERE Fil = 1"},
        {"mnuDropMenuListenEinAus/2", "Mitarbeiter-Austritte", "SELECT MAX(aus) FROM Zy.tblPers WHERE Fil = 1"},
        {"mnuDropMenuListenEinAus/3", "Mitarbeiter-Eintritte", "SELECT MAX(ein) FROM Zy.tblPers WHERE Fil = 1"},
        {"mnuDropMenuListenEinAus/4", "Mitarbeiter-Eintritte", "SELECT MAX(ein) FROM Zy.tblPers WHERE Fil = 1"},
        {"mnuDropMenuListenEinAus/5", "Mitarbeiter-Befristungen"},
        {"mnuDropMenuListenEinAus/6", "Mitarbeiter-Befristungen"},
        {"mnuDropMenuListenKK/1", "Krankenkassenliste"},
        {"mnuDropMenuListenKK/2", "Krankenkassenliste"},
        {"mnuDropMenuListenKK/3", "Krankenkassenliste", nullptr, true},
        {"mnuDropMenuListenPGS/1", "Kurzfristig Beschäftigte"},
        {"mnuDropMenuListenPGS/2", "Geringfügig Beschäftigte"},
        {"mnuDropMenuListenPGS/3", "Liste der Gleitzonenfälle"},
        {"mnuDropMenuListenPGS/4", "Lohnsteuerkarten-Kontrollliste (Steuerklasse 6)"},
        {"mnuDropMenuListenPGS/5", "Lohnsteuerkarten-Kontrollliste (Steuerklasse 6)"},
        {"mnuDropMenuListenPGS/6", "Mini-Job-Liste"},
        {"mnuDropMenuListenPGS/7", "Behinderte Mitarbeiter"},
        {"mnuDropMenuListenPGS/8", "Schwerbehinderte Mitarbeiter"},
        {"mnuDropMenuListenVMA/1", "VMA-Liste"},
        {"mnuDropMenuListenVMA/2", "VMA-Liste"},
        {"mnuDropMenuListenVMA/3", "VMA-Liste"},
        {"mnuDropMenuListenVMA/4", "VMA-Liste"},
    };
    // The payroll's lists: this system only says it does not contain them.
    const QStringList payroll{QStringLiteral("fktAbrLohnartenliste"), QStringLiteral("fktAbrAbrechnungsliste")};

    host.scriptFunction(QStringLiteral("fktAbrAusgabeliste"), true);
    QSet<QString> run;
    for (const personal::CommandRow &row : personal::commandTable()) {
        const QString command = QString::fromUtf8(row.command);
        if (!command.startsWith(QLatin1String("mnuDropMenuListen")))
            continue;
        if (row.act == personal::CommandAct::Host
            && payroll.contains(personal::hostCallText(row, key).section(QLatin1Char('('), 0, 0)))
            continue;
        SCOPED_TRACE(row.command);
        const auto entry = std::find_if(std::begin(entries), std::end(entries),
                                        [&](const ListEntry &e) { return command == QLatin1String(e.command); });
        ASSERT_NE(entry, std::end(entries)) << "an entry of the menu without its case";
        run << command;
        QStringList answers;
        if (entry->answerSql)
            answers << answerOf(entry->answerSql);
        expectPrintout(host, QString::fromUtf8(entry->title), kPeople, [&] {
            personal::runCommand(nullptr, command, key);
            if (row.act != personal::CommandAct::Host)
                return;
            // The host runs the list as its window does.
            host.serve();
            const QString call = personal::hostCallText(row, key);
            ASSERT_EQ(host.functionsRun.value(host.functionsRun.size() - 1), call);
            EXPECT_TRUE(host::runListFunction(host::parseHostCall(call)));
        }, answers);
        if (entry->everyone) {
            const QString text = pdfText(host.requests.back().pdfPath);
            for (const auto &[number, name] : people) {
                EXPECT_TRUE(text.contains(QString::number(number))) << number;
                EXPECT_TRUE(text.contains(name)) << name.toStdString();
            }
        }
    }
    EXPECT_EQ(run.size(), qsizetype(std::size(entries))) << "cases for entries the menu does not have";
}

void PrintoutTest::printAccounts(test::FakeHost &host)
{
    const QString ausgPerson = db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblAusgL WHERE Fil = 1")).toString();
    ASSERT_FALSE(ausgPerson.isEmpty()) << "the demo office has no issued items";
    const QString profiled = db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblProfilP WHERE Fil = 1")).toString();
    ASSERT_FALSE(profiled.isEmpty()) << "the demo office has no curriculum vitae";
    const QDate exit = db::dateOf(db::scalar(conn, QStringLiteral("SELECT MAX(aus) FROM Zy.tblPers WHERE Fil = 1")));
    ASSERT_TRUE(exit.isValid());
    const struct {
        const char *what;
        const char *title;
        std::function<void()> print;
        QStringList keys = kPeople;
    } cases[] = {
        {"Zeitkonten aller Mitarbeiter", "Zeitkonto (Jahresübersicht)", [] { fktPerZKto(1, QVariant(), 1, 1); }},
        {"Zeitkonten, kurz", "Zeitkonto (Jahresübersicht, kurz)", [] { fktPerZKto(1, QVariant(), 1, 2); }},
        {"Zeitkonten eines Monats", "Zeitkonto (Jahresübersicht)", [] { fktPerZKto(10, QVariant(), 1, 1, 2026); }},
        {"Ausgabebeleg", "Ausgegebene Sachen", [&] { fktAbrAusgabeliste(0, ausgPerson, 1); }},
        {"Ausgabe-Monatsliste", "Ausgabe-Monatsliste", [&] { fktAbrAusgabeliste(1, exit.year(), exit.month()); }},
        {"Lebenslauf", "Lebenslauf", [&] { fktPerProfDrucken(profiled, 1, 0); },
         {QStringLiteral("PArt"), QStringLiteral("PFirma")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectPrintout(host, QString::fromUtf8(c.title), c.keys, c.print);
    }
    // The profile window prints the report chosen in its list.
    fktPerProfOpen(profiled, 1);
    frmProfil *form = frmProfil::loaded();
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->ctlProfilTyp()->listCount(), 0);
    for (int i = 0; i < form->ctlProfilTyp()->listCount(); ++i) {
        form->ctlProfilTyp()->setListIndex(i);
        // The list shows the description; the report's name is its first column.
        const QString report = form->ctlProfilTyp()->listItemText(i, 1);
        SCOPED_TRACE(report.toStdString());
        const host::ReportEntry *entry = host::reportEntry(report);
        ASSERT_NE(entry, nullptr);
        // Titled by the description the clerk chose.
        expectPrintout(host, form->ctlProfilTyp()->listItemText(i, 2), {QStringLiteral("QualText"), QStringLiteral("QualNText")},
                       [&] { form->ctlComButton(3)->click(); });
    }
    delete form;
    // The host's own "Listen" menu, with the answers its prompts need where the proposal has
    // no rows. The gross-pay card opens its window, which hands the host no report.
    const QString entered = answerOf("SELECT MAX(ein) FROM Zy.tblPers WHERE Fil = 1");
    const QHash<QString, QStringList> answers{
        {QStringLiteral("Ausgabe-Monatsliste…"), {QString::number(exit.year()), QString::number(exit.month())}},
        {QStringLiteral("Ausgabebeleg eines Mitarbeiters…"), {ausgPerson}},
        {QStringLiteral("Krankenkassen: Neuanmeldungen eines Monats"), {entered}},
    };
    for (const host::HostModule &list : host::hostLists()) {
        if (list.name == QStringLiteral("Jahresbruttokarte…"))
            continue;
        SCOPED_TRACE(list.name.toStdString());
        ASSERT_TRUE(list.available());
        const QString title = list.name.section(QLatin1Char(':'), 0, 0).remove(QChar(0x2026));
        expectPrintout(host, title.startsWith(QLatin1String("Ausgabebeleg")) ? QStringLiteral("Ausgegebene Sachen") : title,
                       kPeople, list.open, answers.value(list.name));
    }
}

void PrintoutTest::printCustomerLists(test::FakeHost &host)
{
    int nr = 0, gruppe = 0;
    QString present;
    QDate day;
    {
        db::Result first = db::exec(conn, QStringLiteral("SELECT nr, gruppe, Praesent, PraesDatum FROM Zy.tblDebAktionen "
                                                         "WHERE Praesent IS NOT NULL ORDER BY PraesDatum, AktionID"));
        ASSERT_TRUE(first.next()) << "the demo office has no customer actions";
        nr = db::value(first, 0).toInt();
        gruppe = db::value(first, 1).toInt();
        present = db::value(first, 2).toString();
        day = db::dateOf(db::value(first, 3));
    }

    clsZyDebit debit;
    ASSERT_TRUE(debit.fktDBInit(QString(), database->connectString()));
    struct Unload {
        clsZyDebit &debit;
        ~Unload()
        {
            debit.fktShutDown();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            debit::debit().reset();
            QSqlDatabase::removeDatabase(debit::kTempConnection);
        }
    } unload{debit};
    debit.fktExpDebAktionen(nr, gruppe, 0);
    frmAktionen *form = frmAktionen::loaded();
    ASSERT_NE(form, nullptr);
    const QStandardItemModel *catalogue = form->catalogue();
    int row = 0;
    while (row < catalogue->rowCount() && catalogue->index(row, 2).data().toString() != present)
        ++row;
    ASSERT_LT(row, catalogue->rowCount()) << "the present is not in the catalogue";
    form->grid(2)->setCurrentIndex(catalogue->index(row, 2));

    const struct {
        const char *what;
        int button;
        QStringList answers;
    } cases[] = {
        {"Präsent", 7, {}},
        {"Zeitraum", 8, {day.toString(QStringLiteral("dd.MM.yyyy")), day.addYears(1).toString(QStringLiteral("dd.MM.yyyy"))}},
        {"Kunde", 9, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectPrintout(host, QStringLiteral("Aktionsliste"), kCustomers, [&] { form->button(c.button)->click(); }, c.answers);
    }
}


// Every entry of the master record's "Listen" menu, run through the window's own command
// dispatch on a small demo office and read back. Entries of the payroll, which this
// system does not contain, are left out by their call.
TEST_P(PrintoutTest, EveryListOfTheMasterRecordPrintsReadableGerman)
{
    ASSERT_TRUE(openSession());
    personnel().personKind = 0;
    test::FakeHost host;
    printMenuLists(host);
}

// The account printouts the host's menus and the account windows ask for: the working-time
// accounts of a year, the issued items of a person, of a month and in all, a CV; then the
// host's own "Listen" menu.
TEST_P(PrintoutTest, EveryAccountPrintoutPrintsReadableGerman)
{
    ASSERT_TRUE(openSession());
    personnel().personKind = 0;
    test::FakeHost host;
    printAccounts(host);
}

// Every list of the customers' actions window, from its three buttons: the present chosen
// in the catalogue, a period, the customer shown.
TEST_P(PrintoutTest, EveryCustomerListPrintsReadableGerman)
{
    ASSERT_TRUE(openSession());
    test::FakeHost host;
    printCustomerLists(host);
}

// Every report of the host's catalogue, printed from the demo office as the office asks for
// it: no page shows a column name of the schema, an internal key or binary data (each
// printout is held to it as it is read back). The employees' own printouts are those of
// 1001, 1005 and 1006.
TEST_P(PrintoutTest, EveryReportOfTheCataloguePrintsNoColumnNameKeyOrBinaryData)
{
    ASSERT_TRUE(openSession());
    personnel().personKind = 0;
    test::FakeHost host;
    printMenuLists(host);
    printAccounts(host);
    printCustomerLists(host);
    printOtherLists(host);
    for (const int persnr : {1001, 1005, 1006})
        printPersonSheets(host, persnr);
    QSet<QString> reached;
    for (const host::HostReport &r : host.reports) {
        if (const host::ReportEntry *e = host::reportEntry(r.name, r.queryName))
            reached << QString::fromUtf8(e->name);
        // The person lists of the other kinds print under their list's title.
        for (const RepParams &field : r.fields)
            if (field.strParField.toString() == QLatin1String("LTyp") && host::reportEntry(field.strParValue.toString()))
                reached << QString::fromUtf8(host::reportEntry(field.strParValue.toString())->name);
    }
    // Reports the demo office does not reach here, each held by its own area's printout
    // test: the daily overview's lists and the matching print from their windows' state,
    // the permits list has no permits to list, the ID card prints as a report only when its
    // card cannot be made, the profile's own-list entry only for an office's own list.
    const QStringList elsewhere{QStringLiteral("Mitarbeiter_Erlaubnisse"), QStringLiteral("repMAAusweis"),
                                QStringLiteral("qryASAProfilQ"),           QStringLiteral("repMonatsliste"),
                                QStringLiteral("WerIstWo"),                QStringLiteral("repDispoliste"),
                                QStringLiteral("repMatching")};
    QStringList missing;
    for (const QString &name : host::reportNames())
        if (!reached.contains(name) && !elsewhere.contains(name))
            missing << name;
    EXPECT_EQ(missing, QStringList()) << "reports of the catalogue no case prints";
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintoutTest, testing::ValuesIn(test::engines()), test::engineName);
