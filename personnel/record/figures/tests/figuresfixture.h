/*
 * Seeds a fresh session database with personnel rows and gives tests the master-record window to
 * drive. The free helpers in figures_test write rows of the advance, account and hours tables
 * through the shared test row inserter, returning the generated key when a key column is named.
 * FiguresTest fixes the clock, clears the module's shared personnel and pay-data state before and
 * after each test, and opens the session. Tests then reach the window through window() and read or
 * set its text boxes by name.
 */
#pragma once
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/widgets/zytextbox.h"
#include "testsupport/prompts.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

// Rows of the account tables, written the way the payroll and the hours module
// write them.
namespace figures_test {

// An invalid QVariant; the helpers pass it for any column that should stay NULL.
inline QVariant null() { return QVariant(); }

inline qint64 insert(const QSqlDatabase &conn, const char *table, const QVariantMap &values,
                     const char *keyColumn = nullptr)
{
    return zy::test::insertRow(conn, table, values, keyColumn);
}

inline qint64 advance(const QSqlDatabase &conn, int persnr, int fil, const QVariant &paid, const QVariant &amount,
                      int year, int month, int confirmed = 0, const QVariant &cashDesk = QVariant())
{
    // The three cash-desk columns are filled only when cashDesk is valid, so an advance without
    // one leaves all three NULL; cashDesk 5 at fil 2 writes KasseID 5, KasseSN 1, KasseFilA 2.
    return insert(conn, "tblAbschlaege",
                  {{QStringLiteral("SN"), 1},
                   {QStringLiteral("persnr"), persnr},
                   {QStringLiteral("Fil"), fil},
                   {QStringLiteral("AbschlDatum"), paid},
                   {QStringLiteral("AbschBetrag"), amount},
                   {QStringLiteral("USRIDX"), 1},
                   {QStringLiteral("LohnJahr"), year},
                   {QStringLiteral("LohnMonat"), month},
                   {QStringLiteral("bestaetigt"), confirmed},
                   {QStringLiteral("KasseID"), cashDesk},
                   {QStringLiteral("KasseSN"), cashDesk.isValid() ? QVariant(1) : QVariant()},
                   {QStringLiteral("KasseFilA"), cashDesk.isValid() ? QVariant(fil) : QVariant()}},
                  "AbschlID");
}

// A month of the working-time and vacation account.
inline void account(const QSqlDatabase &conn, int persnr, int fil, int year, int month, const QVariant &ktoVaz,
                    const QVariant &ktoUrl = QVariant(), const QVariant &ktoUrlVj = QVariant())
{
    // Every account row is written with Abgest 1, whatever the caller passes.
    insert(conn, "AZKto",
           {{QStringLiteral("persnr"), persnr},
            {QStringLiteral("Fil"), fil},
            {QStringLiteral("jahr"), year},
            {QStringLiteral("monat"), month},
            {QStringLiteral("kto_vaz"), ktoVaz},
            {QStringLiteral("kto_url"), ktoUrl},
            {QStringLiteral("kto_urlvj"), ktoUrlVj},
            {QStringLiteral("Abgest"), 1}});
}

// An hours row: ID 0 is the week row; hours and codes of Monday to Sunday (an
// invalid value stays NULL).
inline void hours(const QSqlDatabase &conn, int persnr, int fil, int year, int month, int week, int id,
                  const std::array<QVariant, 7> &dayHours, const std::array<const char *, 7> &codes = {})
{
    QVariantMap v{{QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), fil},  {QStringLiteral("Jahr"), year},
                  {QStringLiteral("Monat"), month},   {QStringLiteral("kw"), week}, {QStringLiteral("ID"), id}};
    // Day index d fills the columns numbered d + 1: d = 0 gives T1d and T1d_code, d = 6 gives T7d
    // and T7d_code.
    for (int d = 0; d < 7; ++d) {
        v.insert(QStringLiteral("T%1d").arg(d + 1), dayHours[static_cast<size_t>(d)]);
        const char *code = codes[static_cast<size_t>(d)];
        // A null code pointer leaves the code NULL, so the default all-null codes array writes no
        // codes at all.
        v.insert(QStringLiteral("T%1d_code").arg(d + 1), code ? QVariant(QString::fromLatin1(code)) : QVariant());
    }
    insert(conn, "tblStd", v);
}

} // namespace figures_test

// A session on a fresh database, today 15.05.2024, with the personnel module as a
// freshly loaded library: PersonKind 0, no master-record window, empty pay data.
class FiguresTest : public SessionTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that set-up and every test see 15.05.2024 09:00 as
        // now.
        zy::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
        SessionTest::SetUp();
        // Flushes deferred deletes so a window left by an earlier test is gone before the state
        // below is reset.
        unloadWindows();
        zy::personnel().reset();
        zy::personDataRecord() = zy::PersonDataRecord();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
    }
    void TearDown() override
    {
        SessionTest::TearDown(); // the shut-down unloads the windows
        // The shut-down only queues the deletion, so the queue is flushed here before the module
        // state is cleared.
        unloadWindows();
        zy::personnel().reset();
        zy::personDataRecord() = zy::PersonDataRecord();
        // Returns the clock to real time so later suites are not pinned to the fixed date.
        zy::Clock::set(std::nullopt);
    }
    static void unloadWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    zy::frmPersonal &window()
    {
        // The ready flag is set on every call, before the instance is fetched.
        zy::personnel().bolPersReady = true;
        return *zy::frmPersonal::instance();
    }
    QString text(const char *name)
    {
        auto *box = window().control<zy::widgets::ZyTextBox>(QString::fromLatin1(name));
        // A missing box yields "<fehlt>" instead of an empty string, so a wrong name fails a
        // comparison rather than passing as an empty field.
        return box ? box->text() : QStringLiteral("<fehlt>");
    }
    void setText(const char *name, const QString &value)
    {
        window().control<zy::widgets::ZyTextBox>(QString::fromLatin1(name))->setText(value);
    }

    void employee(int persnr, const QVariantMap &over = {}, int fil = 1)
    {
        QVariantMap v{{QStringLiteral("persnr"), persnr},  {QStringLiteral("Fil"), fil},
                      {QStringLiteral("name"), QStringLiteral("Müller")}, {QStringLiteral("ttg"), QStringLiteral("L")},
                      {QStringLiteral("ein"), QDate(2008, 4, 1)}, {QStringLiteral("TarBindung"), 0},
                      {QStringLiteral("wostd"), 35.0},        {QStringLiteral("stdlohn"), 11.0},
                      {QStringLiteral("urlanspr"), 30.0}};
        // Entries of over replace the default of the same key or add new columns; persnr and Fil
        // can be overridden this way too.
        for (auto it = over.cbegin(); it != over.cend(); ++it)
            v.insert(it.key(), it.value());
        figures_test::insert(conn, "tblPers", v);
    }

    zy::test::ScriptedPrompts prompts;
};
