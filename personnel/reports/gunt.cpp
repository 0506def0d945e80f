/*
 * Runs the health-examination window of one employee: an account grid over Zy.tblGUnt with a
 * catalogue drop-down, plus exported entry points that open it, add an examination and enter a
 * reminder. One window lives in a guarded slot; instance() creates it on demand and loaded()
 * returns it only while it exists. openFor reads the catalogue before it opens the grid. A press
 * on a cell button first checks that the row still exists and makes it current, then columnButton
 * reads that row. It hands the row's key and shown cells to enterReminder, which fktPerGUntTermin
 * also calls, without a row. enterReminder asks for a day, then checks the row and the employee in
 * the same transaction that calls Zy.prcGUntTermin.
 */
#include "personnel/reports/gunt.h"

#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace zy {

namespace {

// Sorted by GNr; openFor relabels GNr, GText and GKosten only where the result has them.
const char *const kCatalogueSql = "SELECT * FROM Zy.tblGKatalog ORDER BY GNr ASC";

// The grid's column order matters: GiltBis is index 3, the only column columnButton acts on, so
// moving it breaks the reminder. The four result texts form the choice list of Ergebnis, and
// fktPerGUntNeu is handed over as the new-row action.
AccountWindowDesign design()
{
    const QStringList results{QStringLiteral("Keine Bedenken"), QStringLiteral("Bedingt geeignet"),
                              QStringLiteral("Nicht geeignet bis"), QStringLiteral("Nicht geeignet")};
    return {"frmGUnt",
            "Gesundheitsuntersuchungen",
            "Gesundheitsuntersuchungen für Mitarbeiter ",
            "Zy.tblGUnt",
            {QStringLiteral("GUntID")},
            "Unters",
            {{"GUnt", "G-Untersuchung", 250},
             {"Unters", "durchgef. am", 100, GridValue::Date, GridShow::Date},
             {"Ergebnis", "Ergebnis", 150, GridValue::Text, GridShow::General, false, false, results},
             {"GiltBis", "gilt bis", 100, GridValue::Date, GridShow::Date, false, false, {}, true},
             {"Arzt", "Arzt", 140}},
            {QStringLiteral("Neue G-Untersuchung anlegen"), QStringLiteral("G-Untersuchung speichern"),
             QStringLiteral("G-Untersuchung löschen")},
            QStringLiteral("Soll diese G-Untersuchung gelöscht werden?"),
            true,
            &fktPerGUntNeu};
}

// A date as the classic run-time takes one: typed, a date text or ISO text from the file.
QDate dateOf(const QVariant &value)
{
    // A column with no name, typed Date, does the parsing; a value it cannot convert gives an
    // invalid QDate, which every caller treats as "no date".
    const std::optional<QVariant> d = GridDataControl::convert(GridColumn{"", GridValue::Date}, value);
    return d ? d->toDate() : QDate();
}

QPointer<frmGUnt> &slot()
{
    // QPointer goes back to null when the window is deleted, so the next instance() builds a new
    // one.
    static QPointer<frmGUnt> w;
    return w;
}

const QString kNoReminder = QStringLiteral("Es wurde kein Erinnerungstermin eingetragen");

// The examination a reminder is asked for, as the grid read it when it asked.
struct ExaminationAsRead {
    QVariantList key;
    QList<ShownCell> shown;
};

// Declared here because its body uses frmGUnt::loaded and comes after the class's members.
QVariant enterReminder(const QVariant &persnr, const QVariant &Fil, const QVariant &GiltBis, const QVariant &text,
                       const std::optional<ExaminationAsRead> &asRead);

} // namespace

// The catalogue model has the window as parent, so it is deleted with the window.
frmGUnt::frmGUnt() : AccountGridWindow(design()), m_catalogue(new QSqlQueryModel(this))
{
    m_catalogue->setObjectName(QStringLiteral("Adodc2"));
    QTableView *grid = TDBGrid1();
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The drop-down fills GUnt from the catalogue; for a row with GNr "20" and GText "Lärm" the
    // lambda builds "20 (Lärm)".
    accountGrid()->setDropDown({QStringLiteral("GUnt"),
                                m_catalogue,
                                {{"GNr", "G-Nr.", 70},
                                 {"GText", "G-Untersuchung", 200},
                                 {"GKosten", "GKosten", 70, GridValue::Currency, GridShow::Currency}},
                                [](const QSqlRecord &r) {
                                    return r.value(QStringLiteral("GNr")).toString() + QStringLiteral(" (")
                                           + r.value(QStringLiteral("GText")).toString() + QLatin1Char(')');
                                }});
    // The button acts for the row it stands in, made current. The grid hands on the row
    // pressed as it stands after the press's save read the rows again (the press made it
    // current, so choosing it here saves nothing); one deleted elsewhere gets no reminder,
    // whether that save read the rows again or the grid still lists it.
    connect(accountGrid(), &AccountGrid::buttonClicked, this, [this](int column, int row) {
        // If the pressed row's key no longer exists in the table, the list is read again with
        // pending edits kept, and the press counts as having no row.
        if (row >= 0 && rowGoneElsewhere(QStringLiteral("Zy.tblGUnt"), {QStringLiteral("GUntID")}, Adodc1()->keyOf(row))) {
            Adodc1()->refreshKeepingEdits();
            row = -1;
        }
        if (row < 0) {
            tellCommandNotDone(RowAsRead::DeletedElsewhere, kNoReminder + QStringLiteral("; die Liste wurde neu gelesen."));
            return;
        }
        // The current index is put on the GiltBis cell because columnButton finds its row through
        // the current index, not through the row that was pressed.
        if (TDBGrid1()->currentIndex().row() != row)
            TDBGrid1()->setCurrentIndex(Adodc1()->index(row, Adodc1()->record().indexOf(QStringLiteral("GiltBis"))));
        columnButton(column);
    });
    // Only a move to another row hands the examination back; moving between columns of the same
    // row does not.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.isValid() && current.row() != previous.row())
                    fktAuswahlZurückgeben();
            });
    resize(820, 400);
}

frmGUnt *frmGUnt::instance()
{
    if (!slot())
        slot() = new frmGUnt;
    return slot();
}

frmGUnt *frmGUnt::loaded() { return slot(); }

void frmGUnt::openFor(qint32 persnr, qint32 fil)
{
    // The catalogue is read again on each open, so a drop-down opened later shows the catalogue as
    // it was at that open.
    db::fillModel(m_catalogue, session().ensureAdo(), QString::fromLatin1(kCatalogueSql), {});
    for (const auto &[field, caption] : {std::pair{"GNr", "G-Nr."}, std::pair{"GText", "G-Untersuchung"},
                                         std::pair{"GKosten", "GKosten"}}) {
        const int i = m_catalogue->record().indexOf(QString::fromLatin1(field));
        if (i >= 0)
            m_catalogue->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(caption));
    }
    open(persnr, fil);
}

void frmGUnt::pickCatalogue(int catalogueRow)
{
    // Without a current row nothing is picked.
    const int row = TDBGrid1()->currentIndex().row();
    if (row >= 0)
        accountGrid()->pick(row, QStringLiteral("GUnt"), catalogueRow);
}

void frmGUnt::columnButton(int column)
{
    const int row = TDBGrid1()->currentIndex().row();
    // Column 3 is GiltBis; the row bound guards against a current index that lies outside the
    // model after a reread.
    if (column != 3 || row < 0 || row >= Adodc1()->rowCount())
        return;
    const auto cell = [&](const char *field) {
        return Adodc1()->index(row, Adodc1()->record().indexOf(QString::fromLatin1(field))).data(Qt::EditRole);
    };
    const QDate until = dateOf(cell("GiltBis"));
    // A row with no valid gilt-bis date gets no reminder, and no message is shown.
    if (!until.isValid())
        return;
    // The text is the examination name followed by "läuft aus am" and the date as dd.MM.yyyy; the
    // key and shown cells let enterReminder refuse if the row was changed or deleted meanwhile.
    enterReminder(cell("persnr"), cell("Fil"), until,
                  cell("GUnt").toString() + QStringLiteral(" läuft aus am ") + until.toString(QStringLiteral("dd.MM.yyyy")),
                  ExaminationAsRead{Adodc1()->keyOf(row), Adodc1()->shownCellsOf(row)});
}

void frmGUnt::fktAuswahlZurückgeben()
{
    // While a calling window is set, nothing is handed back.
    if (session().frmCallingForm)
        return;
    try {
        const int row = TDBGrid1()->currentIndex().row();
        const int column = Adodc1()->record().indexOf(QStringLiteral("GUnt"));
        if (row < 0 || column < 0)
            return;
        // Writes command "E" carrying the GUnt text of the current row.
        session().command().write(QStringLiteral("E"), Adodc1()->index(row, column).data(Qt::EditRole).toString());
    } catch (...) {
        // The hand-back ignores its failures.
    }
}

QVariant fktPerGUntOpen(const QVariant &persnr, const QVariant &Fil)
{
    // An argument pair that resolves to no person returns Empty, and the window is not opened.
    const auto key = personOfCall(persnr, Fil);
    if (!key)
        return vb::Empty();
    try {
        frmGUnt::instance()->openFor(key->first, key->second);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerGUntOpen"), frmGUnt::instance()->Adodc1()->recordSource(), 0);
    }
    return vb::Empty();
}

QVariant fktPerGUntNeu(const QVariant &persnr, const QVariant &Fil)
{
    // New rows are added only while the personnel kind is Employee; otherwise the call does
    // nothing.
    if (personnel().personKind != quint8(PersonKind::Employee))
        return vb::Empty();
    const auto key = personOfCall(persnr, Fil);
    if (!key)
        return vb::Empty();
    const QString sql = QStringLiteral("INSERT INTO Zy.tblGUnt (SN, persnr, Fil, GUnt, Unters, USRIDX) VALUES (?, ?, ?, ?, ?, ?)");
    try {
        SessionState &s = session();
        const QSqlDatabase dao = s.cnDAO();
        // writeForPerson is given the text shown when no examination was created.
        writeForPerson(
            dao, PersonKind::Employee, key->first, key->second,
            [&] {
                db::exec(dao, sql,
                         {s.psyValue(16), key->first, key->second, QStringLiteral("[Neue Gesundheitsuntersuchung]"),
                          Clock::today(), s.usrIdx});
            },
            QStringLiteral("Es wurde keine G-Untersuchung angelegt."));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerGUntNeu"), sql, 0);
    }
    return vb::Empty();
}

QVariant fktPerGUntTermin(const QVariant &persnr, const QVariant &Fil, const QVariant &GiltBis, const QVariant &text)
{
    return enterReminder(persnr, Fil, GiltBis, text, std::nullopt);
}

namespace {

QVariant enterReminder(const QVariant &persnr, const QVariant &Fil, const QVariant &GiltBis, const QVariant &text,
                       const std::optional<ExaminationAsRead> &asRead)
{
    // step marks the stage reached and goes to the error handler; a failure while prompting, for
    // example, reports 2454.
    int step = 2450;
    QString sql;
    try {
        if (!vb::isNumeric(persnr))
            return vb::Empty();
        step = 2451;
        if (!vb::isNumeric(Fil))
            return vb::Empty();
        step = 2452;
        const QDate until = dateOf(GiltBis);
        if (!until.isValid())
            return vb::Empty();
        step = 2453;
        if (!vb::hasValue(text) || vb::toString(text).isEmpty())
            return vb::Empty();
        const QString note = QStringLiteral("Erinnerungstermin G-Untersuchung: ") + vb::toString(text);

        step = 2454;
        // addMonths keeps the day where it can and clamps it otherwise, so a GiltBis on the 31st
        // proposes the last day of the month before.
        const QString proposed = until.addMonths(-1).toString(QStringLiteral("dd.MM.yyyy"));
        QDate day;
        // The prompt repeats until the answer parses as a date; Cancel or a blank answer ends the
        // call with no reminder.
        while (!day.isValid()) {
            const std::optional<QString> answer =
                Prompt::input(QStringLiteral("Erinnerungstermin G-Untersuchung:"), Prompt::standardTitle(), proposed);
            if (!answer || answer->trimmed().isEmpty())
                return vb::Empty();
            day = dateOf(*answer);
        }

        step = 2455;
        SessionState &s = session();
        const qint32 nr = vb::toLong(persnr), fil = vb::toLong(Fil);
        const db::ProcArgs args{{QStringLiteral("lngPNr"), nr},
                                {QStringLiteral("lngMandant"), fil},
                                {QStringLiteral("datD1"), day},
                                {QStringLiteral("strText"), note},
                                {QStringLiteral("lngSN"), s.psyValue(16)},
                                {QStringLiteral("lngUSRIDX"), s.usrIdx}};
        // The call text is built only for the error report; the real call uses args.
        sql = db::Procedures::callText(QStringLiteral("Zy.prcGUntTermin"), args);
        // The examination as the grid read it when the day was asked, and the employee, are
        // found in the transaction that enters the reminder, or nothing is entered.
        const QSqlDatabase dao = s.cnDAO();
        RowAsRead examination = RowAsRead::Done;
        bool employee = true;
        {
            // Commit happens only when the row check and the employee check both pass.
            db::Transaction tx(dao);
            // fktPerGUntTermin passes no row, so examination stays Done and only the employee is
            // checked.
            if (asRead)
                examination = holdRowAsRead(dao, QStringLiteral("Zy.tblGUnt"), {QStringLiteral("GUntID")}, asRead->key,
                                            asRead->shown);
            employee = examination == RowAsRead::Done && holdPerson(dao, PersonKind::Employee, nr, fil);
            if (employee) {
                db::Procedures::call(dao, QStringLiteral("Zy.prcGUntTermin"), args);
                tx.commit();
            }
        }
        // The open window is read again with its edits kept, so the clerk sees the row as it now
        // stands.
        if (examination != RowAsRead::Done) {
            if (frmGUnt *w = frmGUnt::loaded())
                w->Adodc1()->refreshKeepingEdits();
            tellCommandNotDone(examination, kNoReminder + QStringLiteral("; die Liste wurde neu gelesen."));
            return vb::Empty();
        }
        if (!employee) {
            tellPersonGone(PersonKind::Employee, nr, fil, kNoReminder + QLatin1Char('.'));
            return vb::Empty();
        }
        Prompt::message(QStringLiteral("Der Termin wurde eingetragen."), MsgIcon::Information);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerGUntTermin"), sql, step);
    }
    return vb::Empty();
}

} // namespace

} // namespace zy
