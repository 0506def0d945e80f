/*
 * Keeps an employee's entry and exit checklist: forty flag columns flgE01–flgE20 and flgA01–flgA20
 * of Zy.tblPers, shown as tick boxes in one shared window and printed as host reports. The window
 * reads its row with recordSource(), keeps it in m_row as the stored state, and writes only the
 * changed flags back, re-reading the row afterwards. Pending ticks are settled through
 * pendingEdits() before another employee is bound, before closing, and when the session asks.
 * Printing goes through fktPerStatusDrucken: a non-zero personnel number prints that employee's
 * lists, number 0 lists every open item of the employees currently in entry or exit.
 */
#include "personnel/reports/checklist.h"

#include "common/forms/formframework.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/textcompare.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

namespace zy {

namespace {

constexpr int kEntryItems = 20;
// Exit items 16 to 20 have no caption and no box, but allFlags() and printOne() still cover all
// twenty A flags.
constexpr int kExitItemsShown = 15; // the window and the list; the printout hands all 20
const QString kCrLf = QStringLiteral("\r\n");

const char *const kEntryCaptions[kEntryItems] = {
    "1 Personalfragebogen",        "2 AV unterschrieben",
    "3 AV in Muttersprache",       "4 Befristungsgrund im AV",
    "5 Bankverbindung",            "6 Merkblatt LAA",
    "7 Kopie Personaldokument",    "8 Kopie Führerschein",
    "9 Arbeitserlaubnis",          "10 Aufenthaltserlaubnis",
    "11 Immatrikulationsbescheinigung", "12 Schulbescheinigung",
    "13 Lohnsteuerkarte",          "14 Sozialversicherungsausweis",
    "15 Arbeitsschutzanweisung",   "16 Testfragebogen ASI",
    "17 Zeugnisse",                "18 Mitgliedsbescheinigung KV",
    "19 Anmeldung KV",             "20 Änderungsmeldung KV"};
const char *const kExitCaptions[kExitItemsShown] = {
    "1 1. Abmahnung",         "2 2. Abmahnung",          "3 Kündigung",
    "4 Urlaubsanträge",       "5 AUB",                   "6 Stundenzettel",
    "7 Zweiteinsatz",         "8 Resturlaub",            "9 12-Monats-Befristung",
    "10 Jobticket zurück",    "11 Arbeitsbescheinigung", "12 Lohnsteuerkarte zurück",
    "13 Sozialversicherungsausweis zur.", "14 Zeugnisse", "15 Abmeldung KV"};

// "flgE07"
QString flagName(QChar kind, int n)
{
    return QStringLiteral("flg") + kind + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Flag names 1 to count in item order, for example ('A', 2) gives flgA01, flgA02.
QStringList flagNames(QChar kind, int count)
{
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << flagName(kind, n);
    return out;
}

// An item is done when its flag holds a value other than 0; Null is open.
bool isDone(const QVariant &flag)
{
    // A non-numeric value also counts as open, so only a number other than 0 ticks an item.
    return vb::hasValue(flag) && vb::isNumeric(flag) && vb::toDouble(flag) != 0;
}

QString allFlags()
{
    // Forty names, E01 to E20 then A01 to A20, used as the column list of both SELECTs of this
    // file.
    return (flagNames(QLatin1Char('E'), kEntryItems) + flagNames(QLatin1Char('A'), kEntryItems)).join(QStringLiteral(", "));
}

QPointer<frmPersStatus> &statusWindow()
{
    // A QPointer turns null when the window is destroyed, so instance() builds a new one after a
    // close instead of handing back a dangling pointer.
    static QPointer<frmPersStatus> w;
    return w;
}

// Steps 2720 to 2725: the checklists of one employee.
void printOne(qint32 nr, qint32 fil, lists::ListStep &step)
{
    step.number = 2720;
    const QSqlDatabase db = session().ensureAdo();
    // The address after the flags: the printout heads the lists with the person's address.
    step.sql = QStringLiteral("SELECT name, vorname, %1, adresse, plz, ort FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)")
                   .arg(allFlags());
    step.number = 2721;
    db::Result r = db::exec(db, step.sql, {nr, fil});
    step.number = 2722;
    if (!r.next())
        throw std::runtime_error("Der Mitarbeiter wurde nicht gefunden.");
    step.number = 2723;
    QList<RepParams> content;
    // 83 = 20 items × 2 kinds × 2 entries (flag and its negation), plus the empty entry, persnr
    // and MAName.
    content.reserve(83);
    for (int n = 1; n <= kEntryItems; ++n) {
        for (QChar kind : {QLatin1Char('E'), QLatin1Char('A')}) {
            const QString name = flagName(kind, n);
            const bool done = isDone(db::value(r, name));
            // Each flag goes out twice, e.g. flgE07 = true and flgE07N = false, so the report can
            // show either state.
            content << RepParams{name, done} << RepParams{name + QLatin1Char('N'), !done};
        }
    }
    content << RepParams{};
    content << RepParams{QStringLiteral("persnr"), nr};
    content << RepParams{QStringLiteral("MAName"),
                         vb::toString(db::value(r, 0)) + QStringLiteral(", ") + vb::toString(db::value(r, 1))};
    // The same list is set as the session's report content and handed over as the report's fields.
    session().repContent = content;
    step.number = 2725;
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repCheckliste");
    handOff.sql = step.sql;
    handOff.values = {nr, fil};
    handOff.fields = content;
    lists::handOver(handOff);
    step.number = 2726;
}

// The texts of the open items, each followed by CR LF, in item order.
QString openItems(db::Result &r, QChar kind, int count, const QHash<int, QString> &texts)
{
    QString bem;
    for (int n = 1; n <= count; ++n)
        if (!isDone(db::value(r, flagName(kind, n))) && texts.contains(n))
            bem += texts.value(n) + kCrLf;
    return bem;
}

struct ListPart {
    const char *view;
    QChar kind;
    int count;
    // Index into texts[] of printOpenItems, matching the fldChkTyp the texts are stored under.
    int typ; // fldChkTyp
    const char *title;
    // The entry condition has two placeholders and the exit condition one; printOpenItems binds
    // today once per placeholder.
    const char *period; // who counts as in entry or exit at a date
};
const ListPart kParts[] = {
    {"qryPersEListe", QLatin1Char('E'), kEntryItems, 0, "Eintritte", "(ein <= ?) AND ((aus >= ?) OR (aus IS NULL))"},
    {"qryPersAListe", QLatin1Char('A'), kExitItemsShown, 1, "Austritte", "(ein <= ?) AND (aus IS NOT NULL)"},
};

// Steps 2701 to 2719: every open item of the employees in entry or exit.
void printOpenItems(qint32 fil, lists::ListStep &step)
{
    step.number = 2701;
    const QDate today = Clock::today();
    const bool allBranches = lists::allBranches();
    const QSqlDatabase db = session().ensureAdo();
    step.number = 2702;
    step.sql = QStringLiteral("SELECT fldChkNr, fldChkTyp, fldChkText FROM Zy.tblChkFelder");
    // Index 0 holds the entry texts, 1 the exit texts; a repeated fldChkNr keeps the text read
    // last.
    QHash<int, QString> texts[2];
    {
        db::Result r = db::exec(db, step.sql);
        step.number = 2703;
        while (r.next()) {
            const QVariant typ = db::value(r, 1);
            // Rows with a type other than 0 or 1, or a non-numeric number, are skipped rather than
            // indexing past the array.
            if (vb::isNumeric(typ) && (vb::toLong(typ) == 0 || vb::toLong(typ) == 1) && vb::isNumeric(db::value(r, 0)))
                texts[vb::toLong(typ)].insert(vb::toLong(db::value(r, 0)), vb::toString(db::value(r, 2)));
        }
    }
    step.number = 2704;
    step.sql.clear();
    const QStringList columns{QStringLiteral("Typ"), QStringLiteral("persnr"), QStringLiteral("Fil"),
                              QStringLiteral("name"), QStringLiteral("vorname"), QStringLiteral("geb"),
                              QStringLiteral("ein"), QStringLiteral("aus"), QStringLiteral("bem")};
    QString lastSql;
    QVariantList lastValues;
    QList<QVariantList> found;
    for (const ListPart &part : kParts) {
        step.number = part.typ == 0 ? 2705 : 2711;
        // The view's column flgE or flgA is compared with the item count, so only rows below 20
        // (entry) or 15 (exit) are listed.
        QString sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE (persnr > 0) AND %2 AND (flg%3 < ?)")
                          .arg(QLatin1String(part.view), QLatin1String(part.period), part.kind);
        QVariantList values{today};
        if (part.typ == 0)
            values << today;
        // Bound last because the flag comparison is the last placeholder before the optional
        // branch filter.
        values << part.count;
        if (!allBranches) {
            sql += QStringLiteral(" AND (Fil = ?)");
            values << fil;
        }
        sql += QStringLiteral(" ORDER BY ")
               + db::byName(db::engineOf(db), {QStringLiteral("name"), QStringLiteral("vorname")})
               + QStringLiteral(", Fil, persnr");
        step.sql = sql;
        QList<QVariantList> rows;
        db::Result r = db::exec(db, sql, values);
        step.number = part.typ == 0 ? 2707 : 2714;
        while (r.next()) {
            // Each row follows the order of columns: the part title as Typ, then the key, names,
            // three dates and the open item texts.
            QVariantList row{QString::fromLatin1(part.title)};
            for (const char *c : {"persnr", "Fil", "name", "vorname"})
                row << db::value(r, QString::fromLatin1(c));
            for (const char *c : {"geb", "ein", "aus"}) {
                const QVariant v = db::value(r, QString::fromLatin1(c));
                // A missing date becomes an invalid QVariant instead of a converted value.
                row << (vb::hasValue(v) ? QVariant(db::dateOf(v)) : QVariant());
            }
            row << openItems(r, part.kind, part.count, texts[part.typ]);
            rows << row;
        }
        step.number = part.typ == 0 ? 2710 : 2715;
        found << rows;
        lastSql = sql;
        lastValues = values;
    }
    // The temporary table is filled before the empty check, so it holds no rows when nothing is
    // open.
    lists::fillTemp(QStringLiteral("tblPTemp"), columns, found);
    step.number = 2716;
    if (found.isEmpty()) {
        lists::inform(QStringLiteral("Keine unerledigten Vorgänge vorhanden."));
        return;
    }
    step.number = 2719;
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repCheckliste2");
    // The report gets the SQL and values of the last part run, the exit query, while the rows of
    // both parts are in tblPTemp.
    handOff.sql = lastSql;
    handOff.values = lastValues;
    handOff.keepFields = true;
    lists::handOver(handOff);
}

} // namespace

frmPersStatus *frmPersStatus::instance()
{
    if (!statusWindow()) {
        // Registered once per created window; a later call reuses it until it is destroyed.
        statusWindow() = new frmPersStatus;
        fktAllRegisterWindow(statusWindow());
    }
    return statusWindow();
}

// Null before the first instance() and again after the window is destroyed.
frmPersStatus *frmPersStatus::loaded() { return statusWindow(); }

frmPersStatus::frmPersStatus()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmPersStatus"));
    setWindowTitle(QStringLiteral("Mitarbeiter-Checkliste"));
    auto *grid = new QGridLayout(this);
    const auto addBox = [this, grid](QChar kind, int n, const char *caption, int column) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        widgets::bindControl(box, flagName(kind, n), QStringLiteral("DBCheck"));
        // Entry boxes fill column 0, rows 0–19; exit boxes column 1, rows 0–14.
        grid->addWidget(box, n - 1, column);
        m_flags << box;
    };
    for (int n = 1; n <= kEntryItems; ++n)
        addBox(QLatin1Char('E'), n, kEntryCaptions[n - 1], 0);
    for (int n = 1; n <= kExitItemsShown; ++n)
        addBox(QLatin1Char('A'), n, kExitCaptions[n - 1], 1);
    const auto keyField = [this](const char *name) {
        auto *field = new QLineEdit(this);
        widgets::bindControl(field, QString::fromLatin1(name), QStringLiteral("DBInteger"));
        // The key fields stay hidden; print() reads the bound employee's key from them.
        field->setVisible(false);
        return field;
    };
    m_persnr = keyField("persnr");
    m_fil = keyField("Fil");
    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("ctlComButton_0"));
    m_save->setToolTip(QStringLiteral("Status abspeichern"));
    m_print = new QPushButton(QStringLiteral("Drucken"), this);
    m_print->setObjectName(QStringLiteral("ctlComButton_1"));
    m_print->setToolTip(QStringLiteral("Statusliste drucken"));
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    // The button row sits below the last entry box, at row 20, across both columns.
    grid->addLayout(buttons, kEntryItems, 0, 1, 2);
    connect(m_save, &QPushButton::clicked, this, &frmPersStatus::save);
    connect(m_print, &QPushButton::clicked, this, &frmPersStatus::print);
    registerPendingEdits(objectName(), pendingEdits());
}

QCheckBox *frmPersStatus::flag(const QString &column) const
{
    // Matched by object name, ignoring case; returns nullptr for a column with no box, such as
    // flgA16.
    for (QCheckBox *box : m_flags)
        if (box->objectName().compare(column, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

QLineEdit *frmPersStatus::keyField(const QString &column) const
{
    if (column.compare(QLatin1String("persnr"), Qt::CaseInsensitive) == 0)
        return m_persnr;
    return column.compare(QLatin1String("Fil"), Qt::CaseInsensitive) == 0 ? m_fil : nullptr;
}

QPushButton *frmPersStatus::ctlComButton(int index) const
{
    return index == 0 ? m_save : index == 1 ? m_print : nullptr;
}

namespace {
QString recordSource()
{
    return QStringLiteral("SELECT persnr, Fil, %1 FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)").arg(allFlags());
}
} // namespace

bool frmPersStatus::bindTo(qint32 persnr, qint32 fil)
{
    // Pending ticks of the current employee are settled first; if that fails, the window keeps its
    // employee and nothing is read.
    if (!settleBeforeReading())
        return false;
    m_keyNr = persnr;
    // The key is kept even when no row is found, so a later write targets the requested employee.
    m_keyFil = fil;
    // Another employee's flags must not stay in the boxes when this one has no row.
    fktAllFormClear(this);
    m_row = fktAllFormLoad(recordSource(), this, {persnr, fil});
    // False when the employee has no row; m_row then stays empty and hasPendingEdits() reports
    // nothing.
    return !m_row.isEmpty();
}

void frmPersStatus::save() { write(0); }

bool frmPersStatus::write(int mode)
{
    // step.sql starts as the read query so an error before the UPDATE reports that text.
    lists::ListStep step{0, recordSource()};
    try {
        step.number = 1;
        const FormChanges changes = fktAllFormSafe(m_row, this, mode);
        if (changes.refused)
            return false; // the entry stays for correcting
        if (mode == 0) {
            // No: the boxes show the stored flags again.
            step.number = 2;
            fktAllFormFill(m_row, this, step.sql);
            return true;
        }
        // Only mode 1 with at least one changed flag reaches the UPDATE; any other mode, or no
        // change, ends here successfully.
        if (mode != 1 || changes.empty())
            return true;
        step.number = 3;
        const QSqlDatabase db = session().ensureAdo();
        // This text is only what an error reports; runUpdate gets the changes and the key
        // condition separately.
        step.sql = QStringLiteral("UPDATE Zy.tblPers SET ") + changes.text() + QStringLiteral("WHERE (persnr = ?) AND (Fil = ?)");
        const RowAsRead written = runUpdate(db, QStringLiteral("Zy.tblPers"), changes,
                                            QStringLiteral("(persnr = ?) AND (Fil = ?)"), {m_keyNr, m_keyFil});
        step.number = 4;
        step.sql = recordSource();
        // Changed elsewhere: shown as stored, the ticks typed in again; deleted elsewhere:
        // the boxes keep the ticks, still pending.
        if (!settleFormWrite(this, written, [&] {
                m_row = readStoredRow(db, step.sql, {m_keyNr, m_keyFil});
                fktAllFormFill(m_row, this, step.sql);
            }))
            return false;
        // Re-read after a successful write so m_row matches what is stored and later change checks
        // compare against it.
        m_row = readStoredRow(db, step.sql, {m_keyNr, m_keyFil});
        fktAllFormMarkSaved(this, changes);
        return true;
    } catch (const std::exception &) {
        // The boxes keep their ticks for another try.
        fktAllErrorHandler(QStringLiteral("frmPersStatus"), step.sql, step.number);
        return false;
    }
}

bool frmPersStatus::hasPendingEdits() const
{
    // Nothing is pending while no row is bound; const_cast only because fktAllFormChanged takes a
    // non-const window.
    return !m_row.isEmpty() && fktAllFormChanged(m_row, const_cast<frmPersStatus *>(this));
}

void frmPersStatus::discard()
{
    // Without a loaded row there is nothing to restore, so the boxes are left as they are.
    if (!m_row.isEmpty())
        fktAllFormFill(m_row, this, recordSource());
}

PendingEdits frmPersStatus::pendingEdits()
{
    // Three callbacks for the pending-edits machinery: whether ticks are pending, how to save them
    // (write mode 2) and how to drop them.
    return windowEdits<frmPersStatus>(
        this, [](frmPersStatus &w) { return w.hasPendingEdits(); }, [](frmPersStatus &w) { w.write(2); },
        [](frmPersStatus &w) { w.discard(); });
}

bool frmPersStatus::settleBeforeReading() { return settlePendingEdits(pendingEdits()); }

// Prints whatever key the hidden fields hold, so it prints the employee last bound.
void frmPersStatus::print() { fktPerStatusDrucken(m_persnr->text(), m_fil->text()); }

void frmPersStatus::closeEvent(QCloseEvent *event)
{
    // During shutdown the window closes without settling; otherwise a failed settle keeps it open.
    if (!session().bolShutDown && !settleBeforeReading()) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

const char *checklistCaption(char kind, int n)
{
    if (kind == 'E' && n >= 1 && n <= kEntryItems)
        return kEntryCaptions[n - 1];
    if (kind == 'A' && n >= 1 && n <= kExitItemsShown)
        return kExitCaptions[n - 1];
    // Exit items 16 to 20 and any number outside 1–20 give nullptr, so callers must check it.
    return nullptr;
}

QVariant fktPerStatusOpen(const QVariant &persnr, const QVariant &Fil)
{
    try {
        const auto key = personOfCall(persnr, Fil);
        if (!key)
            return {};
        frmPersStatus *w = frmPersStatus::instance();
        w->show();
        w->raise();
        // Shown and raised before binding, so the window appears even when the employee has no row
        // or binding is refused.
        w->bindTo(key->first, key->second);
    } catch (const std::exception &) {
        // Failures are reported with the read query and step 0.
        fktAllErrorHandler(QStringLiteral("fktPerStatusOpen"), recordSource(), 0);
    }
    return {};
}

QVariant fktPerStatusDrucken(const QVariant &persnr, const QVariant &Fil)
{
    lists::runGuarded(
        QStringLiteral("fktPerStatusDrucken"), 2700,
        [&](lists::ListStep &step) {
            const auto key = personOfCall(persnr, Fil);
            if (!key)
                return;
            // Number 0 switches to the list of open items, filtered by the branch unless
            // lists::allBranches() holds.
            if (key->first != 0)
                printOne(key->first, key->second, step);
            else
                printOpenItems(key->second, step);
        },
        true);
    return {};
}

} // namespace zy
