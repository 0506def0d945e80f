/*
 * Opens and fills the profile window frmProfil for one person of a given kind, creates new profile
 * stages, prints curriculum and profile reports, and checks, saves and deletes the stages the
 * window shows. Every table name gets the Zy owner. The profile table, views and person table come
 * from the PersonKindTraits the window was opened for, and fall back to the master record's
 * current kind. The grid (Adodc1) lists the person's stages and the detail record (Adodc2) holds
 * the stage shown in the fields. Saving writes only the changed fields of that record, and
 * deleting compares the stage as shown, so a stage changed or deleted elsewhere is not overwritten
 * silently. Pending edits are settled before the window is refilled, and errors go to
 * fktAllErrorHandler with a step number and the last statement.
 */
#include "personnel/accounts/profil.h"

#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "database/db.h"
#include "database/schema/schema.h"
#include "personnel/accounts/frmProfil.h"
#include "personnel/accounts/profilkategorien.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>

#include <cmath>
#include <limits>

namespace zy {

namespace {

// A whole number in the range of a key, from a number or a text that reads as one.
std::optional<qint32> wholeNumber(const QVariant &v)
{
    // A non-numeric value gives nullopt. A string is parsed with vb::parseNumber and anything else
    // is read as a double. A fraction or a value outside qint32 is refused, so 12 gives 12 while
    // 3.5 and 3000000000 give nullopt.
    if (!vb::isNumeric(v))
        return std::nullopt;
    const double d = v.metaType().id() == QMetaType::QString ? *vb::parseNumber(v.toString()) : v.toDouble();
    if (d != std::floor(d) || d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(d);
}

// A Null of type Int, bound where a proposed start month or year is missing.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// Every name carries its owner: PostgreSQL would look for a bare name in another schema.
QString owned(const char *name) { return QStringLiteral("Zy.") + withoutOwner(name); }

const PersonKindTraits &currentKind()
{
    // An unknown kind number falls back to the employee traits.
    const PersonKindTraits *kind = findPersonKind(personnel().personKind);
    return kind ? *kind : personKindTraits(PersonKind::Employee);
}

// The window works on the kind it was opened for, whatever the master record switched to since.
const PersonKindTraits &windowKind()
{
    const frmProfil *form = frmProfil::loaded();
    // A window that is loaded but has no kind set also falls back to the master record's kind.
    return form && form->kind() ? *form->kind() : currentKind();
}

// The columns of the grid, in the order of frmProfil::GridColumn; the sort takes its
// field from here, never from the header's text.
const char *const kGridColumns[] = {"ProfilID", "SN", "PMonatVon", "PJahrVon", "PMonatBis", "PJahrBis", "PTyp"};
// Adding a grid column without naming its field here makes the build fail.
static_assert(std::size(kGridColumns) == frmProfil::GridColumns);

// Captions and widths by grid column. A width of 0 hides the column, as for the keys ProfilID and
// SN.
const struct {
    const char *caption;
    int width;
} kGridLayout[] = {{"ProfilID", 0}, {"SN", 0},        {"Monat von", 75}, {"Jahr von", 75},
                   {"Monat bis", 75}, {"Jahr bis", 75}, {"Art der Tätigkeit", 400}};

// The month and year columns hold whole numbers only.
const char *const kWholeColumns[] = {"PMonatVon", "PJahrVon", "PMonatBis", "PJahrBis"};

void fillCategories(frmProfil *form)
{
    widgets::ZyComboBox *list = form->PTyp();
    // The type list is rebuilt from profil::categories on every opening.
    list->clearList();
    for (const QString &c : profil::categories())
        list->addListItem(c);
}

// 2157-2161: the profile reports of Zy.tblProfile where that table has its key column,
// else the two reports of the system.
void fillReportTypes(frmProfil *form, const QSqlDatabase &db, QString &sql)
{
    widgets::ZyComboBox *list = form->ctlProfilTyp();
    list->clearList();
    // Columns are added only while the list has fewer than two. Column numbers here start at 1.
    if (list->columns() < 2) {
        list->setColumns(2);
        list->setColumnHeaderCaption(1, QStringLiteral("Bericht"));
        list->setColumnHeaderCaption(2, QStringLiteral("Beschreibung"));
        list->setColumnWidth(1, 120);
        list->setColumnWidth(2, 160);
    }
    // The clerk chooses by the description; the report's name stays in the first column
    // for the printout, unseen.
    list->setColumnWidth(1, 0);
    list->setTextColumn(2);
    // When tblProfile lacks the key column ProfilID, two fixed entries are offered, each with the
    // report name and description separated by a tab.
    if (!db::hasColumn(db, QStringLiteral("tblProfile"), QStringLiteral("ProfilID"))) {
        list->addListItem(QStringLiteral("repQualProfil\tLebenslauf"));
        list->addListItem(QStringLiteral("repQualProfil2\tProfil"));
        return;
    }
    // sql is an out parameter, so the caller's error report names the statement that failed.
    sql = QStringLiteral("SELECT PBericht, PBeschr FROM Zy.tblProfile ORDER BY ProfilID;");
    db::Result r = db::exec(db, sql);
    while (r.next())
        list->addRow({r.value(0).toString(), r.value(1).toString()});
}

// 2162: the industries; the two hidden columns carry the keys that the form binds.
void fillIndustries(frmProfil *form, const QSqlDatabase &db, QString &sql)
{
    widgets::ZyMultiColumnCombo *list = form->PBranche();
    list->clearList();
    // Only the industry name is shown. The hidden columns hold BrNr and SN as text, and the row's
    // values keep them as read.
    list->setColumns(3);
    const char *const captions[] = {"Branche", "PBranche", "BRSN"};
    const int widths[] = {400, 0, 0};
    for (int c = 0; c < 3; ++c) {
        list->setColumnHeaderCaption(c + 1, QString::fromLatin1(captions[c]));
        list->setColumnWidth(c + 1, widths[c]);
    }
    list->setTextColumn(1);
    sql = QStringLiteral("SELECT BrNr, SN, Branche FROM Zy.tblBran ORDER BY Branche, BrNr, SN;");
    db::Result r = db::exec(db, sql);
    while (r.next()) {
        const QVariant nr = db::value(r, 0);
        const QVariant sn = db::value(r, 1);
        const QString name = r.value(2).toString();
        list->addRow({name, nr.toString(), sn.toString()}, {name, nr, sn});
    }
    // No industry is chosen after filling.
    list->setListIndex(-1);
}

// "<word> <persnr>.<Fil> (<name, vorname>)": the person as the window and its printouts name it.
QString personText(const PersonKindTraits &kind, const QSqlDatabase &db, qint32 persnr, qint32 fil, QString &sql)
{
    // The person table comes from the kind. When the person is not found, the name part stays
    // empty and the text ends in "()".
    sql = QStringLiteral("SELECT name, vorname FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(owned(kind.personTable));
    db::Result r = db::exec(db, sql, {persnr, fil});
    QString name;
    if (r.next())
        name = r.value(0).toString() + QStringLiteral(", ") + r.value(1).toString();
    return QStringLiteral("%1 %2.%3 (%4)").arg(QString::fromUtf8(kind.messageWord), QString::number(persnr), QString::number(fil), name);
}

// 2165: "Profil von <word> <persnr>.<Fil> (<name, vorname>)".
QString windowTitle(const PersonKindTraits &kind, const QSqlDatabase &db, qint32 persnr, qint32 fil, QString &sql)
{
    return QStringLiteral("Profil von ") + personText(kind, db, persnr, fil, sql);
}

// The window is refilled: what was typed into the stage it shows is settled first.
bool settleShownStage()
{
    frmProfil *form = frmProfil::loaded();
    // Without a loaded window there is nothing to settle. A false result makes the caller return
    // without refilling.
    return !form || settlePendingEdits(form->pendingEdits());
}

void openFor(const PersonKindTraits &kind, const QVariant &persnrArg, const QVariant &filArg, const QVariant &stage)
{
    QString sql;
    int step = 2150;
    try {
        // A missing or fractional person number ends the call silently. An unusable branch falls
        // back to the session's branch number.
        const std::optional<qint32> persnr = wholeNumber(persnrArg);
        if (!persnr || !settleShownStage())
            return;
        const std::optional<qint32> filNumber = wholeNumber(filArg);
        const qint32 fil = filNumber ? *filNumber : session().mandantNumber();
        step = 2151;
        const QSqlDatabase db = session().ensureAdo();
        step = 2152;
        frmProfil *form = frmProfil::instance();
        // The kind is set before anything is filled, because windowKind reads it from the window
        // for the grid, the title and later saves.
        form->setKind(&kind);
        form->show();
        form->raise();
        // Each step value marks the stage reached, for the error report.
        step = 2153;
        form->persnr()->setText(QString::number(*persnr));
        form->Fil()->setText(QString::number(fil));
        step = 2155;
        fillCategories(form);
        step = 2157;
        fillReportTypes(form, db, sql);
        step = 2162;
        fillIndustries(form, db, sql);
        step = 2165;
        const QString title = windowTitle(kind, db, *persnr, fil, sql);
        // The same title goes to the form's header label and its window caption.
        form->OsenXPForm1()->setText(title);
        form->setWindowTitle(title);
        step = 2168;
        // Each opening starts with the sort reset and the default order, newest start first.
        form->resetSortFlags();
        profil::fillGrid(form);
        step = 2170;
        // stage names the stage to show: an empty value from fktPerProfOpen, the new key from
        // fktPerProfNeu.
        form->selectStage(stage);
        step = 2171;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerProfOpen"), sql, step);
    }
}

// The host's hand-off of a report with the statement of its rows; the printout names
// the person in its field "Person" and, when the clerk chose the kind by its
// description, carries that description as its title.
void postReport(const QString &report, const QString &query, const QString &sql, const QVariantList &values,
                const QString &person, const QString &title = QString())
{
    ReportRequest r;
    r.reportName = report;
    r.query = query;
    r.sql = sql;
    r.values = values;
    // Titel is added only when a description was chosen.
    QList<RepParams> fields{{QStringLiteral("Person"), person}};
    if (!title.isEmpty())
        fields.append({QStringLiteral("Titel"), title});
    r.fields = fields;
    fktAllReportToHost(r);
}

} // namespace

QVariant fktPerProfOpen(const QVariant &persnr, const QVariant &Fil)
{
    // Opening from outside takes the master record's current kind, which replaces the kind of a
    // window still open.
    openFor(currentKind(), persnr, Fil, QVariant());
    return QVariant();
}

QVariant fktPerProfLaden(const QVariant &ProfilID, const QVariant &SN)
{
    frmProfil *form = frmProfil::loaded();
    const std::optional<qint32> id = wholeNumber(ProfilID);
    const std::optional<qint32> sn = wholeNumber(SN);
    // The detail record is read only with the window loaded and both keys whole numbers. It is
    // then read from the window's profile table and bound to the fields.
    if (!form || !id || !sn)
        return QVariant();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE  (ProfilID=?) AND (SN=?);").arg(owned(windowKind().profileTable));
    form->setAdodc2(fktAllFormLoad(sql, form, {*id, *sn}));
    return QVariant();
}

QVariant fktPerProfNeu(const QVariant &persnrArg, const QVariant &filArg)
{
    QString sql;
    int step = 2400;
    try {
        const std::optional<qint32> persnr = wholeNumber(persnrArg);
        const std::optional<qint32> fil = wholeNumber(filArg);
        // Unlike opening, a new stage needs an explicit branch number.
        if (!persnr || !fil || !settleShownStage())
            return QVariant();
        step = 2401;
        const QSqlDatabase db = session().ensureAdo();
        const PersonKindTraits &kind = windowKind();
        step = 2402;
        // proposeStart suggests the month after the person's latest end date as the new stage's
        // start. Without such a date, both month and year stay Null.
        const profil::Proposal start = profil::proposeStart(db, kind.profileTable, *persnr, *fil);
        step = 2404;
        const QVariant sn = session().psyValue(16);
        // The SN is bound as a whole number when it reads as one, else as psyValue(16) returns it.
        const std::optional<qint32> snNumber = wholeNumber(sn);
        sql = QStringLiteral("INSERT INTO %1 (SN, persnr, Fil, PDatum, USRIDX, PJahrVon, PMonatVon) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(owned(kind.profileTable));
        qint64 key = 0;
        // writeForPerson runs the insert for the person of this kind and gets the text for a
        // failed insert. When it returns false, no window is opened.
        if (!writeForPerson(
                db, static_cast<PersonKind>(kind.kind), *persnr, *fil,
                [&] {
                    // insertReturningKey gives the new ProfilID, which openFor then selects in the
                    // grid.
                    key = db::insertReturningKey(db, sql,
                                                 {snNumber ? QVariant(*snNumber) : sn, *persnr, *fil, Clock::today(),
                                                  session().usrIdx, start.year ? QVariant(*start.year) : nullInt(),
                                                  start.month ? QVariant(*start.month) : nullInt()},
                                                 QStringLiteral("ProfilID"));
                },
                QStringLiteral("Es wurde kein Profileintrag angelegt.")))
            return QVariant();
        step = 2407;
        // The insert statement is cleared once it succeeded, so later error reports do not name
        // it.
        sql.clear();
        openFor(kind, *persnr, *fil, key);
        step = 2409;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerProfNeu"), sql, step);
    }
    return QVariant();
}

QVariant fktPerProfDrucken(const QVariant &persnrArg, const QVariant &filArg, qint16 mode)
{
    QString sql;
    int step = 2100;
    try {
        const std::optional<qint32> persnr = wholeNumber(persnrArg);
        if (!persnr)
            return QVariant();
        // Without a whole branch number the session's branch is used. When the session's Mandant
        // text is "999999", nothing is printed.
        std::optional<qint32> fil = wholeNumber(filArg);
        if (!fil) {
            if (session().mandant.trimmed() == QLatin1String("999999"))
                return QVariant();
            fil = session().mandantNumber();
        }
        step = 2101;
        const PersonKindTraits &kind = windowKind();
        const QString t = owned(kind.profileTable);
        const QString q = owned(kind.qualificationProfileView);
        const QVariantList key{*persnr, *fil};
        // The person's text is read once and goes to the Person field of every printout.
        const QString person = personText(kind, session().ensureAdo(), *persnr, *fil, sql);
        // Stages without a start come last on both engines.
        if (mode == 0) {
            // Mode 0 prints the curriculum repLebenslauf, newest start first. The term (PDatumVon
            // IS NULL) sorts false before true, which puts stages without a start at the end.
            step = 2102;
            sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?) ORDER BY (PDatumVon IS NULL), PDatumVon DESC, ProfilID DESC, SN DESC;")
                      .arg(t);
            postReport(QStringLiteral("repLebenslauf"), QStringLiteral("qryASAPersonalliste"), sql, key, person);
            return QVariant();
        }
        step = 2103;
        const frmProfil *form = frmProfil::loaded();
        const widgets::ZyComboBox *types = form ? form->ctlProfilTyp() : nullptr;
        // Other modes print the report chosen in ctlProfilTyp. Its column 1 holds the report name,
        // and its column 2 holds the description passed as title.
        const bool chosen = types && types->listIndex() >= 0;
        const QString report = chosen ? types->listItemText(types->listIndex(), 1) : QString();
        const QString kindChosen = chosen ? types->listItemText(types->listIndex(), 2) : QString();
        const QString stages = QStringLiteral("qryQualProfilP");
        // repQualProfil first sends the stages, oldest first, to the host as qryQualProfilP. If
        // the host refuses, nothing is printed; otherwise the report reads the qualification
        // profile view.
        if (report == QLatin1String("repQualProfil")) {
            step = 2104;
            sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?) ORDER BY (PDatumVon IS NULL), PDatumVon, ProfilID, SN;").arg(t);
            if (!fktAllQueryToHost(stages, sql, key))
                return QVariant();
            step = 2105;
            sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(q);
            postReport(report, QStringLiteral("qryASAProfilQ"), sql, key, person, kindChosen);
            return QVariant();
        }
        step = 2106;
        // Other reports get only stages whose type has a PReihenfolge of at least 1. Then come the
        // kind's print view as qryQualProfilP2 and the qualifications with a QReihenfolge above 0;
        // a refusal at either hand-off ends the call.
        sql = QStringLiteral("SELECT * FROM Zy.tblProfilTypen INNER JOIN %1 ON (Zy.tblProfilTypen.PTyp=%1.PTyp) "
                             "WHERE (Zy.tblProfilTypen.PReihenfolge>=1) AND (%1.persnr=?) AND (%1.Fil=?) "
                             "ORDER BY (%1.PDatumVon IS NULL), %1.PDatumVon ASC, %1.ProfilID, %1.SN;")
                  .arg(t);
        if (!fktAllQueryToHost(stages, sql, key))
            return QVariant();
        step = 2107;
        sql = QStringLiteral("SELECT * FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(owned(kind.printView));
        if (!fktAllQueryToHost(QStringLiteral("qryQualProfilP2"), sql, key))
            return QVariant();
        step = 2108;
        sql = QStringLiteral("SELECT * FROM %1 WHERE (QReihenfolge>0) AND (persnr=?) AND (Fil=?);").arg(q);
        postReport(report, QStringLiteral("qryASAProfilQ"), sql, key, person, kindChosen);
        step = 2109;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerProfDrucken"), sql, step);
    }
    return QVariant();
}

namespace profil {

const QStringList &categories()
{
    // The list is built once from kKategorien, read as UTF-8, and shared by every later call.
    static const QStringList list = [] {
        QStringList l;
        for (const char *c : kKategorien)
            l << QString::fromUtf8(c);
        return l;
    }();
    return list;
}

namespace {

constexpr int kFirstYear = 1950;
constexpr int kLastYear = 2050;

// A number inside the range stays as typed ("3,5" too: the save names a fraction).
Checked checkRange(const QString &text, double low, double high)
{
    // An empty field is kept empty. Otherwise the text must parse as a number between low and high
    // inclusive, and it is then kept exactly as typed.
    if (text.trimmed().isEmpty())
        return {Checked::Keep, QString()};
    const std::optional<double> n = vb::parseNumber(text);
    if (!n)
        return {Checked::NoNumber, QString()};
    if (*n < low || *n > high)
        return {Checked::OutOfRange, QString()};
    return {Checked::Keep, text};
}

} // namespace

Checked checkMonth(const QString &text) { return checkRange(text, 1, 12); }

Checked checkYear(const QString &text)
{
    // Exactly two digits, after trimming, are completed to a full year by the date reader reading
    // "01.01." followed by them. That four-digit text is then checked and kept. Anything else,
    // such as "1999" or "3,5", is checked as typed against 1950 to 2050.
    static const QRegularExpression twoDigits(QStringLiteral("^\\d{2}$"));
    const QString t = text.trimmed();
    if (!twoDigits.match(t).hasMatch())
        return checkRange(text, kFirstYear, kLastYear);
    // The century the date reader gives a two-digit year.
    const int year = typedDate(QStringLiteral("01.01.") + t)->year();
    return checkRange(QString::number(year), kFirstYear, kLastYear);
}

QString validValues(bool month)
{
    // The text shown with a refused entry. For years it reads "Gültige Werte: 1950-2050".
    return month ? QStringLiteral("Gültige Werte: 1-12")
                 : QStringLiteral("Gültige Werte: ") + QString::number(kFirstYear) + QLatin1Char('-')
                       + QString::number(kLastYear);
}

Proposal proposeStart(const QSqlDatabase &db, const char *profileTable, qint32 persnr, qint32 fil)
{
    // MAX passes over the stages still open on both engines; the latest end that is set counts.
    const QVariant end = db::scalar(
        db, QStringLiteral("SELECT MAX(PDatumBis) FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(owned(profileTable)),
        {persnr, fil});
    // A person with no end date set gets an empty proposal.
    if (!end.isValid() || end.isNull())
        return {};
    const QDate last = db::dateOf(end);
    if (!last.isValid())
        return {};
    // The day after the latest end decides month and year, so an end on the last day of December
    // proposes January of the next year.
    const QDate next = last.addDays(1);
    return {next.month(), next.year()};
}

void fillGrid(frmProfil *form, int sortColumn, bool descending)
{
    // Columns 1 to 6 sort by their field with Nulls last and ProfilID to break ties. For example,
    // column 3 descending gives "(PJahrVon IS NULL), PJahrVon DESC, ProfilID". Column 0, or any
    // index out of range, uses the default order, newest start first.
    const QString order = sortColumn > 0 && sortColumn < frmProfil::GridColumns
                              ? QStringLiteral("(%1 IS NULL), %1 %2, ProfilID")
                                    .arg(QLatin1String(kGridColumns[sortColumn]),
                                         descending ? QLatin1String("DESC") : QLatin1String("ASC"))
                              : QStringLiteral("(PDatumVon IS NULL), PDatumVon DESC, ProfilID DESC");
    const QString sql =
        QStringLiteral("SELECT ProfilID, SN, PMonatVon, PJahrVon, PMonatBis, PJahrBis, PTyp FROM %1 "
                       "WHERE (persnr=?) AND (Fil=?) ORDER BY %2")
            .arg(owned(windowKind().profileTable), order);
    QSqlQueryModel *model = form->Adodc1();
    // Person and branch come from the window's text fields persnr and Fil.
    db::fillModel(model, session().ensureAdo(), sql, {form->persnr()->text().toInt(), form->Fil()->text().toInt()});
    QTableView *grid = form->TDBGrid1();
    // Headers, hidden key columns and widths are set again after each fill.
    for (int c = 0; c < frmProfil::GridColumns; ++c) {
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kGridLayout[c].caption));
        grid->setColumnHidden(c, kGridLayout[c].width == 0);
        if (kGridLayout[c].width)
            grid->setColumnWidth(c, kGridLayout[c].width);
    }
}

bool stageGone(const QVariant &profilId, const QVariant &sn)
{
    // True when the stage with this key is gone from the window's profile table, as
    // rowGoneElsewhere decides.
    return rowGoneElsewhere(owned(windowKind().profileTable), {QStringLiteral("ProfilID"), QStringLiteral("SN")},
                            {profilId, sn});
}

bool save(frmProfil *form)
{
    const QSqlRecord stored = form->Adodc2();
    // No detail record loaded means nothing to save, which counts as success.
    if (stored.isEmpty())
        return true;
    const QVariant id = stored.value(QStringLiteral("ProfilID"));
    const QVariant sn = stored.value(QStringLiteral("SN"));
    const QString table = owned(windowKind().profileTable);
    try {
        int mode = 2;
        // fktAllFormSafe compares the fields with the stored record and collects the changed ones;
        // mode is passed to it by reference.
        FormChanges changes = fktAllFormSafe(stored, form, mode);
        // A refused field keeps the stage as typed: reading it again would drop the entry.
        if (changes.refused)
            return false;
        // A field's caption is the text of the label numbered by the field's WhatsThisHelpID
        // property, else the column name.
        const auto caption = [form](const char *column) {
            const QWidget *w = form->field(QLatin1String(column));
            const GradientLabel *label = w ? form->lblPers(w->property("WhatsThisHelpID").toInt()) : nullptr;
            return label ? label->text() : QString::fromLatin1(column);
        };
        // An income below nothing is a typing error: the stage waits until it is corrected.
        for (const FormChange &c : std::as_const(changes.items)) {
            // Only a changed, non-null PGehalt is checked. A value of -100, for example, is
            // refused with its localized number, and nothing is written.
            if (c.column.compare(QLatin1String("PGehalt"), Qt::CaseInsensitive) != 0 || c.value.isNull())
                continue;
            if (vb::isNumeric(c.value) && vb::toDouble(c.value) < 0) {
                refuseEntry(caption("PGehalt"), QLocale().toString(vb::toDouble(c.value)),
                            QStringLiteral("Bitte geben Sie ein Einkommen ab 0 ein."));
                return false;
            }
        }
        // Months and years go in as whole numbers ("DBInteger" fields take no fraction).
        for (const char *column : kWholeColumns)
            for (FormChange &c : changes.items)
                if (c.column.compare(QLatin1String(column), Qt::CaseInsensitive) == 0 && !c.value.isNull())
                    c.value = static_cast<qint32>(c.value.toDouble());
        // The cast above truncates, so 3.7 becomes 3. With no changed field, written stays Done
        // and no transaction is opened.
        RowAsRead written = RowAsRead::Done;
        if (!changes.empty()) {
            const QSqlDatabase db = session().cnDAO();
            db::Transaction tx(db);
            // runUpdate writes the changes only to the row with this key. The transaction commits
            // only on Done, so a stage changed or deleted elsewhere receives nothing.
            written = runUpdate(db, table, changes, QStringLiteral("(ProfilID=?) AND (SN=?)"), {id, sn});
            if (written == RowAsRead::Done)
                tx.commit();
        }
        // A stage deleted elsewhere leaves the grid and takes what was typed into it along:
        // no stage stays current, so that nothing typed reaches another one.
        if (written == RowAsRead::DeletedElsewhere) {
            form->showNoStage(QStringLiteral("Ihre Eingaben darin wurden nicht gespeichert."));
            return false;
        }
        const auto showStored = [&] {
            fillGrid(form);
            form->selectStage(id);
        };
        // settleFormWrite deals with the other outcomes and receives showStored for them. A false
        // result ends the save as failed; otherwise the grid is refilled and the stage chosen
        // again.
        if (!settleFormWrite(form, written, showStored))
            return false;
        showStored();
        return true;
    } catch (const std::exception &) {
        // Failures are reported under the button handler's name with the UPDATE statement and step
        // 1, and the save counts as failed.
        fktAllErrorHandler(QStringLiteral("ctlComButton_Click"), QStringLiteral("UPDATE %1").arg(table), 1);
    }
    return false;
}

namespace {

// The stage as the window shows it, column by column under the schema's names: the row
// its fields were filled from when that is the stage, else the grid's row.
QList<ShownCell> shownStage(const frmProfil *form, int row, const QVariant &id, const QVariant &sn)
{
    const QSqlRecord &detail = form->Adodc2();
    // The detail record stands for the row only when its ProfilID and SN match. Otherwise the
    // grid's row is used, which holds only the grid's columns.
    const bool detailShown = !detail.isEmpty() && detail.value(QStringLiteral("ProfilID")) == id
                             && detail.value(QStringLiteral("SN")) == sn;
    const QSqlRecord read = detailShown ? detail : form->Adodc1()->record(row);
    QList<ShownCell> shown;
    const schema::Table *t = schema::findTable(schema::Store::Main, withoutOwner(windowKind().profileTable));
    // The schema's column list of the profile table decides which cells are compared. Keys are
    // left out because they address the row.
    for (const schema::Column &c : t->columns) {
        const QString column = QString::fromLatin1(c.name);
        const int i = read.indexOf(column);
        if (i >= 0 && column != QLatin1String("ProfilID") && column != QLatin1String("SN"))
            shown << ShownCell{column, read.value(i)};
    }
    return shown;
}

} // namespace

void remove(frmProfil *form)
{
    const QModelIndex current = form->TDBGrid1()->currentIndex();
    if (!current.isValid()) {
        tellNoRowChosen();
        return;
    }
    // The question's default answer is Yes.
    if (Prompt::message(QStringLiteral("Soll der Profileintrag gelöscht werden?"), MsgIcon::Question, MsgButtons::YesNo,
                        Prompt::standardTitle(), MsgResult::Yes)
        != MsgResult::Yes)
        return;
    const QSqlQueryModel *model = form->Adodc1();
    // The key comes from the hidden grid columns of the current row.
    const QVariant id = model->index(current.row(), frmProfil::ColProfilID).data();
    const QVariant sn = model->index(current.row(), frmProfil::ColSN).data();
    const QString table = owned(windowKind().profileTable);
    try {
        // Only the stage as shown goes: one changed elsewhere meanwhile stays.
        const RowAsRead done = deleteRowAsRead(session().ensureAdo(), table, {QStringLiteral("ProfilID"), QStringLiteral("SN")},
                                               {id, sn}, shownStage(form, current.row(), id, sn));
        fillGrid(form);
        // A stage changed elsewhere stays in place and is chosen again. Its fields are read again
        // only when the clerk has no pending edits.
        if (done == RowAsRead::ChangedElsewhere) {
            // The stage as stored now, unless the clerk typed into it.
            form->selectStage(id, !form->hasPendingEdits());
        } else {
            // After a deletion, or when the stage was already gone, no row stays current. The
            // detail record is loaded for the key -1/-1, and the fields are cleared.
            form->TDBGrid1()->setCurrentIndex(QModelIndex());
            fktPerProfLaden(-1, -1);
            fktAllFormClear(form);
        }
        // The outcome is passed to tellRowNotDeleted in every case.
        tellRowNotDeleted(done);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("ctlComButton_Click"), QStringLiteral("DELETE FROM %1").arg(table), 2);
    }
}

} // namespace profil
} // namespace zy
