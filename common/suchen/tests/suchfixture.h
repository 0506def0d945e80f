/*
 * Builds a fixed small office for the search tests and a way to ask which persons a search
 * condition finds. SetUp fixes the clock on heute() and clears the search state. It then inserts
 * two nationalities, three branch-1 employees that differ in every searched column, and persons
 * the base filter must drop. treffer prepares the day's state through two procedures and then
 * wraps the condition's SQL in the base filter. TearDown clears the search state and the clock
 * again, so neither reaches the next test.
 */
#pragma once
#include "common/suchen/suchen.h"
#include "common/tests/sessionfixture.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"

#include <QDate>
#include <QDateTime>
#include <QList>

// A small office for the search: employees of branch 1 that differ in every searched
// column, and persons the base filter must keep out (another branch, numbers <= 0).
class SuchTest : public SessionTest {
protected:
    static QDate heute() { return QDate(2024, 5, 15); }

    void SetUp() override
    {
        SessionTest::SetUp();
        // Dates the code under test takes from the clock then match heute(), the Stichtag that
        // treffer filters on.
        zy::Clock::set(QDateTime(heute(), QTime(9, 0)));
        // A filter left by an earlier test would otherwise still be current; TearDown clears it
        // again at the end.
        zy::suchenZuruecksetzen();
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.Staaten (staat, staat_tx) VALUES (1, 'deutsch'), (2, 'irisch')"));
        person({{"persnr", 1001}, {"name", "Maier"}, {"vorname", "Anna"}, {"ort", "Berlin "}, {"plz", "10115"},
                {"geb", QDate(1990, 3, 5)}, {"ein", QDate(2020, 1, 1)}, {"geschl", "w"}, {"kst", 5}, {"Befristet", 1},
                {"sv", "1111"}, {"kk", "AOK"}, {"BehGrad", 50.0}, {"email", "anna@x.de"}, {"staat", 1},
                {"tel", "030 1"}, {"fschein", "B"}, {"kfz", "ja"}, {"ttg", "Helfer"}, {"tber", "Lager"},
                {"status", "A"}, {"beruf1", "Lagerist"}, {"stdlohn", 12.5}, {"adresse", "Hauptstr. 1"}});
        person({{"persnr", 1002}, {"name", "Meyer"}, {"vorname", "Bernd"}, {"ort", "Hamburg"}, {"plz", "20095"},
                {"geb", QDate(1985, 7, 15)}, {"ein", QDate(2019, 5, 1)}, {"aus", QDate(2023, 12, 31)},
                {"geschl", "m"}, {"kst", 7}, {"Befristet", 0}, {"sv", "2222"}, {"kk", "TK"}, {"email2", "b@y.de"},
                {"beruf1", "Schweißer"}, {"KndGrund", "Kündigung"}, {"status", "B"}, {"stdlohn", 15.0},
                {"tber", "Büro"}, {"adresse", "Nebenweg 2"}, {"staat", 2}});
        // The name holds a quote and statement text, so tests can check that search values reach
        // the database bound, not inside the statement.
        person({{"persnr", 1003}, {"name", "O'Brien'); DELETE"}, {"vorname", "Carl"}, {"ort", "Berlin"},
                {"plz", "10117"}, {"geb", QDate(1970, 2, 2)}, {"ein", QDate(2022, 1, 1)}, {"geschl", "m"},
                {"Befristet", 0}});
        // Same name and town as branch-1 rows: only the Fil term keeps these two out.
        person({{"persnr", 2001}, {"Fil", 2}, {"name", "Maier"}, {"ort", "Berlin"}});
        person({{"persnr", 2002}, {"Fil", 2}, {"name", "Meyer"}});
        // Branch 1 and in Berlin, kept out only by persnr>0.
        person({{"persnr", -6}, {"name", "Meyer"}, {"ort", "Berlin"}});
        for (const char *g : {"G 25", "G 37"})
            zy::test::insertRow(conn, "tblGUnt",
                            {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
                             {QStringLiteral("GUnt"), QString::fromLatin1(g)}});
    }
    void TearDown() override
    {
        zy::suchenZuruecksetzen();
        // Later tests read the real time again.
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    void person(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        // Each person belongs to branch 1 unless its list names another Fil, which replaces this
        // entry.
        QVariantMap v{{QStringLiteral("Fil"), 1}};
        for (const auto &[k, value] : values)
            v.insert(QString::fromLatin1(k), value.metaType().id() == QMetaType::QByteArray ? QVariant(value.toString()) : value);
        zy::test::insertRow(conn, "tblPers", v);
    }

    // The persons of branch 1 that the condition finds in the employees' search view.
    QList<int> treffer(const zy::SuchBedingung &b)
    {
        // Both procedures run for heute() before every query, so the view holds that day's rows
        // for the Stichtag term.
        for (const char *p : {"prcPHistSetAll", "prcFaktGehaltSetAll"})
            zy::db::Procedures::call(conn, QString::fromLatin1(p), {{QStringLiteral("HDatum"), heute()}});
        // The two fixed placeholders come first, so the day and branch precede the condition's own
        // values in the bound list.
        return keys(QStringLiteral("SELECT DISTINCT persnr FROM Zy.qryPerSuche WHERE (Stichtag = ?) AND (persnr>0) "
                                   "AND (Fil = ?) AND (%1) ORDER BY persnr")
                        .arg(b.sql),
                    QVariantList{heute(), 1} + b.values);
    }
    QList<int> keys(const QString &sql, const QVariantList &values)
    {
        // The first column of each row as an int, in the statement's order; an empty result gives
        // an empty list.
        QList<int> out;
        zy::db::Result r = zy::db::exec(conn, sql, values);
        while (r.next())
            out << r.value(0).toInt();
        return out;
    }
};

// Only the first search row is filled; the others keep their defaults.
inline zy::SuchEingabe zeile1(const char *feld, const char *vergleich, const char *wert)
{
    zy::SuchEingabe e;
    e.zeilen[0] = {QString::fromUtf8(feld), QString::fromUtf8(vergleich), QString::fromUtf8(wert)};
    return e;
}
