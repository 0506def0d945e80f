/*
 * Opens lookup windows for banks, occupations, tax offices and municipalities. Each is described
 * by one static Catalogue that holds its SQL, shown columns, filter boxes and hand-back routine.
 * openCatalogue keeps one window per Catalogue, and open reloads all rows into a ZyGridList whose
 * column 0 is an empty choose-button column; the filter boxes turn their text into row predicates
 * through predicate. Choosing a row runs the Catalogue's hand-back, which writes row fields into
 * the controls of session().frmCallingForm named in session().strCallingCtl, then hides the window
 * and clears the calling form. katalogStatistikPosition maps an occupation code to a list position
 * for that hand-back.
 */
#include "common/katalog/katalog.h"

#include "common/modules.h"
#include "platform/reptypes.h"
#include "common/session.h"
#include "database/db.h"
#include "platform/variant.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

namespace zy {

KatalogRecordTarget::KatalogRecordTarget(QObject *parent, const QString &name, Writer write)
    : QObject(parent), m_write(std::move(write))
{
    // The object name is how writeRecord finds this target among the calling form's children,
    // under the name Adodc3.
    setObjectName(name);
}

std::optional<int> katalogStatistikPosition(const QVariant &beKlasse)
{
    // Non-numeric input gives no position, so the caller leaves its list alone.
    if (!vb::isNumeric(beKlasse))
        return std::nullopt;
    // The cast drops any fraction, so 512.9 counts as 512.
    const qint64 code = static_cast<qint64>(vb::toDouble(beKlasse));
    if (code < 0)
        return std::nullopt;
    // The code is padded to four digits before two are taken: 512 becomes "0512" and gives 5,
    // while 12345 gives 12.
    const int d = QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0')).left(2).toInt();
    // Upper bound of the first two digits and the position; 0 leaves the list alone.
    static const int table[][2] = {
        {0, 0},   {6, 1},   {9, 2},   {13, 11}, {15, 3},  {18, 11}, {24, 4},  {30, 5},  {31, 6},
        {32, 7},  {43, 11}, {47, 8},  {49, 9},  {52, 11}, {53, 10}, {54, 11}, {59, 0},  {63, 12},
        {67, 0},  {68, 13}, {74, 17}, {78, 14}, {83, 17}, {85, 15}, {89, 17}, {93, 16}, {96, 0},
        {99, 18},
    };
    // The first row whose bound is at least d decides. d = 5 passes 0 and stops at {6, 1}, giving
    // 1. d = 0 hits {0, 0} and gives none, and d = 55 reaches {59, 0} and also gives none.
    for (const auto &row : table)
        if (d <= row[0])
            return row[1] ? std::optional<int>(row[1]) : std::nullopt;
    return std::nullopt;
}

namespace {

using Row = std::function<QVariant(const char *field)>;

// A control of the calling window by name; a missing one fails the hand-back.
QWidget *target(QWidget *form, const QString &name)
{
    // A null form or an unknown name throws; handBack catches the exception and keeps the picker
    // open.
    QWidget *w = form ? form->findChild<QWidget *>(name) : nullptr;
    if (!w)
        throw std::runtime_error("no such control");
    return w;
}

// The Text of the system's controls, the text of a plain line edit.
QString textOf(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    // Any other control must carry a Text property, declared or dynamic; without one the hand-back
    // fails.
    const QVariant t = w->property("Text");
    if (!t.isValid())
        throw std::runtime_error("control without text");
    return t.toString();
}

void setText(QWidget *w, const QString &text)
{
    // Only a declared Text property counts here, because indexOfProperty does not see dynamic
    // properties. Failing that, the control must be a QLineEdit.
    if (w->metaObject()->indexOfProperty("Text") < 0) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!edit)
            throw std::runtime_error("control without text");
        edit->setText(text);
        return;
    }
    w->setProperty("Text", text);
}

// A value without content becomes an empty string rather than the text of a null.
QString trimmed(const QVariant &v) { return vb::hasValue(v) ? vb::toString(v).trimmed() : QString(); }

// Bank code as a long integer, when it is one.
std::optional<QString> bankCode(const QVariant &v)
{
    // A non-numeric code gives nothing, and the bank hand-back then skips both code slots.
    if (!vb::isNumeric(v))
        return std::nullopt;
    return QString::number(vb::toLong(v));
}

void writeRecord(QWidget *form, const QString &field, const QVariant &value)
{
    // The record target may be any child of the calling form, direct or nested, named Adodc3. If
    // there is none, it throws just like a missing control.
    auto *record = form ? form->findChild<KatalogRecordTarget *>(QStringLiteral("Adodc3")) : nullptr;
    if (!record)
        throw std::runtime_error("no data control");
    record->write(field, value);
}

using Slots = std::array<QString, 6>;

void handBackBanken(QWidget *form, const Slots &ctl, const Row &row)
{
    // The bank name is cut to 27 characters for both the control and the record.
    const QString bank = trimmed(row("BBank")).left(27);
    const std::optional<QString> code = bankCode(row("BBLZ"));
    if (!ctl[0].isEmpty())
        setText(target(form, ctl[0]), bank);
    if (!ctl[1].isEmpty() && code)
        setText(target(form, ctl[1]), *code);
    // Slots 2 and 3 only switch on the benefit contract of the caller's Adodc3.
    if (!ctl[2].isEmpty())
        writeRecord(form, QStringLiteral("vwl_bank"), bank);
    if (!ctl[3].isEmpty() && code)
        writeRecord(form, QStringLiteral("vwl_blz"), code->toLongLong());
}

void handBackBerufe(QWidget *form, const Slots &ctl, const Row &row)
{
    const QString name = trimmed(row("BeBez"));
    if (!ctl[0].isEmpty())
        setText(target(form, ctl[0]), name);
    if (!ctl[1].isEmpty()) {
        QWidget *list = target(form, ctl[1]);
        if (const std::optional<int> position = katalogStatistikPosition(row("BeKlasse"))) {
            // QObject::setProperty returns false for a property the control does not declare, and
            // that counts as a control that is no list. When the code gives no position, the list
            // is not touched at all.
            if (!list->setProperty("ListIndex", *position))
                throw std::runtime_error("control without list");
        }
    }
    if (!ctl[2].isEmpty()) {
        QWidget *w = target(form, ctl[2]);
        const QString old = textOf(w);
        // Appends to the existing text with "; " between, so picking A and then B gives "A; B".
        setText(w, old.isEmpty() ? name : old + QStringLiteral("; ") + name);
    }
    if (!ctl[3].isEmpty())
        setText(target(form, ctl[3]), trimmed(row("BeKlasse")));
}

void handBackFinanzamt(QWidget *form, const Slots &ctl, const Row &row)
{
    if (!ctl[0].isEmpty())
        setText(target(form, ctl[0]), trimmed(row("FinAmtBez")));
    if (!ctl[1].isEmpty())
        setText(target(form, ctl[1]), trimmed(row("FinAmtFANr")));
}

void handBackGemeinden(QWidget *form, const Slots &ctl, const Row &row)
{
    const struct {
        int slot;
        const char *field;
    } plain[] = {{0, "GeBez"}, {1, "GeBez"}, {2, "GePLZ"}, {4, "GeKennz"}, {5, "GeLand"}};
    for (const auto &p : plain) {
        if (p.slot == 4) {
            // The dialling code and "/" go only into an empty phone field.
            if (!ctl[3].isEmpty()) {
                QWidget *phone = target(form, ctl[3]);
                if (textOf(phone).isEmpty())
                    setText(phone, trimmed(row("GeVorw")) + QLatin1Char('/'));
            }
        }
        if (!ctl[static_cast<size_t>(p.slot)].isEmpty())
            setText(target(form, ctl[static_cast<size_t>(p.slot)]), trimmed(row(p.field)));
    }
}

// How a filter box turns its text into a filter.
enum class Match {
    Contains,        // anywhere in the field
    BeginsWith,      // at the field's start
    ContainsTrimmed, // the trimmed text anywhere; blanks count as empty
    Code,            // a number: the field equals its first four characters
    Number,          // a number: the field equals it
};

struct Box {
    const char *name;
    const char *tip;
    int column;
    const char *field;
    Match match;
    // When set, the box starts with a single blank as its text.
    bool blankAtFirstLoad = false;
};

struct Column {
    const char *caption;
    const char *field;
    int width;
};

struct Catalogue {
    const char *routine;
    const char *window;
    const char *caption;
    const char *sql;
    std::vector<Column> columns; // after the empty column 0
    std::vector<Box> boxes;
    // When set, keyboard focus moves to the grid after each load.
    bool focusGrid;
    void (*handBack)(QWidget *, const Slots &, const Row &);
};

const Catalogue &banken()
{
    // The SELECT's column order need not match the shown columns, because open reads each value by
    // field name.
    static const Catalogue c{"fktAllKatalogBanken",
                             "frmBanken",
                             "Banken",
                             "SELECT BBank, BOrt, BPLZ, BBLZ FROM Zy.tblBanken",
                             {{"Bank", "BBank", 250}, {"Ort", "BOrt", 120}, {"BLZ", "BBLZ", 110}, {"PLZ", "BPLZ", 110}},
                             {{"GPSelect", "Bank zum Suchen", 1, "BBank", Match::Contains, true},
                              {"GBSelect", "Ort zum Suchen", 2, "BOrt", Match::Contains, true},
                              {"GVSelect", "BLZ zum Suchen", 3, "BBLZ", Match::Contains}},
                             true,
                             handBackBanken};
    return c;
}

const Catalogue &berufe()
{
    static const Catalogue c{"fktAllKatalogBerufe",
                             "frmBerufe",
                             "Berufe und Berufskennziffern",
                             "SELECT BeBez, BeKlasse FROM Zy.tblBKlassen ORDER BY BeBez, BeKlasse",
                             {{"Berufsbezeichnung", "BeBez", 470}, {"Kennziffer", "BeKlasse", 120}},
                             {{"GPSelect", "Beruf zum Suchen", 1, "BeBez", Match::BeginsWith},
                              {"GBSelect", "Kennziffer zum Suchen", 2, "BeKlasse", Match::Code}},
                             true,
                             handBackBerufe};
    return c;
}

const Catalogue &finanzamt()
{
    static const Catalogue c{"fktAllKatalogFinanzamt",
                             "frmFinanzamt",
                             "Finanzamt",
                             "SELECT FinAmtLand, FinAmtBez, FinAmtFANr FROM Zy.tblFinAmt ORDER BY FinAmtBez, FinAmtFANr, FinAmtLand",
                             {{"Land", "FinAmtLand", 110}, {"Amtsbezeichnung", "FinAmtBez", 370}, {"Nummer", "FinAmtFANr", 110}},
                             {{"GPSelect", "Land zum Suchen", 1, "FinAmtLand", Match::Contains},
                              {"GBSelect", "Finanzamt zum Suchen", 2, "FinAmtBez", Match::ContainsTrimmed},
                              {"GVSelect", "Nummer zum Suchen", 3, "FinAmtFANr", Match::Number}},
                             true,
                             handBackFinanzamt};
    return c;
}

const Catalogue &gemeinden()
{
    // Unlike the others, this catalogue leaves the focus where it was after loading, and its first
    // box sits over column 2, the postcode.
    static const Catalogue c{"fktAllKatalogGemeinden",
                             "frmGemeinden",
                             "Ortsregister",
                             "SELECT GeLand, GePLZ, GeBez, GeVorw, GeKennz, GeFANr FROM Zy.tblGemeinden",
                             {{"Land", "GeLand", 50},
                              {"PLZ", "GePLZ", 120},
                              {"Gemeinde", "GeBez", 200},
                              {"Vorwahl", "GeVorw", 70},
                              {"AGS", "GeKennz", 70},
                              {"FA-Nr.", "GeFANr", 70}},
                             {{"GPSelect", "PLZ zum Suchen", 2, "GePLZ", Match::Contains},
                              {"GBSelect", "Gemeindebezeichnung zum Suchen", 3, "GeBez", Match::Contains},
                              {"GVSelect", "Vorwahl zum Suchen", 4, "GeVorw", Match::Contains}},
                             false,
                             handBackGemeinden};
    return c;
}

// The predicate of a box's text, or nullopt when the text cannot filter (the list and
// the filter stay as they are). An empty text shows all rows (a null predicate).
std::optional<std::function<bool(const QVariantList &)>> predicate(Match match, int index, QString text)
{
    using Accept = std::function<bool(const QVariantList &)>;
    // Trimming comes before the empty test, so a ContainsTrimmed box holding only blanks shows all
    // rows.
    if (match == Match::ContainsTrimmed)
        text = text.trimmed();
    // An empty std::function is the null predicate, which shows every row.
    if (text.isEmpty())
        return Accept();
    switch (match) {
    case Match::Contains:
    case Match::ContainsTrimmed:
    case Match::BeginsWith: {
        // The needle and each cell go through the same folding before they are compared.
        const QString needle = widgets::foldedForCompare(text);
        const bool begins = match == Match::BeginsWith;
        return Accept([needle, index, begins](const QVariantList &row) {
            const QString hay = widgets::foldedForCompare(row.at(index).toString());
            return begins ? hay.startsWith(needle) : hay.contains(needle);
        });
    }
    case Match::Code:
    case Match::Number: {
        // A Code box uses only its first four characters: "5123x" filters on 5123, while "ab12" is
        // no number and filters nothing.
        const QString key = match == Match::Code ? text.left(4) : text;
        if (!vb::isNumeric(key))
            return std::nullopt;
        const double wanted = vb::toDouble(key);
        return Accept([wanted, index](const QVariantList &row) {
            const QVariant v = row.at(index);
            // Cells that are not numeric never match; numeric cells are compared by value as
            // doubles.
            return vb::isNumeric(v) && vb::toDouble(v) == wanted;
        });
    }
    }
    return std::nullopt;
}

// Column 0 shows a choose button in every row; a click on it hands the row back.
class ChooseButton : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The delegate only draws: an ellipsis on a raised button inset by one pixel. The click itself
    // is handled by the view's clicked connection in KatalogWindow.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.text = QStringLiteral("…");
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }
};

class KatalogWindow : public QWidget {
public:
    explicit KatalogWindow(const Catalogue &c) : m_c(c)
    {
        setObjectName(QString::fromLatin1(c.window));
        setWindowTitle(QString::fromUtf8(c.caption));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        m_grid = new widgets::ZyGridList(this);
        m_grid->setObjectName(QStringLiteral("TDBGrid1"));
        layout->addWidget(m_grid);
        // An empty first field keeps m_fields aligned with the grid columns, so
        // m_fields.indexOf(field) is both the grid column and the index of that field in a row.
        m_fields << QString();
        for (const Column &col : c.columns)
            m_fields << QString::fromLatin1(col.field);
        for (const Box &b : c.boxes) {
            widgets::ZyButtonLineEdit *box =
                m_grid->addFilterBox(QString::fromLatin1(b.name), b.column, QString::fromUtf8(b.tip));
            // The blank stays in the box until the box is applied by its button or by Tab.
            if (b.blankAtFirstLoad)
                box->setText(QStringLiteral(" "));
            connect(box, &widgets::ZyButtonLineEdit::buttonClicked, this, [this, box] { applyBox(box); });
            // The window watches each box's keys so that Tab can apply the box, as eventFilter
            // shows.
            box->installEventFilter(this);
            m_boxes << box;
        }
        // Each column keeps its own sort marker: its first click sorts ascending, the
        // next descending, whatever was clicked in between; column 0 does nothing.
        connect(m_grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            if (column < 1 || column >= m_fields.size())
                return;
            // An unknown column reads false, so its first click sorts ascending, and the marker
            // then flips. For example, column 1 sorts ascending, column 2 ascending, then column 1
            // again descending.
            const bool descending = m_sortMarker.value(column);
            m_grid->sortBy(m_fields.at(column), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            m_sortMarker[column] = !descending;
        });
        m_grid->view()->setItemDelegateForColumn(0, new ChooseButton(m_grid->view()));
        connect(m_grid, &widgets::ZyGridList::chosen, this, [this](int row) { handBack(row); });
        connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
            if (index.column() == 0)
                handBack(index.row());
        });
        // The window is 40 plus the column widths plus 20 pixels wide: Banken's 590 gives 650, and
        // Gemeinden's 580 gives 640.
        int width = 40;
        for (const Column &col : c.columns)
            width += col.width;
        resize(width + 20, 480);
        fktAllRegisterWindow(this);
    }

    // Reads the list afresh without a filter; the boxes keep their texts.
    void open()
    {
        const QString sql = QString::fromLatin1(m_c.sql);
        try {
            // The window is shown before the query, so it is already visible when a failing query
            // is reported.
            show();
            QList<QVariantList> rows;
            {
                db::Result result = db::exec(session().ensureAdo(), sql);
                const int n = static_cast<int>(m_c.columns.size());
                while (result.next()) {
                    QVariantList values;
                    values.reserve(n + 1);
                    // Column 0 is the choose-button column and holds no value.
                    values << QVariant();
                    for (int i = 0; i < n; ++i)
                        values << db::value(result, QString::fromLatin1(m_c.columns[size_t(i)].field));
                    rows.append(std::move(values));
                }
            }
            QStringList captions{QString()};
            QList<int> widths{20};
            for (const Column &col : m_c.columns) {
                captions << QString::fromUtf8(col.caption);
                widths << col.width;
            }
            m_grid->view()->horizontalHeader()->setMinimumSectionSize(20);
            m_grid->setColumns(captions, m_fields, widths);
            m_grid->view()->setColumnWidth(0, 20);
            // Any earlier filter is dropped while the box texts stay, so the list shows all rows
            // after reopening.
            m_grid->setFilter(nullptr);
            m_grid->setRows(std::move(rows));
            // Sorting starts over: the next click on any column sorts ascending.
            m_sortMarker.clear();
            if (m_c.focusGrid)
                m_grid->view()->setFocus();
        } catch (const std::exception &) {
            // Any std::exception from the query or the grid set-up goes to the shared error
            // handler with this routine's name and the SQL. The grid keeps whatever it showed
            // before.
            fktAllErrorHandler(QString::fromLatin1(m_c.routine), sql, 0);
        }
    }

    // Filters by the box; the other boxes are emptied.
    void applyBox(widgets::ZyButtonLineEdit *box)
    {
        // m_boxes was filled in the order of m_c.boxes, so the same index finds the box's
        // description.
        const qsizetype which = m_boxes.indexOf(box);
        if (which < 0)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Box &b = m_c.boxes[size_t(which)];
        const QString text = box->text();
        // A box with text empties the others, so only one filter is in force. An empty box leaves
        // the others as they are and shows all rows.
        if (!text.isEmpty())
            for (widgets::ZyButtonLineEdit *other : m_boxes)
                if (other != box)
                    other->clear();
        const auto accept = predicate(b.match, static_cast<int>(m_fields.indexOf(QString::fromLatin1(b.field))), text);
        if (accept)
            m_grid->setFilter(*accept);
        else if (b.match == Match::Code && !vb::isNumeric(text))
            box->clear(); // only a code is accepted here
        QApplication::restoreOverrideCursor();
    }

    void handBack(int shownRow)
    {
        // Row numbers refer to the shown rows, after filtering and sorting; a number out of range
        // does nothing.
        if (shownRow < 0 || shownRow >= m_grid->rowCount())
            return;
        SessionState &s = session();
        const Row row = [this, shownRow](const char *field) {
            return m_grid->value(shownRow, QString::fromLatin1(field));
        };
        QWidget *form = s.frmCallingForm.data();
        try {
            // Only the occupation catalogue can answer without a calling form; its answer is the
            // trimmed name followed by ';'.
            if (!form && m_c.handBack == handBackBerufe) {
                // Opened by the host: the answer goes through the command record.
                s.command().write(CommandKind::CatalogueAnswer, trimmed(row("BeBez")) + QLatin1Char(';'));
            } else {
                // Any other catalogue without a calling form throws as soon as a slot is named,
                // because target and writeRecord need a form.
                m_c.handBack(form, s.strCallingCtl, row);
            }
        } catch (const std::exception &) {
            // Not reported: the picker stays open, targets written so far keep their values.
            s.frmCallingForm.clear();
            return;
        }
        // The window is hidden, not deleted, so the next call reuses it together with its box
        // texts.
        hide();
        s.frmCallingForm.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Leaving a box with the Tab key applies it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab)
            if (auto *box = qobject_cast<widgets::ZyButtonLineEdit *>(watched))
                applyBox(box);
        // The base result is returned, so the key press still reaches the box and Tab moves the
        // focus as usual.
        return QWidget::eventFilter(watched, event);
    }

private:
    // A reference to one of the function-local static catalogues, which live until the program
    // ends.
    const Catalogue &m_c;
    widgets::ZyGridList *m_grid = nullptr;
    QStringList m_fields;
    QList<widgets::ZyButtonLineEdit *> m_boxes;
    QHash<int, bool> m_sortMarker;
};

void openCatalogue(const Catalogue &c)
{
    // Windows are keyed by the address of their static Catalogue. A QPointer turns null when its
    // window is deleted, so that window is built again on the next call.
    static QHash<const Catalogue *, QPointer<KatalogWindow>> windows;
    QPointer<KatalogWindow> &w = windows[&c];
    if (!w)
        w = new KatalogWindow(c);
    // Every call reloads the rows, also for a window that was only hidden.
    w->open();
}

} // namespace

// Each entry point opens or reuses its catalogue's window and reloads it.
void fktAllKatalogBanken() { openCatalogue(banken()); }
void fktAllKatalogBerufe() { openCatalogue(berufe()); }
void fktAllKatalogFinanzamt() { openCatalogue(finanzamt()); }
void fktAllKatalogGemeinden() { openCatalogue(gemeinden()); }

} // namespace zy
