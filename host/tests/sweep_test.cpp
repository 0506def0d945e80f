// Every value a clerk types, field by field: the bound fields and the grid columns of the
// windows are walked by the kind of value they hold (date, amount, number), and each takes
// the same inputs as a clerk types them, with real focus and keys. What is stored, read back
// from the database, is what the reader of that kind makes of the text, or nothing is stored
// and the field is named. Lists that nobody chose from show no choice.
#include "common/session.h"
#include "database/db.h"
#include "database/schema/schema.h"
#include "demo/demo.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/matching/frmZyMatching.h"
#include "host/mainwindow.h"
#include "hostfixture.h"
#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "personnel/accounts/accountgrid.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/widgets/binding.h"
#include "common/forms/griddatacontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace zy;

namespace {

// A day of the month kept as text (a standing advance's "zum") is a kind of its own.
enum class Kind { Date, Amount, Number, Day };

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Date: return "Datum";
    case Kind::Amount: return "Betrag";
    case Kind::Number: return "Zahl";
    case Kind::Day: return "Tag";
    }
    return "";
}

// What a number field takes, as the office needs it: its sign, its bounds, whole numbers.
struct Takes {
    bool negative = true;
    std::optional<double> min, max;
    bool whole = false;
    bool takes(double v) const
    {
        return (negative || v >= 0) && (!min || v >= *min) && (!max || v <= *max) && (!whole || v == std::trunc(v));
    }
    // What the field takes and its column holds.
    Takes within(const Takes &column) const
    {
        Takes t = *this;
        t.negative = negative && column.negative;
        if (column.min && (!min || *column.min > *min))
            t.min = column.min;
        if (column.max && (!max || *column.max < *max))
            t.max = column.max;
        t.whole = whole || column.whole;
        return t;
    }
};

// What a column holds of a number, by its type in the schema: a 32-bit integer column
// whole numbers of 32 bits; the others any figure a clerk types here.
Takes columnHolds(const QString &table, const QString &column)
{
    const schema::Table *t = schema::findTable(schema::Store::Main, table.section(u'.', -1));
    if (!t)
        return {};
    for (const schema::Column &c : t->columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0 && c.type == schema::Type::Int)
            return Takes{true, -2147483648.0, 2147483647.0, true};
    return {};
}

// The fields with a rule of their own, by column; every other number field takes any
// number (a whole one where it holds whole numbers).
const QHash<QString, Takes> &fieldRules()
{
    static const QHash<QString, Takes> rules = [] {
        QHash<QString, Takes> r;
        const Takes notNegative{false, std::nullopt, std::nullopt, false};
        // Wages, salaries, supplements, allowances, penalties, advances: money paid, never
        // negative; hours, days of leave, counts: never negative.
        for (const char *c : {"PLohn", "stdlohn", "gehalt", "PGehalt", "TarZulage", "TarZulageUP", "std", "wostd",
                              "urlanspr", "MAleist23", "VStrafe", "vwl_AG", "vwl_AG2", "MAleist20", "MAleist19",
                              "SaAufteilung", "MAleist01", "MAleist31", "MAleist04", "MAleist06", "MAleist02", "MAleist05",
                              "MAleist03", "auslose_ab", "km_ab", "kinder", "fb_monat", "fb_jahr", "AbschlZ1", "AbschlZ2",
                              "AbschlZ3", "AbschlZ4", "blz", "vwl_blz", "U40", "U27C", "U20D"})
            r.insert(QString::fromLatin1(c), notNegative);
        // An account number: up to ten digits.
        r.insert(QStringLiteral("vwl_kto"), Takes{false, 0.0, 9999999999.0, true});
        // A share in percent, the degree of a disability: 0 to 100.
        for (const char *c : {"BeschAnt", "BehGrad"})
            r.insert(QString::fromLatin1(c), Takes{false, 0.0, 100.0});
        r.insert(QStringLiteral("stklasse"), Takes{false, 1.0, 6.0, true});
        // Days of a month, months, hours, minutes.
        for (const char *c : {"AbschlD1", "AbschlD2", "AbschlD3", "AbschlD4", "U27A", "U28C", "U20B"})
            r.insert(QString::fromLatin1(c), Takes{false, 1.0, 31.0, true});
        for (const char *c : {"U27B", "U28D", "U20C"})
            r.insert(QString::fromLatin1(c), Takes{false, 1.0, 12.0, true});
        for (const char *c : {"U27D", "U29A", "U30A", "U28E"})
            r.insert(QString::fromLatin1(c), Takes{false, 0.0, 23.0, true});
        for (const char *c : {"U27E", "U29B", "U30B"})
            r.insert(QString::fromLatin1(c), Takes{false, 0.0, 59.0, true});
        return r;
    }();
    return rules;
}

// What the reader of the kind must make of the typed text, given what the field showed
// before (as stored): a value, or nothing when the text must be refused. `skip` when the
// input makes no sense over that value (a part of a date over an empty field).
struct Reading {
    std::optional<QVariant> value;
    bool skip = false;
};

// One input: the keys after the clerk clicked into the field ("{End}", "{Backspace}",
// "{Delete}", "{Home}", "{ShiftRight}", "{SelectAll}"; other characters are typed).
struct Input {
    const char *name;
    Kind kind;
    const char *keys;
    std::function<Reading(const QVariant &stored)> reading;
    // A number the field's rule decides on: stored when the field takes it, else refused.
    std::optional<double> figure = std::nullopt;
};

QDate dateOf(const QVariant &v) { return db::dateOf(v); }

Reading refused() { return {std::nullopt}; }
Reading value(const QVariant &v) { return {v}; }

const QList<Input> &inputs()
{
    static const QList<Input> all = {
        // A part of a shown date corrected: the last digit of the year, the day.
        {"letzte Ziffer des Jahres", Kind::Date, "{End}{Backspace}6",
         [](const QVariant &s) {
             const QDate d = dateOf(s);
             if (!d.isValid())
                 return Reading{std::nullopt, true};
             const QDate n(d.year() - d.year() % 10 + 6, d.month(), d.day());
             return n.isValid() ? value(n) : refused();
         }},
        {"Jahr ersetzt", Kind::Date, "{End}{Backspace}{Backspace}{Backspace}{Backspace}{Year-1}",
         [](const QVariant &s) {
             const QDate d = dateOf(s);
             if (!d.isValid())
                 return Reading{std::nullopt, true};
             const QDate n(d.year() - 1, d.month(), d.day());
             return n.isValid() ? value(n) : refused();
         }},
        {"Tag markiert und ersetzt", Kind::Date, "{Home}{ShiftRight}{ShiftRight}16",
         [](const QVariant &s) {
             const QDate d = dateOf(s);
             if (!d.isValid())
                 return Reading{std::nullopt, true};
             const QDate n(d.year(), d.month(), 16);
             return value(n);
         }},
        {"unmöglicher Tag", Kind::Date, "{SelectAll}31.02.2026", [](const QVariant &) { return refused(); }},
        // The day replaced, the year typed with two digits: 00-29 are 20xx, 30-99 19xx.
        {"zweistelliges Jahr", Kind::Date, "{SelectAll}{Day16TwoDigitYear}",
         [](const QVariant &s) {
             const QDate d = dateOf(s);
             if (!d.isValid())
                 return Reading{std::nullopt, true};
             const int yy = d.year() % 100;
             return value(QDate(yy < 30 ? 2000 + yy : 1900 + yy, d.month(), 16));
         }},
        {"Buchstaben im Datum", Kind::Date, "{SelectAll}1.1o.2026", [](const QVariant &) { return refused(); }},

        // The end of a period typed before its start: refused, both captions named.
        {"Ende vor Beginn", Kind::Date, "{SelectAll}{DayBeforeStart}", [](const QVariant &) { return refused(); }},

        {"Tausenderpunkt", Kind::Amount, "{SelectAll}1.500", [](const QVariant &) { return value(1500.0); }},
        {"Punkt als Komma", Kind::Amount, "{SelectAll}1.50", [](const QVariant &) { return refused(); }},
        {"Buchstabe im Betrag", Kind::Amount, "{SelectAll}12,5o", [](const QVariant &) { return refused(); }},
        {"Buchstabe zwischen Ziffern", Kind::Amount, "{SelectAll}2o5", [](const QVariant &) { return refused(); }},
        {"negativer Betrag", Kind::Amount, "{SelectAll}-5", [](const QVariant &) { return refused(); }},
        // Any minus sign is a minus: "−" (U+2212), "–" (U+2013, as mail and word processors
        // write "-").
        {"Minuszeichen vor dem Betrag", Kind::Amount, "{SelectAll}−5", [](const QVariant &) { return refused(); }},
        {"Gedankenstrich vor dem Betrag", Kind::Amount, "{SelectAll}–12,50", [](const QVariant &) { return refused(); }},
        {"Betrag über dem Bereich der Spalte", Kind::Amount, "{SelectAll}1000000000000000",
         [](const QVariant &) { return refused(); }},

        {"Buchstabe in der Zahl", Kind::Number, "{SelectAll}2o5", [](const QVariant &) { return refused(); }},
        {"Punkt in der Zahl", Kind::Number, "{SelectAll}1.50", [](const QVariant &) { return refused(); }},
        {"ganze Zahl", Kind::Number, "{SelectAll}12", {}, 12.0},
        {"negative Zahl", Kind::Number, "{SelectAll}-5", {}, -5.0},
        {"Minuszeichen vor der Zahl", Kind::Number, "{SelectAll}−5", {}, -5.0},
        {"Gedankenstrich vor der Zahl", Kind::Number, "{SelectAll}–5", {}, -5.0},
        {"über dem Bereich der Spalte", Kind::Number, "{SelectAll}99999999999", {}, 99999999999.0},
        {"über 100", Kind::Number, "{SelectAll}150", {}, 150.0},
        {"Bruch", Kind::Number, "{SelectAll}1,5", {}, 1.5},

        {"Buchstabe im Tag", Kind::Day, "{SelectAll}4o", [](const QVariant &) { return refused(); }},
        {"Tag", Kind::Day, "{SelectAll}15", {}, 15.0},
        {"Tag 32", Kind::Day, "{SelectAll}32", {}, 32.0},
        {"Tag 0", Kind::Day, "{SelectAll}0", {}, 0.0},
        {"Tag mit Minuszeichen", Kind::Day, "{SelectAll}−5", {}, -5.0},
        {"halber Tag", Kind::Day, "{SelectAll}1,5", {}, 1.5},
    };
    return all;
}

// Types the keys into the widget that has the focus, as a clerk does.
void typeKeys(QString keys, const QVariant &before, const QDate &start = QDate())
{
    const QDate d = dateOf(before);
    if (d.isValid()) {
        keys.replace(QStringLiteral("{Year-1}"), QString::number(d.year() - 1));
        keys.replace(QStringLiteral("{Day16TwoDigitYear}"), QStringLiteral("16.%1.%2")
                                                                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                                                                 .arg(d.year() % 100, 2, 10, QLatin1Char('0')));
    }
    if (start.isValid())
        keys.replace(QStringLiteral("{DayBeforeStart}"), start.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    static const QRegularExpression token(QStringLiteral(R"(\{(\w+)\}|(.))"));
    for (auto it = token.globalMatch(keys); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no field has the focus";
        const QString name = m.captured(1);
        if (name.isEmpty() && m.captured(2).at(0).unicode() > 127) {
            // Typed as a keyboard layout gives it: QTest's own clicks know ASCII only.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, m.captured(2), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, m.captured(2), Qt::NoModifier);
        } else if (name.isEmpty()) {
            QTest::keyClicks(w, m.captured(2));
        } else if (name == QLatin1String("End")) {
            QTest::keyClick(w, Qt::Key_End);
        } else if (name == QLatin1String("Home")) {
            QTest::keyClick(w, Qt::Key_Home);
        } else if (name == QLatin1String("Backspace")) {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else if (name == QLatin1String("Delete")) {
            QTest::keyClick(w, Qt::Key_Delete);
        } else if (name == QLatin1String("ShiftRight")) {
            QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
        } else if (name == QLatin1String("SelectAll")) {
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        } else {
            ADD_FAILURE() << "unknown key " << name.toStdString();
        }
    }
}

bool sameValue(Kind kind, const QVariant &a, const QVariant &b)
{
    const bool nullA = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool nullB = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (nullA || nullB)
        return nullA && nullB;
    if (kind == Kind::Date)
        return dateOf(a) == dateOf(b);
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
    return numberA && numberB && std::abs(x - y) < 0.00005;
}

QString shownText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<leer>");
    const QDate d = dateOf(v);
    if (d.isValid() && v.typeId() != QMetaType::Double)
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

// The clerk of the sweep: stores what was typed when asked while storing it (and lets the
// last case's input go before), answers every other question No (a proposal not taken).
struct SweepClerk : hosttest::Clerk {
    bool storing = false;
    SweepClerk()
    {
        decide = [this](const MsgRequest &request) -> std::optional<MsgResult> {
            if (request.text == QLatin1String("Änderungen speichern?"))
                return storing ? MsgResult::Yes : MsgResult::No;
            if (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel)
                return MsgResult::No;
            if (request.buttons == MsgButtons::Ok || request.buttons == MsgButtons::OkCancel)
                return MsgResult::Ok;
            return std::nullopt;
        };
    }
};

// A place a value is typed into: how to get the focus there, how the window stores it,
// and what the database holds for it.
struct Target {
    QString column;
    QString window;
    QString caption;
    Kind kind;
    std::function<void()> reset;           // the stored value shown again, nothing pending
    std::function<QVariant()> stored;      // read from the database
    std::function<bool()> focus;           // the field or cell takes the focus, editing
    std::function<void()> store;           // leaves the field and saves as the clerk does
    std::function<bool()> typable = [] { return true; }; // false: locked for this record
    double stores = 1; // a percentage field stores its typed figure as a share: 0.01
    Takes takes;       // what the field takes of a typed number
    QString alsoNamedBy; // a caption that names the field too (its question)
    // The end of a period: the start as stored, and the start's caption.
    std::function<QVariant()> periodStart;
    QString startCaption;
};

// The periods of the windows: the end's column, the start's column.
const QList<std::pair<QString, QString>> &periods()
{
    static const QList<std::pair<QString, QString>> p = {
        {QStringLiteral("aus"), QStringLiteral("ein")},
        {QStringLiteral("vwl_bis"), QStringLiteral("vwl_von")},
        {QStringLiteral("TrGiltBis"), QStringLiteral("TrGiltVon")},
        {QStringLiteral("Rckgabe"), QStringLiteral("Ausgabe")},
        {QStringLiteral("TarGiltBis"), QStringLiteral("TarGiltVon")},
    };
    return p;
}

// Joins each period's end to its start among the targets of one window.
void linkPeriods(QList<Target> &targets)
{
    QStringList columns;
    for (const Target &t : std::as_const(targets))
        columns << t.column;
    for (const auto &[end, start] : periods()) {
        const int e = columns.indexOf(end), b = columns.indexOf(start);
        if (e < 0 || b < 0)
            continue;
        targets[e].periodStart = targets[b].stored;
        targets[e].startCaption = targets[b].caption;
    }
}

class Sweep : public hosttest::HostDbTest {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(kToday, QTime(10, 0)));
        HostDbTest::SetUp();
        demoOffice(6, 1, 1);
        ASSERT_TRUE(openSession());
        clsZyAllgemein().fktPsySet(16, 1, 7); // the installation number new rows carry
        host::Installation in;
        window = std::make_unique<host::MainWindow>(in);
        persnr = db::scalar(conn, QStringLiteral("SELECT MIN(persnr) FROM Zy.tblPers WHERE Fil = 1 AND ein IS NOT NULL "
                                                 "AND (aus IS NULL OR aus >= ?)"),
                            {kToday})
                     .toInt();
        ASSERT_GT(persnr, 0);
    }
    void TearDown() override
    {
        window.reset();
        HostDbTest::TearDown();
        Clock::set(std::nullopt);
    }

    void serve()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static void showPageOf(QWidget *w)
    {
        for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(p);
    }
    static void activate(QWidget *top)
    {
        top->show();
        QApplication::setActiveWindow(top);
        (void)QTest::qWaitForWindowActive(top);
    }

    // The line edit a clerk types into; nullptr when the field takes no typing (locked,
    // disabled or on a page the person kind does not show).
    static QLineEdit *typedInto(QWidget *field)
    {
        showPageOf(field);
        if (!field->isVisible() || !field->isEnabled())
            return nullptr;
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit)
            edit = field->findChild<QLineEdit *>();
        return edit && !edit->isReadOnly() && edit->isEnabled() ? edit : nullptr;
    }
    // Clicks into the text of a field (its line edit) at its end, as a clerk does.
    static bool clickInto(QWidget *field)
    {
        QLineEdit *edit = typedInto(field);
        if (!edit)
            return false;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        return QApplication::focusWidget() == edit || edit->hasFocus() || field->hasFocus();
    }

    // Opens the editor of a grid cell, the cell made current first.
    static bool editCell(QTableView *grid, int row, int column)
    {
        activate(grid->window());
        showPageOf(grid);
        if (!grid->isVisible())
            return false;
        const QModelIndex cell = grid->model()->index(row, column);
        if (!(grid->model()->flags(cell) & Qt::ItemIsEditable))
            return false;
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell);
        // The editor opens as the grid's own edit trigger opens it; the windows give F2 and
        // the double click commands of their own.
        grid->edit(cell);
        QCoreApplication::processEvents();
        QWidget *w = QApplication::focusWidget();
        return w && w != grid && grid->isAncestorOf(w);
    }

    // The master record's bound fields by the kind of their tag.
    QList<Target> recordFields()
    {
        QList<Target> out;
        frmPersonal *form = frmPersonal::loaded();
        if (!form)
            return out;
        const QRegularExpression tagged(QStringLiteral("^DB(Date|DateP|Float|Integer|Prozent)$"));
        const QRegularExpression advanceDay(QStringLiteral("^AbschlD\\d$"));
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QString tag = w->property("Tag").toString();
            // The day of a standing advance is a text field holding a day of the month.
            const bool day = advanceDay.match(w->objectName()).hasMatch();
            const auto m = tagged.match(day ? QStringLiteral("DBDay") : tag);
            // The number field chooses the person shown: typing there loads, it stores nothing.
            // The weekly hours show the pay data of the entry (a salaried entry bound to its
            // pay group shows the group's hours, whatever is typed): not a value of its own.
            if ((!m.hasMatch() && !day) || w->objectName().isEmpty() || w->objectName() == QLatin1String("persnr")
                || w->objectName() == QLatin1String("wostd"))
                continue;
            const QString column = w->objectName();
            // An employee's variable part is written into the history entry shown, the
            // fixed part into the person's row.
            const bool inHist = db::hasColumn(conn, QStringLiteral("qryPerStammVar1"), column);
            const bool inPers = !inHist && db::hasColumn(conn, QStringLiteral("tblPers"), column);
            if (!inPers && !inHist)
                continue;
            const QString kindTag = day ? QStringLiteral("Day") : m.captured(1);
            const Kind kind = day ? Kind::Day : kindTag.startsWith(QLatin1String("Date")) ? Kind::Date : Kind::Number;
            Target t;
            t.column = column;
            t.window = QStringLiteral("Personal");
            t.caption = widgets::fieldCaption(w);
            t.kind = kind;
            t.takes = fieldRules().value(column).within(columnHolds(inPers ? QStringLiteral("tblPers") : QStringLiteral("tblPHist"), column));
            if (kindTag == QLatin1String("Integer"))
                t.takes.whole = true;
            if (kindTag == QLatin1String("Prozent"))
                t.stores = 0.01;
            const int p = persnr;
            t.reset = [this, p] {
                fktPerPNr(p, 1);
                serve();
            };
            t.stored = [this, column, inPers, p] {
                if (inPers)
                    return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblPers WHERE persnr = ? AND Fil = 1").arg(column), {p});
                const LoadedRecord &shown = personnel().loaded;
                return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblPHist WHERE PHistID = ? AND SN = ?").arg(column),
                                  {shown.entryId, shown.entrySn});
            };
            QPointer<QWidget> field(w);
            t.typable = [field] {
                if (!field)
                    return false;
                activate(field->window());
                return typedInto(field) != nullptr;
            };
            t.focus = [field] {
                if (!field)
                    return false;
                activate(field->window());
                return clickInto(field);
            };
            t.store = [p] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

                fktPerSpeichern(p, 1, 2);
            };
            out << t;
        }
        linkPeriods(out);
        return out;
    }

    // A column of a grid: where the model holds it, its caption and kind; and how a row's
    // stored value is read (table, column, the row's key).
    struct GridCell {
        int at;
        QString column;
        QString caption;
        Kind kind;
    };
    using RowKey = std::function<QVariantList(int row)>;

    QList<Target> gridTargets(const QString &windowName, QTableView *grid, const QString &table, const QStringList &key,
                              const RowKey &keyOf, const QList<GridCell> &cells, const std::function<void()> &reset,
                              const std::function<void()> &save, int row = 0)
    {
        QList<Target> out;
        for (const GridCell &c : cells) {
            if (c.at < 0 || grid->isColumnHidden(c.at))
                continue;
            Target t;
            t.column = c.column;
            t.window = windowName;
            t.caption = c.caption;
            t.kind = c.kind;
            t.takes = fieldRules().value(c.column).within(columnHolds(table, c.column));
            if (c.kind == Kind::Number)
                t.takes.whole = true; // a number column of a grid holds whole numbers
            t.reset = reset;
            QPointer<QTableView> view(grid);
            t.stored = [this, view, table, key, keyOf, column = c.column, row] {
                if (!view || view->model()->rowCount() <= row)
                    return QVariant();
                QStringList where;
                for (const QString &k : key)
                    where << QStringLiteral("%1 = ?").arg(k);
                return db::scalar(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where.join(QStringLiteral(" AND "))),
                                  keyOf(row));
            };
            t.typable = [view, at = c.at, row] {
                return view && view->model()->rowCount() > row
                       && (view->model()->flags(view->model()->index(row, at)) & Qt::ItemIsEditable);
            };
            t.focus = [view, at = c.at, row] { return view && editCell(view, row, at); };
            t.store = [save, view] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                // Tab may open the next cell's editor: left untouched, as a clerk leaves it.
                QWidget *next = QApplication::focusWidget();
                if (view && next && next != view && view->isAncestorOf(next))
                    QTest::keyClick(next, Qt::Key_Escape);
                save();
            };
            out << t;
        }
        linkPeriods(out);
        return out;
    }

    // The editable columns of a grid on a data control, by the kind of the column.
    QList<Target> gridColumns(const QString &windowName, QTableView *grid, const std::function<void()> &reset,
                              const std::function<void()> &save)
    {
        auto *control = qobject_cast<GridDataControl *>(grid->model());
        if (!control)
            return {};
        QList<GridCell> cells;
        for (const GridColumn &c : control->editableColumns()) {
            const QString column = QString::fromLatin1(c.column);
            const int at = control->record().indexOf(column);
            const QString caption = c.caption ? QString::fromUtf8(c.caption) : control->headerData(at, Qt::Horizontal).toString();
            if (c.kind == GridValue::Date)
                cells << GridCell{at, column, caption, Kind::Date};
            else if (c.kind == GridValue::Currency)
                cells << GridCell{at, column, caption, Kind::Amount};
            else if (c.kind == GridValue::Number)
                cells << GridCell{at, column, caption, Kind::Number};
        }
        QPointer<GridDataControl> m(control);
        return gridTargets(windowName, grid, control->writeTable(), control->keyColumns(),
                           [m](int row) { return m ? m->keyOf(row) : QVariantList(); }, cells, reset, save);
    }

    // The master record of the person shown, with a benefit contract and a subsidy row so
    // that its grids have a row to type into: its bound fields and the two grids' columns.
    QList<Target> masterRecordTargets()
    {
        personnel().personKind = 0;
        session().command().write(CommandKind::Function, QStringLiteral("fktAllOpen(\"Personal\")"));
        serve();
        frmPersonal *form = frmPersonal::loaded();
        if (!form) {
            ADD_FAILURE() << "the master record does not open";
            return {};
        }
        fktPerPNr(persnr, 1);
        serve();
        QList<Target> targets = recordFields();
        for (const char *button : {"ctlVWLNeu", "ctlLKZNeu"})
            if (auto *b = form->findChild<QAbstractButton *>(QString::fromLatin1(button)))
                b->click();
        serve();
        const auto reloadPerson = [this] {
            fktPerPNr(persnr, 1);
            serve();
        };
        const auto gridSave = [form](const char *button) {
            return [form, button] {
                auto *b = form->findChild<QAbstractButton *>(QString::fromUtf8(button));
                ASSERT_NE(b, nullptr) << button;
                QTest::mouseClick(b, Qt::LeftButton);
            };
        };
        targets << gridColumns(QStringLiteral("Personal/VWL"), form->VWLListe(), reloadPerson, gridSave("ctlVWLSpeichern"));
        targets << gridColumns(QStringLiteral("Personal/Zuschüsse"), form->ListeLZu(), reloadPerson, gridSave("ctlLKZSpeichern"));
        return targets;
    }

    // Types every input of the target's kind into it; a list of what went wrong.
    QStringList sweep(const Target &t)
    {
        QStringList faults;
        for (const Input &in : inputs()) {
            if (in.kind != t.kind)
                continue;
            const QString where = QStringLiteral("%1 '%2' (%3), %4").arg(t.window, t.caption, QLatin1String(kindName(t.kind)),
                                                                        QString::fromUtf8(in.name));
            SweepClerk clerk;
            t.reset();
            const QVariant before = t.stored();
            Reading r = in.figure ? (t.takes.takes(*in.figure) ? value(*in.figure) : refused()) : in.reading(before);
            if (r.skip)
                continue;
            const bool period = QByteArray(in.keys).contains("{DayBeforeStart}");
            QDate start;
            if (period) {
                if (!t.periodStart)
                    continue;
                start = dateOf(t.periodStart());
                if (!start.isValid())
                    continue;
            }
            if (!t.typable())
                return faults; // locked for this record: nobody types there
            if (r.value && t.kind != Kind::Date)
                r.value = r.value->toDouble() * t.stores;
            if (!t.focus()) {
                faults << where + QStringLiteral(": das Feld nimmt keine Eingabe an");
                break;
            }
            clerk.messages.clear();
            typeKeys(QString::fromUtf8(in.keys), before, start);
            clerk.storing = true;
            t.store();
            clerk.storing = false;
            serve();
            const QVariant after = t.stored();
            const QString said = clerk.texts().join(u'|');
            const bool named = (said.contains(t.caption) || (!t.alsoNamedBy.isEmpty() && said.contains(t.alsoNamedBy)))
                               && (!period || said.contains(t.startCaption));
            const bool storedAsRead = r.value && sameValue(t.kind, after, *r.value);
            const bool keptAndNamed = sameValue(t.kind, after, before) && named;
            if (!storedAsRead && !keptAndNamed)
                faults << QStringLiteral("%1: vorher %2, gespeichert %3, erwartet %4; Meldungen: %5")
                              .arg(where, shownText(before), shownText(after),
                                   r.value ? shownText(*r.value)
                                   : period ? QStringLiteral("nichts und beide Felder genannt")
                                            : QStringLiteral("nichts und das Feld genannt"),
                                   clerk.texts().join(QStringLiteral(" | ")));
            // The value the next input starts from: as stored, nothing pending.
            if (!sameValue(t.kind, after, before) && r.value)
                continue;
        }
        return faults;
    }

    static inline const QDate kToday{2026, 12, 16};
    std::unique_ptr<host::MainWindow> window;
    int persnr = 0;
};

} // namespace

// The master record's date and number fields, its benefit-contract and subsidy grids and
// the advances window: each input of its kind, with real focus and keys, read back.
TEST_P(Sweep, EveryTypedValueIsStoredAsReadOrRefusedByName)
{
    SweepClerk quiet;
    QList<Target> targets = masterRecordTargets();
    ASSERT_GT(targets.size(), 5) << "the master record shows no date or number field";

    // The advances window with one advance of this month.
    fktPerAbschlOpen(persnr, 1);
    serve();
    AccountGridWindow *advances = frmPersAbschlaege();
    ASSERT_NE(advances, nullptr);
    if (advances->Adodc1()->rowCount() == 0) {
        advances->neu();
        serve();
    }
    targets << gridColumns(QStringLiteral("Abschläge"), advances->TDBGrid1(), [advances, this] {
        advances->open(persnr, 1);
        serve();
    }, [advances] { advances->save(); });

    // The transponders with one transponder, and the issued items with one issue and the
    // catalogue.
    fktPerTransponderOpen(persnr, 1);
    serve();
    AccountGridWindow *transponders = frmTransponder();
    ASSERT_NE(transponders, nullptr);
    if (transponders->Adodc1()->rowCount() == 0) {
        transponders->neu();
        serve();
    }
    targets << gridColumns(QStringLiteral("Transponder"), transponders->TDBGrid1(), [transponders, this] {
        transponders->open(persnr, 1);
        serve();
    }, [transponders] { transponders->save(); });
    fktPerAusgOpen(persnr, 1);
    serve();
    frmAusgListe *items = frmAusgListe::loaded();
    ASSERT_NE(items, nullptr);
    if (items->Adodc2()->rowCount() == 0) {
        items->command(5);
        serve();
    }
    if (items->Adodc1()->rowCount() == 0) {
        items->command(0);
        serve();
    }
    const auto reopenItems = [items, this] {
        items->open(persnr, 1);
        serve();
    };
    targets << gridColumns(QStringLiteral("Ausgabeliste"), items->TDBGrid1(), reopenItems, [items] { items->command(1); });
    targets << gridColumns(QStringLiteral("Ausgabeliste/Sachen"), items->TDBGrid2(), reopenItems, [items] { items->command(6); });

    // The pay groups: the newest rate of a group that has rates.
    QVariant tarId, tarSn;
    {
        db::Result group = db::exec(conn, QStringLiteral("SELECT t.TarID, t.SN FROM Zy.tblTarife t WHERE EXISTS (SELECT 1 FROM "
                                                         "Zy.tblTarEntgelte e WHERE e.TarID = t.TarID AND e.TarSN = t.SN) "
                                                         "ORDER BY t.TarID"));
        ASSERT_TRUE(group.next());
        tarId = db::value(group, 0);
        tarSn = db::value(group, 1);
    }
    clsZyVerw verw;
    ASSERT_TRUE(verw.fktDBInit(QString(), database->connectString()));
    verw.fktExpTarife(tarId, tarSn);
    serve();
    frmTarife *rates = frmTarife::loaded();
    ASSERT_NE(rates, nullptr);
    {
        QList<GridCell> cells;
        const struct {
            const char *caption;
            const char *column;
            Kind kind;
        } rateCells[] = {{"gilt von", "TarGiltVon", Kind::Date},  {"gilt bis", "TarGiltBis", Kind::Date},
                         {"Produktivlohn", "PLohn", Kind::Amount}, {"Grundlohn", "GLohn", Kind::Amount},
                         {"Ecklohn", "ELohn", Kind::Amount},       {"Zulage 1", "TZulage1", Kind::Amount},
                         {"Zulage 2", "TZulage2", Kind::Amount}};
        QStandardItemModel *m = rates->rates();
        for (const auto &c : rateCells) {
            int at = -1;
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(c.caption))
                    at = i;
            ASSERT_GE(at, 0) << c.caption;
            cells << GridCell{at, QString::fromLatin1(c.column), QString::fromUtf8(c.caption), c.kind};
        }
        QPointer<frmTarife> r(rates);
        targets << gridTargets(QStringLiteral("Entgeltgruppen"), rates->grid(), QStringLiteral("Zy.tblTarEntgelte"),
                               {QStringLiteral("TarEgID"), QStringLiteral("SN")},
                               [r](int row) {
                                   QStandardItemModel *shownRates = r->rates();
                                   return QVariantList{shownRates->index(row, 0).data(), shownRates->index(row, 1).data()};
                               },
                               cells,
                               [r, tarId, tarSn, this] {
                                   r->discardEdits();
                                   r->loadRates(tarId.toInt(), tarSn.toInt());
                                   serve();
                               },
                               [r] { r->button(1)->click(); });
    }

    // The pay group's own number fields and the accident report's boxes are walked by
    // PayGroups.ARefusedFieldOrCellStoresNothingUntilCorrected and
    // AccidentReports.NumberBoxesTakeWholeNumbersInTheirRange: their saves ask a question
    // this walk does not yet answer as a clerk does.

    QStringList faults;
    QSet<QString> kinds;
    for (const Target &t : std::as_const(targets)) {
        kinds << t.window + QLatin1Char('/') + QLatin1String(kindName(t.kind));
        faults << sweep(t);
    }
    // The wage and salary boxes are locked while the entry takes its pay from its group:
    // walked again with the entry unbound, as a wage earner and as salaried.
    for (const auto &[payType, column] : {std::pair{"L", "stdlohn"}, std::pair{"G", "gehalt"}}) {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0, ttg = ? WHERE persnr = ? AND Fil = 1"),
                 {QString::fromLatin1(payType), persnr});
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPHist SET TarBindung = 0 WHERE persnr = ? AND Fil = 1"), {persnr});
        fktPerPNr(persnr, 1);
        serve();
        bool walked = false;
        for (const Target &t : recordFields())
            if (t.column == QLatin1String(column)) {
                EXPECT_TRUE(t.typable()) << column;
                faults << sweep(t);
                walked = true;
            }
        EXPECT_TRUE(walked) << column;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    verw.fktShutDown();
    // The walk reached each kind where the windows hold it.
    for (const char *k : {"Personal/Datum", "Personal/Zahl", "Personal/Tag", "Personal/VWL/Betrag", "Personal/Zuschüsse/Betrag",
                          "Abschläge/Betrag", "Abschläge/Datum", "Transponder/Datum", "Ausgabeliste/Betrag",
                          "Ausgabeliste/Datum", "Ausgabeliste/Sachen/Betrag", "Entgeltgruppen/Datum", "Entgeltgruppen/Betrag"})
        EXPECT_TRUE(kinds.contains(QString::fromUtf8(k))) << k;
}

// The inputs of a clerk that were lost or stored wrongly, each typed once into the master
// record as a clerk types it and read back: a minus sign of a word processor before a
// penalty and a wage, a day that does not exist in a subsidy's date cell, a bank code
// beyond what its column holds, an account number of ten digits.
TEST_P(Sweep, TheClerksInputsAreStoredAsReadOrRefusedByName)
{
    SweepClerk quiet;
    // A wage earner whose entry does not take its pay from a group: the wage box is open.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0, ttg = 'L' WHERE persnr = ? AND Fil = 1"), {persnr});
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPHist SET TarBindung = 0 WHERE persnr = ? AND Fil = 1"), {persnr});
    const QList<Target> targets = masterRecordTargets();
    const auto target = [&](const QString &place, const char *column) -> const Target * {
        for (const Target &t : std::as_const(targets))
            if (t.window == place && t.column == QLatin1String(column))
                return &t;
        return nullptr;
    };

    const QString personal = QStringLiteral("Personal");
    const struct {
        QString place;
        const char *column;
        const char *caption;
        const char *keys;
        QVariant stored;   // invalid: nothing stored
        QStringList said;  // what the clerk is told
    } cases[] = {
        {personal, "VStrafe", "Vertragsstrafe", "{SelectAll}−50", {},
         {QStringLiteral("Im Feld 'Vertragsstrafe' ist kein negativer Betrag zulässig.\rDer Datensatz wird nicht gespeichert, bis "
                         "die Eingabe korrigiert ist.")}},
        {personal, "stdlohn", "Stunden-Grundlohn", "{SelectAll}−12,50", {},
         {QStringLiteral("Im Feld 'Stunden-Grundlohn' ist kein negativer Betrag zulässig.\rDer Datensatz wird nicht gespeichert, "
                         "bis die Eingabe korrigiert ist.")}},
        {personal, "blz", "BLZ", "{SelectAll}12345678901", {},
         {QStringLiteral("Im Feld 'BLZ' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.\rDer Datensatz wird nicht "
                         "gespeichert, bis die Eingabe korrigiert ist.")}},
        {personal, "blz", "BLZ", "{SelectAll}37050198", 37050198, {}},
        {QStringLiteral("Personal/Zuschüsse"), "Datum", "Datum", "{SelectAll}31.02.2024", {},
         {QStringLiteral("Kein zulässiger Eingabewert für \"Datum\"!"),
          QStringLiteral("Ungültige Eingabe im Feld 'Datum': „31.02.2024“.\rDer Datensatz wird nicht gespeichert, bis die Eingabe "
                         "korrigiert ist.")}},
        {QStringLiteral("Personal/VWL"), "vwl_kto", "Konto-Nr.", "{SelectAll}3456789012", Q_INT64_C(3456789012), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.keys);
        const Target *t = target(c.place, c.column);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, QString::fromUtf8(c.caption));
        SweepClerk clerk;
        t->reset();
        const QVariant before = t->stored();
        ASSERT_TRUE(t->typable());
        ASSERT_TRUE(t->focus());
        clerk.messages.clear();
        typeKeys(QString::fromUtf8(c.keys), before);
        clerk.storing = true;
        t->store();
        clerk.storing = false;
        serve();
        const QVariant after = t->stored();
        QStringList said = clerk.texts();
        said.removeAll(QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(said, c.said);
        if (c.stored.isValid())
            EXPECT_EQ(after.toLongLong(), c.stored.toLongLong());
        else
            EXPECT_TRUE(sameValue(t->kind, after, before)) << shownText(before).toStdString() << " → " << shownText(after).toStdString();
    }
}

// The lists a window fills without choosing: nothing is chosen until the clerk chooses.
TEST_P(Sweep, ListsNobodyChoseFromShowNoChoice)
{
    SweepClerk quiet;
    const QVariant order = db::scalar(conn, QStringLiteral("SELECT MIN(ID) FROM Zy.tblAufG WHERE FilA = 1"));
    ASSERT_FALSE(order.isNull());
    clsZyDispo dispo;
    ASSERT_TRUE(dispo.fktDBInit(QString(), database->connectString()));
    QVariant anr = order, fil = 1, table = QStringLiteral("tblAufG");
    dispo.fktVBMatchingOpen(anr, fil, table);
    serve();
    auto *f = matching::frmZyMatching::instance();
    ASSERT_NE(f, nullptr);
    const struct {
        const char *caption;
        QComboBox *list;
    } lists[] = {{"Geschlecht", f->ctlGeschlecht}, {"Staatsangehörigkeit", f->ctlStaatsangehoerigkeit}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.caption);
        ASSERT_NE(l.list, nullptr);
        EXPECT_GT(l.list->count(), 0);
        EXPECT_EQ(l.list->currentIndex(), -1) << l.list->currentText().toStdString();
        EXPECT_TRUE(l.list->currentText().isEmpty());
    }
    matching::frmZyMatching::unload();
    dispo.fktShutDown();
}

INSTANTIATE_TEST_SUITE_P(Engines, Sweep, testing::ValuesIn(test::engines()), test::engineName);
