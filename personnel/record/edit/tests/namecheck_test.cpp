/*
 * Tests what personal::nameLeft does when the surname or first-name field is left. A stored name
 * changes only after the clerk types OK. A new person named like others of the same kind gets a
 * hint listing their numbers and an offer to copy one person's master data. The copy leaves the
 * employment fields alone and counts an earlier employment in zweitb, and the eTIN is computed
 * from name, first name and birth date. Each case loads a person with fktPerPNr, types into the
 * form, queues answers in the prompt recorder and checks both the prompts shown and the rows
 * stored, read back through the column helper. The copy tests also cover a failing write that must
 * undo the copy and a second connection that changes or deletes rows while the question is open.
 */
#include "editfixture.h"

#include "common/forms/formframework.h"
#include "platform/utility.h"
#include "testsupport/prompts.h"

#include <gtest/gtest.h>

using namespace zy;

namespace {

// Compared verbatim with the prompt of the input box that guards a name change.
const QString kConfirm = QStringLiteral("Bitte geben Sie OK ein, um den Nachnamen/Vornamen des Mitarbeiters zu ändern!");

// Builds the expected hint. word is the kind of person ("Mitarbeiter", "Bewerber"), and lines
// holds one "number (branch), geboren date" line per match, each ending in \n. For example, "50000
// (1), geboren \n" is the line for a match without a birth date.
QString hint(const char *word, const QString &lines)
{
    return QStringLiteral("Hinweis:\nEin %1 mit diesem Namen ist auch unter folgenden Nummern gespeichert:\n%2")
        .arg(QLatin1String(word), lines);
}

} // namespace

class NameCheck : public EditTest {
protected:
    // A person just created: no name yet.
    static QVariantMap unnamed(QVariantMap over = {})
    {
        // A null name makes the row count as having no stored name; the caller's other entries are
        // kept.
        over.insert(QStringLiteral("name"), QVariant());
        return over;
    }
    // Table and column names go into the SQL text through arg, while persnr and Fil are bound as
    // values.
    QVariant column(const char *table, const char *name, int persnr, int fil = 1)
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.%2 WHERE persnr=? AND Fil=?")
                          .arg(QLatin1String(name), QLatin1String(table)),
                      {persnr, fil});
    }
};

TEST_P(NameCheck, AStoredNameChangesOnlyWithOK)
{
    employee(1001, {{QStringLiteral("name"), QStringLiteral("Meier")}, {QStringLiteral("vorname"), QStringLiteral("Anna")}});
    // typed is entered into field; answer is what the input box returns; kept is the text the
    // field must show afterwards.
    const struct {
        const char *field;
        QString typed;
        std::optional<QString> answer; // nullopt: cancelled
        QString kept;
    } cases[] = {
        {"name", QStringLiteral("Maier"), QStringLiteral("ok"), QStringLiteral("Maier")},
        {"name", QStringLiteral("Maier"), QStringLiteral("Ok"), QStringLiteral("Maier")},
        {"name", QStringLiteral("Maier"), QStringLiteral("ja"), QStringLiteral("Meier")},
        {"name", QStringLiteral("Maier"), QString(), QStringLiteral("Meier")},
        {"name", QStringLiteral("Maier"), std::nullopt, QStringLiteral("Meier")},
        {"name", QString(), QStringLiteral("x"), QStringLiteral("Meier")}, // emptying asks too
        {"vorname", QStringLiteral("Anne"), QStringLiteral("OK"), QStringLiteral("Anne")},
        {"vorname", QStringLiteral("Anne"), std::nullopt, QStringLiteral("Anna")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        personal::letEditsGo(); // what the case before typed
        fktPerPNr(1001, 1);
        type(c.field, c.typed);
        // Cleared so that exactly the one input prompt of this case is counted.
        prompts.inputs.clear();
        prompts.answerInput(c.answer);
        // Called directly instead of through a focus event, so the check is tested apart from the
        // focus handling.
        personal::nameLeft(form, QString::fromLatin1(c.field));
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs.front().prompt, kConfirm);
        EXPECT_EQ(shown(c.field), c.kept);
    }
    // The unchanged name and a person without a stored name ask nothing.
    prompts.inputs.clear();
    personal::letEditsGo(); // what the case before typed
    fktPerPNr(1001, 1);
    // The name left unchanged must not ask.
    personal::nameLeft(form, QStringLiteral("name"));
    // A person whose name is still null gets no confirmation when the first name is typed.
    employee(1002, unnamed());
    fktPerPNr(1002, 1);
    type("name", QStringLiteral("Neu"));
    personal::nameLeft(form, QStringLiteral("name"));
    EXPECT_TRUE(prompts.inputs.empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_P(NameCheck, ANewPersonNamedLikeOthersOfTheKindGetsTheHint)
{
    const auto named = [](const char *name, const char *vorname, const QDate &ein, const QDate &geb) {
        return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("vorname"), QString::fromUtf8(vorname)},
                           {QStringLiteral("ein"), ein},
                           {QStringLiteral("geb"), geb}};
    };
    // Three matches of the same name: 1001 and 1006 in different branches with different entry
    // dates, and 1009 without one. 1004 differs in the first name and must not be listed.
    employee(1001, named("O'Neil", "Jo", QDate(2021, 3, 1), QDate(1980, 2, 1)));
    employee(1006, named("O'Neil", "Jo", QDate(2019, 1, 1), QDate(1980, 2, 1)), 2);
    employee(1009, named("O'Neil", "Jo", QDate(), QDate(1980, 2, 1)));
    employee(1004, named("O'Neil", "Joe", QDate(2023, 1, 1), QDate()));
    // 1100 exists unnamed in branch 2 as well; the new person being named is 1100 in branch 1.
    employee(1100, unnamed(), 2); // the new number exists in branch 2 too
    person("tblBew", 50000, named("Neu", "Nina", QDate(2020, 1, 1), QDate()));
    employee(1100, unnamed());

    const struct {
        const char *label;
        quint8 kind;
        const char *name, *vorname;
        QStringList messages;
    } cases[] = {
        {"same name elsewhere, latest entry last",
         0,
         "O'Neil",
         "Jo",
         {hint("Mitarbeiter", QStringLiteral("1009 (1), geboren 01.02.1980\n1006 (2), geboren 01.02.1980\n"
                                            "1001 (1), geboren 01.02.1980\n")),
          QStringLiteral("Daten von Mitarbeiter 1001 (1) übernehmen?")}},
        {"another first name", 0, "O'Neil", "J", {}},
        {"only one name typed", 0, "O'Neil", "", {}},
        {"an applicant's name is no employee's", 0, "Neu", "Nina", {}},
        {"applicants among themselves",
         1,
         "Neu",
         "Nina",
         {hint("Bewerber", QStringLiteral("50000 (1), geboren \n")),
          QStringLiteral("Daten von Bewerber 50000 (1) übernehmen?")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        fktPerBewSwitch(c.kind);
        personal::letEditsGo(); // what the case before typed
        if (c.kind == 1) {
            person("tblBew", 50001, unnamed());
            fktPerPNr(50001, 1);
        } else {
            fktPerPNr(1100, 1);
        }
        type("name", QString::fromUtf8(c.name));
        type("vorname", QString::fromUtf8(c.vorname));
        prompts.messages.clear();
        // The copy question is answered No only when one is expected, so allAnswersUsed can tell
        // whether every queued answer was consumed.
        if (c.messages.size() == 2)
            prompts.answer(MsgResult::No);
        personal::nameLeft(form, QStringLiteral("vorname"));
        EXPECT_EQ(prompts.texts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompts.messages.front().icon, MsgIcon::Information);
            // The hint comes with an OK button only, and the copy question defaults to No.
            EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::Ok) << "no help button";
            EXPECT_EQ(prompts.messages.back().buttons, MsgButtons::YesNo);
            EXPECT_EQ(prompts.messages.back().defaultButton, MsgResult::No);
        }
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    // Branch 2's own 1100 has the name of 1001: the same number elsewhere counts.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET name='Abel', vorname='Bo' WHERE persnr=1100 AND Fil=2"));
    fktPerBewSwitch(0);
    personal::letEditsGo(); // what the case before typed
    fktPerPNr(1100, 1);
    type("name", QStringLiteral("Abel"));
    type("vorname", QStringLiteral("Bo"));
    prompts.messages.clear();
    prompts.answer(MsgResult::No);
    personal::nameLeft(form, QStringLiteral("name"));
    // The second message is the copy offer, which names the other branch's 1100.
    EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Daten von Mitarbeiter 1100 (2) übernehmen?"));
}

TEST_P(NameCheck, YesCopiesTheMasterDataButNotTheEmploymentAndCountsIt)
{
    allg.fktPsySet(16, 1, 4711);
    // Master data plus the employment fields ein, aus, probe, KndGrund and the two flags, which
    // the copy must not carry over.
    QVariantMap earlier{{QStringLiteral("name"), QStringLiteral("Brandt")},
                        {QStringLiteral("vorname"), QStringLiteral("Willy")},
                        {QStringLiteral("geb"), QDate(1970, 12, 18)},
                        {QStringLiteral("adresse"), QStringLiteral("Hauptstr. 1")},
                        {QStringLiteral("ort"), QStringLiteral("Köln")},
                        {QStringLiteral("IBAN"), QStringLiteral("DE02120300000000202051")},
                        {QStringLiteral("stdlohn"), 14.25},
                        {QStringLiteral("ein"), QDate(2020, 1, 6)},
                        {QStringLiteral("aus"), QDate(2021, 6, 30)},
                        {QStringLiteral("probe"), QDate(2020, 7, 5)},
                        {QStringLiteral("KndGrund"), QStringLiteral("AN fristgerecht")},
                        {QStringLiteral("zweitb"), QStringLiteral("7")},
                        {QStringLiteral("flgE01"), 1},
                        {QStringLiteral("flgA03"), 1}};
    for (const auto &[label, zweitb, expected] :
         {std::tuple{"empty counter", QVariant(), "1"}, std::tuple{"empty text", QVariant(QStringLiteral("")), "1"},
          std::tuple{"counted before", QVariant(QStringLiteral("2")), "3"}}) {
        SCOPED_TRACE(label);
        // Each round starts from an empty table, so the two rows are written afresh with the
        // counter under test.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(1001, earlier);
        employee(1010, unnamed({{QStringLiteral("zweitb"), zweitb}, {QStringLiteral("ein"), QDate(2024, 5, 1)}}));
        fktPerPNr(1010, 1);
        type("name", QStringLiteral("Brandt"));
        type("vorname", QStringLiteral("Willy"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        personal::nameLeft(form, QStringLiteral("vorname"));
        // Message 0 is the hint and message 1 the copy offer.
        EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Daten von Mitarbeiter 1001 (1) übernehmen?"));

        // Copied and shown again.
        EXPECT_EQ(column("tblPers", "ort", 1010).toString(), QStringLiteral("Köln"));
        EXPECT_EQ(column("tblPers", "IBAN", 1010).toString(), QStringLiteral("DE02120300000000202051"));
        EXPECT_EQ(column("tblPers", "stdlohn", 1010).toDouble(), 14.25);
        EXPECT_EQ(column("tblPers", "geb", 1010).toDate(), QDate(1970, 12, 18));
        EXPECT_EQ(shown("ort"), QStringLiteral("Köln"));
        EXPECT_EQ(shown("geb"), QStringLiteral("18.12.1970"));
        // The employment stays the new one's.
        EXPECT_EQ(column("tblPers", "ein", 1010).toDate(), QDate(2024, 5, 1));
        for (const char *own : {"aus", "probe", "KndGrund"})
            EXPECT_TRUE(column("tblPers", own, 1010).isNull()) << own;
        // The flags are reset to 0 rather than copied.
        EXPECT_EQ(column("tblPers", "flgE01", 1010).toInt(), 0);
        EXPECT_EQ(column("tblPers", "flgA03", 1010).toInt(), 0);
        EXPECT_EQ(column("tblPers", "zweitb", 1010).toString(), QString::fromLatin1(expected));
        // The source keeps everything.
        EXPECT_EQ(column("tblPers", "zweitb", 1001).toString(), QStringLiteral("7"));
        EXPECT_EQ(column("tblPers", "persnr", 1001).toInt(), 1001);
    }
}

TEST_P(NameCheck, ApplicantsAndClientsCopyWithoutACounter)
{
    // The same copy for applicants and clients, with the word that names each kind in the offer.
    for (const auto &[kind, table, word] : {std::tuple{1, "tblBew", "Bewerber"}, std::tuple{2, "tblKlienten", "Klient"}}) {
        SCOPED_TRACE(table);
        fktPerBewSwitch(static_cast<quint8>(kind));
        person(table, 50000, {{QStringLiteral("name"), QStringLiteral("Roth")},
                              {QStringLiteral("vorname"), QStringLiteral("Ida")},
                              {QStringLiteral("tel"), QStringLiteral("0221 1234")}});
        person(table, 50003, unnamed());
        fktPerPNr(50003, 1);
        type("name", QStringLiteral("Roth"));
        type("vorname", QStringLiteral("Ida"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        personal::nameLeft(form, QStringLiteral("name"));
        EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Daten von %1 50000 (1) übernehmen?").arg(QLatin1String(word)));
        EXPECT_EQ(column(table, "tel", 50003).toString(), QStringLiteral("0221 1234"));
        // Applicants and clients get no earlier-employment counter.
        EXPECT_TRUE(column(table, "zweitb", 50003).isNull());
        // The copy is written into the kind's own table only; no tblPers row comes into being for
        // 50003.
        EXPECT_EQ(column("tblPers", "tel", 50003).isValid(), false);
    }
}

TEST_P(NameCheck, AFailingCounterUndoesTheCopy)
{
    employee(1001, {{QStringLiteral("name"), QStringLiteral("Kurz")},
                    {QStringLiteral("vorname"), QStringLiteral("Eva")},
                    {QStringLiteral("ort"), QStringLiteral("Bonn")}});
    employee(1010, unnamed({{QStringLiteral("zweitb"), QStringLiteral("2")}}));
    fktPerPNr(1010, 1);
    type("name", QStringLiteral("Kurz"));
    type("vorname", QStringLiteral("Eva"));
    // The counter cannot be written: the write after the copy fails.
    const bool pg = db::engineOf(conn) == db::Engine::PostgreSQL;
    db::exec(conn, pg ? QStringLiteral("CREATE FUNCTION zy.nocount() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$ BEGIN IF NEW.zweitb IS DISTINCT FROM OLD.zweitb THEN "
                                       "RAISE EXCEPTION 'gesperrt'; END IF; RETURN NEW; END $$")
                      : QStringLiteral("CREATE TRIGGER Zy.nocount BEFORE UPDATE OF zweitb ON tblPers "
                                       "WHEN NEW.zweitb IS NOT OLD.zweitb BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    if (pg)
        db::exec(conn, QStringLiteral("CREATE TRIGGER nocount BEFORE UPDATE ON zy.tblPers FOR EACH ROW "
                                      "EXECUTE FUNCTION zy.nocount()"));
    prompts.answer(MsgResult::Yes); // copy
    // The second answer declines the offer that follows the error message.
    prompts.answer(MsgResult::No);  // no support mail
    personal::nameLeft(form, QStringLiteral("name"));
    // The copy and the counter write succeed or fail together: ort is empty again and zweitb is
    // still 2.
    EXPECT_TRUE(column("tblPers", "ort", 1010).isNull()) << "the copy is rolled back";
    EXPECT_EQ(column("tblPers", "zweitb", 1010).toString(), QStringLiteral("2"));
    // Message 2 is the error, after the hint and the copy offer; it must name fktPerNameCheck and
    // carry 19831.
    const QString failure = prompts.texts().value(2);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("FEHLER in fktPerNameCheck:"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("19831"))) << failure.toStdString();
    EXPECT_EQ(shown("name"), QStringLiteral("Kurz")) << "the control keeps its text";
}

// Two workstations: the copy goes into the new person only while it holds what the window
// read. Written there while the question is open, it stays as written: the clerk is told,
// the person read again with the names typed over it; deleted there, it is said so.
TEST_P(NameCheck, TheCopyIntoAPersonChangedElsewhereIsRefused)
{
    // A second connection stands in for the other workstation.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere;
        QString said;
        int rows;
        // said is the last message expected; rows is the number of 1010 rows left; ort is the
        // value the target holds afterwards.
        const char *ort; // stored in the new person afterwards; nullptr: none
    } cases[] = {
        {"written there", "UPDATE Zy.tblPers SET ort = 'Jena' WHERE persnr = 1010", test::rowChangedElsewhere(), 1, "Jena"},
        {"deleted there", "DELETE FROM Zy.tblPers WHERE persnr = 1010", rowDeletedElsewhere(), 0, nullptr},
        {"the person to copy from deleted there", "DELETE FROM Zy.tblPers WHERE persnr = 1001",
         QStringLiteral("Der Mitarbeiter 1001.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurden keine "
                        "Daten übernommen."),
         1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(1001, {{QStringLiteral("name"), QStringLiteral("Kurz")},
                        {QStringLiteral("vorname"), QStringLiteral("Eva")},
                        {QStringLiteral("ort"), QStringLiteral("Bonn")}});
        employee(1010, unnamed());
        fktPerPNr(1010, 1);
        type("name", QStringLiteral("Kurz"));
        type("vorname", QStringLiteral("Eva"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        {
            // The statement runs while the copy question is open, i.e. after the window read 1010
            // and before the copy is written.
            test::WhileAsked meanwhile(prompts, [&] { db::exec(other, QString::fromLatin1(c.elsewhere)); });
            personal::nameLeft(form, QStringLiteral("name"));
        }
        EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Daten von Mitarbeiter 1001 (1) übernehmen?"));
        EXPECT_EQ(prompts.texts().value(prompts.texts().size() - 1), c.said);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = 1010")).toInt(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(column("tblPers", "ort", 1010).toString(), QString::fromLatin1(c.ort)) << "not copied over";
            // The typed names are not stored either; they stay in the form only.
            EXPECT_TRUE(column("tblPers", "name", 1010).isNull());
            // A refused copy raises no counter.
            EXPECT_TRUE(column("tblPers", "zweitb", 1010).isNull()) << "no earlier employment counted";
            EXPECT_EQ(shown("ort"), QString::fromLatin1(c.ort)) << "as stored";
        }
        EXPECT_EQ(shown("name"), QStringLiteral("Kurz"));
        EXPECT_EQ(shown("vorname"), QStringLiteral("Eva"));
        // Drops the typed names so the reload of the next case starts clean.
        personal::letEditsGo();
    }
}

TEST_P(NameCheck, TheETINFollowsTheNameFields)
{
    // fktPerETIN must give the same value as an Etin built from the three parts.
    EXPECT_EQ(fktPerETIN(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("01.02.1980")),
              [] {
                  Etin e;
                  e.setSurname(QStringLiteral("Müller"));
                  e.setFirstName(QStringLiteral("Hans"));
                  e.setBirthDate(QStringLiteral("01.02.1980"));
                  return e.value();
              }());
    // A QDate and a date string without leading zeros give the same number, so the string is read
    // as a date, not used as text.
    EXPECT_EQ(fktPerETIN(QStringLiteral("Müller"), QStringLiteral("Hans"), QDate(1980, 2, 1)),
              fktPerETIN(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("1.2.1980")));
    // Any empty part, or an impossible date such as 31.02, gives an empty string.
    for (const auto &[name, vorname, geb] :
         {std::tuple{"", "Hans", "01.02.1980"}, std::tuple{"Müller", "", "01.02.1980"},
          std::tuple{"Müller", "Hans", ""}, std::tuple{"Müller", "Hans", "31.02.1980"}})
        EXPECT_EQ(fktPerETIN(QString::fromUtf8(name), QString::fromUtf8(vorname), QString::fromUtf8(geb)), QString())
            << name << "/" << vorname << "/" << geb;

    employee(1001, {{QStringLiteral("name"), QStringLiteral("Lang")},
                    {QStringLiteral("vorname"), QStringLiteral("Ute")},
                    {QStringLiteral("geb"), QDate(1975, 4, 9)}});
    const QString lang = fktPerETIN(QStringLiteral("Lang"), QStringLiteral("Ute"), QDate(1975, 4, 9));
    // The computed number has 14 characters.
    ASSERT_EQ(lang.size(), 14);
    const struct {
        const char *label;
        QString before;
        std::optional<MsgResult> answer; // nullopt: no question
        QString after;
    } cases[] = {
        {"empty takes it", QString(), std::nullopt, lang},
        {"the same stays, unasked", lang, std::nullopt, lang},
        {"another is kept on No", QStringLiteral("HANDGETIPPT"), MsgResult::No, QStringLiteral("HANDGETIPPT")},
        {"another is overwritten on Yes", QStringLiteral("HANDGETIPPT"), MsgResult::Yes, lang},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        personal::letEditsGo(); // what the case before typed
        fktPerPNr(1001, 1);
        type("eTIN", c.before);
        prompts.messages.clear();
        if (c.answer)
            prompts.answer(*c.answer);
        personal::nameLeft(form, QStringLiteral("name"));
        EXPECT_EQ(prompts.texts(),
                  c.answer ? QStringList{QStringLiteral("Soll die eTIN überschrieben werden?")} : QStringList());
        EXPECT_EQ(shown("eTIN"), c.after);
    }
    // Leaving the surname without a number still computes it; the first name does nothing then.
    fktAllFormClear(form);
    type("name", QStringLiteral("Lang"));
    type("vorname", QStringLiteral("Ute"));
    type("geb", QStringLiteral("09.04.1975"));
    personal::nameLeft(form, QStringLiteral("vorname"));
    EXPECT_EQ(shown("eTIN"), QString());
    personal::nameLeft(form, QStringLiteral("name"));
    EXPECT_EQ(shown("eTIN"), lang);
}

// Runs every NameCheck test once per engine from test::engines, each instance named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, NameCheck, testing::ValuesIn(test::engines()), test::engineName);
