#pragma once
#include "common/protokoll/servicewindows.h"
#include "demo/demo.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/paydata/tests/paydatafixture.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "testsupport/prompts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSqlQuery>

// The master-record window set up on a fresh database, in branch 1 and tariff area "W",
// for user 7 on 15.05.2024. Helpers of the pay data tests write tariffs, persons and
// history entries.
class EditTest : public PayDataTest {
protected:
    void SetUp() override
    {
        unloadWindows();
        zy::personnel().reset();
        PayDataTest::SetUp();
        zy::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
        allg.setMandant(1);
        allg.setUSRIDX(7);
        zy::personnel().bolPersReady = true;
        zy::fktPerFormLoad();
        form = zy::frmPersonal::loaded();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        zy::personal::setBeforeCreationHook({});
        PayDataTest::TearDown();
        unloadWindows();
        zy::personnel().reset();
    }
    static void unloadWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // A demo office of one branch, and the kinds with their person tables.
    void demoOffice(int employees, int applicants, int clients)
    {
        zy::demo::DemoOptions o;
        o.employees = employees;
        o.applicants = applicants;
        o.clients = clients;
        o.branches = 1;
        zy::demo::fill(conn, o);
    }
    struct KindTable {
        quint8 kind;
        const char *table;
    };
    static constexpr KindTable kKindTables[] = {{0, "tblPers"}, {1, "tblBew"}, {2, "tblKlienten"}};

    // Sets the window up anew, so that its catalogue lists show what the test wrote.
    void reopenWindow()
    {
        form->deleteLater();
        unloadWindows();
        zy::fktPerFormLoad();
        form = zy::frmPersonal::loaded();
        ASSERT_NE(form, nullptr);
    }

    // The text a control of the window shows.
    QString shown(const char *name) const
    {
        QWidget *w = form->control(QString::fromUtf8(name));
        if (auto *box = qobject_cast<zy::widgets::ZyTextBox *>(w))
            return box->text();
        if (auto *multi = qobject_cast<zy::widgets::ZyMultiLineTextBox *>(w))
            return multi->text();
        if (auto *list = qobject_cast<zy::widgets::ZyComboBox *>(w))
            return list->text();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    void type(const char *name, const QString &text)
    {
        QWidget *w = form->control(QString::fromUtf8(name));
        if (auto *box = qobject_cast<zy::widgets::ZyTextBox *>(w))
            box->setText(text);
        else if (auto *multi = qobject_cast<zy::widgets::ZyMultiLineTextBox *>(w))
            multi->setPlainText(text); // as the user types it
        else
            ADD_FAILURE() << "no text control " << name;
    }
    zy::widgets::ZyMultiColumnCombo *list(const char *name) const
    {
        return form->control<zy::widgets::ZyMultiColumnCombo>(QString::fromUtf8(name));
    }

    // Persons and history entries with the flags set as the system sets them (0, not
    // Null: a Null flag reads as an unticked box, which a save writes as 0).
    static QVariantMap flags()
    {
        QVariantMap v;
        for (const char *flag : {"Befristet", "Elternsch", "Pfaend", "Gleitzone", "Export", "GedrucktAV", "AZKtoJN"})
            v.insert(QString::fromLatin1(flag), 0);
        return v;
    }
    void person(const char *table, int persnr, const QVariantMap &over = {}, int fil = 1)
    {
        PayDataTest::person(table, persnr, merged(flags(), over), fil);
    }
    void employee(int persnr, const QVariantMap &over = {}, int fil = 1) { person("tblPers", persnr, over, fil); }
    qint64 history(int persnr, const QDate &from, const QVariantMap &over = {}, int fil = 1)
    {
        return PayDataTest::history(
            persnr, from, merged({{QStringLiteral("AZKtoJN"), 0}, {QStringLiteral("Elternsch"), 0}}, over), fil);
    }

    // One value of a row of the database.
    QVariant stored(const QString &sql, const QVariantList &values = {}) { return zy::db::scalar(conn, sql, values); }

    // Master tariff of branch 1 with the pay groups "EG 4" (wage earners, rates up to and
    // from 01.05.2024), "EG 5" (wage earners), "EG 2" (salaried) and "EG 1" (mini-jobs).
    void tariff()
    {
        const qint64 master = masterTariff(QDate(2020, 1, 1));
        eg4 = payGroup(master, {{QStringLiteral("TarName"), QStringLiteral("EG 4")}});
        rate(eg4, QDate(2024, 1, 1), QDate(2024, 4, 30), 15.0, 14.0, 14.5);
        rate(eg4, QDate(2024, 5, 1), QDate(), 15.5, 14.5, 15.0);
        eg5 = payGroup(master, {{QStringLiteral("TarName"), QStringLiteral("EG 5")},
                                {QStringLiteral("PLohn"), 16.25},
                                {QStringLiteral("GLohn"), 15.75}});
        eg2 = payGroup(master, {{QStringLiteral("TarName"), QStringLiteral("EG 2")},
                                {QStringLiteral("ttg"), QStringLiteral("G")},
                                {QStringLiteral("PLohn"), 3000.0},
                                {QStringLiteral("GLohn"), 2800.0},
                                {QStringLiteral("AZWoche"), 40.0}});
        eg1 = payGroup(master, {{QStringLiteral("TarName"), QStringLiteral("EG 1")},
                                {QStringLiteral("ttg"), QStringLiteral("A")},
                                {QStringLiteral("PLohn"), 12.5},
                                {QStringLiteral("GLohn"), 12.0}});
    }

    QString logText() const
    {
        zy::frmProtokoll *log = zy::frmProtokoll::loaded();
        return log ? log->logText() : QString();
    }

    // What the clerk is told whose save met the record deleted at another workstation,
    // and whose delete met the row changed or deleted there.
    static QString rowDeletedElsewhere() { return zy::test::rowDeletedElsewhere(); }
    static QString notDeletedChangedElsewhere() { return zy::test::rowChangedNotDeleted(); }
    static QString goneElsewhere()
    {
        return QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    }

    zy::frmPersonal *form = nullptr;
    qint64 eg4 = 0, eg5 = 0, eg2 = 0, eg1 = 0;
};

// Answers the prompts through the scripted ones, and runs an action of the test when a
// given question comes (the moment the action takes place, for instance another
// workstation writing, or a second call while the first one waits).
class PromptAction final : public zy::PromptHandler {
public:
    PromptAction(const QString &question, std::function<void()> action)
        : m_question(question), m_action(std::move(action)), m_previous(zy::Prompt::handler())
    {
        zy::Prompt::setHandler(this);
    }
    ~PromptAction() override { zy::Prompt::setHandler(m_previous); }

    zy::MsgResult message(const zy::MsgRequest &request) override
    {
        if (request.text == m_question && m_action) {
            auto action = std::move(m_action);
            m_action = nullptr;
            action();
        }
        return m_previous->message(request);
    }
    std::optional<QString> input(const zy::InputRequest &request) override { return m_previous->input(request); }
    QString fileDialog(const zy::FileDialogRequest &request) override { return m_previous->fileDialog(request); }

private:
    QString m_question;
    std::function<void()> m_action;
    zy::PromptHandler *m_previous;
};
