/*
 * Tests the demo generator and the zydemo and zystart programs with GoogleTest. DemoFill runs
 * demo::fill on a test database of each engine, with the day fixed through Clock, and checks the
 * rows it writes. DemoTemplates and DemoInstallation check written files without a database.
 * Zydemo and ZydemoConnect start the built programs as child processes, with ZY_CONFIG_DIR and
 * ZY_DATA_DIR inside a temporary folder, working on the data folder's SQLite file or on a database
 * named by --connect. They compare exit codes, output text and the files left behind. The helpers
 * at the top read rows as QVariant lists, count tables and dump whole tables so that two fills can
 * be compared.
 */
#include "database/connectstring.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "database/uselock.h"
#include "demo/arbbesch_demo.h"
#include "demo/contracts_demo.h"
#include "demo/demo.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "platform/pdfform.h"
#include "platform/settings.h"
#include "testsupport/filerights.h"
#include "testsupport/pdftext.h"
#include "testsupport/program.h"
#include "testsupport/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zy;

namespace {

// The day DemoFill's SetUp puts on Clock. The checks on birth, entry, exit and CV dates compare
// against this same value, so the two must stay equal.
const QDate kToday(2024, 5, 15);

// Three branches with 45 employees, 14 applicants and 7 clients. 14 and 7 don't divide by 3, so
// the even-spread check sees branches of 5, 5, 4 and 3, 2, 2.
demo::DemoOptions smallOffice()
{
    demo::DemoOptions o;
    o.employees = 45;
    o.applicants = 14;
    o.clients = 7;
    o.branches = 3;
    o.seed = 99;
    return o;
}

// Rows as ProcResult builds them. isNull below expects SQL NULL in these rows as a value of type
// nullptr.
QList<QVariantList> rows(const QSqlDatabase &conn, const QString &sql, const QVariantList &values = {})
{
    db::Result q = db::exec(conn, sql, values);
    return db::ProcResult::fromQuery(q.query()).rows;
}

// The table name is pasted into the SQL, so only literal names from the tests come here.
int count(const QSqlDatabase &conn, const QString &table)
{
    return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(table)).toInt();
}

// Checks only the nullptr type, not QVariant::isNull. An empty string or 0 therefore never counts
// as NULL here.
bool isNull(const QVariant &v) { return v.metaType().id() == QMetaType::Nullptr; }

// Every row of the tables the generator writes, as text, in key order.
QStringList dump(const QSqlDatabase &conn)
{
    QStringList out;
    // Each query orders by its key, so two fills with the same seed give the same list line for
    // line. Only these tables take part in the comparison.
    for (const char *sql : {"SELECT * FROM Zy.tblFilialen ORDER BY Fil",
                            "SELECT * FROM Zy.tblZyGruppen ORDER BY GrpID",
                            "SELECT * FROM Zy.tblZyUser ORDER BY USRIDX",
                            "SELECT * FROM Zy.tblGrpRechte ORDER BY GrpID, MenID, Mandant",
                            "SELECT * FROM Zy.tblPers ORDER BY Fil, persnr",
                            "SELECT * FROM Zy.tblBew ORDER BY Fil, persnr",
                            "SELECT * FROM Zy.tblKlienten ORDER BY Fil, persnr"}) {
        for (const QVariantList &r : rows(conn, QString::fromLatin1(sql))) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (isNull(v) ? QStringLiteral("NULL") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

int fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Only the permission bits, as in 0600. A file that can't be stat'ed gives -1, which matches
    // no expected mode.
    return static_cast<int>(st.st_mode & 0777);
}

class DemoFill : public test::DbTest {
protected:
    void SetUp() override
    {
        // Set before the base class opens the database, so everything up to TearDown, the fill
        // included, sees this day at 10:00.
        Clock::set(QDateTime(kToday, QTime(10, 0)));
        DbTest::SetUp();
    }
    void TearDown() override
    {
        DbTest::TearDown();
        // Cleared only after the database is closed, so later tests see the real clock again.
        Clock::set(std::nullopt);
    }
};

// Checks that the counts asked for arrive, that the four groups have their names, that users point
// at existing groups, that the branch firms are distinct, and that every kind of person is spread
// evenly over the branches.
TEST_P(DemoFill, WritesTheAskedCountsSpreadOverTheBranches)
{
    demo::fill(conn, smallOffice());

    const struct {
        const char *table;
        int expected;
    } counts[] = {{"tblFilialen", 3}, {"tblZyGruppen", 4}, {"tblPers", 45}, {"tblBew", 14}, {"tblKlienten", 7}};
    for (const auto &c : counts)
        EXPECT_EQ(count(conn, QLatin1String(c.table)), c.expected) << c.table;

    QSet<QString> groups;
    for (const QVariantList &r : rows(conn, QStringLiteral("SELECT Bezeichnung FROM Zy.tblZyGruppen")))
        groups << r[0].toString();
    EXPECT_EQ(groups, (QSet<QString>{QStringLiteral("Geschäftsführung"), QStringLiteral("Disposition"),
                                     QStringLiteral("Lohnbuchhaltung"), QStringLiteral("Aushilfe")}));

    // Every user belongs to one of the groups and has a level.
    EXPECT_GT(count(conn, QStringLiteral("tblZyUser")), 0);
    // A user fails if its level is NULL or if no group matches both GrpID and GrpSN.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblZyUser u WHERE Level IS NULL OR NOT EXISTS "
                                              "(SELECT 1 FROM Zy.tblZyGruppen g WHERE g.GrpID = u.GrpID AND g.GrpSN = u.GrpSN)"))
                  .toInt(),
              0);

    // Branch firm names are set and distinct.
    QSet<QString> firms;
    for (const QVariantList &r : rows(conn, QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen")))
        firms << r[0].toString();
    EXPECT_EQ(firms.size(), 3);
    EXPECT_FALSE(firms.contains(QString()));

    // The join drops persons of a branch that tblFilialen lacks. Comparing the sum with the
    // table's count catches them, and hi − lo ≤ 1 holds the spread: 14 applicants must give 5, 5,
    // 4.
    for (const char *table : {"tblPers", "tblBew", "tblKlienten"}) {
        const QList<QVariantList> perBranch = rows(
            conn, QStringLiteral("SELECT p.Fil, COUNT(*) FROM Zy.%1 p JOIN Zy.tblFilialen f ON f.Fil = p.Fil GROUP BY p.Fil")
                      .arg(QLatin1String(table)));
        ASSERT_EQ(perBranch.size(), 3) << table;
        int lo = INT_MAX, hi = 0, sum = 0;
        for (const QVariantList &r : perBranch) {
            lo = std::min(lo, r[1].toInt());
            hi = std::max(hi, r[1].toInt());
            sum += r[1].toInt();
        }
        EXPECT_EQ(sum, count(conn, QLatin1String(table))) << table << ": persons of unknown branches";
        EXPECT_LE(hi - lo, 1) << table;
    }
}

TEST_P(DemoFill, PersonNumbersLieInTheirRangeAndAreUniquePerBranch)
{
    demo::DemoOptions o = smallOffice();
    o.employees = 300; // enough to reach the gaps' limit of the range
    demo::fill(conn, o);
    // The number ranges come from the settings rows, not from the database. Employees use rows
    // 150/151, applicants 152/153 and clients 162/163.
    const QMap<int, QString> psy = demo::settingsRows(QStringLiteral("/opt/zy"), QStringLiteral("/tmp/zy"));

    const struct {
        const char *table;
        int lowRow, highRow;
    } kinds[] = {{"tblPers", 150, 151}, {"tblBew", 152, 153}, {"tblKlienten", 162, 163}};
    for (const auto &k : kinds) {
        const int low = psy.value(k.lowRow).toInt(), high = psy.value(k.highRow).toInt();
        ASSERT_GT(high, low);
        // The keys must be unique as pairs of number and branch. The same number in two branches
        // is allowed.
        QSet<QPair<int, int>> keys;
        const QList<QVariantList> all = rows(conn, QStringLiteral("SELECT persnr, Fil FROM Zy.%1").arg(QLatin1String(k.table)));
        for (const QVariantList &r : all) {
            const int persnr = r[0].toInt();
            EXPECT_GE(persnr, low) << k.table;
            EXPECT_LE(persnr, high) << k.table;
            keys.insert({persnr, r[1].toInt()});
        }
        EXPECT_EQ(keys.size(), all.size()) << k.table;
    }
}

// Checks the shape of every person's data against patterns, gender consistency, age on kToday, and
// the employment fields by pay type: salaried get only a salary, mini-jobs an hourly wage and a
// salary up to 538, the others only an hourly wage.
TEST_P(DemoFill, PersonsCarryPlausibleGermanData)
{
    demo::fill(conn, smallOffice());

    // Street name without digits, one space, one to three digits, then an optional letter a to c.
    const QRegularExpression street(QStringLiteral("^\\D+ \\d{1,3}[a-c]?$"));
    const QRegularExpression postCode(QStringLiteral("^\\d{5}$"));
    // A leading 0 and a 2- to 4-digit area code, a space, then 5 to 8 digits whose first is 2 to
    // 9.
    const QRegularExpression phone(QStringLiteral("^0\\d{2,4} [2-9]\\d{4,7}$"));
    const QRegularExpression mail(QStringLiteral("^[a-z-]+\\.[a-z-]+\\d*@example\\.(com|net|org)$"));
    const QRegularExpression umlaut(QStringLiteral("[äöüÄÖÜß]"));

    QHash<QString, QString> genderOf; // first name -> "M"/"W" over all tables
    const QHash<QString, QString> wellKnown{
        {QStringLiteral("Thomas"), QStringLiteral("M")}, {QStringLiteral("Michael"), QStringLiteral("M")},
        {QStringLiteral("Stefan"), QStringLiteral("M")}, {QStringLiteral("Jürgen"), QStringLiteral("M")},
        {QStringLiteral("Peter"), QStringLiteral("M")},  {QStringLiteral("Mehmet"), QStringLiteral("M")},
        {QStringLiteral("Sabine"), QStringLiteral("W")}, {QStringLiteral("Petra"), QStringLiteral("W")},
        {QStringLiteral("Claudia"), QStringLiteral("W")}, {QStringLiteral("Julia"), QStringLiteral("W")},
        {QStringLiteral("Anna"), QStringLiteral("W")},   {QStringLiteral("Ursula"), QStringLiteral("W")},
        {QStringLiteral("Ayşe"), QStringLiteral("W")}};
    int withUmlaut = 0, exits = 0, mails = 0, known = 0;
    QSet<QString> payTypes, genders;
    for (const char *table : {"tblPers", "tblBew", "tblKlienten"}) {
        const bool employee = QLatin1String(table) == QLatin1String("tblPers");
        const QList<QVariantList> all =
            rows(conn, QStringLiteral("SELECT name, vorname, geschl, geb, ein, probe, aus, ttg, stdlohn, gehalt, wostd, "
                                      "adresse, plz, ort, tel, tel_2, email, kk, staat, status FROM Zy.%1")
                           .arg(QLatin1String(table)));
        for (const QVariantList &r : all) {
            const QString name = r[0].toString(), first = r[1].toString(), gender = r[2].toString();
            SCOPED_TRACE((QLatin1String(table) + QLatin1Char(' ') + first + QLatin1Char(' ') + name).toStdString());
            ASSERT_TRUE(gender == QLatin1String("M") || gender == QLatin1String("W"));
            genders << gender;
            // On first sight the default is the current gender, so the check fails only when a
            // name comes back with the other gender, in any of the three tables.
            EXPECT_EQ(genderOf.value(first, gender), gender) << "first name with both genders";
            genderOf.insert(first, gender);
            if (wellKnown.contains(first)) {
                ++known;
                EXPECT_EQ(wellKnown.value(first), gender);
            }
            if (name.contains(umlaut) || first.contains(umlaut) || r[13].toString().contains(umlaut))
                ++withUmlaut;

            const QDate geb = r[3].toDate();
            ASSERT_TRUE(geb.isValid());
            // Every person is at least 18 and younger than 64 on kToday.
            EXPECT_LE(geb.addYears(18), kToday);
            EXPECT_GT(geb.addYears(64), kToday);

            EXPECT_TRUE(street.match(r[11].toString()).hasMatch()) << r[11].toString().toStdString();
            EXPECT_TRUE(postCode.match(r[12].toString()).hasMatch());
            EXPECT_FALSE(r[13].toString().isEmpty());
            EXPECT_TRUE(phone.match(r[14].toString()).hasMatch()) << r[14].toString().toStdString();
            if (!isNull(r[15])) {
                EXPECT_TRUE(phone.match(r[15].toString()).hasMatch()) << r[15].toString().toStdString();
            }
            if (!isNull(r[16])) {
                ++mails;
                EXPECT_TRUE(mail.match(r[16].toString()).hasMatch()) << r[16].toString().toStdString();
            }
            EXPECT_FALSE(r[17].toString().isEmpty());
            EXPECT_FALSE(isNull(r[18]));
            // contains alone would also accept "" or "01". The length check keeps it to one digit
            // 0–6.
            EXPECT_TRUE(QStringLiteral("0123456").contains(r[19].toString()) && r[19].toString().size() == 1);

            const QString ttg = r[7].toString();
            ASSERT_TRUE(ttg == QLatin1String("L") || ttg == QLatin1String("A") || ttg == QLatin1String("G"));
            EXPECT_GT(r[10].toDouble(), 0.0);
            if (!employee) {
                // Applicants and clients carry no entry date and no pay.
                EXPECT_TRUE(isNull(r[4]) && isNull(r[8]) && isNull(r[9])) << "no employment for applicants and clients";
                continue;
            }
            payTypes << ttg;
            const QDate ein = r[4].toDate();
            ASSERT_TRUE(ein.isValid());
            EXPECT_LE(geb.addYears(18), ein);
            EXPECT_LE(ein, kToday);
            // The probation period ends the day before six months are up. For example, an entry on
            // the 1st of March gives the 31st of August.
            EXPECT_EQ(r[5].toDate(), ein.addMonths(6).addDays(-1));
            if (!isNull(r[6])) {
                ++exits;
                EXPECT_GT(r[6].toDate(), ein);
                EXPECT_LT(r[6].toDate(), kToday);
            }
            if (ttg == QLatin1String("G")) {
                EXPECT_TRUE(isNull(r[8]));
                EXPECT_GE(r[9].toDouble(), 2000.0);
            } else {
                EXPECT_GE(r[8].toDouble(), 12.82);
                EXPECT_LT(r[8].toDouble(), 30.0);
                if (ttg == QLatin1String("A")) {
                    EXPECT_GT(r[9].toDouble(), 0.0);
                    EXPECT_LE(r[9].toDouble(), 538.0) << "a mini-job stays below its pay limit";
                } else {
                    EXPECT_TRUE(isNull(r[9]));
                }
            }
        }
    }
    // Each of these counts must be reached at least once, so the patterns above are not passing on
    // empty data.
    EXPECT_GT(known, 0);
    EXPECT_GT(withUmlaut, 0);
    EXPECT_GT(exits, 0);
    EXPECT_GT(mails, 0);
    EXPECT_EQ(genders.size(), 2);
    EXPECT_EQ(payTypes.size(), 3);
}

TEST_P(DemoFill, SameSeedGivesTheSameOfficeAnotherSeedAnother)
{
    demo::fill(conn, smallOffice());
    const QStringList first = dump(conn);
    ASSERT_FALSE(first.isEmpty());

    // A second and a third database of the same engine. Because the clock stays fixed, the same
    // seed gives the same dump line for line.
    test::TestDatabase same(GetParam());
    demo::fill(same.open(QStringLiteral("same")), smallOffice());
    EXPECT_EQ(dump(same.open(QStringLiteral("same"))), first);

    test::TestDatabase other(GetParam());
    demo::DemoOptions o = smallOffice();
    o.seed = 100;
    demo::fill(other.open(QStringLiteral("other")), o);
    // Seed 100 instead of 99 must change at least one row.
    EXPECT_NE(dump(other.open(QStringLiteral("other"))), first);
}

// Asks the stored procedure for group rights and checks its answer. NoAnswer means the procedure
// returns no row, or a NULL, so the user's level decides.
TEST_P(DemoFill, GroupRightsAnswerThroughTheRightsProcedure)
{
    demo::fill(conn, smallOffice());
    const auto group = [&](const QString &name) {
        return db::scalar(conn, QStringLiteral("SELECT GrpID FROM Zy.tblZyGruppen WHERE Bezeichnung = ?"), {name}).toInt();
    };
    enum Answer { Denied, Granted, NoAnswer };
    const struct {
        const char *group;
        int menId;
        int branch;
        Answer expected;
    } cases[] = {
        {"Aushilfe", 101, 1, Denied},     {"Aushilfe", 102, 2, Denied},
        {"Aushilfe", 201, 1, NoAnswer},   // stored without an answer: the level decides
        {"Disposition", 201, 1, Granted}, {"Disposition", 1002, 1, Granted}, // own row of branch 1
        {"Disposition", 1002, 2, Denied}, {"Disposition", 103, 3, NoAnswer},
        {"Lohnbuchhaltung", 102, 1, Denied}, {"Lohnbuchhaltung", 105, 1, Granted},
        {"Geschäftsführung", 1001, 1, Granted}, {"Geschäftsführung", 12345, 1, NoAnswer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 Filiale %3").arg(QString::fromUtf8(c.group)).arg(c.menId).arg(c.branch).toStdString());
        const int grp = group(QString::fromUtf8(c.group));
        ASSERT_GT(grp, 0);
        // Every case asks with group SN 1.
        const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("Zy.prcGetGrpRecht"),
                                                      {{QStringLiteral("lngMenID"), c.menId},
                                                       {QStringLiteral("lngMandant"), c.branch},
                                                       {QStringLiteral("lngGrpID"), grp},
                                                       {QStringLiteral("lngGrpSN"), 1}});
        // An empty result becomes a value of type nullptr, so it counts as NoAnswer under isNull
        // like a returned NULL.
        const QVariant v = r.isEmpty() ? QVariant::fromValue(nullptr) : r.value(0, 0);
        switch (c.expected) {
        case Denied: EXPECT_TRUE(!isNull(v) && v.toInt() == 0); break;
        case Granted: EXPECT_TRUE(!isNull(v) && v.toInt() != 0); break;
        case NoAnswer: EXPECT_TRUE(isNull(v)); break;
        }
    }
}

TEST_P(DemoFill, RefusesBadOptionsAndDatabasesThatHoldData)
{
    const auto with = [](auto change) {
        demo::DemoOptions o = smallOffice();
        change(o);
        return o;
    };
    // No branches, a negative count, and 20000 clients in one branch, which overflows the client
    // range of 10000 numbers.
    const demo::DemoOptions bad[] = {
        with([](demo::DemoOptions &o) { o.branches = 0; }),
        with([](demo::DemoOptions &o) { o.employees = -1; }),
        with([](demo::DemoOptions &o) { o.branches = 1; o.clients = 20000; }), // range 70000..79999
    };
    for (const demo::DemoOptions &o : bad) {
        EXPECT_THROW(demo::fill(conn, o), db::DbError);
        // After each refusal not even a branch is there, so a refused fill leaves nothing behind.
        EXPECT_EQ(count(conn, QStringLiteral("tblFilialen")), 0);
    }

    demo::fill(conn, smallOffice());
    const QStringList before = dump(conn);
    // A second fill on a filled database throws, and the dump shows it changed no row.
    EXPECT_THROW(demo::fill(conn, smallOffice()), db::DbError);
    EXPECT_EQ(dump(conn), before);
}

TEST_P(DemoFill, InstallationSignsInAsTheFirstUserOfTheFilledDatabase)
{
    demo::fill(conn, smallOffice());
    const QString config = database->folder() + QStringLiteral("/config");
    const QString data = database->folder() + QStringLiteral("/data");
    // The installation is written into the test database's folder, but this test reads only
    // zystart.ini from it.
    demo::writeInstallation(config, data, data + QStringLiteral("/demo.db"));

    // The user that zystart.ini names by USRIDX must exist, and the [Benutzer] keys must match its
    // row field by field.
    QSettings ini(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat);
    const QList<QVariantList> user =
        rows(conn, QStringLiteral("SELECT UsrName, Anrede, Abteilung, Level, GrpID, GrpSN, Anmeldename, gesperrt "
                                  "FROM Zy.tblZyUser WHERE USRIDX = ?"),
             {ini.value(QStringLiteral("Sitzung/USRIDX")).toInt()});
    ASSERT_EQ(user.size(), 1);
    const QVariantList &u = user.front();
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/strName")).toString(), u[0].toString());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/strAnrede")).toString(), u[1].toString());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/strAbteilung")).toString(), u[2].toString());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/lngLevel")).toInt(), u[3].toInt());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/lngGrpID")).toInt(), u[4].toInt());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/lngGrpSN")).toInt(), u[5].toInt());
    EXPECT_EQ(ini.value(QStringLiteral("Benutzer/strAnmeldename")).toString(), u[6].toString());
    EXPECT_EQ(u[7].toInt(), 0) << "the demo user is not locked";
    // The session's branch exists.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil = ?"),
                         {ini.value(QStringLiteral("Sitzung/Mandant")).toInt()})
                  .toInt(),
              1);
}

TEST_P(DemoFill, EveryPostCodeOfThePersonsIsAKnownMunicipality)
{
    demo::fill(conn, smallOffice());
    // A person passes only if postcode and place appear together in one municipality row.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers p WHERE p.plz IS NOT NULL AND NOT EXISTS "
                                              "(SELECT 1 FROM Zy.tblGemeinden g WHERE g.GePLZ = p.plz AND g.GeBez = p.ort)"))
                  .toInt(),
              0);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblGemeinden")).toInt(), 10);
}

// The matching measures distances between postcodes: each postcode of a person has
// coordinates, and those of the cities lie in the city.
TEST_P(DemoFill, PostcodeCoordinatesLieInTheirTowns)
{
    demo::fill(conn, smallOffice());
    const struct {
        const char *town;
        double latitude, longitude;
    } centres[] = {{"Köln", 50.9413, 6.9583}, {"Düsseldorf", 51.2277, 6.7735}, {"Bonn", 50.7374, 7.0982}};
    // Great-circle distance by the haversine formula with an earth radius of 6371 km, in
    // kilometres.
    const auto km = [](double lat1, double lon1, double lat2, double lon2) {
        const double rad = M_PI / 180, dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
        const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                         + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
        return 6371 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    };
    int checked = 0;
    // LEFT JOIN, so a postcode without coordinates still comes back, with NULLs, and fails the
    // ASSERT below.
    for (const QVariantList &r : rows(conn, QStringLiteral("SELECT DISTINCT p.plz, p.ort, g.Breite, g.Laenge FROM Zy.tblPers p "
                                                           "LEFT JOIN Zy.tblPLZGeo g ON g.PLZ = p.plz WHERE p.plz IS NOT NULL"))) {
        const std::string place = (r[0].toString() + QLatin1Char(' ') + r[1].toString()).toStdString();
        ASSERT_FALSE(isNull(r[2]) || isNull(r[3])) << place;
        for (const auto &c : centres)
            if (r[1].toString() == QString::fromUtf8(c.town)) {
                EXPECT_LT(km(r[2].toDouble(), r[3].toDouble(), c.latitude, c.longitude), 8.0) << place;
                ++checked;
            }
    }
    // At least three distinct postcode and place pairs must lie in the three towns, so the
    // distance check has run.
    EXPECT_GE(checked, 3);
}

// Runs each DemoFill test once per engine that test::engines lists, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoFill, testing::ValuesIn(test::engines()), test::engineName);

// The demo's contract and certificate read as the documents a clerk knows: wording and
// labels, no field names; every field the catalogues fill is in its place.
TEST(DemoTemplates, ReadAsTheirDocuments)
{
    QTemporaryDir dir;
    demo::writeContractTemplates(dir.path());
    demo::writeCertificateTemplate(dir.path());
    const QString contract = dir.filePath(demo::contractTemplateName(QStringLiteral("AVM")));
    const QString certificate = dir.filePath(demo::certificateTemplateName());
    const struct {
        QString file;
        QList<pdf::TemplateField> fields;
        QStringList wording;
    } documents[] = {
        {contract, demo::contractTemplateFields(),
         {"Arbeitsvertrag", "Zwischen", "nachfolgend \"Arbeitnehmer\" genannt", "§ 1 Beginn des Arbeitsverhältnisses",
          "§ 2 Tätigkeit", "§ 3 Einstellungsort", "§ 4 Vergütung", "§ 5 Arbeitszeit", "§ 6 Befristung",
          "§ 7 Kündigung", "Kündigungsfrist", "Arbeitgeber", "Arbeitnehmer"}},
        {certificate, demo::certificateTemplateFields(),
         {"Arbeitsbescheinigung", "Geburtsdatum", "Versicherungsnummer", "Letzter Beschäftigungsort", "Bruttoentgelt",
          "gekündigt / beendet am", "Teilzeit"}},
    };
    for (const auto &d : documents) {
        SCOPED_TRACE(d.file.toStdString());
        // The document's text as extracted, searched for every expected phrase.
        const QString text = test::pdfText(d.file);
        for (const QString &w : d.wording)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << "\n" << text.toStdString();
        const QStringList names = pdf::PdfForm(d.file).fieldNames();
        for (const pdf::TemplateField &f : d.fields) {
            EXPECT_TRUE(names.contains(f.name)) << f.name.toStdString();
            // A name with a capital inside or a digit is no word of the printout.
            static const QRegularExpression technical(QStringLiteral("[a-z][A-Z_]|\\d"));
            // Only names with a lower-case letter followed by a capital or "_", or with a digit,
            // must be missing from the text. A plain word like "Name" may also appear as a label.
            if (technical.match(f.name).hasMatch()) {
                EXPECT_FALSE(text.contains(f.name)) << f.name.toStdString();
            }
        }
    }
}

TEST(DemoInstallation, WritesTheFilesTheHostReads)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    const QString dbFile = data + QStringLiteral("/demo.db");
    demo::writeInstallation(config, data, dbFile);

    const QString zystart = config + QStringLiteral("/zystart.ini"), odbc = config + QStringLiteral("/odbc.ini");
    EXPECT_EQ(fileMode(zystart), 0600);
    EXPECT_EQ(fileMode(odbc), 0600);
    // Qt sorts entries by name, so the expected list is alphabetical. Any draft or extra file
    // breaks the equality.
    EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("odbc.ini"), QStringLiteral("registry.ini"), QStringLiteral("zystart.ini")}))
        << "no drafts left behind";

    // sv.net classic's database with the demo firm, named by the registry value DataDir in
    // the registry beside the other two files.
    const QString svFolder = data + QStringLiteral("/sv.net");
    EXPECT_EQ(QSettings(config + QStringLiteral("/registry.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"))
                  .toString(),
              QDir::toNativeSeparators(svFolder));
    {
        // The inner block ends the handle before db::close removes the connection.
        QSqlDatabase sv = db::open(QStringLiteral("Driver=SQLite;Database={%1/SVNDat1.mdb}").arg(svFolder),
                                   QStringLiteral("demo-svnet"), db::OpenOptions{QString(), false});
        // The firm row comes with the extension table, as the default withExtension gives it.
        EXPECT_EQ(db::scalar(sv, QStringLiteral("SELECT COUNT(*) FROM FAExt WHERE FABNR = '52841937'")).toInt(), 1);
    }
    db::close(QStringLiteral("demo-svnet"));

    // The data source resolves as the host's connect strings name it.
    for (const char *connect : {"ODBC;DSN=ZyDemo", "DSN=ZyDemo"}) {
        // The DAO and the ADO form of the connect string must both resolve through odbc.ini to the
        // SQLite file.
        const db::ConnectString cs = db::ConnectString::parse(QString::fromLatin1(connect), odbc);
        EXPECT_EQ(cs.engine(), db::Engine::SQLite);
        EXPECT_EQ(cs.database(), dbFile);
    }

    QSettings ini(zystart, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Datenbank/DAOConnect")).toString(), QStringLiteral("ODBC;DSN=ZyDemo"));
    EXPECT_EQ(ini.value(QStringLiteral("Datenbank/ADOConnect")).toString(), QStringLiteral("DSN=ZyDemo"));
    EXPECT_EQ(ini.value(QStringLiteral("Sitzung/Mandant")).toString(), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("Sitzung/Tarifgebiet")).toString(), QStringLiteral("W"));
    EXPECT_EQ(ini.value(QStringLiteral("Sitzung/PsyVAnschrift")).toString(),
              QStringLiteral("Rheinland Personal GmbH · Hohenzollernring 52 · 50672 Köln"));
    EXPECT_TRUE(ini.contains(QStringLiteral("Benutzer/strKennwort")));
    EXPECT_TRUE(ini.value(QStringLiteral("Benutzer/strKennwort")).toString().isEmpty());

    // Every settings row written must equal the value settingsRows gives for the same folders,
    // with no row missing or extra.
    const QMap<int, QString> expected = demo::settingsRows(data, data);
    ini.beginGroup(QStringLiteral("Psy"));
    QMap<int, QString> written;
    for (const QString &key : ini.childKeys())
        written.insert(key.toInt(), ini.value(key).toString());
    ini.endGroup();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.value(5).size(), 8);
    EXPECT_EQ(written.value(16), QStringLiteral("1"));
    EXPECT_EQ(written.value(26), data);
    EXPECT_EQ(written.value(32), QStringLiteral("0"));
    EXPECT_TRUE(written.value(173).startsWith(data + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(written.value(173)).isDir());
    // These rows must not be empty. Their values are checked only through the comparison above.
    for (const int row : {0, 2, 3, 4, 12, 28, 40, 73, 74, 150, 151, 152, 153, 154, 155, 162, 163, 176, 193, 194})
        EXPECT_FALSE(written.value(row).isEmpty()) << row;

    // Support settings as the host reads them; no account or password comes with the demo.
    InstallationSettings::clear();
    // Cleared before and after, so this load neither sees nor leaves values for other tests.
    ASSERT_TRUE(InstallationSettings::load(zystart));
    EXPECT_FALSE(InstallationSettings::value(QStringLiteral("Support/Server")).isEmpty());
    EXPECT_FALSE(InstallationSettings::value(QStringLiteral("Support/Sender")).isEmpty());
    EXPECT_FALSE(InstallationSettings::value(QStringLiteral("Support/Recipient")).isEmpty());
    EXPECT_FALSE(InstallationSettings::value(QStringLiteral("Support/Hotline")).isEmpty());
    EXPECT_TRUE(ini.contains(QStringLiteral("Support/Account")) && ini.contains(QStringLiteral("Support/Password")));
    // The fallback "?" would come back if the key were missing. An empty string shows the key is
    // there with no value.
    EXPECT_EQ(InstallationSettings::value(QStringLiteral("Support/Account"), QStringLiteral("?")), QString());
    EXPECT_EQ(InstallationSettings::value(QStringLiteral("Support/Password"), QStringLiteral("?")), QString());
    InstallationSettings::clear();

    // The temporary report database with its three tables.
    const QString temp = data + QStringLiteral("/TEMPOR.MDB");
    {
        QSqlDatabase t = db::open(QStringLiteral("Driver=SQLite;Database=") + temp, QStringLiteral("tempcheck"),
                                  db::OpenOptions{QString(), false});
        // The table names are compared ignoring case, since tables() may return them in another
        // case.
        for (const char *table : {"tblPTemp", "tblStdTemp", "tblReTemp"})
            EXPECT_TRUE(t.tables().contains(QLatin1String(table), Qt::CaseInsensitive)) << table;
    }
    db::close(QStringLiteral("tempcheck"));
}

TEST(DemoInstallation, KeepsOtherDataSourcesAndTheTemporaryDatabase)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(config) && QDir().mkpath(data));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Group and others may read, so 0600 afterwards proves the modes were tightened, not kept.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    };
    // A foreign [Firma] source and a [ZyDemo] entry with a Host key, which the demo must drop.
    write(config + QStringLiteral("/odbc.ini"),
          "[Firma]\nDriver=PostgreSQL\nHost=db.example\nDatabase=zy\n[ZyDemo]\nDriver=PostgreSQL\nHost=alt\n");
    write(config + QStringLiteral("/zystart.ini"), "[Sitzung]\nMandant=7\nAlt=1\n");
    // Not a database at all. It must come out byte for byte the same.
    write(data + QStringLiteral("/TEMPOR.MDB"), "in use");

    demo::writeInstallation(config, data, data + QStringLiteral("/demo.db"));

    QSettings odbc(config + QStringLiteral("/odbc.ini"), QSettings::IniFormat);
    EXPECT_EQ(odbc.value(QStringLiteral("Firma/Host")).toString(), QStringLiteral("db.example"));
    EXPECT_EQ(odbc.value(QStringLiteral("ZyDemo/Driver")).toString(), QStringLiteral("SQLite"));
    // Host appears only in the old entry, so its absence shows the section was replaced whole, not
    // merged.
    EXPECT_FALSE(odbc.contains(QStringLiteral("ZyDemo/Host"))) << "the demo entry is replaced whole";
    QSettings zystart(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat);
    EXPECT_EQ(zystart.value(QStringLiteral("Sitzung/Mandant")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(zystart.contains(QStringLiteral("Sitzung/Alt")));
    EXPECT_EQ(fileMode(config + QStringLiteral("/odbc.ini")), 0600);
    EXPECT_EQ(fileMode(config + QStringLiteral("/zystart.ini")), 0600);

    QFile temp(data + QStringLiteral("/TEMPOR.MDB"));
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), QByteArray("in use"));
}

// The program as the run command starts it: it sets up once and reuses afterwards.
class Zydemo : public testing::Test {
protected:
    // Declared before config and data, which use it when initialised. Members initialise in
    // declaration order, so dir must stay first.
    QTemporaryDir dir;
    QString config = dir.filePath(QStringLiteral("config"));
    QString data = dir.filePath(QStringLiteral("data"));

    struct Run {
        int code;
        QString out, err;
    };
    // `inChild`: runs in the child before zydemo starts (the file rights it is held to).
    Run run(const QStringList &args, const std::function<void()> &inChild = {})
    {
        // ZYDEMO_PROGRAM is the program path fixed at build time. The child sees only these two
        // folders from the test.
        const test::ProgramRun r = test::runProgram(
            QStringLiteral(ZYDEMO_PROGRAM), args,
            {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}}, inChild);
        return {r.code, r.out, r.err};
    }
    Run zystartCheck()
    {
        const test::ProgramRun r = test::runProgram(
            QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")},
            {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
        return {r.code, r.out, r.err};
    }
    // A missing or unreadable file reads as empty, so it compares equal to an empty file.
    QByteArray contents(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &file, const QByteArray &bytes) const
    {
        QFile f(file);
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(bytes);
    }
    QStringList files() const
    {
        return {data + QStringLiteral("/demo.db"), data + QStringLiteral("/TEMPOR.MDB"),
                config + QStringLiteral("/zystart.ini"), config + QStringLiteral("/odbc.ini")};
    }
    // Bytes plus modification time, so a rewrite with the same bytes still shows.
    QList<QPair<QByteArray, QDateTime>> snapshot() const
    {
        QList<QPair<QByteArray, QDateTime>> s;
        for (const QString &f : files()) {
            QFile file(f);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
            s << qMakePair(file.readAll(), QFileInfo(f).lastModified());
        }
        return s;
    }
    // The handle ends in the inner block, before db::close removes the connection.
    int employees()
    {
        int n = 0;
        {
            QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + data + QStringLiteral("/demo.db"),
                                      QStringLiteral("zydemo-check"));
            n = count(d, QStringLiteral("tblPers"));
        }
        db::close(QStringLiteral("zydemo-check"));
        return n;
    }
};

TEST_F(Zydemo, SetsUpOnceLeavesEverythingAloneLaterAndRecreatesOnForce)
{
    // 12 employees on a fresh folder. The output names the database and installation file it made.
    const Run first = run({QStringLiteral("--employees"), QStringLiteral("12")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(data + QStringLiteral("/demo.db")));
    EXPECT_TRUE(first.out.contains(config + QStringLiteral("/zystart.ini")));
    const auto before = snapshot();

    // A different count on an existing demo must change nothing, neither bytes nor times, and the
    // count stays 12.
    const Run second = run({QStringLiteral("--employees"), QStringLiteral("30")});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("unverändert")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(employees(), 12);

    // --force recreates with the "--employees=5" form and a separate --applicants value.
    const Run forced = run({QStringLiteral("--force"), QStringLiteral("--employees=5"), QStringLiteral("--applicants"),
                            QStringLiteral("7")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(employees(), 5);
    {
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + data + QStringLiteral("/demo.db"),
                                        QStringLiteral("zydemo-check"));
        EXPECT_EQ(count(d, QStringLiteral("tblBew")), 7);
    }
    db::close(QStringLiteral("zydemo-check"));
    EXPECT_EQ(fileMode(config + QStringLiteral("/zystart.ini")), 0600);
}

// A database is called unchanged only once the whole file was read and found writable: a
// file the workstation may only read, or a page damaged where no step of the set-up reads,
// is named, with what helps, and the run fails; --force makes the demo anew.
TEST_F(Zydemo, ADamagedOrReadOnlyDatabaseIsNamedRatherThanCalledUnchanged)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("12")}).code, 0);
    const QString file = data + QStringLiteral("/demo.db");
    // The owner may only read the file from here on.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    // FileRightsHeld::forChildProgram runs in the child before zydemo starts.
    const Run readOnly = run({QStringLiteral("--install")}, &test::FileRightsHeld::forChildProgram);
    EXPECT_EQ(readOnly.code, 1);
    EXPECT_FALSE(readOnly.out.contains(QStringLiteral("unverändert"))) << readOnly.out.toStdString();
    EXPECT_TRUE(readOnly.err.startsWith(QStringLiteral("zydemo: Die Datenbank „%1“ kann nicht beschrieben werden: Die Datei "
                                                       "„%1“ ist schreibgeschützt.")
                                            .arg(file)))
        << readOnly.err.toStdString();
    // Write permission restored before the file is damaged below.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    // What SQLite made beside the file it could only read, with the file's mode.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));

    qint64 page = 0;
    {
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("zydemo-check"));
        // The first page of the tblPers table, so damage there hits data that --install itself may
        // never read.
        page = db::scalar(d, QStringLiteral("SELECT rootpage FROM Zy.sqlite_master WHERE name = ?"), {QStringLiteral("tblPers")})
                   .toLongLong();
    }
    db::close(QStringLiteral("zydemo-check"));
    // Page 1 holds the database header. A root page above 1 keeps the damage away from it.
    ASSERT_GT(page, 1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1 and are 4096 bytes here, so root page 3 starts at byte 8192. One
        // whole page is overwritten with 0x5a.
        f.seek((page - 1) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    // With no arguments and with --install, both must report the damage with exit code 1 and never
    // as unchanged.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("--install")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Run said = run(args);
        EXPECT_EQ(said.code, 1);
        EXPECT_FALSE(said.out.contains(QStringLiteral("unverändert"))) << said.out.toStdString();
        // What SQLite names depends on the page: its check's findings, or the read that failed.
        EXPECT_TRUE(said.err.startsWith(QStringLiteral("zydemo: Die Datenbank „%1“ ist beschädigt: ").arg(file)))
            << said.err.toStdString();
        EXPECT_TRUE(said.err.contains(QStringLiteral("stellen Sie sie aus einer Sicherung wieder her"))) << said.err.toStdString();
    }
    // --force replaces the damaged file and fills 3 employees.
    const Run forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("3")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(employees(), 3);
}

// The installation file is written last: a run cut off while it writes the other files
// leaves none, and the next run writes the installation whole and removes the drafts a
// cut-off run leaves behind.
TEST_F(Zydemo, AnInstallationCutOffIsMadeWholeOnTheNextRun)
{
    // Relative paths of every file under the folder, hidden ones included, sorted so two folders
    // compare as lists.
    const auto filesUnder = [](const QString &folder) {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    };
    // A file where the payroll folder belongs stops the run in the middle of the installation.
    const QString payroll = data + QStringLiteral("/Lohnprogramm");
    ASSERT_TRUE(QDir().mkpath(data));
    {
        QFile block(payroll);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    // The file where the payroll folder belongs stops the run with code 1 before any zystart.ini
    // exists.
    const Run cut = run({QStringLiteral("--employees"), QStringLiteral("6")});
    EXPECT_EQ(cut.code, 1) << cut.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/zystart.ini")));

    // What a run killed while writing leaves beside the files, under the names it gives its
    // drafts (the number of a process that has ended); beside them what is not its own: an
    // administrator's drafts, whatever they are called, a folder of the work folders' form
    // with a file of its own, and the draft of a run still going.
    ASSERT_TRUE(QFile::remove(payroll));
    ASSERT_TRUE(QDir().mkpath(payroll));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/.zydemo-Ab12Cd")));
    // kill with signal 0 failing shows no process has that number, so its drafts count as left by
    // an ended run. The draft named with this test's own process number belongs to a live run and
    // must stay.
    const QString ended = QStringLiteral("4194303-Ab12Cd34"), running = QStringLiteral("%1-Xy98Zw76").arg(::getpid());
    ASSERT_NE(::kill(4194303, 0), 0);
    const QStringList others{config + QStringLiteral("/zystart.ini.entwurf"), data + QStringLiteral("/Filiale3.entwurf"),
                             config + QStringLiteral("/.zydemo-backup/zystart.ini"),
                             payroll + QStringLiteral("/VOKS_1_1.mdb.entwurf"),
                             data + QStringLiteral("/TEMPOR.MDB.entwurf-") + running};
    // The first three are drafts of the ended run, which the next run removes. `others` must come
    // out unchanged.
    for (const QString &draft : QStringList{payroll + QStringLiteral("/VOKS_1_1.mdb.entwurf-") + ended,
                                            config + QStringLiteral("/.zydemo-Ab12Cd/draft.ini"),
                                            data + QStringLiteral("/sv.net/SVNDat1.mdb.entwurf-") + ended}
                                    + others) {
        QDir().mkpath(QFileInfo(draft).path());
        QFile f(draft);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("halb");
    }

    // The database filled by the cut-off run is taken as it is. Only the installation is made.
    const Run next = run({QStringLiteral("--employees"), QStringLiteral("6")});
    ASSERT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("Demodatenbank vorhanden, unverändert"))) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("Installationsdatei angelegt"))) << next.out.toStdString();
    EXPECT_EQ(employees(), 6);
    // Each foreign draft keeps its "halb" bytes and is then removed, so the scan below sees only
    // what the run left.
    for (const QString &other : others) {
        EXPECT_EQ(contents(other), QByteArray("halb")) << other.toStdString();
        ASSERT_TRUE(QFile::remove(other));
    }
    // No draft-like name and no work folder may be left anywhere under the test folder.
    for (const QString &f : filesUnder(dir.path()))
        EXPECT_FALSE(f.contains(QStringLiteral(".entwurf")) || f.contains(QStringLiteral(".zydemo-"))) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/.zydemo-Ab12Cd")));

    // The same files as an installation never cut off.
    QTemporaryDir whole;
    // A run never cut off in a second temporary folder, as the reference for the file lists.
    const test::ProgramRun reference = test::runProgram(
        QStringLiteral(ZYDEMO_PROGRAM), {QStringLiteral("--employees"), QStringLiteral("6")},
        {{QStringLiteral("ZY_CONFIG_DIR"), whole.filePath(QStringLiteral("config"))},
         {QStringLiteral("ZY_DATA_DIR"), whole.filePath(QStringLiteral("data"))}});
    ASSERT_EQ(reference.code, 0) << reference.err.toStdString();
    EXPECT_EQ(filesUnder(payroll), filesUnder(whole.filePath(QStringLiteral("data/Lohnprogramm"))));
    EXPECT_EQ(filesUnder(config), filesUnder(whole.filePath(QStringLiteral("config"))));
    EXPECT_FALSE(filesUnder(payroll).isEmpty());
}

// The database, the document archive, the payroll files and every other file the demo
// writes hold personal data: its owner's alone, whatever the caller's umask allows. The
// database's "in use" lock file holds nothing and every user of the database takes it.
TEST_F(Zydemo, PersonalDataIsTheOwnersOnly)
{
    // A umask of 022 would give 0644 files and 0755 folders unless the program sets its own modes.
    // It is restored right after, and the child inherited it when started.
    const mode_t before = ::umask(022);
    const Run r = run({QStringLiteral("--employees"), QStringLiteral("6")});
    ::umask(before);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    int files = 0;
    const QString lock = db::DatabaseUse::lockFile(data + QStringLiteral("/demo.db"));
    QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The lock file alone is 0644. Every other file is 0600 and every folder 0700.
        if (path == lock) {
            EXPECT_EQ(fileMode(path), 0644);
        } else if (it.fileInfo().isDir()) {
            EXPECT_EQ(fileMode(path), 0700) << path.toStdString();
        } else {
            EXPECT_EQ(fileMode(path), 0600) << path.toStdString();
            ++files;
        }
    }
    // More than five files were checked, so the walk found the data.
    EXPECT_GT(files, 5);
    EXPECT_EQ(fileMode(data + QStringLiteral("/demo.db")), 0600);
}

// The hint for a database other than the installation's names the command that keeps
// its data; --force is never offered for a database without the demo mark.
TEST_F(Zydemo, TheHintForAnotherDatabaseKeepsItsData)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    const QString office = dir.filePath(QStringLiteral("office3.db"));
    // A schema-only database in another file, outside the data folder.
    schema::createSqliteFile(office, schema::Store::Main);
    // The handle ends before db::close, and the lambda's result is returned.
    const auto onOffice = [&office](const auto &f) {
        int n = 0;
        {
            const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + office, QStringLiteral("office-check"));
            n = f(d);
        }
        db::close(QStringLiteral("office-check"));
        return n;
    };
    const auto customers = [&] { return onOffice([](const QSqlDatabase &d) { return count(d, QStringLiteral("tblDebit")); }); };
    onOffice([](const QSqlDatabase &d) {
        return db::exec(d, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe) VALUES (?, ?)"), {4711, 1}).query().isActive();
    });
    ASSERT_EQ(customers(), 1);

    // The office's file keeps its journal as the office had it, until a session uses it.
    {
        // A plain Qt connection rather than db::open, so the file is put in DELETE journal mode
        // and the run has something to switch.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("office-journal"));
        raw.setDatabaseName(office);
        ASSERT_TRUE(raw.open());
        QSqlQuery(QStringLiteral("PRAGMA journal_mode=DELETE"), raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("office-journal"));
    // --database alone names an existing non-demo file. The run must report only the journal
    // change, give the hint, and offer no --force.
    const Run hinted = run({QStringLiteral("--database"), office});
    ASSERT_EQ(hinted.code, 0) << hinted.err.toStdString();
    EXPECT_TRUE(hinted.out.contains(QStringLiteral("Datenbank vorhanden, nur ihr Journal auf WAL umgestellt (wie es jede "
                                                   "Sitzung von Tesk.Zy tut): %1")
                                        .arg(office)))
        << hinted.out.toStdString();
    EXPECT_TRUE(hinted.out.contains(QStringLiteral("Hinweis: die Datenquelle ZyDemo nennt %1; --install trägt die angegebene "
                                                   "Datenbank ein.")
                                        .arg(data + QStringLiteral("/demo.db"))))
        << hinted.out.toStdString();
    EXPECT_FALSE(hinted.out.contains(QStringLiteral("--force"))) << hinted.out.toStdString();

    // Following it: the data source names the office's database, which keeps its rows;
    // the demo's user and settings do not come along.
    const Run followed = run({QStringLiteral("--database"), office, QStringLiteral("--install")});
    // The customer row stays after --install points ZyDemo at the office file.
    ASSERT_EQ(followed.code, 0) << followed.err.toStdString();
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(QSettings(config + QStringLiteral("/odbc.ini"), QSettings::IniFormat).value(QStringLiteral("ZyDemo/Database")).toString(),
              office);
    const QSettings ini(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat);
    // Neither the demo user nor settings row 171 are written for this database.
    EXPECT_FALSE(ini.contains(QStringLiteral("Sitzung/USRIDX")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Psy/171")));
    EXPECT_TRUE(followed.out.contains(QStringLiteral("Kein Benutzer eingetragen."))) << followed.out.toStdString();
}

// A workstation of an office names its own data source and holds its own user and
// settings: the demo's replace them only on --force, and then the files there were stay
// whole beside the new ones, with the commands that put them back.
TEST_F(Zydemo, AnOfficeWorkstationIsReplacedOnlyOnForceAndKeptAsACopy)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    const QString installationFile = config + QStringLiteral("/zystart.ini");
    const QStringList installationFiles{installationFile, config + QStringLiteral("/odbc.ini"),
                                        config + QStringLiteral("/registry.ini")};
    // An office workstation's file naming data source Buero, with its own user, settings rows,
    // program and hotline.
    write(installationFile, QStringLiteral("[Datenbank]\nDAOConnect=\"ODBC;DSN=Buero\"\nADOConnect=\"DSN=Buero\"\n"
                                           "[Sitzung]\nMandant=1\nUSRIDX=2\n[Benutzer]\nstrName=Otto Büro\n"
                                           "[Psy]\n0=Büro Müller Zeitarbeit GmbH\n2=Hauptstraße 1\n171=111/222/33333\n"
                                           "[Programme]\nReplikation=/opt/buero/replik.sh\n"
                                           "[Support]\nHotline=0211 4711\n")
                                .toUtf8());
    // The office's data source appended after the demo's.
    write(config + QStringLiteral("/odbc.ini"),
          contents(config + QStringLiteral("/odbc.ini")) + "\n[Buero]\nDriver=SQLite\nDatabase=/srv/buero/buero.db\n");
    write(config + QStringLiteral("/registry.ini"),
          "[HKEY_LOCAL_MACHINE]\nSOFTWARE\\ITSG\\sv.net\\DataDir=/srv/buero/svnet\n");
    QList<QByteArray> before;
    for (const QString &f : installationFiles)
        before << contents(f);

    // Plain --install refuses with code 1 and names the file and its data source.
    const Run refused = run({QStringLiteral("--install")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Die Installationsdatei „%1“ nennt die Datenquelle „Buero“, nicht ZyDemo. "
                                                    "Sie bleibt unverändert, mit ihr odbc.ini und registry.ini. Mit --force")
                                         .arg(installationFile)))
        << refused.err.toStdString();
    for (int i = 0; i < installationFiles.size(); ++i)
        EXPECT_EQ(contents(installationFiles.at(i)), before.at(i)) << installationFiles.at(i).toStdString();
    // No copy of any ini file was made on the refusal.
    EXPECT_TRUE(QDir(config).entryList({QStringLiteral("*.ini.*")}, QDir::Files).isEmpty());

    const Run forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("3")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(QSettings(installationFile, QSettings::IniFormat).value(QStringLiteral("Psy/0")).toString(),
              QStringLiteral("Rheinland Personal GmbH"));
    QStringList restore;
    for (int i = 0; i < installationFiles.size(); ++i) {
        const QString name = QFileInfo(installationFiles.at(i)).fileName();
        // Copies are named with the file's name plus a suffix, found with the pattern name.*.
        const QStringList copies = QDir(config).entryList({name + QStringLiteral(".*")}, QDir::Files);
        // odbc.ini keeps the office's data source beside the demo's, which is as it was:
        // a file that stays the same is left alone.
        if (name == QLatin1String("odbc.ini")) {
            EXPECT_TRUE(copies.isEmpty()) << copies.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(contents(installationFiles.at(i)), before.at(i));
            continue;
        }
        ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
        // The copy's suffix is a date and a four-digit time, such as zystart.ini.YYYY-MM-DD-HHMM.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\.\\d{4}-\\d\\d-\\d\\d-\\d{4}$").arg(QRegularExpression::escape(name)))
                        .match(copies.front())
                        .hasMatch())
            << copies.front().toStdString();
        const QString copy = config + QLatin1Char('/') + copies.front();
        EXPECT_EQ(contents(copy), before.at(i)) << copy.toStdString();
        EXPECT_TRUE(forced.out.contains(QStringLiteral("  %1\n").arg(copy))) << forced.out.toStdString();
        // Each restore line is a cp -p from copy to file, as the output prints it.
        const QString line = QStringLiteral("  cp -p '%1' '%2'\n").arg(copy, installationFiles.at(i));
        EXPECT_TRUE(forced.out.contains(line)) << forced.out.toStdString();
        restore << line.trimmed();
    }
    // The commands the output names put the office's files back.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restore.join(QStringLiteral(" && "))}), 0);
    for (int i = 0; i < installationFiles.size(); ++i)
        EXPECT_EQ(contents(installationFiles.at(i)), before.at(i)) << installationFiles.at(i).toStdString();
}

// A workstation whose files are links to an office's shared files: --force replaces the
// links themselves, never what they lead to; each copy holds the bytes its link led to,
// and the commands the output names put the links back.
TEST_F(Zydemo, ALinkIsReplacedNeverWrittenThroughAndItsBytesAreKept)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    const QString shared = dir.filePath(QStringLiteral("buero"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // linkText is stored as the link was written, so the restore line can bring back a relative
    // link as relative.
    struct Linked {
        QString name;
        QByteArray office;
        QString linkText; // as the office wrote the link, relative or not
    };
    // odbc.ini is linked relatively, resolved from the config folder into the shared one. The
    // other two are linked by absolute path.
    const QList<Linked> files{
        {QStringLiteral("zystart.ini"),
         "[Datenbank]\nDAOConnect=\"ODBC;DSN=Buero\"\nADOConnect=\"DSN=Buero\"\n[Sitzung]\nMandant=1\nUSRIDX=2\n",
         shared + QStringLiteral("/zystart.ini")},
        {QStringLiteral("odbc.ini"),
         "[ZyDemo]\nDriver=SQLite\nDatabase=/srv/buero/alt.db\n[Buero]\nDriver=SQLite\nDatabase=/srv/buero/buero.db\n",
         QStringLiteral("../buero/odbc.ini")},
        {QStringLiteral("registry.ini"), "[HKEY_LOCAL_MACHINE]\nSOFTWARE\\ITSG\\sv.net\\DataDir=/srv/buero/svnet\n",
         shared + QStringLiteral("/registry.ini")},
    };
    for (const Linked &f : files) {
        write(shared + u'/' + f.name, f.office);
        ASSERT_TRUE(QFile::remove(config + u'/' + f.name));
        // Each config file is replaced by a symbolic link to the office's file.
        ASSERT_EQ(::symlink(QFile::encodeName(f.linkText).constData(), QFile::encodeName(config + u'/' + f.name).constData()), 0);
    }

    const Run forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("3")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(QSettings(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat).value(QStringLiteral("Psy/0")).toString(),
              QStringLiteral("Rheinland Personal GmbH"));
    QStringList restore;
    for (const Linked &f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const QString file = config + u'/' + f.name;
        // The file behind the link keeps the office's bytes: the run replaced the link, not its
        // target.
        EXPECT_EQ(contents(shared + u'/' + f.name), f.office) << "never written through the link";
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        // QDir::System is added to the filters so the listing is not limited by the default file
        // filter.
        const QStringList copies = QDir(config).entryList({f.name + QStringLiteral(".*")}, QDir::Files | QDir::System);
        ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
        const QString copy = config + u'/' + copies.front();
        EXPECT_FALSE(QFileInfo(copy).isSymLink()) << "a copy of its own, no second link";
        EXPECT_EQ(contents(copy), f.office);
        EXPECT_TRUE(forced.out.contains(QStringLiteral("  %1 (der Inhalt von „%2“, auf das %3 verwies)\n").arg(copy, f.linkText, f.name)))
            << forced.out.toStdString();
        // ln -sfn replaces an existing name without following it, so the restore puts back the
        // link itself.
        const QString line = QStringLiteral("  ln -sfn '%1' '%2'\n").arg(f.linkText, file);
        EXPECT_TRUE(forced.out.contains(line)) << forced.out.toStdString();
        restore << line.trimmed();
    }
    // The commands the output names put the links back, leading where they led.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restore.join(QStringLiteral(" && "))}), 0);
    for (const Linked &f : files) {
        // readlink adds no terminator. The zeroed buffer and the length − 1 leave room for one.
        char text[4096] = {};
        ASSERT_GT(::readlink(QFile::encodeName(config + u'/' + f.name).constData(), text, sizeof text - 1), 0);
        EXPECT_EQ(QFile::decodeName(text), f.linkText);
        EXPECT_EQ(contents(config + u'/' + f.name), f.office);
    }
}

// An installation zystart opens no session with is not left alone as "unchanged": zydemo
// and zystart say why and name the same command, which mends it.
TEST_F(Zydemo, ABrokenInstallationIsNamedWithTheCommandThatMendsIt)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    const QString installationFile = config + QStringLiteral("/zystart.ini");
    const QString sources = config + QStringLiteral("/odbc.ini");
    const QByteArray goodSources = contents(sources);
    // `command` is the hint's command, and following it is tried after each case.
    struct Case {
        const char *name;
        std::function<void()> breakIt;
        const char *why;
        const char *command;
    };
    // An empty file and a file of noise both lack DAOConnect. A folder in the file's place can't
    // be read and needs --force. A missing odbc.ini names the data-source file.
    const Case cases[] = {
        {"leer", [&] { write(installationFile, QByteArray()); },
         "fehlt der Eintrag DAOConnect im Abschnitt [Datenbank].", "zydemo --install"},
        {"Unsinn", [&] { write(installationFile, QByteArray("\x01\x02kaputt ohne Abschnitt\n%%%\n")); },
         "fehlt der Eintrag DAOConnect im Abschnitt [Datenbank].", "zydemo --install"},
        {"Ordner",
         [&] {
             QFile::remove(installationFile);
             QDir().mkpath(installationFile);
         },
         "kann nicht gelesen werden.", "zydemo --force"},
        {"odbc.ini fehlt", [&] { QFile::remove(sources); }, "Die Datenquellendatei „", "zydemo --install"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // No arguments: a plain run must not call the broken installation unchanged.
        const Run said = run({});
        EXPECT_EQ(said.code, 1);
        EXPECT_FALSE(said.out.contains(QStringLiteral("Installationsdatei vorhanden, unverändert"))) << said.out.toStdString();
        EXPECT_TRUE(said.err.contains(QString::fromUtf8(c.why))) << said.err.toStdString();
        const QString hint = QStringLiteral("richtet „%1“ die Installationsdateien neu ein").arg(QString::fromUtf8(c.command));
        EXPECT_TRUE(said.err.contains(hint)) << said.err.toStdString();
        // zystart --check fails on the same installation and names the same command.
        const Run session = zystartCheck();
        EXPECT_EQ(session.code, 1);
        EXPECT_TRUE(session.err.contains(hint)) << session.err.toStdString();

        // The hint's command without the program name, plus a count. "zydemo --force" becomes
        // {"--force", "--employees", "3"}.
        const Run mended = run(QString::fromUtf8(c.command).split(QLatin1Char(' ')).mid(1)
                               + QStringList{QStringLiteral("--employees"), QStringLiteral("3")});
        ASSERT_EQ(mended.code, 0) << mended.err.toStdString();
        EXPECT_EQ(zystartCheck().code, 0);
        // A folder in the file's place stays beside it.
        for (const QString &copy : QDir(config).entryList({QStringLiteral("zystart.ini.*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(QDir(config + QLatin1Char('/') + copy).removeRecursively());
        // The data-source file is written back before the next case.
        QFile::remove(sources);
        write(sources, goodSources);
    }
}

TEST_F(Zydemo, BadArgumentsCreateNothing)
{
    // A count that is not a number, an option with no value, a negative count and an unknown
    // option.
    for (const QStringList &args : {QStringList{QStringLiteral("--employees"), QStringLiteral("viele")},
                                    QStringList{QStringLiteral("--employees")},
                                    QStringList{QStringLiteral("--applicants"), QStringLiteral("-1")},
                                    QStringList{QStringLiteral("--mitarbeiter"), QStringLiteral("3")}}) {
        const Run r = run(args);
        // Exit code 2 for wrong arguments, with a message starting with the program's name.
        EXPECT_EQ(r.code, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zydemo: "))) << r.err.toStdString();
    }
    // None of the four files exists, so argument checks come before anything is written.
    for (const QString &f : files())
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
}

// zydemo on a database named by --connect, as an office sets up its server (on SQLite
// the same through a connect string).
class ZydemoConnect : public test::DbTest {
protected:
    void SetUp() override
    {
        // The base class opens the engine's test database first. The target is a separate, empty
        // database in the temporary folder.
        DbTest::SetUp();
        // The schema is zydemo's to make; --force refuses while other sessions are connected.
        target = emptyDatabase(dir.filePath(QStringLiteral("buero.db")));
    }

    test::ProgramRun run(QStringList args, const QString &connect = QString())
    {
        // --connect goes last, with the target unless another connect string is given.
        args << QStringLiteral("--connect") << (connect.isEmpty() ? target : connect);
        return test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), args,
                                {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
    }

    // Starts zydemo on the target without waiting for it.
    void start(QProcess &program, QStringList args)
    {
        // The test process's environment plus the two folders, for a run the test can stop.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZY_CONFIG_DIR"), config);
        env.insert(QStringLiteral("ZY_DATA_DIR"), data);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZYDEMO_PROGRAM), args << QStringLiteral("--connect") << target);
    }

    // Runs f on a connection of its own to the target, closed again afterwards.
    template <typename F>
    auto onTarget(F f)
    {
        // One fixed connection name. db::close in Closer's destructor runs after the temporary
        // from db::open has gone, even when f throws.
        const QString name = QStringLiteral("zydemo-target");
        struct Closer {
            QString name;
            ~Closer() { db::close(name); }
        } closer{name};
        return f(db::open(target, name));
    }
    // What checkVersion finds on the target: current, foreign, empty and so on.
    schema::VersionState state()
    {
        return onTarget([](const QSqlDatabase &d) { return schema::checkVersion(d).state; });
    }
    // The target anew with the schema only: an office's database, or with `mark` the
    // state a demo's cut-off fill leaves.
    void createSchema(const std::function<void(const QSqlDatabase &)> &mark = {})
    {
        // On SQLite the file is removed and made anew. On the server the schema zy is dropped with
        // everything in it and created again.
        if (GetParam() == db::Engine::SQLite) {
            const QString file = db::ConnectString::parse(target).database();
            QFile::remove(file);
            schema::createSqliteFile(file, schema::Store::Main, mark);
        } else {
            onTarget([&](const QSqlDatabase &d) {
                db::exec(d, QStringLiteral("DROP SCHEMA IF EXISTS zy CASCADE"));
                schema::create(d, schema::Store::Main, mark);
                return true;
            });
        }
    }
    // The SQL runs on its own connection, closed again afterwards.
    void insert(const QString &sql, const QVariantList &values)
    {
        onTarget([&](const QSqlDatabase &d) { return db::exec(d, sql, values).query().isActive(); });
    }
    int customers()
    {
        return onTarget([](const QSqlDatabase &d) { return count(d, QStringLiteral("tblDebit")); });
    }
    QByteArray contents(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    test::ProgramRun zystartCheck()
    {
        return test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")},
                                {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
    }
    int employees()
    {
        return onTarget([](const QSqlDatabase &d) { return count(d, QStringLiteral("tblPers")); });
    }

    // Declared before config and data, which use it when initialised.
    QTemporaryDir dir;
    QString config = dir.filePath(QStringLiteral("config"));
    QString data = dir.filePath(QStringLiteral("data"));
    // The connect string of the target, set in SetUp and rewritten by a test that switches user.
    QString target;
};

TEST_P(ZydemoConnect, CreatesTheSchemaOnceAndRecreatesItOnForce)
{
    // A fresh target gets the schema and 7 employees. The output mentions --install, because the
    // installation files stay absent.
    const test::ProgramRun first = run({QStringLiteral("--employees"), QStringLiteral("7")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("angelegt"))) << first.out.toStdString();
    EXPECT_EQ(state(), schema::VersionState::Current);
    EXPECT_EQ(employees(), 7);
    // Without --install the installation files stay as they are (here: absent).
    EXPECT_TRUE(first.out.contains(QStringLiteral("--install")));
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/zystart.ini")));

    // A run with another count leaves the demo unchanged.
    const test::ProgramRun second = run({QStringLiteral("--employees"), QStringLiteral("9")});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("unverändert"))) << second.out.toStdString();
    EXPECT_EQ(employees(), 7);

    // --force replaces schema and data: 4 employees, current version.
    const test::ProgramRun forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("4")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(state(), schema::VersionState::Current);
    EXPECT_EQ(employees(), 4);
}

// A workstation that closes just as --force begins: its session stays listed on the
// server a moment after it closed; the schema is replaced once it is gone.
TEST_P(ZydemoConnect, ForceWaitsForASessionThatIsClosing)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    const QString session = QStringLiteral("closing-workstation");
    // A second connection that stays open until db::close below. Only its temporary handle ends
    // here.
    EXPECT_EQ(count(db::open(target, session), QStringLiteral("tblPers")), 3);

    QProcess forced;
    start(forced, {QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("4")});
    ASSERT_TRUE(forced.waitForStarted());
    // The session is still open while --force starts and closes after 700 ms. The run must wait
    // for it, not fail.
    QThread::msleep(700);
    db::close(session);
    // Up to two minutes for the replacement after the session has gone.
    ASSERT_TRUE(forced.waitForFinished(120000));
    EXPECT_EQ(forced.exitCode(), 0) << forced.readAllStandardError().toStdString();
    EXPECT_EQ(employees(), 4);
}

TEST_P(ZydemoConnect, LeavesAForeignDatabaseAloneUnlessForced)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    // Without its version table the database no longer counts as a demo.
    onTarget([](const QSqlDatabase &d) { return db::exec(d, QStringLiteral("DROP TABLE Zy.tblZySchema")).query().isActive(); });

    // Refused with code 1. The message names the missing schema version and points to another file
    // or database, never to --force.
    const test::ProgramRun refused = run({QStringLiteral("--employees"), QStringLiteral("5")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("keine Tesk.Zy-Schemaversion"))) << refused.err.toStdString();
    // A database zydemo did not make may be an office's: no hint offers to replace it.
    EXPECT_FALSE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("andere Datei (--database) oder Datenbank (--connect)")));
    // Refusal keeps the rows: state Foreign, 3 employees.
    EXPECT_EQ(state(), schema::VersionState::Foreign);
    EXPECT_EQ(employees(), 3);

    const test::ProgramRun forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("5")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(state(), schema::VersionState::Current);
    EXPECT_EQ(employees(), 5);
}

TEST_P(ZydemoConnect, BringsAnOlderSchemaUpToDateKeepingItsRows)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("3")}).code, 0);
    // Back to version 1: without what later versions added.
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    onTarget([pg](const QSqlDatabase &d) {
        const std::vector<schema::Table> &all = schema::tables(schema::Store::Main);
        // Triggers of later versions go first, before their tables and views.
        for (const QString &drop : schema::dropTriggerDdl(db::engineOf(d), 1))
            db::exec(d, drop);
        for (const schema::View &v : schema::views())
            if (v.since > 1)
                db::exec(d, QStringLiteral("DROP VIEW Zy.%1").arg(QLatin1String(v.name)));
        // Tables go in reverse of the schema's list, with CASCADE on PostgreSQL for what depends
        // on them.
        for (auto t = all.rbegin(); t != all.rend(); ++t)
            if (t->since > 1)
                db::exec(d, QStringLiteral("DROP TABLE Zy.%1%2").arg(QLatin1String(t->name), pg ? QStringLiteral(" CASCADE") : QString()));
        // The name order that later versions added on PostgreSQL.
        if (pg)
            db::exec(d, QStringLiteral("DROP COLLATION zy.zy_name"));
        // Indexes that later versions added to the tables of version 1.
        for (const schema::Table &t : all)
            if (t.since <= 1)
                for (const schema::Index &ix : t.indexes)
                    if (ix.since > 1 && !ix.expression) {
                        QStringList columns;
                        for (const char *c : ix.columns)
                            columns << QString::fromLatin1(c);
                        // The index name is ux_ or ix_, the table and its columns joined by "_". A
                        // unique index on (persnr, Fil) of tblPers would be ux_tblPers_persnr_Fil.
                        // Expression indexes are skipped, since their names don't follow this
                        // pattern.
                        db::exec(d, QStringLiteral("DROP INDEX Zy.%1_%2_%3")
                                        .arg(QLatin1String(ix.unique ? "ux" : "ix"), QLatin1String(t.name),
                                             columns.join(QLatin1Char('_'))));
                    }
        // Columns that later versions added to the tables of version 1.
        for (const schema::Table &t : all)
            if (t.since <= 1)
                for (const schema::Column &c : t.columns)
                    if (c.since > 1)
                        db::exec(d, QStringLiteral("ALTER TABLE Zy.%1 DROP COLUMN %2").arg(QLatin1String(t.name), QLatin1String(c.name)));
        // The version table now says 1, as a database of that version would.
        return db::exec(d, QStringLiteral("UPDATE Zy.tblZySchema SET Version = 1")).query().isActive();
    });

    // The run brings the schema to the current version. It keeps the 3 existing employees instead
    // of filling 5.
    const test::ProgramRun upgraded = run({QStringLiteral("--employees"), QStringLiteral("5")});
    ASSERT_EQ(upgraded.code, 0) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.out.contains(QStringLiteral("auf Schemaversion %1 gebracht").arg(schema::kVersion)))
        << upgraded.out.toStdString();
    EXPECT_EQ(state(), schema::VersionState::Current);
    EXPECT_EQ(employees(), 3);
}

// A run cut off while it fills (Ctrl+C during the first start) leaves the schema with the
// demo mark and without demo data: the next run takes that for an unfinished demo and
// fills it.
TEST_P(ZydemoConnect, AFillCutOffIsFilledOnTheNextRun)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("2")}).code, 0);

    QProcess cut;
    // --force with 6000 employees keeps the fill running long enough to be cut off.
    start(cut, {QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("6000")});
    ASSERT_TRUE(cut.waitForStarted());
    // Cut off once it says the fill begins: the schema stands then, however busy the machine.
    QByteArray said;
    QDeadlineTimer deadline(120000);
    // Reads output until the fill's start appears, the process ends or two minutes pass.
    while (!said.contains("Demodaten werden angelegt") && cut.state() == QProcess::Running && !deadline.hasExpired()) {
        cut.waitForReadyRead(1000);
        said += cut.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("Demodaten werden angelegt"))
        << said.toStdString() << cut.readAllStandardError().toStdString();
    // A process that already ended would have finished its fill, and nothing could be cut off.
    ASSERT_EQ(cut.state(), QProcess::Running) << "ended before its fill could be cut off";
    cut.kill();
    cut.waitForFinished();
    // No employee made it into the database, while the schema stands at the current version.
    ASSERT_EQ(employees(), 0) << "cut off after its fill";
    EXPECT_EQ(state(), schema::VersionState::Current);

    // The next run must report the cut-off ("abgebrochen") and fill 6 employees instead of leaving
    // the database unchanged.
    const test::ProgramRun next = run({QStringLiteral("--employees"), QStringLiteral("6")});
    ASSERT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_FALSE(next.out.contains(QStringLiteral("vorhanden, unverändert"))) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("abgebrochen"))) << next.out.toStdString();
    EXPECT_EQ(employees(), 6);
    EXPECT_EQ(state(), schema::VersionState::Current);

    // Once finished, the demo stays as it is.
    const test::ProgramRun finished = run({QStringLiteral("--employees"), QStringLiteral("9")});
    ASSERT_EQ(finished.code, 0) << finished.err.toStdString();
    EXPECT_TRUE(finished.out.contains(QStringLiteral("vorhanden, unverändert"))) << finished.out.toStdString();
    EXPECT_EQ(employees(), 6);
}

// A database of the current schema that zydemo did not make is an office's, also while
// it holds no person yet: no run fills it, replaces it or deletes it without --force, and
// --install only points the installation at it.
TEST_P(ZydemoConnect, AnOfficeDatabaseIsNeverTakenForADemo)
{
    // The office's database: the schema without the demo mark, and one customer.
    createSchema();
    // An office's database: the schema without the demo mark, plus one customer.
    insert(QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe) VALUES (?, ?)"), {4711, 1});
    ASSERT_EQ(customers(), 1);

    // Neither a plain run nor --install may fill it, and both must say it lacks the demo mark.
    for (const QStringList &args : {QStringList{QStringLiteral("--employees"), QStringLiteral("4")},
                                    QStringList{QStringLiteral("--employees"), QStringLiteral("4"), QStringLiteral("--install")}}) {
        const test::ProgramRun r = run(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("unverändert"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Demo-Kennzeichen"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("Datenbank angelegt"))) << r.out.toStdString();
        EXPECT_EQ(customers(), 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(employees(), 0) << args.join(QLatin1Char(' ')).toStdString();
        // No user is written to the office's database either.
        EXPECT_EQ(onTarget([](const QSqlDatabase &d) { return count(d, QStringLiteral("tblZyUser")); }), 0);
    }
    // The installation points at the office's database and makes up no payroll files.
    const QSettings ini(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Datenbank/DAOConnect")).toString(), QStringLiteral("ODBC;DSN=ZyDemo"));
    // No payroll files are made for a database that is not a demo.
    EXPECT_TRUE(QDir(data + QStringLiteral("/Lohnprogramm")).entryList(QDir::Files).isEmpty());

    // --force replaces it with a demo of 3 employees.
    const test::ProgramRun forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("3")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(employees(), 3);
}

TEST_P(ZydemoConnect, InstallPointsTheInstallationAtTheDatabase)
{
    // On an empty target, --install writes zystart.ini and odbc.ini with mode 0600 and points
    // ZyDemo at the target.
    const test::ProgramRun r = run({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString odbc = config + QStringLiteral("/odbc.ini"), zystart = config + QStringLiteral("/zystart.ini");
    EXPECT_EQ(fileMode(odbc), 0600);
    EXPECT_EQ(fileMode(zystart), 0600);
    const QSettings ini(zystart, QSettings::IniFormat);
    const QString dao = ini.value(QStringLiteral("Datenbank/DAOConnect")).toString();
    EXPECT_EQ(dao, QStringLiteral("ODBC;DSN=ZyDemo"));
    // The data source leads to the same database.
    const db::ConnectString viaSource = db::ConnectString::parse(dao, odbc);
    // The target as given, compared with the data source in engine, database and port.
    const db::ConnectString given = db::ConnectString::parse(target);
    EXPECT_EQ(viaSource.engine(), given.engine());
    EXPECT_EQ(viaSource.database(), given.database());
    EXPECT_EQ(viaSource.port(), given.port());

    // A data source already set up is named, not rewritten.
    const QByteArray sources = [&] {
        QFile f(odbc);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // --connect "DSN=ZyDemo" names the data source itself. odbc.ini must keep every byte.
    const test::ProgramRun again = run({QStringLiteral("--install")}, QStringLiteral("DSN=ZyDemo"));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("unverändert")));
    QFile f(odbc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sources);
}

// The document fields of the demo persons name files that zydemo wrote into the
// archive (row 173) and its folders PROFILE and BILDER; the picture is the stored photo.
TEST_P(ZydemoConnect, DocumentPathsNameFilesInTheArchive)
{
    // 90 employees, so at least two have documents.
    const test::ProgramRun r = run({QStringLiteral("--employees"), QStringLiteral("90")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString archive = demo::documentFolder(data);
    const QList<QVariantList> docs = onTarget([](const QSqlDatabase &d) {
        return rows(d, QStringLiteral("SELECT Dokument1, Dokument2, Dokument3, Dokument4, Dokument5, Bild FROM Zy.tblPers "
                                      "WHERE Dokument2 IS NOT NULL OR Dokument3 IS NOT NULL OR Dokument5 IS NOT NULL"));
    });
    ASSERT_GE(docs.size(), 2);
    QSet<QString> folders;
    for (const QVariantList &row : docs) {
        // Dokument1 to Dokument5. An empty or NULL field is skipped.
        for (int i = 0; i < 5; ++i) {
            if (row[i].isNull() || row[i].toString().isEmpty())
                continue;
            const QFileInfo file(row[i].toString());
            EXPECT_TRUE(file.isFile() && file.size() > 0) << row[i].toString().toStdString();
            EXPECT_TRUE(file.absoluteFilePath().startsWith(archive + QLatin1Char('/'))) << row[i].toString().toStdString();
            folders << file.absolutePath();
            // Each opens by its extension: a PDF profile, the JPG photo.
            const QString ext = file.suffix().toUpper();
            // The third field (index 2) holds the JPG photo, the others PDFs.
            EXPECT_EQ(ext, i == 2 ? QStringLiteral("JPG") : QStringLiteral("PDF")) << row[i].toString().toStdString();
        }
        // The photo file holds exactly the bytes of the Bild column.
        QFile picture(row[2].toString());
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        EXPECT_EQ(picture.readAll(), row[5].toByteArray());
    }
    // The archive and its subfolders PROFILE and BILDER, and no other folder.
    EXPECT_EQ(folders, QSet<QString>({archive, archive + QStringLiteral("/PROFILE"), archive + QStringLiteral("/BILDER")}));
}

TEST_P(ZydemoConnect, RefusesAPasswordOnTheCommandLineAndAMissingDataSource)
{
    // A password in the connect string gives code 2, and it never appears in output or error text.
    const test::ProgramRun password = run({}, target + QStringLiteral(";PWD=Geheim!7"));
    EXPECT_EQ(password.code, 2);
    EXPECT_TRUE(password.err.contains(QStringLiteral("Kennwort gehört nicht auf die Befehlszeile")));
    EXPECT_FALSE((password.out + password.err).contains(QStringLiteral("Geheim!7")));

    // A data source without odbc.ini gives code 1 and names the missing file.
    const test::ProgramRun source = run({}, QStringLiteral("DSN=Fehlt"));
    EXPECT_EQ(source.code, 1);
    EXPECT_TRUE(source.err.contains(QStringLiteral("Die Datenquellendatei „%1/odbc.ini“ fehlt").arg(config)))
        << source.err.toStdString();
    // Nothing was made.
    if (GetParam() == db::Engine::SQLite) {
        // Nothing was made: no SQLite file, or an empty server database.
        EXPECT_FALSE(QFileInfo::exists(db::ConnectString::parse(target).database()));
    } else {
        EXPECT_EQ(state(), schema::VersionState::Empty);
    }
}

// An office's own role owns its database but not the server's catalogues: zydemo's
// statistics run leaves those alone and prints no server warning.
TEST_P(ZydemoConnect, PrintsNoServerWarningsForAnOrdinaryOwner)
{
    if (GetParam() == db::Engine::PostgreSQL) {
        const QString name = db::ConnectString::parse(target).database();
        onTarget([&](const QSqlDatabase &d) {
            // An earlier run on the same server may have made the role already. That error is
            // ignored.
            try {
                db::exec(d, QStringLiteral("CREATE ROLE zy_buero LOGIN"));
            } catch (const db::DbError &) {
                // made by an earlier run on this server
            }
            // The database name is quoted as an identifier before it goes into the SQL.
            db::exec(d, QStringLiteral("ALTER DATABASE %1 OWNER TO zy_buero")
                            .arg(d.driver()->escapeIdentifier(name, QSqlDriver::TableName)));
            return 0;
        });
        // From here on the target connects as the new owner.
        target.replace(QRegularExpression(QStringLiteral("UID=[^;]*")), QStringLiteral("UID=zy_buero"));
    }
    const test::ProgramRun r = run({QStringLiteral("--employees"), QStringLiteral("4")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The run must print no server "WARNING" on either stream.
    EXPECT_FALSE(r.err.contains(QStringLiteral("WARNING"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("WARNING"))) << r.out.toStdString();
}

// --install on an office's database points the workstation at it and keeps the
// workstation's user and settings: the demo's user and settings rows are the demo
// database's, and the office's users are the office's to give.
TEST_P(ZydemoConnect, InstallOnAnOfficeDatabaseKeepsTheWorkstationsUserAndSettings)
{
    // An office's database: two users, and branch 1 added below.
    createSchema();
    for (const QVariantList &user : {QVariantList{1, QStringLiteral("Hanna Chef"), 1, 1},
                                     QVariantList{2, QStringLiteral("Paul Azubi"), 9, 4}})
        insert(QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, Level, GrpID, GrpSN) VALUES (?, ?, ?, ?, 1)"), user);
    // The office's branch, the one its workstations name.
    insert(QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {1, QStringLiteral("Mein Büro GmbH")});
    const QString installationFile = config + QStringLiteral("/zystart.ini");

    // A new workstation: no user of the office is made up for it.
    const test::ProgramRun fresh = run({QStringLiteral("--install")});
    // --install on a new workstation writes the data source but no user and no demo settings.
    ASSERT_EQ(fresh.code, 0) << fresh.err.toStdString();
    {
        const QSettings ini(installationFile, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Datenbank/DAOConnect")).toString(), QStringLiteral("ODBC;DSN=ZyDemo"));
        // None of these user or firm keys may be made up for the office.
        for (const char *key : {"Sitzung/USRIDX", "Benutzer/strName", "Benutzer/lngLevel", "Benutzer/lngGrpID",
                                "Sitzung/PsyVAnschrift", "Psy/0", "Psy/2", "Psy/171"})
            EXPECT_FALSE(ini.contains(QLatin1String(key))) << key;
        EXPECT_EQ(ini.value(QStringLiteral("Psy/26")).toString(), data) << "the workstation's folders";
    }
    // sv.net is the office's own: no database with the demo's firm number, no folder named for it.
    const auto svnetDataDir = [this] {
        return QSettings(config + QStringLiteral("/registry.ini"), QSettings::IniFormat)
            .value(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"));
    };
    // Neither the reporting database nor its registry value is made for an office.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/sv.net/SVNDat1.mdb")));
    EXPECT_FALSE(svnetDataDir().isValid());
    EXPECT_TRUE(fresh.out.contains(QStringLiteral("Kein Benutzer eingetragen. zystart öffnet eine Sitzung erst, wenn in „%1“ "
                                                  "unter [Sitzung] bei USRIDX")
                                       .arg(installationFile)))
        << fresh.out.toStdString();
    // zystart refuses to open a session without a user.
    const test::ProgramRun none = zystartCheck();
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("Die Installationsdatei nennt keinen Benutzer."))) << none.err.toStdString();

    // A workstation of the office with its own installation on the data source "Buero".
    {
        QSettings sources(config + QStringLiteral("/odbc.ini"), QSettings::IniFormat);
        sources.beginGroup(QStringLiteral("Buero"));
        // Each key=value pair of the target becomes a key of [Buero]. section(…, 1) keeps any
        // further "=" in the value.
        for (const QString &pair : target.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sources.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        sources.endGroup();
    }
    // The workstation's own installation on data source Buero, with user 2 and its own settings
    // rows.
    QFile own(installationFile);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write(QStringLiteral("[Datenbank]\nDAOConnect=\"ODBC;DSN=Buero\"\nADOConnect=\"DSN=Buero\"\n"
                             "[Sitzung]\nMandant=1\nUSRIDX=2\n[Benutzer]\nstrName=Paul Azubi\nlngLevel=9\nlngGrpID=4\n"
                             "[Psy]\n0=Mein Büro GmbH\n2=Bürostraße 1\n26=%1\n171=111/2222/3333\n")
                  .arg(data)
                  .toUtf8());
    own.close();
    {
        QSettings registry(config + QStringLiteral("/registry.ini"), QSettings::IniFormat);
        registry.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"), QStringLiteral("/srv/buero/sv.net"));
    }
    // --install with --connect "DSN=Buero" keeps that user and those settings and reports them.
    const test::ProgramRun office = run({QStringLiteral("--install")}, QStringLiteral("DSN=Buero"));
    ASSERT_EQ(office.code, 0) << office.err.toStdString();
    {
        const QSettings ini(installationFile, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Datenbank/DAOConnect")).toString(), QStringLiteral("ODBC;DSN=Buero"));
        EXPECT_EQ(ini.value(QStringLiteral("Sitzung/USRIDX")).toString(), QStringLiteral("2"));
        EXPECT_EQ(ini.value(QStringLiteral("Benutzer/strName")).toString(), QStringLiteral("Paul Azubi"));
        EXPECT_EQ(ini.value(QStringLiteral("Benutzer/lngLevel")).toString(), QStringLiteral("9"));
        EXPECT_EQ(ini.value(QStringLiteral("Psy/0")).toString(), QStringLiteral("Mein Büro GmbH"));
        EXPECT_EQ(ini.value(QStringLiteral("Psy/2")).toString(), QStringLiteral("Bürostraße 1"));
        EXPECT_EQ(ini.value(QStringLiteral("Psy/171")).toString(), QStringLiteral("111/2222/3333"));
        // The demo's row 5 is not added for an office.
        EXPECT_FALSE(ini.contains(QStringLiteral("Psy/5")));
    }
    // The office's registry value stays.
    EXPECT_EQ(svnetDataDir().toString(), QStringLiteral("/srv/buero/sv.net"));
    EXPECT_TRUE(fresh.out.contains(QStringLiteral("Installationsdatei angelegt: ") + installationFile)) << fresh.out.toStdString();
    EXPECT_TRUE(office.out.contains(QStringLiteral("Installationsdatei aktualisiert: ") + installationFile))
        << office.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/sv.net/SVNDat1.mdb")));
    EXPECT_TRUE(office.out.contains(QStringLiteral("Benutzer des Arbeitsplatzes: 2 („Paul Azubi“, Stufe 9)")))
        << office.out.toStdString();
    const test::ProgramRun paul = zystartCheck();
    EXPECT_EQ(paul.code, 0) << paul.err.toStdString();
    EXPECT_EQ(paul.out, QStringLiteral("Sitzung geöffnet: Mandant 1, Benutzer Paul Azubi\n"));

    // The workstation's data folder is its own too: the output names the temporary
    // database zystart opens there, and says so while the folder is missing.
    const QString ownFolder = data + QStringLiteral("/buero-daten");
    {
        QSettings ini(installationFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Psy/26"), ownFolder);
    }
    // The output names the temporary database in the workstation's own data folder.
    const QString tempLine = QStringLiteral("Temporäre Datenbank: %1/TEMPOR.MDB\n").arg(ownFolder);
    const QString missing = QStringLiteral("Den Ordner „%1“ (Zeile 26 unter [Psy] in „%2“) gibt es nicht: zystart öffnet "
                                           "erst eine Sitzung, wenn es ihn gibt.\n")
                                .arg(ownFolder, installationFile);
    // With the folder missing, --install keeps row 26, and the output says why zystart won't open
    // a session yet.
    const test::ProgramRun withoutFolder = run({QStringLiteral("--install")}, QStringLiteral("DSN=Buero"));
    ASSERT_EQ(withoutFolder.code, 0) << withoutFolder.err.toStdString();
    EXPECT_EQ(QSettings(installationFile, QSettings::IniFormat).value(QStringLiteral("Psy/26")).toString(), ownFolder);
    EXPECT_TRUE(withoutFolder.out.contains(tempLine + missing)) << withoutFolder.out.toStdString();
    EXPECT_EQ(zystartCheck().code, 1);
    // With the folder made, zystart opens a session and creates TEMPOR.MDB there.
    ASSERT_TRUE(QDir().mkpath(ownFolder));
    const test::ProgramRun withFolder = run({QStringLiteral("--install")}, QStringLiteral("DSN=Buero"));
    ASSERT_EQ(withFolder.code, 0) << withFolder.err.toStdString();
    EXPECT_TRUE(withFolder.out.contains(tempLine)) << withFolder.out.toStdString();
    EXPECT_FALSE(withFolder.out.contains(QStringLiteral("Den Ordner"))) << withFolder.out.toStdString();
    EXPECT_EQ(zystartCheck().code, 0);
    EXPECT_TRUE(QFileInfo::exists(ownFolder + QStringLiteral("/TEMPOR.MDB")));
    EXPECT_EQ(customers(), 0);
    // The office's database got no rows from the demo.
    EXPECT_EQ(employees(), 0);
}

// An installation that fails halfway leaves the workstation's files as they were and
// names what failed.
TEST_P(ZydemoConnect, AFailedInstallKeepsTheInstallationFile)
{
    // A working installation on the target, whose files are compared later.
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")}).code, 0);
    const QString installationFile = config + QStringLiteral("/zystart.ini");
    const QByteArray before = contents(installationFile), sourcesBefore = contents(config + QStringLiteral("/odbc.ini"));
    ASSERT_FALSE(before.isEmpty());
    // A file where sv.net's folder belongs.
    const QString svnet = data + QStringLiteral("/sv.net");
    // The reporting folder goes, and a file takes its place, so the next run fails before writing
    // the installation.
    ASSERT_TRUE(QDir(svnet).removeRecursively());
    {
        QFile block(svnet);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    // The failure names the folder, why it fails and what to do.
    const test::ProgramRun failed = run({QStringLiteral("--install")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.startsWith(QStringLiteral("zydemo: Der Ordner „%1“ kann nicht angelegt werden: „%1“ ist eine Datei; "
                                                     "dort muss ein Ordner sein. Benennen Sie die Datei um")
                                          .arg(svnet)))
        << failed.err.toStdString();
    EXPECT_EQ(contents(installationFile), before);
    EXPECT_EQ(contents(config + QStringLiteral("/odbc.ini")), sourcesBefore);
    const test::ProgramRun session = zystartCheck();
    // The old installation still opens a session.
    EXPECT_EQ(session.code, 0) << session.err.toStdString();
    EXPECT_EQ(session.out, QStringLiteral("Sitzung geöffnet: Mandant 1, Benutzer Anna Becker\n"));

    // The registry is one of the installation files: a run that fails after the demo's
    // sv.net is made leaves the folders it names as they were.
    ASSERT_TRUE(QFile::remove(svnet));
    // The registry names an office's folders, which a failed run must keep.
    const QString registry = config + QStringLiteral("/registry.ini");
    {
        QSettings values(registry, QSettings::IniFormat);
        values.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"), QStringLiteral("/srv/buero/svnet"));
        values.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Vantor/tesk.Zy/1.80/Zy/ZyPath"), QStringLiteral("/opt/buero/zy"));
    }
    const QByteArray registryBefore = contents(registry);
    // A file where the payroll folder belongs makes the run fail after the reporting database is
    // made.
    const QString payroll = data + QStringLiteral("/Lohnprogramm");
    ASSERT_TRUE(QDir(payroll).removeRecursively());
    {
        QFile block(payroll);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    const test::ProgramRun late = run({QStringLiteral("--install")});
    EXPECT_EQ(late.code, 1) << late.out.toStdString();
    // The reporting database exists, so the run got that far before failing.
    EXPECT_TRUE(QFileInfo::exists(svnet + QStringLiteral("/SVNDat1.mdb"))) << "the run failed after sv.net's database";
    // The registry, zystart.ini and odbc.ini must all come out unchanged after a failure this
    // late.
    EXPECT_EQ(contents(registry), registryBefore);
    EXPECT_EQ(contents(installationFile), before);
    EXPECT_EQ(contents(config + QStringLiteral("/odbc.ini")), sourcesBefore);
}

// A demo whose fill was cut off carries the demo mark and no row of the demo; rows an
// office wrote into it afterwards keep it from being filled or made anew without --force.
TEST_P(ZydemoConnect, ACutOffDemoAnOfficeWroteIntoStaysAsItIs)
{
    struct Case {
        const char *name;
        bool branch;
    };
    // With and without a branch: one customer alone is enough to block the run.
    for (const Case c : {Case{"Filiale und Kunde", true}, Case{"nur ein Kunde", false}}) {
        SCOPED_TRACE(c.name);
        // The schema with the demo mark, as a cut-off fill leaves it.
        createSchema(demo::markDemo);
        if (c.branch)
            insert(QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {1, QStringLiteral("Büro Meier")});
        insert(QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe) VALUES (?, ?)"), {4711, 1});
        for (const QStringList &args : {QStringList{QStringLiteral("--employees"), QStringLiteral("2")},
                                        QStringList{QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")}}) {
            // A plain run and --install both refuse with code 1 and name the foreign data.
            const test::ProgramRun r = run(args);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("enthält aber Daten, die nicht von zydemo stammen (Zy."))) << r.err.toStdString();
            EXPECT_FALSE(r.out.contains(QStringLiteral("wird neu angelegt"))) << r.out.toStdString();
            EXPECT_EQ(customers(), 1);
            EXPECT_EQ(employees(), 0);
            // The branch row stays when there was one. Otherwise the query finds nothing and gives
            // an empty text.
            EXPECT_EQ(onTarget([](const QSqlDatabase &d) {
                          return db::scalar(d, QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = 1")).toString();
                      }),
                      c.branch ? QStringLiteral("Büro Meier") : QString());
        }
    }
    // --force replaces it and fills 2 employees.
    const test::ProgramRun forced = run({QStringLiteral("--force"), QStringLiteral("--employees"), QStringLiteral("2")});
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(employees(), 2);
}

// An office's zystart.ini as an editor of another system wrote it (Latin-1, CRLF line
// ends, comments, ";" and "," inside values): --install keeps every line it need not
// change byte for byte, adds the folders the file lacks to its section, and keeps the
// file there was as a copy that it names; a run that changes nothing leaves the file alone.
TEST_P(ZydemoConnect, InstallKeepsAnOfficeFilesLinesByteForByte)
{
    createSchema();
    insert(QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {1, QStringLiteral("Büro")});
    insert(QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, Level, GrpID, GrpSN) VALUES (?, ?, ?, ?, 1)"),
           {2, QStringLiteral("Paul Azubi"), 9, 4});
    ASSERT_TRUE(QDir().mkpath(config));
    // odbc.ini names the target as Buero, with no password.
    test::writeDataSource(config + QStringLiteral("/odbc.ini"), QStringLiteral("Buero"), target, QString());
    const QString installationFile = config + QStringLiteral("/zystart.ini");
    // Latin-1 bytes, CRLF line ends, comments, and ";" and "," inside values, as another system's
    // editor saves them.
    const QByteArray office = "; Arbeitsplatz Empfang, bitte nicht \xe4ndern\r\n"
                              "[Datenbank]\r\n"
                              "DAOConnect=\"ODBC;DSN=Buero\"\r\n"
                              "ADOConnect=\"DSN=Buero\"\r\n"
                              "\r\n"
                              "[Sitzung]\r\n"
                              "Mandant=1\r\n"
                              "USRIDX=2\r\n"
                              "Start=--mandant=2;--jahr=2026\r\n"
                              "[Psy]\r\n"
                              "0=M\xfcller & S\xf6hne\r\n"
                              "2=Bahnhofstra\xdf" "e 7; Hinterhaus\r\n"
                              "28=a@x,b@x\r\n"
                              "# Ende der Zeilen\r\n"
                              "\r\n"
                              "[Programme]\r\n"
                              "Lohn=/opt/lohn/start.sh\r\n";
    {
        QFile f(installationFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(office);
    }
    const test::ProgramRun first = run({QStringLiteral("--install")}, QStringLiteral("DSN=Buero"));
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The folders zystart needs, at the end of the section; every other byte as it was.
    const QMap<int, QString> rows = demo::settingsRows(data, data);
    QByteArray added;
    // Each missing folder row is written as row=value with the file's own CRLF.
    for (const int row : {12, 26, 35, 173})
        added += QByteArray::number(row) + '=' + rows.value(row).toUtf8() + "\r\n";
    QByteArray expected = office;
    // The rows go right after the section's last key, before its comment and blank line. Every
    // other byte stays.
    expected.replace("28=a@x,b@x\r\n", "28=a@x,b@x\r\n" + added);
    EXPECT_EQ(contents(installationFile), expected);
    // Exactly one copy, holding the office's bytes.
    const QStringList copies = QDir(config).entryList({QStringLiteral("zystart.ini.*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    const QString copy = config + u'/' + copies.front();
    EXPECT_EQ(contents(copy), office);
    EXPECT_TRUE(first.out.contains(QStringLiteral("Die bisherigen Installationsdateien bleiben als Kopie:\n  %1\n").arg(copy)))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("  cp -p '%1' '%2'\n").arg(copy, installationFile))) << first.out.toStdString();
    const test::ProgramRun session = zystartCheck();
    EXPECT_EQ(session.code, 0) << session.err.toStdString();
    EXPECT_EQ(session.out, QStringLiteral("Sitzung geöffnet: Mandant 1, Benutzer Paul Azubi\n"));

    // A second run that changes nothing keeps the file, makes no second copy, and reports the file
    // as unchanged.
    const test::ProgramRun again = run({QStringLiteral("--install")}, QStringLiteral("DSN=Buero"));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(contents(installationFile), expected);
    EXPECT_EQ(QDir(config).entryList({QStringLiteral("zystart.ini.*")}, QDir::Files), copies);
    EXPECT_FALSE(again.out.contains(QStringLiteral("als Kopie"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Installationsdatei unverändert: ") + installationFile))
        << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("aktualisiert"))) << again.out.toStdString();
}

// The README's command run again on a database zydemo filled: the workstation's
// installation is the demo's again, and what was set by hand (user, branch, a settings
// row, a program, sv.net's folder) stays as a copy that the output names with the
// command that puts it back.
TEST_P(ZydemoConnect, InstallAgainKeepsHandMadeSettingsAsACopy)
{
    // The demo with its installation, which the lines below edit by hand.
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")}).code, 0);
    const QString installationFile = config + QStringLiteral("/zystart.ini"), registry = config + QStringLiteral("/registry.ini");
    const QString sources = config + QStringLiteral("/odbc.ini");
    // Each edit must find its text. Otherwise the test would check a file the edit never touched.
    const auto edit = [this](const QString &file, const QList<QPair<QByteArray, QByteArray>> &changes) {
        QByteArray bytes = contents(file);
        for (const auto &[from, to] : changes) {
            ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Another user and branch, another firm name and an added program line.
    edit(installationFile, {{"USRIDX=1\n", "USRIDX=2\n"},
                            {"Mandant=1\n", "Mandant=2\n"},
                            {"0=Rheinland Personal GmbH\n", "0=Meine Firma GmbH\n"},
                            {"Replikation=/usr/bin/true\n", "Replikation=/usr/bin/true\nLohn=/opt/lohn/start.sh\n"}});
    // The registry now names an office's folder for the reporting database.
    edit(registry, {{QDir::toNativeSeparators(data + QStringLiteral("/sv.net")).toUtf8(), "/srv/buero/svnet"}});
    const QByteArray handMade = contents(installationFile), registryBefore = contents(registry), sourcesBefore = contents(sources);

    // --install brings back the demo's user.
    const test::ProgramRun again = run({QStringLiteral("--install")});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(QSettings(installationFile, QSettings::IniFormat).value(QStringLiteral("Sitzung/USRIDX")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(contents(sources), sourcesBefore);
    // odbc.ini had nothing changed, so it gets no copy.
    EXPECT_TRUE(QDir(config).entryList({QStringLiteral("odbc.ini.*")}, QDir::Files).isEmpty()) << "unchanged: no copy";
    QStringList restore;
    // zystart.ini and registry.ini each get exactly one copy with the hand-made bytes, and a cp -p
    // line that restores it.
    for (const auto &[file, before] : {std::pair{installationFile, handMade}, std::pair{registry, registryBefore}}) {
        SCOPED_TRACE(file.toStdString());
        const QString name = QFileInfo(file).fileName();
        const QStringList copies = QDir(config).entryList({name + QStringLiteral(".*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
        const QString copy = config + u'/' + copies.front();
        EXPECT_EQ(contents(copy), before);
        EXPECT_TRUE(again.out.contains(QStringLiteral("  %1\n").arg(copy))) << again.out.toStdString();
        const QString line = QStringLiteral("  cp -p '%1' '%2'\n").arg(copy, file);
        EXPECT_TRUE(again.out.contains(line)) << again.out.toStdString();
        restore << line.trimmed();
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restore.join(QStringLiteral(" && "))}), 0);
    EXPECT_EQ(contents(installationFile), handMade);
    EXPECT_EQ(contents(registry), registryBefore);
}

// The README's workstation on a database named by --connect (its data source ZyDemo
// leads there, not to the demo database of the data folder): no hint of zystart or
// zydemo names a command that would point it at the demo; the one it names mends the
// installation on the same database.
TEST_P(ZydemoConnect, TheHintKeepsAWorkstationOnItsDatabase)
{
    ASSERT_EQ(run({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")}).code, 0);
    const QString installationFile = config + QStringLiteral("/zystart.ini"), sources = config + QStringLiteral("/odbc.ini");
    const QByteArray good = contents(installationFile), sourcesBefore = contents(sources);
    // The target's label, as hints name the database.
    const QString label = db::ConnectString::parse(target).label();
    const struct {
        const char *name;
        QByteArray file;
        QString hint;
        // Only the empty file's hint names a command, and following it must open the session.
        bool followed; // the hint names a command: following it opens the session
    } cases[] = {
        {"USRIDX mit Nachkommastellen", QByteArray(good).replace("USRIDX=1\n", "USRIDX=12.6\n"),
         QStringLiteral("ist keine ganze Zahl („12.6“).\nBerichtigen Sie diesen Eintrag in der Installationsdatei „%1“.")
             .arg(installationFile),
         false},
        {"leer", QByteArray(),
         QStringLiteral("„zydemo --connect \"DSN=ZyDemo\" --install“ richtet die Installationsdatei für die Datenquelle "
                        "„ZyDemo“ (%1) neu ein.")
             .arg(label),
         true},
        {"Datenquelle fehlt", "[Datenbank]\nDAOConnect=\"ODBC;DSN=Buero\"\nADOConnect=\"DSN=Buero\"\n[Sitzung]\nMandant=1\nUSRIDX=1\n",
         QStringLiteral("Tragen Sie die Datenquelle „Buero“ in die Datei „%1“ ein.").arg(sources), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(installationFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        // zystart and zydemo are asked about the same file. Both must give the same hint.
        const test::ProgramRun session = zystartCheck();
        const test::ProgramRun advice =
            test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), {QStringLiteral("--employees"), QStringLiteral("2")},
                             {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
        for (const test::ProgramRun &said : {session, advice}) {
            EXPECT_EQ(said.code, 1);
            EXPECT_TRUE(said.err.contains(c.hint)) << said.err.toStdString();
            // The closing quote matches only a command that ends there, so the hint's "zydemo
            // --connect … --install“" doesn't count. A plain "zydemo --install“" does.
            EXPECT_FALSE(said.err.contains(QStringLiteral("zydemo --install“"))) << said.err.toStdString();
            EXPECT_FALSE(said.err.contains(QStringLiteral("zydemo --force“"))) << said.err.toStdString();
        }
        // Following the hint repairs the installation on the same database and opens the session.
        if (c.followed) {
            const test::ProgramRun mended = run({QStringLiteral("--install")}, QStringLiteral("DSN=ZyDemo"));
            ASSERT_EQ(mended.code, 0) << mended.err.toStdString();
            const test::ProgramRun opened = zystartCheck();
            EXPECT_EQ(opened.code, 0) << opened.err.toStdString();
        }
        // The data source still leads to the target after every case.
        EXPECT_EQ(contents(sources), sourcesBefore) << "the data source still leads to the same database";
        QFile f(installationFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good);
    }
}

// zystart.ini, odbc.ini and registry.ini as an editor of another system saves them, with a
// UTF-8 byte-order mark before the first section: --install finds each key behind the mark
// where zystart finds it, sets it in its line, adds no section a second time, and keeps the
// mark; the session opens in the branch the file names.
TEST_P(ZydemoConnect, AByteOrderMarkIsReadAsZystartReadsIt)
{
    createSchema();
    for (const int branch : {1, 2})
        insert(QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {branch, QStringLiteral("Büro")});
    insert(QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, Level, GrpID, GrpSN) VALUES (?, ?, ?, ?, 1)"),
           {7, QStringLiteral("Otto Büro"), 1, 1});
    // The UTF-8 byte-order mark placed before the first section of each file.
    const QByteArray mark = "\xef\xbb\xbf";
    const QString installationFile = config + QStringLiteral("/zystart.ini"), sources = config + QStringLiteral("/odbc.ini"),
                  registry = config + QStringLiteral("/registry.ini");
    // Session and connection as separate blocks, so each case can put a different section right
    // behind the mark.
    const QByteArray session = "[Sitzung]\r\nMandant=2\r\nUSRIDX=7\r\n", connection = "[Datenbank]\r\nDAOConnect=\"ODBC;DSN=Alt\"\r\n"
                                                                                     "ADOConnect=\"DSN=Alt\"\r\n";
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {{"[Sitzung] hinter der Marke", session + connection}, {"[Datenbank] hinter der Marke", connection + session}};
    // The file is removed first and written new.
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile::remove(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    ASSERT_TRUE(QDir().mkpath(config));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(installationFile, mark + c.file);
        write(sources, mark + "[ZyDemo]\nDriver=SQLite\nDatabase=/alt/alt.db\n");
        write(registry, mark + "[HKEY_LOCAL_MACHINE]\nSOFTWARE\\Vantor\\tesk.Zy\\1.80\\Zy\\ZyPath=/alt\n");
        // --install must update these files, not build new ones.
        const test::ProgramRun r = run({QStringLiteral("--install")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Installationsdatei aktualisiert"))) << r.out.toStdString();
        const QByteArray now = contents(installationFile);
        // Every line as it was, the connection set in its lines; the folders zystart needs after them.
        QByteArray expected = mark + c.file;
        // The connection is set in its own lines. Everything before the added folder rows stays,
        // mark included.
        expected.replace("DSN=Alt", "DSN=ZyDemo");
        EXPECT_TRUE(now.startsWith(expected)) << now.toStdString();
        // Each section and key appears once, so nothing was added a second time behind the mark.
        for (const char *once : {"[Sitzung]", "[Datenbank]", "Mandant=", "DAOConnect="})
            EXPECT_EQ(now.count(once), 1) << once;
        for (const QString &file : {sources, registry}) {
            const QByteArray bytes = contents(file);
            // The other two files keep the mark directly before their first section.
            EXPECT_TRUE(bytes.startsWith(mark + '[')) << file.toStdString();
            for (const char *once : {"[ZyDemo]", "[HKEY_LOCAL_MACHINE]", "Driver=", "ZyPath="})
                EXPECT_LE(bytes.count(once), 1) << file.toStdString() << ' ' << once;
        }
        const test::ProgramRun check = zystartCheck();
        EXPECT_EQ(check.code, 0) << check.err.toStdString();
        // The session opens in branch 2, as the file names it.
        EXPECT_EQ(check.out, QStringLiteral("Sitzung geöffnet: Mandant 2, Benutzer Otto Büro\n"));
        // Copies are removed so the next case starts clean.
        for (const QString &copy : QDir(config).entryList({QStringLiteral("*.ini.*")}, QDir::Files))
            QFile::remove(config + u'/' + copy);
    }
}

// The README's workstation on a server (its data source ZyDemo leads there) with a user and
// branch of its own is an office's: no hint of zystart or zydemo names a command that points
// it elsewhere, plain --install refuses and names --force, which keeps the files as dated
// copies; the README's --connect … --install run again keeps the stored password unless it
// is given one (PGPASSWORD) or libpq has one in its password file.
TEST_P(ZydemoConnect, AServerWorkstationIsPointedElsewhereOnlyOnForce)
{
    const QString installationFile = config + QStringLiteral("/zystart.ini"), sources = config + QStringLiteral("/odbc.ini");
    // A password file that doesn't exist, so libpq finds no password there unless a case sets
    // PGPASSFILE.
    const QString noPassFile = dir.filePath(QStringLiteral("keine.pgpass"));
    // PGPASSWORD is emptied and PGPASSFILE points to that file, so no password reaches the child
    // from the test's own environment. A case's env overrides these.
    const auto zydemo = [&](const QStringList &args, const QMap<QString, QString> &env = {}) {
        QMap<QString, QString> all{{QStringLiteral("ZY_CONFIG_DIR"), config},
                                   {QStringLiteral("ZY_DATA_DIR"), data},
                                   {QStringLiteral("PGPASSWORD"), QString()},
                                   {QStringLiteral("PGPASSFILE"), noPassFile}};
        all.insert(env);
        return test::runProgram(QStringLiteral(ZYDEMO_PROGRAM), args, all);
    };
    const bool server = GetParam() == db::Engine::PostgreSQL;
    // The README's command, with a password in the environment. Only the server stores it.
    const test::ProgramRun readme = zydemo({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--connect"),
                                            target, QStringLiteral("--install")},
                                           {{QStringLiteral("PGPASSWORD"), QStringLiteral("Geheim7")}});
    ASSERT_EQ(readme.code, 0) << readme.err.toStdString();
    // The office's own user and branch.
    QByteArray own = contents(installationFile);
    // The workstation's own user and branch, replacing the demo's.
    own.replace("USRIDX=1\n", "USRIDX=2\n").replace("Mandant=1\n", "Mandant=2\n");
    {
        QFile f(installationFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(own);
    }
    const QByteArray goodSources = contents(sources);
    ASSERT_EQ(zystartCheck().code, 0);
    // The password of ZyDemo as stored in odbc.ini.
    const auto passwordStored = [&] { return db::ConnectString::parse(QStringLiteral("DSN=ZyDemo"), sources).password(); };
    EXPECT_EQ(passwordStored(), server ? QStringLiteral("Geheim7") : QString());

    // Without its data source: the hint names the data source, no command of the demo.
    for (const QByteArray &broken : {QByteArray(), QByteArray("[Buero]\nDriver=SQLite\nDatabase=/srv/buero.db\n")}) {
        // A missing odbc.ini and one without [ZyDemo]: zystart names the data source and no zydemo
        // command.
        SCOPED_TRACE(broken.isEmpty() ? "odbc.ini fehlt" : "ohne [ZyDemo]");
        QFile::remove(sources);
        if (!broken.isEmpty()) {
            QFile f(sources);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(broken);
        }
        const test::ProgramRun check = zystartCheck();
        EXPECT_EQ(check.code, 1);
        EXPECT_TRUE(check.err.contains(QStringLiteral("Tragen Sie die Datenquelle „ZyDemo“ in die Datei „%1“ ein.").arg(sources)))
            << check.err.toStdString();
        EXPECT_FALSE(check.err.contains(QStringLiteral("zydemo --"))) << check.err.toStdString();
        QFile::remove(sources);
        QFile f(sources);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goodSources);
    }

    // zydemo beside it, with the demo of the data folder.
    const test::ProgramRun beside = zydemo({QStringLiteral("--employees"), QStringLiteral("2")});
    ASSERT_EQ(beside.code, 0) << beside.err.toStdString();
    // On SQLite the hint offers --install, while on a server it says the workstation stays on its
    // database.
    EXPECT_EQ(beside.out.contains(QStringLiteral("--install trägt")), !server) << beside.out.toStdString();
    if (server) {
        EXPECT_TRUE(beside.out.contains(QStringLiteral("Hinweis: die Datenquelle ZyDemo führt zur Datenbank „%1“; der "
                                                       "Arbeitsplatz bleibt darauf.")
                                            .arg(db::ConnectString::parse(target).label())))
            << beside.out.toStdString();
    }
    const test::ProgramRun plain = zydemo({QStringLiteral("--employees"), QStringLiteral("2"), QStringLiteral("--install")});
    // On a server, plain --install refuses, names --force and changes no file. On SQLite the file
    // elsewhere on disk is replaced, with copies.
    if (server) {
        EXPECT_EQ(plain.code, 1) << plain.out.toStdString();
        EXPECT_TRUE(plain.err.contains(QStringLiteral("Die Installationsdatei „%1“ nennt die Datenquelle „ZyDemo“, die zur "
                                                      "Datenbank „%2“ führt. Sie bleibt unverändert")
                                           .arg(installationFile, db::ConnectString::parse(target).label())))
            << plain.err.toStdString();
        EXPECT_TRUE(plain.err.contains(QStringLiteral("Mit --force"))) << plain.err.toStdString();
        EXPECT_EQ(contents(installationFile), own);
        EXPECT_EQ(contents(sources), goodSources);
        EXPECT_TRUE(QDir(config).entryList({QStringLiteral("*.ini.*")}, QDir::Files).isEmpty());
    } else {
        // A file elsewhere on the disk is no server: the demo's files replace it, kept as copies.
        EXPECT_EQ(plain.code, 0) << plain.err.toStdString();
        EXPECT_TRUE(plain.out.contains(QStringLiteral("cp -p "))) << plain.out.toStdString();
        for (const QString &copy : QDir(config).entryList({QStringLiteral("*.ini.*")}, QDir::Files))
            QFile::remove(config + u'/' + copy);
    }

    // The README's command again: the password stays unless another is given.
    const struct {
        const char *name;
        QMap<QString, QString> env;
        QByteArray passFile;
        QString stored;
    } runs[] = {
        {"ohne Kennwort", {}, QByteArray(), QStringLiteral("Geheim7")},
        {"PGPASSWORD", {{QStringLiteral("PGPASSWORD"), QStringLiteral("Neu9")}}, QByteArray(), QStringLiteral("Neu9")},
        {"ohne Kennwort, wie zuvor", {}, QByteArray(), QStringLiteral("Neu9")},
        {"~/.pgpass", {{QStringLiteral("PGPASSFILE"), dir.filePath(QStringLiteral("pgpass"))}}, "# Büro\n*:*:*:*:Neu9\n", QString()},
    };
    // Runs in order, each after the one before: keep, replace by PGPASSWORD, keep the new one, and
    // with a password file store none.
    for (const auto &r : runs) {
        SCOPED_TRACE(r.name);
        if (!r.passFile.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("pgpass")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(r.passFile);
            // Owner-only rights, since libpq ignores a password file others may read.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        const test::ProgramRun again = zydemo({QStringLiteral("--connect"), target, QStringLiteral("--install")}, r.env);
        ASSERT_EQ(again.code, 0) << again.err.toStdString();
        // On SQLite no password is stored in any run.
        EXPECT_EQ(passwordStored(), server ? r.stored : QString());
        EXPECT_EQ(zystartCheck().code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ZydemoConnect, testing::ValuesIn(test::engines()), test::engineName);

} // namespace

// CV profiles: two to five stages per person of every kind, in time order, the last
// one possibly open; the categories and industries they name exist.
TEST_P(DemoFill, EveryPersonHasTwoToFiveOrderedCvStages)
{
    // Checks the CV stages of employees, applicants and clients against count, order, dates and
    // the catalogues they name.
    demo::fill(conn, smallOffice());
    // The fill writes exactly 12 stage types.
    EXPECT_EQ(count(conn, QStringLiteral("tblProfilTypen")), 12);
    EXPECT_GT(count(conn, QStringLiteral("tblBran")), 0);
    EXPECT_GT(count(conn, QStringLiteral("tblProfile")), 0);
    for (const auto &[persons, stages] : {std::pair{"tblPers", "tblProfilP"}, std::pair{"tblBew", "tblProfilB"},
                                          std::pair{"tblKlienten", "tblProfilK"}}) {
        SCOPED_TRACE(stages);
        // Each person must have two to five stages. A person with none also fails, since 0 is
        // outside the range.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 p WHERE (SELECT COUNT(*) FROM Zy.%2 s "
                                                  "WHERE s.persnr = p.persnr AND s.Fil = p.Fil) NOT BETWEEN 2 AND 5")
                                       .arg(QLatin1String(persons), QLatin1String(stages)))
                      .toInt(),
                  0);
        // Every stage ends before the next begins; only a person's last stage may be open.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 a JOIN Zy.%1 b ON b.persnr = a.persnr "
                                                  "AND b.Fil = a.Fil AND b.PDatumVon > a.PDatumVon "
                                                  "WHERE a.PDatumBis IS NULL OR a.PDatumBis >= b.PDatumVon")
                                       .arg(QLatin1String(stages)))
                      .toInt(),
                  0);
        // No stage lacks its start, ends after kToday, or names a type or industry (number plus
        // SN) that doesn't exist.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 s WHERE s.PDatumVon IS NULL "
                                                  "OR s.PDatumBis > ? OR NOT EXISTS (SELECT 1 FROM Zy.tblProfilTypen t "
                                                  "WHERE t.PTyp = s.PTyp) OR (s.PBranche IS NOT NULL AND NOT EXISTS "
                                                  "(SELECT 1 FROM Zy.tblBran b WHERE b.BrNr = s.PBranche AND b.SN = s.BRSN))")
                                       .arg(QLatin1String(stages)),
                             {kToday})
                      .toInt(),
                  0);
    }
}

// The contract forms of the demo: each names its template, and every field the catalogue
// fills is a field of that template; the database fields read the person.
TEST_P(DemoFill, ContractFormsMatchTheirTemplates)
{
    // Checks the three contract forms against the templates written to a temporary folder.
    demo::fill(conn, smallOffice());
    QTemporaryDir dir;
    demo::writeContractTemplates(dir.path());
    for (const char *form : {"AVM", "AVB", "AVK"}) {
        const QString file = demo::contractTemplateName(QString::fromLatin1(form));
        ASSERT_FALSE(file.isEmpty());
        // The catalogue row naming a file must name this form's template.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT RepFilename FROM Zy.tblPDFRepFields WHERE RepID = ? AND "
                                                  "RepFilename IS NOT NULL"),
                             {QString::fromLatin1(form)})
                      .toString(),
                  file);
        const QStringList fields = pdf::PdfForm(dir.filePath(file)).fieldNames();
        for (const pdf::TemplateField &f : demo::contractTemplateFields())
            EXPECT_TRUE(fields.contains(f.name)) << f.name.toStdString();
        // Every catalogue field must exist in the template.
        for (const QVariantList &r : rows(conn, QStringLiteral("SELECT RepField, DBTable FROM Zy.tblPDFRepFields "
                                                               "WHERE RepID = ?"),
                                          {QString::fromLatin1(form)})) {
            EXPECT_TRUE(fields.contains(r.at(0).toString())) << form << " " << r.at(0).toString().toStdString();
            if (isNull(r.at(1)))
                continue;
            QString sql = r.at(1).toString();
            // The two placeholders of the stored SQL become bound values, tried with 1000 and 1.
            sql.replace(QStringLiteral("%lngID2%"), QStringLiteral("?")).replace(QStringLiteral("%lngID3%"), QStringLiteral("?"));
            EXPECT_NO_THROW(db::exec(conn, sql, {1000, 1})) << sql.toStdString();
        }
    }
    // A template that is there stays as it is.
    const QString avm = dir.filePath(demo::contractTemplateName(QStringLiteral("AVM")));
    // Rewriting the templates keeps an existing file's time and brings back a removed one.
    const QDateTime written = QFileInfo(avm).lastModified();
    QFile::remove(dir.filePath(demo::contractTemplateName(QStringLiteral("AVB"))));
    demo::writeContractTemplates(dir.path());
    EXPECT_EQ(QFileInfo(avm).lastModified(), written);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(demo::contractTemplateName(QStringLiteral("AVB")))));
    // Exactly the three templates remain, with no drafts.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no drafts left behind";
}

// Shift planning and the wage split in the demo: codes with colours and forbidden
// predecessors, plans with a row per week of the month, and order rows of the last weeks
// that belong to an assignment of their employee.
TEST_P(DemoFill, ShiftPlansAndOrderRowsOfTheLastWeeks)
{
    // Checks shift codes, shift plans and order rows of the demo.
    demo::fill(conn, smallOffice());
    EXPECT_GE(count(conn, QStringLiteral("tblSCodes")), 3);
    // Code F has N as its forbidden predecessor.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT SCodeNichtNach FROM Zy.tblSCodes WHERE SCodeKurz = 'F'")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSCodes WHERE SCodeColor IS NULL")).toInt(), 0);
    // Five or six rows per planned month, the installation number in each.
    const QDate month(kToday.year(), kToday.month(), 1);
    for (const QDate &m : {month, month.addMonths(-1)}) {
        // Rows per planned month are the weeks the month touches. A month starting on a Saturday
        // (6) with 31 days gives 6 + 30 = 36, so 6. One starting on a Wednesday (3) with 31 days
        // gives 33, so 5.
        const int passes = m.dayOfWeek() + m.daysInMonth() - 1 > 35 ? 6 : 5;
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM (SELECT persnr, Fil FROM Zy.tblSchichtplanung "
                                                  "WHERE Jahr = ? AND Monat = ? GROUP BY persnr, Fil HAVING COUNT(*) <> ?) x"),
                             {m.year(), m.month(), passes})
                      .toInt(),
                  0);
    }
    // At least one plan row has a planned first-day code under installation number 1.
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSchichtplanung WHERE SN = 1 AND "
                                              "T1d_Plan IS NOT NULL")).toInt(), 0);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblStd WHERE ID > 0 AND ANleist01_anz > 0")).toInt(),
              0);
    // Every order row with an ID must belong to an assignment of the same employee and branch.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblStd s WHERE s.ID > 0 AND NOT EXISTS (SELECT 1 "
                                              "FROM Zy.Auftrage a WHERE a.ID = s.ID AND a.FilA = s.FilA AND "
                                              "a.persnr = s.persnr AND a.Fil = s.Fil)")).toInt(),
              0);
}

TEST_P(DemoFill, IssuedItemsPostingsAndTransponderChainsAgree)
{
    // Checks issued items, their postings, and the transponder chains of the demo.
    demo::fill(conn, smallOffice());
    EXPECT_EQ(count(conn, QStringLiteral("tblSachen")), 8);
    EXPECT_GT(count(conn, QStringLiteral("tblAusgL")), 5);
    // What the week rows hold is exactly the retentions minus the refunds marked on the items.
    const QString units = db::moneySumUnitsSql(QStringLiteral("Wert"));
    // Summed in the database by moneySumUnitsSql and read back by moneyFromUnits, so both sides
    // are Money compared with ==.
    const Money retained = db::moneyFromUnits(
        db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblAusgL WHERE GebuchtE = 1").arg(units)));
    const Money refunded = db::moneyFromUnits(
        db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblAusgL WHERE GebuchtR = 1").arg(units)));
    const Money posted = db::moneyFromUnits(db::scalar(
        conn, QStringLiteral("SELECT %1 FROM Zy.tblStd WHERE ID = 0").arg(db::moneySumUnitsSql(QStringLiteral("ANleist08_anz")))));
    EXPECT_GT(retained, Money());
    // The week rows hold refunds minus retentions. With retentions greater than 0, the total is
    // negative unless refunds outweigh them.
    EXPECT_EQ(posted, refunded - retained);
    // No refund without a retention and a return date, and no return before the issue.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAusgL WHERE (GebuchtR = 1 AND (GebuchtE = 0 OR Rckgabe IS NULL)) "
                                              "OR Rckgabe < Ausgabe")).toInt(),
              0);

    // Transponders: each ends the day before the next starts, at most one is current.
    EXPECT_GT(count(conn, QStringLiteral("tblGPRSZE_Transponder")), 0);
    QMap<QPair<int, int>, QDate> lastEnd;
    QSet<QPair<int, int>> current;
    for (const QVariantList &r : rows(conn, QStringLiteral("SELECT persnr, Fil, TrGiltVon, TrGiltBis FROM Zy.tblGPRSZE_Transponder "
                                                           "ORDER BY persnr, Fil, TrGiltVon"))) {
        const QPair<int, int> who{r[0].toInt(), r[1].toInt()};
        const QDate from = db::dateOf(r[2]), to = db::dateOf(r[3]);
        // An open transponder must be the person's last one. Any row after it fails.
        ASSERT_FALSE(current.contains(who)) << who.first;
        if (lastEnd.contains(who)) {
            // Each transponder starts the day after the one before ended.
            EXPECT_EQ(lastEnd[who].addDays(1), from) << who.first;
        }
        EXPECT_TRUE(!to.isValid() || to >= from) << who.first;
        if (to.isValid())
            lastEnd[who] = to;
        else
            current << who;
    }
    // Exactly one employee carries this set of values in the four columns.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE AbschlZ1 = 100 AND AbschlD1 = '31' "
                                              "AND AbschlZ2 = 50 AND AbschlD2 = '0'")).toInt(),
              1);
}

// What the history and the conversions are tried on: an applicant and a client with
// appointments, qualifications and CV stages; an employee with several
// history entries, one of them in the future; an employee without orders.
TEST_P(DemoFill, PersonsForHistoryAndConversion)
{
    // Checks that the demo includes persons the history and conversion features can be tried on.
    demo::fill(conn, smallOffice());
    for (const auto &[persons, appointments, qualifications, stages] :
         {std::tuple{"tblBew", "BETermine", "tblQualRefB", "tblProfilB"},
          std::tuple{"tblKlienten", "KLTermine", "tblQualRefK", "tblProfilK"}}) {
        // `has` tests for rows of one table belonging to person p, and is filled in once per
        // table.
        const QString has = QStringLiteral("EXISTS (SELECT 1 FROM Zy.%1 x WHERE x.persnr = p.persnr AND x.Fil = p.Fil)");
        EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 p WHERE %2 AND %3 AND %4")
                                       .arg(QLatin1String(persons), has.arg(QLatin1String(appointments)),
                                            has.arg(QLatin1String(qualifications)), has.arg(QLatin1String(stages))))
                      .toInt(),
                  0)
            << persons;
    }
    // An employee with three or more history entries, one of them after kToday.
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM (SELECT persnr, Fil FROM Zy.tblPHist GROUP BY persnr, Fil "
                                              "HAVING COUNT(*) >= 3 AND MAX(GDatum) > ?) x"),
                         {kToday})
                  .toInt(),
              0);
    // An employee of branch 1 without orders and without any row in tblIntUeberl.
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers p WHERE p.Fil = 1 AND NOT EXISTS (SELECT 1 "
                                              "FROM Zy.Auftrage a WHERE a.persnr = p.persnr AND a.Fil = p.Fil) AND NOT "
                                              "EXISTS (SELECT 1 FROM Zy.tblIntUeberl i WHERE i.persnr = p.persnr AND "
                                              "i.Fil = p.Fil)"))
                  .toInt(),
              0);
}

// Another person on the machine sets up with the programs the first one built: their
// folder is only read (the updater's registry value names it), and what the installation
// needs (forms, manual, letters, templates) lands in the person's own data folder, which
// settings row 12 names. A folder or file that cannot be made is named with its cause and
// what helps, and nothing of the installation is left half made.
TEST_F(Zydemo, TheProgramsFolderIsOnlyReadAndWhatCannotBeMadeIsNamedWithItsCause)
{
    const QString programs = dir.filePath(QStringLiteral("programme"));
    ASSERT_TRUE(QDir().mkpath(programs));
    const QString program = programs + QStringLiteral("/zydemo");
    // The program is copied into its own folder, which is then made read-and-run only.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZYDEMO_PROGRAM), program));
    const QFile::Permissions readAndRun = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(program, readAndRun));
    ASSERT_TRUE(QFile::setPermissions(programs, readAndRun));
    // Every set-up runs the copied program with held file rights, in the given folders.
    const auto setUp = [&](const QString &config, const QString &data) {
        return test::runProgram(program, {QStringLiteral("--employees"), QStringLiteral("2")},
                                {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}},
                                &test::FileRightsHeld::forChildProgram);
    };

    const test::ProgramRun done = setUp(config, data);
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    // The programs folder holds nothing but the program afterwards.
    EXPECT_EQ(QDir(programs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("zydemo")});
    for (const char *file : {"Formulare/Arbeitsvertrag_MA.pdf", "DOKUMENTATION/TESKZYLEXIKON.PDF", "Termine/Terminbrief_1.pdf",
                             "Vorlagen/Anschreiben.dot"})
        EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    // Settings row 12 names the person's own data folder.
    EXPECT_EQ(QSettings(config + QStringLiteral("/zystart.ini"), QSettings::IniFormat).value(QStringLiteral("Psy/12")).toString(),
              data);
    // The registry value names the programs folder, which was only read.
    EXPECT_EQ(QSettings(config + QStringLiteral("/registry.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Vantor/tesk.Zy/1.80/Zy/ZyPath"))
                  .toString(),
              programs);
    const test::ProgramRun session = test::runProgram(
        QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, {{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}});
    EXPECT_EQ(session.code, 0) << session.err.toStdString();

    struct Case {
        const char *name;
        QString data;                   // the person's data folder
        std::function<void()> prepare;  // what stands in the way
        QString said;                   // the line zydemo ends with
    };
    const QString locked = dir.filePath(QStringLiteral("gesperrt"));
    const QString file = dir.filePath(QStringLiteral("datei"));
    const QString forms = dir.filePath(QStringLiteral("daten3/Formulare"));
    // A parent folder without write rights, a file where a folder belongs, and a forms folder
    // someone else left read-only.
    const Case cases[] = {
        {"Ordner ohne Schreibrecht", locked + QStringLiteral("/daten"),
         [&] {
             ASSERT_TRUE(QDir().mkpath(locked));
             ASSERT_TRUE(QFile::setPermissions(locked, readAndRun));
         },
         QStringLiteral("zydemo: Der Ordner „%1/daten“ kann nicht angelegt werden: Der Ordner „%1“ darf nicht beschrieben "
                        "werden. Lassen Sie sich das Recht geben, in „%1“ zu schreiben („ls -ld“ zeigt, wem der Ordner "
                        "gehört).\n")
             .arg(locked)},
        {"Datei statt Ordner", file + QStringLiteral("/daten"),
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QStringLiteral("zydemo: Der Ordner „%1/daten“ kann nicht angelegt werden: „%1“ ist eine Datei; dort muss ein "
                        "Ordner sein. Benennen Sie die Datei um oder verschieben Sie sie, und versuchen Sie es noch einmal.\n")
             .arg(file)},
        // The folder of the forms as an earlier set-up by someone else left it.
        {"Formulare ohne Schreibrecht", dir.filePath(QStringLiteral("daten3")),
         [&] {
             ASSERT_TRUE(QDir().mkpath(forms));
             ASSERT_TRUE(QFile::setPermissions(forms, readAndRun));
         },
         QStringLiteral("zydemo: Die Datei „%1/Arbeitsvertrag_MA.pdf“ kann nicht angelegt werden: Der Ordner „%1“ darf "
                        "nicht beschrieben werden. Lassen Sie sich das Recht geben, in „%1“ zu schreiben („ls -ld“ zeigt, "
                        "wem der Ordner gehört).\n")
             .arg(forms)},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // A fresh config folder per case, so a zystart.ini from an earlier case can't hide one
        // made here.
        const QString otherConfig = dir.filePath(QStringLiteral("konfig%1").arg(++n));
        const test::ProgramRun refused = setUp(otherConfig, c.data);
        EXPECT_EQ(refused.code, 1);
        // The run must end with exactly the expected line.
        EXPECT_TRUE(refused.err.endsWith(c.said)) << refused.err.toStdString();
        // No zystart.ini was made, so nothing of the installation stays half made.
        EXPECT_FALSE(QFileInfo::exists(otherConfig + QStringLiteral("/zystart.ini"))) << "no installation half made";
    }
}
