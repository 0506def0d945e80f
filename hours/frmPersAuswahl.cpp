/*
 * Lists the staff of one Mandant for the days that a calendar week shares with a month, optionally
 * narrowed to one customer. It writes the number and branch of the chosen employee to the
 * library's command channel. fktPerKdÜbersicht works out the first and last such day and keeps the
 * request in hidden boxes. It fills the staff grid and the assignments grid from stored
 * procedures, then rebuilds the customer combo; choosing a customer there repeats the request from
 * those boxes. The staff grid can be filtered by number or name and sorted by header clicks, and
 * the assignments grid follows its current row.
 */
#include "hours/frmPersAuswahl.h"

#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/textcompare.h"
#include "hours/modStd.h"
#include "platform/variant.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace zy::stdwin {

namespace {

// Field names of the staff grid in column order; headerClicked sorts by position among the first
// five, and the name filter reads column kNameColumn (PName).
const QStringList kStaffFields{QStringLiteral("PNr"),      QStringLiteral("PFiliale"), QStringLiteral("PName"),
                               QStringLiteral("PEin"),     QStringLiteral("PAus"),     QStringLiteral("PStatus1"),
                               QStringLiteral("PStatus2"), QStringLiteral("PStatus3"), QStringLiteral("PStatus4"),
                               QStringLiteral("PStatus5"), QStringLiteral("PStatus6"), QStringLiteral("PStatus7")};
constexpr int kNameColumn = 2;

// Shows a date without its time; a null stays empty instead of becoming an invalid date.
QVariant shownDate(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toDate()); }

} // namespace

// The hidden boxes keep the last request's Mandant, year, month, week and type so that
// customerChosen can repeat it.
frmPersAuswahl::frmPersAuswahl()
{
    setObjectName(QStringLiteral("frmPersAuswahl"));
    setWindowTitle(QStringLiteral("Auswahl Mitarbeiter"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ctlKunde = new QComboBox(this);
    ctlKunde->setObjectName(QStringLiteral("ctlKunde"));
    ctlKunde->setToolTip(QStringLiteral("eingrenzen über Kunde"));
    // Three columns (number, sub-number, company): the tree popup shows all of them, while the
    // closed combo shows column 2 only.
    auto *customers = new QStandardItemModel(0, 3, ctlKunde);
    ctlKunde->setModel(customers);
    auto *popup = new QTreeView(ctlKunde);
    popup->setRootIsDecorated(false);
    ctlKunde->setView(popup);
    ctlKunde->setModelColumn(2);
    ctlKunde->setMinimumWidth(250);
    // Only a user's choice reloads; fillCustomers also blocks the combo's signals while it
    // rebuilds the list.
    connect(ctlKunde, &QComboBox::activated, this, &frmPersAuswahl::customerChosen);
    ctlLeaveOpen = new QCheckBox(this);
    ctlLeaveOpen->setObjectName(QStringLiteral("ctlLeaveOpen"));
    ctlLeaveOpen->setToolTip(QStringLiteral("nach Auswahl schließen"));
    // Checked by default: a chosen employee then hides the window; unchecked, the window is
    // activated again instead.
    ctlLeaveOpen->setChecked(true);
    Adodc1 = new QLabel(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    top->addWidget(ctlKunde);
    top->addWidget(Adodc1, 1);
    top->addWidget(ctlLeaveOpen);
    layout->addLayout(top);

    TDBGrid1 = new widgets::ZyGridList(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setColumns({QStringLiteral("Pers.-Nr."), QStringLiteral("Filiale"), QStringLiteral("Name"),
                          QStringLiteral("Eintritt"), QStringLiteral("Austritt"), QStringLiteral("Mo"),
                          QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"), QStringLiteral("Fr"),
                          QStringLiteral("Sa"), QStringLiteral("So")},
                         kStaffFields, {100, 60, 140, 80, 80, 20, 20, 20, 20, 20, 20, 20});
    // The number box searches on its button or Tab; the name box searches by prefix on Enter or
    // Tab and by substring on its button.
    GPSelect = TDBGrid1->addFilterBox(QStringLiteral("GPSelect"), 2, QStringLiteral("Personalnummer zum Suchen"));
    GBSelect = TDBGrid1->addFilterBox(QStringLiteral("GBSelect"), 3, QStringLiteral("Name zum Suchen"));
    connect(GPSelect, &widgets::ZyButtonLineEdit::buttonClicked, this, &frmPersAuswahl::numberFilter);
    connect(GBSelect, &widgets::ZyButtonLineEdit::buttonClicked, this, [this] { nameFilter(true); });
    connect(GBSelect, &QLineEdit::returnPressed, this, [this] { nameFilter(false); });
    GPSelect->installEventFilter(this);
    GBSelect->installEventFilter(this);
    connect(TDBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmPersAuswahl::headerClicked);
    connect(TDBGrid1, &widgets::ZyGridList::chosen, this, [this] { fktPersAuswahlÜbernehmen(); });
    connect(TDBGrid1->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmPersAuswahl::assignmentsOfCurrent);
    // When the shown rows change, the count label is updated and the assignments follow the
    // possibly different current row.
    connect(TDBGrid1, &widgets::ZyGridList::rowsShownChanged, this, [this](int count) {
        Adodc1->setText(QString::number(count));
        assignmentsOfCurrent();
    });
    layout->addWidget(TDBGrid1, 3);

    TDBGrid2 = new widgets::ZyGridList(this);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    // Number and branch get width 0; assignmentsOfCurrent still filters on them as columns 0 and
    // 1.
    TDBGrid2->setColumns({QStringLiteral("Pers.-Nr."), QStringLiteral("Filiale"), QStringLiteral("Kunde"),
                          QStringLiteral("von"), QStringLiteral("bis")},
                         {QStringLiteral("PNr"), QStringLiteral("PFiliale"), QStringLiteral("PEinsatz"),
                          QStringLiteral("Pvon"), QStringLiteral("Pbis")},
                         {0, 0, 220, 80, 80});
    layout->addWidget(TDBGrid2, 1);

    for (QLineEdit **box : {&ctlMandant, &ctlJahr, &ctlMonat, &ctlKW, &ctlTyp}) {
        *box = new QLineEdit(this);
        (*box)->hide();
    }
    ctlMandant->setObjectName(QStringLiteral("ctlMandant"));
    ctlJahr->setObjectName(QStringLiteral("ctlJahr"));
    ctlMonat->setObjectName(QStringLiteral("ctlMonat"));
    ctlKW->setObjectName(QStringLiteral("ctlKW"));
    ctlTyp->setObjectName(QStringLiteral("ctlTyp"));
    // A marker of "0" means the next click on that header sorts ascending.
    sortMarker.fill(QStringLiteral("0"));
    resize(720, 560);
}

bool frmPersAuswahl::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a box by Tab searches: by number as its button does, by name as Enter does.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // Only Tab starts a search; the event is not consumed, so the focus still moves on as
        // usual.
        if (watched == GPSelect)
            numberFilter();
        else if (watched == GBSelect)
            nameFilter(false);
    }
    return QWidget::eventFilter(watched, event);
}

// Folds the search text and each name with foldedForCompare before comparing, so matching follows
// that function's rules. A name search clears the number box, an empty name removes the filter,
// and the list is then sorted by name. Example: "eier" keeps "Meier" only when contains is true,
// because that name does not start with it.
void frmPersAuswahl::nameFilter(bool contains)
{
    const QString text = GBSelect->text();
    if (!text.isEmpty()) {
        GPSelect->clear();
        const QString folded = widgets::foldedForCompare(text);
        TDBGrid1->setFilter([folded, contains](const QVariantList &row) {
            const QString name = widgets::foldedForCompare(row.at(kNameColumn).toString());
            return contains ? name.contains(folded) : name.startsWith(folded);
        });
    } else {
        TDBGrid1->setFilter(nullptr);
    }
    TDBGrid1->sortBy(QStringLiteral("PName"), Qt::AscendingOrder);
    Adodc1->setText(QString::number(TDBGrid1->rowCount()));
}

// A numeric text keeps only the rows whose PNr equals it, and an empty box removes the filter.
// Either way the list is then sorted by number and the count label updated.
void frmPersAuswahl::numberFilter()
{
    const QString text = GPSelect->text();
    if (!text.isEmpty()) {
        GBSelect->clear();
        if (vb::isNumeric(text)) {
            // A text that isNumeric accepts but toLongLong cannot parse, such as a fraction,
            // becomes 0 here.
            const qint64 nr = text.trimmed().toLongLong();
            TDBGrid1->setFilter([nr](const QVariantList &row) { return row.at(0).toLongLong() == nr; });
        } else {
            // The current filter is left in place; only the box is cleared.
            GPSelect->clear(); // the list stays as it was
        }
    } else {
        TDBGrid1->setFilter(nullptr);
    }
    TDBGrid1->sortBy(QStringLiteral("PNr"), Qt::AscendingOrder);
    Adodc1->setText(QString::number(TDBGrid1->rowCount()));
}

void frmPersAuswahl::headerClicked(int column)
{
    if (column < 0 || column >= 5)
        return;
    // Each click flips that column's own marker, so repeated clicks alternate, starting ascending;
    // every column keeps its own marker.
    const bool ascending = sortMarker[size_t(column)] == QLatin1String("0");
    TDBGrid1->sortBy(kStaffFields.at(column), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    sortMarker[size_t(column)] = ascending ? QStringLiteral("1") : QStringLiteral("0");
}

void frmPersAuswahl::assignmentsOfCurrent()
{
    const int row = TDBGrid1->currentRow();
    // With no current row, the assignments grid shows nothing.
    if (row < 0) {
        TDBGrid2->setFilter([](const QVariantList &) { return false; });
        return;
    }
    const QVariant nr = TDBGrid1->value(row, QStringLiteral("PNr"));
    const QVariant fil = TDBGrid1->value(row, QStringLiteral("PFiliale"));
    // Number and branch are compared as 64-bit integers, so "7" and 7.0 match alike.
    TDBGrid2->setFilter([nr = nr.toLongLong(), fil = fil.toLongLong()](const QVariantList &r) {
        return r.at(0).toLongLong() == nr && r.at(1).toLongLong() == fil;
    });
}

// Repeats the last request from the hidden boxes; fktPerKdÜbersicht reads the newly chosen
// customer from the combo.
void frmPersAuswahl::customerChosen()
{
    hours::fktPerKdÜbersicht(ctlMandant->text().toInt(), ctlJahr->text(), ctlMonat->text(), ctlKW->text(),
                             static_cast<qint16>(ctlTyp->text().toInt()));
}

void frmPersAuswahl::fktPersAuswahlÜbernehmen()
{
    try {
        // The current row as the view has it: an empty list hands nothing back.
        const int row = TDBGrid1->currentRow();
        // An empty list, or one with no current row, hands nothing back and leaves the window as
        // it is.
        if (row < 0)
            return;
        // The argument is "PNr;PFiliale", for example "123;4".
        const QString argument = vb::toString(TDBGrid1->value(row, QStringLiteral("PNr"))) + QLatin1Char(';')
            + vb::toString(TDBGrid1->value(row, QStringLiteral("PFiliale")));
        hours::hours().command().write(QStringLiteral("E"), argument);
        if (ctlLeaveOpen->isChecked())
            hide();
        else
            activateWindow();
    } catch (...) {
        // The hand-back ends silently.
    }
}

} // namespace zy::stdwin

namespace zy::hours {

namespace {

// The staff list and the assignments: a procedure call each, read whole.
QList<QVariantList> staffRows(const db::ProcResult &r)
{
    // Keeps the first five values, with dates shown without time, and turns columns 5 to 11 into a
    // dot where the value is -1; a value missing from a short row reads as not -1.
    QList<QVariantList> rows;
    rows.reserve(r.rows.size());
    for (const QVariantList &in : r.rows) {
        QVariantList row{in.value(0), in.value(1), in.value(2), stdwin::shownDate(in.value(3)),
                         stdwin::shownDate(in.value(4))};
        for (int k = 5; k < 12; ++k)
            row << (in.value(k).toInt() == -1 ? QStringLiteral("●") : QString());
        rows << row;
    }
    return rows;
}

// Rebuilds the combo from the orders of the Mandant active within d1 to d2, with row 0 as
// "[alle]". An order counts when it started by d2 and ends on or after d1, or has no end. typ 0
// selects by Fil, any other value by FilA. sql is handed back for the caller's error report.
void fillCustomers(QComboBox *combo, const QSqlDatabase &db, qint32 mandant, qint16 typ, const QDate &d1,
                   const QDate &d2, QString &sql)
{
    // The chosen customer stays chosen over the new list.
    const int chosen = combo->currentIndex();
    QVariant nr, grp;
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    // Row 0 is "[alle]", so only a real customer is remembered.
    if (chosen > 0) {
        nr = model->item(chosen, 0)->data(Qt::DisplayRole);
        grp = model->item(chosen, 1)->data(Qt::DisplayRole);
    }
    sql = QStringLiteral("SELECT a.nr, a.gruppe, d.bez FROM Zy.Auftrage a JOIN Zy.tblDebit d ON d.nr = a.nr AND "
                         "d.gruppe = a.gruppe WHERE (")
        + (typ == 0 ? QStringLiteral("a.Fil") : QStringLiteral("a.FilA"))
        + QStringLiteral("=?) AND (a.\"start\"<=?) AND ((a.ende>=?) OR (a.ende IS NULL)) GROUP BY a.nr, a.gruppe, d.bez "
                         "ORDER BY ")
        + db::byName(db::engineOf(db), QStringLiteral("d.bez")) + QStringLiteral(", a.nr, a.gruppe");
    // d2 binds the start bound and d1 the end bound, in the order of the placeholders.
    db::Result q = db::exec(db, sql, {mandant, d2, d1});
    // No combo signal fires while the list is cleared, refilled and reselected.
    const QSignalBlocker block(combo);
    model->clear();
    model->setHorizontalHeaderLabels({QStringLiteral("Kd.-Nr."), QStringLiteral("Unternr."), QStringLiteral("Firma")});
    model->appendRow({new QStandardItem(QStringLiteral("0")), new QStandardItem(QStringLiteral("0")),
                      new QStandardItem(QStringLiteral("[alle]"))});
    int again = -1;
    while (q.next()) {
        const QVariant n = db::value(q, 0), g = db::value(q, 1);
        model->appendRow({new QStandardItem(n.toString()), new QStandardItem(g.toString()),
                          new QStandardItem(db::value(q, 2).toString())});
        // Matched on number and sub-number as text; if the customer no longer appears, again stays
        // -1 and the combo shows no selection.
        if (chosen > 0 && n.toString() == nr.toString() && g.toString() == grp.toString())
            again = model->rowCount() - 1;
    }
    if (auto *tree = qobject_cast<QTreeView *>(combo->view())) {
        tree->setColumnWidth(0, 100);
        tree->setColumnWidth(1, 50);
        tree->setColumnWidth(2, 200);
    }
    combo->setCurrentIndex(again);
}

} // namespace

void fktPerKdÜbersicht(qint32 lngMandant, const QVariant &varJahr, const QVariant &varMonat, const QVariant &varKW,
                       qint16 intTyp)
{
    // step records how far the routine got and goes to reportError together with the last SQL.
    int step = 12450;
    QString sql;
    try {
        if (!vb::isNumeric(varJahr) || !vb::isNumeric(varMonat) || !vb::isNumeric(varKW))
            return;
        const qint16 jahr = vb::toInt(varJahr), monat = vb::toInt(varMonat), kw = vb::toInt(varKW);
        QDate d1, d2;
        // d1 is the first and d2 the last of days 1 to 7 of week kw that fall in monat. Example:
        // days 1 to 3 in the previous month and 4 to 7 in monat give d1 day 4 and d2 day 7.
        for (int k = 1; k <= 7 && !d1.isValid(); ++k) {
            const QDate d = weekdayDate(jahr, kw, k);
            if (d.isValid() && d.month() == monat)
                d1 = d;
        }
        for (int k = 7; k >= 1 && !d2.isValid(); --k) {
            const QDate d = weekdayDate(jahr, kw, k);
            if (d.isValid() && d.month() == monat)
                d2 = d;
        }
        // A week without a day in the month lists nobody: nothing opens.
        if (!d1.isValid() || !d2.isValid())
            return;
        step = 12451;
        const QSqlDatabase db = hours().connection();
        // The window is filled and shown before the data is read, so a later failure leaves it
        // open with the new title.
        stdwin::frmPersAuswahl &f = *DefaultInstance<stdwin::frmPersAuswahl>::instance();
        f.ctlMandant->setText(QString::number(lngMandant));
        f.ctlJahr->setText(QString::number(jahr));
        f.ctlMonat->setText(QString::number(monat));
        f.ctlKW->setText(QString::number(kw));
        f.ctlTyp->setText(QString::number(intTyp));
        const QString title = (intTyp == 0 ? QStringLiteral("Mitarbeiter zwischen ")
                                           : QStringLiteral("delegierte Mitarbeiter zwischen "))
            + d1.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" und ") + d2.toString(QStringLiteral("dd.MM.yyyy"));
        f.setWindowTitle(title);
        f.show();
        f.raise();

        step = 12452;
        // Type 0 uses the prcPerKdSel procedures, any other type prcPerDgSel; suffix 1 lists all
        // staff, 3 the staff of one customer, 2 the assignments.
        const QString prefix = intTyp == 0 ? QStringLiteral("prcPerKdSel") : QStringLiteral("prcPerDgSel");
        const int chosen = f.ctlKunde->currentIndex();
        const QString text = f.ctlKunde->currentText();
        qint32 knr = 0, grp = 0;
        bool one = false;
        // A customer counts only when a real row, not "[alle]", is chosen; otherwise knr and grp
        // stay 0.
        if (chosen > 0 && !text.isEmpty() && text != QLatin1String("[alle]")) {
            auto *model = qobject_cast<QStandardItemModel *>(f.ctlKunde->model());
            knr = vb::toLong(model->item(chosen, 0)->text());
            grp = vb::toLong(model->item(chosen, 1)->text());
            one = true;
        }
        const QString staffProc = QStringLiteral("Zy.") + prefix + (one ? QStringLiteral("3") : QStringLiteral("1"));
        const db::ProcArgs staffArgs{{QStringLiteral("lngMandant"), lngMandant}, {QStringLiteral("lngKNr"), knr},
                                     {QStringLiteral("lngGrp"), grp},           {QStringLiteral("datD1"), d1},
                                     {QStringLiteral("datD2"), d2}};
        // The call's text is prepared for the error report before the call runs.
        sql = db::Procedures::callText(staffProc, staffArgs);
        step = 12454;
        db::ProcResult staff;
        // A failed staff call is reported on its own and ends the routine, leaving both grids as
        // they were.
        try {
            staff = db::Procedures::call(db, staffProc, staffArgs);
        } catch (const std::exception &) {
            // The staff list reports as its data control did.
            reportError(QStringLiteral("frmPerAuswahl"), QStringLiteral("Adodc1"), 0);
            return;
        }
        step = 12455;
        f.TDBGrid1->setRows(staffRows(staff));
        f.Adodc1->setText(QString::number(f.TDBGrid1->rowCount()));

        const QString listProc = QStringLiteral("Zy.") + prefix + QStringLiteral("2");
        const db::ProcArgs listArgs{{QStringLiteral("lngMandant"), lngMandant}, {QStringLiteral("datD1"), d1},
                                    {QStringLiteral("datD2"), d2}};
        sql = db::Procedures::callText(listProc, listArgs);
        step = 12457;
        const db::ProcResult assignments = db::Procedures::call(db, listProc, listArgs);
        step = 12458;
        QList<QVariantList> rows;
        for (const QVariantList &r : assignments.rows)
            rows << QVariantList{r.value(0), r.value(1), r.value(2), stdwin::shownDate(r.value(3)),
                                 stdwin::shownDate(r.value(4))};
        f.TDBGrid2->setRows(std::move(rows));
        step = 12459;
        // New rows reset every sort marker; the first employee becomes current and the assignments
        // follow.
        f.sortMarker.fill(QStringLiteral("0"));
        if (f.TDBGrid1->rowCount() > 0)
            f.TDBGrid1->setCurrentRow(0);
        f.assignmentsOfCurrent();
        step = 12462;
        // Read last, for the same Mandant and days, keeping the chosen customer where it is still
        // listed.
        fillCustomers(f.ctlKunde, db, lngMandant, intTyp, d1, d2, sql);
        step = 12465;
        f.GBSelect->setFocus();
    } catch (const std::exception &) {
        // Any other error is reported under the routine's name, with the last SQL built and the
        // step reached.
        reportError(QStringLiteral("fktPerKdÜbersicht"), sql, step);
    }
}

} // namespace zy::hours
