#include "hoursfixture.h"

#include "hours/frmBemerkungen.h"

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

INSTANTIATE_TEST_SUITE_P(Engines, Remarks, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
