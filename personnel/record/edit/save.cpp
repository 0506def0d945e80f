#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/sqlparts.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/frmPersFilWechsel.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/fieldrules.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/paydata/values.h"
#include "personnel/record/shownperson.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>

namespace zy {

namespace {

using widgets::ZyComboBox;
using widgets::ZyMultiLineTextBox;

using personal::kHighlight;
using personal::kWhite;

// persnr_E stays disabled while the save runs.
class EntryDisabled {
public:
    explicit EntryDisabled(QWidget *entry) : m_entry(entry)
    {
        if (m_entry)
            m_entry->setEnabled(false);
    }
    ~EntryDisabled()
    {
        if (m_entry)
            m_entry->setEnabled(true);
    }

private:
    QPointer<QWidget> m_entry;
};

const QStringList &keyColumns()
{
    static const QStringList keys{QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("PHistID"),
                                  QStringLiteral("SN")};
    return keys;
}

// The changes whose column is one of the stored row's own; a save never rewrites the
// key of the row it writes.
FormChanges ownColumns(const FormChanges &changes, const QSqlRecord &row)
{
    FormChanges out;
    for (const FormChange &c : changes.items)
        if (row.indexOf(c.column) >= 0 && !keyColumns().contains(c.column, Qt::CaseInsensitive))
            out.items << c;
    return out;
}

// The stored row as the window's fields are compared with it: without its key, so that
// a number typed to go to another person is no edit of the one shown.
QSqlRecord withoutKeys(QSqlRecord row)
{
    for (const QString &key : keyColumns())
        if (const int i = row.indexOf(key); i >= 0)
            row.remove(i);
    return row;
}

QSqlRecord readComparedRow(const QSqlDatabase &db, const QString &sql, const QVariantList &key)
{
    return withoutKeys(readStoredRow(db, sql, key));
}

// The statement as the error report shows it.
QString updateText(const QString &table, const FormChanges &changes, const QString &where)
{
    QStringList sets{QStringLiteral("WhoChngUSRIDX=?")};
    for (const FormChange &c : changes.items)
        sets << c.column + QStringLiteral("=?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(table, sets.join(QStringLiteral(", ")), where);
}

// One part to write: the table, its changes, the row's key and the row as read.
struct PartWrite {
    QString table;
    FormChanges changes;
    QString where;
    QVariantList key;
    QSqlRecord row;
};

const QString kPersonKey = QStringLiteral("(persnr=?) AND (Fil=?)");
const QString kEntryKey = QStringLiteral("(PHistID=?) AND (SN=?)");

// Employees write the fixed part through its view; applicants and clients are one row.
QString fixedTableOf(const PersonKindTraits &kind)
{
    return kind.kind == 0 ? QStringLiteral("Zy.qryPerStammFix1") : QString::fromLatin1(kind.personTable);
}

// The remarks box against what it showed when the record was loaded: remarks written
// elsewhere since (the hours remark editor) are no edit of the window's and stay.
bool remarksEdited(const ZyMultiLineTextBox *remarks)
{
    return remarks && remarks->text() != personnel().loaded.remarks;
}

// The employee's variable part: the entry the window was loaded with, else the person's.
struct VariablePart {
    QString sql;
    QVariantList key;
    QString table;
    QString where;
};

VariablePart variablePartOf(qint32 nr, qint32 branch)
{
    const LoadedRecord &shown = personnel().loaded;
    if (shown.shows(nr, branch) && shown.hasEntry())
        return {QStringLiteral("SELECT * FROM Zy.qryPerStammVar1 WHERE (PHistID=?) AND (SN=?);"),
                {shown.entryId, shown.entrySn}, QStringLiteral("Zy.tblPHist"), kEntryKey};
    return {QStringLiteral("SELECT * FROM Zy.qryPerStammVar2 WHERE (persnr=?) AND (Fil=?);"), {nr, branch}, QString(),
            kPersonKey};
}

// The benefit contracts and subsidies hold edits not yet written, a cell still being
// typed into included.
bool gridEditsPending(frmPersonal *form)
{
    commitOpenEditor(form->VWLListe());
    commitOpenEditor(form->ListeLZu());
    return form->Adodc3()->hasEdits() || form->Adodc4()->hasEdits();
}

// A part the record's own question did not cover asks for itself, unless the save is
// confirmed already (mode 2); a Yes confirms it.
void askUnlessConfirmed(int &mode)
{
    if (mode != 2
        && Prompt::message(QStringLiteral("Änderungen speichern?"), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        mode = 2;
}

// Anything typed since the load: a field, the remarks or a grid's row.
bool editedSinceLoad(frmPersonal *form)
{
    return !formUntouched(form) || remarksEdited(form->control<ZyMultiLineTextBox>(QStringLiteral("sachen")))
           || gridEditsPending(form);
}

// What the window shows, with the grids' edits, to tell whether anything was typed since.
QVariantList shownState(frmPersonal *form)
{
    QVariantList state = formDisplay(form);
    state << form->Adodc3()->hasEdits() << form->Adodc4()->hasEdits();
    return state;
}

} // namespace

bool personal::recordHasPendingEdits()
{
    frmPersonal *form = frmPersonal::loaded();
    const LoadedRecord &shown = personnel().loaded;
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    if (!form || !kind)
        return false;
    // Typed into a window that shows nobody: there is nowhere to save it, but it is not
    // dropped without the question either.
    if (!shown.date.isValid())
        return !formUntouched(form) && formHoldsInput(form, keyColumns());
    if (gridEditsPending(form) || remarksEdited(form->control<ZyMultiLineTextBox>(QStringLiteral("sachen"))))
        return true;
    // Nothing typed since the load: no stored row can differ, and none is read.
    if (formUntouched(form))
        return false;
    const QVariantList key{shown.persnr, shown.fil};
    const QSqlDatabase db = session().ensureAdo();
    const QString fixedSql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(fixedTableOf(*kind));
    // A row deleted elsewhere compares with nothing: what was typed into it is still
    // the clerk's, not to be dropped without the question.
    const QSqlRecord fixedRow = readStoredRow(db, fixedSql, key);
    if (fixedRow.isEmpty() || fktAllFormChanged(withoutKeys(fixedRow), form))
        return true;
    if (kind->kind != 0)
        return false; // the variable part is the fixed part's row
    const VariablePart part = variablePartOf(shown.persnr, shown.fil);
    const QSqlRecord variableRow = readStoredRow(db, part.sql, part.key);
    return variableRow.isEmpty() || fktAllFormChanged(withoutKeys(variableRow), form);
}

std::optional<ShownPerson> personal::shownPerson()
{
    frmPersonal *form = frmPersonal::loaded();
    const LoadedRecord &shown = personnel().loaded;
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    if (!form || !kind || !shown.date.isValid())
        return std::nullopt;
    const std::optional<QVariant> name = fktAllFormLoadedValue(form->control(QStringLiteral("name")));
    const std::optional<QVariant> vorname = fktAllFormLoadedValue(form->control(QStringLiteral("vorname")));
    if (!name || !vorname)
        return std::nullopt;
    return ShownPerson{static_cast<PersonKind>(kind->kind), shown.persnr, shown.fil, *name, *vorname};
}

bool personal::settleShownRecord()
{
    return settlePendingEdits(recordPendingEdits());
}

void personal::letEditsGo()
{
    if (frmPersonal *form = frmPersonal::loaded())
        personnel().loaded.letGo = shownState(form);
}

bool personal::editsLetGo()
{
    frmPersonal *form = frmPersonal::loaded();
    const std::optional<QVariantList> &letGo = personnel().loaded.letGo;
    return form && letGo && *letGo == shownState(form);
}

void personal::takeStoredRecord()
{
    frmPersonal *form = frmPersonal::loaded();
    const LoadedRecord &shown = personnel().loaded;
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    if (!form || !kind || !shown.date.isValid())
        return;
    const QSqlDatabase db = session().ensureAdo();
    fktAllFormTakeStored(
        readStoredRow(db, QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(fixedTableOf(*kind)),
                      {shown.persnr, shown.fil}),
        form);
    if (kind->kind == 0) {
        const VariablePart part = variablePartOf(shown.persnr, shown.fil);
        fktAllFormTakeStored(readStoredRow(db, part.sql, part.key), form);
    }
}

PendingEdits personal::recordPendingEdits()
{
    return {QStringLiteral("Personal"),
            [] { return !editsLetGo() && recordHasPendingEdits(); },
            [] {
                const LoadedRecord shown = personnel().loaded;
                fktPerSpeichern(shown.persnr, shown.fil, 2);
            },
            [] { letEditsGo(); }};
}

QList<ShownCell> personal::shownCells(QWidget *form, const QSqlRecord &row, const QStringList &except)
{
    QHash<QString, QWidget *> byName;
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls)
        if (!w->objectName().isEmpty())
            byName.insert(w->objectName().toCaseFolded(), w);
    QList<ShownCell> cells;
    for (int i = 0; i < row.count(); ++i) {
        const QString name = row.fieldName(i);
        if (except.contains(name, Qt::CaseInsensitive))
            continue;
        if (const std::optional<QVariant> read = fktAllFormLoadedValue(byName.value(name.toCaseFolded())))
            cells << ShownCell{name, *read};
    }
    return cells;
}

namespace {

// The row still holds the cells as read; it stays locked until the transaction ends: the
// engines lock what an UPDATE finds, and the assignment to itself changes nothing.
RowAsRead holdRowAsShown(const QSqlDatabase &db, const QString &table, const QString &keyWhere,
                         const QVariantList &keyValues, const QList<ShownCell> &cells)
{
    const db::Engine engine = db::engineOf(db);
    QStringList asRead{keyWhere};
    QVariantList binds = keyValues;
    for (const ShownCell &c : cells)
        asRead << db::sql::holdsShown(engine, c.column, c.asRead, binds);
    const QString sql = QStringLiteral("UPDATE %1 SET WhoChngUSRIDX=WhoChngUSRIDX WHERE %2")
                            .arg(table, asRead.join(QStringLiteral(" AND ")));
    if (db::updateCountingRows(db, sql, binds) > 0)
        return RowAsRead::Done;
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, keyWhere);
    return db::scalar(db, exists, keyValues).toLongLong() > 0 ? RowAsRead::ChangedElsewhere
                                                                : RowAsRead::DeletedElsewhere;
}

} // namespace

RowAsRead personal::holdShownRecord(const QSqlDatabase &db, qint32 nr, qint32 fil)
{
    frmPersonal *form = frmPersonal::loaded();
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    if (!form || !kind || !personnel().loaded.shows(nr, fil))
        return RowAsRead::Done;
    const QString personTable = QString::fromLatin1(kind->personTable);
    const QVariantList key{nr, fil};
    const QSqlRecord person =
        readStoredRow(db, QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(personTable), key);
    if (person.isEmpty())
        return RowAsRead::DeletedElsewhere;
    QStringList except = keyColumns();
    const VariablePart part = variablePartOf(nr, fil);
    const bool entryShown = kind->kind == 0 && !part.table.isEmpty();
    QSqlRecord entry;
    if (entryShown) {
        // The variable fields show the entry: they are compared with it, not with the person row.
        entry = readStoredRow(db, part.sql, part.key);
        const QSqlRecord variable = readStoredRow(
            db, QStringLiteral("SELECT * FROM Zy.qryPerStammVar2 WHERE (persnr=?) AND (Fil=?);"), key);
        for (int i = 0; i < variable.count(); ++i)
            except << variable.fieldName(i);
    }
    const RowAsRead held = holdRowAsShown(db, personTable, kPersonKey, key, shownCells(form, person, except));
    if (held != RowAsRead::Done || entry.isEmpty())
        return held;
    const RowAsRead entryHeld =
        holdRowAsShown(db, part.table, part.where, part.key, shownCells(form, entry, keyColumns()));
    // An entry gone with it is no loss to the person's deletion.
    return entryHeld == RowAsRead::ChangedElsewhere ? entryHeld : RowAsRead::Done;
}

void personal::setBackground(QWidget *w, quint32 colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, oleColor(colour));
    p.setColor(QPalette::Button, oleColor(colour));
    w->setPalette(p);
}

namespace {
void tellNoRecordLoaded()
{
    Prompt::message(QStringLiteral("Es ist kein Datensatz geladen. Bitte wählen Sie zuerst eine Person."),
                    MsgIcon::Information);
}
} // namespace

bool fktPerSpeichern(const QVariant &persnr, const QVariant &fil, qint16 intMode)
{
    if (!personnel().loaded.date.isValid()) {
        tellNoRecordLoaded();
        return false;
    }
    if (!vb::isNumeric(persnr) || !vb::isNumeric(fil))
        return true;
    frmPersonal *form = frmPersonal::instance();
    EntryDisabled entryOff(form->control(QStringLiteral("persnr_E")));
    const ActionScope action;
    int step = 9801;
    QString sql;
    try {
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        if (!kind)
            return true;
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        // The fields belong to the record loaded last; written under any other key they
        // would land in a row the window never showed.
        if (!personnel().loaded.shows(nr, branch))
            return true;
        const QVariantList key{nr, branch};
        const bool employee = kind->kind == 0;
        const QString personTable = QString::fromLatin1(kind->personTable);
        const QString fixedTable = fixedTableOf(*kind);

        step = 9802;
        const QSqlDatabase db = session().ensureAdo();
        // Fields that no load filled were read from no row: nothing of them is written.
        const std::optional<ShownPerson> person = personal::shownPerson();
        if (!person) {
            tellNoRecordLoaded();
            return false;
        }
        sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(fixedTable);
        const QSqlRecord fixedRow = readComparedRow(db, sql, key);
        // The record (or the history entry it shows) was deleted at another workstation:
        // what was typed stays in the window and nothing is written, nor created by a
        // reload. Without an edit there is nothing to keep, and nothing to show again.
        const VariablePart shownPart = variablePartOf(nr, branch);
        if (fixedRow.isEmpty() || (employee && readStoredRow(db, shownPart.sql, shownPart.key).isEmpty())) {
            if (!editedSinceLoad(form))
                return true;
            return settleFormWrite(form, RowAsRead::DeletedElsewhere, {});
        }
        // A field that holds what its column cannot take stops the whole save: saving the
        // rest would leave the record half written and the field's entry lost.
        {
            QStringList invalid = fktAllFormRefusals(fixedRow, form);
            if (employee) {
                const VariablePart part = variablePartOf(nr, branch);
                invalid += fktAllFormRefusals(readComparedRow(db, part.sql, part.key), form);
            } else {
                invalid += fktAllFormRefusals(
                    readComparedRow(db, QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(personTable), key),
                    form);
            }
            // A grid cell that refused its text stops the save as a field does.
            commitOpenEditor(form->VWLListe());
            commitOpenEditor(form->ListeLZu());
            for (const GridDataControl *grid : {form->Adodc3(), form->Adodc4()})
                invalid << grid->refusedCells();
            invalid << personal::permitRefusals(form);
            invalid.removeDuplicates();
            const QStringList periodFaults = fktAllFormPeriodFaults(form);
            if (!invalid.isEmpty() || !periodFaults.isEmpty()) {
                QStringList lines = invalid;
                lines << periodFaults;
                lines << formNotSavedText();
                Prompt::message(lines.join(kCr), MsgIcon::Warning);
                return false;
            }
        }

        step = 9803;
        auto *ttg = form->control<ZyComboBox>(QStringLiteral("ttg"));
        if (!ttg->text().isEmpty()) {
            personal::setBackground(ttg, kWhite);
        } else {
            Prompt::message(QStringLiteral("ACHTUNG: Bitte weisen Sie einen Tätigkeitsschlüssel zu!"),
                            MsgIcon::Information);
            personal::setBackground(ttg, kHighlight);
            ttg->setFocus();
        }

        step = 9804;
        int mode = intMode == 2 ? 2 : 0;
        std::optional<PartWrite> fixedWrite;
        {
            int answer = mode;
            const FormChanges changes = fktAllFormSafe(fixedRow, form, answer);
            if (answer == 1) {
                mode = 2;
                fixedWrite = PartWrite{fixedTable, ownColumns(changes, fixedRow), kPersonKey, key, fixedRow};
            }
        }

        // The remarks are written on their own, whenever they were edited and the save is
        // confirmed: in mode 2, after Yes to the fixed part, or after their own question
        // when the fixed part did not cover them.
        step = 9810;
        sql.clear();
        std::optional<FormChanges> remarksWrite;
        {
            auto *remarks = form->control<ZyMultiLineTextBox>(QStringLiteral("sachen"));
            const QString text = remarks ? remarks->text() : QString();
            if (remarksEdited(remarks)) {
                step = 9811;
                const bool covered = fixedRow.indexOf(QStringLiteral("sachen")) >= 0 && remarks
                                     && !remarks->testAttribute(Qt::WA_ForceDisabled) && !remarks->isLocked();
                if (!covered)
                    askUnlessConfirmed(mode);
                if (mode == 2)
                    remarksWrite = FormChanges{{FormChange{QStringLiteral("Sachen"),
                                                           text.isEmpty() ? vb::Null() : QVariant(text), QString(),
                                                           fktAllFormLoadedValue(remarks)}}};
            }
        }

        step = 9815;
        std::optional<PartWrite> variableWrite;
        if (!employee) {
            // The same row as the fixed part: after a Yes there is nothing left to write.
            if (!fixedWrite) {
                sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(personTable);
                const QSqlRecord row = readComparedRow(db, sql, key);
                int answer = mode;
                const FormChanges changes = fktAllFormSafe(row, form, answer);
                if (answer == 1)
                    variableWrite = PartWrite{personTable, ownColumns(changes, row), kPersonKey, key, row};
            }
        } else {
            // The entry the window was loaded with, not what the history list picked since.
            step = 9816;
            const VariablePart part = variablePartOf(nr, branch);
            const bool entry = !part.table.isEmpty();
            sql = part.sql;
            const QSqlRecord row = readComparedRow(db, sql, part.key);
            step = entry ? 9817 : 9818;
            int answer = mode;
            const FormChanges changes = fktAllFormSafe(row, form, answer);
            if (answer == 1)
                variableWrite =
                    PartWrite{entry ? part.table : personTable, ownColumns(changes, row), part.where, part.key, row};
        }

        // The grids' edits are written with the record; the reload below would drop them.
        step = 9819;
        const bool gridsPending = gridEditsPending(form);
        if (gridsPending)
            askUnlessConfirmed(mode);

        // Every part in one transaction: the record is written whole or stays as it was. A
        // part is written only while the fields it changes hold what the window loaded.
        step = 9820;
        RowAsRead written = RowAsRead::Done;
        PersonHeld held;
        // A pay group or health insurer picked that another workstation deleted meanwhile:
        // nothing is written, and the typed values stay in the window.
        std::optional<OwnerRow> namedGone;
        if (fixedWrite || remarksWrite || variableWrite || (gridsPending && mode == 2)) {
            const QList<std::pair<QString, QVariant>> stamp{{QStringLiteral("WhoChngUSRIDX"), session().usrIdx}};
            sql = QStringLiteral("BEGIN"); // the report quotes what failed, not the last read
            db::Transaction tx(db);
            // Only into the person the fields were read from: one made elsewhere under the
            // number of the one shown is another, and takes nothing typed for that one.
            held = holdShownPerson(db, *person, HeldFor::Writing);
            written = held.why;
            const auto write = [&](const QString &table, const FormChanges &changes, const QString &where,
                                   const QVariantList &rowKey) {
                sql = updateText(table, changes, where);
                return runUpdate(db, table, changes, where, rowKey, stamp);
            };
            if (written == RowAsRead::Done)
                for (const std::optional<PartWrite> *part : {&fixedWrite, &variableWrite})
                    if (!namedGone && *part)
                        namedGone = goneNamedRow(db, (*part)->row, (*part)->changes);
            if (namedGone)
                written = RowAsRead::ChangedElsewhere; // nothing more is written
            if (written == RowAsRead::Done && fixedWrite) {
                step = 9821;
                written = write(fixedWrite->table, fixedWrite->changes, fixedWrite->where, fixedWrite->key);
            }
            if (written == RowAsRead::Done && remarksWrite) {
                step = 9822;
                written = write(personTable, *remarksWrite, kPersonKey, key);
            }
            if (written == RowAsRead::Done && variableWrite) {
                step = 9823;
                written = write(variableWrite->table, variableWrite->changes, variableWrite->where, variableWrite->key);
            }
            if (written == RowAsRead::Done) {
                step = 9824;
                sql = QStringLiteral("COMMIT");
                tx.commit();
            }
        }
        if (namedGone) {
            tellRowGone(namedGone->which,
                        QStringLiteral("Es wurde nichts gespeichert; Ihre Eingaben stehen noch im Fenster."));
            return false;
        }
        if (held.now) {
            // What was typed belongs to the person gone; the window shows who is there now.
            sql.clear();
            personal::refusedForPerson(*person, held, QStringLiteral("Ihre Eingaben wurden nicht gespeichert."));
            return false;
        }
        // The name written is the one the window shows now: no other person when it is read again.
        if (written == RowAsRead::Done)
            for (const auto *part : {fixedWrite ? &fixedWrite->changes : nullptr, remarksWrite ? &*remarksWrite : nullptr,
                                     variableWrite ? &variableWrite->changes : nullptr})
                if (part)
                    fktAllFormMarkSaved(form, *part);
        // The transfer window opened for the person names the clerk's own correction too.
        if (frmPersFilWechsel *w = frmPersFilWechsel::loaded();
            written == RowAsRead::Done && w && w->shownPerson() && w->shownPerson()->isSame(*person))
            if (const std::optional<ShownPerson> now = personal::shownPerson())
                w->showPerson(*now);
        // A grid refuses rows changed elsewhere itself, says so and keeps their edits pending.
        QList<std::pair<GridDataControl *, QList<GridDataControl::PendingRow>>> refusedRows;
        if (gridsPending && mode == 2 && held.done()) {
            step = 9826;
            for (GridDataControl *grid : {form->Adodc3(), form->Adodc4()}) {
                sql = grid->recordSource();
                grid->save();
                if (grid->isDirty())
                    refusedRows.append({grid, grid->pendingRows()});
            }
        }

        // Shown again at the date it was loaded at, so that the pay fields read as a fresh
        // load of that date shows them (the entry's own start may lie before a new rate).
        // What was refused stays typed over what is stored now, for the next save.
        step = 9825;
        sql.clear();
        // What the clerk declined above is not asked for again by the reload; a record
        // deleted elsewhere is not read again, and its edits stay pending.
        if (written != RowAsRead::DeletedElsewhere)
            personal::letEditsGo();
        const auto showStored = [&] {
            const LoadedRecord shown = personnel().loaded;
            if (shown.shows(nr, branch))
                fktPerPNr(nr, branch, shown.date);
            else
                fktPerPNr(nr, branch);
            for (const auto &[grid, rows] : std::as_const(refusedRows))
                grid->retype(rows, GridDataControl::AsRead::First);
        };
        if (written == RowAsRead::Done)
            showStored();
        const bool recordWritten = settleFormWrite(form, written, showStored);
        step = 9827;
        return recordWritten && refusedRows.isEmpty();
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerSpeichern"), sql, step);
        return false;
    }
}

} // namespace zy
