/*
 * Opens, keeps and saves one editor window for a contact's remark. The remark lives either on a
 * contact row or on the customer's or prospect's own row. fktDebBemBerb reads the remark, saves
 * any remark still shown, loads the key into hidden fields of the single editor and shows it. The
 * editor's save, its close event and the program's pending-edit handling all go through write and
 * then writeRemark. m_stored holds the text as last read or written; it tells whether anything
 * changed and is the basis a guarded save is held to. instance creates the editor on demand, and
 * unload deletes it after saving.
 */
#include "common/clsZyAllgemein.h"
#include "common/forms/griddatacontrol.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"
#include "platform/pendingedits.h"
#include "platform/variant.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zy {

namespace {

// The one editor. QPointer turns null when the widget is deleted, so loaded and the pending-edit
// callbacks can test it.
QPointer<frmDebBemBearb> g_remark;
// Object names of the hidden line edits that carry the key, in the order fktDebBemBerb fills them
// from its values array.
const char *const kKeys[] = {"nr", "gruppe", "PaNr", "SN", "intKdIn"};

// Where a contact's remark lives: a contact row (PASN not 0) or one of the two contacts
// of the customer's (prospect's) own row. Table and column names from these lists only.
struct RemarkPlace {
    QString table;
    QString column;
    bool contactRow;
};
// A non-zero SN picks the contact table; otherwise PaNr 0 picks the first remark column and any
// other PaNr the second. For example, intKdIn 1, PaNr 2, SN 0 gives Zy.tblInteress.anspbem2, and
// intKdIn 0, SN 3 gives Zy.tblDebPa.PaBem.
RemarkPlace place(qint16 intKdIn, qint32 paNr, qint32 sn)
{
    if (sn != 0)
        return {intKdIn != 0 ? QStringLiteral("Zy.tblIntPa") : QStringLiteral("Zy.tblDebPa"), QStringLiteral("PaBem"), true};
    return {intKdIn != 0 ? QStringLiteral("Zy.tblInteress") : QStringLiteral("Zy.tblDebit"),
            paNr == 0 ? QStringLiteral("anspbem1") : QStringLiteral("anspbem2"), false};
}
// Callers pass key values in this same order: PaNr and SN for contact rows, nr and gruppe
// otherwise.
QStringList keyColumns(const RemarkPlace &p)
{
    return p.contactRow ? QStringList{QStringLiteral("PaNr"), QStringLiteral("SN")}
                        : QStringList{QStringLiteral("nr"), QStringLiteral("gruppe")};
}
QString selectText(const RemarkPlace &p)
{
    const QStringList key = keyColumns(p);
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3=?) AND (%4=?)").arg(p.column, p.table, key[0], key[1]);
}
// The remark as stored; nothing when the row is gone.
std::optional<QVariant> readRemark(const RemarkPlace &p, const QVariantList &key)
{
    db::Result r = db::exec(debit::debit().connection(), selectText(p), key);
    if (!r.next())
        return std::nullopt;
    // A NULL column comes back as a null variant, which callers turn into empty text.
    return r.value(0);
}

} // namespace

frmDebBemBearb::frmDebBemBearb(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDebBemBearb"));
    setWindowTitle(QStringLiteral("Bemerkungen"));
    auto *layout = new QVBoxLayout(this);
    auto *bem = new QPlainTextEdit(this);
    bem->setObjectName(QStringLiteral("Bem"));
    layout->addWidget(bem);
    for (const char *key : kKeys) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        e->hide();
    }
    // Registered with refreshActions false, so a save at program end does not refresh the actions;
    // closing the window builds its own entry with true.
    registerPendingEdits(objectName(), pendingEdits(false));
}

frmDebBemBearb *frmDebBemBearb::instance()
{
    if (!g_remark)
        g_remark = new frmDebBemBearb;
    return g_remark;
}

// Unlike instance, this never creates the editor and is null when none exists.
frmDebBemBearb *frmDebBemBearb::loaded() { return g_remark; }

bool frmDebBemBearb::hasPendingEdits() const
{
    // An empty nr means no remark was ever loaded, so nothing counts as pending, whatever the
    // text.
    return !control<QLineEdit>(QStringLiteral("nr"))->text().isEmpty()
           && control<QPlainTextEdit>(QStringLiteral("Bem"))->toPlainText() != m_stored;
}

void frmDebBemBearb::unload()
{
    if (!g_remark)
        return;
    // A closed editor only hid and keeps its key: its text was saved when it closed.
    if (g_remark->isVisible() && g_remark->hasPendingEdits() && !g_remark->write(false))
        return;
    delete g_remark.data();
    g_remark = nullptr;
}

QWidget *frmDebBemBearb::control(const QString &name) const { return findChild<QWidget *>(name); }

bool frmDebBemBearb::save() { return write(true); }

bool frmDebBemBearb::write(bool refreshActions)
{
    auto key = [this](const char *name) { return control<QLineEdit>(QString::fromLatin1(name))->text(); };
    // With no key loaded there is nothing to write, and that counts as success so closing is not
    // blocked.
    if (key("nr").isEmpty())
        return true;
    const QString text = control<QPlainTextEdit>(QStringLiteral("Bem"))->toPlainText();
    // Unchanged, the remark is not written back over one saved elsewhere meanwhile.
    if (!hasPendingEdits()) {
        // Even without a change, a save asked to refresh still refreshes the customer's actions,
        // but only when nr and gruppe are numeric.
        if (refreshActions && vb::isNumeric(key("nr")) && vb::isNumeric(key("gruppe")))
            debit::fktDebAktionen(vb::toLong(key("nr")), vb::toLong(key("gruppe")), qint16(key("intKdIn").toInt()));
        return true;
    }
    // Passing m_stored as asRead lets writeRemark hold the write to the text as read and, on a
    // conflict, replace it with the value stored now.
    if (!debit::writeRemark(key("nr"), key("gruppe"), qint16(key("intKdIn").toInt()), key("PaNr"), key("SN"), text,
                            refreshActions, &m_stored))
        return false;
    // The saved text becomes the new basis, so hasPendingEdits turns false.
    m_stored = text;
    return true;
}

void frmDebBemBearb::setRemark(const QString &text)
{
    control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(text);
    // Loading sets the basis too, so freshly loaded text never counts as pending.
    m_stored = text;
}

// The callbacks look up g_remark at each call instead of capturing this, so they do nothing once
// the editor is deleted. The discard callback puts the last stored text back.
PendingEdits frmDebBemBearb::pendingEdits(bool refreshActions)
{
    // Closing and the program end save first; a remark that could not be written is asked
    // for, and stays in the open editor unless the clerk drops it.
    PendingEdits edits{QStringLiteral("Bemerkungen"), [] { return g_remark && g_remark->hasPendingEdits(); },
                       [refreshActions] {
                           if (g_remark)
                               g_remark->write(refreshActions);
                       },
                       [] {
                           if (g_remark)
                               g_remark->setRemark(g_remark->m_stored);
                       }};
    edits.savesFirst = true;
    return edits;
}

void frmDebBemBearb::closeEvent(QCloseEvent *event)
{
    // When the remark is not settled, the close is ignored and the window stays open with the
    // typed text.
    if (settlePendingEdits(pendingEdits(true)))
        event->accept();
    else
        event->ignore();
}

namespace debit {

QVariant fktDebBemBerb(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                       const QVariant &snArg)
{
    // step marks how far the work got; the error handler receives it together with the last SQL
    // text.
    int step = 5700;
    QString sql;
    try {
        // Non-numeric keys end the call with nothing shown.
        if (!numericKeys({nrArg, gruppeArg, paNrArg, snArg}, step))
            return {};
        const qint32 nr = vb::toLong(nrArg), gruppe = vb::toLong(gruppeArg), paNr = vb::toLong(paNrArg),
                     sn = vb::toLong(snArg);
        step = 5704;
        const RemarkPlace p = place(intKdIn, paNr, sn);
        step = p.contactRow ? 5706 : 5705;
        sql = selectText(p);
        step = 5707;
        const std::optional<QVariant> found = readRemark(p, p.contactRow ? QVariantList{paNr, sn} : QVariantList{nr, gruppe});
        step = 5708;
        // A vanished row opens no editor and leaves any remark already shown untouched, because
        // this check comes before the save below.
        if (!found)
            return {};
        const QVariant remark = *found;
        step = 5709;
        // The remark shown so far is saved before another takes its place; when that
        // fails, it stays.
        if (frmDebBemBearb *open = frmDebBemBearb::loaded(); open && open->isVisible() && !open->save())
            return {};
        frmDebBemBearb *editor = frmDebBemBearb::instance();
        const QString values[] = {QString::number(nr), QString::number(gruppe), QString::number(paNr), QString::number(sn),
                                  QString::number(intKdIn)};
        // write reads the key back from these fields, so the editor always saves to the row it
        // loaded.
        for (int i = 0; i < 5; ++i)
            editor->control<QLineEdit>(QString::fromLatin1(kKeys[i]))->setText(values[i]);
        editor->setRemark(remark.isNull() ? QString() : remark.toString());
        editor->show();
        editor->raise();
        step = 5710;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDebBemBerb"), sql, step);
    }
    // Every path, including success, returns an empty variant.
    return {};
}

bool fktDebBemSpeichern(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                        const QVariant &snArg, const QString &bem)
{
    // The same write path as the editor, with actions refreshed after a successful write.
    return writeRemark(nrArg, gruppeArg, intKdIn, paNrArg, snArg, bem, true);
}

bool writeRemark(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                 const QVariant &snArg, const QString &bem, bool refreshActions, QString *asRead)
{
    int step = 5750;
    QString sql;
    try {
        if (!numericKeys({nrArg, gruppeArg, paNrArg, snArg}, step))
            return true;
        const qint32 nr = vb::toLong(nrArg), gruppe = vb::toLong(gruppeArg), paNr = vb::toLong(paNrArg),
                     sn = vb::toLong(snArg);
        step = 5754;
        // An empty remark is stored as a typed NULL string rather than as empty text.
        const QVariant value = bem.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(bem);
        step = 5755;
        const RemarkPlace p = place(intKdIn, paNr, sn);
        step = p.contactRow ? 5757 : 5756;
        const QStringList key = keyColumns(p);
        const QVariantList keyValues = p.contactRow ? QVariantList{paNr, sn} : QVariantList{nr, gruppe};
        // The new value binds first, then the two key values, matching the placeholder order.
        sql = QStringLiteral("UPDATE %1 SET %2=? WHERE (%3=?) AND (%4=?)").arg(p.table, p.column, key[0], key[1]);
        step = 5758;
        if (!asRead) {
            // Without asRead the row is updated whatever it holds now.
            db::exec(debit().connection(), sql, QVariantList{value} + keyValues);
        } else if (const RowAsRead written = writeRowsAsRead(debit().connection(), p.table, key,
                                                             {RowChange{keyValues, {CellChange{p.column, *asRead, value}}}});
                   written != RowAsRead::Done) {
            // The editor keeps the text typed; a next save holds it to the remark as stored now.
            if (written == RowAsRead::ChangedElsewhere) {
                sql = selectText(p);
                // A row deleted meanwhile reads as null and so becomes empty text.
                const QVariant now = readRemark(p, keyValues).value_or(QVariant());
                *asRead = now.isNull() ? QString() : now.toString();
            }
            tellRowNotWritten(written);
            return false;
        }
        step = 5759;
        // Actions are refreshed only after the write went through.
        if (refreshActions)
            fktDebAktionen(nr, gruppe, intKdIn);
        return true;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDebBemSpeichern"), sql, step);
        // An exception is reported and counts as a failed save, which keeps the editor open on
        // close.
        return false;
    }
}

} // namespace debit

} // namespace zy
