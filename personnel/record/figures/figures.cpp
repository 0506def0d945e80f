#include "personnel/record/figures/figures.h"

#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "database/db.h"
#include "database/hoursweeks.h"
#include "database/procedures/accountfigures.h"
#include "database/procedures/registry.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/gridmodels.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/paydata/urlaubsanspruch.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/money.h"
#include "platform/utf8.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QHeaderView>
#include <QLocale>
#include <QSqlRecord>
#include <QTableView>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace zy {

using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

namespace {

constexpr int px(int twips) { return twips / 15; }

template <class T> T *need(const frmPersonal &form, const char *name)
{
    T *c = form.control<T>(u(name));
    if (!c)
        throw std::runtime_error(QStringLiteral("Das Steuerelement %1 fehlt im Fenster \"Personal\".")
                                     .arg(u(name))
                                     .toStdString());
    return c;
}

void setText(const frmPersonal &form, const char *name, const QString &text) { need<ZyTextBox>(form, name)->setText(text); }

void empty(const frmPersonal &form, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        setText(form, name, QString());
}

// "0.00" in German form: no grouping, two decimals with a comma.
QString format000(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    return germanLocale().toString(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

// A value shown as it comes: a number in German form, Null as an empty text.
QString plainText(const QVariant &v) { return vb::hasValue(v) ? vb::toString(v) : QString(); }

bool isEmployee() { return personnel().personKind == 0; }

// The procedures run on the session's OLE DB connection, as the data controls do.
db::ProcResult call(const QString &name, const db::ProcArgs &args)
{
    return db::Procedures::call(session().ensureAdo(), name, args);
}

// A procedure read as one row: no row is a failure of the load.
db::ProcResult callOneRow(const QString &name, const db::ProcArgs &args)
{
    db::ProcResult r = call(name, args);
    if (r.isEmpty())
        throw db::DbError(QStringLiteral("%1 liefert keine Zeile.").arg(name), db::Procedures::callText(name, args));
    return r;
}

db::ProcArgs personArgs(qint32 persnr, qint32 fil)
{
    return {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), fil}};
}

// An array-bound grid: the array replaced as a whole, alternating rows, fixed row
// heights, then shown.
void showArray(QTableView *grid, GridArrayModel *array, const QList<QVariantList> &rows,
               const QStringList &captions = {})
{
    array->setArray(rows, captions);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setVisible(true);
}

struct Width {
    int column; // from 1
    int twips;
};

// A data-bound grid after its data control ran: alternating rows, fixed row heights,
// columns neither movable nor to be added to, selectable as columns, Tab to the next
// cell; hidden columns get no width and cannot be sized.
template <class Control>
void showDataGrid(QTableView *grid, Control *control, std::initializer_list<int> hidden,
                  std::initializer_list<Width> widths)
{
    if (grid->model() != control->model())
        grid->setModel(control->model());
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setTabKeyNavigation(true);
    const int columns = control->model()->columnCount();
    for (const int column : hidden) {
        if (column > columns)
            continue;
        grid->setColumnWidth(column - 1, 0);
        grid->horizontalHeader()->setSectionResizeMode(column - 1, QHeaderView::Fixed);
        grid->setColumnHidden(column - 1, true);
    }
    for (const Width &w : widths)
        grid->setColumnWidth(w.column - 1, px(w.twips));
    fitGridColumns(grid);
}

template <class Control>
void runDataControl(Control *control, const QString &sql, const QVariantList &values)
{
    control->setRecordSource(sql, values);
    control->refresh();
}

// The advances as the procedure delivers them, under its column names.
db::ProcResult showAdvances(frmPersonal &form, qint32 persnr, qint32 fil)
{
    db::ProcResult advances = call(QStringLiteral("Zy.prcAbschlaege"), personArgs(persnr, fil));
    showArray(form.ListeZ(), form.ListeZArray(), advances.rows, advances.columns);
    return advances;
}

// The advances of the month before the load month and of the load month: every advance
// of the pay month counts, confirmed or not, cash or not.
void showAdvanceSums(frmPersonal &form, const db::ProcResult &advances, const QDate &date)
{
    const int year = date.year();
    const int month = date.month();
    const int previousYear = month == 1 ? year - 1 : year;
    const int previousMonth = month == 1 ? 12 : month - 1;
    const int yearColumn = advances.columnIndex(QStringLiteral("Jahr"));
    const int monthColumn = advances.columnIndex(QStringLiteral("Monat"));
    const int amountColumn = advances.columnIndex(QStringLiteral("Betrag"));
    const auto sumOf = [&](int y, int m) {
        double sum = 0;
        for (int r = 0; r < advances.rows.size(); ++r) {
            const QVariant ry = advances.value(r, yearColumn), rm = advances.value(r, monthColumn);
            const QVariant amount = advances.value(r, amountColumn);
            if (vb::isNumeric(ry) && vb::isNumeric(rm) && vb::toLong(ry) == y && vb::toLong(rm) == m
                && vb::isNumeric(amount))
                sum += vb::toDouble(amount);
        }
        return sum;
    };
    setText(form, "VoVM", format000(sumOf(previousYear, previousMonth)));
    setText(form, "VoLM", format000(sumOf(year, month)));
}

void showBenefits(frmPersonal &form)
{
    showDataGrid(form.VWLListe(), form.Adodc3(), {1, 2},
                 {{3, 800}, {4, 1400}, {5, 1400}, {6, 1150}, {7, 1600}, {8, 1150}, {9, 1400}, {10, 1200}, {11, 1200}});
}

void showSubsidies(frmPersonal &form)
{
    showDataGrid(form.ListeLZu(), form.Adodc4(), {1, 2}, {{3, 1200}, {4, 1200}, {5, 1800}});
}

// A data control run on a statement that finds no row, so that its grid keeps its
// columns and shows nothing, and then left without a record source.
template <class Control>
void emptyDataControl(Control *control, const char *sql)
{
    runDataControl(control, u(sql), {-1});
    control->setRecordSource(QString());
}

void emptyHistoryList(const frmPersonal &form)
{
    ZyMultiColumnCombo *history = need<ZyMultiColumnCombo>(form, "ctlPHist");
    history->clearList();
    history->setText(QString());
}

void emptyForApplicantsAndClients(frmPersonal &form)
{
    empty(form, {"kto_url", "kto_urlvj", "kto_vaz"});
    emptyDataControl(form.Adodc3(), "SELECT * FROM Zy.tblVWL WHERE persnr=?");
    showBenefits(form);
    emptyDataControl(form.Adodc4(), "SELECT * FROM Zy.qryLKZuPers WHERE persnr=?");
    showSubsidies(form);
    empty(form, {"VoVM", "VoLM", "BtVM", "BtLM"});
    emptyHistoryList(form);
}

} // namespace

PerBruttoSchaetzung fktPerListenFuellen(frmPersonal &form, qint32 persnr, qint32 fil, const QDate &loadDate,
                                        const std::function<void()> &historie)
{
    if (!isEmployee()) {
        emptyForApplicantsAndClients(form);
        return {};
    }
    const QDate date = loadDate.isValid() ? loadDate : Clock::today();
    const int year = date.year();
    const int month = date.month();
    const int previousYear = month == 1 ? year - 1 : year;
    const int previousMonth = month == 1 ? 12 : month - 1;

    const db::ProcResult advances = showAdvances(form, persnr, fil);

    // Assignments; an assignment without start comes last.
    runDataControl(form.Adodc5(),
                   QStringLiteral("SELECT Kunde, von, bis, ANr, Filiale, Satz, Einsatzort FROM Zy.qryAufPers "
                                  "WHERE persnr=? AND Fil=? ORDER BY CASE WHEN \"start\" IS NULL THEN 1 ELSE 0 END, "
                                  "\"start\" DESC, ANr DESC, Filiale DESC"),
                   {persnr, fil});
    showDataGrid(form.ListeA(), form.Adodc5(), {},
                 {{1, 2600}, {2, 1000}, {3, 1000}, {4, 1150}, {5, 1000}, {6, 1150}});

    // Working-time account, vacation account (the latest month not after the load month,
    // of any earlier year too) and the hours of the two months, read together.
    const db::AccountFigures accounts =
        db::readAccountFigures(session().ensureAdo(), persnr, fil, year, month, previousYear, previousMonth);
    setText(form, "kto_vaz", plainText(accounts.ktoVaz));
    setText(form, "kto_url", plainText(accounts.ktoUrl));
    setText(form, "kto_urlvj", plainText(accounts.ktoUrlVj));

    // Benefit contracts; a contract without start comes last. Both grids hold the employee's
    // rows: typed into after the employee was deleted, they stay unwritten.
    form.Adodc3()->setOwnerRow(personRow(PersonKind::Employee, persnr, fil));
    form.Adodc4()->setOwnerRow(personRow(PersonKind::Employee, persnr, fil));
    runDataControl(form.Adodc3(),
                   QStringLiteral("SELECT * FROM Zy.tblVWL WHERE (persnr=?) AND (Fil=?) "
                                  "ORDER BY CASE WHEN vwl_von IS NULL THEN 1 ELSE 0 END, vwl_von DESC, VWLID DESC, SN DESC"),
                   {persnr, fil});
    showBenefits(form);

    if (historie)
        historie();

    // Subsidies.
    runDataControl(form.Adodc4(),
                   QStringLiteral("SELECT * FROM Zy.qryLKZuPers WHERE persnr=? AND Fil=? "
                                  "ORDER BY CASE WHEN Datum IS NULL THEN 1 ELSE 0 END, Datum DESC, LZuID DESC, SN DESC"),
                   {persnr, fil});
    showSubsidies(form);

    showAdvanceSums(form, advances, date);

    // Hours of the two months at the pay data's hourly base wage as stored, to its fourth
    // decimal (the record keeps Singles: 19,31 is 19,3099994… there), each amount rounded
    // half up at the cent.
    const Money wage = Money::fromDouble(double(personDataRecord().GLohn)).value_or(Money());
    PerBruttoSchaetzung s;
    s.vormonat = wage.times(accounts.hoursPrevious).roundedToCent().toDouble();
    s.monat = wage.times(accounts.hours).roundedToCent().toDouble();
    return s;
}

void fktPerAbschlaegeAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil, const QDate &loadDate)
{
    if (!isEmployee())
        return;
    showAdvanceSums(form, showAdvances(form, persnr, fil), loadDate.isValid() ? loadDate : Clock::today());
}

void fktPerTermineFuellen(frmPersonal &form, qint32 persnr, qint32 fil)
{
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    if (!kind)
        throw std::runtime_error(
            QStringLiteral("Unbekannte Personenart %1.").arg(personnel().personKind).toStdString());
    // The time is the last eight characters of the time text and the date is taken
    // as a date on both engines; an appointment without date comes last.
    db::Result q = db::exec(session().ensureAdo(),
                           QStringLiteral("SELECT TerminID, SN, Termin1D AS Datum, Termin1Z AS Zeit, "
                                          "Termin1Info AS Text, CASE WHEN Termin1OK <> 0 THEN 'J' ELSE 'N' END AS erl "
                                          "FROM %1 WHERE persnr=? AND Fil=? "
                                          "ORDER BY CASE WHEN Termin1D IS NULL THEN 1 ELSE 0 END, Termin1D DESC, "
                                          "TerminID DESC")
                               .arg(u(kind->appointmentTable)),
                           {persnr, fil});
    QList<QVariantList> rows;
    while (q.next()) {
        QVariant date = db::value(q, 2);
        if (date.metaType().id() == QMetaType::QString)
            date = QDate::fromString(date.toString().left(10), Qt::ISODate);
        QVariant time = db::value(q, 3);
        if (vb::hasValue(time))
            time = util::rightPart(8, time.toString());
        rows << QVariantList{db::value(q, 0), db::value(q, 1), date, time, db::value(q, 4), db::value(q, 5)};
    }
    QTableView *grid = form.ListeT();
    showArray(grid, form.ListeTArray(), rows);
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(1, true);
}

void fktPerBruttoAnzeigen(frmPersonal &form, const QString &ttg, const PerBruttoSchaetzung &schaetzung)
{
    const QString code = ttg.isEmpty() ? QStringLiteral("L") : ttg;
    if (code == QLatin1String("L") || code == QLatin1String("A")) {
        setText(form, "BtVM", format000(schaetzung.vormonat));
        setText(form, "BtLM", format000(schaetzung.monat));
    } else if (code == QLatin1String("G")) {
        const QString salary = format000(personDataRecord().GGehalt);
        setText(form, "BtVM", salary);
        setText(form, "BtLM", salary);
    }
}

void fktPerUrlaubAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil)
{
    if (!isEmployee()) {
        fktPerUrlaubAnzeigen(form, persnr, fil, QSqlRecord(), QDate());
        return;
    }
    const QSqlRecord person = readStoredRow(
        session().ensureAdo(),
        QStringLiteral("SELECT ein, aus, url_genommen, url_vorjahr, probe FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);"),
        {persnr, fil});
    fktPerUrlaubAnzeigen(form, persnr, fil, person, QDate());
}

void fktPerUrlaubAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil, const QSqlRecord &person,
                          const QDate &payDataAt)
{
    if (!isEmployee()) {
        empty(form, {"Url_gesetz", "Url_erarb"});
        return;
    }
    const QDate today = Clock::today();
    const QString name = QStringLiteral("Zy.prcUrlTatsaechl");
    db::ProcArgs args = personArgs(persnr, fil);
    args << db::ProcArg{QStringLiteral("lngJahr"), today.year()} << db::ProcArg{QStringLiteral("lngMonat"), today.month()}
         << db::ProcArg{QStringLiteral("lngArbTage"), db::workingDaysPerWeek(session().psyValue(74))};
    const db::ProcResult r = callOneRow(name, args);
    const double v1 = vb::toDouble(r.value(0, 0));
    const double v2 = vb::toDouble(r.value(0, 1));

    const QVariant mode = session().psyValue(193);
    const QString modus = vb::hasValue(mode) ? vb::toString(mode) : QString();
    // Both figures stand on the pay data at today: read once, and not at all when the
    // load filled it for today already. Without the person row there is no entitlement.
    double byYear = 0, earned = 0;
    if (!person.isEmpty()) {
        if (payDataAt != today)
            fktPerGetData(persnr, fil, 0, today, 0);
        const PersonDataRecord &rec = personDataRecord();
        byYear = paydata::urlaubsanspruch(paydata::urlaubsDaten(person, rec, today, modus, 0));
        earned = paydata::urlaubsanspruch(paydata::urlaubsDaten(person, rec, today, modus, 0, QVariant(today)));
    }
    setText(form, "Url_gesetz", format000(byYear + v1 - v2));
    setText(form, "Url_erarb", format000(earned + v1 - v2));
}

void fktPerListenLeeren(frmPersonal &form)
{
    ZyTextBox *number = need<ZyTextBox>(form, "persnr");
    number->clear();
    form.ListeTArray()->setArray({});
    form.Adodc5()->clear();
    form.ListeZArray()->setArray({});
    emptyHistoryList(form);
    empty(form, {"stdlohn", "PLohn", "gehalt", "PGehalt", "wostd", "VoVM", "VoLM", "BtVM", "BtLM"});
    if (!form.Adodc3()->recordSource().isEmpty())
        emptyDataControl(form.Adodc3(), "SELECT * from Zy.tblVWL WHERE (persnr=?)");
    // The statement names the view without owner.
    if (!form.Adodc4()->recordSource().isEmpty())
        emptyDataControl(form.Adodc4(), "SELECT * from qryLKZuPers WHERE (persnr=?)");
    number->setFocus();
}

} // namespace zy
