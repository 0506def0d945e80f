/*
 * Tests the tariff handlers of the person window on each database engine: a change of pay type, a
 * chosen pay group, the binding box and the job-share calculation. Each test stores employees with
 * chosen columns, loads one with fktPerPNr, drives the controls as a user would, then checks the
 * stored person row, the shown fields and the prompt texts. Answers to questions are queued in the
 * fixture's prompts beforehand. Its recorded messages are cleared before each case, so a case
 * compares only its own texts.
 */
#include "editfixture.h"

#include "platform/olecolor.h"
#include "platform/variant.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace zy;

class TariffHandlers : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Runs after the base setup, so every test here starts from the base fixture plus what
        // tariff() adds.
        tariff();
    }
    // The user picks a pay type in ttg.
    void pickPayType(const char *type)
    {
        auto *ttg = form->control<widgets::ZyComboBox>(QStringLiteral("ttg"));
        ttg->setText(QString::fromLatin1(type));
        // A text that matches no entry leaves the index below zero; the assertion then stops the
        // helper before activated is emitted.
        ASSERT_GE(ttg->listIndex(), 0) << type;
        // The handler is reached through activated with the current index, as after a pick by the
        // user.
        emit ttg->activated(ttg->listIndex());
    }
    // The Base colour is the background that the handlers highlight and reset.
    QColor background(const char *name) const { return form->control(QString::fromLatin1(name))->palette().color(QPalette::Base); }
    QVariant personValue(const char *column, int persnr)
    {
        // Reads the stored row of branch 1, so it shows what was saved, not what the window shows;
        // the column name is put into the SQL text and the number is bound.
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPers WHERE persnr=? AND Fil=1").arg(QLatin1String(column)),
                      {persnr});
    }
    QVariantMap boundTo(qint64 group) const
    {
        // Column overrides for employee(): bound to the given group, with TarSN 1.
        return {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), group}, {QStringLiteral("TarSN"), 1}};
    }
};

// Picking the stored pay type changes nothing; another one is saved, and a bound person
// gets the groups of the new type at today, none selected, the list highlighted.
TEST_P(TariffHandlers, PayTypeChange)
{
    const struct {
        const char *name;
        int persnr;
        bool bound;
        const char *picked;
        bool saved;
        QStringList groups; // TarDD after the change
        bool highlighted;
    } cases[] = {
        {"same", 50, true, "L", false, {QStringLiteral("EG 4"), QStringLiteral("EG 5")}, false},
        {"bound", 51, true, "G", true, {QStringLiteral("EG 2")}, true},
        {"unbound", 52, false, "G", true, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        employee(c.persnr, c.bound ? boundTo(eg4) : QVariantMap{});
        fktPerPNr(c.persnr, 1);
        prompts.messages.clear();
        pickPayType(c.picked);
        // The stored pay type stays "L" unless the pick was saved, as the "same" case shows.
        EXPECT_EQ(personValue("ttg", c.persnr).toString(), QString::fromLatin1(c.saved ? c.picked : "L"));
        // A null change-user column means that nothing was written for the person.
        EXPECT_EQ(personValue("WhoChngUSRIDX", c.persnr).isNull(), !c.saved);
        if (c.bound) {
            QStringList groups;
            for (int r = 0; r < list("TarDD")->listCount(); ++r)
                groups << list("TarDD")->listItemText(r, 1);
            EXPECT_EQ(groups, c.groups);
        }
        EXPECT_EQ(prompts.texts(), c.highlighted ? QStringList{QStringLiteral("Bitte passen Sie die Entgeltgruppe an!")}
                                                 : QStringList());
        // The list is highlighted only when a bound person got a new type's groups.
        EXPECT_EQ(background("TarDD") == oleColor(0xD3BAFE), c.highlighted);
        if (c.highlighted) {
            EXPECT_EQ(list("TarDD")->listIndex(), -1);
            EXPECT_EQ(list("TarDD")->listItemText(0, 2), QStringLiteral("3000")) << "the refill formats like the load";
            // Leaving the list takes the highlight off again.
            personal::payGroupListLeft(form);
            EXPECT_EQ(background("TarDD"), oleColor(0xFFFFFF));
        }
    }
}

// A chosen group copies its productive pay (second column) into the productive field
// and its base pay (third column) into the base field of the pay type.
TEST_P(TariffHandlers, ChosenGroupCopiesItsPayInColumnOrder)
{
    const struct {
        int persnr;
        const char *ttg;
        qint64 group;
        const char *base;
        const char *productive;
        const char *baseValue;
        const char *productiveValue;
    } cases[] = {{60, "L", eg4, "stdlohn", "PLohn", "15,75", "16,25"}, {61, "G", eg2, "gehalt", "PGehalt", "2800", "3000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ttg);
        QVariantMap over = boundTo(c.group);
        over.insert(QStringLiteral("ttg"), QString::fromLatin1(c.ttg));
        employee(c.persnr, over);
        fktPerPNr(c.persnr, 1);
        auto *groups = list("TarDD");
        const int row = c.group == eg4 ? 1 : 0; // EG 5 for wage earners, EG 2 for salaried
        // The header captions tie the copy to column order: column 2 is the productive pay, column
        // 3 the base pay.
        EXPECT_EQ(groups->columnHeaderCaption(2), QStringLiteral("Produktivlohn"));
        EXPECT_EQ(groups->columnHeaderCaption(3), QStringLiteral("Grundlohn"));
        groups->setListIndex(row);
        emit groups->activated(row);
        EXPECT_EQ(shown(c.base), QString::fromLatin1(c.baseValue));
        EXPECT_EQ(shown(c.productive), QString::fromLatin1(c.productiveValue));
        personal::letEditsGo(); // the next person is loaded without saving these
    }
}

// Releasing the mouse over the binding box enables or disables the pay-group list at once.
TEST_P(TariffHandlers, BindingBoxSwitchesThePayGroupList)
{
    employee(70, boundTo(eg4));
    fktPerPNr(70, 1);
    auto *binding = form->control<QAbstractButton>(QStringLiteral("TarBindung"));
    // A bound person's list starts enabled, so each click must flip it.
    ASSERT_TRUE(list("TarDD")->isEnabled());
    binding->click();
    EXPECT_FALSE(list("TarDD")->isEnabled());
    binding->click();
    EXPECT_TRUE(list("TarDD")->isEnabled());
    // The box only switches the list; the stored binding is still 1.
    EXPECT_EQ(personValue("TarBindung", 70).toInt(), 1) << "nothing is saved";
}

// The job share from the monthly hours and the tariff's target hours.
TEST_P(TariffHandlers, JobShare)
{
    // The expected shares fit the hours divided by the mean of the non-zero targets: 140 / 150.5 ≈
    // 93.0 here, and 120 / 160 = 75.0 for the group with one target.
    const qint64 targets = payGroup(masterTariff(QDate(2020, 1, 1)),
                                    {{QStringLiteral("TarName"), QStringLiteral("EG 9")},
                                     {QStringLiteral("AZSollMonat20"), 140.0}, {QStringLiteral("AZSollMonat21"), 147.0},
                                     {QStringLiteral("AZSollMonat22"), 154.0}, {QStringLiteral("AZSollMonat23"), 161.0}});
    const qint64 one = payGroup(masterTariff(QDate(2020, 1, 1)),
                                {{QStringLiteral("TarName"), QStringLiteral("EG 8")}, {QStringLiteral("AZSollMonat20"), 0.0},
                                 {QStringLiteral("AZSollMonat21"), 0.0}, {QStringLiteral("AZSollMonat22"), 160.0},
                                 {QStringLiteral("AZSollMonat23"), 0.0}});
    // Every target is zero, so there are no monthly hours to compute from.
    const qint64 none = payGroup(masterTariff(QDate(2020, 1, 1)),
                                 {{QStringLiteral("TarName"), QStringLiteral("EG 0")}, {QStringLiteral("AZSollMonat20"), 0.0},
                                  {QStringLiteral("AZSollMonat21"), 0.0}, {QStringLiteral("AZSollMonat22"), 0.0},
                                  {QStringLiteral("AZSollMonat23"), 0.0}});
    employee(80, boundTo(targets));
    employee(81, boundTo(one));
    // No overrides, so this person has no tariff binding.
    employee(82);
    employee(83, boundTo(none));
    const struct {
        const char *name;
        int persnr;
        const char *std;
        // No answer means the case asks no question.
        std::optional<MsgResult> answer;
        // -1 is expected whenever the share is declined or cannot be computed.
        float result;
        QStringList messages;
    } cases[] = {
        {"93,0", 80, "140", MsgResult::Yes, 93.0f,
         {QStringLiteral("Die Stelle ist 93,0%.\rSoll dieser Wert übernommen werden?")}},
        {"declined", 80, "140", MsgResult::No, -1.0f,
         {QStringLiteral("Die Stelle ist 93,0%.\rSoll dieser Wert übernommen werden?")}},
        {"one target", 81, "120", MsgResult::Yes, 75.0f,
         {QStringLiteral("Die Stelle ist 75,0%.\rSoll dieser Wert übernommen werden?")}},
        {"unbound", 82, "140", std::nullopt, -1.0f,
         {QStringLiteral("Stellenberechnung nicht möglich, da keine Tarifbindung!")}},
        {"no targets", 83, "140", std::nullopt, -1.0f,
         {QStringLiteral("Stellenberechnung nicht möglich, da tarifliche Monatsarbeitszeiten nicht definiert!")}},
        {"not numeric", 80, "viel", std::nullopt, -1.0f, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.messages.clear();
        // An answer is queued only for cases that ask, so none is left over for a later case.
        if (c.answer)
            prompts.answer(*c.answer);
        EXPECT_FLOAT_EQ(fktPerStelleBerechnen(c.persnr, 1, QString::fromLatin1(c.std)), c.result);
        EXPECT_EQ(prompts.texts(), c.messages);
    }

    // The button writes an accepted share in percent.
    fktPerPNr(80, 1);
    type("std", QStringLiteral("140"));
    // A known share before the click shows that a declined answer leaves the field unchanged.
    type("BeschAnt", QStringLiteral("100,0 %"));
    prompts.answer(MsgResult::No);
    form->findChild<QAbstractButton *>(QStringLiteral("ctlStelleCalc"))->click();
    EXPECT_EQ(shown("BeschAnt"), QStringLiteral("100,0 %")) << "declined";
    prompts.answer(MsgResult::Yes);
    form->findChild<QAbstractButton *>(QStringLiteral("ctlStelleCalc"))->click();
    EXPECT_EQ(shown("BeschAnt"), QStringLiteral("93,0 %"));
    // Every queued answer must have been taken by a question.
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Each test of the suite runs once per engine that test::engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, TariffHandlers, testing::ValuesIn(test::engines()), test::engineName);
