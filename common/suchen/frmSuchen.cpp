/*
 * Drives the person search window and its two actions. fktAllSuchenOpen creates the single
 * frmSuchen, kept in a process-wide Zustand through a QPointer, and fills its three condition rows
 * and two link lists. The Suchen button runs fktAllSuchen: it checks the target's right, runs
 * prcPHistSetAll for today, builds the condition from the rows, tests for any match, fills the
 * sort list and hands the query to the picker hook. The Liste button runs fktAllSuchListe, which
 * sends the last stored filter to the host as the report "Personalliste". The target and picker
 * come from hooks set from outside.
 */
#include "common/suchen/frmSuchen.h"

#include "common/clsZyAllgemein.h"
#include "common/modules.h"
#include "common/personpicker.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/suchen/suchen.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/widgets/zycombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace zy {

namespace {

// Shown both for a condition that fails to build and for a test query the database rejects.
const QString kUngueltig = QStringLiteral("Ungültige Suchanfrage.\nBitte überprüfen Sie den Vergleichsoperator.");

// Process-wide search state; fenster turns null once the window is deleted.
struct Zustand {
    QPointer<frmSuchen> fenster;
    // Overwritten on every build, even when the result is invalid or has no link.
    SuchBedingung bedingung; // of the last build
    SuchFilter filter;       // of the last valid search with conditions
    PersonPickerHook picker;
    SearchTargetHook ziel;
};

Zustand &zustand()
{
    static Zustand z;
    return z;
}

// The columns of the result list's statement (the search statement lacks none of them).
const QStringList &listenSpalten()
{
    // Also used, without regard to case, to decide which searched columns may enter the sort list.
    static const QStringList c{
        QStringLiteral("persnr"),  QStringLiteral("name_komplett"), QStringLiteral("Fil"),      QStringLiteral("name"),
        QStringLiteral("A1"),      QStringLiteral("A2"),            QStringLiteral("A3"),       QStringLiteral("A4"),
        QStringLiteral("A5"),      QStringLiteral("staat"),         QStringLiteral("tel"),      QStringLiteral("beruf1"),
        QStringLiteral("beruf2"),  QStringLiteral("beruf3"),        QStringLiteral("berufe"),   QStringLiteral("geschl"),
        QStringLiteral("plz"),     QStringLiteral("ort"),           QStringLiteral("ein"),      QStringLiteral("aus"),
        QStringLiteral("geb"),     QStringLiteral("fschein"),       QStringLiteral("kfz"),      QStringLiteral("KSt"),
        QStringLiteral("Befristet"), QStringLiteral("stdlohn"),     QStringLiteral("Status"),   QStringLiteral("persnr_Ref"),
        QStringLiteral("sv"),      QStringLiteral("kk"),            QStringLiteral("stklasse"), QStringLiteral("TarName"),
        QStringLiteral("gehalt"),  QStringLiteral("ttg"),           QStringLiteral("PGehaltFakt"), QStringLiteral("GGehaltFakt"),
        QStringLiteral("PLohn"),   QStringLiteral("GLohn"),         QStringLiteral("TarZulage"), QStringLiteral("TarZulageUP"),
        QStringLiteral("wostd"),   QStringLiteral("rv_nr")};
    return c;
}

QString listenStatement(const SuchFilter &f)
{
    // The multi-argument arg fills %1, %2 and %3 in a single pass, so a % inside the filter's SQL
    // is not replaced again. The placeholders come in order: Stichtag first, then the filter's
    // values.
    return QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE (Stichtag = ?) AND %3 ORDER BY persnr, Fil;")
        .arg(listenSpalten().join(QStringLiteral(", ")), f.view, f.sql);
}

widgets::ZyComboBox *liste(QWidget *parent, const QString &name, bool editable = false)
{
    // The parent owns the new box.
    auto *c = new widgets::ZyComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    return c;
}

void fuellen(widgets::ZyComboBox *c, const QStringList &eintraege)
{
    // Emptied first, so opening the window again does not duplicate entries.
    c->clearList();
    for (const QString &e : eintraege)
        c->addListItem(e);
}

// A list of two columns with their header captions and widths, emptied.
void zweiSpalten(widgets::ZyComboBox *c, const QString &kopf1, int breite1, const QString &kopf2, int breite2)
{
    c->clearList();
    c->setColumns(2);
    c->setColumnHeaderCaption(1, kopf1);
    c->setColumnHeaderCaption(2, kopf2);
    c->setColumnWidth(1, breite1);
    c->setColumnWidth(2, breite2);
}

db::Engine engine()
{
    // Without a valid DAO connection the condition is built in SQLite syntax.
    const QSqlDatabase d = session().cnDAO();
    return d.isValid() ? db::engineOf(d) : db::Engine::SQLite;
}

SuchEingabe eingabe(frmSuchen *form)
{
    SuchEingabe e;
    // Reads the texts of the three condition rows and of the two link lists between them.
    for (int i = 0; i < 3; ++i)
        e.zeilen.at(static_cast<size_t>(i)) = {form->K1(i)->text(), form->G1(i)->text(), form->F1(i)->text()};
    for (int i = 0; i < 2; ++i)
        e.verknuepfung.at(static_cast<size_t>(i)) = form->L1(i)->text();
    return e;
}

// Step 11.1 for one entry: a wrapped column expression gives its inner name
// ("TRIM(ort)" gives "ort", "(persnr)" gives "persnr").
QString innererName(const QString &spalte)
{
    if (!spalte.contains(QLatin1Char('(')))
        return spalte;
    // The groups are: text before the first "(", the run of "(", the content up to the first ")",
    // the run of ")", and the rest. The result keeps groups 3 and 5, so "UPPER(name) DESC" gives
    // "name DESC"; text that does not match comes back unchanged.
    static const QRegularExpression re(QStringLiteral("([^\\(]*)([\\(]+)([^\\)]*)(\\)+)(.*)"));
    const QRegularExpressionMatch m = re.match(spalte);
    return m.hasMatch() ? m.captured(3) + m.captured(5) : spalte;
}

// 22019: the sort list of the result list: three fixed entries, then each searched
// column that the list's statement has.
void sortierungFuellen(frmSuchen *form, const QString &sortierung)
{
    widgets::ZyComboBox *s = form->ctlSort();
    zweiSpalten(s, QStringLiteral("Feld"), 0, QStringLiteral("Sortierreihenfolge"), 200);
    s->addListItem(QStringLiteral("persnr\tPersonalnummer"));
    s->addListItem(QStringLiteral("name_komplett\tName"));
    s->addListItem(QStringLiteral("ein\tEintrittsdatum"));
    // The text alternates column and caption, separated by ";": "TRIM(ort);Ort;x" adds "ort" with
    // caption "Ort", and the trailing odd entry is ignored.
    const QStringList teile = sortierung.split(QLatin1Char(';'));
    for (int i = 0; i + 1 < teile.size(); i += 2) {
        const QString spalte = innererName(teile.at(i));
        if (listenSpalten().contains(spalte, Qt::CaseInsensitive))
            s->addListItem(spalte + QLatin1Char('\t') + teile.at(i + 1));
    }
}

// True means denied; fktAllWaechter has then already told the user. The right is checked for the
// current branch number.
bool rechtVerweigert(const SearchTarget &ziel) { return fktAllWaechter(ziel.right, session().mandantNumber()); }

} // namespace

// Rows 0, 2 and 4 of the grid hold the condition rows and rows 1 and 3 the link lists; row 6 holds
// the buttons and the sort list across all four columns. Only the value lists F1 accept typed
// text.
frmSuchen::frmSuchen(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSuchen"));
    setWindowTitle(QStringLiteral("Suche"));
    auto *grid = new QGridLayout(this);
    // The labels' indexes run 2, 0, 1 from the top.
    const int labelIndex[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        m_lblPers << new QLabel(this);
        m_k1 << liste(this, QStringLiteral("K1_%1").arg(i));
        m_g1 << liste(this, QStringLiteral("G1_%1").arg(i));
        m_f1 << liste(this, QStringLiteral("F1_%1").arg(i), true);
    }
    for (int i = 0; i < 3; ++i) {
        QLabel *l = m_lblPers.at(labelIndex[i]);
        l->setObjectName(QStringLiteral("lblPers_%1").arg(labelIndex[i]));
        l->setText(QStringLiteral("Suchfeld %1").arg(i + 1));
        grid->addWidget(l, i * 2, 0);
        grid->addWidget(m_k1.at(i), i * 2, 1);
        grid->addWidget(m_g1.at(i), i * 2, 2);
        grid->addWidget(m_f1.at(i), i * 2, 3);
        if (i < 2) {
            m_l1 << liste(this, QStringLiteral("L1_%1").arg(i));
            grid->addWidget(m_l1.at(i), i * 2 + 1, 1);
        }
    }
    const char *texte[][2] = {{"Suchen", "Suchvorgang starten"},
                              {"Abbrechen", "Suchvorgang abbrechen"},
                              {"Liste", "Suchergebnis als Liste drucken"}};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(texte[i][0]), this);
        b->setObjectName(QStringLiteral("ctlSuchen_%1").arg(i));
        b->setToolTip(QString::fromUtf8(texte[i][1]));
        buttons->addWidget(b);
        m_suchen << b;
    }
    // Liste stays disabled until a search finds someone.
    m_suchen.at(2)->setEnabled(false);
    m_sort = liste(this, QStringLiteral("ctlSort"));
    m_sort->setToolTip(QStringLiteral("Sortierung der Ergebnisliste"));
    buttons->addWidget(m_sort, 1);
    grid->addLayout(buttons, 6, 0, 1, 4);

    // fktAllSuchen works on the window held in Zustand, not on the sender.
    connect(m_suchen.at(0), &QPushButton::clicked, this, [] { fktAllSuchen(); });
    // Cancel only hides the window, keeping its entries for the next use.
    connect(m_suchen.at(1), &QPushButton::clicked, this, &QWidget::hide);
    // The sort list's current text becomes the report's sort; an empty one leaves RepSort as it
    // stands.
    connect(m_suchen.at(2), &QPushButton::clicked, this, [this] { fktAllSuchListe(m_sort->text()); });
}

void setPersonPickerHook(PersonPickerHook hook) { zustand().picker = std::move(hook); }
const PersonPickerHook &personPickerHook() { return zustand().picker; }
void setSearchTargetHook(SearchTargetHook hook) { zustand().ziel = std::move(hook); }
const SearchTargetHook &searchTargetHook() { return zustand().ziel; }

frmSuchen *suchFenster() { return zustand().fenster; }
const SuchFilter &aktuellerSuchFilter() { return zustand().filter; }

void suchenZuruecksetzen()
{
    // Deleting through data() also nulls the QPointer. With condition and filter emptied, Liste
    // asks for a filter first. The hooks are kept.
    delete zustand().fenster.data();
    zustand().bedingung = {};
    zustand().filter = {};
}

frmSuchen *fktAllSuchenOpen(const QString &strArt)
{
    Q_UNUSED(strArt) // "Personal" is the only kind of search
    Zustand &z = zustand();
    // One window per process, registered once so that fktAllUnloadWindows can delete it.
    if (!z.fenster) {
        z.fenster = new frmSuchen;
        fktAllRegisterWindow(z.fenster);
    }
    frmSuchen *f = z.fenster;
    f->show();
    // Asked for again while behind the record window: it comes to the front.
    f->raise();
    f->activateWindow();
    f->setWindowTitle(QStringLiteral("Mitarbeiter/Bewerber suchen"));
    // Every open refills all the lists. The value lists offer "*" and "-", explained in their
    // second column.
    for (int i = 0; i < 3; ++i) {
        fuellen(f->K1(i), suchFelder());
        fuellen(f->G1(i), suchVergleiche());
        widgets::ZyComboBox *w = f->F1(i);
        zweiSpalten(w, QStringLiteral("Zeichen"), 50, QStringLiteral("Bedeutung"), 120);
        w->addListItem(QStringLiteral("*\tbeliebig"));
        w->addListItem(QStringLiteral("-\tleer"));
    }
    for (int i = 0; i < 2; ++i)
        fuellen(f->L1(i), {QStringLiteral("UND"), QStringLiteral("ODER"), QString()});
    return f;
}

void fktAllBuildSQL(frmSuchen *form)
{
    Zustand &z = zustand();
    z.bedingung = suchBedingungBauen(eingabe(form), engine());
    // A missing link is reported here; fktAllSuchen then ends without a further message.
    if (z.bedingung.status == SuchBedingung::Status::OhneVerknuepfung) {
        Prompt::message(QStringLiteral("Bitte wählen Sie einen der Operatoren 'ODER' oder 'UND' aus!"),
                        MsgIcon::Information);
        return;
    }
    // Only a valid condition on the hourly wage first recomputes the wage factors for today.
    if (z.bedingung.stundenlohn && z.bedingung.status == SuchBedingung::Status::Gueltig) {
        const db::ProcArgs args{{QStringLiteral("HDatum"), Clock::today()}};
        try {
            db::Procedures::call(session().cnDAO(), QStringLiteral("Zy.prcFaktGehaltSetAll"), args);
        } catch (const db::DbError &) {
            // On failure the condition is emptied before the error is reported.
            z.bedingung = {};
            fktAllErrorHandler(QStringLiteral("fktAllBuildSQL"),
                               db::Procedures::callText(QStringLiteral("prcFaktGehaltSetAll"), args), 22403);
        }
    }
}

void fktAllSuchen()
{
    Zustand &z = zustand();
    QString sql;
    // Each step number, together with the statement in sql, is what fktAllErrorHandler receives
    // when a DbError escapes.
    int schritt = 22000;
    try {
        frmSuchen *form = z.fenster;
        if (!form)
            return;
        form->show();
        schritt = 22011;
        // Without a target hook nothing happens; a denied right has already shown its own message.
        if (!z.ziel)
            return;
        const SearchTarget ziel = z.ziel();
        if (rechtVerweigert(ziel))
            return;
        schritt = 22012;
        const QDate heute = Clock::today();
        const db::ProcArgs args{{QStringLiteral("HDatum"), heute}};
        sql = db::Procedures::callText(QStringLiteral("prcPHistSetAll"), args);
        // Runs for today, the same date the queries below bind as Stichtag.
        db::Procedures::call(session().cnDAO(), QStringLiteral("Zy.prcPHistSetAll"), args);

        // The base filter, and the branch unless all branches are chosen.
        QString basis = QStringLiteral("(persnr>0)");
        QString basisText = basis;
        QVariantList werte;
        const qint32 fil = session().mandantNumber();
        // The branch is bound as a parameter, while the display text carries the number: for
        // branch 12 the filter gets "(persnr>0) AND (Fil = ?)" with values {12}, and the text gets
        // "(persnr>0) AND Fil=12".
        if (fil != 999999) {
            basis += QStringLiteral(" AND (Fil = ?)");
            basisText += QStringLiteral(" AND Fil=%1").arg(fil);
            werte << fil;
        }
        schritt = 22014;
        // Cleared so that an error during the build does not report the previous statement.
        sql.clear();
        fktAllBuildSQL(form);
        const SuchBedingung &b = z.bedingung;
        schritt = 22015;
        if (b.status == SuchBedingung::Status::Leer || b.status == SuchBedingung::Status::OhneVerknuepfung)
            return;
        if (b.status == SuchBedingung::Status::Ungueltig) {
            Prompt::message(kUngueltig, MsgIcon::Information);
            return;
        }
        // The values follow the placeholders in order: branch first, then those of the condition.
        // The filter's date is today.
        SuchFilter filter{ziel.searchView, heute, basis + QStringLiteral(" AND (") + b.sql + QLatin1Char(')'),
                          werte + b.values, basisText + b.text};
        // Stored before the match test, so a search without hits still replaces the filter; Liste
        // is disabled then.
        z.filter = filter;

        schritt = 22016;
        // Whether any person matches; the picker reads the rows itself.
        sql = QStringLiteral("SELECT persnr FROM %1 WHERE (Stichtag = ?) AND %2 LIMIT 1").arg(filter.view, filter.sql);
        // Stichtag comes first because its placeholder precedes the filter in the statement.
        QVariantList alle{heute};
        alle << filter.values;
        schritt = 22017;
        bool treffer = false;
        try {
            // Any row at all makes treffer true. A database error here is treated as a faulty
            // condition and shown as such, not sent to the error handler.
            treffer = db::scalar(session().cnDAO(), sql, alle).isValid();
        } catch (const db::DbError &) {
            Prompt::message(kUngueltig, MsgIcon::Information);
            return;
        }
        schritt = 22018;
        if (!treffer) {
            form->ctlSuchen(2)->setEnabled(false);
            Prompt::message(QStringLiteral("Keine Mitarbeiter / Bewerber mit diesem Suchmuster vorhanden."),
                            MsgIcon::Warning);
            return;
        }
        schritt = 22019;
        form->ctlSuchen(2)->setEnabled(true);
        // Rebuilt on each successful search from the columns the condition searched.
        sortierungFuellen(form, b.sortierung);
        schritt = 22020;
        // Without a picker hook the search ends here, with Liste enabled.
        if (z.picker)
            z.picker(QStringLiteral("SELECT DISTINCT persnr, Fil FROM %1 WHERE (Stichtag = ?) AND %2")
                         .arg(filter.view, filter.sql),
                     alle);
    } catch (const db::DbError &) {
        fktAllErrorHandler(QStringLiteral("fktAllSuchen"), sql, schritt);
    }
}

void fktAllSuchListe(const QVariant &varSort)
{
    Zustand &z = zustand();
    QString sql;
    int schritt = 22600;
    try {
        // Nothing to print until a search has stored a filter.
        if (z.filter.isEmpty()) {
            Prompt::message(QStringLiteral("Bitte erstellen Sie zuerst einen Filter!"), MsgIcon::Information);
            return;
        }
        schritt = 22611;
        // The right is checked again at print time, for the current target.
        if (!z.ziel || rechtVerweigert(z.ziel()))
            return;
        schritt = 22612;
        sql = listenStatement(z.filter);
        // Binds the filter's own date, so the list shows the day of the search, not the day of
        // printing.
        QVariantList werte{z.filter.stichtag};
        werte << z.filter.values;
        schritt = 22613;
        ReportRequest r;
        const QString sort = varSort.toString();
        if (!sort.isEmpty())
            r.sort = sort;
        schritt = 22614;
        r.reportName = QStringLiteral("Personalliste");
        r.query = QStringLiteral("qryASAPersonalliste");
        r.sql = sql;
        r.values = werte;
        // The result is ignored: when another report is still waiting, fktAllReportToHost has
        // already told the user. FocusBack takes its default, and the call does not wait for the
        // host.
        fktAllReportToHost(r);
    } catch (const db::DbError &) {
        fktAllErrorHandler(QStringLiteral("fktAllSuchListe"), sql, schritt);
    }
}

} // namespace zy
