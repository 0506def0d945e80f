#include "hours/frmSchichtplanung.h"

#include "common/forms/griddatacontrol.h"
#include "personnel/record/personkind.h"
#include "database/db.h"
#include "hours/modStd.h"
#include "platform/olecolor.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zy {

namespace {

constexpr quint32 kGrey = 0xC0C0C0;
constexpr quint32 kWhite = 0xFFFFFF;

struct Code {
    QString text;
    quint32 colour;
};
// The code table, read at every showing; the cell events read it.
QList<Code> &codes()
{
    static QList<Code> table;
    return table;
}

const QString &weekdayName(int cell)
{
    static const QString names[] = {QStringLiteral("Sonntag"),    QStringLiteral("Montag"),  QStringLiteral("Dienstag"),
                                    QStringLiteral("Mittwoch"),   QStringLiteral("Donnerstag"),
                                    QStringLiteral("Freitag"),    QStringLiteral("Sonnabend")};
    return names[cell % 7];
}

QString planColumn(int weekday) { return QStringLiteral("T%1d_Plan").arg(weekday); }

PendingEdits planEdits()
{
    using Plan = hours::DefaultInstance<frmSchichtplanung>;
    return {QStringLiteral("Schichtplanung"),
            [] { return Plan::loaded() && Plan::loaded()->hasPendingEdits(); },
            [] { hours::fktSchPlanungSpeichern(); },
            [] {
                if (Plan::loaded())
                    Plan::loaded()->markShown();
            }};
}

} // namespace

frmSchichtplanung::frmSchichtplanung()
{
    setObjectName(QStringLiteral("frmSchichtplanung"));
    setWindowTitle(QStringLiteral("Schichtplanung"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(this);
    LabelJahr = new QLabel(QStringLiteral("-"), this);
    LabelJahr->setObjectName(QStringLiteral("LabelJahr"));
    LabelMonat = new QLabel(QStringLiteral("-"), this);
    LabelMonat->setObjectName(QStringLiteral("LabelMonat"));
    grid->addWidget(LabelJahr, 0, 0);
    grid->addWidget(LabelMonat, 0, 1);
    static const char *const heads[] = {"KW", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int i = 0; i < 8; ++i) {
        auto *l = new QLabel(QString::fromLatin1(heads[i]), this);
        l->setObjectName(QStringLiteral("LabelWochentag_%1").arg(i));
        if (i == 6)
            l->setStyleSheet(QStringLiteral("color: %1").arg(oleColor(0x0000C000).name()));
        if (i == 7)
            l->setStyleSheet(QStringLiteral("color: %1").arg(oleColor(0x000000FF).name()));
        LabelWochentag[i] = l;
        grid->addWidget(l, 1, i);
    }
    for (int r = 1; r <= 6; ++r) {
        auto *kw = new QLabel(this);
        kw->setObjectName(QStringLiteral("LabelKW_%1").arg(r));
        LabelKW[r] = kw;
        grid->addWidget(kw, 2 * r + 1, 0);
        for (int c = 1; c <= 7; ++c) {
            const int i = 7 * (r - 1) + c;
            auto *day = new QLabel(this);
            day->setObjectName(QStringLiteral("LabelTag_%1").arg(i));
            LabelTag[i] = day;
            grid->addWidget(day, 2 * r, c);
            auto *cell = new QComboBox(this);
            cell->setObjectName(QStringLiteral("ComboTag_%1").arg(i));
            cell->setEditable(true);
            cell->setInsertPolicy(QComboBox::NoInsert);
            cell->setAutoFillBackground(true);
            cell->installEventFilter(this);
            cell->lineEdit()->installEventFilter(this);
            cell->lineEdit()->setProperty("cell", i);
            cell->setProperty("cell", i);
            ComboTag[i] = cell;
            setCellColour(cell, kWhite);
            grid->addWidget(cell, 2 * r + 1, c);
        }
        auto *b = new QPushButton(QStringLiteral("…"), this);
        b->setObjectName(QStringLiteral("ctlAuffüllen_%1").arg(r));
        b->setToolTip(QStringLiteral("Montag bis Sonntag auffüllen"));
        connect(b, &QPushButton::clicked, this, [this, r] { fill(r); });
        ctlAuffüllen[r] = b;
        grid->addWidget(b, 2 * r + 1, 8);
    }
    // The first Monday shows its day but takes no input.
    ComboTag[1]->lineEdit()->setReadOnly(true);
    ctlComButton3 = new QPushButton(QStringLiteral("Speichern"), this);
    ctlComButton3->setObjectName(QStringLiteral("ctlComButton_3"));
    ctlComButton3->setToolTip(QStringLiteral("Planung speichern"));
    connect(ctlComButton3, &QPushButton::clicked, this, [] { hours::fktSchPlanungSpeichern(); });
    grid->addWidget(ctlComButton3, 14, 0, 1, 2);
    persnr = new QLineEdit(this);
    persnr->setObjectName(QStringLiteral("persnr"));
    persnr->hide();
    Fil = new QLineEdit(this);
    Fil->setObjectName(QStringLiteral("Fil"));
    Fil->hide();
    registerPendingEdits(objectName(), planEdits());
}

void frmSchichtplanung::markShown()
{
    for (int i = 1; i <= 42; ++i)
        m_shown[i] = ComboTag[i]->isEnabled() ? ComboTag[i]->currentText() : QString();
}

bool frmSchichtplanung::isTyped(int i) const { return ComboTag[i]->isEnabled() && ComboTag[i]->currentText() != m_shown[i]; }

bool frmSchichtplanung::hasPendingEdits() const
{
    for (int i = 1; i <= 42; ++i)
        if (isTyped(i))
            return true;
    return false;
}

void frmSchichtplanung::closeEvent(QCloseEvent *event)
{
    if (!settlePendingEdits(planEdits())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmSchichtplanung::setCellColour(QComboBox *cell, quint32 colour)
{
    cell->setProperty("colour", colour);
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, oleColor(colour));
    p.setColor(QPalette::Button, oleColor(colour));
    cell->setPalette(p);
}

quint32 frmSchichtplanung::cellColour(const QComboBox *cell) { return cell->property("colour").toUInt(); }

bool frmSchichtplanung::eventFilter(QObject *watched, QEvent *event)
{
    // The cell's line edit takes the focus through the combo, which hands it the focus
    // events without passing them through its filters: the combo's own events count. A
    // drop-down list opening or closing neither enters nor leaves the cell.
    const bool entered = event->type() == QEvent::FocusIn, left = event->type() == QEvent::FocusOut;
    if ((entered || left) && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // A widget being destroyed is no longer a combo or a line edit: it is left alone.
        const QComboBox *combo = qobject_cast<QLineEdit *>(watched) ? qobject_cast<QComboBox *>(watched->parent())
                                                                   : qobject_cast<QComboBox *>(watched);
        const int i = watched->property("cell").toInt();
        if (combo && i > 0 && combo == ComboTag[i]) {
            if (entered)
                cellEntered(i);
            else
                cellLeft(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSchichtplanung::cellEntered(int i)
{
    if (i % 7 != 1 && ComboTag[i]->currentText().isEmpty()) {
        ComboTag[i]->setEditText(ComboTag[i - 1]->currentText());
        setCellColour(ComboTag[i], cellColour(ComboTag[i - 1]));
        // The copy is selected, so that a code typed next replaces it; a click that gave
        // the focus places its cursor afterwards, so it is selected again after the click.
        QLineEdit *edit = ComboTag[i]->lineEdit();
        edit->selectAll();
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
}

void frmSchichtplanung::cellLeft(int i)
{
    if (codes().isEmpty())
        return;
    const QString text = ComboTag[i]->currentText();
    for (const Code &c : codes()) {
        if (c.text == text) {
            setCellColour(ComboTag[i], c.colour);
            return;
        }
    }
    setCellColour(ComboTag[i], kWhite);
}

void frmSchichtplanung::fill(int row)
{
    const int base = 7 * (row - 1);
    int source = 0;
    for (int j = 1; j <= 7 && !source; ++j)
        if (ComboTag[base + j]->isEnabled())
            source = base + j;
    int last = 0;
    for (int j = 7; j >= 2 && !last; --j)
        if (ComboTag[base + j]->isEnabled())
            last = base + j;
    // With fewer than two enabled cells there is nothing to fill.
    if (!source || last <= source)
        return;
    const int first = source + 1;
    const QString question = weekdayName(first) + QStringLiteral(" bis ") + weekdayName(last) + QStringLiteral(" auffüllen?");
    if (Prompt::message(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    for (int i = first; i <= last; ++i) {
        ComboTag[i]->setEditText(ComboTag[source]->currentText());
        setCellColour(ComboTag[i], cellColour(ComboTag[source]));
    }
}

namespace hours {

namespace {

void readCodes(const QSqlDatabase &db, QString &sql, int &step)
{
    step = 18501;
    sql = QStringLiteral("SELECT COUNT(*) FROM Zy.tblSCodes;");
    step = 18502;
    const int count = db::scalar(db, sql).toInt();
    step = 18503;
    codes().clear();
    if (count > 0) {
        step = 18504;
        sql = QStringLiteral("SELECT SCodeKurz, SCodeColor FROM Zy.tblSCodes ORDER BY SCodeReihe ASC, SCodeKurz ASC;");
        db::Result q = db::exec(db, sql);
        step = 18505;
        while (codes().size() < count && q.next())
            codes().append({db::value(q, 0).toString(), static_cast<quint32>(db::value(q, 1).toLongLong())});
    }
}

using WeekPlan = std::array<QVariant, 8>; // the plan columns of days 1 (Monday) to 7

// The week's row of the plan as stored; nullopt when it has none.
std::optional<WeekPlan> readWeek(const QSqlDatabase &db, const QList<QVariant> &key, int kw, QString &sql)
{
    sql = QStringLiteral("SELECT * FROM Zy.tblSchichtplanung WHERE (persnr=?) AND (Fil=?) AND (Jahr=?) AND (Monat=?) "
                         "AND (KW=?);");
    QVariantList values = key;
    values << kw;
    db::Result q = db::exec(db, sql, values);
    if (!q.next())
        return std::nullopt;
    WeekPlan week;
    for (int k = 1; k <= 7; ++k)
        week[size_t(k)] = db::value(q, planColumn(k));
    return week;
}

// The cells of the month in the week from that Monday show the week as stored (no row:
// empty). Cells of the month are the days from the month's first day on; their dates are
// what decides, so days of a week that belongs to the previous or next year are planned
// like the others.
void showWeek(frmSchichtplanung &f, const QDate &first, const QDate &monday, const std::optional<WeekPlan> &week)
{
    const int offset = static_cast<int>(first.daysTo(monday)); // cell of Monday, less 1, counted from day 1
    const int w = first.dayOfWeek();
    for (int k = 1; k <= 7; ++k) {
        const QDate day = monday.addDays(k - 1);
        if (day.month() != first.month() || day.year() != first.year())
            continue;
        const int i = w + offset + k - 1;
        if (i < 1 || i > 42)
            continue;
        QComboBox *cell = f.ComboTag[i];
        cell->setEnabled(true);
        const QVariant v = week ? (*week)[size_t(k)] : QVariant(QMetaType(QMetaType::QString));
        f.takeStored(i, v);
        cell->setEditText(v.isNull() ? QString() : v.toString());
        if (week)
            f.cellLeft(i);
        else
            frmSchichtplanung::setCellColour(cell, kWhite);
    }
}

// A day of week row r: the month's first day, seven days on for each row after the first.
QDate weekDay(const QDate &first, int r) { return first.addDays(7 * (r - 1)); }
QDate mondayOf(const QDate &d) { return d.addDays(1 - d.dayOfWeek()); }

// One week pass: row r for the week of day d; a week without a row gets one.
void weekPass(frmSchichtplanung &f, const QSqlDatabase &db, int r, const QDate &first, const QDate &d,
              const QList<QVariant> &key, qint32 sn, QString &sql, int &step)
{
    const int kw = d.weekNumber();
    f.LabelKW[r]->setText(QString::number(kw));
    step = 18514;
    const std::optional<WeekPlan> week = readWeek(db, key, kw, sql);
    step = week ? 18517 : 18515;
    showWeek(f, first, mondayOf(d), week);
    if (!week) {
        step = 18516;
        // Another workstation showing the same plan may have added the week meanwhile.
        sql = QStringLiteral("INSERT INTO Zy.tblSchichtplanung (SN, persnr, Fil, Jahr, Monat, KW) VALUES (?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT DO NOTHING");
        QVariantList ins{sn};
        ins << key << kw;
        // Added there first: shown as it is stored.
        if (db::exec(db, sql, ins).numRowsAffected() == 0)
            showWeek(f, first, mondayOf(d), readWeek(db, key, kw, sql));
    }
    step = 18518;
}

// The plan shown reads its weeks again, as stored, and creates none: what a save ends
// with, written or refused. The cells show what is stored and nothing is pending.
void showStoredPlan(frmSchichtplanung &f, const QSqlDatabase &db, const QList<QVariant> &key, QString &sql)
{
    const QDate first(key.at(2).toInt(), key.at(3).toInt(), 1);
    for (int r = 1; r <= 6; ++r) {
        bool isWeek = false;
        const int kw = f.LabelKW[r]->text().toInt(&isWeek);
        if (isWeek)
            showWeek(f, first, mondayOf(weekDay(first, r)), readWeek(db, key, kw, sql));
    }
    f.markShown();
}

} // namespace

void fktSchPlanungZeigen(qint32 lngSN, qint32 lngJahr, qint32 lngMonat, qint32 lngPNr, qint32 lngMandant)
{
    // A new showing refills every cell: what was typed and not saved is settled first.
    if (DefaultInstance<frmSchichtplanung>::loaded() && !settlePendingEdits(planEdits()))
        return;
    int step = 18500;
    QString sql;
    try {
        const QSqlDatabase db = hours().connection();
        readCodes(db, sql, step);
        step = 18507;
        frmSchichtplanung &f = *DefaultInstance<frmSchichtplanung>::instance();
        f.show();
        f.raise();
        step = 18508;
        const QDate first(lngJahr, lngMonat, 1);
        const int last = first.daysInMonth();
        step = 18509;
        const int w = first.dayOfWeek();
        step = 18510;
        for (int i = 1; i <= 42; ++i) {
            QComboBox *cell = f.ComboTag[i];
            // The lists are emptied first, so a second showing offers each code once.
            cell->clear();
            const int day = i - w + 1;
            if (day < 1 || day > last) {
                f.LabelTag[i]->clear();
                cell->setEditText(QString());
                cell->setEnabled(false);
                frmSchichtplanung::setCellColour(cell, kGrey);
            } else {
                f.LabelTag[i]->setText(QString::number(day));
                for (const Code &c : codes())
                    cell->addItem(c.text);
                cell->setEditText(QString());
                cell->setEnabled(false); // the week passes enable the month's days
            }
        }
        step = 18511;
        for (int r = 1; r <= 6; ++r)
            f.LabelKW[r]->clear();
        step = 18512;
        f.shownSn = lngSN;
        f.LabelJahr->setText(QString::number(lngJahr));
        f.LabelMonat->setText(QString::number(lngMonat));
        f.persnr->setText(QString::number(lngPNr));
        f.Fil->setText(QString::number(lngMandant));
        step = 18513;
        const QVariantList key{lngPNr, lngMandant, lngJahr, lngMonat};
        const int passes = w + last - 1 > 35 ? 6 : 5;
        for (int r = 1; r <= passes; ++r) {
            weekPass(f, db, r, first, weekDay(first, r), key, lngSN, sql, step);
            step = 18519;
        }
        f.markShown();
    } catch (const std::exception &) {
        reportError(QStringLiteral("fktSchPlanungZeigen"), sql, step);
    }
}

void fktSchPlanungSpeichern()
{
    frmSchichtplanung *f = DefaultInstance<frmSchichtplanung>::loaded();
    if (!f)
        return;
    bool ok[4] = {};
    const qint32 pnr = f->persnr->text().toInt(&ok[0]);
    const qint32 fil = f->Fil->text().toInt(&ok[1]);
    const qint32 jahr = f->LabelJahr->text().toInt(&ok[2]);
    const qint32 monat = f->LabelMonat->text().toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
        return;
    QString sql;
    try {
        const QSqlDatabase db = hours().connection();
        // The cells typed since the plan was read, with their values to store, by week.
        QList<std::pair<int, QVariant>> typed;
        QList<std::pair<int, QList<CellChange>>> weeks;
        for (int r = 1; r <= 6; ++r) {
            bool isWeek = false;
            const int kw = f->LabelKW[r]->text().toInt(&isWeek);
            if (!isWeek)
                continue;
            QList<CellChange> cells;
            for (int j = 1; j <= 7; ++j) {
                const int i = 7 * (r - 1) + j;
                if (!f->isTyped(i))
                    continue;
                const QString text = f->ComboTag[i]->currentText();
                const QVariant value = text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
                typed << std::pair{i, value};
                cells << CellChange{planColumn(j), f->stored(i), value};
            }
            weeks << std::pair{kw, cells};
        }
        // All week rows or none: a failure leaves the plan as it was.
        QList<RowChange> rows;
        for (const auto &[kw, cells] : std::as_const(weeks))
            rows << RowChange{{pnr, fil, jahr, monat, kw}, cells};
        sql = QStringLiteral("UPDATE Zy.tblSchichtplanung");
        // The weeks are the employee's: deleted elsewhere, nothing is written for no person.
        const std::optional<RowAsRead> owned =
            writeOwnedRowsAsRead(db, QStringLiteral("Zy.tblSchichtplanung"),
                                 {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("Jahr"),
                                  QStringLiteral("Monat"), QStringLiteral("KW")},
                                 rows, personRow(PersonKind::Employee, pnr, fil));
        if (!owned)
            return;
        const RowAsRead written = *owned;
        const QVariantList key{pnr, fil, jahr, monat};
        if (written == RowAsRead::Done) {
            // Only the cells typed here were written: a day planned elsewhere stays, and the
            // plan shows it.
            showStoredPlan(*f, db, key, sql);
            return;
        }
        // A week row deleted elsewhere (the one refused or another): showing the plan again
        // would create it anew, a row nobody asked for; the cells stay typed and pending.
        const qint64 weekRows = db::scalar(db,
                                           QStringLiteral("SELECT COUNT(*) FROM Zy.tblSchichtplanung WHERE persnr=? AND "
                                                          "Fil=? AND Jahr=? AND Monat=?;"),
                                           {pnr, fil, jahr, monat})
                                    .toLongLong();
        if (written == RowAsRead::DeletedElsewhere || weekRows < weeks.size()) {
            tellRowNotWritten(RowAsRead::DeletedElsewhere);
            return;
        }
        // Changed at another workstation: the plan as stored now, what was typed over it.
        showStoredPlan(*f, db, key, sql);
        for (const auto &[i, value] : std::as_const(typed)) {
            f->ComboTag[i]->setEditText(value.toString());
            f->cellLeft(i);
        }
        tellRowNotWritten(written);
    } catch (const std::exception &) {
        reportError(QStringLiteral("fktSchPlanungSpeichern"), sql, 0);
    }
}

} // namespace hours

} // namespace zy
