#include "personnel/record/tests/recordfixture.h"

#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/frmProfil.h"
#include "personnel/accounts/profil.h"
#include "personnel/record/modPersonal.h"
#include "platform/clock.h"
#include "platform/pendingedits.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

using namespace zy;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

struct Stage {
    int monthFrom;
    int yearFrom; // 0: no start
    int monthTo;  // 0: no end month
    int yearTo;   // 0: no end
    const char *category;
    const char *activity;
};

QVariant orNull(int v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

// A session in branch 1 with installation number 1 and user 7; one person of each kind.
class ProfilTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        if (IsSkipped())
            return;
        allg.fktPsySet(16, 1, QStringLiteral("1"));
        allg.setUSRIDX(7);
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        for (const auto &[table, nr] : {std::pair{"tblPers", 17}, std::pair{"tblBew", 50017}, std::pair{"tblKlienten", 70017}})
            test::insertRow(conn, table, {{s("persnr"), nr}, {s("Fil"), 2}, {s("name"), s("Muster")},
                                          {s("vorname"), s("Max")}});
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        personnel().personKind = 0;
        RecordTest::TearDown();
    }

    qint64 addStage(const char *table, int persnr, int fil, const Stage &st)
    {
        return test::insertRow(conn, table,
                               {{s("SN"), 1}, {s("persnr"), persnr}, {s("Fil"), fil}, {s("PMonatVon"), orNull(st.monthFrom)},
                                {s("PJahrVon"), orNull(st.yearFrom)}, {s("PMonatBis"), orNull(st.monthTo)},
                                {s("PJahrBis"), orNull(st.yearTo)}, {s("PTyp"), s(st.category)},
                                {s("PArt"), s(st.activity)}},
                               "ProfilID");
    }

    // The grid's rows as "activity" is not shown: the category column's texts in order.
    static QStringList gridColumn(const frmProfil *form, int column)
    {
        QStringList out;
        for (int r = 0; r < form->Adodc1()->rowCount(); ++r)
            out << form->Adodc1()->index(r, column).data().toString();
        return out;
    }
    static QString text(const frmProfil *form, const char *column)
    {
        QWidget *w = form->field(s(column));
        if (auto *box = qobject_cast<widgets::ZyTextBox *>(w))
            return box->text();
        if (auto *multi = qobject_cast<widgets::ZyMultiLineTextBox *>(w))
            return multi->text();
        if (auto *list = qobject_cast<widgets::ZyComboBox *>(w))
            return list->text();
        return QStringLiteral("<kein Feld>");
    }
    static widgets::ZyTextBox *box(const frmProfil *form, const char *column)
    {
        return qobject_cast<widgets::ZyTextBox *>(form->field(s(column)));
    }
};

// The window as it opens for an employee: title, lists, grid layout and the order of
// the stages (newest first, a stage without start last), the first stage in the fields.
TEST_P(ProfilTest, OpensWithTitleListsAndStagesNewestFirst)
{
    test::insertRow(conn, "tblBran", {{s("BrNr"), 4}, {s("SN"), 1}, {s("Branche"), s("Metall")}});
    test::insertRow(conn, "tblBran", {{s("BrNr"), 2}, {s("SN"), 1}, {s("Branche"), s("Bau")}});
    addStage("tblProfilP", 17, 2, {0, 0, 0, 0, "Sonstiges", "ohne Beginn"});
    addStage("tblProfilP", 17, 2, {9, 2001, 6, 2004, "Ausbildung (Beruf)", "Schlosser"});
    addStage("tblProfilP", 17, 2, {0, 2010, 0, 0, "Erwerbstätigkeit", "nur Jahr"});
    addStage("tblProfilP", 17, 2, {7, 2010, 0, 0, "Erwerbstätigkeit", "Juli"});
    addStage("tblProfilP", 17, 3, {1, 2020, 0, 0, "Rente", "andere Filiale"});

    test::ScriptedPrompts prompts;
    fktPerProfOpen(QStringLiteral("17"), QStringLiteral("2"));
    frmProfil *form = frmProfil::loaded();
    ASSERT_TRUE(form);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    QAbstractItemModelTester tester(form->Adodc1(), QAbstractItemModelTester::FailureReportingMode::Warning);

    EXPECT_EQ(form->OsenXPForm1()->text(), s("Profil von Mitarbeiter 17.2 (Muster, Max)"));
    EXPECT_EQ(form->size(), QSize(763, 614));
    EXPECT_EQ(form->persnr()->text(), s("17"));
    EXPECT_EQ(form->Fil()->text(), s("2"));
    EXPECT_TRUE(form->persnr()->isHidden());
    EXPECT_EQ(form->PTyp()->listCount(), 12);
    EXPECT_EQ(form->PTyp()->listItemText(0, 1), s("Ausbildung (Schule)"));
    EXPECT_EQ(form->PTyp()->listItemText(11, 1), s("Sonstiges"));
    EXPECT_EQ(form->PTyp()->property("Tag").toString(), s("DBCombo"));

    // Industries by name, the keys in the two hidden columns that the form binds.
    widgets::ZyMultiColumnCombo *industry = form->PBranche();
    EXPECT_EQ(industry->property("Tag").toString(), s("DBMLCombo2"));
    ASSERT_EQ(industry->listCount(), 2);
    EXPECT_EQ(industry->columnHeaderCaption(2), s("PBranche"));
    EXPECT_EQ(industry->columnHeaderCaption(3), s("BRSN"));
    EXPECT_EQ(industry->listItemText(0, 1), s("Bau"));
    EXPECT_EQ(industry->listItemData(1, 2).toInt(), 4);

    const QStringList tips{s("Neuer Profileintrag"), s("Profileintrag abspeichern"), s("Profileintrag löschen"),
                           s("Profil drucken"), s("Lebenslauf drucken")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form->ctlComButton(i)->toolTip(), tips[i]);
        EXPECT_TRUE(form->ctlComButton(i)->text().isEmpty());
    }
    EXPECT_EQ(form->field(s("PFunktion"))->toolTip(),
              s("Funktion während der Tätigkeit (z.B. Abteilungsleiter, Vorarbeiter...)"));
    EXPECT_EQ(form->lblPers(121)->text(), s("Branche"));
    EXPECT_EQ(form->lblPers(9)->text(), s("Abschluß als"));

    // Grid: keys hidden, the four dates 75 wide, the category 400.
    QTableView *grid = form->TDBGrid1();
    EXPECT_TRUE(grid->isColumnHidden(frmProfil::ColProfilID));
    EXPECT_TRUE(grid->isColumnHidden(frmProfil::ColSN));
    EXPECT_EQ(form->Adodc1()->headerData(frmProfil::ColJahrVon, Qt::Horizontal).toString(), s("Jahr von"));
    EXPECT_EQ(form->Adodc1()->headerData(frmProfil::ColPTyp, Qt::Horizontal).toString(), s("Art der Tätigkeit"));
    EXPECT_EQ(grid->columnWidth(frmProfil::ColMonatBis), 75);
    EXPECT_EQ(grid->columnWidth(frmProfil::ColPTyp), 400);
    // A year alone starts in January; the stage without start comes last.
    EXPECT_EQ(gridColumn(form, frmProfil::ColPTyp),
              (QStringList{s("Erwerbstätigkeit"), s("Erwerbstätigkeit"), s("Ausbildung (Beruf)"), s("Sonstiges")}));
    EXPECT_EQ(gridColumn(form, frmProfil::ColMonatVon), (QStringList{s("7"), QString(), s("9"), QString()}));
    EXPECT_EQ(text(form, "PArt"), s("Juli"));
    EXPECT_EQ(text(form, "PMonatVon"), s("7"));
    EXPECT_EQ(text(form, "PTyp"), s("Erwerbstätigkeit"));
}

// Each kind reads its own profile and person tables and names itself in the title; a
// branch that is no number is the session's.
TEST_P(ProfilTest, EachKindHasItsTablesAndWord)
{
    const struct {
        quint8 kind;
        const char *table;
        int persnr;
        const char *title;
    } cases[] = {
        {0, "tblProfilP", 17, "Profil von Mitarbeiter 17.1 ()"},
        {1, "tblProfilB", 50017, "Profil von Bewerber 50017.2 (Muster, Max)"},
        {2, "tblProfilK", 70017, "Profil von Klient 70017.2 (Muster, Max)"},
    };
    for (const auto &c : cases) {
        addStage(c.table, c.persnr, c.kind == 0 ? 1 : 2, {1, 2000 + c.kind, 0, 0, "Sonstiges", c.table});
    }
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        personnel().personKind = c.kind;
        fktPerProfOpen(c.persnr, c.kind == 0 ? QVariant(s("alle")) : QVariant(2));
        frmProfil *form = frmProfil::loaded();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->OsenXPForm1()->text(), s(c.title));
        ASSERT_EQ(form->Adodc1()->rowCount(), 1);
        EXPECT_EQ(text(form, "PArt"), s(c.table));
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// The report types: from Zy.tblProfile when it has its key column (none when empty),
// the two of the system when the column is missing.
TEST_P(ProfilTest, ReportTypesFollowTheKeyColumnOfTblProfile)
{
    const auto entries = [] {
        QStringList out;
        const widgets::ZyComboBox *list = frmProfil::loaded()->ctlProfilTyp();
        for (int r = 0; r < list->listCount(); ++r)
            out << list->listItemText(r, 1) + QLatin1Char('/') + list->listItemText(r, 2);
        return out;
    };
    test::ScriptedPrompts prompts;
    fktPerProfOpen(17, 2);
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(frmProfil::loaded()->ctlProfilTyp()->columnHeaderCaption(2), s("Beschreibung"));

    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repProfilKurz")}, {s("PBeschr"), s("Kurzprofil")}});
    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repProfilLang")}, {s("PBeschr"), s("Langprofil")}});
    fktPerProfOpen(17, 2);
    EXPECT_EQ(entries(), (QStringList{s("repProfilKurz/Kurzprofil"), s("repProfilLang/Langprofil")}));
    // The clerk sees and chooses the description, not the report's inner name.
    frmProfil::loaded()->ctlProfilTyp()->setListIndex(1);
    EXPECT_EQ(frmProfil::loaded()->ctlProfilTyp()->text(), s("Langprofil"));
    EXPECT_EQ(frmProfil::loaded()->ctlProfilTyp()->textColumn(), 2);

    // An older installation's table without the key column.
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblProfile"));
    db::exec(conn, QStringLiteral("CREATE TABLE Zy.tblProfile (PBericht VARCHAR(50), PBeschr VARCHAR(100))"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblProfile (PBericht, PBeschr) VALUES ('repAlt', 'Alt')"));
    fktPerProfOpen(17, 2);
    EXPECT_EQ(entries(), (QStringList{s("repQualProfil/Lebenslauf"), s("repQualProfil2/Profil")}));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// A new stage starts in the month after the latest end that is set; stages still open
// do not count; without any end month and year stay empty.
TEST_P(ProfilTest, NewStageProposesTheMonthAfterTheLatestEnd)
{
    const struct {
        const char *name;
        std::vector<Stage> stages;
        QVariant month;
        QVariant year;
    } cases[] = {
        {"keine Stationen", {}, QVariant(), QVariant()},
        {"nur offen", {{3, 2015, 0, 0, "Sonstiges", "offen"}}, QVariant(), QVariant()},
        {"Ende 31.12.2019", {{1, 2018, 12, 2019, "Sonstiges", "a"}, {1, 2010, 5, 2012, "Sonstiges", "b"}}, 1, 2020},
        {"Ende nur Jahr", {{1, 2018, 0, 2019, "Sonstiges", "a"}}, 1, 2020},
        {"offene Station unter beendeten",
         {{1, 2015, 5, 2018, "Sonstiges", "a"}, {3, 2020, 0, 0, "Sonstiges", "offen"}, {1, 2018, 12, 2019, "Sonstiges", "b"}},
         1, 2020},
        {"Ende Juni", {{1, 2021, 6, 2023, "Sonstiges", "a"}}, 7, 2023},
    };
    test::ScriptedPrompts prompts;
    int persnr = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++persnr;
        test::insertRow(conn, "tblPers", {{s("persnr"), persnr}, {s("Fil"), 1}, {s("name"), s("Muster")}});
        for (const Stage &st : c.stages)
            addStage("tblProfilP", persnr, 1, st);
        addStage("tblProfilP", persnr + 1000, 1, {1, 2030, 12, 2030, "Sonstiges", "anderer"});
        fktPerProfNeu(persnr, 1);
        db::Result r = db::exec(conn,
                                QStringLiteral("SELECT ProfilID, SN, PMonatVon, PJahrVon, PDatum, USRIDX FROM Zy.tblProfilP "
                                               "WHERE persnr=? AND PArt IS NULL"),
                                {persnr});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 2), c.month.isValid() ? c.month : vb::Null());
        EXPECT_EQ(db::value(r, 3), c.year.isValid() ? c.year : vb::Null());
        EXPECT_EQ(db::value(r, 1).toInt(), 1);
        EXPECT_EQ(db::value(r, 4).toDate(), QDate(2024, 3, 15));
        EXPECT_EQ(db::value(r, 5).toInt(), 7);
        // The window shows the new stage.
        const frmProfil *form = frmProfil::loaded();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Adodc2().value(QStringLiteral("ProfilID")).toLongLong(), db::value(r, 0).toLongLong());
        EXPECT_EQ(form->currentKey().toLongLong(), db::value(r, 0).toLongLong());
        EXPECT_EQ(form->Adodc1()->rowCount(), static_cast<int>(c.stages.size()) + 1);
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// A new stage is made only for a person still stored, found in the transaction that writes
// it: one deleted at another workstation gets none, and is named, for each kind of person.
TEST_P(ProfilTest, NoNewStageForAPersonDeletedElsewhere)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        quint8 kind;
        const char *table;
        const char *person;
        const char *profiles;
        int persnr;
    } cases[] = {
        {0, "tblPers", "Der Mitarbeiter 17.2", "tblProfilP", 17},
        {1, "tblBew", "Der Bewerber 50017.2", "tblProfilB", 50017},
        {2, "tblKlienten", "Der Klient 70017.2", "tblProfilK", 70017},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        delete frmProfil::loaded();
        personnel().personKind = c.kind;
        db::exec(other, QStringLiteral("DELETE FROM Zy.%1 WHERE persnr = ?").arg(QLatin1String(c.table)), {c.persnr});
        test::ScriptedPrompts prompts;
        fktPerProfNeu(c.persnr, 2);
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.person)
                                               + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es "
                                                                "wurde kein Profileintrag angelegt.")});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(c.profiles))).toInt(), 0);
    }
}

// The month and year fields as they are left: a number outside the range is refused
// with its message, any other non-number naming the field, and the field shows again
// what it held (a value it took before); the rest stays as typed.
TEST_P(ProfilTest, MonthAndYearFieldsCheckTheirRange)
{
    const struct {
        const char *field;
        const char *typed;
        const char *stays;
        const char *message;
    } cases[] = {
        {"PMonatVon", "13", "", "Gültige Werte: 1-12"},
        {"PMonatBis", "0", "", "Gültige Werte: 1-12"},
        {"PMonatVon", "7", "7", nullptr},
        {"PMonatBis", "3,5", "3,5", nullptr},
        {"PMonatVon", "abc", "7", "Ungültige Eingabe im Feld 'Monat von': „abc“.\rGültige Werte: 1-12"},
        {"PMonatBis", "", "", nullptr},
        {"PJahrVon", "1949", "", "Gültige Werte: 1950-2050"},
        {"PJahrBis", "2051", "", "Gültige Werte: 1950-2050"},
        {"PJahrVon", "2050", "2050", nullptr},
        {"PJahrBis", "1950", "1950", nullptr},
        {"PJahrVon", "abc", "2050", "Ungültige Eingabe im Feld 'Jahr von': „abc“.\rGültige Werte: 1950-2050"},
        {"PJahrBis", "", "", nullptr},
    };
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    ASSERT_TRUE(form);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        test::ScriptedPrompts prompts;
        widgets::ZyTextBox *field = box(form, c.field);
        ASSERT_TRUE(field);
        field->setText(s(c.typed));
        emit field->editingFinished();
        EXPECT_EQ(field->text(), s(c.stays));
        if (c.message) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, s(c.message));
            EXPECT_EQ(prompts.messages[0].icon, s(c.message).startsWith(s("Gültige")) ? MsgIcon::Information : MsgIcon::Warning);
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        }
    }
}

// Saving writes the fields and both list keys in one statement with bound values; a
// month "3,5", which the field's check lets stand, stops the save (the user is told, the
// entry stays) until it is corrected.
TEST_P(ProfilTest, SaveWritesOneRowAndRefusesFractions)
{
    test::insertRow(conn, "tblBran", {{s("BrNr"), 4}, {s("SN"), 1}, {s("Branche"), s("Metall")}});
    const qint64 id = addStage("tblProfilP", 17, 2, {1, 2001, 0, 0, "Sonstiges", "alt"});
    const qint64 other = addStage("tblProfilP", 17, 2, {1, 1999, 12, 2000, "Sonstiges", "anders"});
    test::ScriptedPrompts prompts;
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    ASSERT_EQ(form->currentKey().toLongLong(), id);

    box(form, "PMonatVon")->setText(QStringLiteral("3,5"));
    box(form, "PJahrVon")->setText(QStringLiteral("2002"));
    box(form, "PMonatBis")->setText(QStringLiteral("8"));
    box(form, "PJahrBis")->setText(QStringLiteral("2005"));
    box(form, "PArt")->setText(s("Schweißen 'MAG'"));
    form->PTyp()->setText(s("Weiterbildung"));
    form->PBranche()->setListIndex(0);
    quint64 before = db::statementCount();
    form->ctlComButton(1)->click();
    EXPECT_EQ(db::statementCount() - before, 0u) << "nothing written or read again";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, s("Im Feld 'Monat von' ist nur eine ganze Zahl zulässig.\r"
                                          "Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist."));
    EXPECT_EQ(text(form, "PMonatVon"), s("3,5")) << "the entry stays for correcting";
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT PArt FROM Zy.tblProfilP WHERE ProfilID=?"), {id}).toString(), s("alt"));

    box(form, "PMonatVon")->setText(QStringLiteral("1"));
    prompts.messages.clear();
    before = db::statementCount();
    form->ctlComButton(1)->click();
    // The update, the grid and the stage read again.
    EXPECT_EQ(db::statementCount() - before, 3u);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    db::Result r = db::exec(conn,
                            QStringLiteral("SELECT PMonatVon, PJahrVon, PMonatBis, PJahrBis, PArt, PTyp, PBranche, BRSN, "
                                           "PDatumVon, PDatumBis FROM Zy.tblProfilP WHERE ProfilID=?"),
                            {id});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(db::value(r, 0), QVariant(1));
    EXPECT_EQ(db::value(r, 1), QVariant(2002));
    EXPECT_EQ(db::value(r, 2), QVariant(8));
    EXPECT_EQ(db::value(r, 3), QVariant(2005));
    EXPECT_EQ(db::value(r, 4).toString(), s("Schweißen 'MAG'"));
    EXPECT_EQ(db::value(r, 5).toString(), s("Weiterbildung"));
    EXPECT_EQ(db::value(r, 6).toInt(), 4);
    EXPECT_EQ(db::value(r, 7).toInt(), 1);
    EXPECT_EQ(db::value(r, 8).toDate(), QDate(2002, 1, 1));
    EXPECT_EQ(db::value(r, 9).toDate(), QDate(2005, 8, 31));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT PArt FROM Zy.tblProfilP WHERE ProfilID=?"), {other}).toString(),
              s("anders"));
    // The window shows the stored row again, still on the saved stage.
    EXPECT_EQ(form->currentKey().toLongLong(), id);
    EXPECT_EQ(text(form, "PMonatVon"), s("1"));
    EXPECT_EQ(text(form, "PArt"), s("Schweißen 'MAG'"));
}

// A negative income is named and nothing of the stage is saved until it is corrected.
TEST_P(ProfilTest, ANegativeIncomeIsRefusedUntilCorrected)
{
    const qint64 id = addStage("tblProfilP", 17, 2, {1, 2001, 0, 0, "Sonstiges", "alt"});
    test::ScriptedPrompts prompts;
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    ASSERT_EQ(form->currentKey().toLongLong(), id);
    box(form, "PArt")->setText(s("neu"));
    box(form, "PGehalt")->setText(QStringLiteral("-500"));
    form->ctlComButton(1)->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              s("Ungültige Eingabe im Feld 'Einkommen mtl.': „-500“.\rBitte geben Sie ein Einkommen ab 0 ein."));
    const auto stored = [&](const char *column) {
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblProfilP WHERE ProfilID=?").arg(s(column)), {id});
    };
    EXPECT_EQ(stored("PArt").toString(), s("alt"));
    EXPECT_TRUE(stored("PGehalt").isNull() || stored("PGehalt").toDouble() == 0);
    EXPECT_EQ(box(form, "PArt")->text(), s("neu")); // what was typed stays for the correction

    box(form, "PGehalt")->setText(QStringLiteral("500"));
    form->ctlComButton(1)->click();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(stored("PArt").toString(), s("neu"));
    EXPECT_EQ(stored("PGehalt").toDouble(), 500.0);
}

// Deleting asks with Yes preselected and removes only the grid's current stage by its
// key; the detail fields are emptied. No deletes nothing.
TEST_P(ProfilTest, DeleteAsksAndRemovesTheCurrentStage)
{
    const qint64 first = addStage("tblProfilP", 17, 2, {1, 2010, 0, 0, "Sonstiges", "neu"});
    addStage("tblProfilP", 17, 2, {1, 2001, 0, 0, "Sonstiges", "alt"});
    addStage("tblProfilB", 50017, 2, {1, 2010, 0, 0, "Sonstiges", "Bewerber"});
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    ASSERT_EQ(form->currentKey().toLongLong(), first);
    const auto count = [this] { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP")).toInt(); };
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        form->ctlComButton(2)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, s("Soll der Profileintrag gelöscht werden?"));
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::Yes);
        EXPECT_EQ(count(), 2);
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        form->ctlComButton(2)->click();
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP WHERE ProfilID=?"), {first}).toInt(), 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilB")).toInt(), 1);
    EXPECT_EQ(gridColumn(form, frmProfil::ColMonatVon), QStringList{s("1")});
    EXPECT_TRUE(form->Adodc2().isEmpty());
    EXPECT_EQ(text(form, "PArt"), QString());
    EXPECT_EQ(form->PTyp()->listIndex(), -1);
    // Without a current row deleting and saving say that none is chosen and change nothing.
    test::ScriptedPrompts prompts;
    form->ctlComButton(2)->click();
    form->ctlComButton(1)->click();
    EXPECT_EQ(prompts.texts(), QStringList(2, QStringLiteral("Bitte wählen Sie eine Zeile aus!")));
    EXPECT_EQ(count(), 1);
}

// A header click sorts by its column, ascending then descending; the first column's
// header does nothing.
TEST_P(ProfilTest, HeaderClicksSortUpAndDown)
{
    addStage("tblProfilP", 17, 2, {5, 2001, 0, 0, "Sonstiges", "a"});
    addStage("tblProfilP", 17, 2, {0, 1999, 0, 0, "Rente", "b"});
    addStage("tblProfilP", 17, 2, {11, 2005, 0, 0, "Fortbildung", "c"});
    test::ScriptedPrompts prompts;
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    const QStringList start = gridColumn(form, frmProfil::ColPTyp);
    EXPECT_EQ(start, (QStringList{s("Fortbildung"), s("Sonstiges"), s("Rente")}));

    QHeaderView *header = form->TDBGrid1()->horizontalHeader();
    emit header->sectionClicked(frmProfil::ColProfilID);
    EXPECT_EQ(gridColumn(form, frmProfil::ColPTyp), start);
    EXPECT_EQ(form->sortFlag(frmProfil::ColProfilID), 0);

    emit header->sectionClicked(frmProfil::ColMonatVon);
    EXPECT_EQ(gridColumn(form, frmProfil::ColMonatVon), (QStringList{s("5"), s("11"), QString()}));
    EXPECT_EQ(form->sortFlag(frmProfil::ColMonatVon), 1);
    emit header->sectionClicked(frmProfil::ColMonatVon);
    EXPECT_EQ(gridColumn(form, frmProfil::ColMonatVon), (QStringList{s("11"), s("5"), QString()}));
    EXPECT_EQ(form->sortFlag(frmProfil::ColMonatVon), 0);
    emit header->sectionClicked(frmProfil::ColPTyp);
    EXPECT_EQ(gridColumn(form, frmProfil::ColPTyp), (QStringList{s("Fortbildung"), s("Rente"), s("Sonstiges")}));
    // The stage shown stays the current one.
    EXPECT_EQ(text(form, "PArt"), s("c"));
    EXPECT_EQ(form->Adodc1()->index(form->TDBGrid1()->currentIndex().row(), frmProfil::ColPTyp).data().toString(),
              s("Fortbildung"));
    EXPECT_TRUE(prompts.messages.empty());
}

// Entering a field lights its caption white; leaving gives back the resting colour.
TEST_P(ProfilTest, FocusLightsTheCaptionOfTheField)
{
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    EXPECT_EQ(form->lblPers(4)->gradientColor(), 14854529);
    EXPECT_EQ(form->field(s("PArt"))->property("WhatsThisHelpID").toInt(), 4);
    form->fktFeldMarkieren(form->field(s("PArt")), true);
    EXPECT_EQ(form->highlightedLabel(), 4);
    EXPECT_EQ(form->lblPers(4)->gradientColor(), 0xFFFFFF);
    form->fktFeldMarkieren(form->field(s("PArt")), false);
    EXPECT_EQ(form->lblPers(4)->gradientColor(), 14854529);
    form->fktFeldMarkieren(form->field(s("PBranche")), true);
    EXPECT_EQ(form->lblPers(121)->gradientColor(), 0xFFFFFF);
    EXPECT_EQ(form->lblPers(4)->gradientColor(), 14854529);
}

// The printouts as the host receives them: each step with its own statement, query
// name and bound person key, every "Q" taken before the next request.
TEST_P(ProfilTest, PrintoutsHandTheirStepsToTheHost)
{
    test::insertRow(conn, "tblProfilTypen", {{s("PTyp"), s("Sonstiges")}, {s("PReihenfolge"), 1}});
    addStage("tblProfilP", 17, 2, {1, 2001, 12, 2003, "Sonstiges", "a"});
    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repQualProfil")}, {s("PBeschr"), s("Lebenslauf")}});
    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repQualProfil2")}, {s("PBeschr"), s("Profil")}});
    test::ScriptedPrompts prompts;
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    const QVariantList key{17, 2};

    struct Step {
        const char *kind;
        const char *argument;
        const char *repQuery;
        const char *from;
    };
    const struct {
        const char *name;
        int button;
        int choice; // row of ctlProfilTyp, -1 none
        std::vector<Step> steps;
    } cases[] = {
        {"Lebenslauf", 4, 0, {{"R", "repLebenslauf", "qryASAPersonalliste", "FROM Zy.tblProfilP "}}},
        {"repQualProfil",
         3,
         0,
         {{"Q", "qryQualProfilP", "qryQualProfilP", "FROM Zy.tblProfilP "},
          {"R", "repQualProfil", "qryASAProfilQ", "FROM Zy.qryQualProfilP "}}},
        {"repQualProfil2",
         3,
         1,
         {{"Q", "qryQualProfilP", "qryQualProfilP", "FROM Zy.tblProfilTypen INNER JOIN Zy.tblProfilP "},
          {"Q", "qryQualProfilP2", "qryQualProfilP2", "FROM Zy.qryPersonal "},
          {"R", "repQualProfil2", "qryASAProfilQ", "FROM Zy.qryQualProfilP WHERE (QReihenfolge>0) "}}},
        {"ohne Auswahl",
         3,
         -1,
         {{"Q", "qryQualProfilP", "qryQualProfilP", "FROM Zy.tblProfilTypen INNER JOIN Zy.tblProfilP "},
          {"Q", "qryQualProfilP2", "qryQualProfilP2", "FROM Zy.qryPersonal "},
          {"R", "", "qryASAProfilQ", "FROM Zy.qryQualProfilP WHERE (QReihenfolge>0) "}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHost host;
        form->ctlProfilTyp()->setListIndex(c.choice);
        form->ctlComButton(c.button)->click();
        host.serve();
        ASSERT_EQ(host.requests.size(), c.steps.size()) << host.kinds().toStdString();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &want = c.steps[i];
            const auto &got = host.requests[i];
            EXPECT_EQ(got.kind, s(want.kind));
            EXPECT_EQ(got.argument, s(want.argument));
            EXPECT_EQ(got.handOff.repQuery, s(want.repQuery));
            EXPECT_TRUE(got.handOff.sql.contains(s(want.from))) << got.handOff.sql.toStdString();
            EXPECT_FALSE(got.handOff.sql.contains(QLatin1String("17"))) << got.handOff.sql.toStdString();
            EXPECT_EQ(got.handOff.sqlValues, key);
            if (got.kind == QLatin1String("R")) {
                EXPECT_EQ(got.handOff.focusBack, s("Personalmenü"));
                if (!got.argument.isEmpty()) {
                    EXPECT_TRUE(got.renderError.isEmpty()) << got.renderError.toStdString();
                }
            } else {
                // The host keeps the statement under the query's name.
                EXPECT_EQ(host.dispatcher().storedQuery(got.argument), got.handOff.sql);
            }
        }
    }
    // In consolidated mode a branch that is no number posts nothing.
    allg.setMandant(QStringLiteral("999999"));
    test::FakeHost host;
    fktPerProfDrucken(17, QStringLiteral("x"), 0);
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// "Profil" of the master record opens the window for the person shown, in its kind.
TEST_P(ProfilTest, MasterRecordButtonOpensTheProfile)
{
    addStage("tblProfilB", 50017, 2, {1, 2010, 0, 0, "Sonstiges", "Bewerber"});
    frmPersonal *master = preparedWindow();
    test::ScriptedPrompts prompts;
    fktPerBewSwitch(1);
    QPushButton *button = master->ctlComButton(6);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    master->control<widgets::ZyTextBox>(s("persnr"))->setText(QStringLiteral("50017"));
    master->control<widgets::ZyComboBox>(s("Fil"))->setText(QStringLiteral("2"));
    button->click();
    frmProfil *form = frmProfil::loaded();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->OsenXPForm1()->text(), s("Profil von Bewerber 50017.2 (Muster, Max)"));
    EXPECT_EQ(text(form, "PArt"), s("Bewerber"));
}

// What is typed into a stage stays in its fields until the save button: a header sort
// keeps it without a question; moving to another stage (by key or click), opening the
// window again, a new stage, closing and the program end ask first, and each answer does
// what it says.
TEST_P(ProfilTest, EditsStayInTheStageUntilSavedOrDropped)
{
    const qint64 shown = addStage("tblProfilP", 17, 2, {1, 2010, 0, 0, "Sonstiges", "alt"});
    const qint64 next = addStage("tblProfilP", 17, 2, {1, 2001, 0, 0, "Rente", "zweite"});
    const auto stored = [&] {
        return db::scalar(conn, QStringLiteral("SELECT PArt FROM Zy.tblProfilP WHERE ProfilID=?"), {shown}).toString();
    };
    const auto stages = [&] { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP")).toInt(); };
    const auto typeInto = [](frmProfil *form) {
        widgets::ZyTextBox *art = box(form, "PArt");
        art->setFocus(Qt::MouseFocusReason);
        art->selectAll();
        QTest::keyClicks(art, QStringLiteral("getippt"));
    };
    enum Action { KeyDown, Click, HeaderSort, OpenAgain, NewStage, Close, ProgramEnd };
    const struct {
        const char *label;
        Action action;
        std::optional<MsgResult> answer; // none: nothing is asked
        bool kept;                       // the typed stage is still the one shown
        const char *art;                 // what the stage stores afterwards
        int stagesAfter;
    } cases[] = {
        {"header sort", HeaderSort, std::nullopt, true, "alt", 2},
        {"arrow key, Abbrechen", KeyDown, MsgResult::Cancel, true, "alt", 2},
        {"arrow key, Nein", KeyDown, MsgResult::No, false, "alt", 2},
        {"click, Ja", Click, MsgResult::Yes, false, "getippt", 2},
        {"opened again, Abbrechen", OpenAgain, MsgResult::Cancel, true, "alt", 2},
        {"opened again, Ja", OpenAgain, MsgResult::Yes, true, "getippt", 2},
        {"new stage, Abbrechen", NewStage, MsgResult::Cancel, true, "alt", 2},
        {"new stage, Nein", NewStage, MsgResult::No, false, "alt", 3},
        {"closing, Abbrechen", Close, MsgResult::Cancel, true, "alt", 2},
        {"closing, Ja", Close, MsgResult::Yes, true, "getippt", 2},
        {"program end, Abbrechen", ProgramEnd, MsgResult::Cancel, true, "alt", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblProfilP SET PArt='alt' WHERE ProfilID=?"), {shown});
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblProfilP WHERE ProfilID NOT IN (?, ?)"), {shown, next});
        fktPerProfOpen(17, 2);
        frmProfil *form = frmProfil::loaded();
        ASSERT_TRUE(form);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_EQ(form->currentKey().toLongLong(), shown);
        typeInto(form);
        ASSERT_TRUE(form->hasPendingEdits());
        test::ScriptedPrompts prompts;
        if (c.answer)
            prompts.answer(*c.answer);
        QTableView *grid = form->TDBGrid1();
        switch (c.action) {
        case KeyDown:
            grid->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(grid, Qt::Key_Down);
            break;
        case Click:
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(form->Adodc1()->index(1, frmProfil::ColPTyp)).center());
            break;
        case HeaderSort:
            emit grid->horizontalHeader()->sectionClicked(frmProfil::ColPTyp);
            break;
        case OpenAgain:
            fktPerProfOpen(17, 2);
            break;
        case NewStage:
            form->ctlComButton(0)->click();
            break;
        case Close:
            form->close(); // closing hides the window
            break;
        case ProgramEnd:
            EXPECT_FALSE(settleAllPendingEdits());
            break;
        }
        QCoreApplication::processEvents(); // what follows the click or key
        EXPECT_TRUE(prompts.allAnswersUsed());
        // The grid marks the one stage the fields show.
        for (const QModelIndex &marked : grid->selectionModel()->selectedIndexes())
            EXPECT_EQ(marked.row(), grid->currentIndex().row());
        if (c.answer) {
            ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(u'|').toStdString();
            EXPECT_EQ(prompts.messages[0].text, s("Änderungen speichern?"));
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(prompts.messages[0].title, s("Profil von Mitarbeiter 17.2 (Muster, Max)"));
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(stored(), s(c.art));
        EXPECT_EQ(stages(), c.stagesAfter);
        const bool typedStays = c.kept && QString::fromUtf8(c.art) == QLatin1String("alt");
        if (typedStays) {
            EXPECT_EQ(form->currentKey().toLongLong(), shown);
            EXPECT_EQ(text(form, "PArt"), s("getippt"));
            EXPECT_TRUE(form->hasPendingEdits());
        } else if (c.kept) {
            EXPECT_EQ(form->currentKey().toLongLong(), shown);
            EXPECT_EQ(text(form, "PArt"), s("getippt"));
            EXPECT_FALSE(form->hasPendingEdits());
        } else {
            EXPECT_NE(form->currentKey().toLongLong(), shown);
            EXPECT_NE(text(form, "PArt"), s("getippt"));
            EXPECT_FALSE(form->hasPendingEdits());
        }
        // The grid marks the stage the fields show.
        EXPECT_EQ(form->currentKey(), form->Adodc2().value(QStringLiteral("ProfilID")));
        if (c.action == Close) {
            EXPECT_EQ(form->isVisible(), c.answer == MsgResult::Cancel);
        }
        // The next case starts from the stored stage.
        fktPerProfLaden(form->Adodc2().value(QStringLiteral("ProfilID")), form->Adodc2().value(QStringLiteral("SN")));
    }
}

// Each printout names the person as the window does; the button beside the list of
// kinds prints the kind chosen there (none chosen: the profile), under that kind's name,
// with the stages and the qualifications under German captions, and the CV button the CV.
// Read back from the printed files.
TEST_P(ProfilTest, PrintoutsNameThePersonAndPrintTheKindChosen)
{
    test::insertRow(conn, "tblProfilTypen", {{s("PTyp"), s("Sonstiges")}, {s("PReihenfolge"), 1}});
    addStage("tblProfilP", 17, 2, {1, 2001, 12, 2003, "Sonstiges", "Schweißer"});
    addStage("tblProfilB", 50017, 2, {1, 2005, 0, 0, "Sonstiges", "Lager"});
    test::insertRow(conn, "tblQualKatTypen", {{s("QualKatTypID"), 1}, {s("SN"), 1}, {s("QualKOrder"), 1},
                                              {s("QOberbegriff"), s("Fachkenntnisse")}, {s("QReihenfolge"), 1}});
    test::insertRow(conn, "tblQualKat", {{s("QualKID"), 1}, {s("SN"), 1}, {s("QualKText"), s("Fahrzeuge")}, {s("QualKOrder"), 1}});
    test::insertRow(conn, "tblQual", {{s("QualID"), 1}, {s("SN"), 1}, {s("QualKID"), 1}, {s("SNK"), 1}, {s("QualText"), s("Stapler")}});
    test::insertRow(conn, "tblQualNotes", {{s("QualNID"), 1}, {s("SN"), 1}, {s("QualKID"), 1}, {s("SNK"), 1}, {s("QualNText"), s("sehr gut")}});
    for (const auto &[table, nr] : {std::pair{"tblQualRefP", 17}, std::pair{"tblQualRefB", 50017}})
        test::insertRow(conn, table, {{s("persnr"), nr}, {s("Fil"), 2}, {s("QualID"), 1}, {s("SNQ"), 1}, {s("QualNID"), 1}, {s("SNN"), 1}});
    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repQualProfil")}, {s("PBeschr"), s("Lebenslauf")}});
    test::insertRow(conn, "tblProfile", {{s("PBericht"), s("repQualProfil2")}, {s("PBeschr"), s("Profil")}});
    test::ScriptedPrompts prompts;
    const struct {
        const char *name;
        int kind; // PersonKind
        int persnr;
        const char *choice; // the kind chosen in the list; nullptr: the CV button
        const char *title;
        const char *person;
    } cases[] = {
        {"CV", 0, 17, nullptr, "Lebenslauf", "Mitarbeiter 17.2 (Muster, Max)"},
        {"Profil", 0, 17, "Profil", "Profil", "Mitarbeiter 17.2 (Muster, Max)"},
        {"Lebenslauf from the list", 0, 17, "Lebenslauf", "Lebenslauf", "Mitarbeiter 17.2 (Muster, Max)"},
        {"none chosen", 0, 17, "", "Profil", "Mitarbeiter 17.2 (Muster, Max)"},
        {"applicant's CV", 1, 50017, nullptr, "Lebenslauf", "Bewerber 50017.2 (Muster, Max)"},
        {"applicant's Profil", 1, 50017, "Profil", "Profil", "Bewerber 50017.2 (Muster, Max)"},
        {"applicant, none chosen", 1, 50017, "", "Profil", "Bewerber 50017.2 (Muster, Max)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        personnel().personKind = c.kind;
        fktPerProfOpen(c.persnr, 2);
        frmProfil *form = frmProfil::loaded();
        ASSERT_TRUE(form);
        form->show();
        QApplication::setActiveWindow(form);
        QPushButton *button = form->ctlComButton(c.choice ? 3 : 4);
        if (c.choice) {
            widgets::ZyComboBox *kinds = form->ctlProfilTyp();
            int row = -1;
            for (int r = 0; r < kinds->listCount(); ++r)
                if (kinds->listItemText(r, 2) == s(c.choice))
                    row = r;
            ASSERT_TRUE(row >= 0 || !*c.choice);
            kinds->setListIndex(row);
            // The button that prints the chosen kind stands beside the list, on its line.
            const QRect list = kinds->geometry(), beside = button->geometry();
            EXPECT_TRUE(beside.left() >= list.right() && beside.top() <= list.center().y() && beside.bottom() >= list.center().y())
                << "list " << list.x() << "," << list.y() << " button " << beside.x() << "," << beside.y();
        }
        test::FakeHost host;
        QTest::mouseClick(button, Qt::LeftButton);
        host.serve();
        ASSERT_FALSE(host.requests.empty());
        const auto &printed = host.requests.back();
        ASSERT_EQ(printed.kind, s("R"));
        ASSERT_TRUE(printed.renderError.isEmpty()) << printed.renderError.toStdString();
        const QString text = test::pdfText(printed.pdfPath);
        EXPECT_TRUE(text.trimmed().startsWith(s(c.title))) << text.left(200).toStdString();
        EXPECT_TRUE(text.contains(s(c.person))) << text.left(400).toStdString();
        EXPECT_EQ(test::printoutFaults(text, s(c.title)), QStringList()) << text.toStdString();
        EXPECT_TRUE(text.contains(s(c.kind ? "Lager" : "Schweißer"))) << "the stages: " << text.toStdString();
        EXPECT_TRUE(printed.uncaptioned.isEmpty()) << printed.uncaptioned.join(u',').toStdString();
        for (const char *raw : {"QOberbegriff", "QReihenfolge", "QualText", "PReihenfolge", "PArt"})
            EXPECT_FALSE(text.contains(s(raw), Qt::CaseInsensitive)) << raw;
        if (c.choice) {
            for (const char *shown : {"Werdegang", "Tätigkeit", "Qualifikationen", "Kapitel", "Fachkenntnisse", "Qualifikation", "Stapler", "sehr gut"})
                EXPECT_TRUE(text.contains(s(shown))) << shown << ": " << text.toStdString();
        }
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
}

// Two workstations on the stages of employee 1001. A saves into the Stadtwerke stage,
// which B has deleted meanwhile: A is told that it is gone and that the input was not
// stored. The stage leaves the grid with its input and no stage stays current, also when
// the focus comes back to the grid: saving and deleting again say that none is chosen, and
// the input never reaches another stage. The next stage chosen shows as stored.
TEST_P(ProfilTest, ASaveIntoAStageDeletedElsewhereLeavesNoStageChosen)
{
    test::insertRow(conn, "tblPers", {{s("persnr"), 1001}, {s("Fil"), 1}, {s("name"), s("Lorenz")}, {s("vorname"), s("Ida")}});
    const qint64 klinikum = addStage("tblProfilP", 1001, 1, {10, 2011, 0, 0, "Erwerbstätigkeit", "Klinikum Süd"});
    const qint64 stadtwerke = addStage("tblProfilP", 1001, 1, {9, 2008, 8, 2011, "Erwerbstätigkeit", "Stadtwerke"});
    const qint64 lehre = addStage("tblProfilP", 1001, 1, {9, 2005, 7, 2008, "Ausbildung (Beruf)", "Lehre"});
    test::ScriptedPrompts prompts;
    fktPerProfOpen(1001, 1);
    frmProfil *form = frmProfil::loaded();
    ASSERT_TRUE(form);
    form->selectStage(stadtwerke);
    ASSERT_EQ(text(form, "PArt"), s("Stadtwerke"));

    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblProfilP WHERE ProfilID = ?"), {stadtwerke});
    box(form, "PFunktion")->setText(s("Vorarbeiter"));
    form->ctlComButton(1)->click();
    EXPECT_EQ(prompts.texts(), QStringList{test::rowDeletedElsewhere()});
    test::focusReturns(form->TDBGrid1());
    EXPECT_FALSE(form->TDBGrid1()->currentIndex().isValid());
    EXPECT_TRUE(form->Adodc2().isEmpty());
    EXPECT_EQ(form->Adodc1()->rowCount(), 2);
    EXPECT_EQ(text(form, "PArt"), QString());
    EXPECT_EQ(text(form, "PFunktion"), QString());
    EXPECT_FALSE(form->hasPendingEdits());
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        prompts.messages.clear();
        form->ctlComButton(button)->click();
        EXPECT_EQ(prompts.texts(), QStringList{s("Bitte wählen Sie eine Zeile aus!")});
    }
    db::Result r = db::exec(conn, QStringLiteral("SELECT ProfilID, PFunktion FROM Zy.tblProfilP WHERE persnr = 1001 ORDER BY ProfilID"));
    QStringList stored;
    while (r.next())
        stored << r.value(0).toString() + QLatin1Char('=') + db::value(r, 1).toString();
    EXPECT_EQ(stored, (QStringList{QString::number(klinikum) + QLatin1Char('='), QString::number(lehre) + QLatin1Char('=')}));

    // The clerk's next choice asks nothing and shows that stage as stored.
    prompts.messages.clear();
    form->TDBGrid1()->setCurrentIndex(form->Adodc1()->index(0, frmProfil::ColPTyp));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(form->currentKey().toLongLong(), klinikum);
    EXPECT_EQ(text(form, "PArt"), s("Klinikum Süd"));
    EXPECT_EQ(text(form, "PFunktion"), QString());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP WHERE PFunktion IS NOT NULL")).toInt(), 0);
}

// "Profileintrag löschen" removes the stage only while it is stored as the window shows
// it: one whose tasks another workstation changed meanwhile stays, with the tasks, and
// is shown as stored; one deleted meanwhile is said to be gone. Read back from the
// database.
TEST_P(ProfilTest, ADeleteLeavesAStageChangedElsewhere)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere; // on the stage, by its key
        const char *told;      // nullptr: deleted
        bool stays;
    } cases[] = {
        {"nothing changed", nullptr, nullptr, false},
        {"its tasks", "UPDATE Zy.tblProfilP SET PAufgabe = 'Schichtleitung' WHERE ProfilID = ?",
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. Die Zeile wurde "
         "neu gelesen.",
         true},
        {"its end", "UPDATE Zy.tblProfilP SET PJahrBis = 2012 WHERE ProfilID = ?",
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. Die Zeile wurde "
         "neu gelesen.",
         true},
        {"deleted", "DELETE FROM Zy.tblProfilP WHERE ProfilID = ?",
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblProfilP"));
        const qint64 id = addStage("tblProfilP", 17, 2, {9, 2008, 8, 2011, "Erwerbstätigkeit", "Stadtwerke"});
        addStage("tblProfilP", 17, 2, {9, 2005, 7, 2008, "Ausbildung (Beruf)", "Lehre"});
        test::ScriptedPrompts prompts;
        fktPerProfOpen(17, 2);
        frmProfil *form = frmProfil::loaded();
        ASSERT_EQ(form->currentKey().toLongLong(), id);
        if (c.elsewhere)
            db::exec(other, s(c.elsewhere), {id});
        prompts.answer(MsgResult::Yes);
        form->ctlComButton(2)->click();
        QStringList told{s("Soll der Profileintrag gelöscht werden?")};
        if (c.told)
            told << s(c.told);
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP WHERE ProfilID = ?"), {id}).toInt(),
                  c.stays ? 1 : 0);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblProfilP")).toInt(), c.stays ? 2 : 1);
        EXPECT_EQ(form->Adodc1()->rowCount(), c.stays ? 2 : 1);
        if (c.stays) {
            EXPECT_EQ(form->currentKey().toLongLong(), id);
            EXPECT_EQ(text(form, "PAufgabe"),
                      db::scalar(conn, QStringLiteral("SELECT PAufgabe FROM Zy.tblProfilP WHERE ProfilID = ?"), {id}).toString());
            EXPECT_EQ(text(form, "PJahrBis"),
                      db::scalar(conn, QStringLiteral("SELECT PJahrBis FROM Zy.tblProfilP WHERE ProfilID = ?"), {id}).toString());
        } else {
            EXPECT_TRUE(form->Adodc2().isEmpty());
            EXPECT_EQ(text(form, "PArt"), QString());
        }
    }
}

// The year fields of a stage stored 9/2008 to 8/2011, as a clerk types into them: a year
// outside 1950-2050 or a text that is no number is refused, the field showing again what
// it held, with the valid values (naming the field for a text); a two-digit year is read
// as the date reader reads it. The save stores what the fields show.
TEST_P(ProfilTest, ARefusedYearShowsWhatTheFieldHeld)
{
    const qint64 id = addStage("tblProfilP", 17, 2, {9, 2008, 8, 2011, "Erwerbstätigkeit", "Stadtwerke"});
    const QString valid = s("Gültige Werte: 1950-2050");
    const struct {
        const char *field;
        const char *typed;
        const char *shown; // what the field shows afterwards
        QString told;      // empty: nothing
    } cases[] = {
        {"PJahrVon", "1948", "2008", valid},
        {"PJahrBis", "2o11", "2011", s("Ungültige Eingabe im Feld 'Jahr bis': „2o11“.\r") + valid},
        {"PJahrVon", "48", "2008", valid},
        {"PJahrBis", "12", "2012", QString()},
        {"PJahrVon", "1951", "1951", QString()},
        {"PJahrBis", "x", "2012", s("Ungültige Eingabe im Feld 'Jahr bis': „x“.\r") + valid},
        {"PJahrVon", "07", "2007", QString()},
        {"PMonatVon", "13", "9", s("Gültige Werte: 1-12")},
        {"PMonatBis", "a", "8", s("Ungültige Eingabe im Feld 'Monat bis': „a“.\rGültige Werte: 1-12")},
        {"PJahrBis", "", "", QString()},
    };
    fktPerProfOpen(17, 2);
    frmProfil *form = frmProfil::loaded();
    ASSERT_TRUE(form);
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_EQ(form->currentKey().toLongLong(), id);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        test::ScriptedPrompts prompts;
        widgets::ZyTextBox *field = box(form, c.field);
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        field->selectAll();
        if (*c.typed)
            QTest::keyClicks(field, s(c.typed));
        else
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), s(c.shown));
        EXPECT_EQ(prompts.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
    test::ScriptedPrompts prompts;
    form->ctlComButton(1)->click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    db::Result r = db::exec(conn, QStringLiteral("SELECT PMonatVon, PJahrVon, PMonatBis, PJahrBis, PDatumVon, PDatumBis "
                                                 "FROM Zy.tblProfilP WHERE ProfilID = ?"),
                            {id});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(db::value(r, 0), QVariant(9));
    EXPECT_EQ(db::value(r, 1), QVariant(2007));
    EXPECT_EQ(db::value(r, 2), QVariant(8));
    EXPECT_TRUE(db::value(r, 3).isNull());
    EXPECT_EQ(db::dateOf(db::value(r, 4)), QDate(2007, 9, 1));
    EXPECT_TRUE(db::value(r, 5).isNull());
}

// A stage another workstation deleted while the grid still lists it: choosing it says
// so and reads the grid again, and the fields show no other stage, whose values would
// take input that no save writes. With input on the stage shown, Nein drops it first; Ja
// saves it first, and the chosen stage is gone from the grid the save read again.
TEST_P(ProfilTest, ChoosingAStageDeletedElsewhereSaysSoAndShowsNoOtherStage)
{
    const QString gone = s("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Liste wurde neu gelesen.");
    const QString ask = s("Änderungen speichern?");
    const struct {
        const char *name;
        const char *typed; // into "Funktion" of the stage shown; nullptr: nothing
        std::vector<MsgResult> answers;
        QStringList told;
        const char *stored; // "Funktion" of the stage shown afterwards in the database
    } cases[] = {
        {"nothing typed", nullptr, {}, {gone}, ""},
        {"typed, Nein", "Vorarbeiter", {MsgResult::No}, {ask, gone}, ""},
        {"typed, Ja", "Vorarbeiter", {MsgResult::Yes}, {ask, gone}, "Vorarbeiter"},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    int persnr = 1001;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++persnr;
        test::insertRow(conn, "tblPers", {{s("persnr"), persnr}, {s("Fil"), 1}, {s("name"), s("Lorenz")}});
        const qint64 klinikum = addStage("tblProfilP", persnr, 1, {10, 2011, 0, 0, "Erwerbstätigkeit", "Klinikum Süd"});
        const qint64 stadtwerke = addStage("tblProfilP", persnr, 1, {9, 2008, 8, 2011, "Erwerbstätigkeit", "Stadtwerke"});
        const qint64 lehre = addStage("tblProfilP", persnr, 1, {9, 2005, 7, 2008, "Ausbildung (Beruf)", "Lehre"});
        test::ScriptedPrompts prompts;
        fktPerProfOpen(persnr, 1);
        frmProfil *form = frmProfil::loaded();
        ASSERT_TRUE(form);
        ASSERT_EQ(form->currentKey().toLongLong(), klinikum);
        ASSERT_EQ(gridColumn(form, frmProfil::ColProfilID),
                  (QStringList{QString::number(klinikum), QString::number(stadtwerke), QString::number(lehre)}));
        if (c.typed)
            box(form, "PFunktion")->setText(s(c.typed));
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblProfilP WHERE ProfilID = ?"), {stadtwerke});

        for (MsgResult a : c.answers)
            prompts.answer(a);
        form->TDBGrid1()->setCurrentIndex(form->Adodc1()->index(1, frmProfil::ColPTyp));
        QApplication::processEvents();
        EXPECT_EQ(prompts.texts(), c.told);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(gridColumn(form, frmProfil::ColProfilID), (QStringList{QString::number(klinikum), QString::number(lehre)}));
        EXPECT_FALSE(form->currentKey().isValid());
        EXPECT_TRUE(form->Adodc2().isEmpty());
        for (const char *field : {"PArt", "PFunktion", "PJahrVon"})
            EXPECT_EQ(text(form, field), QString()) << field;
        EXPECT_FALSE(form->hasPendingEdits());
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COALESCE(PFunktion, '') FROM Zy.tblProfilP WHERE ProfilID = ?"),
                             {klinikum})
                      .toString(),
                  s(c.stored));

        // The next stage chosen is shown as stored.
        prompts.messages.clear();
        form->TDBGrid1()->setCurrentIndex(form->Adodc1()->index(1, frmProfil::ColPTyp));
        EXPECT_EQ(form->currentKey().toLongLong(), lehre);
        EXPECT_EQ(text(form, "PArt"), s("Lehre"));
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProfilTest, testing::ValuesIn(test::engines()), test::engineName);
