/*
 * Tests the preventive-care file report that fktPerVorsK produces, once for each database engine.
 * The fixture fills settings, catalogues, persons, examinations and assignments under a fixed
 * date. Each case calls the function, lets a fake host serve what it queued and reads back the
 * rows written to tblPTemp. Where there are entries, a case checks the single report request, its
 * SQL and values, the company fields and the render. Otherwise it checks for one information
 * message and no request. A second test checks that applicants, clients and non-numeric arguments
 * produce no rows, requests or messages.
 */
#include "common/session.h"
#include "common/tempdb.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/vorsorgekartei.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QEvent>

using namespace zy;

namespace {

// Employees of branch 1 and 2: 31 with two examinations (one by a user who has gone)
// and no nationality or insurer in the catalogues; 32 with assignments, two of them
// naming preventive care; 33 with neither. The company in settings rows 0 to 4 and 21.
class HealthFile : public ListTest {
protected:
    // The date is fixed at 15 March 2024 before any row goes in. Settings rows 0, 2, 3, 4 and 21
    // become the company fields F1 to F4 that the report case checks.
    void SetUp() override
    {
        openAt(d(2024, 3, 15));
        ASSERT_FALSE(HasFatalFailure());
        for (const auto &[row, value] : {std::pair{0, "Zeitarbeit Böhm GmbH"}, std::pair{2, "Hauptstraße 1"},
                                         std::pair{3, "50667"}, std::pair{4, "Köln"}, std::pair{21, "VBG 4711"}})
            allg.fktPsySet(row, 1, QString::fromUtf8(value));
        // No row is written for user 9, so the examination recorded by that user is expected with
        // an empty Disponent.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName) VALUES (3, 'Berta Böhm')"));
        // Only nationality 0 and insurer AOK are catalogued, so O'Brien (nationality 99, insurer
        // BKK) is expected with empty staat_tx and kk texts.
        test::insertRow(conn, "Staaten", {{"staat", 0}, {"staat_tx", QStringLiteral("deutsch")}});
        test::insertRow(conn, "Krankenkassen", {{"kk", QStringLiteral("AOK")}, {"kkBezeichn", QStringLiteral("AOK Rheinland")}});
        person(31, 1, "O'Brien", 99, "BKK");
        person(32, 1, "Müller", 0, "AOK");
        person(33, 1, "Leer", 0, "AOK");
        // Number 31 also exists in branch 2 under another name, so the expected name shows which
        // branch was read.
        person(31, 2, "Zweig", 0, "AOK");
        exam(31, 1, "41 (Bildschirmarbeit)", d(2023, 11, 20), d(2026, 11, 20), 3, "Dr. Özdemir");
        exam(31, 1, "20 (Lärm)", d(2022, 5, 2), kNoDate, 9, nullptr); // user 9 has gone
        exam(31, 2, "other branch", d(2024, 1, 1), kNoDate, 3, nullptr);
        // Assignment 501 ended before the fixed date and is still expected in the results.
        // Assignment 503 names no preventive care and is expected to be left out.
        assignment(501, 32, 1, d(2024, 1, 8), d(2024, 2, 29), "Halle", "Lager", "G 25", nullptr, nullptr);
        assignment(502, 32, 1, d(2024, 3, 4), kNoDate, "Werk", "Montage", nullptr, nullptr, "G 41");
        assignment(503, 32, 1, d(2024, 3, 4), kNoDate, "Büro", "Empfang", nullptr, nullptr, nullptr);
    }
    void person(int nr, int fil, const char *name, int staat, const char *kk)
    {
        test::insertRow(conn, "tblPers",
                        {{"persnr", nr}, {"Fil", fil}, {"name", QString::fromUtf8(name)}, {"vorname", QStringLiteral("Anna")},
                         {"gebname", QStringLiteral("Alt")}, {"adresse", QStringLiteral("Weg 2")}, {"plz", QStringLiteral("50668")},
                         {"ort", QStringLiteral("Köln")}, {"rv_nr", QStringLiteral("12 010180 A 123")}, {"staat", staat},
                         {"kk", QString::fromLatin1(kk)}, {"ein", d(2020, 1, 1)}, {"aus", kNoDate}});
    }
    void exam(int persnr, int fil, const char *text, const QDate &done, const QVariant &until, int user, const char *doctor)
    {
        test::insertRow(conn, "tblGUnt",
                        {{"SN", 1}, {"persnr", persnr}, {"Fil", fil}, {"GUnt", QString::fromUtf8(text)}, {"Unters", done},
                         {"GiltBis", until}, {"Ergebnis", QStringLiteral("Keine Bedenken")}, {"USRIDX", user},
                         {"Arzt", doctor ? QVariant(QString::fromUtf8(doctor)) : QVariant(QMetaType::fromType<QString>())}});
    }
    void assignment(int id, int persnr, int fil, const QDate &start, const QVariant &end, const char *umgebung,
                    const char *bereich, const char *v1, const char *v2, const char *v3)
    {
        // A null pointer becomes a null string value, so the column gets no text rather than an
        // empty one.
        const auto text = [](const char *t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(QMetaType::fromType<QString>()); };
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, umgebung, arbbereich, "
                                "vorsorge1, vorsorge2, vorsorge3) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, persnr, fil, start, end, text(umgebung), text(bereich), text(v1), text(v2), text(v3)});
    }
    // The temp table's rows as "GUnt|Disponent|ID|umgebung|vorsorge1|vorsorge3|name|staat_tx|kk", in order.
    QStringList tempRows()
    {
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        // The persnr and ein columns are selected as well. Only the first nine columns go into
        // each row string.
        db::Result r = db::exec(temp, QStringLiteral("SELECT GUnt, Disponent, ID, umgebung, vorsorge1, vorsorge3, name, "
                                                     "staat_tx, kk, persnr, ein FROM tblPTemp"));
        QStringList out;
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < 9; ++i)
                row << db::value(r, i).toString();
            // Every row, placeholder rows included, must carry the person's entry date, 1 January
            // 2020.
            EXPECT_EQ(db::dateOf(db::value(r, 10)), d(2020, 1, 1)) << row.join(QLatin1Char('|')).toStdString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_P(HealthFile, RowsPlaceholdersAndTheHandOff)
{
    // Each row string follows tempRows' column order. A person without examinations gets KEINE
    // EINTRAGUNGEN in GUnt. A person without assignments gets a row with ID 99999 and KEINE
    // EINTRAGUNGEN in umgebung. Examinations are expected with the one from 2022 ahead of the one
    // from 2023.
    const struct Case {
        const char *name;
        int mandant;
        QVariant persnr;
        QVariant fil;
        QStringList rows;
        // False when the person has neither examinations nor preventive assignments. In that case
        // only the message is expected and no request.
        bool report;
    } cases[] = {
        {"examinations, a gone user and missing catalogue rows", 1, 31, QStringLiteral("x"),
         {"20 (Lärm)||||||O'Brien||",
          "41 (Bildschirmarbeit)|Berta Böhm|||||O'Brien||",
          "||99999|KEINE EINTRAGUNGEN|||O'Brien||"},
         true},
        {"assignments naming preventive care", 1, 32, 1,
         {"KEINE EINTRAGUNGEN||||||Müller|deutsch|AOK Rheinland",
          "||501|Halle|G 25||Müller|deutsch|AOK Rheinland",
          "||502|Werk||G 41|Müller|deutsch|AOK Rheinland"},
         true},
        {"neither", 1, 33, 1,
         {"KEINE EINTRAGUNGEN||||||Leer|deutsch|AOK Rheinland",
          "||99999|KEINE EINTRAGUNGEN|||Leer|deutsch|AOK Rheinland"},
         false},
        {"all branches take the argument", 999999, 31, 2,
         {"other branch|Berta Böhm|||||Zweig|deutsch|AOK Rheinland",
          "||99999|KEINE EINTRAGUNGEN|||Zweig|deutsch|AOK Rheinland"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Mandant 1 reads branch 1 even when fil is "x". Only under 999999, named here as all
        // branches, does the fil argument select branch 2.
        allg.setMandant(c.mandant);
        // The host and prompts are created anew for each case, so requests and messages are
        // counted per case.
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        fktPerVorsK(c.persnr, c.fil);
        // The request is only served here, so renderError and the rendered reports are checked
        // after this call.
        host.serve();
        EXPECT_EQ(tempRows(), c.rows);
        if (!c.report) {
            EXPECT_EQ(host.kinds(), QString());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine Einträge (G-Untersuchungen bzw. vorsorgerelevante Aufträge)."));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
            continue;
        }
        EXPECT_TRUE(prompts.messages.empty());
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const test::FakeHost::Request &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("repVorsorgekartei"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        // SQL reads the person with the values beside it, the nationality and insurer
        // texts empty where the catalogues have no row.
        EXPECT_EQ(r.handOff.sqlValues, (QVariantList{c.persnr.toInt(), c.fil.toString() == QLatin1String("x") ? 1 : c.fil.toInt()}));
        // The handed-off SQL runs on the main connection. It must return exactly one row whose
        // name, nationality and insurer texts equal columns 6 to 8 of the case's first expected
        // row.
        db::Result personRow = db::exec(conn, r.handOff.sql, r.handOff.sqlValues);
        ASSERT_TRUE(personRow.next());
        const QStringList first = c.rows[0].split(QLatin1Char('|'));
        EXPECT_EQ(db::value(personRow, QStringLiteral("name")).toString(), first[6]);
        EXPECT_EQ(db::value(personRow, QStringLiteral("staat_tx")).toString(), first[7]);
        EXPECT_EQ(db::value(personRow, QStringLiteral("kkBezeichn")).toString(), first[8]);
        EXPECT_FALSE(personRow.next());
        QStringList fields;
        for (const RepParams &p : r.handOff.repContent)
            fields << p.strParField.toString() + QLatin1Char('=') + p.strParValue.toString();
        // F3 joins postcode and city with a space, for example "50667" and "Köln" give "50667
        // Köln". Settings row 1 does not appear among the fields.
        EXPECT_EQ(fields, (QStringList{QStringLiteral("F1=Zeitarbeit Böhm GmbH"), QStringLiteral("F2=Hauptstraße 1"),
                                       QStringLiteral("F3=50667 Köln"), QStringLiteral("F4=VBG 4711")}));
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        // Exactly one report is rendered, and it reads tblPTemp.
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].tempTable, QStringLiteral("tblPTemp"));
    }
}

// Applicants and clients shown, or a number that is none: nothing is written or asked.
TEST_P(HealthFile, OnlyForEmployees)
{
    // The cases are an applicant and a client with a valid number, an employee with persnr "x",
    // and all branches with fil "x".
    const struct {
        PersonKind kind;
        QVariant persnr;
        int mandant;
        QVariant fil;
    } cases[] = {{PersonKind::Applicant, 31, 1, 1}, {PersonKind::Client, 31, 1, 1}, {PersonKind::Employee, QStringLiteral("x"), 1, 1},
                 {PersonKind::Employee, 31, 999999, QStringLiteral("x")}};
    for (const auto &c : cases) {
        // The person kind is set on the shared personnel state before each call, because it is
        // what decides the first two cases.
        personnel().personKind = quint8(c.kind);
        allg.setMandant(c.mandant);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        fktPerVorsK(c.persnr, c.fil);
        host.serve();
        EXPECT_EQ(host.kinds(), QString());
        EXPECT_TRUE(prompts.messages.empty());
        // An empty temp table shows that nothing was written, not even placeholder rows.
        EXPECT_TRUE(tempRows().isEmpty());
    }
}

} // namespace

// Each test runs once for every engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, HealthFile, testing::ValuesIn(test::engines()), test::engineName);
