/*
 * Shows an employee's year as a bar grid: fktPerBKarte asks for a year, then fillView fills the
 * one frmBKarte1 window with the employee's name and with bars for the days outside employment,
 * each customer assignment, each internal transfer and each run of equal day codes from the hour
 * records. Each bar gets its own grid row in the order it is added. Bar ends are exclusive, one
 * day after the last covered day. Before each phase, fillView records a step number and its SQL in
 * a ListStep, so fktPerBKarte can report where an exception came from.
 */
#include "personnel/reports/bkarte.h"

#include "common/modules.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/frmPersonal.h"
#include "common/session.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/zyscheduler.h"

#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <stdexcept>

namespace zy {

namespace {

using widgets::SchedBar;
using widgets::SchedMarking;
using widgets::SchedStyle;

// Unloaded with the session's windows: the pointer follows.
QPointer<frmBKarte1> &bKarteWindow()
{
    static QPointer<frmBKarte1> w;
    return w;
}

constexpr quint32 kBlack = 0;
constexpr quint32 kWhite = 16777215;

// One bar style: the number bars refer to, its label, then fill and text colours passed unchanged
// to SchedStyle.
struct StyleRow {
    int number;
    const char *name;
    quint32 fill;
    quint32 text;
};
// The bar styles: assignments, transfers, the days outside employment and the day codes.
constexpr StyleRow kStyles[] = {
    {0, "ID", 255, kBlack},        {18, "ID", 65535, kBlack},     {16, "/", 9211020, kWhite},
    {15, "A", 65535, kBlack},      {3, "B", 0, kWhite},           {17, "N", 8421504, kBlack},
    {4, "U", 38400, kWhite},       {5, "X", 28160, kWhite},       {6, "K", 16711680, kWhite},
    {7, "-", 13107200, kWhite},    {8, "W", 7895160, kWhite},     {9, "P", 9044106, kWhite},
    {10, "F", 16711935, kWhite},   {11, "Z", 65280, kBlack},      {12, "M", 9868800, kWhite},
    {13, "E", 9868800, kWhite},    {2, "?", 16777215, kBlack},
};
// kOutside styles the days before entry and after exit; kOtherCode styles day codes missing from
// kCodeStyles.
constexpr int kOutside = 16;
constexpr int kOtherCode = 2;

// The style of a day code, compared in this order; any other code: style 2, no text.
constexpr std::pair<const char *, int> kCodeStyles[] = {
    {"A", 15}, {"B", 3}, {"N", 17}, {"U", 4}, {"S", 4}, {"X", 5}, {"K", 6},
    {"-", 7},  {"W", 8}, {"P", 9},  {"F", 10}, {"Z", 11}, {"M", 12}, {"E", 13}};

// The grid in the making: each bar takes the next row, captioned as the clerk reads it.
struct Rows {
    widgets::ZyScheduler *grid;
    // Rows start at 1 and are never reused, so no two bars share a row.
    int next = 1;
    void add(const QDate &from, const QDate &to, int style, const QString &text, const QString &caption,
             const QString &key = {})
    {
        // Only order bars pass a key, so other rows keep no key.
        if (!key.isEmpty())
            grid->setRowKey(next, key);
        grid->setRowCaption(next, caption);
        grid->addBar(SchedBar{next++, from, to, style, text});
    }
};

void addCodeRun(Rows &rows, const QString &code, const QDate &from, const QDate &to)
{
    const QString caption = QStringLiteral("Tageskennzeichen ") + code;
    // A listed code is also the bar text, so "S" is drawn in the style of "U" but labelled "S"; an
    // unlisted code gets style 2 with a blank bar, though its caption still names it.
    for (const auto &[letter, style] : kCodeStyles)
        if (code == QLatin1String(letter)) {
            rows.add(from, to, style, code, caption);
            return;
        }
    rows.add(from, to, kOtherCode, QString(), caption);
}

// Values without hasValue become an invalid QDate, which callers test with isValid.
QDate dateOrInvalid(const QVariant &v) { return vb::hasValue(v) ? db::dateOf(v) : QDate(); }

// Step 5: styles, range and the three day markings.
void setUpGrid(widgets::ZyScheduler *grid, const QDate &first, const QDate &next)
{
    for (const StyleRow &s : kStyles)
        grid->setStyle(s.number, SchedStyle{QString::fromLatin1(s.name), s.fill, s.text});
    // The window is reused, so clearing here makes another employee or year replace the earlier
    // bars.
    grid->clearBars();
    grid->clearMarkings();
    // The range end is exclusive like the bar ends: next is 1 January of the following year.
    grid->setRange(first, next);
    grid->addMarking(SchedMarking{5, {}, {}, 14474460});
    grid->addMarking(SchedMarking{6, {}, {}, 11842740});
    const QDate today = Clock::today();
    // Today's marking ends tomorrow, so it covers exactly one day.
    grid->addMarking(SchedMarking{-1, today, today.addDays(1), 8454016});
}

// Steps 7 and 8: assignments or internal transfers of the year.
void addOrders(Rows &rows, const QSqlDatabase &db, lists::ListStep &step, const char *view, const char *textColumns, int style,
               QChar keyLetter, qint32 nr, qint32 branch, const QDate &first, const QDate &last)
{
    // An order overlaps the year when it starts by the year's last day and ends on or after its
    // first day or has no end; textColumns follow from column 4, so the customer view gives bez,
    // nr, gruppe and the cost-centre view Beschreibung, KSt.
    step.sql = QStringLiteral("SELECT ID, FilA, \"start\", ende, %1 FROM Zy.%2 WHERE (persnr = ?) AND (Fil = ?) "
                              "AND (\"start\" <= ?) AND ((ende >= ?) OR (ende IS NULL)) ORDER BY \"start\", ID, FilA")
                   .arg(QLatin1String(textColumns), QLatin1String(view));
    db::Result r = db::exec(db, step.sql, {nr, branch, last, first});
    while (r.next()) {
        const QDate start = dateOrInvalid(db::value(r, 2));
        if (!start.isValid())
            continue;
        const QDate end = dateOrInvalid(db::value(r, 3));
        // Clipped to the year: an order started in an earlier year and never ended spans 1 January
        // to 31 December, with bar end 1 January of the next year.
        const QDate from = std::max(start, first);
        const QDate lastDay = end.isValid() && end <= last ? end : last;
        QString text;
        const QString name = vb::toString(db::value(r, 4));
        QString caption;
        // Assignments read "nr.gruppe (bez)", transfers "KSt (Beschreibung)".
        if (keyLetter == QLatin1Char('A')) {
            text = vb::toString(db::value(r, 5)) + QLatin1Char('.') + vb::toString(db::value(r, 6)) +
                   QStringLiteral(" (") + name + QLatin1Char(')');
            caption = QStringLiteral("Einsatz: ") + name;
        } else {
            text = vb::toString(db::value(r, 5)) + QStringLiteral(" (") + name + QLatin1Char(')');
            caption = QStringLiteral("interne Überlassung: ") + name;
        }
        // ID 42 with FilA 3 gives "A000000000042000003"; the letter keeps assignment and transfer
        // keys apart.
        const QString key = keyLetter + QStringLiteral("%1%2")
                                            .arg(vb::toLong(db::value(r, 0)), 12, 10, QLatin1Char('0'))
                                            .arg(vb::toLong(db::value(r, 1)), 6, 10, QLatin1Char('0'));
        rows.add(from, lastDay.addDays(1), style, text, caption, key);
    }
}

// The day codes of the year's week rows by month and week, read at once; the first
// row of a week and month counts.
using WeekCodes = std::array<QString, 7>;
// Keys are month * 100 + week, so March, week 11 is 311; a week crossing two months has a row per
// month and the day's month picks one. Rows come in StdID order, so for a repeated key the lowest
// StdID wins.
QHash<int, WeekCodes> readWeekCodes(const QSqlDatabase &db, lists::ListStep &step, qint32 nr, qint32 branch, int year)
{
    step.sql = QStringLiteral("SELECT Monat, kw, T1d_code, T2d_code, T3d_code, T4d_code, T5d_code, T6d_code, T7d_code "
                              "FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) AND (ID = 0) AND (Jahr = ?) ORDER BY StdID");
    QHash<int, WeekCodes> weeks;
    db::Result r = db::exec(db, step.sql, {nr, branch, year});
    while (r.next()) {
        const int key = vb::toLong(db::value(r, 0)) * 100 + vb::toLong(db::value(r, 1));
        if (weeks.contains(key))
            continue;
        WeekCodes codes;
        for (int d = 0; d < 7; ++d) {
            const QVariant v = db::value(r, 2 + d);
            // An empty code means the day has no code.
            codes[size_t(d)] = vb::hasValue(v) ? v.toString() : QString();
        }
        weeks.insert(key, codes);
    }
    return weeks;
}

// Step 9: runs of equal day codes, in date order.
void addDayCodes(Rows &rows, const QHash<int, WeekCodes> &weeks, const QDate &first, const QDate &last)
{
    fktAllMsg(QStringLiteral("Stundenerfassung prüfen..."), -366);
    std::optional<std::pair<QString, QDate>> run;
    int progress = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // The day's own month and calendar week select the week row.
        const auto week = weeks.constFind(d.month() * 100 + util::calendarWeek(d));
        // dayOfWeek is 1 for Monday, so T1d_code holds Monday's code.
        const QString code = week == weeks.constEnd() ? QString() : week->at(size_t(d.dayOfWeek() - 1));
        // A day without a code ends the open run here, leaving this day uncovered.
        if (code.isEmpty()) {
            if (run)
                addCodeRun(rows, run->first, run->second, d);
            run.reset();
        } else if (d != last) {
            if (!run || run->first != code) {
                if (run)
                    addCodeRun(rows, run->first, run->second, d);
                run = std::pair{code, d};
            }
        } else if (run && run->first == code) {
            addCodeRun(rows, code, run->second, d.addDays(1));
        } else {
            if (run)
                addCodeRun(rows, run->first, run->second, d);
            addCodeRun(rows, code, d, d.addDays(1));
        }
        // Progress advances by one per day of the year.
        fktAllMsg(QStringLiteral("Stundenerfassung prüfen..."), ++progress);
    }
}

// The step number tells fktPerBKarte's error report which phase failed; non-numeric arguments or
// year 0 from the dialog return before the window opens.
void fillView(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 19500;
    if (!vb::isNumeric(persnr) || !vb::isNumeric(Fil))
        return;
    const qint32 nr = vb::toLong(persnr);
    const qint32 branch = vb::toLong(Fil);
    step.number = 19505;
    const ZeitraumWerte year = fktAllZeitraum(QStringLiteral("Bruttokarte für Jahr"), 1);
    if (year.lngJahr == 0)
        return;
    step.number = 19510;
    const QDate first(year.lngJahr, 1, 1);
    const QDate last(year.lngJahr, 12, 31);
    const QDate next = last.addDays(1);

    step.number = 19515;
    // Creates the window on first use, otherwise reuses the open one.
    frmBKarte1 *w = frmBKarte1::instance();
    w->show();
    w->setWindowTitle(QStringLiteral("Bruttokarte für %1.%2").arg(nr).arg(branch));
    // These hidden fields keep the numbers for printGrid's header.
    w->persnr()->setText(QString::number(nr));
    w->Fil()->setText(QString::number(branch));

    step.number = 19520;
    widgets::ZyScheduler *grid = w->SchedOCX1();
    setUpGrid(grid, first, next);
    Rows rows{grid};

    step.number = 19525;
    const QSqlDatabase db = session().cnDAO();
    step.sql = QStringLiteral("SELECT ein, aus, name, vorname FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)");
    {
        db::Result r = db::exec(db, step.sql, {nr, branch});
        // Caught in fktPerBKarte and reported with this SQL and step 19525.
        if (!r.next())
            throw std::runtime_error("Kein aktueller Datensatz.");
        w->name_komplett()->setText(vb::toString(db::value(r, 2)) + QStringLiteral(", ") +
                                    vb::toString(db::value(r, 3)));
        const QDate ein = dateOrInvalid(db::value(r, 0));
        const QDate aus = dateOrInvalid(db::value(r, 1));
        // Entry on 15 March gives a bar from 1 January ending 15 March, so 1 January to 14 March;
        // exit on 31 October covers 1 November to 31 December.
        if (ein.isValid() && ein > first)
            rows.add(first, ein, kOutside, QString(), QStringLiteral("vor dem Eintritt"));
        if (aus.isValid() && aus < last)
            rows.add(aus.addDays(1), next, kOutside, QString(), QStringLiteral("nach dem Austritt"));
    }

    step.number = 19530;
    // Assignments use style 0 and key letter A, transfers style 18 and key letter I.
    addOrders(rows, db, step, "qryAufKunden", "bez, nr, gruppe", 0, QLatin1Char('A'), nr, branch, first, last);
    step.number = 19535;
    addOrders(rows, db, step, "qryAufKostenst", "Beschreibung, KSt", 18, QLatin1Char('I'), nr, branch, first, last);

    step.number = 19540;
    // All week rows are read once, then walked day by day.
    const QHash<int, WeekCodes> weeks = readWeekCodes(db, step, nr, branch, year.lngJahr);
    addDayCodes(rows, weeks, first, last);

    step.number = 19545;
    grid->refresh();
    // The year in hand opens at the last weeks before today, the clerk's first question;
    // another year at its beginning.
    const QDate today = Clock::today();
    // Today 30 June scrolls to 9 June; today 10 January would go before the year, so the grid
    // opens at 1 January.
    grid->scrollToDay(today >= first && today <= last ? std::max(first, today.addDays(-21)) : first);
    fktAllMsg(QString(), 0);
}

} // namespace

// Builds and registers the window only when no live one exists, so repeated calls share it.
frmBKarte1 *frmBKarte1::instance()
{
    if (!bKarteWindow()) {
        bKarteWindow() = new frmBKarte1;
        fktAllRegisterWindow(bKarteWindow());
    }
    return bKarteWindow();
}

// Never creates the window, so it returns null while none is open.
frmBKarte1 *frmBKarte1::loaded() { return bKarteWindow(); }

// persnr and Fil stay hidden, and the size is fixed at 1000 by 600.
frmBKarte1::frmBKarte1()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_name(new QLineEdit(this)), m_persnr(new QLineEdit(this)), m_fil(new QLineEdit(this)),
      m_print(new QPushButton(QStringLiteral("Drucken"), this)), m_grid(new widgets::ZyScheduler(this))
{
    setObjectName(QStringLiteral("frmBKarte1"));
    m_name->setObjectName(QStringLiteral("name_komplett"));
    m_name->setReadOnly(true);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_persnr->setObjectName(QStringLiteral("persnr"));
    m_fil->setObjectName(QStringLiteral("Fil"));
    m_persnr->hide();
    m_fil->hide();
    m_print->setObjectName(QStringLiteral("ctlComButton"));
    m_print->setToolTip(QStringLiteral("Bruttokarte1 ausdrucken"));
    m_grid->setObjectName(QStringLiteral("SchedOCX1"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_name, 1);
    top->addWidget(m_print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    connect(m_print, &QPushButton::clicked, this, &frmBKarte1::printGrid);
    setFixedSize(1000, 600);
}

void frmBKarte1::printGrid()
{
    // The print date is written in German long form, weekday and month spelled out.
    const QString date = germanLocale().toString(Clock::today(), QStringLiteral("dddd, d. MMMM yyyy"));
    // The header joins the shown name and the hidden personnel number; the print date, the page
    // prefix and the title built from that number follow.
    m_grid->print(widgets::SchedPrint{QStringLiteral("Mitarbeiter: ") + m_name->text() + QStringLiteral(" Personalnummer: ") +
                                          m_persnr->text(),
                                      QStringLiteral("Druckdatum: ") + date, QStringLiteral("Seite "),
                                      QStringLiteral("Bruttokarte ") + m_persnr->text()});
}

// Closing is left to fktAllCloseWindow.
void frmBKarte1::closeEvent(QCloseEvent *event) { fktAllCloseWindow(this, event); }

// Always returns an empty QVariant; a std::exception from fillView is not rethrown but handed with
// the last SQL and step number to fktAllErrorHandler.
QVariant fktPerBKarte(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step{19500, {}};
    try {
        fillView(persnr, Fil, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerBKarte"), step.sql, step.number);
    }
    return {};
}


} // namespace zy
