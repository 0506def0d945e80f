#include "common/clsZyAllgemein.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"
#include "platform/variant.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zy {

namespace {

QPointer<frmDebBemBearb> g_remark;
const char *const kKeys[] = {"nr", "gruppe", "PaNr", "SN", "intKdIn"};

// Where a contact's remark lives: a contact row (PASN not 0) or one of the two contacts
// of the customer's (prospect's) own row. Table and column names from these lists only.
struct RemarkPlace {
    QString table;
    QString column;
    bool contactRow;
};
RemarkPlace place(qint16 intKdIn, qint32 paNr, qint32 sn)
{
    if (sn != 0)
        return {intKdIn != 0 ? QStringLiteral("Zy.tblIntPa") : QStringLiteral("Zy.tblDebPa"), QStringLiteral("PaBem"), true};
    return {intKdIn != 0 ? QStringLiteral("Zy.tblInteress") : QStringLiteral("Zy.tblDebit"),
            paNr == 0 ? QStringLiteral("anspbem1") : QStringLiteral("anspbem2"), false};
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
}

frmDebBemBearb *frmDebBemBearb::instance()
{
    if (!g_remark)
        g_remark = new frmDebBemBearb;
    return g_remark;
}

frmDebBemBearb *frmDebBemBearb::loaded() { return g_remark; }

void frmDebBemBearb::unload()
{
    if (!g_remark)
        return;
    // A closed editor only hid and keeps its key: its text was saved when it closed.
    if (g_remark->isVisible()
        && g_remark->control<QPlainTextEdit>(QStringLiteral("Bem"))->toPlainText() != g_remark->m_stored)
        g_remark->write(false);
    delete g_remark.data();
    g_remark = nullptr;
}

QWidget *frmDebBemBearb::control(const QString &name) const { return findChild<QWidget *>(name); }

bool frmDebBemBearb::save() { return write(true); }

bool frmDebBemBearb::write(bool refreshActions)
{
    auto key = [this](const char *name) { return control<QLineEdit>(QString::fromLatin1(name))->text(); };
    if (key("nr").isEmpty())
        return true;
    const QString text = control<QPlainTextEdit>(QStringLiteral("Bem"))->toPlainText();
    if (!debit::writeRemark(key("nr"), key("gruppe"), qint16(key("intKdIn").toInt()), key("PaNr"), key("SN"), text,
                            refreshActions))
        return false;
    m_stored = text;
    return true;
}

void frmDebBemBearb::setRemark(const QString &text)
{
    control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(text);
    m_stored = text;
}

void frmDebBemBearb::closeEvent(QCloseEvent *event)
{
    // A remark that could not be written stays in the open editor.
    if (save())
        event->accept();
    else
        event->ignore();
}

namespace debit {

QVariant fktDebBemBerb(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                       const QVariant &snArg)
{
    int step = 5700;
    QString sql;
    try {
        if (!numericKeys({nrArg, gruppeArg, paNrArg, snArg}, step))
            return {};
        const qint32 nr = vb::toLong(nrArg), gruppe = vb::toLong(gruppeArg), paNr = vb::toLong(paNrArg),
                     sn = vb::toLong(snArg);
        step = 5704;
        const RemarkPlace p = place(intKdIn, paNr, sn);
        step = p.contactRow ? 5706 : 5705;
        sql = p.contactRow ? QStringLiteral("SELECT %1 FROM %2 WHERE (PaNr=?) AND (SN=?)").arg(p.column, p.table)
                           : QStringLiteral("SELECT %1 FROM %2 WHERE (nr=?) AND (gruppe=?)").arg(p.column, p.table);
        step = 5707;
        db::Result r = db::exec(debit().connection(), sql, p.contactRow ? QVariantList{paNr, sn} : QVariantList{nr, gruppe});
        step = 5708;
        if (!r.next())
            return {};
        const QVariant remark = r.value(0);
        r.release();
        step = 5709;
        // The remark shown so far is saved before another takes its place; when that
        // fails, it stays.
        if (frmDebBemBearb *open = frmDebBemBearb::loaded(); open && open->isVisible() && !open->save())
            return {};
        frmDebBemBearb *editor = frmDebBemBearb::instance();
        const QString values[] = {QString::number(nr), QString::number(gruppe), QString::number(paNr), QString::number(sn),
                                  QString::number(intKdIn)};
        for (int i = 0; i < 5; ++i)
            editor->control<QLineEdit>(QString::fromLatin1(kKeys[i]))->setText(values[i]);
        editor->setRemark(remark.isNull() ? QString() : remark.toString());
        editor->show();
        editor->raise();
        step = 5710;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDebBemBerb"), sql, step);
    }
    return {};
}

bool fktDebBemSpeichern(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                        const QVariant &snArg, const QString &bem)
{
    return writeRemark(nrArg, gruppeArg, intKdIn, paNrArg, snArg, bem, true);
}

bool writeRemark(const QVariant &nrArg, const QVariant &gruppeArg, qint16 intKdIn, const QVariant &paNrArg,
                 const QVariant &snArg, const QString &bem, bool refreshActions)
{
    int step = 5750;
    QString sql;
    try {
        if (!numericKeys({nrArg, gruppeArg, paNrArg, snArg}, step))
            return true;
        const qint32 nr = vb::toLong(nrArg), gruppe = vb::toLong(gruppeArg), paNr = vb::toLong(paNrArg),
                     sn = vb::toLong(snArg);
        step = 5754;
        const QVariant value = bem.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(bem);
        step = 5755;
        const RemarkPlace p = place(intKdIn, paNr, sn);
        step = p.contactRow ? 5757 : 5756;
        sql = p.contactRow ? QStringLiteral("UPDATE %1 SET %2=? WHERE (PaNr=?) AND (SN=?)").arg(p.table, p.column)
                           : QStringLiteral("UPDATE %1 SET %2=? WHERE (nr=?) AND (gruppe=?)").arg(p.table, p.column);
        step = 5758;
        db::exec(debit().connection(), sql, p.contactRow ? QVariantList{value, paNr, sn} : QVariantList{value, nr, gruppe});
        step = 5759;
        if (refreshActions)
            fktDebAktionen(nr, gruppe, intKdIn);
        return true;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDebBemSpeichern"), sql, step);
        return false;
    }
}

} // namespace debit

} // namespace zy
