#include "admin/tests/verwfixture.h"
#include "testsupport/program.h"
#include "testsupport/prompts.h"
#include "common/forms/griddatacontrol.h"
#include "platform/widgets/zydatepicker.h"
#include "database/dbmoney.h"
#include "platform/money.h"
#include "platform/pendingedits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;

class PayGroups : public VerwTest {
protected:
    // A group of master tariff 3/1; returns its TarID.
    int group(int sn, const char *name, int mTarId = 3)
    {
        return int(test::insertRow(conn, "tblTarife",
                                   {{"SN", sn}, {"MTarID", mTarId}, {"MTarSN", 1}, {"TarName", QString::fromUtf8(name)},
                                    {"TarGebiet", "W"}, {"ttg", "L"}, {"TarGiltVon", QDate(2020, 1, 1)}},
                                   "TarID"));
    }
    void rate(int tarId, int tarSn, int sn, const QDate &von, const QDate &bis)
    {
        test::insertRow(conn, "tblTarEntgelte",
                        {{"SN", sn}, {"TarID", tarId}, {"TarSN", tarSn}, {"TarDatum", von}, {"TarGiltVon", von},
                         {"TarGiltBis", bis.isValid() ? QVariant(bis) : QVariant(QMetaType(QMetaType::QDate))},
                         {"PLohn", 12.5}});
    }
    frmTarife *form() { return frmTarife::loaded(); }
    QString text(const char *name) { return form()->control<QLineEdit>(QString::fromLatin1(name))->text(); }
    void click(int index) { form()->button(index)->click(); }
    // The rates as "TarDatum|TarGiltVon|TarGiltBis|PLohn", in the order the grid shows them.
    QStringList rates()
    {
        QStringList out;
        const QStandardItemModel *m = form()->rates();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c : {2, 3, 4, 5}) {
                const QVariant v = m->data(m->index(r, c), Qt::EditRole);
                cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST(RateStart, DayAfterTheLatestEndOrFirstOfTheMonth)
{
    const struct {
        QDate latestEnd, today, start;
    } cases[] = {
        {QDate(), QDate(2025, 7, 15), QDate(2025, 7, 1)},
        {QDate(), QDate(2025, 12, 31), QDate(2025, 12, 1)},
        {QDate(2025, 3, 31), QDate(2025, 7, 15), QDate(2025, 4, 1)},
        {QDate(2025, 12, 31), QDate(2025, 7, 15), QDate(2026, 1, 1)},
        {QDate(2024, 2, 28), QDate(2025, 7, 15), QDate(2024, 2, 29)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verw::nextRateStart(c.latestEnd, c.today), c.start) << c.latestEnd.toString().toStdString();
}

TEST_P(PayGroups, NewRatesFollowTheLatestEndAndNeverAnOpenOne)
{
    const int bare = group(kSN, "ohne Entgelte");
    const int dated = group(kSN, "mit Entgelten");
    // Rates of the group, one of them written by another installation.
    rate(dated, kSN, kSN, QDate(2025, 1, 1), QDate(2025, 3, 31));
    rate(dated, kSN, 2, QDate(2025, 4, 1), QDate(2025, 12, 31));
    // Another group's open rate counts for nothing here.
    rate(bare + 100, kSN, kSN, QDate(2025, 1, 1), QDate());

    test::ScriptedPrompts prompts;
    verw.fktExpTarife(bare, kSN);
    click(0);
    EXPECT_EQ(rates(), QStringList{QStringLiteral("01.07.2025|01.07.2025||0")});
    click(0); // the new rate is open-ended: refused
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral(
                  "Sie müssen 'gilt bis' für alle Entgelte eintragen, bevor ein neuer Eintrag erstellt werden kann!")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {bare}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ? AND SN = ? AND "
                                   "PLohn = 0 AND GLohn = 0 AND ELohn = 0"),
                    {bare, kSN}),
              1);

    verw.fktExpTarife(dated, kSN);
    click(0);
    EXPECT_EQ(rates(), (QStringList{QStringLiteral("01.01.2026|01.01.2026||0"), QStringLiteral("01.04.2025|01.04.2025|31.12.2025|12.5"),
                                    QStringLiteral("01.01.2025|01.01.2025|31.03.2025|12.5")}));
}

// A new rate is made only for a group still stored, found in the transaction that writes it:
// the group deleted at another workstation after the window showed it gets none.
TEST_P(PayGroups, NoNewRateForAGroupDeletedElsewhere)
{
    const int gone = group(kSN, "gleich weg");
    verw.fktExpTarife(gone, kSN);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblTarife WHERE TarID = ?"), {gone});
    test::ScriptedPrompts prompts;
    click(0);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Die Entgeltgruppe wurde inzwischen an einem anderen Arbeitsplatz "
                                                          "gelöscht. Es wurde kein Entgelt angelegt.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte")), 0);
}

// The server ended the session of the library's connection (as a restart of the server
// does): the group opens on the connection opened again, not with the error routine.
TEST_P(PayGroups, AGroupOpensAfterTheServerEndedItsConnection)
{
    const int tarId = group(kSN, "EG 3");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
    if (GetParam() == db::Engine::PostgreSQL)
        test::endServerSession(conn, verw::verw().connection());
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    verw.fktExpTarife(tarId, kSN);
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(text("TarName"), QStringLiteral("EG 3"));
    EXPECT_EQ(rates(), QStringList{QStringLiteral("01.01.2025|01.01.2025||12.5")});
}

TEST_P(PayGroups, RatesAreEditedInPlaceAndSavedByTheButtons)
{
    const int tarId = group(kSN, "Gruppe");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    QStandardItemModel *m = form()->rates();
    click(1); // nothing pending: nothing written
    m->setData(m->index(0, 4), QDate(2025, 6, 30));
    m->setData(m->index(0, 5), 13.75);
    m->setData(m->index(0, 6), 16.4);
    EXPECT_TRUE(form()->ratesPending());
    click(1);
    EXPECT_FALSE(form()->ratesPending());
    EXPECT_EQ(rates(), QStringList{QStringLiteral("01.01.2025|01.01.2025|30.06.2025|13.75")});
    // Every date with its four-digit year, every amount with two decimals, whatever the
    // locale the view hands over.
    auto shown = [&](int column) {
        const QModelIndex i = m->index(0, column);
        auto *format = qobject_cast<QStyledItemDelegate *>(form()->grid()->itemDelegateForIndex(i));
        return format ? format->displayText(i.data(), QLocale::c()) : QString();
    };
    const struct {
        int column;
        QString text;
    } formats[] = {{2, QStringLiteral("01.01.2025")}, {3, QStringLiteral("01.01.2025")}, {4, QStringLiteral("30.06.2025")},
                   {5, QStringLiteral("13,75 €")},    {6, QStringLiteral("16,40 €")},    {7, QString()}};
    for (const auto &f : formats)
        EXPECT_EQ(shown(f.column), f.text) << f.column;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ? AND TarGiltBis = ? AND PLohn = 13.75"),
                    {tarId, QDate(2025, 6, 30)}),
              1);
    // Deleting asks; No keeps the rate, Yes removes it.
    form()->grid()->setCurrentIndex(m->index(0, 2));
    prompts.answer(MsgResult::No);
    click(2);
    EXPECT_EQ(m->rowCount(), 1);
    form()->grid()->setCurrentIndex(m->index(0, 2));
    prompts.answer(MsgResult::Yes);
    click(2);
    EXPECT_EQ(m->rowCount(), 0);
    click(2); // no current row: nothing asked, that none is chosen said
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(prompts.texts().mid(2), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
}

// Rates valid from one day keep their places on either engine, however they were stored
// and however often one of them is saved and the grid read again: the higher number first.
TEST_P(PayGroups, RatesOfOneDayKeepTheirPlacesOverEverySave)
{
    const int tarId = group(kSN, "Gruppe");
    for (const auto &[number, pay] : {std::pair{900, 14.0}, std::pair{800, 12.5}})
        test::insertRow(conn, "tblTarEntgelte",
                        {{"TarEgID", number}, {"SN", kSN}, {"TarID", tarId}, {"TarSN", kSN}, {"TarDatum", QDate(2025, 1, 1)},
                         {"TarGiltVon", QDate(2025, 1, 1)}, {"PLohn", pay}});
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    QStandardItemModel *m = form()->rates();
    const QString later = QStringLiteral("01.01.2025|01.01.2025||14");
    ASSERT_EQ(rates(), (QStringList{later, QStringLiteral("01.01.2025|01.01.2025||12.5")}));
    for (const double typed : {13.0, 13.5}) {
        SCOPED_TRACE(typed);
        m->setData(m->index(1, 5), typed);
        click(1);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(rates(), (QStringList{later, QStringLiteral("01.01.2025|01.01.2025||") + QString::number(typed)}));
    }
}

TEST_P(PayGroups, DeletingRefusesSystemGroupsAndGroupsInUse)
{
    const int system = group(1, "System");
    const int used = group(kSN, "benutzt");
    const int unused = group(kSN, "frei");
    rate(unused, kSN, kSN, QDate(2025, 1, 1), QDate());
    int nr = 100;
    for (const char *table : {"tblPers", "tblPers", "tblKlienten"})
        test::insertRow(conn, table, {{"persnr", ++nr}, {"Fil", 1}, {"TarID", used}, {"TarSN", kSN}});

    test::ScriptedPrompts prompts;
    verw.fktExpTarife(system, 1);
    click(6);
    verw.fktExpTarife(used, kSN);
    click(6);
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Diese Entgeltgruppe ist eine systemeigene Entgeltgruppe\rund kann nicht gelöscht werden."),
                           QStringLiteral("Die Entgeltgruppe kann nicht gelöscht werden, weil\r2 Mitarbeiter\r0 Bewerber\r"
                                          "1 Klienten\rdieser Entgeltgruppe angehören!")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife")), 3);

    verw.fktExpTarife(unused, kSN);
    prompts.answer(MsgResult::No);
    click(6);
    EXPECT_EQ(prompts.messages.back().defaultButton, MsgResult::No);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife")), 3);
    prompts.answer(MsgResult::Yes);
    click(6);
    // The group and its rates are gone together; the window hides.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {unused}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {unused}), 0);
    EXPECT_FALSE(form()->isVisible());
}

TEST_P(PayGroups, DeletingRefusesGroupsNamedOnlyByHistoryOrRegrouping)
{
    const int own = group(kSN, "eigene");
    const struct {
        const char *name;
        const char *message;
        std::function<void(int)> use;
    } cases[] = {
        {"nur in der Historie",
         "Die Entgeltgruppe kann nicht gelöscht werden, weil\r1 Mitarbeiter\r0 Bewerber\r0 Klienten\r"
         "dieser Entgeltgruppe angehören!",
         [&](int tarId) {
             // The employee's own row names another group; two history entries name this one.
             test::insertRow(conn, "tblPers", {{"persnr", 200}, {"Fil", 1}, {"TarID", own}, {"TarSN", kSN}});
             for (const QDate &d : {QDate(2024, 1, 1), QDate(2025, 1, 1)})
                 test::insertRow(conn, "tblPHist",
                                 {{"SN", kSN}, {"persnr", 200}, {"Fil", 1}, {"GDatum", d}, {"TarID", tarId}, {"TarSN", kSN}});
         }},
        {"nur als Folgegruppe",
         "Die Entgeltgruppe kann nicht gelöscht werden, weil\r0 Mitarbeiter\r0 Bewerber\r0 Klienten\r"
         "dieser Entgeltgruppe angehören!\r1 Entgeltgruppen nennen sie als Folgegruppe der Umgruppierung.",
         [&](int tarId) {
             db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET UmgrTarID = ?, UmgrTarSN = ?, UmgrMonate = 9 WHERE TarID = ?"),
                      {tarId, kSN, own});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int tarId = group(kSN, c.name);
        rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
        c.use(tarId);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes); // a question to delete would be confirmed
        verw.fktExpTarife(tarId, kSN);
        click(6);
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {tarId}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), 1);
    }
    // A group that regroups into itself names nobody else: it goes.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET UmgrTarID = TarID, UmgrTarSN = SN WHERE TarID = ?"), {own});
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarID = NULL"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    verw.fktExpTarife(own, kSN);
    click(6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {own}), 0);
}

TEST_P(PayGroups, NewGroupNavigationAndSave)
{
    const int low = group(kSN, "niedrig");
    const int high = group(kSN, "hoch");
    group(kSN, "andere Tarife", 4);
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(low, kSN);
    EXPECT_EQ(text("TarName"), QStringLiteral("niedrig"));
    click(3); // the next higher number
    EXPECT_EQ(text("TarName"), QStringLiteral("hoch"));
    click(3); // none left: told, same group again
    EXPECT_EQ(text("TarID"), QString::number(high));
    click(7);
    click(7);
    EXPECT_EQ(text("TarID"), QString::number(low));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Dies ist die erste/letzte Entgeltgruppe."),
                                            QStringLiteral("Dies ist die erste/letzte Entgeltgruppe.")}));

    click(4);
    EXPECT_EQ(text("TarName"), QStringLiteral("[Neue Entgeltgruppe]"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarName = ? AND SN = ? AND MTarID = 3 AND "
                                   "MTarSN = 1 AND TarGiltVon = ? AND TarGiltBis IS NULL AND PLohn = 0"),
                    {QStringLiteral("[Neue Entgeltgruppe]"), kSN, today()}),
              1);

    // A quote is stored as typed; an erased "bis" is saved as NULL.
    verw.fktExpTarife(high, kSN);
    form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("O'Brien \"Süd\""));
    auto *bis = form()->control<widgets::ZyDatePicker>(QStringLiteral("TarGiltBis"));
    bis->setCurrentDate(QDate(2025, 12, 31));
    prompts.answer(MsgResult::Yes);
    click(5);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT TarName FROM Zy.tblTarife WHERE TarID = ?"), {high}).toString(),
              QStringLiteral("O'Brien \"Süd\""));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT TarGiltBis FROM Zy.tblTarife WHERE TarID = ?"), {high}).toDate(),
              QDate(2025, 12, 31));
    bis->setFocus();
    bis->selectAll();
    QTest::keyClick(bis, Qt::Key_Delete);
    EXPECT_TRUE(bis->isEmpty());
    prompts.answer(MsgResult::Yes);
    click(5);
    EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT TarGiltBis FROM Zy.tblTarife WHERE TarID = ?"), {high}).isNull());
    // Unchanged: nothing asked.
    click(5);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_P(PayGroups, KeysThatAreNoNumbersDoNothing)
{
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(QStringLiteral("abc"), kSN);
    EXPECT_EQ(frmTarife::loaded(), nullptr);
    verw::fktChfTarifLoeschen(QVariant(), 2);
    verw::fktChfTarEgNeu(QStringLiteral("x"), 2);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(PayGroups, InitFailsAtItsStepAndShutDownIsSafeAnyTime)
{
    verw.fktShutDown();
    expectDBInitSteps([this](const QString &connect) { return verw.fktDBInit(QString(), connect); },
                      [] { return verw::verw().isOpen(); }, false);
    // Shut down with both windows loaded, then again: nothing loaded, nothing raised.
    ASSERT_TRUE(verw.fktDBInit(QString(), database->connectString()));
    frmTarife::instance();
    frmRedFreigeben::instance();
    EXPECT_NO_THROW(verw.fktShutDown());
    EXPECT_EQ(frmTarife::loaded(), nullptr);
    EXPECT_EQ(frmRedFreigeben::loaded(), nullptr);
    EXPECT_FALSE(verw::verw().isOpen());
    EXPECT_NO_THROW(verw.fktShutDown());
    // The command record: writing changes the kind only.
    verw::verw().command().write(QStringLiteral("F"), QStringLiteral("arg"));
    verw.setAccConnect(QStringLiteral("X"));
    EXPECT_EQ(verw.AccConnect().strParField.toString(), QStringLiteral("X"));
    EXPECT_EQ(verw.AccConnect().strParValue.toString(), QStringLiteral("arg"));
}

// The clerk ends the current rate in the grid, adds the next and gives it an end too:
// after reopening both rows are as typed; a text that is no date is refused.
TEST_P(PayGroups, NextRateAfterTheOneEndedInTheGrid)
{
    const int tarId = group(kSN, "Gruppe 3");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    auto typeInto = [&](int row, int column, const char *text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before
        QTableView *grid = form()->grid();
        const QModelIndex at = form()->rates()->index(row, column);
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto *editor = grid->viewport()->findChild<widgets::ZyDatePicker *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the value once the key is handled
    };
    typeInto(0, 4, "31.12.2026");
    click(1);
    EXPECT_EQ(rates(), QStringList{QStringLiteral("01.01.2025|01.01.2025|31.12.2026|12.5")});
    click(0);
    EXPECT_EQ(rates().value(0), QStringLiteral("01.01.2027|01.01.2027||0"));
    typeInto(0, 4, "31.02.2027");
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Kein zulässiger Eingabewert für \"gilt bis\"!")});
    EXPECT_FALSE(form()->ratesPending());
    typeInto(0, 4, "30.6.27");
    click(1);

    frmTarife::unload();
    verw.fktExpTarife(tarId, kSN);
    EXPECT_EQ(rates(), (QStringList{QStringLiteral("01.01.2027|01.01.2027|30.06.2027|0"),
                                    QStringLiteral("01.01.2025|01.01.2025|31.12.2026|12.5")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ? AND TarGiltBis IS NULL"), {tarId}), 0);
    EXPECT_EQ(prompts.texts().size(), 1);
}

// A rate's "gilt bis" typed before its "gilt von" (or the other way round) is refused
// naming both, the cell keeps its day and nothing is stored; so is a pay group's "bis"
// before its "gültig von".
TEST_P(PayGroups, PeriodsEndingBeforeTheyBeginAreRefused)
{
    const int tarId = group(kSN, "Gruppe 3");
    rate(tarId, kSN, kSN, QDate(2024, 1, 1), QDate(2024, 12, 31));
    verw.fktExpTarife(tarId, kSN);
    const auto typeInto = [&](int column, const char *text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before
        QTableView *grid = form()->grid();
        const QModelIndex at = form()->rates()->index(0, column);
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto *editor = grid->viewport()->findChild<widgets::ZyDatePicker *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const QString refusal = QStringLiteral("Das Datum im Feld 'gilt bis' liegt vor dem Datum im Feld 'gilt von'.");
    const struct {
        int column;
        const char *typed;
        const char *shown; // the rate afterwards, as rates() shows it
        bool refused;
    } cases[] = {
        {4, "01.06.2023", "01.01.2024|01.01.2024|31.12.2024|12.5", true},
        {3, "01.01.2025", "01.01.2024|01.01.2024|31.12.2024|12.5", true},
        {4, "01.01.2024", "01.01.2024|01.01.2024|01.01.2024|12.5", false},
        {3, "01.07.2024", "01.01.2024|01.07.2024|31.12.2024|12.5", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET TarGiltVon = ?, TarGiltBis = ? WHERE TarID = ?"),
                 {QDate(2024, 1, 1), QDate(2024, 12, 31), tarId});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No);
            verw.fktExpTarife(tarId, kSN);
        }
        test::ScriptedPrompts prompts;
        typeInto(c.column, c.typed);
        EXPECT_EQ(prompts.texts(), c.refused ? QStringList{refusal} : QStringList());
        EXPECT_EQ(form()->ratesPending(), !c.refused);
        click(1);
        frmTarife::unload();
        verw.fktExpTarife(tarId, kSN);
        EXPECT_EQ(rates(), QStringList{QString::fromLatin1(c.shown)});
    }

    auto *von = form()->control<widgets::ZyDatePicker>(QStringLiteral("TarGiltVon"));
    auto *bis = form()->control<widgets::ZyDatePicker>(QStringLiteral("TarGiltBis"));
    von->setCurrentDate(QDate(2024, 1, 1));
    bis->setCurrentDate(QDate(2023, 6, 1));
    form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("Gruppe 3a"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    click(5);
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Das Datum im Feld 'bis' liegt vor dem Datum im Feld 'gültig von'."),
                                            QStringLiteral("Änderungen speichern?")}));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT TarName FROM Zy.tblTarife WHERE TarID = ?"), {tarId}).toString(),
              QStringLiteral("Gruppe 3a"));
    EXPECT_EQ(db::dateOf(db::scalar(conn, QStringLiteral("SELECT TarGiltVon FROM Zy.tblTarife WHERE TarID = ?"), {tarId})),
              QDate(2020, 1, 1));
    EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT TarGiltBis FROM Zy.tblTarife WHERE TarID = ?"), {tarId}).isNull());
}

// "Entgeltgruppenpunkte bis" below "von" is refused as a period ending before it begins:
// both named, neither stored, what else was typed is stored; an end not below the start is
// stored, and any number may be typed beside a start left empty.
TEST_P(PayGroups, PointsEndingBelowTheirStartAreRefused)
{
    const int tarId = group(kSN, "Gruppe P");
    const QString refusal =
        QStringLiteral("Der Wert im Feld 'Entgeltgruppenpunkte bis' liegt unter dem Wert im Feld 'Entgeltgruppenpunkte von'.");
    const struct {
        const char *storedVon, *storedBis; // before, empty: NULL
        const char *typedVon, *typedBis;   // nullptr: not typed
        bool refused;
        const char *storedAfter; // "von|bis"
    } cases[] = {
        {"30", "", nullptr, "-5", true, "30|"},
        {"30", "40", nullptr, "29", true, "30|40"},
        {"30", "40", "41", nullptr, true, "30|40"},
        {"", "", "30", "-5", true, "|"},
        {"30", "", nullptr, "30", false, "30|30"},
        {"-10", "", nullptr, "-5", false, "-10|-5"},
        {"", "", nullptr, "-5", false, "|-5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 typed %3..%4")
                         .arg(QLatin1String(c.storedVon), QLatin1String(c.storedBis), QLatin1String(c.typedVon),
                              QLatin1String(c.typedBis))
                         .toStdString());
        const auto stored = [](const char *v) { return *v ? QVariant(QString::fromLatin1(v).toInt()) : QVariant(QMetaType(QMetaType::Int)); };
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarName = 'Gruppe P', QPunkteVon = ?, QPunkteBis = ? WHERE TarID = ?"),
                 {stored(c.storedVon), stored(c.storedBis), tarId});
        verw.fktExpTarife(tarId, kSN);
        for (const auto &[field, typed] : {std::pair{"QPunkteVon", c.typedVon}, std::pair{"QPunkteBis", c.typedBis}}) {
            if (!typed)
                continue;
            auto *edit = form()->control<QLineEdit>(QString::fromLatin1(field));
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
        }
        QTest::keyClicks(form()->control<QLineEdit>(QStringLiteral("TarName")), QStringLiteral(" neu"));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        click(5);
        EXPECT_EQ(prompts.texts(), c.refused ? (QStringList{refusal, QStringLiteral("Änderungen speichern?")})
                                             : QStringList{QStringLiteral("Änderungen speichern?")});
        db::Result r = db::exec(conn, QStringLiteral("SELECT TarName, QPunkteVon, QPunkteBis FROM Zy.tblTarife WHERE TarID = ?"), {tarId});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 0).toString(), QStringLiteral("Gruppe P neu"));
        const auto shown = [&](int at) { return db::value(r, at).isNull() ? QString() : QString::number(db::value(r, at).toInt()); };
        EXPECT_EQ(shown(1) + u'|' + shown(2), QString::fromLatin1(c.storedAfter));
        frmTarife::unload();
    }
}

// The amounts of a rate typed into the grid as a clerk writes them, an empty "Zulage" cell
// too: read in German and stored exactly; a text that is no amount or a negative amount
// (wages and supplements are paid) is refused naming the column, the cell keeps its value
// and shows the refused text, and the save stores nothing until it is corrected.
TEST_P(PayGroups, RateAmountsAreTypedAsGerman)
{
    const int tarId = group(kSN, "Gruppe");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    const struct {
        int column;
        const char *typed;
        const char *stored; // the column's value read back; nullptr: NULL
        const char *refusal = nullptr;
        const char *why = nullptr; // the refusal of a figure the rate does not take; nullptr: no amount
    } cases[] = {
        {8, "0,50 €", "0.5"},
        {9, "12,5o", nullptr, "Zulage 2"},
        {5, "1.500", "1500"},
        {6, "2.345,5", "2345.5"},
        {7, "1.50", nullptr, "Ecklohn"},
        {9, "1500,25", "1500.25"},
        {8, "-5", "0.5", "Zulage 1", "Im Feld 'Zulage 1' ist kein negativer Betrag zulässig."},
        {5, "-0,01 €", "1500", "Produktivlohn", "Im Feld 'Produktivlohn' ist kein negativer Betrag zulässig."},
        // A rate keeps the four decimals its column holds, and is never rounded without a word.
        {5, "14,1235", "14.1235"},
        {5, "14,123456", "14.1235", "Produktivlohn",
         "Im Feld 'Produktivlohn' ist nur ein Betrag mit höchstens vier Nachkommastellen zulässig."},
        {6, "14,12340", "14.1234"},
    };
    static const char *const columns[] = {"", "", "", "", "", "PLohn", "GLohn", "ELohn", "TZulage1", "TZulage2"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.messages.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QModelIndex at = form()->rates()->index(0, c.column);
        form()->grid()->setCurrentIndex(at);
        form()->grid()->edit(at);
        auto *editor = form()->grid()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "an amount is edited as text, an empty one too";
        editor->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(prompts.texts(), c.refusal ? QStringList{c.why ? QString::fromUtf8(c.why)
                                                                 : test::noAmount(QString::fromUtf8(c.refusal), typed)}
                                             : QStringList());
        if (c.refusal) {
            EXPECT_EQ(at.data(kRefusedTextRole).toString(), typed) << "the typed text stays in the cell";
        }
        prompts.messages.clear();
        click(1);
        EXPECT_EQ(prompts.texts(), c.refusal ? QStringList{test::notSavedWhileRefused(QString::fromUtf8(c.refusal), typed)}
                                             : QStringList());
        if (c.refusal)
            form()->discardEdits();
        const QVariant stored = db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblTarEntgelte WHERE TarID = ?")
                                                     .arg(QString::fromLatin1(columns[c.column])),
                                           {tarId});
        if (c.stored) {
            EXPECT_EQ(db::moneyOf(stored), Money::parseDecimal(QString::fromLatin1(c.stored)));
        } else {
            EXPECT_TRUE(stored.isNull());
        }
    }
    // A rate shows, and offers for editing, every decimal it holds.
    const QModelIndex productive = form()->rates()->index(0, 5);
    const auto *shows = qobject_cast<QStyledItemDelegate *>(form()->grid()->itemDelegateForIndex(productive));
    ASSERT_NE(shows, nullptr);
    EXPECT_EQ(shows->displayText(productive.data(), QLocale()),
              QStringLiteral("14,1235 €"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form()->grid()->setCurrentIndex(productive);
    form()->grid()->edit(productive);
    auto *editor = form()->grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("14,1235"));
}

// A refused field of the group or cell of a rate stores nothing of the window until it is
// corrected: the field and the cell keep the typed text, "Entgeltgruppe speichern" names
// them in the record's words and writes neither the group nor the rates; corrected, all is
// stored.
TEST_P(PayGroups, ARefusedFieldOrCellStoresNothingUntilCorrected)
{
    const int tarId = group(kSN, "Gruppe");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET QPunkteVon = 50 WHERE TarID = ?"), {tarId});
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    const auto stored = [&](const char *sql) { return db::scalar(conn, QString::fromLatin1(sql), {tarId}); };
    const auto typeCell = [&](int column, const char *typed) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QModelIndex at = form()->rates()->index(0, column);
        form()->grid()->setCurrentIndex(at);
        form()->grid()->edit(at);
        auto *editor = form()->grid()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    auto *points = form()->control<QLineEdit>(QStringLiteral("QPunkteVon"));
    const QString notSaved = QStringLiteral("Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.");

    // A field: "5o", with the name and a rate changed beside it.
    points->setText(QStringLiteral("5o"));
    form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("Gruppe neu"));
    typeCell(6, "16,40");
    prompts.messages.clear();
    click(5);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld 'Entgeltgruppenpunkte von': „5o“.\r") + notSaved});
    EXPECT_EQ(points->text(), QStringLiteral("5o")) << "the typed text stays in the field";
    EXPECT_EQ(stored("SELECT TarName FROM Zy.tblTarife WHERE TarID = ?").toString(), QStringLiteral("Gruppe"));
    EXPECT_EQ(stored("SELECT QPunkteVon FROM Zy.tblTarife WHERE TarID = ?").toInt(), 50);
    EXPECT_TRUE(stored("SELECT GLohn FROM Zy.tblTarEntgelte WHERE TarID = ?").isNull()) << "no rate written either";

    // A whole number only; then a cell that refuses its text stops the save in turn.
    points->setText(QStringLiteral("1,5"));
    prompts.messages.clear();
    click(5);
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("Im Feld 'Entgeltgruppenpunkte von' ist nur eine ganze Zahl zulässig.\r") + notSaved});
    points->setText(QStringLiteral("55"));
    typeCell(7, "1.50");
    EXPECT_EQ(form()->rates()->index(0, 7).data(kRefusedTextRole).toString(), QStringLiteral("1.50"));
    prompts.messages.clear();
    click(5);
    EXPECT_EQ(prompts.texts(), QStringList{test::notSavedWhileRefused(QStringLiteral("Ecklohn"), QStringLiteral("1.50"))});
    EXPECT_EQ(stored("SELECT QPunkteVon FROM Zy.tblTarife WHERE TarID = ?").toInt(), 50);
    EXPECT_TRUE(stored("SELECT GLohn FROM Zy.tblTarEntgelte WHERE TarID = ?").isNull());

    // Corrected: the group and the rates are stored.
    typeCell(7, "1,50");
    EXPECT_TRUE(form()->rates()->index(0, 7).data(kRefusedTextRole).isNull());
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    click(5);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(stored("SELECT TarName FROM Zy.tblTarife WHERE TarID = ?").toString(), QStringLiteral("Gruppe neu"));
    EXPECT_EQ(stored("SELECT QPunkteVon FROM Zy.tblTarife WHERE TarID = ?").toInt(), 55);
    EXPECT_EQ(db::moneyOf(stored("SELECT GLohn FROM Zy.tblTarEntgelte WHERE TarID = ?")), Money::parse(QStringLiteral("16,40")));
    EXPECT_EQ(db::moneyOf(stored("SELECT ELohn FROM Zy.tblTarEntgelte WHERE TarID = ?")), Money::parse(QStringLiteral("1,50")));
}

// Next and previous group, a new group, a new rate, deleting a rate, the host opening a group,
// closing the window and ending the program all read the window again or drop it: each asks
// first while the group's fields or its rates hold edits. Abbrechen keeps window and edits,
// Ja saves and goes on, Nein drops the edits and goes on.
TEST_P(PayGroups, EditsAreOfferedBeforeTheWindowIsReadAgain)
{
    const int low = group(kSN, "niedrig");
    const int high = group(kSN, "hoch");
    test::ScriptedPrompts prompts;
    struct Trigger {
        const char *name;
        bool rate; // else the group's name is edited
        std::function<void()> run;
        bool deletes = false; // asks its own question after Ja, answered Yes
    };
    const Trigger triggers[] = {
        {"the next higher group", true, [&] { click(3); }},
        {"the next lower group", false, [&] { click(7); }},
        {"a new group", false, [&] { click(4); }},
        {"a new rate", true, [&] { click(0); }},
        {"a rate deleted", true, [&] { form()->grid()->setCurrentIndex(form()->rates()->index(0, 2)); click(2); }, true},
        {"the host opening a group", false, [&] { verw.fktExpTarife(high, kSN); }},
        {"the window closed", true, [&] { form()->close(); }},
        {"the program ending", false, [&] { settleAllPendingEdits(); }},
    };
    const QString rateSql = QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ? AND ELohn = ?");
    const QString nameSql = QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ? AND TarName = ?");
    int round = 0;
    for (const Trigger &t : triggers) {
        SCOPED_TRACE(t.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblTarEntgelte"));
        rate(low, kSN, kSN, QDate(2025, 1, 1), QDate(2025, 6, 30));
        verw.fktExpTarife(low, kSN);
        ASSERT_EQ(text("TarID"), QString::number(low));
        const double typedWage = 20 + ++round;
        const QString typedName = QStringLiteral("Gruppe %1").arg(round);
        if (t.rate)
            form()->rates()->setData(form()->rates()->index(0, 7), typedWage);
        else
            form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(typedName);

        prompts.messages.clear();
        prompts.answer(MsgResult::Cancel);
        t.run();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_TRUE(form()->isVisible());
        EXPECT_EQ(text("TarID"), QString::number(low));
        EXPECT_EQ(form()->rates()->rowCount(), 1);
        if (t.rate) {
            EXPECT_TRUE(form()->ratesPending());
            EXPECT_EQ(form()->rates()->data(form()->rates()->index(0, 7)).toDouble(), typedWage);
        } else {
            EXPECT_EQ(text("TarName"), typedName);
        }
        EXPECT_EQ(count(rateSql, {low, typedWage}) + count(nameSql, {low, typedName}), 0);

        prompts.answer(MsgResult::Yes);
        if (t.deletes)
            prompts.answer(MsgResult::Yes);
        t.run();
        EXPECT_TRUE(prompts.allAnswersUsed()) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(t.rate ? count(rateSql, {low, typedWage}) : count(nameSql, {low, typedName}), t.deletes ? 0 : 1);
        if (t.deletes) {
            EXPECT_EQ(prompts.texts().last(), QStringLiteral("Sollen diese Entgelte gelöscht werden?"));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {low}), 0);
        }
        EXPECT_FALSE(form()->hasPendingEdits(true));
    }

    // Nein drops the edit; the command goes on.
    verw.fktExpTarife(low, kSN);
    form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("verworfen"));
    prompts.answer(MsgResult::No);
    click(3);
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(text("TarID"), QString::number(high));
    EXPECT_EQ(count(nameSql, {low, QStringLiteral("verworfen")}), 0);
}

// Ja when the database cannot be reached: the clerk is told, and the window stays on its
// group with the typed name and rate; once the database answers again Ja saves them.
TEST_P(PayGroups, AFailedSaveKeepsTheWindowAndItsEdits)
{
    const int low = group(kSN, "niedrig");
    group(kSN, "hoch");
    rate(low, kSN, kSN, QDate(2025, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(low, kSN);
    form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QStringLiteral("neu"));
    form()->rates()->setData(form()->rates()->index(0, 7), 19.5);
    verw::verw().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    db::close(verw::kConnection);
    prompts.answer(MsgResult::Yes);
    click(3);
    EXPECT_TRUE(prompts.allAnswersUsed()) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.\r")));
    EXPECT_EQ(text("TarID"), QString::number(low));
    EXPECT_EQ(text("TarName"), QStringLiteral("neu"));
    EXPECT_TRUE(form()->ratesPending());
    EXPECT_EQ(form()->rates()->data(form()->rates()->index(0, 7)).toDouble(), 19.5);

    verw::verw().adoConnect = database->connectString();
    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(form()->close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ? AND TarName = 'neu'"), {low}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ? AND ELohn = 19.5"), {low}), 1);
}

// Two workstations on one group's fields: "Entgeltgruppe speichern" writes a field only
// while it holds what the window showed. Changed elsewhere meanwhile, nothing of the group
// is written (a field typed beside it neither), the clerk is told, the group is shown as
// stored with the typed values over it, and the next save writes them. Another field
// changed elsewhere stays beside the clerk's; so does the program end's save.
TEST_P(PayGroups, AGroupChangedElsewhereIsNotOverwritten)
{
    const int tarId = group(kSN, "EG 3");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto storedGroup = [&] {
        db::Result r = db::exec(conn, QStringLiteral("SELECT TarName, TarGruppe, QPunkteVon FROM Zy.tblTarife WHERE TarID = ?"),
                                {tarId});
        if (!r.next())
            return QStringLiteral("(none)");
        return QStringLiteral("%1|%2|%3").arg(db::value(r, 0).toString(), db::value(r, 1).toString(),
                                              db::value(r, 2).toString());
    };
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> typed;
        const char *elsewhere;
        bool refused;
        bool programEnd; // saved by the program end's Ja, not the button
        const char *storedAtTheEnd;
    } cases[] = {
        {"the same field", {{"TarGruppe", "Helfer B"}}, "TarGruppe = 'Helfer A'", true, false, "EG 3|Helfer B|"},
        {"an empty number filled elsewhere, a name typed too", {{"QPunkteVon", "5"}, {"TarName", "EG 3b"}},
         "QPunkteVon = 7", true, false, "EG 3b||5"},
        {"another field", {{"TarGruppe", "Helfer B"}}, "TarName = 'EG 3a'", false, false, "EG 3a|Helfer B|"},
        {"the same field, saved at the program end", {{"TarGruppe", "Helfer B"}}, "TarGruppe = 'Helfer A'", true, true,
         "EG 3|Helfer B|"},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarName = 'EG 3', TarGruppe = NULL, QPunkteVon = NULL "
                                      "WHERE TarID = ?"),
                 {tarId});
        verw.fktExpTarife(tarId, kSN);
        for (const auto &[field, value] : c.typed)
            form()->control<QLineEdit>(QString::fromLatin1(field))->setText(QString::fromUtf8(value));
        db::exec(other, QStringLiteral("UPDATE Zy.tblTarife SET %1 WHERE TarID = ?").arg(QString::fromLatin1(c.elsewhere)),
                 {tarId});
        const QString elsewhere = storedGroup();
        const auto save = [&](bool stored) {
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            if (c.programEnd)
                EXPECT_EQ(settleAllPendingEdits(), stored); // a refused save keeps the program open
            else
                click(5);
        };
        save(!c.refused);
        if (c.refused) {
            EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), test::rowChangedElsewhere()}));
            EXPECT_EQ(storedGroup(), elsewhere);
            for (const auto &[field, value] : c.typed)
                EXPECT_EQ(text(field), QString::fromUtf8(value)) << field;
            EXPECT_TRUE(form()->hasPendingEdits(true));
            save(true);
        }
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(storedGroup(), QString::fromLatin1(c.storedAtTheEnd));
        EXPECT_FALSE(form()->hasPendingEdits(true));
        frmTarife::unload();
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The description, a long text, is saved with the group as its other fields are:
// "Entgeltgruppe speichern" → "Änderungen speichern?" → Ja stores what was typed (alone or
// beside another field; emptied as none) and the window reads it back; Nein stores nothing.
// It is written only while it holds what the window showed: changed elsewhere meanwhile,
// nothing of the group is written and the clerk is told; one left as shown is never
// written back over another workstation's.
TEST_P(PayGroups, TheDescriptionIsSavedWithTheGroupAsRead)
{
    const int tarId = group(kSN, "EG 3");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto storedGroup = [&] {
        db::Result r = db::exec(conn, QStringLiteral("SELECT TarGruppe, TarMerkm FROM Zy.tblTarife WHERE TarID = ?"), {tarId});
        if (!r.next())
            return QStringLiteral("(none)");
        const QVariant description = db::value(r, 1);
        return QStringLiteral("%1|%2").arg(db::value(r, 0).toString(),
                                           description.isNull() ? QStringLiteral("(NULL)") : description.toString());
    };
    const struct {
        const char *name;
        const char *typed;     // into "Beschreibung"; nullptr: left as shown
        const char *group;     // into "in Gruppe"; nullptr: left as shown
        MsgResult answer;      // to "Änderungen speichern?"
        const char *elsewhere; // another workstation's change meanwhile; nullptr: none
        const char *stored;    // "in Gruppe|Beschreibung" afterwards
        bool told;             // of the change elsewhere
    } cases[] = {
        {"the description alone", "Facharbeiter\nmit Ausbildung", nullptr, MsgResult::Yes, nullptr,
         "|Facharbeiter\nmit Ausbildung", false},
        {"beside another field", "Helfer", "B", MsgResult::Yes, nullptr, "B|Helfer", false},
        {"emptied", "", nullptr, MsgResult::Yes, nullptr, "|(NULL)", false},
        {"answered No", "Helfer", nullptr, MsgResult::No, nullptr, "|alt", false},
        {"changed elsewhere", "Helfer", nullptr, MsgResult::Yes, "TarMerkm = 'anderswo'", "|anderswo", true},
        {"left as shown, changed elsewhere", nullptr, "B", MsgResult::Yes, "TarMerkm = 'anderswo'", "B|anderswo", false},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarGruppe = NULL, TarMerkm = 'alt' WHERE TarID = ?"), {tarId});
        verw.fktExpTarife(tarId, kSN);
        auto *description = form()->control<QPlainTextEdit>(QStringLiteral("TarMerkm"));
        ASSERT_NE(description, nullptr);
        ASSERT_EQ(description->toPlainText(), QStringLiteral("alt"));
        if (c.typed)
            description->setPlainText(QString::fromUtf8(c.typed));
        if (c.group)
            form()->control<QLineEdit>(QStringLiteral("TarGruppe"))->setText(QString::fromUtf8(c.group));
        if (c.elsewhere)
            db::exec(other, QStringLiteral("UPDATE Zy.tblTarife SET %1 WHERE TarID = ?").arg(QString::fromLatin1(c.elsewhere)),
                     {tarId});
        prompts.messages.clear();
        prompts.answer(c.answer);
        click(5);
        EXPECT_EQ(storedGroup(), QString::fromUtf8(c.stored));
        if (c.told) {
            EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), test::rowChangedElsewhere()}));
            EXPECT_EQ(description->toPlainText(), QString::fromUtf8(c.typed)) << "the typed text stays for the next save";
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
            const QString stored = QString::fromUtf8(c.stored).section(u'|', 1);
            EXPECT_EQ(description->toPlainText(), stored == QStringLiteral("(NULL)") ? QString() : stored) << "read back";
            EXPECT_FALSE(form()->hasPendingEdits(true));
        }
        frmTarife::unload();
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Two workstations on the rates of one group. A save writes only the cells the clerk
// changed, while they hold what the grid read: a change of another cell made elsewhere
// meanwhile stays (a new end "gilt bis" too), one of the same cell refuses the save. Then
// nothing is written, the clerk is told, and the rates are read again with the typed values
// pending in them; saving once more stores them. "Entgeltgruppe speichern" stops there too,
// so that reading the group again does not drop them.
TEST_P(PayGroups, RatesSavedElsewhereAreNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const int tarId = group(kSN, "EG 3");
    rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate(2025, 12, 31));
    rate(tarId, kSN, kSN, QDate(2026, 1, 1), QDate());
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString rate2026 = QStringLiteral(" FROM Zy.tblTarEntgelte WHERE TarID = ? AND TarGiltVon = ?");
    const QVariantList key2026{tarId, QDate(2026, 1, 1)};
    // PLohn|TZulage1|TarGiltBis of the 2026 rate.
    const auto stored = [&] {
        db::Result r = db::exec(conn, QStringLiteral("SELECT PLohn, TZulage1, TarGiltBis") + rate2026, key2026);
        if (!r.next())
            return QStringLiteral("(none)");
        const auto amount = [](const QVariant &v) {
            const std::optional<Money> m = db::moneyOf(v);
            return m ? QString::number(m->toDouble()) : QString();
        };
        return amount(r.value(0)) + u'|' + amount(r.value(1)) + u'|' + db::dateOf(r.value(2)).toString(Qt::ISODate);
    };
    const struct {
        const char *name;
        const char *column; // written at the other workstation
        QVariant value;
        int cell; // the clerk's cell of the 2026 rate
        QVariant typed;
        int button;
        bool refused;
        const char *storedAtTheEnd;
    } cases[] = {
        {"another amount", "PLohn", 17.0, 8, 0.8, 1, false, "17|0.8|"},
        {"the end, the group saved too", "TarGiltBis", QDate(2026, 12, 31), 8, 0.8, 5, false, "12.5|0.8|2026-12-31"},
        {"the same amount", "PLohn", 17.0, 5, 16.95, 1, true, "16.95||"},
        {"the same amount, the group saved too", "PLohn", 17.0, 5, 16.95, 5, true, "16.95||"},
        {"the same end", "TarGiltBis", QDate(2026, 12, 31), 4, QDate(2026, 6, 30), 1, true, "12.5||2026-06-30"},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = 12.5, TZulage1 = NULL, TarGiltBis = NULL WHERE TarID = ? "
                                      "AND TarGiltVon = ?"),
                 key2026);
        verw.fktExpTarife(tarId, kSN);
        db::exec(other, QStringLiteral("UPDATE Zy.tblTarEntgelte SET %1 = ? WHERE TarID = ? AND TarGiltVon = ?").arg(QString::fromLatin1(c.column)),
                 QVariantList{c.value} + key2026);
        const QString elsewhere = stored();
        const bool groupToo = c.button == 5;
        if (groupToo)
            form()->control<QLineEdit>(QStringLiteral("TarName"))->setText(QString::fromLatin1(c.name));
        QStandardItemModel *m = form()->rates();
        ASSERT_TRUE(m->setData(m->index(0, c.cell), c.typed));
        prompts.messages.clear();
        if (c.refused) {
            click(c.button);
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(stored(), elsewhere);
            EXPECT_TRUE(form()->ratesPending());
            EXPECT_EQ(m->data(m->index(0, c.cell), Qt::EditRole), c.typed);
            if (groupToo) {
                EXPECT_EQ(text("TarName"), QString::fromLatin1(c.name));
            }
            prompts.messages.clear();
        }
        if (groupToo)
            prompts.answer(MsgResult::Yes); // "Änderungen speichern?" of the group
        click(c.button);
        EXPECT_EQ(prompts.texts(), groupToo ? QStringList{QStringLiteral("Änderungen speichern?")} : QStringList());
        EXPECT_FALSE(form()->ratesPending());
        EXPECT_EQ(stored(), QString::fromLatin1(c.storedAtTheEnd));
        if (groupToo) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ? AND TarName = ?"),
                            {tarId, QString::fromLatin1(c.name)}),
                      1);
        }
        frmTarife::unload();
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Two workstations on the rates of one group. "Entgelt löschen" removes a rate only while
// it is stored as the grid shows it: one changed elsewhere meanwhile (its end 15.12.2026
// where the grid shows 16.12.2026, an amount) stays and is shown as stored; one deleted
// elsewhere is said to be gone.
TEST_P(PayGroups, ADeleteFromAStaleGridLeavesARateChangedElsewhere)
{
    const int tarId = group(kSN, "EG 4");
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const struct {
        const char *name;
        const char *elsewhere; // on the rate to delete, by TarID and TarGiltVon
        QVariant value;
        const char *told; // empty: deleted
    } cases[] = {
        {"nothing changed", nullptr, {}, ""},
        {"its end", "UPDATE Zy.tblTarEntgelte SET TarGiltBis = ?", QDate(2026, 12, 15), "changed"},
        {"an amount", "UPDATE Zy.tblTarEntgelte SET GLohn = ?", 11.0, "changed"},
        {"deleted", "DELETE FROM Zy.tblTarEntgelte", {},
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString rate2026 = QStringLiteral(" WHERE TarID = ? AND TarGiltVon = ?");
    const QVariantList key2026{tarId, QDate(2026, 1, 1)};
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId});
        rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate(2025, 12, 31));
        rate(tarId, kSN, kSN, QDate(2026, 1, 1), QDate(2026, 12, 16));
        // An amount without an exact binary fraction is found as read too.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblTarEntgelte SET ELohn = 16.95 WHERE TarID = ?"), {tarId});
        verw.fktExpTarife(tarId, kSN);
        if (c.elsewhere) {
            QVariantList values = key2026;
            if (c.value.isValid())
                values.prepend(c.value);
            db::exec(other, QString::fromLatin1(c.elsewhere) + rate2026, values);
        }
        ASSERT_EQ(rates().first(), QStringLiteral("01.01.2026|01.01.2026|16.12.2026|12.5"));
        form()->grid()->setCurrentIndex(form()->rates()->index(0, 5));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        click(2);
        QStringList told{QStringLiteral("Sollen diese Entgelte gelöscht werden?")};
        if (*c.told)
            told << (qstrcmp(c.told, "changed") == 0 ? changed : QString::fromUtf8(c.told));
        EXPECT_EQ(prompts.texts(), told);
        const bool stays = c.elsewhere && qstrcmp(c.name, "deleted") != 0;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte") + rate2026, key2026), stays ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), stays ? 2 : 1);
        if (qstrcmp(c.name, "its end") == 0) {
            EXPECT_EQ(rates().first(), QStringLiteral("01.01.2026|01.01.2026|15.12.2026|12.5"));
        }
        EXPECT_EQ(rates().size(), stays ? 2 : 1);
        // The grid read again has no rate chosen, also when the focus comes back to it:
        // "Entgelt löschen" says so and deletes nothing.
        test::focusReturns(form()->grid());
        EXPECT_FALSE(form()->grid()->currentIndex().isValid());
        prompts.messages.clear();
        click(2);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), stays ? 2 : 1);
        frmTarife::unload();
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A save into a rate that another workstation has deleted says so: the input typed into
// it is not stored, and nothing of it stays pending.
TEST_P(PayGroups, ASaveIntoARateDeletedElsewhereSaysTheInputIsNotStored)
{
    const int tarId = group(kSN, "EG 5");
    rate(tarId, kSN, kSN, QDate(2026, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId});
    QStandardItemModel *m = form()->rates();
    ASSERT_TRUE(m->setData(m->index(0, 5), 13.7));
    click(1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                                                          "Ihre Eingaben darin wurden nicht gespeichert.")});
    EXPECT_FALSE(form()->ratesPending());
    EXPECT_TRUE(rates().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), 0);
}

// A save into the rates of a group that another workstation deleted (its rates left, as a
// database tool leaves them) writes no rate of no group: the group is named, and the input
// stays pending in the grid.
TEST_P(PayGroups, ASaveIntoTheRatesOfAGroupDeletedElsewhereWritesNothing)
{
    const int tarId = group(kSN, "EG 5");
    rate(tarId, kSN, kSN, QDate(2026, 1, 1), QDate());
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblTarife WHERE TarID = ?"), {tarId});
    QStandardItemModel *m = form()->rates();
    ASSERT_TRUE(m->setData(m->index(0, 5), 13.7));
    click(1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Die Entgeltgruppe wurde inzwischen an einem anderen Arbeitsplatz "
                                                          "gelöscht. Ihre Eingaben wurden nicht gespeichert.")});
    EXPECT_TRUE(form()->ratesPending());
    EXPECT_NE(db::scalar(conn, QStringLiteral("SELECT PLohn FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}).toDouble(), 13.7);
}

namespace {
const QString kGroupDeletedElsewhere = QStringLiteral(
    "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin wurden nicht gespeichert.");
}

// A group deleted at another workstation: "Entgeltgruppe speichern" says so, each time, and
// the window keeps what was typed and what it showed (Tarifgebiet "O", "G"), stores nothing
// and creates no group. Closing asks; Ja says the same and keeps the window, Nein closes it.
TEST_P(PayGroups, ASaveIntoAGroupDeletedElsewhereSaysSoAndKeepsTheWindow)
{
    const int tarId = group(kSN, "EG 6");
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarGebiet = 'O', ttg = 'G' WHERE TarID = ?"), {tarId});
    test::ScriptedPrompts prompts;
    verw.fktExpTarife(tarId, kSN);
    form()->control<QLineEdit>(QStringLiteral("TarGruppe"))->setText(QStringLiteral("Gruppe-B2"));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblTarife WHERE TarID = ?"), {tarId});
    const auto shows = [&] {
        return QStringList{text("TarName"), text("TarGruppe"),
                           form()->control<QComboBox>(QStringLiteral("TarGebiet"))->currentText(),
                           form()->control<QComboBox>(QStringLiteral("ttg"))->currentText()}
            .join(u'|');
    };
    for (int click5 = 1; click5 <= 2; ++click5) {
        SCOPED_TRACE(click5);
        prompts.messages.clear();
        click(5);
        EXPECT_EQ(prompts.texts(), QStringList{kGroupDeletedElsewhere});
        EXPECT_EQ(shows(), QStringLiteral("EG 6|Gruppe-B2|O|G"));
        EXPECT_TRUE(form()->hasPendingEdits(true));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife")), 0);
    }
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_FALSE(form()->close());
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), kGroupDeletedElsewhere}));
    EXPECT_EQ(shows(), QStringLiteral("EG 6|Gruppe-B2|O|G"));
    prompts.answer(MsgResult::No);
    EXPECT_TRUE(form()->close());
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife")), 0);
}

// "Entgeltgruppe löschen" removes the group and its rates only as the window shows them: a
// rate or a field saved at another workstation meanwhile, a rate added or deleted there,
// keeps all of it; the clerk is told and the group is read again. A group deleted there
// is said to be gone, and the window hides as after its own delete.
// The window's own save of a renamed group, asked for before a new rate that is then
// refused (the latest rate has no end): the name written is what the next save and delete
// hold the group to, not a change made at another workstation.
TEST_P(PayGroups, AfterItsOwnSaveTheWindowHoldsTheGroupToWhatItWrote)
{
    const struct {
        const char *name;
        int button;
        QString asked; // answered Ja
        int groupsLeft;
    } cases[] = {
        {"Entgeltgruppe speichern, renamed again", 5, QStringLiteral("Änderungen speichern?"), 1},
        {"Entgeltgruppe löschen", 6, QStringLiteral("Wollen Sie die ausgewählte Entgeltgruppe löschen?"), 0},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int tarId = group(kSN, "EG 7");
        rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate());
        verw.fktExpTarife(tarId, kSN);
        auto *name = form()->control<QLineEdit>(QStringLiteral("TarName"));
        name->setText(QStringLiteral("Gruppe A"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        click(0);
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"),
                                                QStringLiteral("Sie müssen 'gilt bis' für alle Entgelte eintragen, bevor ein "
                                                               "neuer Eintrag erstellt werden kann!")}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ? AND TarName = 'Gruppe A'"), {tarId}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), 1);

        if (c.button == 5)
            name->setText(QStringLiteral("Gruppe B"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        click(c.button);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), QStringList{c.asked});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {tarId}), c.groupsLeft);
        const QString left = c.groupsLeft ? QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ? AND TarName = 'Gruppe B'")
                                          : QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?");
        EXPECT_EQ(count(left, {tarId}), c.groupsLeft);
    }
}

TEST_P(PayGroups, DeletingAGroupChangedElsewhereDeletesNothingOfIt)
{
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const struct {
        const char *name;
        QStringList elsewhere; // statements of the other workstation, "?" the group's TarID
        const QString *told;   // nullptr: deleted
        const char *shownName; // the name read again
        int ratesLeft;
    } cases[] = {
        {"nothing changed", {}, nullptr, "", 0},
        {"a rate of 18,50 saved",
         {QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = 18.5 WHERE TarID = ? AND TarGiltVon = '2026-01-01'")}, &changed,
         "EG 7", 2},
        {"a new name saved", {QStringLiteral("UPDATE Zy.tblTarife SET TarName = 'EG 7 neu' WHERE TarID = ?")}, &changed,
         "EG 7 neu", 2},
        {"a rate of 18,50 and a new name saved",
         {QStringLiteral("UPDATE Zy.tblTarEntgelte SET PLohn = 18.5 WHERE TarID = ? AND TarGiltVon = '2026-01-01'"),
          QStringLiteral("UPDATE Zy.tblTarife SET TarName = 'EG 7 neu' WHERE TarID = ?")},
         &changed, "EG 7 neu", 2},
        {"a description saved", {QStringLiteral("UPDATE Zy.tblTarife SET TarMerkm = 'neu' WHERE TarID = ?")}, &changed, "EG 7",
         2},
        {"a rate deleted", {QStringLiteral("DELETE FROM Zy.tblTarEntgelte WHERE TarID = ? AND TarGiltVon = '2026-01-01'")},
         &changed, "EG 7", 1},
        {"the group deleted",
         {QStringLiteral("DELETE FROM Zy.tblTarEntgelte WHERE TarID = ?"), QStringLiteral("DELETE FROM Zy.tblTarife WHERE TarID = ?")},
         &gone, "", 0},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int tarId = group(kSN, "EG 7");
        rate(tarId, kSN, kSN, QDate(2025, 1, 1), QDate(2025, 12, 31));
        rate(tarId, kSN, kSN, QDate(2026, 1, 1), QDate());
        verw.fktExpTarife(tarId, kSN);
        for (const QString &sql : c.elsewhere)
            db::exec(other, sql, {tarId});
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        click(6);
        QStringList told{QStringLiteral("Wollen Sie die ausgewählte Entgeltgruppe löschen?")};
        if (c.told)
            told << *c.told;
        EXPECT_EQ(prompts.texts(), told);
        const bool stays = c.told == &changed;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {tarId}), stays ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte WHERE TarID = ?"), {tarId}), c.ratesLeft);
        EXPECT_EQ(form()->isVisible(), stays);
        if (stays) {
            // Read again: the window shows the group as stored now.
            EXPECT_EQ(text("TarName"), QString::fromLatin1(c.shownName));
            EXPECT_EQ(rates().size(), c.ratesLeft);
            if (QString::fromLatin1(c.name).contains(QStringLiteral("18,50"))) {
                EXPECT_EQ(rates().first(), QStringLiteral("01.01.2026|01.01.2026||18.5"));
            }
        }
        frmTarife::unload();
    }
    // A rate added elsewhere is no rate the window shows.
    const int tarId = group(kSN, "EG 8");
    verw.fktExpTarife(tarId, kSN);
    rate(tarId, kSN, 9, QDate(2026, 1, 1), QDate());
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    click(6);
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Wollen Sie die ausgewählte Entgeltgruppe löschen?"), changed}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife WHERE TarID = ?"), {tarId}), 1);
    EXPECT_EQ(rates().size(), 1);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Engines, PayGroups, testing::ValuesIn(zy::test::engines()), zy::test::engineName);

// Two workstations add a rate to the same pay group at the same moment, each in a process
// of its own: one rate is added, the other workstation is told to end the open one first.

namespace {
const char *const kConnect = "ZY_SHARED_CONNECT";
constexpr int kGroups = 20;
const QString kOpenRate =
    QStringLiteral("Sie müssen 'gilt bis' für alle Entgelte eintragen, bevor ein neuer Eintrag erstellt werden kann!");
} // namespace

// One workstation: a session and the administration library as the host opens them, then
// "Neu" on the rates of each group, started together with the other workstation.
TEST(RateSharingProcess, AddsARateToEachGroup)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const QString connect = qEnvironmentVariable(kConnect);
    ProcessSession station(connect, QDateTime(QDate(2025, 7, 15), QTime(9, 0)));
    ASSERT_TRUE(station.opened);
    station.allg.fktPsySet(16, 1, 7);
    clsZyVerw verw;
    ASSERT_TRUE(verw.fktDBInit(QString(), connect));
    QList<int> groups;
    {
        db::Result q = db::exec(verw::verw().connection(), QStringLiteral("SELECT TarID FROM Zy.tblTarife ORDER BY TarID"));
        while (q.next())
            groups << q.value(0).toInt();
    }
    ASSERT_EQ(groups.size(), kGroups);
    {
        test::ScriptedPrompts prompts;
        for (int g : groups) {
            test::startTogether(QStringLiteral("group%1").arg(g));
            verw::fktChfTarEgNeu(g, 7);
        }
        for (const QString &t : prompts.texts())
            EXPECT_EQ(t, kOpenRate);
    }
    verw.fktShutDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    verw::verw().reset();
    QSqlDatabase::removeDatabase(verw::kTempConnection);
}

TEST_P(PayGroups, TwoWorkstationsAddingARateAtOnceAddOne)
{
    for (int g = 0; g < kGroups; ++g)
        group(kSN, "EG");
    const QMap<QString, QString> env{{QLatin1String(kConnect), database->connectString()}};
    const std::vector<test::ProgramRun> runs =
        test::runTestProcesses(QStringLiteral("RateSharingProcess.AddsARateToEachGroup"), {env, env});
    for (const test::ProgramRun &r : runs) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte")), kGroups);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT TarID) FROM Zy.tblTarEntgelte")), kGroups);
}
