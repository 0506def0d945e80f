#include "common/termine.h"

#include "common/forms/formchanges.h"
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/textcompare.h"
#include "platform/clock.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "services/zypdf/clsZyPDF.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTime>

namespace zy {

namespace {

// Creating takes the codes marked so; showing takes them all.
const AppointmentKind kAppointmentKinds[] = {
    {"PE", "Zy.MATermine", "persnr", "Fil", "Mitarbeiter", 0, true, "Zy.tblPers", "Mitarbeiter"},
    {"MI", "Zy.MATermine", "persnr", "Fil", "Mitarbeiter", 0, true, "Zy.tblPers", "Mitarbeiter"},
    {"MA", "Zy.MATermine", "persnr", "Fil", "Mitarbeiter", 0, false, "Zy.tblPers", "Mitarbeiter"},
    {"BE", "Zy.BETermine", "persnr", "Fil", "Bewerber", 1, true, "Zy.tblBew", "Bewerber"},
    {"KL", "Zy.KLTermine", "persnr", "Fil", "Klienten", 2, true, "Zy.tblKlienten", "Klient"},
    {"KU", "Zy.KDTermine", "nr", "gruppe", "Kunde", -1, true, "Zy.tblDebit", "Kunde"},
    {"KD", "Zy.KDTermine", "nr", "gruppe", "Kunde", -1, false, "Zy.tblDebit", "Kunde"},
    {"IN", "Zy.INTermine", "nr", "gruppe", "Interessent", -1, true, "Zy.tblInteress", "Interessent"},
};

const char *const kTooltips[] = {"zugehörigen Kontakt öffnen", "Speichern und schließen", "aktuellen Termin löschen",
                                 "Dokument anzeigen", "übertragen"};

AppointmentHooks &hooks()
{
    static AppointmentHooks h;
    return h;
}

QPointer<frmTerInfo> &terInfoWindow()
{
    static QPointer<frmTerInfo> w;
    return w;
}

// A value as text; Null and Empty give "".

// The appointment with its owner's name and the contact's keys.
QString infoSql(const AppointmentKind &k)
{
    return QStringLiteral("SELECT t.TerminID, t.SN, t.USRIDX, t.Termin1D, t.Termin1Z, t.Termin1Info, t.Termin1OK, "
                          "t.Dokument, u.UsrName AS Disponent, t.%2, t.%3 FROM %1 t "
                          "INNER JOIN Zy.tblZyUser u ON (t.USRIDX=u.USRIDX) WHERE (t.TerminID=?) AND (t.SN=?)")
        .arg(u(k.table), u(k.key1), u(k.key2));
}

QString byKey() { return QStringLiteral(" WHERE (TerminID=?) AND (SN=?)"); }

bool numeric(const QVariant &v) { return vb::isNumeric(v); }

// Another user's appointment is the user's own business only with right 201; asked
// without a message unless the caller names none.
bool othersDenied(const QVariant &owner, bool silent)
{
    SessionState &s = session();
    if (!vb::isNull(owner) && owner.isValid() && vb::toLong(owner) == s.usrIdx)
        return false;
    return silent ? fktAllWaechter(201, s.mandantNumber(), QVariant(QString()))
                  : fktAllWaechter(201, s.mandantNumber());
}

// The time of the time text when it reads as one, as "hh:mm".
QString timeText(const QVariant &value)
{
    const QString clock = vb::textOrEmpty(value).trimmed().right(8).trimmed();
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(clock, u(format));
        if (t.isValid())
            return t.toString(QStringLiteral("hh:mm"));
    }
    return QString();
}

void refreshPersonList(const AppointmentKind &k, const QVariant &id1, const QVariant &id2)
{
    if (k.personKind < 0 || !hooks().refreshList || !numeric(id1) || !numeric(id2))
        return;
    hooks().refreshList(k.personKind, vb::toLong(id1), vb::toLong(id2));
}

// The list of the person whose appointment the window shows.
void refreshPersonList(const AppointmentKind &k, const frmTerInfo *form)
{
    refreshPersonList(k, form->control<QLineEdit>(QStringLiteral("ID1"))->text(),
                      form->control<QLineEdit>(QStringLiteral("ID2"))->text());
}

// The users an appointment may be handed on to, by name.
void fillUsers(QComboBox *whos)
{
    whos->clear();
    const QSqlDatabase db = session().ensureAdo();
    db::Result q = db::exec(db, QStringLiteral("SELECT USRIDX, UsrName FROM Zy.tblZyUser WHERE gesperrt=0 ORDER BY ")
                                    + db::byName(db::engineOf(db), QStringLiteral("UsrName")) + QStringLiteral(", USRIDX"));
    while (q.next())
        whos->addItem(vb::textOrEmpty(db::value(q, 1)), db::value(q, 0));
    whos->setCurrentIndex(-1);
}

// A user of the hand-on list by name ("„Bernd Keller“"), by number when the list does not hold it.
QString userNamed(const QVariant &usrIdx)
{
    if (const frmTerInfo *form = frmTerInfo::loaded()) {
        const QComboBox *whos = form->control<QComboBox>(QStringLiteral("Whos"));
        if (const int at = whos->findData(usrIdx); at >= 0)
            return QStringLiteral("„%1“").arg(whos->itemText(at));
    }
    return vb::textOrEmpty(usrIdx);
}

// The controls of the appointment, usable or not.
void setEditable(frmTerInfo *form, bool editable)
{
    form->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->setReadOnly(!editable);
    for (const char *name : {"Termin1D", "Termin1Z", "Termin1OK", "ctlButton_2", "ctlButton_4"})
        form->control<QWidget>(u(name))->setEnabled(editable);
}

QVariant keyOf(const QSqlRecord &row, const char *column) { return row.value(u(column)); }

QVariantList keyOf(const AppointmentState &state) { return {vb::toLong(state.id), vb::toLong(state.sn)}; }

// Writes what the window shows of the current appointment; throws on failure. False when
// the date is empty or no date (an appointment cannot be without its day: it could be
// neither listed by it nor opened again; the clerk is told), when a field was refused
// (nothing is written, and the window keeps what was typed), or when another workstation
// changed a field of it meanwhile: the window then shows it as stored with the clerk's
// edits typed in again, and the clerk is told.
bool writeShown(frmTerInfo *form, const AppointmentState &state, QString &sql, int &step)
{
    if (!form->control<widgets::ZyDatePicker>(QStringLiteral("Termin1D"))->takeRequiredDay())
        return false;
    const AppointmentKind &k = *state.kind;
    const QVariantList key = keyOf(state);
    sql = infoSql(k);
    step = 7431;
    SessionState &s = session();
    const QSqlRecord row = readStoredRow(s.ensureAdo(), sql, key);
    // Deleted at another workstation: what is typed stays in the window, and nothing is
    // written, on every click; the person's list no longer shows it.
    if (row.isEmpty()) {
        const bool written = settleFormWrite(form, RowAsRead::DeletedElsewhere, {});
        refreshPersonList(k, form);
        return written;
    }
    int mode = 2;
    step = 7432;
    const FormChanges changes = fktAllFormSafe(row, form, mode);
    if (changes.refused)
        return false;
    if (!changes.empty()) {
        sql = QStringLiteral("UPDATE %1 SET %2").arg(u(k.table), changes.text()) + byKey();
        step = 7433;
        const RowAsRead written =
            runUpdate(s.cnDAO(), u(k.table), changes, QStringLiteral("(TerminID=?) AND (SN=?)"), key);
        if (!settleFormWrite(form, written, [&] {
                sql = infoSql(k);
                fktAllFormFill(readStoredRow(s.ensureAdo(), sql, key), form, sql);
            }))
            return false;
    }
    // What the window shows is stored now: a refill of the same appointment asks nothing.
    fktAllFormMarkSaved(form, changes);
    return true;
}

// The shown appointment as stored; empty when the window shows none.
QSqlRecord storedShown(frmTerInfo *form)
{
    const AppointmentState &state = appointmentState();
    if (!form || !form->isVisible() || !state.kind)
        return {};
    return readStoredRow(session().ensureAdo(), infoSql(*state.kind), keyOf(state));
}

// What is typed into the shown appointment: asked for before another appointment, or
// the same one read again, fills the window, and before the program ends.
PendingEdits appointmentEdits()
{
    const frmTerInfo *shown = frmTerInfo::loaded();
    return {shown ? shown->windowTitle() : QString(),
            [] {
                try {
                    frmTerInfo *form = frmTerInfo::loaded();
                    const QSqlRecord row = storedShown(form);
                    // What is typed over an appointment deleted elsewhere is still the clerk's to settle.
                    if (row.isEmpty())
                        return form && form->isVisible() && appointmentState().kind && !formUntouched(form);
                    return fktAllFormChanged(row, form);
                } catch (const std::exception &) {
                    return false; // without the database there is nothing to save into
                }
            },
            [] {
                int step = 7430;
                QString sql;
                try {
                    if (frmTerInfo *form = frmTerInfo::loaded())
                        (void)writeShown(form, appointmentState(), sql, step); // a refusal leaves the edits pending
                } catch (const std::exception &) {
                    fktAllErrorHandler(QStringLiteral("fktTerInfo"), sql, step);
                }
            },
            [] {
                try {
                    frmTerInfo *form = frmTerInfo::loaded();
                    const QSqlRecord row = storedShown(form);
                    if (!row.isEmpty())
                        fktAllFormFill(row, form, infoSql(*appointmentState().kind));
                } catch (const std::exception &) {
                }
            }};
}

bool settleShown() { return settlePendingEdits(appointmentEdits()); }

} // namespace

const AppointmentKind *findAppointmentKind(const QVariant &kind)
{
    const QString code = vb::textOrEmpty(kind).left(2).toUpper();
    for (const AppointmentKind &k : kAppointmentKinds)
        if (code == QLatin1String(k.code))
            return &k;
    return nullptr;
}

AppointmentState &appointmentState()
{
    static AppointmentState s;
    return s;
}

void setAppointmentHooks(AppointmentHooks h) { hooks() = std::move(h); }

frmTerInfo *frmTerInfo::instance()
{
    if (!terInfoWindow()) {
        terInfoWindow() = new frmTerInfo;
        fktAllRegisterWindow(terInfoWindow());
    }
    return terInfoWindow();
}

frmTerInfo *frmTerInfo::loaded() { return terInfoWindow(); }

void frmTerInfo::closeEvent(QCloseEvent *event)
{
    if (!session().bolShutDown && !settleShown()) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

frmTerInfo::frmTerInfo()
{
    setObjectName(QStringLiteral("frmTerInfo"));
    setWindowTitle(QStringLiteral("Termin-Info"));
    // Borderless: the window's own title bar shows what it is about.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("Termin-Info"), this);
    title->setObjectName(QStringLiteral("lblTitel"));
    grid->addWidget(title, 0, 0, 1, 4);

    auto *info = new widgets::ZyMultiLineTextBox(this);
    widgets::bindControl(info, QStringLiteral("Termin1Info"), QStringLiteral("DBText"));
    grid->addWidget(info, 1, 0, 1, 4);

    auto *date = new widgets::ZyDatePicker(this);
    widgets::bindControl(date, QStringLiteral("Termin1D"), QStringLiteral("DBDateP"));
    date->setCaption(QStringLiteral("Termin")); // no label beside it: messages name it so
    grid->addWidget(date, 2, 0);
    auto *time = new QLineEdit(this);
    widgets::bindControl(time, QStringLiteral("Termin1Z"), QStringLiteral("DBText"));
    grid->addWidget(time, 2, 1);
    auto *done = new QCheckBox(QStringLiteral("erledigt"), this);
    widgets::bindControl(done, QStringLiteral("Termin1OK"), QStringLiteral("DBCheck"));
    grid->addWidget(done, 2, 2);

    grid->addWidget(new QLabel(u("übertragen von"), this), 3, 0);
    auto *from = new QLineEdit(this);
    widgets::bindControl(from, QStringLiteral("Disponent"), QStringLiteral("DBText"));
    from->setReadOnly(true);
    grid->addWidget(from, 3, 1);
    grid->addWidget(new QLabel(u("übertragen an"), this), 3, 2);
    auto *whos = new QComboBox(this);
    widgets::bindControl(whos, QStringLiteral("Whos"), QStringLiteral("DBCombo"));
    grid->addWidget(whos, 3, 3);

    // The contact's keys, for the contact button and the list refill.
    for (const char *name : {"ID1", "ID2"}) {
        auto *id = new QLineEdit(this);
        id->setObjectName(u(name));
        id->hide();
    }
    auto *adodc1 = new QSqlQueryModel(this);
    adodc1->setObjectName(QStringLiteral("Adodc1"));

    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(kTooltips[i]), this);
        b->setObjectName(QStringLiteral("ctlButton_%1").arg(i));
        b->setToolTip(u(kTooltips[i]));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const AppointmentState &s = appointmentState();
            switch (i) {
            case 0:
                fktTerKontaktOpen(control<QLineEdit>(QStringLiteral("ID1"))->text(),
                                  control<QLineEdit>(QStringLiteral("ID2"))->text());
                break;
            case 1:
                fktTerSpeichern();
                break;
            case 2:
                fktTerLöschen(s.id, s.sn);
                break;
            case 3:
                fktTerShowDok(s.id, s.sn);
                break;
            default: {
                auto *users = control<QComboBox>(QStringLiteral("Whos"));
                if (users->currentIndex() >= 0)
                    fktTerUebertragen(s.id, s.sn, users->currentData());
            }
            }
        });
    }
    grid->addLayout(buttons, 4, 0, 1, 4);
    registerPendingEdits(objectName(), appointmentEdits());
}

QVariant fktTerNeu(const QVariant &kindArg, const QVariant &number, const QVariant &second)
{
    int step = 7450;
    QString sql;
    try {
        const AppointmentKind *k = findAppointmentKind(kindArg);
        step = 7451;
        if (!numeric(number) || !k || !k->creates)
            return vb::Empty();
        step = 7452;
        SessionState &s = session();
        const bool person = k->personKind >= 0;
        const qint32 key2 = numeric(second) ? vb::toLong(second) : (person ? s.mandantNumber() : 0);
        // The new appointment fills the window: what is typed into the shown one is settled first.
        if (!settleShown())
            return vb::Empty();
        const QVariant sn = s.psyValue(16);
        step = 7453;
        sql = QStringLiteral("INSERT INTO %1 (SN, %2, %3, Termin1D, USRIDX) VALUES (?, ?, ?, ?, ?)")
                  .arg(u(k->table), u(k->key1), u(k->key2));
        step = 7455;
        // Only for a contact still stored, found in the transaction that writes.
        const QSqlDatabase dao = s.cnDAO();
        const qint32 key1 = vb::toLong(number);
        qint64 id = 0;
        bool stored = false;
        {
            db::Transaction tx(dao);
            stored = holdRowAsRead(dao, u(k->contactTable), {u(k->key1), u(k->key2)}, {key1, key2}) == RowAsRead::Done;
            if (stored) {
                id = db::insertReturningKey(dao, sql, {sn, key1, key2, Clock::today(), s.usrIdx}, QStringLiteral("TerminID"));
                tx.commit();
            }
        }
        if (!stored) {
            tellRowGone(QStringLiteral("Der %1 %2.%3").arg(u(k->contactWord)).arg(key1).arg(key2),
                        QStringLiteral("Es wurde kein Termin angelegt."));
            return vb::Empty();
        }
        step = 7460;
        fktTerInfo(QString::fromLatin1(k->code), id, sn);
        step = 7462;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerNeu"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerInfo(const QVariant &kindArg, const QVariant &terminId, const QVariant &sn)
{
    int step = 7400;
    QString sql;
    try {
        if (!numeric(terminId) || !numeric(sn))
            return vb::Empty();
        step = 7401;
        const AppointmentKind *k = findAppointmentKind(kindArg);
        if (!k)
            return vb::Empty();
        // Another appointment, or this one read again, fills the window: what is typed
        // into the shown one is settled first.
        if (!settleShown())
            return vb::Empty();
        AppointmentState &state = appointmentState();
        state = {terminId, sn, k};
        step = 7402;
        sql = infoSql(*k);
        frmTerInfo *form = frmTerInfo::instance();
        auto *adodc1 = form->findChild<QSqlQueryModel *>(QStringLiteral("Adodc1"));
        step = 7404;
        db::fillModel(adodc1, session().ensureAdo(), sql, {vb::toLong(terminId), vb::toLong(sn)});
        if (adodc1->rowCount() == 0) {
            Prompt::message(QStringLiteral("Termin ist nicht vorhanden."), MsgIcon::Warning);
            return vb::Empty();
        }
        const QSqlRecord row = adodc1->record(0);
        const QDate date = db::dateOf(row.value(QStringLiteral("Termin1D")));
        if (!date.isValid())
            return vb::Empty();
        step = 7410;
        form->show();
        form->raise();
        fktAllFormFill(row, form, sql);
        step = 7412;
        const QVariant id1 = keyOf(row, k->key1), id2 = keyOf(row, k->key2);
        QString title = QStringLiteral("Termin mit %1 %2.%3 am %4")
                            .arg(u(k->word), vb::textOrEmpty(id1), vb::textOrEmpty(id2),
                                 date.toString(QStringLiteral("dd.MM.yyyy")));
        const QString time = timeText(row.value(QStringLiteral("Termin1Z")));
        if (!time.isEmpty())
            title += QStringLiteral(" um ") + time;
        form->setWindowTitle(title);
        form->control<QLabel>(QStringLiteral("lblTitel"))->setText(title);
        form->control<QLineEdit>(QStringLiteral("ID1"))->setText(vb::textOrEmpty(id1));
        form->control<QLineEdit>(QStringLiteral("ID2"))->setText(vb::textOrEmpty(id2));
        step = 7416;
        fillUsers(form->control<QComboBox>(QStringLiteral("Whos")));
        step = 7420;
        form->control<QPushButton>(QStringLiteral("ctlButton_3"))
            ->setEnabled(!vb::textOrEmpty(row.value(QStringLiteral("Dokument"))).isEmpty());
        step = 7422;
        setEditable(form, !othersDenied(row.value(QStringLiteral("USRIDX")), true));
        step = 7426;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerInfo"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerSpeichern()
{
    int step = 7430;
    QString sql;
    try {
        const AppointmentState &state = appointmentState();
        frmTerInfo *form = frmTerInfo::loaded();
        if (!state.kind || !form)
            return vb::Empty();
        if (!writeShown(form, state, sql, step))
            return vb::Empty(); // the window stays with the edits, for correcting
        step = 7434;
        form->hide();
        refreshPersonList(*state.kind, form);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerInfo"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerLöschen(const QVariant &terminId, const QVariant &sn)
{
    int step = 7701;
    QString sql;
    try {
        const AppointmentKind *k = appointmentState().kind;
        if (!k || !numeric(terminId) || !numeric(sn))
            return vb::Empty();
        const QVariantList key{vb::toLong(terminId), vb::toLong(sn)};
        SessionState &s = session();
        sql = QStringLiteral("SELECT USRIDX, %2, %3 FROM %1").arg(u(k->table), u(k->key1), u(k->key2)) + byKey();
        step = 7702;
        const QSqlRecord row = readStoredRow(s.ensureAdo(), sql, key);
        if (row.isEmpty()) {
            tellRowNotDeleted(RowAsRead::DeletedElsewhere);
            if (frmTerInfo *form = frmTerInfo::loaded(); form && keyOf(appointmentState()) == key)
                refreshPersonList(*k, form);
            return vb::Empty();
        }
        step = 7703;
        if (othersDenied(row.value(0), true)) {
            Prompt::message(QStringLiteral("Sie haben keine Berechtigung, diesen Termin zu löschen!"),
                            MsgIcon::Information);
            return vb::Empty();
        }
        step = 7705;
        if (Prompt::message(QStringLiteral("Termin löschen?"), MsgIcon::Question, MsgButtons::YesNo,
                            Prompt::standardTitle(), MsgResult::No)
            != MsgResult::Yes)
            return vb::Empty();
        sql = QStringLiteral("DELETE FROM %1").arg(u(k->table)) + byKey();
        step = 7707;
        // The appointment the window shows goes only as it was read there: another
        // workstation's change since is no one's to delete unseen.
        frmTerInfo *form = frmTerInfo::loaded();
        const bool shown = form && form->isVisible() && keyOf(appointmentState()) == key;
        // Its owner as the right was checked for it: one handed on meanwhile is no longer
        // the clerk's to delete, though no field of the window shows the owner.
        QList<ShownCell> asRead = shown ? formShownCells(form, u(k->table)) : QList<ShownCell>{};
        asRead.append({QStringLiteral("USRIDX"), row.value(0)});
        const RowAsRead deleted =
            deleteRowAsRead(s.cnDAO(), u(k->table), {QStringLiteral("TerminID"), QStringLiteral("SN")}, key, asRead);
        if (deleted != RowAsRead::Done) {
            tellRowNotDeleted(deleted);
            step = 7708;
            if (shown && deleted == RowAsRead::ChangedElsewhere)
                fktTerInfo(QString::fromLatin1(k->code), terminId, sn);
            refreshPersonList(*k, row.value(1), row.value(2));
            return vb::Empty();
        }
        step = 7709;
        if (form && form->isVisible())
            form->hide();
        step = 7711;
        refreshPersonList(*k, row.value(1), row.value(2));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerLöschen"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerShowDok(const QVariant &terminId, const QVariant &sn)
{
    int step = 7800;
    QString sql;
    try {
        const AppointmentKind *k = appointmentState().kind;
        if (!k || !numeric(terminId) || !numeric(sn))
            return vb::Empty();
        sql = QStringLiteral("SELECT Dokument FROM %1").arg(u(k->table)) + byKey();
        step = 7801;
        const QSqlRecord row = readStoredRow(session().ensureAdo(), sql, {vb::toLong(terminId), vb::toLong(sn)});
        step = 7802;
        const QString path = row.isEmpty() ? QString() : vb::textOrEmpty(row.value(0));
        if (row.isEmpty())
            Prompt::message(QStringLiteral("Termineintrag ist nicht vorhanden."), MsgIcon::Warning);
        else if (path.isEmpty())
            Prompt::message(QStringLiteral("Diesem Termineintrag ist kein Dokument zugeordnet."), MsgIcon::Warning);
        else if (QFileInfo::exists(path)) {
            step = 7804;
            clsZyPDF().fktShowPDF2(path);
        } else
            Prompt::message(QStringLiteral("Das diesem Termineintrag zugeordnete Dokument (%1) existiert nicht.").arg(path),
                            MsgIcon::Warning);
        step = 7806;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerShowDok"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerUebertragen(const QVariant &terminId, const QVariant &sn, const QVariant &usrIdx)
{
    int step = 7500;
    QString sql;
    try {
        const AppointmentKind *k = appointmentState().kind;
        if (!k || !numeric(terminId) || !numeric(sn) || !numeric(usrIdx))
            return vb::Empty();
        // The window shows the handed-on appointment again: what is typed is settled first.
        if (!settleShown())
            return vb::Empty();
        const QVariantList key{vb::toLong(terminId), vb::toLong(sn)};
        SessionState &s = session();
        const QSqlDatabase dao = s.cnDAO();
        sql = QStringLiteral("SELECT t.USRIDX, t.Termin1Info, u.UsrName FROM %1 t "
                             "LEFT JOIN Zy.tblZyUser u ON u.USRIDX = t.USRIDX WHERE (t.TerminID=?) AND (t.SN=?)")
                  .arg(u(k->table));
        // Deleted at another workstation: nothing is handed on, and the person's list no
        // longer offers it.
        const auto tellGone = [&] {
            tellCommandNotDone(RowAsRead::DeletedElsewhere, QStringLiteral("Der Termin wurde nicht übertragen."));
            if (frmTerInfo *form = frmTerInfo::loaded(); form && keyOf(appointmentState()) == key)
                refreshPersonList(*k, form);
            return vb::Empty();
        };
        // The right is asked before the transaction, as its message waits for the user.
        const QSqlRecord owner = readStoredRow(dao, sql, key);
        if (owner.isEmpty())
            return tellGone();
        if (othersDenied(owner.value(0), false))
            return vb::Empty();
        step = 7501;
        // False when the appointment went meanwhile; said once the transaction is rolled back.
        // The user handed on to is found in the transaction too, not locked as the list showed it.
        RowAsRead user = RowAsRead::Done;
        const auto handOn = [&] {
            db::Transaction tx(dao);
            const QSqlRecord row = readStoredRow(dao, sql, key);
            if (row.isEmpty())
                return false;
            user = holdRowAsRead(dao, QStringLiteral("Zy.tblZyUser"), {QStringLiteral("USRIDX")}, {vb::toLong(usrIdx)},
                                 {{QStringLiteral("gesperrt"), 0}});
            if (user != RowAsRead::Done)
                return true;
            const QDateTime now = Clock::now();
            const QString info = QStringLiteral("VON %1 (%2 %3):\r\n")
                                     .arg(vb::textOrEmpty(row.value(2)), now.date().toString(QStringLiteral("dd.MM.yy")),
                                          now.time().toString(QStringLiteral("hh:mm")))
                               + vb::textOrEmpty(row.value(1));
            const QString update = QStringLiteral("UPDATE %1 SET USRIDX=?, Termin1Info=?").arg(u(k->table)) + byKey();
            sql = update;
            db::exec(dao, update, {vb::toLong(usrIdx), info, key[0], key[1]});
            tx.commit();
            return true;
        };
        if (!handOn())
            return tellGone();
        if (user != RowAsRead::Done) {
            const QString who = QStringLiteral("Der Benutzer %1").arg(userNamed(usrIdx));
            const QString notDone = QStringLiteral("Der Termin wurde nicht übertragen.");
            if (user == RowAsRead::DeletedElsewhere)
                tellRowGone(who, notDone);
            else
                Prompt::message(who + QStringLiteral(" ist inzwischen gesperrt. ") + notDone, MsgIcon::Warning);
            if (frmTerInfo *form = frmTerInfo::loaded(); form && form->isVisible())
                fillUsers(form->control<QComboBox>(QStringLiteral("Whos")));
            return vb::Empty();
        }
        step = 7502;
        if (frmTerInfo *form = frmTerInfo::loaded(); form && form->isVisible())
            fktTerInfo(QString::fromLatin1(k->code), terminId, sn);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktTerUebertragen"), sql, step);
    }
    return vb::Empty();
}

QVariant fktTerKontaktOpen(const QVariant &id1, const QVariant &id2)
{
    // Ends silently whatever fails.
    try {
        const AppointmentKind *k = appointmentState().kind;
        if (!k || k->personKind < 0 || !numeric(id1) || !numeric(id2) || !hooks().openPerson)
            return vb::Empty();
        hooks().openPerson(k->personKind, vb::toLong(id1), vb::toLong(id2));
    } catch (...) {
    }
    return vb::Empty();
}

} // namespace zy
