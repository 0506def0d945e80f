#include "database/procedures/registry.h"
#include "testsupport/dates.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Employees of branches 1 and 2 with fixed terms and examinations around March 2024;
// user 7 entered most examinations, user 8 was deleted after entering one.
class EinAusListProcedures : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        test::insertRow(conn, "tblTarife", {{"TarID", 3}, {"SN", 1}, {"TarName", QStringLiteral("EG 3")}});
        test::insertRow(conn, "tblZyUser", {{"USRIDX", 7}, {"UsrName", QStringLiteral("Weber")}});
        person(101, 1, {{"TarID", 3}, {"TarSN", 1}, {"GKarte", QStringLiteral("G-101")}, {"geschl", QStringLiteral("w")},
                        {"ort", QStringLiteral("Köln")}, {"plz", QStringLiteral("50667")}, {"adresse", QStringLiteral("Hohe Str. 1")}});
        person(102, 1, {});
        person(103, 2, {});
    }
    void person(int nr, int fil, QVariantMap more)
    {
        more.insert(QStringLiteral("persnr"), nr);
        more.insert(QStringLiteral("Fil"), fil);
        more.insert(QStringLiteral("name"), QStringLiteral("N%1").arg(nr));
        more.insert(QStringLiteral("vorname"), QStringLiteral("V"));
        more.insert(QStringLiteral("ein"), d(2020, 1, 1));
        test::insertRow(conn, "tblPers", more);
    }
    void examination(int nr, int fil, const char *kind, const QDate &done, const QVariant &validUntil, int user = 7)
    {
        test::insertRow(conn, "tblGUnt",
                        {{"SN", 1}, {"persnr", nr}, {"Fil", fil}, {"GUnt", QString::fromUtf8(kind)}, {"Unters", done},
                         {"GiltBis", validUntil}, {"Ergebnis", QStringLiteral("o.B.")}, {"Arzt", QStringLiteral("Dr. Roth")},
                         {"USRIDX", user}},
                        "GUntID");
    }
    db::ProcResult call(const char *procedure, int branch, const QDate &from, const QDate &to)
    {
        return db::Procedures::call(conn, QString::fromLatin1(procedure),
                                    {{QStringLiteral("lngMandant"), branch}, {QStringLiteral("datD1"), from},
                                     {QStringLiteral("datD2"), to}});
    }
    // "persnr:GUnt:GiltBis2" per row, GiltBis2 as yyyy-MM-dd or "-".
    static QStringList examinations(const db::ProcResult &r)
    {
        QStringList out;
        for (int i = 0; i < r.rows.size(); ++i) {
            const QVariant later = r.value(i, QStringLiteral("GiltBis2"));
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.value(i, QStringLiteral("persnr")).toInt())
                       .arg(r.value(i, QStringLiteral("GUnt")).toString(),
                            later.isNull() ? QStringLiteral("-") : db::dateOf(later).toString(Qt::ISODate));
        }
        return out;
    }
};

// The last end that is set counts, an extension replacing the first end; the flag
// decides whether the term is fixed at all, and only the branch asked is read.
TEST_P(EinAusListProcedures, FixedTermsByTheirLastSetEnd)
{
    const QVariant none(QMetaType::fromType<QDate>());
    const struct {
        int nr;
        int fil;
        int fixed;
        QVariant ends[5];
    } terms[] = {
        {201, 1, 1, {d(2024, 3, 31)}},                              // ends in March
        {202, 1, 1, {d(2024, 3, 15), d(2024, 6, 30)}},              // extended beyond March
        {203, 1, 1, {d(2023, 12, 31), none, d(2024, 3, 1)}},        // third end set, second empty
        {204, 1, 0, {d(2024, 3, 10)}},                              // not (any more) fixed
        {205, 2, 1, {d(2024, 3, 10)}},                              // other branch
        {206, 1, 1, {d(2024, 4, 1)}},                               // the day after the period
    };
    for (const auto &t : terms) {
        QVariantMap row{{"Befristet", t.fixed}};
        for (int i = 0; i < 5; ++i)
            if (t.ends[i].isValid())
                row.insert(i == 0 ? QStringLiteral("BefristetBis") : QStringLiteral("BefristetBis%1").arg(i + 1), t.ends[i]);
        person(t.nr, t.fil, row);
    }
    const db::ProcResult r = call("prcPerBefristungen", 1, d(2024, 3, 1), d(2024, 3, 31));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("persnr")).toInt(), 201);
    EXPECT_EQ(db::dateOf(r.value(0, QStringLiteral("BefristetBis"))), d(2024, 3, 31));
    EXPECT_EQ(r.value(1, QStringLiteral("persnr")).toInt(), 203);
    EXPECT_EQ(db::dateOf(r.value(1, QStringLiteral("BefristetBis"))), d(2024, 3, 1));
    for (const char *c : {"Fil", "persnr", "name", "vorname", "ein", "aus", "BefristetBis"})
        EXPECT_GE(r.columnIndex(QString::fromLatin1(c)), 0) << c;
}

// Done in the period, of one branch or of all; the next examination of the same kind
// gives GiltBis2, one of another kind does not.
TEST_P(EinAusListProcedures, ExaminationsDoneInThePeriod)
{
    examination(101, 1, "G20 (Lärm)", d(2024, 3, 5), d(2025, 3, 4));
    examination(101, 1, "G20 (Lärm)", d(2024, 9, 1), d(2025, 9, 1));
    examination(101, 1, "G37 (Bildschirm)", d(2024, 10, 1), d(2027, 10, 1));
    examination(102, 1, "G37 (Bildschirm)", d(2024, 3, 31), QVariant(QMetaType::fromType<QDate>()));
    examination(102, 1, "G37 (Bildschirm)", d(2024, 2, 29), d(2024, 3, 10)); // before the period
    examination(103, 2, "G20 (Lärm)", d(2024, 3, 1), d(2025, 3, 1));

    EXPECT_EQ(examinations(call("prcGUntFilListe", 1, d(2024, 3, 1), d(2024, 3, 31))),
              (QStringList{"101:G20 (Lärm):2024-09-01", "102:G37 (Bildschirm):-"}));
    EXPECT_EQ(examinations(call("prcGUntListe", 1, d(2024, 3, 1), d(2024, 3, 31))),
              (QStringList{"101:G20 (Lärm):2024-09-01", "102:G37 (Bildschirm):-", "103:G20 (Lärm):-"}));
    EXPECT_TRUE(call("prcGUntFilListe", 3, d(2024, 3, 1), d(2024, 3, 31)).isEmpty());
}

// Due: valid until a day of the period and not renewed by the period's end. A renewal
// after the period leaves the row due, with the renewal's date.
TEST_P(EinAusListProcedures, DueExaminationsAndRenewals)
{
    examination(101, 1, "G20 (Lärm)", d(2023, 3, 10), d(2024, 3, 10));
    examination(101, 1, "G20 (Lärm)", d(2024, 3, 8), d(2025, 3, 8));          // renewed within the period
    examination(101, 1, "G37 (Bildschirm)", d(2021, 3, 20), d(2024, 3, 20));  // another kind: not renewed
    examination(102, 1, "G25 (Fahren)", d(2021, 3, 31), d(2024, 3, 31));
    examination(102, 1, "G25 (Fahren)", d(2024, 4, 15), d(2027, 4, 15));      // renewed after the period
    examination(102, 1, "G26 (Atemschutz)", d(2021, 4, 1), d(2024, 4, 1));    // due in April
    examination(103, 2, "G20 (Lärm)", d(2023, 3, 1), d(2024, 3, 1));

    EXPECT_EQ(examinations(call("prcGUntFaeFilListe", 1, d(2024, 3, 1), d(2024, 3, 31))),
              (QStringList{"101:G37 (Bildschirm):-", "102:G25 (Fahren):2024-04-15"}));
    EXPECT_EQ(examinations(call("prcGUntFaeListe", 1, d(2024, 3, 1), d(2024, 3, 31))),
              (QStringList{"101:G37 (Bildschirm):-", "102:G25 (Fahren):2024-04-15", "103:G20 (Lärm):-"}));
}

// The nineteen columns with the person's data, the pay group and the user; a deleted
// user empties Disponent and loses no row.
TEST_P(EinAusListProcedures, ColumnsAndADeletedUser)
{
    examination(101, 1, "G20 (Lärm)", d(2024, 3, 5), d(2024, 3, 20));
    examination(101, 1, "G37 (Bildschirm)", d(2024, 3, 6), d(2024, 3, 21), 8);
    for (const char *procedure : {"prcGUntFilListe", "prcGUntListe", "prcGUntFaeFilListe", "prcGUntFaeListe"}) {
        SCOPED_TRACE(procedure);
        const db::ProcResult r = call(procedure, 1, d(2024, 3, 1), d(2024, 3, 31));
        const QStringList expected{"Fil", "persnr", "name", "vorname", "ein", "aus", "geschl", "ort", "plz", "adresse",
                                   "GKarte", "GUnt", "GiltBis", "GiltBis2", "Ergebnis", "Unters", "Arzt", "Disponent",
                                   "TarName"};
        ASSERT_EQ(r.columns.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(r.columns[i].toLower(), expected[i].toLower());
        ASSERT_EQ(r.rows.size(), 2);
        const QVariantList values{1, 101, QStringLiteral("N101"), QStringLiteral("V"), d(2020, 1, 1), QVariant(),
                                  QStringLiteral("w"), QStringLiteral("Köln"), QStringLiteral("50667"),
                                  QStringLiteral("Hohe Str. 1"), QStringLiteral("G-101"), QStringLiteral("G20 (Lärm)"),
                                  d(2024, 3, 20), QVariant(), QStringLiteral("o.B."), d(2024, 3, 5),
                                  QStringLiteral("Dr. Roth"), QStringLiteral("Weber"), QStringLiteral("EG 3")};
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = r.value(0, i);
            if (!values[i].isValid())
                EXPECT_TRUE(v.isNull()) << expected[i].toStdString();
            else if (values[i].metaType().id() == QMetaType::QDate)
                EXPECT_EQ(db::dateOf(v), values[i].toDate()) << expected[i].toStdString();
            else
                EXPECT_EQ(v.toString(), values[i].toString()) << expected[i].toStdString();
        }
        EXPECT_TRUE(r.value(1, QStringLiteral("Disponent")).toString().isEmpty());
        EXPECT_EQ(r.value(1, QStringLiteral("GUnt")).toString(), QStringLiteral("G37 (Bildschirm)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EinAusListProcedures, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
