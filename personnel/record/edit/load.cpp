#include "common/forms/formframework.h"
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/documents.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/figures/figures.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/paydata/values.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zy {

namespace {

using widgets::ZyComboBox;
using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

// The session cache's entry of the health insurers' short names.

// The tariff area of the pay group, read with the part that names the group.
constexpr const char *kAreaColumn = "zyTarGebiet";

constexpr QColor kRed(255, 0, 0);
constexpr QColor kBlue(0, 0, 255);

bool &loadGuard()
{
    static bool running = false;
    return running;
}

// Holds the load guard for one load; every exit releases it.
class GuardHold {
public:
    GuardHold() { loadGuard() = true; }
    ~GuardHold() { release(); }
    void release() { loadGuard() = false; }
};

QString cellText(const QVariant &v)
{
    return vb::hasValue(v) ? vb::toString(v) : QString();
}

bool isNonZero(const QVariant &v)
{
    return vb::isNumeric(v) && vb::toDouble(v) != 0;
}

using personal::sameKey;

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

// The log window's text, to notice what the pay data appended.
QString logText()
{
    frmProtokoll *log = frmProtokoll::loaded();
    return log ? log->logText() : QString();
}

// A column of a row read, Null when the row lacks it or holds Null.
using personal::column;

QString fixedPartSql(const PersonKindTraits &kind)
{
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(QLatin1String(kind.fixedView1));
    // Applicants and clients have their pay group in the fixed part.
    if (kind.kind == 0)
        return sql;
    return QStringLiteral("SELECT v.*, t.TarGebiet AS %2 FROM %1 v LEFT JOIN Zy.tblTarife t ON (t.TarID = v.TarID) AND "
                          "(t.SN = v.TarSN) WHERE (v.persnr=?) AND (v.Fil=?);")
        .arg(QLatin1String(kind.fixedView1), QLatin1String(kAreaColumn));
}

// The variable part of an employee with the tariff area of its pay group.
QString variablePartSql(const QString &view, const QString &where)
{
    return QStringLiteral("SELECT v.*, t.TarGebiet AS %3 FROM %1 v LEFT JOIN Zy.tblTarife t ON (t.TarID = v.TarID) AND "
                          "(t.SN = v.TarSN) WHERE %2;")
        .arg(view, where, QLatin1String(kAreaColumn));
}

// The history entries of an employee, latest first, as the history list shows them.
struct HistoryEntry {
    QVariant id;
    QVariant sn;
    QDate from;
    QVariant period;
};
QList<HistoryEntry> readHistory(const QSqlDatabase &db, qint32 persnr, qint32 fil, QString &sql)
{
    // The view is named without owner.
    sql = QStringLiteral("SELECT * FROM qryPerStammSel WHERE (persnr=?) AND (Fil=?) ORDER BY GDatum DESC;");
    db::Result q = db::exec(db, sql, {persnr, fil});
    QList<HistoryEntry> entries;
    while (q.next())
        entries << HistoryEntry{db::value(q, 0), db::value(q, 1), paydata::dateOf(db::value(q, 2)), db::value(q, 3)};
    return entries;
}

// The history entry valid in the load date's month: (PHistID, SN), or nullopt.
struct HistoryKey {
    QVariant id;
    QVariant sn;
};
std::optional<HistoryKey> currentEntry(const QList<HistoryEntry> &latestFirst, const QDate &monthStart)
{
    for (const HistoryEntry &e : latestFirst)
        if (e.from.isValid() && e.from <= monthStart)
            return HistoryKey{e.id, e.sn};
    return std::nullopt;
}

// The history chooser ctlPHist: "Zeitraum" and the hidden keys, the current entry selected.
void fillHistoryList(frmPersonal *form, const QList<HistoryEntry> &entries, const std::optional<HistoryKey> &current)
{
    auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    list->clearList();
    list->setColumns(3);
    list->setColumnHeaderCaption(1, QStringLiteral("Zeitraum"));
    list->setColumnHeaderCaption(2, QStringLiteral("PHistID"));
    list->setColumnHeaderCaption(3, QStringLiteral("SN"));
    list->setColumnWidth(1, 100);
    list->setColumnWidth(2, 0);
    list->setColumnWidth(3, 0);
    list->setTextColumn(1);
    int selected = -1;
    int row = 0;
    for (const HistoryEntry &e : entries) {
        list->addRow({cellText(e.period), cellText(e.id), cellText(e.sn)}, {e.period, e.id, e.sn});
        if (selected < 0 && current && sameKey(e.id, current->id) && sameKey(e.sn, current->sn))
            selected = row;
        ++row;
    }
    list->setListIndex(selected);
}

// History entries that begin after the exit date go to the process log, earliest first.
bool logEntriesAfterExit(const QList<HistoryEntry> &latestFirst, const QDate &exit)
{
    if (!exit.isValid())
        return false;
    bool logged = false;
    for (auto e = latestFirst.crbegin(); e != latestFirst.crend(); ++e) {
        if (!e->from.isValid() || e->from <= exit)
            continue;
        fktAllProtokoll(true, u("Ungültiger Eintrag in Historie: ") + e->from.toString(QStringLiteral("dd.MM.yyyy")));
        logged = true;
    }
    if (logged)
        fktAllProtokoll(true, u("Bitte löschen Sie Historieneinträge mit Gültigkeit nach dem Austrittsdatum!"));
    return logged;
}

struct Lock {
    std::optional<bool> on; // nullopt: the enabled state stays
    bool locked;
};

} // namespace

// Locking of the pay fields by pay type and tariff binding; another pay type changes nothing.
void personal::lockPayFields(frmPersonal *form, const QString &ttg, bool bound)
{
    struct Rule {
        bool stdlohnLocked;
        Lock plohn, gehalt, pgehalt;
    };
    Rule rule;
    if (ttg == QLatin1String("L") || ttg == QLatin1String("A")) {
        if (bound)
            rule = {true, {true, true}, {false, false}, {false, false}};
        else
            rule = {false, {false, false}, {ttg == QLatin1String("A"), false}, {false, false}};
    } else if (ttg == QLatin1String("G")) {
        if (bound)
            rule = {true, {false, false}, {true, true}, {true, true}};
        else
            rule = {false, {false, false}, {true, false}, {false, false}};
    } else {
        return;
    }
    form->control<ZyTextBox>(QStringLiteral("stdlohn"))->setLocked(rule.stdlohnLocked);
    const std::pair<const char *, Lock> fields[] = {
        {"PLohn", rule.plohn}, {"gehalt", rule.gehalt}, {"PGehalt", rule.pgehalt}};
    for (const auto &[name, lock] : fields) {
        auto *box = form->control<ZyTextBox>(u(name));
        if (lock.on)
            box->setEnabled(*lock.on);
        box->setLocked(lock.locked);
    }
    // The pay group and the supplements are offered exactly to a person bound to the tariff.
    for (const char *name : {"TarDD", "TarZulage", "TarZulageUP"})
        form->control(u(name))->setEnabled(bound);
}

namespace personal {

QVariant column(const QSqlRecord &row, const char *name)
{
    const int i = row.indexOf(QString::fromLatin1(name));
    return i < 0 || row.isNull(i) ? vb::Null() : row.value(i);
}

bool sameKey(const QVariant &a, const QVariant &b)
{
    return vb::isNumeric(a) && vb::isNumeric(b) && vb::toDouble(a) == vb::toDouble(b);
}

void fillInsurerList(frmPersonal *form, const QSqlDatabase &db, bool fresh)
{
    // The insurers change seldom: a load takes the session's list; opening the list
    // reads it anew, so that one added at another workstation is offered.
    QHash<QString, QVariant> &cache = session().cache();
    auto cached = cache.constFind(QLatin1String(kInsurersCacheKey));
    if (fresh || cached == cache.cend()) {
        QStringList names;
        db::Result q = db::exec(db, QString::fromLatin1(kInsurersSql));
        while (q.next())
            names << cellText(db::value(q, 0));
        cached = cache.insert(QLatin1String(kInsurersCacheKey), names);
    }
    auto *insurers = form->control<ZyComboBox>(QStringLiteral("kk"));
    const QString shown = insurers->text();
    insurers->clearList();
    for (const QString &name : cached->toStringList())
        insurers->addListItem(name);
    insurers->setText(shown);
}

bool loadReplacesShown(const QVariant &persnr)
{
    // A negative number loads nobody: it only shows the number.
    return vb::isNumeric(persnr) && vb::toDouble(persnr) >= 0;
}

} // namespace personal

bool fktPerPNrRunning()
{
    return loadGuard();
}

namespace {

const QString kShownNow = QStringLiteral("Das Fenster zeigt jetzt diesen Datensatz.");

// The load of fktPerPNr. A person read again under the number shown who is not the one
// the window showed is named beside it, with `replacedNote`; `told` says whether it was.
void loadRecord(const QVariant &persnr, const QVariant &fil, std::optional<QVariant> date, const QString &replacedNote,
                bool *told)
{
    if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
        return;
    if (loadGuard())
        return;
    // Whoever asks for the load: what was typed is asked for before it is replaced.
    if (personal::loadReplacesShown(persnr) && !personal::settleShownRecord())
        return;
    const std::optional<ShownPerson> before = personal::shownPerson();
    std::optional<ShownPerson> replacedBy;
    GuardHold guard;
    const ActionScope action;
    int step = 9000;
    QString sql;
    bool showLog = false;
    try {
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        frmPersonal *form = frmPersonal::instance();
        form->control<ZyTextBox>(QStringLiteral("persnr_E"))->setText(QString::number(nr));
        form->control<ZyComboBox>(QStringLiteral("Fil"))->setText(QString::number(branch));

        step = 9001;
        QDate loadDate = date ? paydata::dateOf(*date) : QDate();
        if (!loadDate.isValid())
            loadDate = Clock::today();
        const QSqlDatabase db = session().ensureAdo();
        // A load that ends before the person is shown leaves the number shown, none
        // when nobody is.
        const auto keepShownNumber = [form] {
            const LoadedRecord &shown = personnel().loaded;
            if (auto *entry = form->control<ZyTextBox>(QStringLiteral("persnr_E")))
                entry->setText(shown.date.isValid() ? QString::number(shown.persnr) : QString());
        };
        if (nr < 0 || !kind)
            return;

        step = 9002;
        if (fktAllWaechter(kind->openRight, branch)) {
            keepShownNumber();
            return;
        }

        // The fixed part is read once: it tells whether the person exists and when it
        // left, fills the window and gives the vacation figures their columns.
        step = 9003;
        const bool employee = kind->kind == 0;
        const QVariantList key{nr, branch};
        const QString fixedSql = fixedPartSql(*kind);
        sql = fixedSql;
        QSqlRecord fixedRow = readStoredRow(db, sql, key);
        bool pastExit = false;
        if (!fixedRow.isEmpty()) {
            const ShownPerson now{static_cast<PersonKind>(kind->kind), nr, branch, column(fixedRow, "name"),
                                  column(fixedRow, "vorname")};
            if (before && before->hasKey(now.kind, nr, branch) && !before->isSame(now))
                replacedBy = now;
            const QDate exit = paydata::dateOf(column(fixedRow, "aus"));
            if (exit.isValid() && exit < loadDate) {
                loadDate = exit;
                pastExit = true;
            }
        }

        // A refused creation keeps what the window shows, and with it the record a save
        // writes to (or empties both); only a load that goes on forgets the record.
        step = 9010;
        if (fixedRow.isEmpty()) {
            if (!personal::creationDialogue(form, *kind, nr, branch, loadDate, sql, step)) {
                keepShownNumber();
                return;
            }
            sql = fixedSql;
            fixedRow = readStoredRow(db, sql, key);
        }
        personnel().loaded = {};

        step = 9020;
        sql.clear();
        // Nothing of the person shown before may stay in a field this person leaves empty.
        fktAllFormClear(form);
        const QString logBefore = logText();
        fktPerGetData(nr, branch, kind->kind, loadDate, 2);
        if (logText() != logBefore)
            showLog = true;

        // The lists and figures; for employees the history entries are checked and
        // listed amid them, after the benefit contracts.
        step = 9021;
        const QDate monthStart(loadDate.year(), loadDate.month(), 1);
        std::optional<HistoryKey> entry;
        bool historyDone = false;
        const auto historyStep = [&] {
            step = 9022;
            const QList<HistoryEntry> entries = readHistory(db, nr, branch, sql);
            if (logEntriesAfterExit(entries, paydata::dateOf(column(fixedRow, "aus"))))
                showLog = true;
            step = 9023;
            entry = currentEntry(entries, monthStart);
            fillHistoryList(form, entries, entry);
            historyDone = true;
            sql.clear();
            step = 9024;
        };
        sql.clear();
        const PerBruttoSchaetzung estimates =
            fktPerListenFuellen(*form, nr, branch, loadDate, employee ? std::function<void()>(historyStep) : nullptr);
        if (employee && !historyDone)
            historyStep();
        step = 9025;
        sql.clear();
        fktPerTermineFuellen(*form, nr, branch);

        step = 9030;
        sql = QString::fromLatin1(personal::kInsurersSql);
        for (const char *name : {"gemeinde", "fa", "bank", "kk"})
            form->control<ZyComboBox>(u(name))->clearList();
        personal::fillInsurerList(form, db, false);

        step = 9040;
        sql = fixedSql;
        fktAllFormFill(fixedRow, form, sql);
        const QString ttg = cellText(column(fixedRow, "ttg")).trimmed();
        // An empty pay type counts as wage earner.
        const QString payType = ttg.isEmpty() ? QStringLiteral("L") : ttg;

        // The variable part: the history entry or the person row of an employee; for
        // applicants and clients the fixed row, which the window shows already.
        step = 9045;
        QSqlRecord variableRow = fixedRow;
        if (employee) {
            sql = entry ? variablePartSql(QStringLiteral("Zy.qryPerStammVar1"), QStringLiteral("(v.PHistID=?) AND (v.SN=?)"))
                        : variablePartSql(QStringLiteral("Zy.qryPerStammVar2"), QStringLiteral("(v.persnr=?) AND (v.Fil=?)"));
            variableRow = fktAllFormLoad(sql, form, entry ? QVariantList{entry->id, entry->sn} : key);
        }
        const auto *remarks = form->control<widgets::ZyMultiLineTextBox>(QStringLiteral("sachen"));
        personnel().loaded = LoadedRecord{nr, branch, loadDate, employee && entry ? entry->id : QVariant(),
                                          employee && entry ? entry->sn : QVariant(),
                                          remarks ? remarks->text() : QString(), std::nullopt};

        step = 9050;
        const QVariant groupId = column(variableRow, "TarID");
        const QVariant rowBinding = column(variableRow, "TarBindung");
        const QVariant groupSn = column(variableRow, "TarSN");
        // The tariff area of the row's pay group came with the row.
        QString area;
        if (vb::isNumeric(groupId))
            area = cellText(column(variableRow, kAreaColumn));
        if (area.isEmpty())
            area = session().tarifgebiet;

        step = 9055;
        sql = personal::payGroupsCall();
        const db::ProcResult groups = personal::payGroups(db, loadDate, payType, area, branch);
        personal::fillPayGroupList(form, groups);
        auto *groupList = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
        int selected = -1;
        for (int r = 0; r < groupList->listCount() && selected < 0; ++r)
            if (sameKey(groupList->listItemData(r, 4), groupId) && sameKey(groupList->listItemData(r, 5), groupSn))
                selected = r;
        if (selected < 0 && !employee && groupList->listCount() > 0)
            selected = 0;
        groupList->setListIndex(selected);
        if (groups.isEmpty() && isNonZero(rowBinding))
            fktAllMsg(QStringLiteral("Keine Entgeltgruppen vorhanden!"));

        step = 9060;
        const PersonDataRecord &pay = personDataRecord();
        const std::pair<const char *, float> payFields[] = {{"stdlohn", pay.GLohn},
                                                            {"PLohn", pay.PLohn},
                                                            {"gehalt", pay.GGehalt},
                                                            {"PGehalt", pay.PGehalt},
                                                            {"wostd", pay.AZWoche}};
        for (const auto &[name, value] : payFields)
            form->control<ZyTextBox>(u(name))->setText(twoDecimals(static_cast<double>(value)));
        for (const char *name : {"TarDD", "stdlohn", "PLohn", "gehalt", "PGehalt"})
            setTextColour(form->control(u(name)), pastExit ? kRed : kBlue);

        step = 9065;
        personal::lockPayFields(form, payType, pay.TarBindung);
        sql.clear();
        fktPerBruttoAnzeigen(*form, payType, estimates);

        step = 9070;
        sql = personal::payGroupsCall();
        const QString checkType = payType == QLatin1String("G") ? QStringLiteral("G") : QStringLiteral("L");
        const bool noGroups =
            checkType == payType ? groups.isEmpty() : personal::payGroups(db, loadDate, checkType, area, branch).isEmpty();
        if (noGroups) {
            fktAllProtokoll(true, u("Es sind keine gültigen Entgeltgruppen vorhanden.") + QStringLiteral("\r\n")
                                      + u("Sie müssen zunächst Entgeltgruppen für das Tätigkeitsmerkmal ") + checkType
                                      + u(" anlegen, bevor Sie den Mitarbeiter aufrufen können!"));
            showLog = true;
        }

        step = 9075;
        sql.clear();
        fktPerUrlaubAnzeigen(*form, nr, branch, fixedRow, loadDate);

        step = 9080;
        // The pay fields the load computed are part of what the record looks like.
        fktAllFormMarkShown(form);
        guard.release();
        fktPerPicLoad(form, nr, branch);
        if (showLog)
            fktAllProtokoll(false, QString());
        // Read again under its number, another person is not taken in without a word.
        if (replacedBy) {
            tellPersonNotThere(*before, replacedBy, replacedNote);
            if (told)
                *told = true;
        }
    } catch (const std::exception &e) {
        guard.release();
        // The lists and figures raise with their own statement in hand.
        const auto *dbError = dynamic_cast<const db::DbError *>(&e);
        fktAllErrorHandler(QStringLiteral("fktPerPNr"), sql.isEmpty() && dbError ? dbError->sql() : sql, step);
    }
}

} // namespace

void fktPerPNr(const QVariant &persnr, const QVariant &fil, std::optional<QVariant> date)
{
    loadRecord(persnr, fil, std::move(date), kShownNow, nullptr);
}

std::optional<ShownPerson> personal::personAskedAbout(PersonKind kind, qint32 persnr, qint32 fil)
{
    if (const std::optional<ShownPerson> shown = shownPerson();
        shown && shown->hasKey(kind, persnr, fil))
        return shown;
    return storedPerson(session().ensureAdo(), kind, persnr, fil);
}

void personal::refusedForPerson(const ShownPerson &shown, const PersonHeld &held, const QString &notDone)
{
    bool told = false;
    const std::optional<ShownPerson> inWindow = shownPerson();
    if (held.now && inWindow && inWindow->hasKey(shown.kind, shown.persnr, shown.fil)) {
        letEditsGo();
        loadRecord(shown.persnr, shown.fil, std::nullopt, notDone + QLatin1Char(' ') + kShownNow, &told);
    }
    if (!told)
        tellPersonNotThere(shown, held.now, notDone);
}

} // namespace zy
