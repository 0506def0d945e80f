#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>

// The master-data history of an employee in the master-record window: showing an
// entry, creating one from a month on, deleting one, and the history printout.
namespace zy {

namespace {

using widgets::ZyComboBox;
using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

using personal::column;
using personal::sameKey;

QString formatted(double value, int decimals) { return germanLocale().toString(value, 'f', decimals); }

// prcPHistNeu for the employee from the date's month on; true when it created the entry.
bool newEntry(const QSqlDatabase &db, qint32 nr, qint32 fil, const QDate &from, QString &sql)
{
    const db::ProcArgs args{{QStringLiteral("lngPNr"), nr},
                            {QStringLiteral("lngMandant"), fil},
                            {QStringLiteral("HDatum"), from},
                            {QStringLiteral("lngUSRIDX"), session().usrIdx},
                            {QStringLiteral("lngSN"), personal::installationNumber()}};
    sql = db::Procedures::callText(QStringLiteral("prcPHistNeu"), args);
    return vb::toLong(db::Procedures::call(db, QStringLiteral("prcPHistNeu"), args).value(0, 0)) == 1;
}

// Selects the entry's row in the history list; none when the list has no such entry.
void showEntryInList(frmPersonal *form, const QVariant &id, const QVariant &sn)
{
    auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    int row = -1;
    for (int r = 0; r < list->listCount() && row < 0; ++r)
        if (sameKey(list->listItemData(r, 2), id) && sameKey(list->listItemData(r, 3), sn))
            row = r;
    list->setListIndex(row);
}

void monthTaken()
{
    Prompt::message(QStringLiteral("Ein Eintrag in der Historie dieses Mitarbeiters, der sich auf denselben "
                                   "Gültigkeitsbereich bezieht, existiert schon.\rSie müssen ein anderes "
                                   "Gültigkeitsdatum (Monat/Jahr) angeben, um einen neuen Eintrag anzulegen."),
                    MsgIcon::Information);
}

// Tests: runs before the transaction of the checks and the entries.
std::function<void()> &beforeEntryHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

namespace personal {
QVariant installationNumber()
{
    const QVariant sn = session().psyValue(16);
    return vb::isNumeric(sn) ? QVariant(vb::toLong(sn)) : vb::Null();
}

void setBeforeHistoryEntryHook(std::function<void()> hook) { beforeEntryHook() = std::move(hook); }
} // namespace personal

void fktPerHistSel(const QVariant &phistId, const QVariant &sn)
{
    int step = 9150;
    QString sql;
    try {
        frmPersonal *form = frmPersonal::instance();
        const QString persnr = personal::textOf(form, "persnr");
        const QString fil = personal::textOf(form, "Fil");
        const QString ttg = personal::textOf(form, "ttg");
        step = 9151;
        if (!vb::isNumeric(phistId) || !vb::isNumeric(sn) || !vb::isNumeric(persnr) || !vb::isNumeric(fil)
            || ttg.isEmpty() || personnel().personKind != 0)
            return;
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        // The entry replaces the fields: what was typed is asked for first. Abbrechen keeps
        // it, and the list shows the entry the fields belong to again. Nein lets every edit
        // go, also of the fields the entry does not fill: the record is shown as stored.
        PendingEdits edits = personal::recordPendingEdits();
        bool letGo = false;
        edits.discard = [&letGo, discard = edits.discard] {
            discard();
            letGo = true;
        };
        if (!settlePendingEdits(edits)) {
            showEntryInList(form, personnel().loaded.entryId, personnel().loaded.entrySn);
            return;
        }
        if (letGo)
            fktPerPNr(nr, branch, personnel().loaded.date);
        // A save's reload has refilled the list.
        showEntryInList(form, phistId, sn);

        step = 9153;
        const QSqlDatabase db = session().ensureAdo();
        sql = QStringLiteral("SELECT * FROM Zy.qryPerStammVar1 WHERE (PHistID=?) AND (SN=?);");
        // The row that fills the window gives the entry's date and group too.
        const QSqlRecord entry = fktAllFormLoad(sql, form, {phistId, sn});
        step = 9155;
        if (entry.isEmpty()
            && !rowStored(db, QStringLiteral("Zy.tblPHist"), {QStringLiteral("PHistID"), QStringLiteral("SN")}, {phistId, sn})) {
            // Deleted at another workstation since the list was read: the window stays at the
            // entry its fields show, read again with the list, so no save reaches another entry
            // than the one the list shows.
            fktPerPNr(nr, branch, personnel().loaded.date);
            showEntryInList(form, personnel().loaded.entryId, personnel().loaded.entrySn);
            tellCommandNotDone(RowAsRead::DeletedElsewhere, QStringLiteral("Die Liste wurde neu gelesen."));
            return;
        }
        const QDate from = db::dateOf(column(entry, "GDatum"));
        if (entry.isEmpty() || !from.isValid())
            throw db::DbError(QStringLiteral("Der Historieneintrag ist nicht mehr vorhanden."), sql);
        const QVariant groupId = vb::hasValue(column(entry, "TarID")) ? column(entry, "TarID") : QVariant(0);
        const QVariant groupSn = vb::hasValue(column(entry, "TarSN")) ? column(entry, "TarSN") : QVariant(0);
        const bool bound = vb::isNumeric(column(entry, "TarBindung")) && vb::toDouble(column(entry, "TarBindung")) != 0;
        // A save writes what the window shows into this entry; the remarks stay as loaded.
        personnel().loaded = LoadedRecord{nr, branch, from, entry.value(QStringLiteral("PHistID")),
                                          entry.value(QStringLiteral("SN")), personnel().loaded.remarks, std::nullopt};

        step = 9156;
        sql.clear();
        fktPerGetData(nr, branch, 0, from, 0);
        const PersonDataRecord &pay = personDataRecord();
        step = 9157;
        const std::pair<const char *, float> payFields[] = {
            {"stdlohn", pay.GLohn}, {"PLohn", pay.PLohn}, {"gehalt", pay.GGehalt}, {"PGehalt", pay.PGehalt}};
        for (const auto &[name, value] : payFields)
            form->control<ZyTextBox>(QString::fromLatin1(name))->setText(formatted(value, 2));
        form->control<ZyTextBox>(QStringLiteral("wostd"))->setText(formatted(pay.AZWoche, 1));

        step = 9158;
        personal::lockPayFields(form, ttg, pay.TarBindung);

        step = 9162;
        auto *groups = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
        if (bound) {
            step = 9164;
            groups->setEnabled(true);
            step = 9165;
            sql = personal::payGroupsCall();
            const db::ProcResult rows = personal::payGroups(db, from, ttg, session().tarifgebiet, branch);
            step = 9166;
            personal::fillPayGroupList(form, rows);
            if (rows.isEmpty())
                fktAllMsg(QStringLiteral("Keine Entgeltgruppen vorhanden!"));
            step = 9169;
            int selected = -1;
            for (int r = 0; r < groups->listCount() && selected < 0; ++r)
                if (sameKey(groups->listItemData(r, 4), groupId) && sameKey(groups->listItemData(r, 5), groupSn))
                    selected = r;
            groups->setListIndex(selected);
        } else {
            step = 9163;
            groups->setEnabled(false);
        }
        step = 9171;
        // The computed pay fields are what the entry looks like, not a change to save;
        // an edit typed before the switch in a field the entry does not hold still is.
        fktAllFormMarkShown(form, {QStringLiteral("stdlohn"), QStringLiteral("PLohn"), QStringLiteral("gehalt"),
                                   QStringLiteral("PGehalt"), QStringLiteral("wostd"), QStringLiteral("TarDD")});
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerHistSel"), sql, step);
    }
}

void fktPerHistNeu(const QVariant &persnr, const QVariant &fil)
{
    if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
        return;
    int step = 9900;
    QString sql;
    try {
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        step = 9901;
        const ZeitraumWerte month = fktAllZeitraum(QStringLiteral("Gültig ab Monat/Jahr"), 0);
        if (month.lngJahr == 0)
            return;
        const QDate first(month.lngJahr, month.intMonat, 1);
        const QDate last = first.addMonths(1).addDays(-1);

        // A record the save refuses stays as typed, for the clerk to correct.
        step = 9902;
        if (!fktPerSpeichern(nr, branch, 2))
            return;
        // Taken after the save: a name the clerk corrected there is the one shown now.
        const std::optional<ShownPerson> person = personal::personAskedAbout(PersonKind::Employee, nr, branch);

        // The checks and the entries in one write transaction, so that what was checked
        // still holds at the write; the history's lock keeps another workstation from
        // taking the same entry number (the highest plus one) meanwhile.
        step = 9908;
        if (beforeEntryHook())
            beforeEntryHook()();
        const QSqlDatabase db = session().ensureAdo();
        enum class Refusal { None, PersonGone, PersonReplaced, AfterExit, BeforeEntry, MonthTaken } refusal = Refusal::None;
        PersonHeld held;
        {
            db::Transaction tx(db);
            // The person before the history, as a save takes them: the other order waits in a circle.
            step = 9903;
            if (person && (held = holdShownPerson(db, *person)).now)
                refusal = Refusal::PersonReplaced;
            tx.lockTable(QStringLiteral("Zy.tblPHist"));
            sql = QStringLiteral("SELECT ein, aus FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);");
            if (refusal == Refusal::None) {
                db::Result q = db::exec(db, sql, {nr, branch});
                if (q.next()) {
                    step = 9904;
                    const QDate exit = db::dateOf(q.value(1));
                    const QDate entry = db::dateOf(q.value(0));
                    if (exit.isValid() && exit < first)
                        refusal = Refusal::AfterExit;
                    else if (entry.isValid() && entry > last)
                        refusal = Refusal::BeforeEntry;
                } else {
                    refusal = Refusal::PersonGone; // deleted elsewhere while the month was asked
                }
            }
            if (refusal == Refusal::None) {
                step = 9906;
                sql = QStringLiteral("SELECT PHistID, SN FROM Zy.tblPHist WHERE (persnr=?) AND (Fil=?) AND "
                                     "(GiltAbMonat=?) AND (GiltAbJahr=?);");
                if (db::exec(db, sql, {nr, branch, month.intMonat, month.lngJahr}).next())
                    refusal = Refusal::MonthTaken;
            }
            // Both entries or none. The state valid today is kept as an entry of its own
            // before a future one, from the first of the month: every load of this month
            // looks for the entry valid at the month's first day.
            const QDate today = Clock::today();
            if (refusal == Refusal::None && first > today) {
                step = 9909;
                sql = QStringLiteral("SELECT PerHistIDX FROM Zy.tblPHist WHERE (persnr=?) AND (Fil=?) AND (GDatum<=?);");
                if (!db::exec(db, sql, {nr, branch, today}).next()) {
                    step = 9912;
                    newEntry(db, nr, branch, QDate(today.year(), today.month(), 1), sql);
                }
            }
            if (refusal == Refusal::None) {
                step = 9915;
                if (newEntry(db, nr, branch, first, sql)) {
                    step = 9916;
                    tx.commit();
                } else {
                    refusal = Refusal::MonthTaken; // taken since the check (the unique key decides)
                }
            }
        }
        // Told once the transaction has ended: no lock is held while the user reads.
        switch (refusal) {
        case Refusal::None:
            break;
        case Refusal::PersonGone:
            tellPersonGone(PersonKind::Employee, nr, branch, QStringLiteral("Es wurde kein Historieneintrag angelegt."));
            return;
        case Refusal::PersonReplaced:
            personal::refusedForPerson(*person, held, QStringLiteral("Es wurde kein Historieneintrag angelegt."));
            return;
        case Refusal::AfterExit:
            Prompt::message(QStringLiteral("Einträge nach Beendigung des Beschäftigungsverhältnisses sind "
                                           "nicht möglich."),
                            MsgIcon::Information);
            return;
        case Refusal::BeforeEntry:
            Prompt::message(QStringLiteral("Einträge vor Beginn des Beschäftigungsverhältnisses sind nicht "
                                           "möglich."),
                            MsgIcon::Information);
            return;
        case Refusal::MonthTaken:
            step = 9926;
            monthTaken();
            return;
        }

        step = 9917;
        sql = QStringLiteral("SELECT PHistID, SN FROM Zy.tblPHist WHERE (persnr=?) AND (Fil=?) AND (GDatum=?);");
        QVariant id = 0, entrySn = 0;
        {
            db::Result q = db::exec(db, sql, {nr, branch, first});
            if (q.next()) {
                id = db::value(q, 0);
                entrySn = db::value(q, 1);
            }
        }
        // The load lists the entries with the new one selected, as valid in its month.
        step = 9924;
        sql.clear();
        fktPerPNr(nr, branch, first);
        step = 9925;
        fktPerHistSel(id, entrySn);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerHistNeu"), sql, step);
    }
}

void fktPerHistLöschen(const QVariant &phistId, const QVariant &sn)
{
    if (!vb::isNumeric(phistId) || !vb::isNumeric(sn) || personnel().personKind != 0)
        return;
    QString sql;
    try {
        const QSqlDatabase db = session().ensureAdo();
        sql = QStringLiteral("SELECT persnr, Fil, GiltAbMonat, GiltAbJahr FROM Zy.tblPHist WHERE (PHistID=?) AND "
                             "(SN=?);");
        QVariant nr, branch;
        int monthOf = 0, yearOf = 0;
        {
            db::Result q = db::exec(db, sql, {phistId, sn});
            if (!q.next())
                return;
            nr = db::value(q, 0);
            branch = db::value(q, 1);
            monthOf = q.value(2).toInt();
            yearOf = q.value(3).toInt();
        }
        const QString question = QStringLiteral("Wollen Sie den Eintrag für Personalnummer %1 (Gültig ab %2/%3) löschen?")
                                     .arg(vb::toString(nr))
                                     .arg(monthOf, 2, 10, QLatin1Char('0'))
                                     .arg(yearOf, 4, 10, QLatin1Char('0'));
        if (Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        // The employee is shown again afterwards: the edits of the window first.
        if (!personal::settleShownRecord())
            return;
        // Taken after the edits are settled: a name saved there is the one shown now.
        const std::optional<ShownPerson> person =
            personal::personAskedAbout(PersonKind::Employee, vb::toLong(nr), vb::toLong(branch));
        // Deleted only as the window shows it: the fields of the entry shown, else its month.
        QList<ShownCell> shown{{QStringLiteral("GiltAbMonat"), monthOf}, {QStringLiteral("GiltAbJahr"), yearOf}};
        const LoadedRecord &loaded = personnel().loaded;
        if (frmPersonal *form = frmPersonal::loaded();
            form && loaded.hasEntry() && sameKey(loaded.entryId, phistId) && sameKey(loaded.entrySn, sn)) {
            sql = QStringLiteral("SELECT * FROM Zy.qryPerStammVar1 WHERE (PHistID=?) AND (SN=?);");
            shown << personal::shownCells(form, readStoredRow(db, sql, {phistId, sn}),
                                          {QStringLiteral("PHistID"), QStringLiteral("SN"), QStringLiteral("persnr"),
                                           QStringLiteral("Fil")});
        }
        // Only an entry of the employee asked about: one made anew under the number is another.
        PersonHeld held;
        RowAsRead deleted = RowAsRead::DeletedElsewhere;
        {
            db::Transaction tx(db);
            if (person)
                held = holdShownPerson(db, *person);
            if (!held.now) {
                sql = QStringLiteral("DELETE FROM Zy.tblPHist WHERE (PHistID=?) AND (SN=?);");
                deleted = deleteRowAsRead(db, QStringLiteral("Zy.tblPHist"),
                                          {QStringLiteral("PHistID"), QStringLiteral("SN")}, {phistId, sn}, shown);
                if (deleted == RowAsRead::Done)
                    tx.commit();
            }
        }
        sql.clear();
        if (held.now) {
            personal::refusedForPerson(*person, held, QStringLiteral("Der Eintrag wurde nicht gelöscht."));
            return;
        }
        const QDate reloadAt = deleted == RowAsRead::ChangedElsewhere && loaded.date.isValid() ? loaded.date : Clock::today();
        fktPerPNr(nr, branch, reloadAt);
        tellRowNotDeleted(deleted);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerHistLöschen"), sql, 0);
    }
}

void fktPerHistListe(const QVariant &persnr, const QVariant &fil)
{
    if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
        return;
    int step = 19100;
    QString sql;
    try {
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        const QDate today = Clock::today();
        step = 19101;
        QList<RepParams> content;
        content.reserve(38);

        step = 19102;
        fktPerGetData(nr, branch, 0, today, 1);
        const PersonDataRecord &pay = personDataRecord();

        step = 19103;
        const QSqlDatabase db = session().ensureAdo();
        const db::ProcArgs state{{QStringLiteral("lngPNr"), nr},
                                 {QStringLiteral("lngMandant"), branch},
                                 {QStringLiteral("HDatum"), today}};
        step = 19104;
        sql = db::Procedures::callText(QStringLiteral("prcPHistSet"), state);
        db::Procedures::call(db, QStringLiteral("prcPHistSet"), state);

        step = 19105;
        sql = QStringLiteral("SELECT name || ', ' || vorname, ttg, ein, aus FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);");
        QVariantList person{vb::Null(), vb::Null(), vb::Null(), vb::Null()};
        {
            db::Result q = db::exec(db, sql, {nr, branch});
            step = 19106;
            if (q.next())
                person = {db::value(q, 0), db::value(q, 1), db::value(q, 2), db::value(q, 3)};
        }
        step = 19107;
        sql = db::Procedures::callText(QStringLiteral("prcPersonal2"), state);
        const db::ProcResult stateRow = db::Procedures::call(db, QStringLiteral("prcPersonal2"), state);
        step = 19108;
        const auto at = [&stateRow](const char *name) {
            const QVariant v = stateRow.value(0, QString::fromLatin1(name));
            return v.isValid() ? v : vb::Null();
        };

        step = 19109;
        const auto add = [&content](const char *name, const QVariant &value) {
            content << RepParams{QString::fromLatin1(name), value};
        };
        const auto single = [](float v) { return QVariant(v); };
        add("name_komplett", person.at(0));
        add("ST_ttg", person.at(1));
        add("ST_ein", person.at(2));
        add("ST_aus", person.at(3));
        for (const auto &[name, col] : {std::pair{"ST_PGS", "PGS"}, std::pair{"ST_B1", "B1"}, std::pair{"ST_B2", "B2"},
                                        std::pair{"ST_kz", "kz"}, std::pair{"ST_sv", "sv"},
                                        std::pair{"ST_Elternsch", "Elternsch"}, std::pair{"ST_kk", "kk"},
                                        std::pair{"ST_steuerklasse", "stklasse"}, std::pair{"ST_kinder", "kinder"},
                                        std::pair{"ST_konfess", "konfess"}, std::pair{"ST_konfesse", "konfesse"}})
            add(name, at(col));
        step = 19112;
        add("ST_TarZulage", single(pay.TarZulage));
        add("ST_TarZulageUP", single(pay.TarZulageUP));
        add("ST_std", single(pay.AZMonat));
        add("ST_wostd", single(pay.AZWoche));
        for (const auto &[name, col] :
             {std::pair{"ST_AZKtoJN", "AZKtoJN"}, std::pair{"ST_AZKtoLimit", "AZKtoLimit"},
              std::pair{"ST_AZKtoTgl", "AZKtoTgl"}})
            add(name, at(col));
        add("ST_urlanspr", single(pay.Url1));
        for (const auto &[name, col] :
             {std::pair{"ST_ausz", "ausz"}, std::pair{"ST_bank", "bank"}, std::pair{"ST_blz", "blz"},
              std::pair{"ST_kto", "kto"}, std::pair{"ST_inhaber", "inhaber"}, std::pair{"ST_IBAN", "IBAN"},
              std::pair{"ST_SWIFT", "SWIFT"}, std::pair{"ST_fb_monat", "fb_monat"}, std::pair{"ST_fb_jahr", "fb_jahr"}})
            add(name, at(col));
        step = 19115;
        const bool unbound = !vb::isNumeric(at("TarBindung")) || vb::toDouble(at("TarBindung")) == 0;
        add("ST_TarName", unbound ? QVariant(QStringLiteral("Keine Tarifbindung")) : QVariant(pay.TName));
        // A salaried employee without binding is paid by the month.
        const bool monthly = unbound && vb::hasValue(person.at(1)) && vb::toString(person.at(1)) == QLatin1String("G");
        add("ST_PLohn", single(monthly ? pay.PGehalt : pay.PLohn));
        add("ST_GLohn", single(monthly ? pay.GGehalt : pay.GLohn));
        add("ST_ELohn", single(monthly ? pay.EGehalt : pay.ELohn));
        add("ST_BeschAnt", single(pay.Stelle));
        add("AktDatum", today);

        step = 19118;
        ReportRequest request;
        request.reportName = QStringLiteral("repPHistListe");
        request.query = QStringLiteral("qryASAPHistListe");
        // The host reads the call's values from its text: numbers only.
        const QVariant sn = personal::installationNumber();
        request.sql = QStringLiteral("CALL Zy.prcPTarHist (lngPNr=%1, lngMandant=%2, lngSN=%3);")
                          .arg(nr)
                          .arg(branch)
                          .arg(vb::hasValue(sn) ? QString::number(vb::toLong(sn)) : QStringLiteral("NULL"));
        request.fields = content;
        step = 19119;
        sql = *request.sql;
        fktAllReportToHost(request);
        step = 19120;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerHistListe"), sql, step);
    }
}

namespace personal {

void connectHistory(frmPersonal *form)
{
    if (auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("ctlPHist")))
        QObject::connect(list, qOverload<int>(&QComboBox::activated), form, [list](int row) {
            if (row >= 0 && !fktPerPNrRunning())
                fktPerHistSel(list->listItemData(row, 2), list->listItemData(row, 3));
        });
}

void deleteChosenHistoryEntry(frmPersonal *form)
{
    auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    const int row = list ? list->listIndex() : -1;
    if (row < 0) {
        tellNoRowChosen();
        return;
    }
    fktPerHistLöschen(list->listItemData(row, 2), list->listItemData(row, 3));
}

} // namespace personal

} // namespace zy
