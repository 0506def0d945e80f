/*
 * Runs the accident-report window and its entry points. A fixed table of questions builds three
 * tabs of bound input fields. The tree lists one employee's stored reports by date, and a click
 * loads one report into the fields through fktPerUnfAnzLaden. The loaded row m_row is the shared
 * state: save, delete and print act on it, and pending edits are settled before another report is
 * read or the window closes. Saves and deletes check the row as read and handle a row changed or
 * deleted elsewhere, and printing turns one procedure row into the report's numbered entries.
 */
#include "personnel/reports/unfanz.h"

#include "common/forms/formchanges.h"
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "platform/reptypes.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/numberrule.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/rowchoice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zy {

namespace {

// The tree's root item carries this key, and load treats it like an empty key: nothing is read.
const QString kRoot = QStringLiteral("L1");
const QString kTreeHeader = QStringLiteral("Gespeicherte Unfallanzeigen");
// Each report item stores its UnfAnzIDX as text under this role.
constexpr int kKeyRole = Qt::UserRole;
// accidentFormContent pads its output up to the column count plus this number.
constexpr int kExtraEntries = 39; // the empty entry and at most 38 derived ones

// The single window shared by every entry point. The QPointer turns null once the window is
// destroyed, and instance() then builds a new one.
QPointer<frmUnfAnz> &unfAnzWindow()
{
    static QPointer<frmUnfAnz> w;
    return w;
}

// The window's fields: per tab the questions of the form, each with its parts.
enum class Kind { Number, Text, LongText, No, Immediately };
// column is both the database column and the name the bound widget is given.
struct Part {
    const char *column;
    Kind kind;
    const char *label; // beside the part; nullptr: the question is its caption
};
// tab indexes kTabs and selects the page the question is laid out on.
struct Question {
    int tab;
    const char *caption;
    std::vector<Part> parts;
};

const char *const kTabs[] = {"Ort, Zeit, Hergang", "Art, Umfang der Verletzungen", "Arbeitsverhältnis"};

// The order matters: each tab lays out its questions in this order, shownColumns lists columns in
// it, and accidentQuestion returns the first caption that has a column.
const std::vector<Question> &questions()
{
    using K = Kind;
    static const std::vector<Question> q{
        {0, "12 Anspruch auf Entgeltfortzahlung besteht für wieviel Wochen?", {{"U40", K::Number, nullptr}}},
        {0, "14 Tödlicher Unfall?", {{"U24A", K::No, "NEIN"}}},
        {0,
         "15 Unfallzeitpunkt",
         {{"U27A", K::Number, "Tag"},
          {"U27B", K::Number, "Monat"},
          {"U27C", K::Number, "Jahr"},
          {"U27D", K::Number, "Stunde"},
          {"U27E", K::Number, "Minute"}}},
        {0, "16 Unfallort (genaue Orts- u. Strassenangabe mit PLZ)", {{"U31", K::Text, nullptr}}},
        {0,
         "17 Ausführliche Schilderung des Unfallhergangs (Verlauf, Bezeichnung des Betriebsteils, ggf. Beteiligung von "
         "Maschinen, Anlagen, Gefahrstoffen)",
         {{"U38", K::LongText, nullptr}}},
        {0, "Beruhen die Angaben auf der Schilderung des Versicherten?", {{"U39A", K::No, "NEIN"}}},
        {1, "18 Verletzte Körperteile", {{"U21", K::Text, nullptr}}},
        {1, "19 Art der Verletzung", {{"U22", K::Text, nullptr}}},
        {1, "20 Wer hat von dem Unfall zuerst Kenntnis genommen? (Name, Anschrift des Zeugen)", {{"U36", K::Text, nullptr}}},
        {1, "War diese Person Augenzeuge?", {{"U37A", K::No, "NEIN"}}},
        {1, "21 Name und Anschrift des erstbehandelnden Arztes/Krankenhauses", {{"U23", K::Text, nullptr}}},
        {2, "22 Beginn der Arbeitszeit des Verletzten", {{"U29A", K::Number, "Stunde"}, {"U29B", K::Number, "Minute"}}},
        {2, "22 Ende der Arbeitszeit des Verletzten", {{"U30A", K::Number, "Stunde"}, {"U30B", K::Number, "Minute"}}},
        {2, "25 In welchem Teil des Unternehmens ist der Verletzte ständig tätig?", {{"U14", K::Text, nullptr}}},
        {2,
         "26 Hat der Verletzte die Arbeit eingestellt?",
         {{"U28A", K::No, "NEIN"},
          {"U28B", K::Immediately, "Sofort"},
          {"U28C", K::Number, "Tag"},
          {"U28D", K::Number, "Monat"},
          {"U28E", K::Number, "Stunde"}}},
        {2,
         "27 Hat der Verletzte die Arbeit wieder aufgenommen?",
         {{"U20A", K::No, "NEIN"},
          {"U20B", K::Number, "Tag"},
          {"U20C", K::Number, "Monat"},
          {"U20D", K::Number, "Jahr"}}},
    };
    return q;
}

// What a number box takes, by its label: a day, a month, a time of day; a count or a year
// (the question alone is the caption) is never negative and fits its column, a 32-bit
// whole number. All are whole ("DBInteger").
NumberRule ruleOf(const char *label)
{
    // A null label, meaning the question's caption is the only label, falls through to the last
    // rule.
    const QString l = label ? QString::fromUtf8(label) : QString();
    if (l == QLatin1String("Tag"))
        return NumberRule::wholeFromTo(1, 31);
    if (l == QLatin1String("Monat"))
        return NumberRule::wholeFromTo(1, 12);
    if (l == QLatin1String("Stunde"))
        return NumberRule::wholeFromTo(0, 23);
    if (l == QLatin1String("Minute"))
        return NumberRule::wholeFromTo(0, 59);
    NumberRule rule = NumberRule::notNegative();
    // The upper bound keeps a count such as the weeks in U40 within the 32-bit column.
    rule.maximum = double(std::numeric_limits<qint32>::max());
    return rule;
}

// A year box is recognised by its label alone.
bool isYearBox(const Part &p) { return p.label && qstrcmp(p.label, "Jahr") == 0; }

// A year typed with two digits as the date reader reads it (00 to 29 in this century,
// 30 to 99 in the last); any other text stays as typed, for the field's rule to judge.
QString fullYear(const QString &typed)
{
    // Only exactly two digits, after trimming, are completed. For example, "07" reads as 01.01.07
    // and becomes "2007". If the reader rejects the text, it stays as typed.
    const QString t = typed.trimmed();
    if (t.size() != 2 || !t.at(0).isDigit() || !t.at(1).isDigit())
        return typed;
    const std::optional<QDate> day = typedDate(QStringLiteral("01.01.") + t);
    return day ? QString::number(day->year()) : typed;
}

// The questions that ask for a day in boxes of their own; one without a year box takes
// a day of any year.
struct DateBoxes {
    const char *day;
    const char *month;
    const char *year;
};
// Lists the day, month and year columns of each date question. The second one has no year box, so
// impossibleDays gets a nullptr there.
const DateBoxes kDateBoxes[] = {{"U27A", "U27B", "U27C"}, {"U28C", "U28D", nullptr}, {"U20B", "U20C", "U20D"}};

// Falls back to the column name when no question contains that column.
QString questionOf(const char *column)
{
    const char *caption = accidentQuestion(column);
    return caption ? QString::fromUtf8(caption) : QString::fromLatin1(column);
}

const char *const kTooltips[] = {"Neue Unfallanzeige erstellen", "Unfallanzeige abspeichern", "Unfallanzeige löschen",
                                 "Unfallanzeige ausdrucken", "Zeigt Liste aller Unfallanzeigen eines Jahres"};
const char *const kButtonTexts[] = {"Neu", "Speichern", "Löschen", "Drucken", "Liste"};

// Reads one report by its UnfAnzIDX. It is used to load, reread and refill the fields.
QString selectReport() { return QStringLiteral("SELECT * FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?"); }

// What the window shows of a report: the date in the tree and every field.
QStringList shownColumns()
{
    // UADatum comes first, then each part's column in question order. deleteReport uses these
    // names for the cells it compares.
    QStringList columns{QStringLiteral("UADatum")};
    for (const Question &q : questions())
        for (const Part &p : q.parts)
            columns << QString::fromLatin1(p.column);
    return columns;
}

// The employee of a call: employees only, the number and branch as the window gives them.
std::optional<std::pair<qint32, qint32>> employeeOfCall(const QVariant &persnr, const QVariant &Fil)
{
    // Other person kinds get no window and no new report.
    if (personnel().personKind != quint8(PersonKind::Employee))
        return std::nullopt;
    return personOfCall(persnr, Fil);
}

// Null or missing gives an empty text, which load treats as no report.
QString keyText(const QVariant &key) { return vb::hasValue(key) ? vb::toString(key) : QString(); }

// The open and delete routines report nothing of their own inside the button handler;
// called from elsewhere they report under their own name.
template <class F> void reportedAs(const char *name, const QString &sql, F &&body)
{
    // Any std::exception from the body goes to the error handler under the given name and SQL,
    // with step 0.
    try {
        body();
    } catch (const std::exception &) {
        fktAllErrorHandler(QString::fromUtf8(name), sql, 0);
    }
}

// Lists the newest reports first; equal dates fall back to the larger UAKey first.
const QString kListSql = QStringLiteral("SELECT UnfAnzIDX, UAKey, UADatum, SN FROM Zy.tblUnfAnz WHERE (persnr = ?) AND "
                                        "(Fil = ?) ORDER BY UADatum DESC, UAKey DESC");
const QString kDeleteSql = QStringLiteral("DELETE FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?");

// The right 103, the question, the deletion; throws on failure.
void deleteReport(const QVariant &UnfAnzIDX)
{
    if (personnel().personKind != quint8(PersonKind::Employee))
        return;
    if (fktAllWaechter(103, session().mandantNumber()))
        return;
    if (Prompt::message(QStringLiteral("Wollen Sie die ausgewählte Unfallanzeige löschen?"), MsgIcon::Question,
                        MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
        != MsgResult::Yes)
        return;
    // An empty key never counts as the report the window shows.
    const QString report = keyText(UnfAnzIDX);
    frmUnfAnz *w = frmUnfAnz::loaded();
    const bool shown = w && !report.isEmpty() && w->loadedReport() == report;
    // Deleted only while it holds what the window shows of it.
    QList<ShownCell> cells;
    if (shown)
        for (const QString &column : shownColumns())
            cells << ShownCell{column, w->loadedRow().value(column)};
    // The result tells whether the row was deleted or was changed or deleted elsewhere. With an
    // empty cell list, only the key selects the row.
    const RowAsRead done = deleteRowAsRead(session().ensureAdo(), QStringLiteral("Zy.tblUnfAnz"),
                                           {QStringLiteral("UnfAnzIDX")}, {report}, cells);
    // settleDelete rereads the tree itself. Otherwise only the tree is rebuilt, so a report
    // deleted from elsewhere disappears from it.
    if (shown)
        w->settleDelete(done);
    else if (w)
        w->showReports(w->keyNr(), w->keyFil()); // the tree is the window's own employee's
}

} // namespace

// Compares column names exactly and returns the caption of the first question with that column, or
// nullptr when there is none.
const char *accidentQuestion(const char *column)
{
    for (const Question &q : questions())
        for (const Part &p : q.parts)
            if (qstrcmp(p.column, column) == 0)
                return q.caption;
    return nullptr;
}

// Creates and registers the window on first use or after the previous one was destroyed. loaded()
// returns the current one without creating it.
frmUnfAnz *frmUnfAnz::instance()
{
    if (!unfAnzWindow()) {
        unfAnzWindow() = new frmUnfAnz;
        fktAllRegisterWindow(unfAnzWindow());
    }
    return unfAnzWindow();
}

frmUnfAnz *frmUnfAnz::loaded() { return unfAnzWindow(); }

// Builds the tree and the five buttons, then the tabs from questions(), then the hidden key
// fields. It then wires the signals and registers the pending edits under the object name.
frmUnfAnz::frmUnfAnz()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_data(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("frmUnfAnz"));
    setWindowTitle(QStringLiteral("Unfallanzeige"));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabel(kTreeHeader);
    widgets::currentOnlyWhenChosen(m_tree);
    left->addWidget(m_tree);
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(kButtonTexts[i]), this);
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        b->setToolTip(QString::fromUtf8(kTooltips[i]));
        // The captured index i makes buttonClicked follow kButtonTexts: 0 new, 1 save, 2 delete, 3
        // print, 4 list.
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        buttons->addWidget(b);
        m_buttons << b;
    }
    left->addLayout(buttons);
    outer->addLayout(left);

    m_tabs = new QTabWidget(this);
    QGridLayout *grids[3];
    // Holds the next free grid row of each tab.
    int rows[3] = {0, 0, 0};
    for (int t = 0; t < 3; ++t) {
        auto *page = new QWidget(m_tabs);
        grids[t] = new QGridLayout(page);
        m_tabs->addTab(page, QString::fromUtf8(kTabs[t]));
    }
    for (const Question &q : questions()) {
        QGridLayout *grid = grids[q.tab];
        QWidget *page = m_tabs->widget(q.tab);
        int &row = rows[q.tab];
        auto *caption = new QLabel(QString::fromUtf8(q.caption), page);
        caption->setWordWrap(true);
        // The caption takes a row of its own spanning ten columns, and the parts share the row
        // below it.
        grid->addWidget(caption, row++, 0, 1, 10);
        int column = 0;
        for (const Part &p : q.parts) {
            const QString name = QString::fromLatin1(p.column);
            QWidget *w = nullptr;
            switch (p.kind) {
            case Kind::Number:
                w = widgets::bindControl(new QLineEdit(page), name, QStringLiteral("DBInteger"));
                setNumberRule(w, ruleOf(p.label));
                break;
            case Kind::Text:
                w = widgets::bindControl(new QLineEdit(page), name, QStringLiteral("DBText"));
                break;
            case Kind::LongText:
                w = widgets::bindControl(new QPlainTextEdit(page), name, QStringLiteral("DBText"));
                break;
            case Kind::No:
            case Kind::Immediately:
                w = widgets::bindControl(new QCheckBox(QString::fromUtf8(p.label), page), name, QStringLiteral("DBCheck"));
                break;
            }
            // A labelled number box gets its label in front. A lone text part uses the caption as
            // its buddy, and a checkbox carries its own text.
            if (p.kind == Kind::Number && p.label) {
                auto *label = new QLabel(QString::fromUtf8(p.label), page);
                label->setBuddy(w);
                grid->addWidget(label, row, column++);
            } else if (q.parts.size() == 1 && p.kind != Kind::No) {
                caption->setBuddy(w);
            }
            grid->addWidget(w, row, column++, 1, p.kind == Kind::Text || p.kind == Kind::LongText ? 10 : 1);
            // Widgets are collected in question order. field() searches them by object name,
            // ignoring case.
            m_fields << w;
        }
        ++row;
    }
    for (QGridLayout *grid : grids)
        grid->setRowStretch(grid->rowCount(), 1);
    outer->addWidget(m_tabs, 1);

    // The employee, kept by the window itself (untagged): emptying the fields leaves it.
    const auto keyField = [this](const char *name) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setVisible(false);
        return f;
    };
    m_persnr = keyField("persnr");
    m_fil = keyField("Fil");

    // The stop hour is rounded when editing ends, and every year box completes two-digit years
    // when its editing ends.
    if (auto *hour = qobject_cast<QLineEdit *>(field(QStringLiteral("U28E"))))
        connect(hour, &QLineEdit::editingFinished, this, &frmUnfAnz::roundStopHour);
    for (const Question &q : questions())
        for (const Part &p : q.parts)
            if (auto *year = qobject_cast<QLineEdit *>(field(QString::fromLatin1(p.column))); year && isYearBox(p))
                connect(year, &QLineEdit::editingFinished, this, &frmUnfAnz::completeYears);
    // The root item carries kRoot, so clicking it loads nothing.
    connect(m_tree, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem *item) {
        if (item)
            fktPerUnfAnzLaden(item->data(0, kKeyRole));
    });
    // Registers the same three callbacks that pendingEdits() builds.
    registerPendingEdits(objectName(), pendingEdits());
}

QPushButton *frmUnfAnz::ctlComButton(int index) const { return m_buttons.value(index); }

QWidget *frmUnfAnz::field(const QString &column) const
{
    // persnr and Fil resolve to the hidden key fields before the bound fields are searched.
    if (column.compare(QLatin1String("persnr"), Qt::CaseInsensitive) == 0)
        return m_persnr;
    if (column.compare(QLatin1String("Fil"), Qt::CaseInsensitive) == 0)
        return m_fil;
    for (QWidget *w : m_fields)
        if (w->objectName().compare(column, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

QString frmUnfAnz::loadedReport() const
{
    // Empty while no report is loaded.
    return m_row.isEmpty() ? QString() : keyText(m_row.value(QStringLiteral("UnfAnzIDX")));
}

// Stores the employee and writes it into the hidden fields. The root is created only when at least
// one report exists and is labelled number.branch, for example "17.3". Under it comes one child
// per report, dated day.month.year.
void frmUnfAnz::showReports(qint32 persnr, qint32 fil)
{
    m_keyNr = persnr;
    m_keyFil = fil;
    m_persnr->setText(QString::number(persnr));
    m_fil->setText(QString::number(fil));
    const QSqlDatabase db = session().ensureAdo();
    db::Result r = db::exec(db, kListSql, {persnr, fil});
    m_tree->clear();
    m_tree->setHeaderLabel(kTreeHeader);
    QTreeWidgetItem *root = nullptr;
    while (r.next()) {
        if (!root) {
            root = new QTreeWidgetItem(m_tree, {QStringLiteral("%1.%2").arg(persnr).arg(fil)});
            root->setData(0, kKeyRole, kRoot);
        }
        auto *item = new QTreeWidgetItem(root, {db::dateOf(db::value(r, 2)).toString(QStringLiteral("dd.MM.yyyy"))});
        item->setData(0, kKeyRole, keyText(db::value(r, 0)));
    }
    m_tree->expandAll();
}

bool frmUnfAnz::load(const QString &key)
{
    // Counts as done, so the fields stay as they are.
    if (key.isEmpty() || key == kRoot)
        return true;
    if (!settleBeforeReading()) {
        // The tree shows the report the fields still hold.
        highlightLoaded();
        return false;
    }
    const QSqlRecord row = fktAllFormLoad(selectReport(), this, {key}, m_data);
    if (!row.isEmpty()) {
        m_row = row;
        return true;
    }
    // The tree listed a report that is no longer stored: no report stays loaded, so the
    // fields, a save, a delete or a printout never reach the one shown before it.
    unload();
    // The tree is reread and the user told only when the row is confirmed gone elsewhere.
    if (rowGoneElsewhere(QStringLiteral("Zy.tblUnfAnz"), {QStringLiteral("UnfAnzIDX")}, {key})) {
        showReports(m_keyNr, m_keyFil);
        tellCommandNotDone(RowAsRead::DeletedElsewhere, QStringLiteral("Die Liste wurde neu gelesen."));
    }
    return true;
}

void frmUnfAnz::highlightLoaded()
{
    // Makes the child whose key equals the loaded report current. With no report loaded, no key
    // matches.
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->data(0, kKeyRole).toString() == loadedReport())
            m_tree->setCurrentItem(root->child(i));
}

// Only a loaded report can have pending edits.
bool frmUnfAnz::hasPendingEdits() { return !m_row.isEmpty() && fktAllFormChanged(m_row, this); }

PendingEdits frmUnfAnz::pendingEdits()
{
    // Builds three callbacks: whether there are edits, saving them with mode 2, and discarding
    // them by refilling the fields from m_row.
    return windowEdits<frmUnfAnz>(
        this, [](frmUnfAnz &w) { return w.hasPendingEdits(); },
        [](frmUnfAnz &w) {
            int step = 19452;
            try {
                // Only an exception is reported here; a false result from save is not.
                w.save(step, 2);
            } catch (const std::exception &e) {
                // The fields keep what was typed for another try.
                Prompt::message(QString::fromUtf8(e.what()), MsgIcon::None, MsgButtons::Ok, Prompt::standardTitle());
                fktAllErrorHandler(QStringLiteral("ctlComButton_Click"), QString(), step);
            }
        },
        [](frmUnfAnz &w) {
            if (!w.m_row.isEmpty())
                fktAllFormFill(w.m_row, &w, selectReport());
        });
}

bool frmUnfAnz::settleBeforeReading() { return settlePendingEdits(pendingEdits()); }

void frmUnfAnz::highlight(const QString &key)
{
    // Marks the first child with the key and stops. An unknown key changes nothing.
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem *item = root->child(i);
        if (item->data(0, kKeyRole).toString() == key) {
            item->setForeground(0, QColor(Qt::red)); // the classic colour value 255
            m_tree->setCurrentItem(item);
            return;
        }
    }
}

void frmUnfAnz::unload()
{
    // Afterwards loadedReport is empty, and buttons 1 to 3 refuse to act.
    m_row = QSqlRecord();
    m_data->clear();
    fktAllFormClear(this);
}

void frmUnfAnz::roundStopHour()
{
    auto *hour = qobject_cast<QLineEdit *>(field(QStringLiteral("U28E")));
    if (!hour)
        return;
    // Any text that is not a number stays as typed.
    const std::optional<double> n = vb::parseNumber(hour->text());
    if (!n)
        return;
    // The default rounding mode sends a half to the even neighbour.
    hour->setText(QString::number(static_cast<qint64>(std::nearbyint(*n))));
}

void frmUnfAnz::completeYears()
{
    // Checks every year box, not only the one that finished editing, and rewrites only boxes whose
    // text changes.
    for (const Question &q : questions())
        for (const Part &p : q.parts)
            if (auto *year = qobject_cast<QLineEdit *>(field(QString::fromLatin1(p.column))); year && isYearBox(p))
                if (const QString full = fullYear(year->text()); full != year->text())
                    year->setText(full);
}

QStringList frmUnfAnz::impossibleDays() const
{
    QStringList captions;
    for (const DateBoxes &b : kDateBoxes) {
        // A box left empty or holding no whole number is the form framework's to judge.
        const auto box = [this](const char *column) -> std::optional<int> {
            const auto *line = column ? qobject_cast<const QLineEdit *>(field(QString::fromLatin1(column))) : nullptr;
            const std::optional<double> n = line ? vb::parseNumber(line->text()) : std::nullopt;
            if (!n || *n != std::trunc(*n) || std::abs(*n) > 1e6)
                return std::nullopt;
            return int(*n);
        };
        const std::optional<int> day = box(b.day), month = box(b.month), year = box(b.year);
        // A question with none of its boxes readable is skipped.
        if (!day && !month && !year)
            continue;
        // A leap year stands in for a missing one, so that the 29th of February passes.
        if (!QDate(year.value_or(2000), month.value_or(1), day.value_or(1)).isValid())
            captions << questionOf(b.day);
    }
    return captions;
}

// Returns true when no report is loaded. It returns false when a day is impossible or the write
// does not settle. Only mode 1 writes through runUpdate here; other modes return after
// fktAllFormSafe with its refusal as the result.
bool frmUnfAnz::save(int &step, int mode)
{
    step = 19452;
    if (m_row.isEmpty())
        return true;
    // A year saved right after typing it has not left its box yet.
    completeYears();
    if (const QStringList captions = impossibleDays(); !captions.isEmpty()) {
        QStringList lines;
        for (const QString &caption : captions)
            lines << QStringLiteral("Im Feld '%1' steht kein gültiges Datum.").arg(caption);
        lines << QStringLiteral("Die Unfallanzeige wird nicht gespeichert, bis die Eingabe korrigiert ist.");
        Prompt::message(lines.join(kCr), MsgIcon::Warning);
        return false;
    }
    step = 19453;
    // Taken from the row as read, so the update only matches the stored row while its key and SN
    // are unchanged.
    const QVariant key = m_row.value(QStringLiteral("UAKey"));
    const QVariant sn = m_row.value(QStringLiteral("SN"));
    const FormChanges changes = fktAllFormSafe(m_row, this, m_data, mode);
    if (mode != 1 || changes.empty())
        return !changes.refused;
    const QSqlDatabase db = session().ensureAdo();
    const RowAsRead written =
        runUpdate(db, QStringLiteral("Zy.tblUnfAnz"), changes, QStringLiteral("(UAKey = ?) AND (SN = ?)"), {key, sn});
    step = 19454;
    const QString report = loadedReport();
    // Changed elsewhere: shown as stored, the edits typed in again; deleted elsewhere: the
    // fields keep the report and the edits, still pending.
    if (!settleFormWrite(this, written, [&] {
            readAgain(db, report);
            fktAllFormFill(m_row, this, selectReport());
        }))
        return false;
    // The row is reread so m_row matches the store before the fields are marked saved, the tree is
    // rebuilt and the report is marked.
    readAgain(db, report);
    fktAllFormMarkSaved(this, changes);
    step = 19455;
    showReports(m_keyNr, m_keyFil);
    highlight(report);
    return true;
}

void frmUnfAnz::settleDelete(RowAsRead done)
{
    // Keeps what was typed, rereads the stored row and types the edits in again, so they stay
    // pending against the current version.
    if (done == RowAsRead::ChangedElsewhere) {
        // The report as stored now, with what was typed into it still pending.
        const FormEdits typed = formEdits(this);
        readAgain(session().ensureAdo(), loadedReport());
        fktAllFormFill(m_row, this, selectReport());
        typeFormEditsAgain(typed);
    } else {
        // Nothing stays loaded, so no save can reach the deleted report.
        unload();
    }
    // In both cases the tree is rebuilt and the user is told why the row was not deleted.
    showReports(m_keyNr, m_keyFil);
    highlightLoaded();
    tellRowNotDeleted(done);
}

void frmUnfAnz::readAgain(const QSqlDatabase &db, const QString &report)
{
    db::fillModel(m_data, db, selectReport(), {report});
    // A report that is gone leaves an empty record, which means no report is loaded.
    m_row = m_data->rowCount() > 0 ? m_data->record(0) : QSqlRecord();
}

void frmUnfAnz::buttonClicked(int index)
{
    // step names the stage for the error handler when an exception reaches the catch below.
    int step = 19450;
    try {
        step = 19451;
        // Save, delete and print act on the report the fields show: none after a delete.
        if (index >= 1 && index <= 3 && m_row.isEmpty()) {
            tellNoRowChosen();
            return;
        }
        switch (index) {
        case 0:
            // Takes the hidden key fields, so the new report belongs to the window's employee.
            fktPerUnfAnzNeu(m_persnr->text(), m_fil->text());
            break;
        case 1:
            // Mode 0: fktAllFormSafe's refusal decides the result, and runUpdate is not reached.
            save(step, 0);
            break;
        case 2:
            step = 19456;
            // The report the fields show: a click on the root changes the selection only.
            deleteReport(loadedReport());
            break;
        case 3:
            step = 19457;
            fktPerBGUnfAnzDrucken(loadedReport());
            break;
        case 4:
            step = 19458;
            fktPerBGUnfAnzListe();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Prompt::message(QString::fromUtf8(e.what()), MsgIcon::None, MsgButtons::Ok, Prompt::standardTitle());
        fktAllErrorHandler(QStringLiteral("ctlComButton_Click"), QString(), step);
    }
}

void frmUnfAnz::closeEvent(QCloseEvent *event)
{
    // During shutdown, pending edits are not settled. Otherwise the close is refused while
    // settling fails.
    if (!session().bolShutDown && !settleBeforeReading()) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

namespace {

// Shows the window with the employee's reports; throws on failure.
void openWindow(qint32 persnr, qint32 fil)
{
    frmUnfAnz *w = frmUnfAnz::instance();
    w->show();
    w->raise();
    w->showReports(persnr, fil);
}

} // namespace

QVariant fktPerUnfAnzOpen(const QVariant &persnr, const QVariant &Fil)
{
    // Errors are reported with the list SQL, since reading the tree is the database work here.
    reportedAs("fktPerUnfAnzOpen", kListSql, [&] {
        if (const auto key = employeeOfCall(persnr, Fil))
            openWindow(key->first, key->second);
    });
    return {};
}

QVariant fktPerUnfAnzNeu(const QVariant &persnr, const QVariant &Fil)
{
    // Settles the shown window's edits and inserts a row with SN, branch, person, today and user.
    // It then opens the window, finds the new row again by UAKey and SN, and loads and marks it.
    lists::runGuarded(QStringLiteral("fktPerUnfAnzNeu"), 2600, [&](lists::ListStep &step) {
        const auto key = employeeOfCall(persnr, Fil);
        if (!key)
            return;
        const auto [nr, fil] = *key;
        // The new report fills the fields: edits of the loaded one are settled first.
        if (frmUnfAnz *shown = frmUnfAnz::loaded(); shown && !shown->settleBeforeReading())
            return;
        step.number = 2601;
        const QVariant installation = session().psyValue(16);
        // A numeric value is stored as a whole number; anything else is stored as it stands.
        const QVariant sn = vb::isNumeric(installation) ? QVariant(vb::toLong(installation)) : installation;
        const QSqlDatabase db = session().ensureAdo();
        step.sql = QStringLiteral("INSERT INTO Zy.tblUnfAnz (SN, Fil, persnr, UADatum, WhoChngUSRIDX) VALUES (?, ?, ?, ?, ?)");
        step.number = 2602;
        qint64 uaKey = 0;
        // When writeForPerson returns false, the window is not opened; the message passed in is
        // the one for that case.
        if (!writeForPerson(
                db, PersonKind::Employee, nr, fil,
                [&] {
                    uaKey = db::insertReturningKey(db, step.sql, {sn, fil, nr, Clock::today(), session().usrIdx},
                                                   QStringLiteral("UAKey"));
                },
                QStringLiteral("Es wurde keine Unfallanzeige angelegt.")))
            return;
        step.number = 2604;
        step.sql = kListSql;
        openWindow(nr, fil);
        step.number = 2605;
        step.sql = QStringLiteral("SELECT UnfAnzIDX FROM Zy.tblUnfAnz WHERE (UAKey = ?) AND (SN = ?)");
        // The new row's UnfAnzIDX is read back through the pair UAKey and SN that the insert used.
        const QString report = keyText(db::scalar(db, step.sql, {uaKey, sn}));
        step.number = 2606;
        frmUnfAnz *w = frmUnfAnz::loaded();
        if (!w)
            return;
        w->load(report);
        step.number = 2607;
        w->highlight(report);
    });
    return {};
}

QVariant fktPerUnfAnzLaden(const QVariant &UnfAnzIDX)
{
    // Without an open window, nothing happens.
    if (frmUnfAnz *w = frmUnfAnz::loaded())
        w->load(keyText(UnfAnzIDX));
    return {};
}

QVariant fktPerUnfAnzLöschen(const QVariant &UnfAnzIDX)
{
    reportedAs("fktPerUnfAnzLöschen", kDeleteSql, [&] { deleteReport(UnfAnzIDX); });
    return {};
}

QVariant fktPerBGUnfAnzListe()
{
    lists::runGuarded(QStringLiteral("fktPerBGUnfAnzListe"), 0, [](lists::ListStep &step) {
        // A report with no year in U27C appears in the list of every year.
        const auto year = lists::askPeriod(QStringLiteral("Liste der Unfallanzeigen für Jahr:"), 1);
        if (!year)
            return;
        step.sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name || ', ' || p.vorname AS name_komplett, u.UADatum, u.U31, "
                                  "u.U27A, u.U27B, u.U27C, u.U22 FROM Zy.tblPers p INNER JOIN Zy.tblUnfAnz u "
                                  "ON (p.persnr = u.persnr) AND (p.Fil = u.Fil) WHERE ((u.U27C IS NULL) OR (u.U27C = ?))");
        QVariantList values{year->lngJahr};
        // The branch condition and its value are added together, keeping placeholders and values
        // in step.
        if (!lists::allBranches()) {
            step.sql += QStringLiteral(" AND (p.Fil = ?)");
            values << session().mandantNumber();
        }
        lists::HandOff h;
        h.report = QStringLiteral("repUAListe");
        h.sql = step.sql;
        h.values = values;
        h.fields = {RepParams{QStringLiteral("Jahr"), year->strText}};
        lists::handOver(h);
    });
    return {};
}

namespace {

// Single characters of a text as consecutive entries "C<first>", "C<first + 1>", ...
void characters(QList<RepParams> &out, int first, const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        out << RepParams{QStringLiteral("C%1").arg(first + i), QString(text.at(i))};
}

// A value of the row as the form prints it; Null leaves it empty.
QVariant asText(const QString &column, const QVariant &v)
{
    // Dates are printed as day.month.four-digit year; the column is matched ignoring case.
    if (!vb::hasValue(v))
        return {};
    static const QStringList dates{QStringLiteral("UADatum"), QStringLiteral("geb"), QStringLiteral("ein")};
    if (dates.contains(column, Qt::CaseInsensitive))
        return db::dateOf(v).toString(QStringLiteral("dd.MM.yyyy"));
    return vb::toString(v);
}

// Null and non-numeric values count as not zero. Each derived flag entry below is true exactly
// when its checkbox column holds a numeric zero.
bool isZero(const QVariant &v) { return vb::hasValue(v) && vb::isNumeric(v) && vb::toDouble(v) == 0; }

// Pads a whole number to at least five digits, for example 1234 becomes "01234". A longer number
// keeps its length, and text that is not a whole number is returned unchanged.
QString fiveDigits(const QVariant &v)
{
    const QString text = vb::hasValue(v) ? vb::toString(v) : QString();
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : text;
}

} // namespace

// The output has, in order: the columns with their printed values, one empty entry, C1 to C11, the
// start month and year, the sex flags, C30 to C37, C38 to C42, four flags, U04A to U04C and C20 to
// C22. These add at most 38 entries, so the padding always brings the total to columns.size() +
// 39.
QList<RepParams> accidentFormContent(const QStringList &columns, const QVariantList &row,
                                     const std::function<QVariant(int)> &settings)
{
    QList<RepParams> out;
    const auto col = [&](const char *name) {
        const int i = columns.indexOf(QString::fromLatin1(name));
        // A missing column gives null, which skips the blocks that depend on it.
        return i < 0 ? QVariant() : row.value(i);
    };
    // Steps 2508 to 2519: the columns, one empty entry, then the derived blocks.
    for (int i = 0; i < columns.size(); ++i)
        out << RepParams{columns.at(i), asText(columns.at(i), row.value(i))};
    out << RepParams{};
    // Takes at most 11 characters, filling C1 to C11.
    characters(out, 1, vb::toString(settings(21)).left(11));
    // The start date is given as a two-digit month and a two-digit year, for example April of a
    // year ending in 07 gives "04" and "07".
    if (const QDate ein = vb::hasValue(col("ein")) ? db::dateOf(col("ein")) : QDate(); ein.isValid()) {
        out << RepParams{QStringLiteral("U12A"), ein.toString(QStringLiteral("MM"))}
            << RepParams{QStringLiteral("U12B"), ein.toString(QStringLiteral("yy"))};
    }
    const QString sex = vb::hasValue(col("geschl")) ? vb::toString(col("geschl")) : QString();
    // Any other value adds neither entry.
    if (sex == QLatin1String("M") || sex == QLatin1String("W")) {
        out << RepParams{QStringLiteral("U09A"), sex == QLatin1String("M")}
            << RepParams{QStringLiteral("U09B"), sex == QLatin1String("W")};
    }
    // Eight characters of day, month and year fill C30 to C37.
    if (const QDate geb = vb::hasValue(col("geb")) ? db::dateOf(col("geb")) : QDate(); geb.isValid())
        characters(out, 30, geb.toString(QStringLiteral("ddMMyyyy")));
    // The form has five places: a longer post code gives none rather than a wrong one.
    if (const QVariant plz = col("plz"); vb::hasValue(plz) && vb::isNumeric(plz)) {
        const QString digits = fiveDigits(plz);
        // For example, 1234 gives "01234" in C38 to C42, while 123456 gives six digits and is
        // skipped.
        if (digits.size() == 5)
            characters(out, 38, digits);
    }
    out << RepParams{QStringLiteral("U20F"), isZero(col("U20A"))} << RepParams{QStringLiteral("U24B"), isZero(col("U24A"))}
        << RepParams{QStringLiteral("U37B"), isZero(col("U37A"))} << RepParams{QStringLiteral("U39B"), isZero(col("U39A"))};
    out << RepParams{QStringLiteral("U04A"), settings(70)} << RepParams{QStringLiteral("U04B"), settings(71)}
        << RepParams{QStringLiteral("U04C"), settings(72)};
    out << RepParams{QStringLiteral("C20"), settings(0)} << RepParams{QStringLiteral("C21"), settings(2)}
        << RepParams{QStringLiteral("C22"), fiveDigits(settings(3)) + QLatin1Char(' ') + vb::toString(settings(4))};
    while (out.size() < columns.size() + kExtraEntries)
        out << RepParams{};
    return out;
}

// Reads UAKey and SN for the index and calls prcUnfAnz with them. It builds the content from the
// first result row and hands it over. A missing row or an empty result ends without a report.
QVariant fktPerBGUnfAnzDrucken(const QVariant &UnfAnzIDX)
{
    lists::runGuarded(QStringLiteral("fktPerBGUnfAnzDrucken"), 2500, [&](lists::ListStep &step) {
        const QSqlDatabase db = session().ensureAdo();
        step.number = 2501;
        step.sql = QStringLiteral("SELECT UAKey, SN FROM Zy.tblUnfAnz WHERE UnfAnzIDX = ?");
        QVariantList key;
        {
            // An empty key text finds no row, so nothing is printed.
            db::Result r = db::exec(db, step.sql, {keyText(UnfAnzIDX)});
            step.number = 2503;
            if (!r.next())
                return;
            key = {db::value(r, 0), db::value(r, 1)};
        }
        step.number = 2504;
        const db::ProcArgs args{{QStringLiteral("lngUANr"), key.value(0)}, {QStringLiteral("lngSN"), key.value(1)}};
        step.sql = db::Procedures::callText(QStringLiteral("prcUnfAnz"), args);
        const db::ProcResult result = db::Procedures::call(db, QStringLiteral("prcUnfAnz"), args);
        step.number = 2506;
        if (result.isEmpty())
            return;
        step.number = 2507;
        const QList<RepParams> content = accidentFormContent(result.columns, result.rows.first(),
                                                             [](int r) { return session().psyValue(r); });
        step.number = 2520;
        lists::HandOff h;
        h.report = QStringLiteral("repUnfAnz");
        h.sql = step.sql;
        // The handed-over values are the UAKey and SN, in the order of the procedure's arguments.
        h.values = key;
        h.fields = content;
        lists::handOver(h);
        step.number = 2522;
    });
    return {};
}

} // namespace zy
