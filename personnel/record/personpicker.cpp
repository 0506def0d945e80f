/*
 * Opens the person picker for a calling context and hands the chosen row back. overviewStatement
 * turns the context, its dates and the leavers flag into one SQL statement with bound values, a
 * title and the window's settings. openPicker shows the one picker window, reads the rows into
 * memory and passes them to showRows. The number and name boxes then filter and sort those rows in
 * the grid without a new query, while the leavers button reopens the same context, named by the
 * hidden calling-form box. takeOver sends the chosen key either to the master-record window's
 * controls and loader or, for any other caller, as an "E" command.
 */
#include "personnel/record/personpicker.h"

#include "common/modules.h"
#include "common/personpicker.h"
#include "common/session.h"
#include "database/db.h"
#include "database/dberror.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace zy {

namespace {

const QString kPersonal = QStringLiteral("frmPersonal");
const QString kDelegierte = QStringLiteral("Delegierte");
// Field positions as readRows fills each row; the filters read these cells directly, so they must
// match readRows and setDisplay.
constexpr int kNumberColumn = 1; // persnr
constexpr int kNameColumn = 2;   // name_komplett
constexpr int kFoldedColumn = 6; // name_komplett as the filters compare it (hidden)

// The one picker window of the process. The QPointer goes null when the window is destroyed, so
// instance() then builds a new one.
QPointer<frmPersAuswahl> &pickerWindow()
{
    static QPointer<frmPersAuswahl> w;
    return w;
}

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The title shows an argument as the classic run-time's CStr did; Null and Empty as nothing.
QString titleText(const QVariant &v)
{
    if (const auto d = vb::dateOf(v))
        return dateText(*d);
    return vb::hasValue(v) ? vb::toString(v) : QString();
}

// Every overview reads this view and drops rows whose persnr is 0 or below; each further filter is
// appended with AND.
const QString kAll = QStringLiteral("SELECT * FROM Zy.qryPerOverview WHERE (persnr>0)");
// The first placeholder is the latest entry date, the second the earliest leaving date. Binding
// one day twice selects those employed on that day; binding (end, start) selects those employed at
// any time in the period.
const QString kEmployedBetween = QStringLiteral(" AND (ein<=?) AND ((aus>=?) OR (aus IS NULL))");

void setDisplay(widgets::ZyGridList *grid)
{
    // Six captions over seven fields: the seventh, the folded name, has no caption and width 0, so
    // it stays hidden while the name filter reads it.
    grid->setColumns({QString(), QStringLiteral("Personalnummer"), QStringLiteral("Name"), QStringLiteral("Filiale"),
                      QStringLiteral("Eintritt"), QStringLiteral("Austritt")},
                     {QString(), QStringLiteral("persnr"), QStringLiteral("name_komplett"), QStringLiteral("Fil"),
                      QStringLiteral("ein"), QStringLiteral("aus"), QString()},
                     {20, 120, 250, 60, 80, 80, 0});
}

// A text is a personnel number when it reads as a whole number.
std::optional<qint32> personnelNumber(const QString &text)
{
    bool ok = false;
    // For example " 42 " gives 42, while "42a" or an empty text gives nothing.
    const qint32 n = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

QVariant dateCell(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v;
    // A date that arrives as text keeps its first ten characters and must read as ISO yyyy-MM-dd;
    // anything else becomes an empty cell rather than a wrong date.
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}

// All rows of the statement in the grid's field order: selector column, persnr,
// name_komplett, Fil, ein, aus, and the name folded once for the filters.
QList<QVariantList> readRows(const QString &sql, const QVariantList &values)
{
    // Runs on the session's connection; the field indexes are looked up by name once, so the
    // view's column order does not matter.
    db::Result r = db::exec(session().ensureAdo(), sql, values);
    const QSqlRecord rec = r.record();
    const int nr = rec.indexOf(QStringLiteral("persnr"));
    const int name = rec.indexOf(QStringLiteral("name_komplett"));
    const int fil = rec.indexOf(QStringLiteral("Fil"));
    const int ein = rec.indexOf(QStringLiteral("ein"));
    const int aus = rec.indexOf(QStringLiteral("aus"));
    QList<QVariantList> rows;
    while (r.next()) {
        const QString n = r.value(name).toString();
        // persnr and Fil become ints, which is what the number filter's toInt comparison expects.
        // The name is folded once per row here instead of on every filter run.
        rows.append({QVariant(), r.value(nr).toInt(), n, r.value(fil).toInt(), dateCell(r.value(ein)),
                     dateCell(r.value(aus)), widgets::foldedForCompare(n)});
    }
    return rows;
}

void openPicker(const QString &strCallingForm, const QVariant &varD1, qint16 intAus,
                const std::optional<QVariant> &varD2, const QString &condition, const QVariantList &conditionValues)
{
    // step names the stage reached for fktAllErrorHandler. sql is set before any reported stage,
    // so each report carries the statement being read.
    int step = 25603;
    QString sql;
    try {
        step = 25604;
        const std::optional<personal::OverviewStatement> statement =
            personal::overviewStatement(strCallingForm, varD1, intAus, varD2, condition, conditionValues);
        // No statement (a Delegierte period that is not two dates): the window is not even
        // created.
        if (!statement)
            return;
        sql = statement->sql;
        step = 25626;
        // The window is created if needed, titled and shown before the rows are read.
        frmPersAuswahl *form = frmPersAuswahl::instance();
        form->setWindowTitle(statement->title);
        form->show();
        form->raise();
        step = 25629;
        QList<QVariantList> rows = readRows(statement->sql, statement->values);
        step = 25630;
        form->showRows(*statement, strCallingForm, std::move(rows));
    } catch (const std::exception &) {
        // The statement building ends silently; later steps report with the statement.
        if (step != 25604)
            fktAllErrorHandler(QStringLiteral("fktPerÜbersicht"), sql, step);
    }
}

// The search run's hits open in the picker for the master-record window: the run hands
// a statement of their keys, which narrows the kind's overview.
const bool hookRegistered = [] {
    // Registered once, at library load, by this static initializer.
    setPersonPickerHook([](const QString &keysSql, const QVariantList &values) {
        session().frmCallingForm = frmPersonal::instance();
        // The answer goes to the master-record window's persnr and Fil controls.
        session().strCallingCtl = {QStringLiteral("persnr"), QStringLiteral("Fil")};
        // The hits arrive as keys through the condition overload with leavers included (intAus 1).
        // An employee search therefore also lists those who have left, and because there is a
        // condition, the picker stays open after a choice.
        fktPerÜbersicht(kPersonal, QStringLiteral("(persnr, Fil) IN (%1)").arg(keysSql), values, 1);
    });
    return true;
}();

} // namespace

namespace personal {

std::optional<OverviewStatement> overviewStatement(const QString &strCallingForm, const QVariant &varD1,
                                                   qint16 intAus, const std::optional<QVariant> &varD2,
                                                   const QString &condition, const QVariantList &conditionValues)
{
    // A Null or non-date argument gives no date, and the branches below then fall back to the view
    // without a date filter.
    const std::optional<QDate> d1 = vb::dateOf(varD1);
    const std::optional<QDate> d2 = varD2 ? vb::dateOf(*varD2) : std::nullopt;
    OverviewStatement s;
    const auto employedAt = [&](const QDate &at) {
        s.sql = kAll + kEmployedBetween;
        s.values = {at, at};
        s.title = QStringLiteral("Mitarbeiter zum ") + dateText(at);
    };

    // Without a date this lists all persons, and the title shows the argument as text, or nothing
    // for Null.
    if (strCallingForm == QStringLiteral("Aufträge")) {
        if (d1) {
            employedAt(*d1);
        } else {
            s.sql = kAll;
            s.title = QStringLiteral("Mitarbeiter zum ") + titleText(varD1);
        }
    } else if (strCallingForm == QLatin1String("Stundenerfassung") || strCallingForm == QLatin1String("frmSAbr")) {
        // Both dates are bound as (d2, d1), so with d1 the start and d2 the end, a person counts
        // who joined by d2 and left on or after d1. A person who left halfway through the period
        // is still listed.
        if (d2 && d1) {
            s.sql = kAll + kEmployedBetween;
            s.values = {*d2, *d1};
            s.title = QStringLiteral("Mitarbeiter zwischen ") + dateText(*d1) + QStringLiteral(" und ") + dateText(*d2);
        } else if (d1) {
            employedAt(*d1);
        } else {
            s.sql = kAll;
            s.title = QStringLiteral("Mitarbeiter zum ") + titleText(varD1);
        }
    } else if (strCallingForm == QLatin1String("Kassenbuch")) {
        // Dates that are given replace the remembered period. The leavers button reopens with Null
        // dates, so it reuses the period remembered here.
        if (d1)
            personnel().kassenbuchVon = *d1;
        if (d2)
            personnel().kassenbuchBis = *d2;
        s.leaversButton = true;
        if (intAus != 0) {
            s.sql = kAll;
            s.title = QStringLiteral("Mitarbeiter einschliesslich ausgeschiedene");
        } else {
            s.sql = kAll + kEmployedBetween;
            s.values = {personnel().kassenbuchBis, personnel().kassenbuchVon};
            s.title = QStringLiteral("Mitarbeiter zwischen ") + dateText(personnel().kassenbuchVon) + QStringLiteral(" und ")
                + dateText(personnel().kassenbuchBis);
        }
    } else if (strCallingForm == kDelegierte) {
        // Both dates are needed. The rows are those employed in the period, delegated to the
        // session's mandant number and delegated for some part of the period; the branch filter
        // below is skipped for this context.
        if (!d1 || !d2)
            return std::nullopt;
        s.sql = QStringLiteral("SELECT * FROM Zy.qryPerDelegiert WHERE (persnr>0)") + kEmployedBetween
            + QStringLiteral(" AND (DelegiertAnKSt=?) AND (DelegiertVonAb<=?) AND ((DelegiertVonBis>=?) OR "
                             "(DelegiertVonBis IS NULL))");
        s.values = {*d2, *d1, session().mandantNumber(), *d2, *d1};
        s.title = QStringLiteral("delegierte Mitarbeiter zwischen ") + dateText(*d1) + QStringLiteral(" und ")
            + dateText(*d2);
    } else if (strCallingForm == QLatin1String("frmBKarte")) {
        s.sql = kAll;
        s.title = QStringLiteral("Personal");
    } else if (strCallingForm == kPersonal) {
        // The master-record window's picker lists its current kind. Applicants and clients have
        // their own views and no leavers button.
        const auto kind = static_cast<PersonKind>(personnel().personKind);
        if (kind == PersonKind::Applicant) {
            s.sql = QStringLiteral("SELECT * FROM Zy.qryBewOverview WHERE (persnr>0)");
            s.title = QStringLiteral("Bewerber");
        } else if (kind == PersonKind::Client) {
            s.sql = QStringLiteral("SELECT * FROM Zy.qryKliOverview WHERE (persnr>0)");
            s.title = QStringLiteral("Klienten");
        } else {
            s.leaversButton = true;
            // Without a condition or leavers, only those not yet gone by today are listed (aus
            // today or later, or none). The entry date is not checked, so people joining later are
            // listed too.
            if (condition.isEmpty() && intAus == 0) {
                s.sql = kAll + QStringLiteral(" AND ((aus>=?) OR (aus IS NULL))");
                s.values = {Clock::today()};
                s.title = QStringLiteral("Mitarbeiter zum ") + dateText(Clock::today());
            } else {
                s.sql = kAll;
                s.title = QStringLiteral("Mitarbeiter");
            }
        }
        // The condition applies to every kind and clears closeAfterChoice, so takeOver keeps the
        // window open.
        if (!condition.isEmpty()) {
            // The builder's text binds its values; a count that does not match is no condition of it.
            if (condition.count(QLatin1Char('?')) != conditionValues.size())
                throw std::invalid_argument("condition and values differ");
            s.sql += QStringLiteral(" AND (") + condition + QStringLiteral(")");
            s.values += conditionValues;
            s.closeAfterChoice = false;
        }
    }
    // Any other context has no statement: the branch filter and the order alone fail when read.

    if (strCallingForm != kDelegierte && session().mandant.trimmed() != QLatin1String("999999")) {
        s.sql += QStringLiteral(" AND (Fil=?)");
        s.values.append(session().mandantNumber());
    }
    // Highest numbers come first, and within a number the highest branch.
    s.sql += QStringLiteral(" ORDER BY persnr DESC, Fil DESC");
    return s;
}

} // namespace personal

void fktPerÜbersicht(const QString &strCallingForm, const QVariant &varD1, qint16 intAus,
                     std::optional<QVariant> varD2)
{
    // A condition arrives only as the builder's object (the overload below), never as text.
    const QVariant d1 = strCallingForm == kPersonal ? QVariant() : varD1;
    openPicker(strCallingForm, d1, intAus, varD2, {}, {});
}

void fktPerÜbersicht(const QString &strCallingForm, const QString &condition, const QVariantList &conditionValues,
                     qint16 intAus)
{
    openPicker(strCallingForm, QVariant(), intAus, std::nullopt, condition, conditionValues);
}

frmPersAuswahl *frmPersAuswahl::instance()
{
    // The window is created on the first call, or after the previous one was destroyed, and is
    // then registered with the program's window handling.
    if (!pickerWindow()) {
        pickerWindow() = new frmPersAuswahl;
        fktAllRegisterWindow(pickerWindow());
    }
    return pickerWindow();
}

// Never creates: null while no picker window exists.
frmPersAuswahl *frmPersAuswahl::loaded() { return pickerWindow(); }

frmPersAuswahl::frmPersAuswahl()
    : m_grid(new widgets::ZyGridList(this)), m_adodc1(new QLabel(this)), m_leavers(new QPushButton(this)),
      m_leaveOpen(new QCheckBox(this)), m_callingForm(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmPersAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl Mitarbeiter"));
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_adodc1->setObjectName(QStringLiteral("Adodc1"));
    m_leavers->setObjectName(QStringLiteral("ctlAusgeschiedene"));
    m_leavers->setText(QStringLiteral("Ausgeschiedene"));
    m_leavers->setToolTip(QStringLiteral("mit / ohne ausgeschiedene Mitarbeiter"));
    m_leavers->setCheckable(true);
    // Disabled until a statement with leaversButton enables it. Being checkable, its state is what
    // leaversToggled passes as intAus.
    m_leavers->setEnabled(false);
    m_leaveOpen->setObjectName(QStringLiteral("ctlLeaveOpen"));
    m_leaveOpen->setText(QStringLiteral("Nach Auswahl schliessen"));
    // Checked means hide after a choice (takeOver). Each opening sets it anew from
    // closeAfterChoice.
    m_leaveOpen->setChecked(true);
    m_callingForm->setObjectName(QStringLiteral("ctlCallingForm"));
    // Hidden: it holds the context of the last opening, for leaversToggled.
    m_callingForm->hide();

    setDisplay(m_grid);
    m_grid->setHeaderSorting(true);
    m_gpSelect = m_grid->addFilterBox(QStringLiteral("GPSelect"), kNumberColumn,
                                      QStringLiteral("Personalnummer zum Suchen"));
    m_gbSelect = m_grid->addFilterBox(QStringLiteral("GBSelect"), kNameColumn, QStringLiteral("Name zum Suchen"));
    // Lets eventFilter catch Tab in the two boxes.
    m_gpSelect->installEventFilter(this);
    m_gbSelect->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_adodc1, 1);
    bottom->addWidget(m_leavers);
    bottom->addWidget(m_leaveOpen);
    layout->addLayout(bottom);
    resize(680, 480);
    // Placed by the program in the middle of the screen: a window manager would put it
    // beside the large master-record window, partly below a small screen's edge.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_gpSelect, &widgets::ZyButtonLineEdit::buttonClicked, this, &frmPersAuswahl::numberFilter);
    // The name box's button matches anywhere in the name, while Enter and Tab match only at its
    // start.
    connect(m_gbSelect, &widgets::ZyButtonLineEdit::buttonClicked, this, [this] { nameFilter(true); });
    connect(m_gbSelect, &QLineEdit::returnPressed, this, [this] { nameFilter(false); });
    connect(m_leavers, &QPushButton::clicked, this, &frmPersAuswahl::leaversToggled);
    connect(m_grid, &widgets::ZyGridList::chosen, this, &frmPersAuswahl::takeOver);
}

void frmPersAuswahl::showRows(const personal::OverviewStatement &statement, const QString &callingForm,
                              QList<QVariantList> rows)
{
    m_callingForm->setText(callingForm);
    // A new opening shows the statement's order and no filter.
    setDisplay(m_grid);
    m_grid->setFilter(nullptr);
    m_grid->setRows(std::move(rows));
    writeRowCount();
    m_leavers->setEnabled(statement.leaversButton);
    // Whatever the clerk ticked before, each opening resets this box from the statement.
    m_leaveOpen->setChecked(statement.closeAfterChoice);
    // Focus goes to the name box with its old text selected, so typing replaces it.
    m_gbSelect->selectAll();
    m_gbSelect->setFocus();
}

void frmPersAuswahl::writeRowCount() { m_adodc1->setText(QString::number(m_grid->rowCount())); }

void frmPersAuswahl::numberFilter()
{
    const QString text = m_gpSelect->text().trimmed();
    if (!text.isEmpty()) {
        // The two boxes filter alone: a number search clears the name box, and nameFilter clears
        // this one.
        m_gbSelect->clear();
        // For example, "1005" shows the rows of 1005 in every branch listed.
        if (const auto nr = personnelNumber(text))
            m_grid->setFilter([n = *nr](const QVariantList &row) { return row.at(kNumberColumn).toInt() == n; });
        else
            m_gpSelect->clear(); // other text: the list stays as it was
    } else {
        m_grid->setFilter(nullptr);
    }
    // Sorted by number ascending after each run, even when the filter was removed.
    m_grid->sortBy(QStringLiteral("persnr"), Qt::AscendingOrder);
    writeRowCount();
}

namespace {

std::function<bool(const QVariantList &)> nameAccepts(const QString &typed, bool contains)
{
    // The typed text is folded the way readRows folded the names, so both sides of the comparison
    // have the same form.
    const QString wanted = widgets::foldedForCompare(typed);
    return [wanted, contains](const QVariantList &row) {
        const QString name = row.at(kFoldedColumn).toString();
        return contains ? name.contains(wanted) : name.startsWith(wanted);
    };
}

} // namespace

void frmPersAuswahl::nameFilter(bool contains)
{
    // Taken untrimmed, unlike the number, so leading spaces are part of what must match.
    const QString text = m_gbSelect->text();
    if (!text.isEmpty()) {
        m_gpSelect->clear();
        m_grid->setFilter(nameAccepts(text, contains));
    } else {
        m_grid->setFilter(nullptr);
    }
    // Sorted by name ascending after each run.
    m_grid->sortBy(QStringLiteral("name_komplett"), Qt::AscendingOrder);
    writeRowCount();
}

void frmPersAuswahl::leaversToggled(bool on)
{
    // Reopens the same context with leavers on or off and with Null dates. This reads the rows
    // anew, showRows drops the filter, and for Kassenbuch the remembered period applies. The
    // reopening carries no search condition.
    fktPerÜbersicht(m_callingForm->text(), vb::Null(), on ? 1 : 0);
    // Then reapplies whatever the boxes still hold.
    applyBoxes();
    writeRowCount();
}

void frmPersAuswahl::applyBoxes()
{
    const QString number = m_gpSelect->text().trimmed();
    const QString name = m_gbSelect->text();
    // Unlike the two filters, both boxes apply here together, the name always as a contains match.
    // No sort is set, so the statement's order stays.
    std::optional<qint32> nr = personnelNumber(number);
    // Number text that is not numeric is cleared and ignored.
    if (!number.isEmpty() && !nr)
        m_gpSelect->clear();
    if (!name.isEmpty()) {
        auto byName = nameAccepts(name, true);
        if (nr)
            m_grid->setFilter([n = *nr, byName](const QVariantList &row) {
                return row.at(kNumberColumn).toInt() == n && byName(row);
            });
        else
            m_grid->setFilter(byName);
    } else if (nr) {
        m_grid->setFilter([n = *nr](const QVariantList &row) { return row.at(kNumberColumn).toInt() == n; });
    }
}

void frmPersAuswahl::takeOver(int shownRow)
{
    try {
        // Values are taken by field name from the row as shown, so sorting and filtering do not
        // shift them.
        const QVariant persnr = m_grid->value(shownRow, QStringLiteral("persnr"));
        const QVariant fil = m_grid->value(shownRow, QStringLiteral("Fil"));
        // A row without persnr does nothing.
        if (!persnr.isValid())
            return;
        QObject *caller = session().frmCallingForm;
        if (!caller || caller->objectName() != kPersonal) {
            // Any other caller gets the key as an "E" command, for example "1005;1".
            session().command().write(QStringLiteral("E"), persnr.toString() + QLatin1Char(';') + fil.toString());
        } else {
            // The shown record's edits before the choice is written into its fields.
            if (!personal::settleShownRecord())
                return;
            auto *form = qobject_cast<frmPersonal *>(caller);
            const auto &targets = session().strCallingCtl;
            // strCallingCtl names the controls for number and branch, and an empty name skips that
            // control. Both texts are set before fktPerPNr loads the person.
            if (form && !targets[0].isEmpty())
                if (QWidget *c = form->control(targets[0]))
                    c->setProperty("Text", persnr.toString());
            if (form && !targets[1].isEmpty())
                if (QWidget *c = form->control(targets[1]))
                    c->setProperty("Text", fil.toString());
            fktPerPNr(persnr, fil);
        }
        // hide, not close: the window and its rows stay for the next opening.
        if (m_leaveOpen->isChecked())
            hide();
        else
            activateWindow();
    } catch (const std::exception &) {
        // The take-over ends silently.
    }
}

bool frmPersAuswahl::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a box by Tab filters as its button (number) or as Enter (name) does.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        if (watched == m_gpSelect)
            numberFilter();
        else if (watched == m_gbSelect)
            nameFilter(false);
    }
    // The key is passed on, so Tab still moves focus after the filtering.
    return QWidget::eventFilter(watched, event);
}

void frmPersAuswahl::closeEvent(QCloseEvent *event)
{
    // Closing goes through the program's window handling, which decides what happens to the event.
    fktAllCloseWindow(this, event);
}

} // namespace zy
