/*
 * The invoice-data release window and the three routines that open it, search it and release from
 * it. Opening fills the year and month lists without choosing one and shows the single window held
 * in g_release. Searching reads the five fields as numbers, refills the grid with one release
 * button per row and keeps year, month and week in lastSearch. Releasing sets renr to 0, either
 * for the current row's key or for a whole invoice in its week, then searches again by row. Each
 * routine advances a step number and, on any std::exception, reports it through report with the
 * statement in hand.
 */
#include "admin/forms.h"
#include "admin/modVerw.h"
#include "common/forms/griddatacontrol.h"
#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/zycombobox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <array>

namespace zy {

namespace {

// A QPointer turns null when the window is deleted, so instance() then builds a new one.
QPointer<frmRedFreigeben> g_release;

// Width 0 hides the column; every other width is applied as is.
struct GridColumn {
    const char *caption;
    int width;
};
// The first seven columns follow the seven columns of both search statements in order; ReDatKey
// and SN are hidden, as they are only the row's key.
const GridColumn kColumns[] = {{"ReDatKey", 0}, {"SN", 0},       {"Auftrag", 110},          {"Auftragsfiliale", 110},
                               {"Zusatz", 110}, {"Rechnung", 110}, {"Rechnungsfiliale", 110}, {"freigeben", 70}};
// The eighth column gets no query value: it only carries the row's release button.
constexpr int kButtonColumn = 7;

// The five search fields, in the order they are read.
const char *const kFields[] = {"nr", "gruppe", "ctlJahr", "ctlMonat", "ctlKW"};
// The values mark stores in the BackColor property for an accepted or a refused field, next to the
// palette colour.
constexpr quint32 kWhite = 16777215, kRed = 255;

} // namespace

// The object names set here are how control(), button(), readFields and the searches find the
// widgets; a renamed widget is no longer found.
frmRedFreigeben::frmRedFreigeben(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRedFreigeben"));
    setWindowTitle(QStringLiteral("Rechnungsdaten freigeben"));
    auto *grid = new QGridLayout(this);
    auto *nr = new QLineEdit(this);
    nr->setObjectName(QStringLiteral("nr"));
    auto *gruppe = new QLineEdit(this);
    gruppe->setObjectName(QStringLiteral("gruppe"));
    grid->addWidget(new QLabel(QStringLiteral("Kundennummer"), this), 0, 0);
    grid->addWidget(nr, 0, 1);
    grid->addWidget(gruppe, 0, 2);
    auto *jahr = new QComboBox(this);
    jahr->setObjectName(QStringLiteral("ctlJahr"));
    jahr->setEditable(true);
    auto *monat = new QComboBox(this);
    monat->setObjectName(QStringLiteral("ctlMonat"));
    monat->setEditable(true);
    auto *kw = new QLineEdit(this);
    kw->setObjectName(QStringLiteral("ctlKW"));
    grid->addWidget(new QLabel(QStringLiteral("Jahr"), this), 1, 0);
    grid->addWidget(jahr, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Monat"), this), 2, 0);
    grid->addWidget(monat, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("KW"), this), 3, 0);
    grid->addWidget(kw, 3, 1);
    // Button 0 searches by row and button 1 by invoice: the loop index is passed on as perInvoice.
    const std::array<std::pair<const char *, const char *>, 2> buttons{
        {{"einzelne Aufträge", "einzelne Leistungen zeigen"}, {"alle Aufträge", "nur Rechnungsnummern zeigen"}}};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(buttons[i].first), this);
        b->setObjectName(QStringLiteral("ctlComButton%1").arg(i));
        b->setToolTip(QString::fromUtf8(buttons[i].second));
        connect(b, &QPushButton::clicked, this, [i] { verw::fktChfRedFreigSuchen(i); });
        grid->addWidget(b, 4, 1 + i);
    }
    m_rows = new QStandardItemModel(0, int(std::size(kColumns)), this);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        m_rows->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColumns[c].caption));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setModel(m_rows);
    // The grid only shows: nothing in it is edited, and a click selects a whole row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        if (kColumns[c].width == 0)
            m_grid->setColumnHidden(c, true);
        else
            m_grid->setColumnWidth(c, kColumns[c].width);
    }
    setUpGridDisplay(m_grid);
    grid->addWidget(m_grid, 5, 0, 1, 4);
}

// Built on the first call only; loaded() gives null before that or after unload().
frmRedFreigeben *frmRedFreigeben::instance()
{
    if (!g_release)
        g_release = new frmRedFreigeben;
    return g_release;
}

frmRedFreigeben *frmRedFreigeben::loaded() { return g_release; }

void frmRedFreigeben::unload()
{
    // Deleting a null pointer does nothing, so unloading twice or before any opening is harmless.
    delete g_release.data();
    g_release = nullptr;
}

QWidget *frmRedFreigeben::control(const QString &name) const { return findChild<QWidget *>(name); }

// Null when no button carries that number.
QPushButton *frmRedFreigeben::button(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("ctlComButton%1").arg(index));
}

// Called by the library's shut-down before its connections close.
void unloadWindows()
{
    frmTarife::unload();
    frmRedFreigeben::unload();
}

namespace verw {

namespace {

// A line edit gives its text and a combo box its current text; any other widget gives an empty
// text.
QString fieldText(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *list = qobject_cast<QComboBox *>(w))
        return list->currentText();
    return QString();
}

// Both the BackColor property and the palette's base colour are set.
void mark(QWidget *w, bool ok)
{
    w->setProperty("BackColor", ok ? kWhite : kRed);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ok ? Qt::white : Qt::red);
    w->setPalette(p);
}

// The five fields as numbers; every field is coloured, and a missing one is told.
bool readFields(frmRedFreigeben *form, std::array<int, 5> &values)
{
    // Every field is checked and coloured even after one fails, so all missing ones turn red at
    // once; a refused field leaves its slot in values as the caller set it.
    bool all = true;
    for (int i = 0; i < 5; ++i) {
        QWidget *w = form->control(QString::fromLatin1(kFields[i]));
        const QString text = fieldText(w);
        const bool ok = vb::isNumeric(text);
        mark(w, ok);
        if (ok)
            values[i] = vb::toLong(text);
        else
            all = false;
    }
    if (!all)
        Prompt::message(QStringLiteral("Bitte füllen Sie die roten Felder aus!"), MsgIcon::Warning);
    return all;
}

// The button makes its row current, at column 2, before the release, because
// fktChfRedFreigFreigabe works on the grid's current row.
void releaseButton(frmRedFreigeben *form, int row)
{
    auto *b = new QPushButton(QStringLiteral("freigeben"));
    QObject::connect(b, &QPushButton::clicked, form, [form, row] {
        form->grid()->setCurrentIndex(form->rows()->index(row, 2));
        fktChfRedFreigFreigabe();
    });
    form->grid()->setIndexWidget(form->rows()->index(row, kButtonColumn), b);
}

} // namespace

void fktChfRedFreigOpen()
{
    int step = 31800;
    const QString sql = QStringLiteral("SELECT Jahr FROM Zy.tblJahre ORDER BY Jahr DESC");
    try {
        const QSqlDatabase conn = verw().connection();
        step = 31801;
        db::Result years = db::exec(conn, sql);
        step = 31802;
        QStringList jahre;
        while (years.next())
            jahre << vb::toString(years.value(0));
        // With no year stored, the thrown error is reported at step 31802 and the window is not
        // shown.
        if (jahre.isEmpty())
            throw VbError(3021, QStringLiteral("Kein aktueller Datensatz."));
        frmRedFreigeben *form = frmRedFreigeben::instance();
        // Year and month are what the clerk chose at an earlier opening, else none: a
        // release for a month nobody chose would release the wrong invoices.
        auto *jahr = form->control<QComboBox>(QStringLiteral("ctlJahr"));
        widgets::fillUnchosen(jahr, jahre, jahr->currentText());
        auto *monat = form->control<QComboBox>(QStringLiteral("ctlMonat"));
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QString::number(m);
        widgets::fillUnchosen(monat, months, monat->currentText());
        form->show();
        form->raise();
        step = 31803;
        // The result is released only after the window is filled and shown.
        years.release();
        step = 31805;
    } catch (const std::exception &) {
        report("fktChfRedFreigOpen", sql, step);
    }
}

void fktChfRedFreigSuchen(int perInvoice)
{
    int step = 31820;
    QString sql;
    try {
        frmRedFreigeben *form = frmRedFreigeben::instance();
        std::array<int, 5> f{};
        // A missing field leaves the grid and lastSearch as they were.
        if (!readFields(form, f))
            return;
        step = 31821;
        // renr>0 keeps only rows that are invoiced.
        const QString where = QStringLiteral("WHERE (nr=?) AND (gruppe=?) AND (Jahr=?) AND (monat=?) AND (KW=?) AND (renr>0) ");
        // Per invoice, each invoice and branch is one row with ReDatKey and SN 0; that zero key is
        // what the release reads as a whole invoice.
        sql = perInvoice == 0 ? QStringLiteral("SELECT ReDatKey,SN,ID,FilA,zusatz,renr,FilRechnung FROM Zy.tblReDat ") + where
                                    + QStringLiteral("ORDER BY renr, zusatz ASC, ReDatKey, SN")
                              : QStringLiteral("SELECT 0 AS ReDatKey, 0 AS SN,'alle' AS ID,'alle' AS FilA,'alle' AS zusatz, "
                                               "renr, FilRechnung FROM Zy.tblReDat ")
                                    + where + QStringLiteral("GROUP BY renr, FilRechnung ORDER BY renr, FilRechnung");
        step = 31822;
        // The five values are bound in the order of kFields, which matches the placeholders.
        db::Result r = db::exec(verw().connection(), sql, {f[0], f[1], f[2], f[3], f[4]});
        QStandardItemModel *rows = form->rows();
        // The old rows go first; their index widgets no longer belong to any shown row.
        rows->removeRows(0, rows->rowCount());
        while (r.next()) {
            QList<QStandardItem *> items;
            for (int c = 0; c < 7; ++c) {
                auto *item = new QStandardItem;
                item->setData(r.value(c), Qt::DisplayRole);
                items << item;
            }
            items << new QStandardItem;
            rows->appendRow(items);
            releaseButton(form, rows->rowCount() - 1);
        }
        // Kept only after a search that ran to the end, so an invoice listed for one week is
        // released in that week even after the fields were typed over.
        form->lastSearch = {f[2], f[3], f[4]};
        form->searched = true;
        step = 31823;
    } catch (const std::exception &) {
        report("fktChfRedFreigSuchen", sql, step);
    }
}

void fktChfRedFreigFreigabe()
{
    int step = 31840;
    QString sql;
    try {
        frmRedFreigeben *form = frmRedFreigeben::instance();
        std::array<int, 5> f{};
        step = 31841;
        // The fields are checked again; a single row's question shows the year, month and week as
        // they stand now.
        if (!readFields(form, f))
            return;
        step = 31842;
        const int row = form->grid()->currentIndex().row();
        // No current row, or one beyond the grid, is reported as "Kein aktueller Datensatz." at
        // step 31842.
        if (row < 0 || row >= form->rows()->rowCount())
            throw VbError(3021, QStringLiteral("Kein aktueller Datensatz."));
        auto cell = [&](int c) { return form->rows()->data(form->rows()->index(row, c)); };
        // A key of 0 marks a row from the per-invoice search.
        const int reDatKey = vb::toLong(cell(0)), sn = vb::toLong(cell(1));
        step = 31843;
        const int reNr = vb::toLong(cell(5)), filRechnung = vb::toLong(cell(6));
        step = 31844;
        QString line;
        // A whole invoice is released in the week of the search that listed it.
        const frmRedFreigeben::Search week =
            reDatKey != 0 ? frmRedFreigeben::Search{f[2], f[3], f[4]} : form->lastSearch;
        if (reDatKey != 0) {
            step = 31847;
            // Columns 2 and 3 are the order and its branch.
            line = QStringLiteral("Auftrag = %1.%2").arg(vb::toLong(cell(2))).arg(vb::toLong(cell(3)));
        } else {
            line = QStringLiteral("Rechnung = %1.%2").arg(reNr).arg(filRechnung);
        }
        const QString question = QStringLiteral("Wollen Sie die Rechnungsdaten:\rJahr = %1\rMonat = %2\rKW = %3\r%4\r"
                                                "freigeben?\rEs wird keine Rechnung storiert!")
                                     .arg(week.jahr)
                                     .arg(week.monat)
                                     .arg(week.kw)
                                     .arg(line);
        // No is the default answer; any answer but Yes releases nothing and says so.
        if (Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
            != MsgResult::Yes) {
            Prompt::message(QStringLiteral("Keine Rechnungsdaten freigegeben."), MsgIcon::Warning);
            return;
        }
        int changed = 0;
        if (reDatKey != 0) {
            // Only while the row holds the invoice it shows: one released (or invoiced anew)
            // meanwhile changes nothing, and is told so.
            sql = QStringLiteral("UPDATE Zy.tblReDat SET renr=0 WHERE (ReDatKey=?) AND (SN=?)");
            step = 31848;
            // renr as the grid shows it is the expected stored value and 0 the new one; a true
            // result counts as one row released.
            changed = writeChangedCells(verw().connection(), QStringLiteral("Zy.tblReDat"),
                                        {QStringLiteral("ReDatKey"), QStringLiteral("SN")}, {reDatKey, sn},
                                        {CellChange{QStringLiteral("renr"), cell(5), 0}})
                ? 1
                : 0;
        } else {
            // The whole invoice: every row of that week with this invoice number and invoicing
            // branch; the count comes from the rows the engine changed.
            sql = QStringLiteral("UPDATE Zy.tblReDat SET renr=0 WHERE (Jahr=?) AND (monat=?) AND (KW=?) AND (renr=?) "
                                 "AND (FilRechnung=?)");
            step = 31845;
            changed = db::exec(verw().connection(), sql, {week.jahr, week.monat, week.kw, reNr, filRechnung})
                          .numRowsAffected();
        }
        // A release that found nothing to change says so.
        Prompt::message(changed > 0 ? QStringLiteral("Die Rechnungsdaten wurden freigegeben.")
                                    : QStringLiteral("Keine Rechnungsdaten freigegeben."),
                        MsgIcon::Warning);
        // Set before the refresh, so a failure of the search's own statement inside it is reported
        // under fktChfRedFreigSuchen with its own step.
        step = reDatKey != 0 ? 31849 : 31846;
        // The grid is shown by row afterwards, also after a release by invoice.
        fktChfRedFreigSuchen(0);
    } catch (const std::exception &) {
        report("fktChfRedFreigFreigabe", sql, step);
    }
}

} // namespace verw

} // namespace zy
