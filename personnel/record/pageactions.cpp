/*
 * Wires the master-record window's page controls to their routines, and holds the routines that
 * add benefit contracts and subsidies and list a person's active orders. connectPageActions() is
 * the entry point: it registers the appointment and advances callbacks, gives the contract and
 * subsidy data controls their write targets and grids, and connects buttons and double-clicks.
 * Handlers read the window's fields by name through textOf() when they run, so they use the record
 * shown at that moment. Most routines report a failure through fktAllErrorHandler with the routine
 * name, the SQL text and a step number, and return without rethrowing.
 */
#include "personnel/record/pageactions.h"

#include "common/forms/griddatacontrol.h"
#include "common/katalog/katalog.h"
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "common/termine.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/accounts/advances.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/figures/figures.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

namespace zy {

namespace {

// A missing control gives an empty string, which the numeric checks of the callers then turn away.
QString textOf(frmPersonal *form, const char *name)
{
    QWidget *w = form->control(u(name));
    return w ? w->property("Text").toString() : QString();
}

// Kind 0 is the employees.
bool employees() { return personnel().personKind == 0; }

// The session's branch, or with "999999" (every branch) the given one when it is a
// number; nothing otherwise.
std::optional<qint32> branchOfSession(const QVariant &fil)
{
    const SessionState &s = session();
    // Any session other than "999999" uses its own branch and ignores fil.
    if (s.mandant != QLatin1String("999999"))
        return s.mandantNumber();
    // With "999999", a non-numeric fil such as an empty field gives no branch, and the callers
    // then write nothing.
    if (!vb::isNumeric(fil))
        return std::nullopt;
    return vb::toLong(fil);
}

// The new row is shown; what the user typed into the other rows stays pending.
void refreshGrid(GridDataControl *(frmPersonal::*control)() const)
{
    // Nothing is refreshed when the window is not loaded.
    if (frmPersonal *form = frmPersonal::loaded())
        (form->*control)()->refreshKeepingEdits();
}

QString shortDate(const QVariant &value)
{
    // A date that cannot be read gives an empty string, so the line of text keeps its layout.
    const QDate d = db::dateOf(value);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The editable columns of the two grids, in the layout's order.
const QList<GridColumn> &contractColumns()
{
    // Built once at the first call; setWriteTarget receives the columns in this order.
    static const QList<GridColumn> c{
        {"vwl_Typ", GridValue::Choice, {QStringLiteral("VWL"), QStringLiteral("DV")}},
        {"vwl_vertr", GridValue::Text},
        {"vwl_empf", GridValue::Text},
        {"vwl_blz", GridValue::Number, {}, nullptr, NumberRule::notNegative()},
        {"vwl_bank", GridValue::Text},
        // An account number: up to ten digits.
        {"vwl_kto", GridValue::Number, {}, nullptr, NumberRule{false, 0.0, 9999999999.0, true, false}},
        {"vwl_betr", GridValue::Currency, {}, nullptr, NumberRule::paidAmount()},
        {"vwl_von", GridValue::Date},
        {"vwl_bis", GridValue::Date},
    };
    return c;
}

const QList<GridColumn> &subsidyColumns()
{
    static const QList<GridColumn> c{
        {"Zuschuss", GridValue::Currency, {}, nullptr, NumberRule::paidAmount()},
        {"Datum", GridValue::Date},
        {"Bemerkung", GridValue::Text},
    };
    return c;
}

// The grid's save and delete buttons.
struct SubGrid {
    // Member pointers to the window's getters let one table and one pair of routines serve both
    // grids.
    GridDataControl *(frmPersonal::*control)() const;
    QTableView *(frmPersonal::*grid)() const;
    const char *saveButton;
    const char *deleteButton;
    const char *question;
};

// The click handlers keep references into this array, which lasts as long as the program.
const SubGrid kSubGrids[] = {
    {&frmPersonal::Adodc3, &frmPersonal::VWLListe, "ctlVWLSpeichern", "ctlVWLLöschen",
     "Soll dieser VWL-Vertrag gelöscht werden?"},
    {&frmPersonal::Adodc4, &frmPersonal::ListeLZu, "ctlLKZSpeichern", "ctlLKZLöschen",
     "Soll dieser Lohnkostenzuschuss gelöscht werden?"},
};

void saveGrid(frmPersonal *form, const SubGrid &g)
{
    try {
        (form->*g.control)()->save();
    } catch (const std::exception &) {
        // The save button's name and the record source go to the error routine, with step 0.
        fktAllErrorHandler(u(g.saveButton), (form->*g.control)()->recordSource(), 0);
    }
}

void deleteFromGrid(frmPersonal *form, const SubGrid &g)
{
    // Without a current cell the row is -1.
    const int row = (form->*g.grid)()->currentIndex().row();
    if (row < 0) {
        tellNoRowChosen();
        return;
    }
    // Yes is the default button; any other answer leaves the row.
    if (Prompt::message(u(g.question), MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::Yes)
        != MsgResult::Yes)
        return;
    try {
        (form->*g.control)()->deleteRow(row);
    } catch (const std::exception &) {
        fktAllErrorHandler(u(g.deleteButton), (form->*g.control)()->recordSource(), 0);
    }
}

// The "Bank" column edits with a button beside the text that opens the bank catalogue.
class ContractDelegate : public GridCellDelegate {
public:
    ContractDelegate(frmPersonal *form) : GridCellDelegate(form->VWLListe()), m_form(form) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = GridCellDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        const GridDataControl *contracts = m_form->Adodc3();
        // The column is looked up at each edit, so it follows the position of "vwl_bank" in the
        // record source.
        if (line && index.column() == contracts->fieldIndex(QStringLiteral("vwl_bank"))) {
            QAction *a = line->addAction(line->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
            a->setObjectName(QStringLiteral("vwl_bankButton"));
            frmPersonal *form = m_form;
            QObject::connect(a, &QAction::triggered, form, [form] { personal::openContractBank(form); });
        }
        return editor;
    }

private:
    frmPersonal *m_form;
};

// Double-clicks on fields: the two mail fields and the remark.
class FieldClicks : public QObject {
public:
    explicit FieldClicks(frmPersonal *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any other event passes on untouched.
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        // A multi-line field takes its clicks in its viewport.
        QObject *field = qobject_cast<QAbstractScrollArea *>(watched->parent()) ? watched->parent() : watched;
        const QString name = field->objectName();
        if (name == QLatin1String("email"))
            fktAllSendMail(textOf(m_form, "email"));
        else if (name == QLatin1String("email2"))
            util::mailTo(textOf(m_form, "email2"));
        else if (name == QLatin1String("sachen")) {
            // The two globals name the field and the window before the large-text routine opens.
            strTextCtl = QStringLiteral("sachen");
            frmTextCaller = m_form;
            fktAllTextGross(textOf(m_form, "sachen"));
        } else
            return false;
        // A handled double-click is consumed and goes no further.
        return true;
    }

private:
    frmPersonal *m_form;
};

const char *appointmentCode()
{
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    // An unknown kind gives an empty appointment code.
    return kind ? kind->appointmentCode : "";
}

// What the appointments need of the master record.
void registerAppointmentHooks()
{
    AppointmentHooks h;
    // instance() creates the window hidden when it is not loaded, so it is shown and raised first.
    // If settleShownRecord() returns false, the jump stops. The kind is switched only when it
    // differs, because a switch clears the window.
    h.openPerson = [](int kind, qint32 persnr, qint32 fil) {
        frmPersonal *form = frmPersonal::instance();
        form->show();
        form->raise();
        // The shown record's edits before the switch or the load replaces them.
        if (!personal::settleShownRecord())
            return;
        if (personnel().personKind != kind)
            fktPerBewSwitch(static_cast<quint8>(kind));
        fktPerPNr(persnr, fil);
    };
    h.refreshList = [](int kind, qint32 persnr, qint32 fil) {
        frmPersonal *form = frmPersonal::loaded();
        const PersonnelState &state = personnel();
        // The list is refilled only when the window shows that kind and that exact person and
        // branch.
        if (form && state.personKind == kind && state.loaded.shows(persnr, fil))
            fktPerTermineFuellen(*form, persnr, fil);
    };
    setAppointmentHooks(std::move(h));
}

// The advances grid and the advances of the two months follow every write of the shown
// employee's advances.
void showWrittenAdvances(qint32 persnr, qint32 fil)
{
    // Registered through onAdvancesWritten; a write for any other person leaves the window alone,
    // and a failure is reported, not rethrown.
    frmPersonal *form = frmPersonal::loaded();
    const PersonnelState &state = personnel();
    if (!form || !state.loaded.shows(persnr, fil))
        return;
    try {
        fktPerAbschlaegeAnzeigen(*form, persnr, fil, state.loaded.date);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAbschlaegeAnzeigen"), QString(), 0);
    }
}

// A button that is not found is skipped without a message; the connection ends with the window.
void onClick(frmPersonal *form, const char *name, std::function<void()> action)
{
    if (auto *b = form->findChild<QAbstractButton *>(u(name)))
        QObject::connect(b, &QAbstractButton::clicked, form, std::move(action));
}

} // namespace

QVariant fktPerVWLNeu(const QVariant &persnr, const QVariant &fil)
{
    // The step number reaches the error routine and shows how far the insert got: 300 for checks,
    // 301 for the branch, 302 for the write and 303 for the refresh.
    int step = 300;
    QString sql;
    try {
        // Only employees have contracts; for other kinds, or a non-numeric person number, nothing
        // is written and Empty comes back, as it does on every path.
        if (!employees() || !vb::isNumeric(persnr))
            return vb::Empty();
        step = 301;
        const std::optional<qint32> branch = branchOfSession(fil);
        if (!branch)
            return vb::Empty();
        // A new contract starts with a placeholder contract number and today as its start, for the
        // user to overwrite in the grid.
        sql = QStringLiteral("INSERT INTO Zy.tblVWL (SN, Fil, persnr, vwl_vertr, vwl_von) VALUES (?, ?, ?, ?, ?)");
        step = 302;
        const QSqlDatabase dao = session().cnDAO();
        writeForPerson(
            dao, PersonKind::Employee, vb::toLong(persnr), *branch,
            [&] {
                // The five values bind to the five "?" in column order.
                db::exec(dao, sql,
                         {session().psyValue(16), *branch, vb::toLong(persnr), QStringLiteral("[Vertragsnummer]"),
                          Clock::today()});
            },
            QStringLiteral("Es wurde kein VWL-Vertrag angelegt."));
        step = 303;
        refreshGrid(&frmPersonal::Adodc3);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerVWLNeu"), sql, step);
    }
    return vb::Empty();
}

QVariant fktPerLKZNeu(const QVariant &persnr, const QVariant &fil)
{
    QString sql;
    try {
        if (!employees() || !vb::isNumeric(persnr))
            return vb::Empty();
        // Unlike contracts, a non-numeric branch falls back to the session's branch number, even
        // in a "999999" session.
        const qint32 branch = vb::isNumeric(fil) ? vb::toLong(fil) : session().mandantNumber();
        sql = QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum) VALUES (?, ?, ?, ?)");
        const QSqlDatabase dao = session().cnDAO();
        writeForPerson(
            dao, PersonKind::Employee, vb::toLong(persnr), branch,
            [&] { db::exec(dao, sql, {session().psyValue(16), vb::toLong(persnr), branch, Clock::today()}); },
            QStringLiteral("Es wurde kein Lohnkostenzuschuss angelegt."));
        refreshGrid(&frmPersonal::Adodc4);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerLKZNeu"), sql, 0);
    }
    return vb::Empty();
}

QVariant fktPerAktivPrüfen(const QVariant &persnr, const QVariant &fil, const QVariant &datum)
{
    QString sql;
    try {
        // datum can be a date value or text in the "dd.MM.yyyy" form; empty or unreadable text
        // gives an invalid date, and the routine then returns without a message.
        const QDate date = db::dateOf(datum).isValid() ? db::dateOf(datum)
                                                        : QDate::fromString(vb::hasValue(datum) ? vb::toString(datum) : QString(), QStringLiteral("dd.MM.yyyy"));
        if (!vb::isNumeric(persnr) || !date.isValid())
            return vb::Empty();
        const std::optional<qint32> branch = branchOfSession(fil);
        if (!branch)
            return vb::Empty();
        const db::ProcArgs args{{QStringLiteral("lngPNr"), vb::toLong(persnr)},
                                {QStringLiteral("lngMandant"), *branch},
                                {QStringLiteral("datD1"), date}};
        // The call text is kept only for the error report.
        sql = db::Procedures::callText(QStringLiteral("prcMitAkt"), args);
        const db::ProcResult rows = db::Procedures::call(session().ensureAdo(), QStringLiteral("Zy.prcMitAkt"), args);
        const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
        QString text;
        if (rows.isEmpty()) {
            text = QStringLiteral("Keine Aufträge oder Dispo-Vorgänge zum %1 aktiv.").arg(day);
        } else {
            // Lines are separated by "\r"; each result row gives kind, number, from and to as
            // dates, and the dispatched value, from columns 0 to 4.
            text = QStringLiteral("Aufträge / Dispo-Vorgänge zum %1 wie folgt aktiv:\r").arg(day);
            for (int r = 0; r < rows.rows.size(); ++r)
                text += QStringLiteral("%1 Nummer %2 von %3 bis %4 disponiert %5\r")
                            .arg(vb::toString(rows.value(r, 0)), vb::toString(rows.value(r, 1)),
                                 shortDate(rows.value(r, 2)), shortDate(rows.value(r, 3)),
                                 vb::toString(rows.value(r, 4)));
        }
        Prompt::message(text, MsgIcon::Information);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerAktivPrüfen"), sql, 0);
    }
    return vb::Empty();
}

namespace personal {

QString addressText(frmPersonal *form, int page)
{
    // Page 1 takes the first address fields, any other page the second set. The name, "adrbei" and
    // street lines are separated by "\r", and "\n" comes before postcode and town.
    const bool first = page == 1;
    return textOf(form, "vorname") + QLatin1Char(' ') + textOf(form, "name") + QLatin1Char('\r')
         + textOf(form, first ? "adrbei" : "adrbei2") + QLatin1Char('\r') + textOf(form, first ? "adresse" : "adresse2")
         + QLatin1Char('\n') + textOf(form, first ? "plz" : "plz2") + QLatin1Char(' ')
         + textOf(form, first ? "ort" : "ort2");
}

void openOrder(frmPersonal *form, int row)
{
    // Any failure ends the jump without a message.
    try {
        // An empty record means that the model has no columns.
        const QSqlRecord r = form->Adodc5()->model()->record(row);
        if (r.isEmpty())
            return;
        const QString order = vb::toString(r.value(QStringLiteral("ANr")));
        const QString branch = vb::toString(r.value(QStringLiteral("Filiale")));
        bool okN = false, okB = false;
        // The first character of each value is dropped and the rest must read as a number: "A1234"
        // gives kind "A" and number 1234; otherwise the jump stops.
        const qint32 n = order.mid(1).trimmed().toInt(&okN);
        const qint32 b = branch.mid(1).trimmed().toInt(&okB);
        if (!okN || !okB)
            return;
        SessionState &s = session();
        CommandChannel &channel = s.command();
        const QString kind = order.left(1);
        // Orders of kind "A" and "I" first switch the order window to 0 or 1; other kinds go
        // straight to the number.
        if (kind == QLatin1String("A") || kind == QLatin1String("I")) {
            s.focusBack = QStringLiteral("Personalmenü");
            channel.write(QStringLiteral("F"),
                          QStringLiteral("fktAufBestSwitch(%1)").arg(kind == QLatin1String("A") ? 0 : 1));
        }
        // The wait stands between the two "F" commands, so the number command is written only
        // after the switch command is no longer pending.
        channel.waitWhileKind(QStringLiteral("F"));
        s.focusBack = QStringLiteral("Personalmenü");
        channel.write(QStringLiteral("F"), QStringLiteral("fktAufNr(%1,%2)").arg(n).arg(b));
        // The window hides after the order window takes over.
        form->hide();
    } catch (...) {
    }
}

void openContractBank(frmPersonal *form)
{
    // Without a current contract row the catalogue does not open.
    if (form->VWLListe()->currentIndex().row() < 0)
        return;
    SessionState &s = session();
    // The calling window and its control names are set before the catalogue opens.
    s.frmCallingForm = form;
    s.strCallingCtl = {QString(), QString(), QStringLiteral("bank"), QStringLiteral("blz"), QString(), QString()};
    fktAllKatalogBanken();
}

// Each call adds one more connection to every button and grid, so the set-up calls it once per
// window.
void connectPageActions(frmPersonal *form)
{
    registerAppointmentHooks();
    onAdvancesWritten(&showWrittenAdvances);

    GridDataControl *contracts = form->Adodc3();
    // Contracts are written to Zy.tblVWL and subsidies to Zy.qryLKZuPers, keyed by their ID and SN
    // columns.
    contracts->setWriteTarget(QStringLiteral("Zy.tblVWL"), {QStringLiteral("VWLID"), QStringLiteral("SN")},
                              contractColumns());
    GridDataControl *subsidies = form->Adodc4();
    subsidies->setWriteTarget(QStringLiteral("Zy.qryLKZuPers"), {QStringLiteral("LZuID"), QStringLiteral("SN")},
                              subsidyColumns());
    contracts->attachGrid(form->VWLListe(), QStringLiteral("ctlVWLSpeichern"));
    subsidies->attachGrid(form->ListeLZu(), QStringLiteral("ctlLKZSpeichern"));
    form->VWLListe()->setItemDelegate(new ContractDelegate(form));

    // Person number and branch are read from their fields at click time.
    onClick(form, "ctlVWLNeu", [form] { fktPerVWLNeu(textOf(form, "persnr"), textOf(form, "Fil")); });
    onClick(form, "ctlLKZNeu", [form] { fktPerLKZNeu(textOf(form, "persnr"), textOf(form, "Fil")); });
    for (const SubGrid &g : kSubGrids) {
        onClick(form, g.saveButton, [form, &g] { saveGrid(form, g); });
        onClick(form, g.deleteButton, [form, &g] { deleteFromGrid(form, g); });
    }
    onClick(form, "ctlPrüfen", [form] {
        auto *aus = form->control<widgets::ZyDatePicker>(QStringLiteral("aus"));
        // A refused entry stops the check. Without a picker, or with no day, the date passed is
        // invalid, and fktPerAktivPrüfen then returns without a message.
        const DateReading exit = aus ? aus->takeDay() : DateReading();
        if (exit.isRefused())
            return;
        fktPerAktivPrüfen(textOf(form, "persnr"), textOf(form, "Fil"), aus ? QVariant(exit.day().value_or(QDate())) : QVariant());
    });

    onClick(form, "ctlAbschEintragen", [form] {
        // Each of the four standing advances takes its pair of fields AbschlZn and AbschlDn, for n
        // from 1 to 4.
        std::array<StandingAdvance, 4> standing;
        for (int n = 0; n < 4; ++n)
            standing[size_t(n)] = {textOf(form, QStringLiteral("AbschlZ%1").arg(n + 1).toLatin1().constData()),
                                   textOf(form, QStringLiteral("AbschlD%1").arg(n + 1).toLatin1().constData())};
        fktPerAbschlBuchen(textOf(form, "persnr"), textOf(form, "Fil"), standing);
        const PersonnelState &state = personnel();
        // The grid is then refreshed for the record the window has loaded.
        showWrittenAdvances(state.loaded.persnr, state.loaded.fil);
    });
    onClick(form, "ctlTerminNeu",
            [form] { fktTerNeu(u(appointmentCode()), textOf(form, "persnr"), textOf(form, "Fil")); });
    QObject::connect(form->ListeT(), &QTableView::doubleClicked, form, [form](const QModelIndex &index) {
        // Columns 0 and 1 of the appointment array hold the appointment's ID and SN; if either is
        // not numeric, such as an empty cell, nothing opens.
        const QVariant id = form->ListeTArray()->cell(index.row(), 0);
        const QVariant sn = form->ListeTArray()->cell(index.row(), 1);
        if (vb::isNumeric(id) && vb::isNumeric(sn))
            fktTerInfo(u(appointmentCode()), id, sn);
    });
    QObject::connect(form->ListeA(), &QTableView::doubleClicked, form,
                     [form](const QModelIndex &index) { openOrder(form, index.row()); });

    // Each dial button rings the phone field beside it.
    const struct {
        const char *button;
        const char *field;
    } dials[] = {{"ctlDial1", "tel"}, {"ctlDial2", "tel_2"}, {"ctlDial3", "tel2"}, {"ctlDial4", "tel_22"}};
    for (const auto &d : dials)
        onClick(form, d.button, [form, field = d.field] { fktAllDial(textOf(form, field)); });
    onClick(form, "ctlSendMail1", [form] { fktAllSendMail(textOf(form, "email")); });
    onClick(form, "ctlSendMail2", [form] { fktAllSendMail(textOf(form, "email2")); });
    onClick(form, "ctlZwischenablage", [form] { fktAllSetClipboard(addressText(form, 1)); });
    onClick(form, "ctlZwischenablage2", [form] { fktAllSetClipboard(addressText(form, 2)); });
    // One filter, owned by the window, serves all three fields; a multi-line field also gets it on
    // its viewport, where its clicks arrive.
    auto *clicks = new FieldClicks(form);
    for (const char *name : {"email", "email2", "sachen"})
        if (QWidget *w = form->control(u(name))) {
            w->installEventFilter(clicks);
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                area->viewport()->installEventFilter(clicks);
        }
}

} // namespace personal
} // namespace zy
