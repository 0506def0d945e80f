#include "editfixture.h"

#include "common/forms/periods.h"
#include "platform/pendingedits.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"

#include <gtest/gtest.h>
#include <map>

using namespace zy;

class RecordPeriods : public EditTest {
protected:
    QVariant personValue(const char *column)
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPers WHERE persnr = 4711 AND Fil = 1").arg(QLatin1String(column)));
    }
};

// An end of the employment or of a fixed term put before its start stops the save, naming
// both fields: nothing of the record is written and the days stay for correcting; in
// order, the record is saved whole.
TEST_P(RecordPeriods, AnEndBeforeItsStartStopsTheSave)
{
    const struct {
        const char *field;
        QDate typed;
        const char *refusal; // nullptr: saved
    } cases[] = {
        {"aus", QDate(1930, 1, 1), "Das Datum im Feld 'Austrittsdatum' liegt vor dem Datum im Feld 'Eintrittsdatum'."},
        {"aus", QDate(2026, 11, 30), "Das Datum im Feld 'Austrittsdatum' liegt vor dem Datum im Feld 'Eintrittsdatum'."},
        {"BefristetBis", QDate(2026, 6, 30), "Das Datum im Feld '1. Befristung' liegt vor dem Datum im Feld 'Eintrittsdatum'."},
        {"BefristetBis2", QDate(2027, 5, 31), "Das Datum im Feld '2. Befristung' liegt vor dem Datum im Feld '1. Befristung'."},
        {"probe", QDate(2026, 11, 30), "Das Datum im Feld 'Probezeit bis' liegt vor dem Datum im Feld 'Eintrittsdatum'."},
        {"probe", QDate(2019, 1, 1), "Das Datum im Feld 'Probezeit bis' liegt vor dem Datum im Feld 'Eintrittsdatum'."},
        {"aus", QDate(2026, 12, 1), nullptr},
        {"probe", QDate(2026, 12, 1), nullptr},
        {"BefristetBis2", QDate(2027, 12, 31), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toString(Qt::ISODate).toStdString());
        employee(4711, {{QStringLiteral("name"), QStringLiteral("Alt")}, {QStringLiteral("ein"), QDate(2026, 12, 1)},
                        {QStringLiteral("BefristetBis"), QDate(2027, 6, 30)}});
        personal::letEditsGo(); // what the case before typed
        fktPerPNr(4711, 1);
        type("name", QStringLiteral("Neu"));
        auto *picker = form->control<widgets::ZyDatePicker>(QString::fromLatin1(c.field));
        ASSERT_NE(picker, nullptr);
        picker->setCurrentDate(c.typed);
        prompts.messages.clear();
        fktPerSpeichern(4711, 1, 2);
        const QVariant stored = personValue(c.field);
        if (c.refusal) {
            EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.refusal) + QStringLiteral(
                                                       "\rDer Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
            EXPECT_EQ(personValue("name").toString(), QStringLiteral("Alt")) << "nothing of the record is written";
            EXPECT_EQ(db::dateOf(personValue("ein")), QDate(2026, 12, 1)) << "nothing swapped";
            EXPECT_EQ(db::dateOf(stored), qstrcmp(c.field, "BefristetBis") == 0 ? QDate(2027, 6, 30) : QDate());
            EXPECT_EQ(picker->currentDate(), c.typed) << "the day stays for correcting";
            // The program end asks, the save is refused again, and the window stays.
            prompts.answer(MsgResult::Yes);
            EXPECT_FALSE(settleAllPendingEdits());
        } else {
            EXPECT_FALSE(prompts.texts().join(u'|').contains(QStringLiteral("liegt vor"))) << prompts.texts().join(u'|').toStdString();
            EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neu"));
            EXPECT_EQ(db::dateOf(stored), c.typed);
        }
        prompts.messages.clear();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

// Every day the window lets a clerk type is either the end of a period, listed with the day
// that starts it for each of the three person tables, or a day of its own: a date field
// added to the window has to be placed here.
TEST_P(RecordPeriods, EveryEndTypedInTheWindowIsAListedPeriod)
{
    const std::map<QString, QString> startOf{
        {QStringLiteral("aus"), QStringLiteral("ein")},
        {QStringLiteral("probe"), QStringLiteral("ein")},
        {QStringLiteral("BefristetBis"), QStringLiteral("ein")},
        {QStringLiteral("BefristetBis2"), QStringLiteral("BefristetBis")},
        {QStringLiteral("BefristetBis3"), QStringLiteral("BefristetBis2")},
        {QStringLiteral("BefristetBis4"), QStringLiteral("BefristetBis3")},
        {QStringLiteral("BefristetBis5"), QStringLiteral("BefristetBis4")},
    };
    const QStringList alone{QStringLiteral("ein"), QStringLiteral("GekAm")};
    QStringList seen;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const QString tag = widgets::controlTag(w);
        if (tag != QLatin1String("DBDateP"))
            continue;
        const QString name = w->objectName();
        seen << name;
        const auto start = startOf.find(name);
        if (start == startOf.end()) {
            EXPECT_TRUE(alone.contains(name)) << "a date field neither ending a period nor placed alone: " << name.toStdString();
            continue;
        }
        for (const char *table : {"Zy.tblPers", "Zy.tblBew", "Zy.tblKlienten"}) {
            bool listed = false;
            for (const Period *p : periodsOf(QString::fromLatin1(table), name))
                listed = listed || (p->to == name && p->from == start->second);
            EXPECT_TRUE(listed) << table << ": " << start->second.toStdString() << " to " << name.toStdString();
        }
    }
    for (const auto &[end, start] : startOf)
        EXPECT_TRUE(seen.contains(end)) << end.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordPeriods, testing::ValuesIn(test::engines()), test::engineName);
