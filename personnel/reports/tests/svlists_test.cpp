/*
 * Checks the pure helpers behind the social insurance notification lists: the notified period for
 * a reason code, the value lists rendered for a person and for the firm, which codes ask for gross
 * pay, and the data source name taken from a connection string. No session or database is
 * involved. Today and the chosen year are passed in as arguments, and the firm's settings rows
 * come from a callback.
 */
#include "personnel/reports/svlists.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;
using namespace zy::svmeldung;

// The notified period and the notification list per reason, as a table; today is
// 15 March 2024, the year chosen for code 50 is 2023.
TEST(SvLists, PeriodAndNotificationListPerReason)
{
    // Today is an argument of notifiedPeriod here and is not read from a clock.
    const QDate today(2024, 3, 15);
    struct Case {
        qint16 code;
        QDate ein;
        QDate aus;
        const char *list;
    };
    // Example: code 30 with entry 1.3.2021 and exit 29.2.2024 starts at 1.1.2024, the first day of
    // today's year, and ends on the exit date.
    const Case cases[] = {
        // Registration without an exit date: no end item.
        {10, QDate(2024, 3, 1), {}, "SVStorno=False,SVBSvon='20240301',SVBAEDM=NULL"},
        {11, QDate(2021, 3, 1), QDate(2024, 2, 29), "SVStorno=False,SVBSvon='20210301',SVBSbis='20240229',SVBAEDM=NULL"},
        // Deregistration: from 1 January of this year when the employee entered before it;
        {30, QDate(2021, 3, 1), QDate(2024, 2, 29), "SVStorno=False,SVBSvon='20240101',SVBSbis='20240229',SVBAEDM=NULL"},
        {32, QDate(2024, 2, 1), {}, "SVStorno=False,SVBSvon='20240201',SVBAEDM=NULL"},
        // ... made late for an exit of an earlier year: from 1 January of the exit's year.
        {30, QDate(2019, 3, 1), QDate(2021, 6, 29), "SVStorno=False,SVBSvon='20210101',SVBSbis='20210629',SVBAEDM=NULL"},
        {31, QDate(2021, 4, 1), QDate(2021, 6, 29), "SVStorno=False,SVBSvon='20210401',SVBSbis='20210629',SVBAEDM=NULL"},
        // ... made ahead for an exit of a later year: from 1 January of the exit's year too,
        // or the entry when it is later.
        {30, QDate(2019, 3, 1), QDate(2025, 1, 31), "SVStorno=False,SVBSvon='20250101',SVBSbis='20250131',SVBAEDM=NULL"},
        {31, QDate(2024, 6, 1), QDate(2025, 1, 31), "SVStorno=False,SVBSvon='20250101',SVBSbis='20250131',SVBAEDM=NULL"},
        {32, QDate(2025, 1, 10), QDate(2025, 1, 31), "SVStorno=False,SVBSvon='20250110',SVBSbis='20250131',SVBAEDM=NULL"},
        {34, QDate(2021, 3, 1), QDate(2024, 2, 29), "SVStorno=False,SVBSvon='20210301',SVBSbis='20240229',SVBAEDM=NULL"},
        // Annual notification: the year chosen; the exit date plays no part.
        {50, QDate(2023, 3, 1), QDate(2023, 10, 31), "SVStorno=False,SVBSvon='20230301',SVBSbis='20231231',SVBAEDM=NULL"},
        {50, QDate(2019, 3, 1), {}, "SVStorno=False,SVBSvon='20230101',SVBSbis='20231231',SVBAEDM=NULL"},
        {60, QDate(2020, 1, 1), {},
         "SVStorno=False,SVNameBox=True,SVNName='O''Brien-Abcdefghijklmnopqrstuv',SVNVName='Sean',SVBSvon='20200101',"
         "SVBAEDM=NULL"},
        {kStaatsangehoerigkeit, QDate(2020, 1, 1), {}, "SVStorno=False,SVStaaNeu='000',SVBSvon='20200101',SVBAEDM=NULL"},
    };
    // Dates render as quoted yyyyMMdd, and an empty exit date leaves SVBSbis out. Only code 60
    // writes the names: the surname is cut from 34 to 30 characters, and its apostrophe is
    // doubled.
    for (const Case &c : cases) {
        // The last two arguments bound the year chosen for code 50.
        const Period p = notifiedPeriod(c.code, c.ein, c.aus, today, QDate(2023, 1, 1), QDate(2023, 12, 31));
        EXPECT_EQ(svWerte(c.code, QStringLiteral("O'Brien-Abcdefghijklmnopqrstuvwxyz"), QStringLiteral("Sean"), 0, p).render(),
                  QString::fromUtf8(c.list))
            << c.code;
    }
    // The nationality number is padded to three digits, and an empty period writes no SVBSvon.
    EXPECT_EQ(svWerte(kStaatsangehoerigkeit, {}, {}, 4, {}).render(), QStringLiteral("SVStorno=False,SVStaaNeu='004',SVBAEDM=NULL"));
    // The codes tested lie on both sides of 30 and of 50.
    for (qint16 code : {29, 51, 60, 92})
        EXPECT_FALSE(asksGrossPay(code)) << code;
    for (qint16 code : {30, 40, 49, 50})
        EXPECT_TRUE(asksGrossPay(code)) << code;
}

TEST(SvLists, FirmListFromTheSettingsRows)
{
    struct Case {
        QVariant name;
        QVariant region;
        const char *list;
    };
    // A null name leaves FANam1 out, a long name is cut to 50 characters and apostrophes are
    // doubled. Region "o" gives 'O', while an empty value and "Ost" both give 'W'.
    const Case cases[] = {
        {QStringLiteral("Müller's GmbH"), QStringLiteral("o"),
         "FABNR='52841937',FANam1='Müller''s GmbH',FASteuerNr='214/5723/0815',FAStr='Königsallee 12',FAPLZ='40212',"
         "FAOrt='Düsseldorf',FAWstOst='O'"},
        {QVariant(), QString(), "FABNR='52841937',FASteuerNr='214/5723/0815',FAStr='Königsallee 12',FAPLZ='40212',"
                                "FAOrt='Düsseldorf',FAWstOst='W'"},
        {QStringLiteral("Rheinland Personaldienste und Zeitarbeit Gesellschaft mbH"), QStringLiteral("Ost"),
         "FABNR='52841937',FANam1='Rheinland Personaldienste und Zeitarbeit Gesellsch',FASteuerNr='214/5723/0815',"
         "FAStr='Königsallee 12',FAPLZ='40212',FAOrt='Düsseldorf',FAWstOst='W'"},
    };
    for (const Case &c : cases) {
        // The callback answers settings rows by number; any row not listed yields a null QVariant
        // and contributes nothing.
        const auto psy = [&c](int row) -> QVariant {
            switch (row) {
            case 0: return c.name;
            case 2: return QStringLiteral("Königsallee 12");
            case 3: return QStringLiteral("40212");
            case 4: return QStringLiteral("Düsseldorf");
            case 5: return QStringLiteral("52841937");
            case 73: return c.region;
            case 171: return QStringLiteral("214/5723/0815");
            default: return {};
            }
        };
        EXPECT_EQ(faWerte(psy).render(), QString::fromUtf8(c.list));
    }
}

TEST(SvLists, DataSourceNameCutFromTheConnectString)
{
    // The last DSN wins, and the name ends at the next semicolon; without DSN= the whole string
    // comes back unchanged.
    EXPECT_EQ(dataSourceName(QStringLiteral("DSN=a;DSN=b;UID=u")), QStringLiteral("b"));
    EXPECT_EQ(dataSourceName(QStringLiteral("ODBC;DSN=ZyDemo")), QStringLiteral("ZyDemo"));
    EXPECT_EQ(dataSourceName(QStringLiteral("ODBC;DSN=ZyDemo;PWD=x")), QStringLiteral("ZyDemo"));
    EXPECT_EQ(dataSourceName(QStringLiteral("Provider=X")), QStringLiteral("Provider=X"));
}
