#include "hoursfixture.h"

#include "hours/frmBemerkungen.h"
#include "platform/pendingedits.h"
#include "testsupport/refusedupdates.h"

#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace zy;

class Remarks : public HoursTest {
protected:
    void SetUp() override
    {
        HoursTest::SetUp();
        employee(1001, 1, QStringLiteral("Adler"));
        employee(1002, 1, QStringLiteral("Becker"));
        customer(70001, 2, QStringLiteral("Alpha GmbH"));
    }
    frmBemerkungen *open(int id1, int id2, int typ)
    {
        std_.fktExtStdBemerkung(id1, id2, static_cast<qint16>(typ), false);
        return hours::DefaultInstance<frmBemerkungen>::loaded();
    }
    QVariant sachen(int persnr)
    {
        return scalar(QStringLiteral("SELECT sachen FROM Zy.tblPers WHERE persnr=? AND Fil=1"), {persnr});
    }
    void setSachen(int persnr, const QVariant &v)
    {
        exec(QStringLiteral("UPDATE Zy.tblPers SET sachen=? WHERE persnr=? AND Fil=1"), {v, persnr});
    }
};

TEST_P(Remarks, OpeningShowsTheWholeRemarkUnderTheRecordsTitle)
{
    const QString long200 = QString(199, QLatin1Char('x')) + QStringLiteral("ä");
    setSachen(1001, long200);
    exec(QStringLiteral("UPDATE Zy.tblDebit SET bem=? WHERE nr=70001"), {QStringLiteral("Tor 3")});
    const struct {
        const char *name;
        int id1, id2, typ;
        const char *title;
        QString text;
    } cases[] = {
        {"200 characters", 1001, 1, 0, "Bemerkungen zu Mitarbeiter 1001.1", long200},
        {"NULL", 1002, 1, 0, "Bemerkungen zu Mitarbeiter 1002.1", QString()},
        {"customer", 70001, 2, 1, "Bemerkungen zu Kunde 70001.2", QStringLiteral("Tor 3")},
    };
    for (const auto &c : cases) {
        frmBemerkungen *f = open(c.id1, c.id2, c.typ);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(f->TextFeld->toPlainText(), c.text) << c.name;
        EXPECT_EQ(f->ctlTyp->text(), QString::number(c.typ)) << c.name;
    }
    frmBemerkungen *f = hours::DefaultInstance<frmBemerkungen>::loaded();
    EXPECT_EQ(f->TextFeld->font().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(f->TextFeld->font().bold());
    EXPECT_DOUBLE_EQ(f->TextFeld->font().pointSizeF(), 9.75);
    // Kind 2 opens nothing and saves nothing.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open(1001, 1, 2), nullptr);
    std_.fktExtStdBemerkung(1001, 1, 2, true);
    EXPECT_EQ(sachen(1001).toString(), long200);
}

TEST_P(Remarks, ClosingSavesOnlyAChangeAndEmptiedBecomesNull)
{
    const struct {
        const char *name;
        QVariant before;
        QString typed; // null: left as it is
        QVariant after;
    } cases[] = {
        {"unchanged", QStringLiteral("alt"), QString(), QStringLiteral("alt")},
        {"emptied", QStringLiteral("alt"), QStringLiteral(""), QVariant()},
        {"typed into an empty remark", nullText(), QStringLiteral("neu"), QStringLiteral("neu")},
        {"changed, with a quote", QStringLiteral("alt"), QStringLiteral("Kann's nicht"), QStringLiteral("Kann's nicht")},
    };
    for (const auto &c : cases) {
        setSachen(1001, c.before);
        frmBemerkungen *f = open(1001, 1, 0);
        ASSERT_NE(f, nullptr) << c.name;
        if (!c.typed.isNull())
            f->TextFeld->setPlainText(c.typed);
        const quint64 before = db::statementCount();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(hours::DefaultInstance<frmBemerkungen>::loaded(), nullptr) << c.name;
        const quint64 statements = db::statementCount() - before;
        const QVariant stored = sachen(1001);
        if (c.after.isValid())
            EXPECT_EQ(stored.toString(), c.after.toString()) << c.name;
        else
            EXPECT_TRUE(stored.isNull()) << c.name;
        if (c.typed.isNull()) {
            EXPECT_EQ(statements, 1u) << c.name; // the read alone
        }
    }
}

TEST_P(Remarks, SavesNameTheShownRecordAndTheShutDownSavesAnOpenRemark)
{
    setSachen(1001, QStringLiteral("eins"));
    setSachen(1002, QStringLiteral("zwei"));
    // No editor open: a save request changes nothing.
    std_.fktExtStdBemerkung(1001, 1, 0, true);
    EXPECT_EQ(hours::DefaultInstance<frmBemerkungen>::loaded(), nullptr);
    frmBemerkungen *f = open(1001, 1, 0);
    f->TextFeld->setPlainText(QStringLiteral("eins neu"));
    // A request for another record leaves every remark as it is.
    std_.fktExtStdBemerkung(1002, 1, 0, true);
    EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins"));
    EXPECT_EQ(sachen(1002).toString(), QStringLiteral("zwei"));
    // The host's request for the shown record saves it.
    std_.fktExtStdBemerkung(1001, 1, 0, true);
    EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins neu"));
    // Opening another remark saves the shown one first.
    f->TextFeld->setPlainText(QStringLiteral("eins drei"));
    open(1002, 1, 0);
    EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins drei"));
    EXPECT_EQ(f->TextFeld->toPlainText(), QStringLiteral("zwei"));
    // The shut-down unloads the editor while the connection is still open: it saves.
    f->TextFeld->setPlainText(QStringLiteral("zwei neu"));
    std_.fktShutDown();
    EXPECT_EQ(sachen(1002).toString(), QStringLiteral("zwei neu"));
    EXPECT_EQ(hours::DefaultInstance<frmBemerkungen>::loaded(), nullptr);
}

// The editor keeps what was typed: opening the same record again shows it still, and a
// save that fails (closing, or opening another record) keeps the window and its text
// unless the user drops them; the program end saves as closing does.
TEST_P(Remarks, TheEditorKeepsItsTextUntilItIsSavedOrDropped)
{
    setSachen(1001, QStringLiteral("eins"));
    setSachen(1002, QStringLiteral("zwei"));
    frmBemerkungen *f = open(1001, 1, 0);
    f->TextFeld->setPlainText(QStringLiteral("eins neu"));
    EXPECT_EQ(open(1001, 1, 0), f);
    EXPECT_EQ(f->TextFeld->toPlainText(), QStringLiteral("eins neu"));
    EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins"));

    // A remark changed elsewhere after it was read is not written back by a close
    // that changed nothing.
    f->TextFeld->setPlainText(QStringLiteral("eins"));
    setSachen(1001, QStringLiteral("eins vom Stammsatz"));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins vom Stammsatz"));

    const struct {
        const char *label;
        bool switching; // opening 1002 instead of closing
        std::vector<MsgResult> answers; // after each failure: no support mail
        bool kept;
    } cases[] = {
        {"closing, Abbrechen", false, {MsgResult::No, MsgResult::Cancel}, true},
        {"closing, Ja failing again", false, {MsgResult::No, MsgResult::Yes, MsgResult::No}, true},
        {"closing, Nein", false, {MsgResult::No, MsgResult::No}, false},
        {"opening another, Abbrechen", true, {MsgResult::No, MsgResult::Cancel}, true},
        {"opening another, Nein", true, {MsgResult::No, MsgResult::No}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        setSachen(1001, QStringLiteral("eins"));
        f = open(1001, 1, 0);
        ASSERT_NE(f, nullptr);
        f->TextFeld->setPlainText(QStringLiteral("eins getippt"));
        test::refuseUpdates(conn, "tblPers");
        test::ScriptedPrompts prompts;
        for (const MsgResult a : c.answers)
            prompts.answer(a);
        if (c.switching)
            open(1002, 1, 0);
        else
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_TRUE(prompts.texts().contains(QStringLiteral("Änderungen speichern?"))) << prompts.texts().join(u'|').toStdString();
        test::allowUpdates(conn, "tblPers");
        EXPECT_EQ(sachen(1001).toString(), QStringLiteral("eins"));
        frmBemerkungen *now = hours::DefaultInstance<frmBemerkungen>::loaded();
        if (c.kept) {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->windowTitle(), QStringLiteral("Bemerkungen zu Mitarbeiter 1001.1"));
            EXPECT_EQ(now->TextFeld->toPlainText(), QStringLiteral("eins getippt"));
        } else if (c.switching) {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->TextFeld->toPlainText(), QStringLiteral("zwei"));
        } else {
            EXPECT_EQ(now, nullptr);
        }
        if (now) {
            now->TextFeld->setPlainText(now->stored); // the next case starts from a stored remark
            now->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The program end saves a typed remark without a question, as closing does.
    f = open(1002, 1, 0);
    f->TextFeld->setPlainText(QStringLiteral("zwei am Ende"));
    test::ScriptedPrompts none;
    EXPECT_TRUE(settleAllPendingEdits());
    EXPECT_TRUE(none.messages.empty());
    EXPECT_EQ(sachen(1002).toString(), QStringLiteral("zwei am Ende"));
}

// Two workstations on one remark. Closing the editor saves only over the remark as it was
// read: one saved meanwhile at the master record ("Bem.") or at the customer stays, and the
// clerk is told, then asked (Ja writes the typed text over it, Nein drops it, Abbrechen keeps
// the editor). A record deleted meanwhile takes nothing and creates nothing: the clerk is
// told each time, never through the error routine.
TEST_P(Remarks, ARemarkSavedOrDeletedElsewhereIsNotOverwritten)
{
    const QString deleted = QStringLiteral(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin wurden nicht gespeichert.");
    const QString ask = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        int id1, id2, typ;
        const char *elsewhere; // "?" the text, then the two keys; a DELETE binds the keys only
        std::vector<MsgResult> answers;
        QStringList told;
        const char *storedAfter; // nullptr: no row
        bool kept;
    } cases[] = {
        {"employee, Abbrechen", 1001, 1, 0, "UPDATE Zy.tblPers SET sachen = ? WHERE persnr = ? AND Fil = ?",
         {MsgResult::Cancel}, {test::rowChangedElsewhere(), ask}, "Bem A: Fuehrerschein pruefen", true},
        {"employee, Nein", 1001, 1, 0, "UPDATE Zy.tblPers SET sachen = ? WHERE persnr = ? AND Fil = ?", {MsgResult::No},
         {test::rowChangedElsewhere(), ask}, "Bem A: Fuehrerschein pruefen", false},
        {"employee, Ja", 1001, 1, 0, "UPDATE Zy.tblPers SET sachen = ? WHERE persnr = ? AND Fil = ?", {MsgResult::Yes},
         {test::rowChangedElsewhere(), ask}, "Bem B: Schicht", false},
        {"customer, Abbrechen", 70001, 2, 1, "UPDATE Zy.tblDebit SET bem = ? WHERE nr = ? AND gruppe = ?",
         {MsgResult::Cancel}, {test::rowChangedElsewhere(), ask}, "Bem A: Fuehrerschein pruefen", true},
        {"customer deleted, Ja", 70001, 2, 1, "DELETE FROM Zy.tblDebit WHERE nr = ? AND gruppe = ?", {MsgResult::Yes},
         {deleted, ask, deleted}, nullptr, true},
        {"customer deleted, Nein", 70001, 2, 1, "DELETE FROM Zy.tblDebit WHERE nr = ? AND gruppe = ?", {MsgResult::No},
         {deleted, ask}, nullptr, false},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Zy.tblDebit WHERE nr = 70001"));
        customer(70001, 2, QStringLiteral("Alpha GmbH"));
        exec(QStringLiteral("UPDATE Zy.tblDebit SET bem = 'alt' WHERE nr = 70001"));
        setSachen(1001, QStringLiteral("alt"));
        frmBemerkungen *f = open(c.id1, c.id2, c.typ);
        ASSERT_NE(f, nullptr);
        f->TextFeld->setPlainText(QStringLiteral("Bem B: Schicht"));
        const QString sql = QString::fromLatin1(c.elsewhere);
        db::exec(other, sql,
                 sql.startsWith(QStringLiteral("DELETE")) ? QVariantList{c.id1, c.id2}
                                                          : QVariantList{QStringLiteral("Bem A: Fuehrerschein pruefen"), c.id1, c.id2});
        test::ScriptedPrompts prompts;
        for (const MsgResult a : c.answers)
            prompts.answer(a);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), c.told);
        const QVariant stored = c.typ == 0 ? sachen(1001) : scalar(QStringLiteral("SELECT bem FROM Zy.tblDebit WHERE nr = 70001"));
        if (c.storedAfter)
            EXPECT_EQ(stored.toString(), QString::fromLatin1(c.storedAfter));
        else
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebit WHERE nr = 70001")).toInt(), 0);
        frmBemerkungen *now = hours::DefaultInstance<frmBemerkungen>::loaded();
        EXPECT_EQ(now != nullptr, c.kept);
        if (now) {
            EXPECT_EQ(now->TextFeld->toPlainText(), QStringLiteral("Bem B: Schicht"));
            now->TextFeld->setPlainText(now->stored);
            now->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Remarks, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
