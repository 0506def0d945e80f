#include "personnel/accounts/tests/accountsfixture.h"

#include "common/protokoll/servicewindows.h"
#include "common/session.h"
#include "database/dbmoney.h"
#include "database/localcount.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/record/personkind.h"
#include "database/procedures/accountfigures.h"
#include "demo/demo.h"
#include "platform/clock.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "testsupport/statements.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>

using namespace zy;

class AccountLists : public AccountsTest {
protected:
    void advance(int persnr, const QDate &paid, int year, int month, const char *amount, bool confirmed, bool cash = false)
    {
        insert("tblAbschlaege", {{"SN", 1}, {"persnr", persnr}, {"Fil", 1}, {"AbschlDatum", paid}, {"LohnJahr", year},
                                 {"LohnMonat", month}, {"AbschBetrag", db::moneyValue(euros(amount))},
                                 {"bestaetigt", confirmed ? 1 : 0}, {"KasseID", cash ? QVariant(2) : QVariant()}});
    }
    void account(int persnr, int jahr, int monat, const QVariantMap &over)
    {
        insert("AZKto", merged({{"persnr", persnr}, {"Fil", 1}, {"jahr", jahr}, {"monat", monat}}, over));
    }
    // The temp table's rows, ordered as written, as maps of the named columns.
    QList<QVariantMap> temp(const char *table, const QStringList &columns)
    {
        QList<QVariantMap> out;
        db::Result rows = db::exec(QSqlDatabase::database(kTempConnection),
                                   QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(", "), QLatin1String(table)));
        while (rows.next()) {
            QVariantMap row;
            for (int i = 0; i < columns.size(); ++i)
                row.insert(columns[i], rows.value(i));
            out << row;
        }
        return out;
    }
    static std::optional<Money> amount(const QVariant &v) { return db::moneyOf(v); }
};

// Kind 0: January reads December of the year before; a kind of advance nobody had is 0,
// so that every open amount is a figure; a thousand advances of 0,10 sum to exactly 100,00.
TEST_P(AccountLists, SumListShowsEveryOpenAmountAsAFigure)
{
    employee(10, {{"name", "Adler"}, {"vorname", "Eva"}});
    employee(20, {{"name", "Berg"}, {"vorname", "Tom"}});
    advance(10, QDate(2009, 12, 10), 2009, 12, "100", true);
    advance(10, QDate(2009, 12, 20), 2009, 12, "50", false, true);
    for (int i = 0; i < 1000; ++i)
        advance(10, QDate(2010, 1, 10), 2010, 1, "0,10", false, true);
    advance(20, QDate(2010, 1, 12), 2010, 1, "30", false);

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("1/2010"));
    fktPerAbschlagsliste(0);
    host.serve();

    const QList<QVariantMap> rows = temp("tblStdTemp", {"persnr", "name", "az01", "az02", "az04", "az06", "az08", "az09", "k01", "k02"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["name"].toString(), QStringLiteral("Adler, Eva"));
    EXPECT_EQ(amount(rows[0]["az01"]), euros("100"));
    EXPECT_EQ(amount(rows[0]["az04"]), euros("50"));
    EXPECT_EQ(amount(rows[0]["az06"]), euros("100"));
    EXPECT_EQ(amount(rows[0]["az08"]), euros("-100"));
    EXPECT_EQ(amount(rows[0]["az02"]), Money()) << "no non-cash advance in January";
    EXPECT_EQ(amount(rows[0]["az09"]), Money());
    EXPECT_EQ(amount(rows[0]["k01"]), euros("50"));
    EXPECT_EQ(amount(rows[0]["k02"]), euros("100"));
    EXPECT_EQ(amount(rows[1]["az02"]), euros("30"));
    EXPECT_EQ(amount(rows[1]["k01"]), Money()) << "no advance at all in December";
    EXPECT_EQ(amount(rows[1]["k02"]), euros("30"));

    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repAbschlagsliste"));
    EXPECT_EQ(host.requests[0].handOff.sql,
              QStringLiteral("CALL Zy.prcPAbschl (lngMandant=?, lngVorjahr=?, lngVormonat=?, lngJahr=?, lngMonat=?);"));
    EXPECT_EQ(host.requests[0].handOff.sqlValues, (QVariantList{1, 2009, 12, 2010, 1}));
    EXPECT_EQ(host.requests[0].handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
    EXPECT_EQ(host.requests[0].handOff.repContent,
              (QList<RepParams>{{QStringLiteral("Jahr"), 2010}, {QStringLiteral("Monat"), qint16(1)}}));

    // The thousand advances of 0,10 are exactly the cash figure of the month.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege WHERE LohnJahr = 2009 OR persnr = 20"));
    prompts.answerInput(QStringLiteral("1/2010"));
    fktPerAbschlagsliste(0);
    host.serve();
    EXPECT_EQ(amount(temp("tblStdTemp", {"az06"})[0]["az06"]), euros("100"));
}

// Kinds 1 and 3: unconfirmed advances paid in the month, each with the bank data valid on
// the first day of its pay month (before the first history entry: the person row's).
TEST_P(AccountLists, PaymentListTakesTheBankDataOfThePayMonth)
{
    employee(10, {{"bank", "Altbank"}, {"IBAN", "DE01"}});
    history(10, QDate(2010, 2, 1), {{"bank", "Neubank"}, {"IBAN", "DE02"}, {"blz", "37050198"}});
    advance(10, QDate(2010, 3, 15), 2010, 2, "80", false);
    advance(10, QDate(2010, 3, 16), 2010, 1, "40", false);
    advance(10, QDate(2010, 3, 17), 2010, 3, "99", true); // confirmed: not listed
    advance(10, QDate(2010, 4, 1), 2010, 3, "11", false); // paid in another month

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlagsliste(3);
    host.serve();
    EXPECT_TRUE(host.requests.empty()) << "kind 3 only fills the table";
    const QList<QVariantMap> rows = temp("tblStdTemp", {"az01", "d01", "tag01", "vorname", "Woche", "kst", "VWL"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(amount(rows[0]["az01"]), euros("80"));
    EXPECT_EQ(rows[0]["tag01"].toString(), QStringLiteral("Neubank"));
    EXPECT_EQ(rows[0]["vorname"].toString(), QStringLiteral("DE02"));
    EXPECT_EQ(rows[0]["Woche"].toString(), QStringLiteral("37050198"));
    EXPECT_EQ(rows[0]["VWL"].toInt(), 2);
    EXPECT_EQ(rows[1]["tag01"].toString(), QStringLiteral("Altbank"));
    EXPECT_EQ(db::dateOf(rows[1]["d01"]), QDate(2010, 3, 16));

    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlagsliste(1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repAbschlagsliste2"));
    EXPECT_EQ(host.requests[0].handOff.sqlValues, (QVariantList{QDate(2010, 3, 1), QDate(2010, 3, 31), 1}));

    prompts.answerInput(QStringLiteral("5/2010"));
    fktPerAbschlagsliste(1);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine unbaren, unbestätigten Abschläge im Monat 05/2010 vorhanden."));
    EXPECT_EQ(host.requests.size(), 1u);
}

TEST_P(AccountLists, ConfirmedListMarksCashAdvances)
{
    employee(10);
    employee(30, {}, 2); // another branch
    advance(10, QDate(2010, 2, 10), 2010, 2, "70", true);
    advance(10, QDate(2010, 2, 11), 2010, 2, "20", true, true);
    advance(10, QDate(2010, 2, 12), 2010, 2, "5", false);
    insert("tblAbschlaege", {{"persnr", 30}, {"Fil", 2}, {"LohnJahr", 2010}, {"LohnMonat", 2}, {"AbschBetrag", 9.0}, {"bestaetigt", 1}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("2/2010"));
    fktPerAbschlagsliste(2);
    host.serve();
    const QList<QVariantMap> rows = temp("tblStdTemp", {"persnr", "ANleist06", "Einsatz"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["Einsatz"].toString(), QStringLiteral("unbar"));
    EXPECT_EQ(rows[1]["Einsatz"].toString(), QStringLiteral("bar"));
    EXPECT_EQ(amount(rows[1]["ANleist06"]), euros("20"));
    EXPECT_EQ(host.requests.at(0).argument, QStringLiteral("repAbschlagsliste3"));

    allg.setMandant(999999);
    prompts.answerInput(QStringLiteral("2/2010"));
    fktPerAbschlagsliste(2);
    EXPECT_EQ(temp("tblStdTemp", {"persnr"}).size(), 3) << "every branch";
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlagsliste(2);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine bestätigten Abschläge im Monat vorhanden."));
}

// The provisions list: active in the month (left on its first day counts, entering the
// day after does not), the latest account row up to the month, even of an earlier year,
// valued at the hourly rate; missing weekly hours or rate are logged.
TEST_P(AccountLists, ProvisionsListValuesAccountAndVacation)
{
    employee(1, {{"name", "Adler"}, {"stdlohn", 12.5}});
    employee(2, {{"name", "Berg"}, {"aus", QDate(2010, 3, 1)}, {"ttg", "G"}, {"stdlohn", 20.0}});
    employee(3, {{"name", "Christ"}, {"ein", QDate(2010, 4, 1)}});
    employee(4, {{"name", "Dorn"}, {"wostd", 0.0}, {"stdlohn", 0.0}});
    account(1, 2009, 11, {{"kto_vaz", 10.0}, {"kto_url", 3.0}, {"kto_urlvj", 2.0}});
    account(1, 2010, 4, {{"kto_vaz", 99.0}}); // after the month
    account(2, 2010, 3, {{"kto_vaz", -4.0}, {"kto_url", 1.0}, {"kto_urlvj", QVariant()}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlagsliste(4);
    host.serve();
    const QList<QVariantMap> rows = temp("tblStdTemp", {"persnr", "az01", "az05", "az03", "k01", "az02", "az04"});
    ASSERT_EQ(rows.size(), 3);
    struct Expect {
        int persnr;
        double hours, days, vacationHours, rate;
        const char *accountValue, *vacationValue;
    };
    const Expect expected[] = {{1, 10, 5, 35, 12.5, "125", "437,50"},
                               {2, -4, 1, 7, 20, "-80", "140"},
                               {4, 0, 0, 0, 0, "0", "0"}};
    for (int i = 0; i < 3; ++i) {
        const Expect &e = expected[i];
        EXPECT_EQ(rows[i]["persnr"].toInt(), e.persnr);
        EXPECT_DOUBLE_EQ(rows[i]["az01"].toDouble(), e.hours) << e.persnr;
        EXPECT_DOUBLE_EQ(rows[i]["az05"].toDouble(), e.days) << e.persnr;
        EXPECT_DOUBLE_EQ(rows[i]["az03"].toDouble(), e.vacationHours) << e.persnr;
        EXPECT_DOUBLE_EQ(rows[i]["k01"].toDouble(), e.rate) << e.persnr;
        EXPECT_EQ(amount(rows[i]["az02"]), euros(e.accountValue)) << e.persnr;
        EXPECT_EQ(amount(rows[i]["az04"]), euros(e.vacationValue)) << e.persnr;
    }
    const QString log = frmProtokoll::loaded() ? frmProtokoll::loaded()->logText() : QString();
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: Für Mitarbeiter 4.1 ist keine Wochenarbeitszeit angegeben!")));
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: Für Mitarbeiter 4.1 ist kein Stundenlohn angegeben!")));
    EXPECT_FALSE(log.contains(QStringLiteral("Keine Feler.")));
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repRueckstellungsliste"));
}


// The provisions list values an hour at the rate as stored, to its fourth decimal, and
// rounds each value half up at the cent: 168,50 h and 187,50 h at 19,31 € are 3.253,74 €
// and 3.620,63 €, which a rate read as a Single (19,3099994 €) makes 3.253,73 € and
// 3.620,62 €; 171,75 h at 20,4449 € are 3.511,41 € (3.510,57 € at 20,44 €), 127,75 h at
// 19,8765 € are 2.539,22 € (2.539,67 € at 19,88 €). Read back printed.
TEST_P(AccountLists, ProvisionsListValuesAtTheRateAsStored)
{
    employee(1, {{"name", "Adler"}, {"stdlohn", 19.31}, {"wostd", 40.0}});
    employee(2, {{"name", "Berg"}, {"stdlohn", 19.31}, {"wostd", 40.0}});
    employee(3, {{"name", "Claus"}, {"stdlohn", 20.4449}, {"wostd", 40.0}});
    employee(4, {{"name", "Dietz"}, {"stdlohn", 19.8765}, {"wostd", 40.0}});
    account(1, 2010, 3, {{"kto_vaz", 168.5}, {"kto_url", 2.5}, {"kto_urlvj", 0.0}});
    account(2, 2010, 3, {{"kto_vaz", 187.5}, {"kto_url", 0.0}, {"kto_urlvj", 0.0}});
    account(3, 2010, 3, {{"kto_vaz", 171.75}, {"kto_url", 0.0}, {"kto_urlvj", 0.0}});
    account(4, 2010, 3, {{"kto_vaz", 127.75}, {"kto_url", 0.0}, {"kto_urlvj", 0.0}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("3/2010"));
    fktPerAbschlagsliste(4);
    host.serve();
    const QList<QVariantMap> rows = temp("tblStdTemp", {"persnr", "k01", "az02", "az04"});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(amount(rows[0]["k01"]), euros("19,31"));
    EXPECT_EQ(amount(rows[0]["az04"]), euros("386,20")); // 20 h
    const struct {
        const char *name, *rate, *value;
    } expected[] = {{"Adler", "19,31", "3.253,74"}, {"Berg", "19,31", "3.620,63"}, {"Claus", "20,4449", "3.511,41"},
                    {"Dietz", "19,8765", "2.539,22"}};
    ASSERT_EQ(host.requests.size(), 1u);
    const QString text = test::pdfText(host.requests[0].pdfPath);
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(amount(rows[int(i)]["k01"]), euros(e.rate));
        EXPECT_EQ(amount(rows[int(i)]["az02"]), euros(e.value));
        EXPECT_TRUE(test::pdfLine(text, QString::fromUtf8(e.name)).contains(QString::fromUtf8(e.value) + QStringLiteral(" €")))
            << text.toStdString();
    }
}

// The demo's working-time accounts carry the value the provisions list gives them: the
// balance at the rate of the pay data at the month's end (the year printout shows the
// stored value, the provisions list computes it).
TEST_P(AccountLists, DemoAccountValuesAreThoseOfTheProvisionsList)
{
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    demo::DemoOptions options;
    options.employees = 40;
    options.applicants = 0;
    options.clients = 0;
    options.branches = 1;
    demo::fill(conn, options);
    allg.setTarifgebiet(QStringLiteral("W")); // the demo installation's area

    for (const char *month : {"4/2024", "12/2023"}) {
        SCOPED_TRACE(month);
        test::FakeHost host;
        prompts.answerInput(QString::fromLatin1(month));
        fktPerAbschlagsliste(4);
        host.serve();
        const QDate day = QDate::fromString(QString::fromLatin1(month), QStringLiteral("M/yyyy"));
        int compared = 0, valued = 0;
        for (const QVariantMap &row : temp("tblStdTemp", {"persnr", "az01", "az02"})) {
            const QVariant stored =
                db::scalar(conn, QStringLiteral("SELECT ZWert FROM Zy.AZKto WHERE persnr = ? AND Fil = 1 AND jahr = ? AND monat = ?"),
                           {row["persnr"], day.year(), day.month()});
            if (!stored.isValid())
                continue; // no closed month of this employee
            ++compared;
            valued += stored.toDouble() != 0;
            EXPECT_EQ(Money::fromDouble(stored.toDouble()).value_or(Money()).roundedToCent(), amount(row["az02"]).value_or(Money()))
                << row["persnr"].toInt() << " " << row["az01"].toDouble() << " h";
        }
        EXPECT_GT(compared, 20);
        EXPECT_GT(valued, 10);
    }
    Clock::set(std::nullopt);
}

// Each list reads the main database in as many statements for nine employees as for
// three: the pay data, accounts and advances of all of them come in set reads. The
// employees are bound to a pay group, keep an account and history entries.
TEST_P(AccountLists, ListsReadAsManyStatementsForMoreEmployees)
{
    const qint64 mtar = masterTariff(QDate(2002, 1, 1));
    const qint64 grp = payGroup(mtar);
    rate(grp, QDate(2009, 1, 1), QDate(), 10.0, 9.6, 9.8);
    int next = 100;
    const auto hire = [&](int count) {
        for (int i = 0; i < count; ++i, ++next) {
            employee(next, {{"name", QStringLiteral("Person %1").arg(next)}, {"TarBindung", 1}, {"TarID", grp},
                            {"TarSN", 1}, {"AZKtoJN", 1}, {"ein", QDate(2008, 1, 1).addDays(next)}});
            history(next, QDate(2009, 7, 1), {{"TarBindung", 1}, {"TarID", grp}, {"TarSN", 1}, {"AZKtoJN", 1}});
            account(next, 2009, 12, {{"kto_vaz", 4.0}, {"kto_url", 2.0}});
            advance(next, QDate(2010, 3, 5), 2010, 3, "50", false);
        }
    };
    struct Case {
        const char *list;
        const char *period;
        std::function<void()> run;
    };
    const std::vector<Case> cases{
        {"advances, sums", "3/2010", [] { fktPerAbschlagsliste(0); }},
        {"provisions", "3/2010", [] { fktPerAbschlagsliste(4); }},
        {"account printout, all", "2009", [] { fktPerZKto(1, QVariant(), 1, 3); }},
        {"key-date account list", "10.03.2010", [] { fktPerZKtoListe(); }},
    };
    test::FakeHost host;
    hire(3);
    QStringList names;
    for (const Case &c : cases)
        names << QString::fromLatin1(c.list);
    test::expectStatementsIndependentOfSize(
        names,
        [&](int i) {
            const Case &c = cases[static_cast<size_t>(i)];
            prompts.answerInput(QString::fromLatin1(c.period));
            return test::mainStatementsOf(c.run);
        },
        [&] { hire(6); });
    host.serve();
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountLists, testing::ValuesIn(test::engines()), test::engineName);

// One employee who entered in June: twelve months, the record filled at the entry, months
// without a row or with the -1000 mark empty, closed months with their amounts.
TEST_P(AccountLists, AccountPrintoutWritesTwelveMonthsPerEmployee)
{
    employee(5, {{"name", "Ernst"}, {"vorname", "Ida"}, {"kst", 7}, {"ein", QDate(2009, 6, 15)}});
    account(5, 2009, 6, {{"UMonat", 1.0}, {"kto_urlvj", 0.0}, {"kto_url", 9.0}, {"UrlAnspr", 12.0}, {"kto_vaz_vormonat", 2.0},
                         {"kto_vaz", 5.0}, {"Abgest", 1}, {"ZMonat", 7.0}, {"LMonat", 4.0}, {"ZWert", 6.0}});
    account(5, 2009, 7, {{"kto_vaz_vormonat", 5.0}, {"kto_vaz", 8.0}, {"Abgest", 0}, {"ZMonat", 7.0}, {"LMonat", 4.0}});
    account(5, 2009, 8, {{"UrlAnspr", -1000.0}, {"kto_vaz", 3.0}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("2009"));
    fktPerZKto(0, 5, 1, 1);
    host.serve();
    const QList<QVariantMap> rows = temp("tblStdTemp", {"persnr", "name", "kst", "AZ", "az05", "azs02", "azs04", "azs06", "azs07", "LWert"});
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0]["AZ"].toInt(), 1);
    EXPECT_TRUE(rows[0]["az05"].isNull()) << "no row in January";
    EXPECT_EQ(rows[5]["kst"].toInt(), 7);
    EXPECT_DOUBLE_EQ(rows[5]["az05"].toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(rows[5]["azs02"].toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(rows[5]["azs04"].toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(rows[5]["azs06"].toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(rows[5]["azs07"].toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(rows[6]["azs02"].toDouble(), 0.0) << "an open month shows no amounts";
    EXPECT_TRUE(rows[7]["azs01"].isNull());
    EXPECT_DOUBLE_EQ(rows[11]["LWert"].toDouble(), rows[0]["LWert"].toDouble());
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repPersVAZ"));
    EXPECT_EQ(host.requests[0].handOff.repContent,
              (QList<RepParams>{{QStringLiteral("Jahr"), 2009}, {QString(), QString()}}));

    // Another report number only fills the table; an employee who left before the year is
    // not employed; a month's list writes the whole year of the month.
    prompts.answerInput(QStringLiteral("2009"));
    fktPerZKto(0, 5, 1, 3);
    EXPECT_EQ(temp("tblStdTemp", {"AZ"}).size(), 12);
    employee(6, {{"ein", QDate(2001, 1, 1)}, {"aus", QDate(2008, 12, 31)}});
    prompts.answerInput(QStringLiteral("2009"));
    fktPerZKto(0, 6, 1, 1);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Mitarbeiter nicht beschäftigt!"));
    prompts.answerInput(QStringLiteral("7/2009"));
    fktPerZKto(7, QVariant(), 1, 2, 2009);
    host.serve();
    EXPECT_EQ(temp("tblStdTemp", {"AZ"}).size(), 12) << "only employee 5 was active in July";
    EXPECT_EQ(host.requests.back().argument, QStringLiteral("repPersVAZkurz"));
    EXPECT_EQ(host.requests.size(), 2u);
}

// The year printout of one employee read back: each month's row shows the vacation and
// working-time figures under their captions, equal to what the master record shows for
// that month (the vacation account of the month, the latest working-time balance); the
// year's entitlement of the pay data is printed as such, not as the account.
TEST_P(AccountLists, AccountPrintoutReadsBackAsTheWindowShowsTheAccount)
{
    employee(9, {{"name", "Ernst"}, {"vorname", "Ida"}, {"urlanspr", 29.0}});
    const auto balance = [](int month) { return 150.0 + month * 1.25; };
    for (int m = 1; m <= 12; ++m)
        account(9, 2009, m, {{"UMonat", double(m % 3)}, {"kto_urlvj", m < 4 ? 4.0 - m : 0.0}, {"kto_url", 29.0 - m},
                             {"UrlAnspr", 29.0}, {"kto_vaz_vormonat", balance(m - 1)}, {"kto_vaz", balance(m)},
                             {"Abgest", 1}, {"ZMonat", 1.25}, {"LMonat", 160.0}, {"ZWert", balance(m) * 12.0}});
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto two = [&](double v) { return german.toString(v, 'f', 2); };
    const QSqlDatabase db = session().ensureAdo();

    test::FakeHost host;
    for (const int report : {1, 2}) {
        SCOPED_TRACE(report);
        prompts.answerInput(QStringLiteral("2009"));
        fktPerZKto(0, 9, 1, report);
        host.serve();
        ASSERT_FALSE(host.requests.empty());
        ASSERT_TRUE(host.requests.back().renderError.isEmpty()) << host.requests.back().renderError.toStdString();
        const QString text = test::pdfText(host.requests.back().pdfPath);
        for (const char *caption : {"Monat", "Urlaub genommen", "Resturlaub", "Zeitkonto (Std.)"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
        if (report == 1) {
            // The full printout: every month's balance, in month order, and the entitlement.
            EXPECT_TRUE(text.contains(QStringLiteral("Jahresurlaub")));
            qsizetype at = 0;
            for (int m = 1; m <= 12; ++m) {
                at = text.indexOf(two(balance(m)), at);
                EXPECT_GE(at, 0) << "month " << m;
            }
            continue;
        }
        // The short one, row by row.
        QStringList rows;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("Ernst")))
                rows << line.simplified();
        QStringList expected;
        for (int m = 1; m <= 12; ++m) {
            const db::AccountFigures shown =
                db::readAccountFigures(db, 9, 1, 2009, m, m == 1 ? 2008 : 2009, m == 1 ? 12 : m - 1);
            expected << QStringLiteral("9 1 Ernst Ida %1 %2 %3 %4 %5")
                            .arg(m)
                            .arg(two(m % 3), two(shown.ktoUrl.toDouble() + shown.ktoUrlVj.toDouble()),
                                 two(balance(m - 1)), two(balance(m)));
            if (m == 12) {
                EXPECT_EQ(two(shown.ktoVaz), two(balance(12))) << "the window's balance is the latest month's";
            }
        }
        EXPECT_EQ(rows, expected) << text.toStdString();
    }
}

// The key-date list: employees with an account at the key date, a supplement below 30
// added to the hourly rate, the latest balance.
TEST_P(AccountLists, KeyDateListOfAccountHolders)
{
    employee(7, {{"AZKtoJN", 1}});
    employee(8, {{"AZKtoJN", 1}});
    history(8, QDate(2010, 1, 1), {{"AZKtoJN", 0}});
    account(7, 2009, 12, {{"kto_vaz", 4.0}});
    account(7, 2010, 2, {{"kto_vaz", 6.5}});

    test::FakeHost host;
    prompts.answerInput(QStringLiteral("10.03.2010"));
    fktPerZKtoListe();
    host.serve();
    const QList<QVariantMap> rows = temp("tblPTemp", {"persnr", "stdlohn", "Num0"});
    ASSERT_EQ(rows.size(), 1) << "employee 8 keeps no account since January";
    EXPECT_EQ(rows[0]["persnr"].toInt(), 7);
    EXPECT_DOUBLE_EQ(rows[0]["Num0"].toDouble(), 6.5);
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("repZKtoListe"));

    prompts.answerInput(QStringLiteral("01.01.1990"));
    fktPerZKtoListe();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Keine Mitarbeiter zum Stichtag 01.01.1990 vorhanden."));
}

// Both lists by name write their employees in German dictionary order: umlauts as their
// vowel, ß as ss, accents and Ł as the base letter, case left out.
TEST_P(AccountLists, ListsByNameFollowGermanOrder)
{
    const char *const german[] = {"Böhm", "Brandt", "Jäger", "Jurić", "Łukasz",
                                  "Otto", "Özdemir", "Straße", "Strasser", "van Dyk"};
    const int stored[] = {9, 1, 5, 3, 7, 0, 2, 8, 4, 6}; // the order the rows are written in
    for (int i : stored) {
        employee(i + 1, {{"name", QString::fromUtf8(german[i])}, {"AZKtoJN", 1}});
        account(i + 1, 2010, 2, {{"kto_vaz", 1.0}});
    }
    QList<int> expected;
    for (int i = 0; i < 10; ++i)
        expected << i + 1;
    const struct {
        const char *table;
        std::function<void()> run;
        const char *typed;
    } lists[] = {{"tblStdTemp", [] { fktPerAbschlagsliste(4); }, "3/2010"},
                 {"tblPTemp", [] { fktPerZKtoListe(); }, "10.03.2010"}};
    for (const auto &list : lists) {
        test::FakeHost host;
        prompts.answerInput(QString::fromLatin1(list.typed));
        list.run();
        host.serve();
        QList<int> order;
        for (const QVariantMap &row : temp(list.table, {"persnr"}))
            order << row["persnr"].toInt();
        EXPECT_EQ(order, expected) << list.table;
    }
}
