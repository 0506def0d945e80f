/*
 * Fills the lists of the personnel window once its preparation has set bolPersReady. Fixed lists
 * take literal item texts, and catalogue lists are read by queries on the session's connection;
 * after that come the drop-down menus and the column widths of the appointment grid. An item of a
 * multi-column list is its column texts joined by tabs, and a multi-column combo takes a row of
 * texts together with its values. A running step number marks how far the set-up got. On any
 * std::exception the message is shown and that step goes to fktAllErrorHandler.
 */
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/svlists.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThread>

#include <initializer_list>
#include <stdexcept>

namespace zy {

using widgets::ZyComboBox;
using widgets::ZyDatePicker;
using widgets::ZyMultiColumnCombo;

namespace {

// Twips to pixels by integer division: 1200 twips give 80 pixels, and 3100 give 206.
constexpr int px(int twips) { return twips / 15; }

// One column of a list: its header caption and its width.
struct ListColumn {
    const char *caption; // nullptr: a list without header
    int width = -1;      // -1: as wide as its contents
};

// Finds a control of the window by name and type; a missing one throws logic_error, which
// fktPerFormLoad catches and reports with the step it had reached.
template <class T> T *listControl(frmPersonal *form, const char *name)
{
    T *c = form->control<T>(u(name));
    if (!c)
        throw std::logic_error(std::string("the window has no list ") + name);
    return c;
}

// Empties the list and gives it its columns; items are the column texts joined by tabs.
void setColumns(ZyComboBox *list, std::initializer_list<ListColumn> columns, int textColumn = 1)
{
    list->clearList();
    // Columns count from 1: the first ListColumn becomes column 1.
    list->setColumns(static_cast<int>(columns.size()));
    int c = 1;
    for (const ListColumn &col : columns) {
        list->setColumnHeaderCaption(c, col.caption ? u(col.caption) : QString());
        // Only non-negative widths are set; -1 leaves the column at its contents' width.
        if (col.width >= 0)
            list->setColumnWidth(c, col.width);
        ++c;
    }
    // The column whose text the closed list shows; the bank list passes 2.
    list->setTextColumn(textColumn);
}

// Empties a list and fills it with fixed items: "L\tLohnempfänger" becomes "L" in column 1 and
// "Lohnempfänger" in column 2.
void fixedList(frmPersonal *form, const char *name, std::initializer_list<ListColumn> columns,
               std::initializer_list<const char *> items, int textColumn = 1)
{
    auto *list = listControl<ZyComboBox>(form, name);
    setColumns(list, columns, textColumn);
    for (const char *item : items)
        list->addListItem(u(item));
}

// The text a list shows for a value read from the database.
QString cellText(const QVariant &v) { return vb::hasValue(v) ? vb::toString(v) : QString(); }

// The text shown for a caught exception: a database error's message, a VbError's description,
// otherwise what() read as UTF-8.
QString describe(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->message();
    if (const auto *v = dynamic_cast<const VbError *>(&e))
        return v->description();
    return QString::fromUtf8(e.what());
}

// A notification reason as the list shows it, and the code it stands for.
struct Reason {
    const char *text;
    int code;
};

// The notification reasons in the order the list shows them (not by code). 63 is the
// nationality change, the code the notification routine sends the new nationality for.
const Reason kReasons[] = {
    {"Anmeldung wegen Beginn einer Beschäftigung", 10},
    {"Anmeldung wegen Krankenkassenwechsel", 11},
    {"Anmeldung wegen Beitragsgruppenwechsel", 12},
    {"Abmeldung wegen Ende einer Beschäftigung", 30},
    {"Abmeldung wegen Krankenkassenwechsel", 31},
    {"Abmeldung wegen Beitragsgruppenwechsel", 32},
    {"Abmeldung wegen Unterbrechung länger als 1 Monat", 34},
    {"Gleichzeitige An- und Abmeldung wegen Ende der Beschäftigung", 40},
    {"Abmeldung wegen Tod", 49},
    {"Jahresmeldung", 50},
    {"Unterbrechungsmeldung (Anspruch auf Entgeltersatzleistungen)", 51},
    {"Unterbrechungsmeldung (Elternzeit)", 52},
    {"Unterbrechungsmeldung (Gesetzliche Dienstpflicht)", 53},
    {"Änderung des Namens", 60},
    {"Änderung der Anschrift", 61},
    {"Änderung der Staatsangehörigkeit", svmeldung::kStaatsangehoerigkeit},
    {"Kontrollmeldung", 91},
    {"Sofortmeldung", 92},
};

} // namespace

// Blocks until bolPersReady is set, then fills every list in a fixed order; an error ends the
// set-up at the step it reached.
void fktPerFormLoad()
{
    // An error before the first list step reports 2300.
    int step = 2300;
    try {
        // The window is being created by the first preparation step.
        while (!personnel().bolPersReady) {
            // Pending events are handled between checks, and the 10 ms pause is taken only while
            // the flag is still down.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!personnel().bolPersReady)
                QThread::msleep(10);
        }
        // The one connection used by every query below.
        const QSqlDatabase db = session().ensureAdo();
        frmPersonal *form = frmPersonal::instance();

        step = 2301;
        for (const char *name : {"ein", "probe", "aus", "BefristetBis", "BefristetBis2", "BefristetBis3",
                                 "BefristetBis4", "BefristetBis5", "GekAm"}) {
            // Each date picker is emptied after today's date is set, so it ends with no date
            // shown.
            auto *picker = listControl<ZyDatePicker>(form, name);
            picker->setCurrentDate(Clock::today());
            picker->setEmpty();
        }

        step = 2302;
        fixedList(form, "geschl", {{"Geschlecht"}}, {"M", "W"});
        step = 2303;
        // Two columns, 300 and 50 pixels wide: the earlier occupation as text, and its code 0 to
        // 4.
        fixedList(form, "vorher_als", {{"Beschäftigung", 300}, {"Code", 50}},
                  {"als Leiharbeiter\t0", "anderweitig\t1", "Berufsanfänger\t2", "arbeitslos unter 1 Jahr\t3",
                   "arbeitslos über 1 Jahr\t4"});
        step = 2304;
        fixedList(form, "KndGrund", {{"Kündigungsgrund", 400}},
                  {"AN fristgerecht", "AN fristlos", "AG fristgerecht (betriebsbedingt)",
                   "AG fristgerecht (personenbedingt)", "AG fristgerecht (Probezeit)",
                   "AG fristgerecht (verhaltensbedingt)", "AG fristlos", "Arbeit nicht angetreten (AV unwirksam)",
                   "Ablauf nach Befristung", "Aufhebungsvertrag", "Wehr-/Ersatzdienst"});
        step = 2305;
        fixedList(form, "ttg", {{"Tätigkeitscode", 100}, {"Beschreibung", 200}},
                  {"L\tLohnempfänger", "A\tMini-Job", "G\tGehaltsempfänger"});
        step = 2306;
        fixedList(form, "status", {{"Status", 50}, {"Beschreibung", 450}},
                  {"0\tBewerber / nicht mehr beschäftigt", "1\tbeschäftigt, noch keine Beurteilung",
                   "2\tbeschäftigt, Beurteilung: unzuverlässig", "3\tbeschäftigt, Beurteilung: nicht immer zuverlässig",
                   "4\tbeschäftigt, im allgemeinen zuverlässig", "5\tbeschäftigt, zuverlässig",
                   "6\tbeschäftigt, sehr zuverlässig"});
        step = 2307;
        fixedList(form, "tber", {{"Tätigkeitsbereich", 100}, {"Beschreibung", 200}},
                  {"g\tgewerblich", "k\tkaufmännisch"});
        step = 2308;
        // A nullptr caption gives a one-column list with an empty header.
        fixedList(form, "famstand", {{nullptr}}, {"ledig oder geschieden", "verheiratet", "verwitwet"});
        step = 2309;
        fixedList(form, "ausz", {{nullptr}}, {"bar", "Überweisung", "Scheck"});
        step = 2310;
        {
            auto *reasons = listControl<ZyMultiColumnCombo>(form, "SVMeldung");
            setColumns(reasons, {{"Meldegrund", 300}, {"Nummer", 50}});
            // Each row carries its code as the value of both columns; the nationality change, for
            // instance, carries svmeldung::kStaatsangehoerigkeit.
            for (const Reason &r : kReasons)
                reasons->addRow({u(r.text), QString::number(r.code)}, {r.code, r.code});
        }
        step = 2311;
        {
            auto *years = listControl<ZyComboBox>(form, "LStKarte");
            setColumns(years, {{"Jahr", 100}});
            // Eleven years, newest first: 2010 down to 2000.
            for (int year = 2010; year >= 2000; --year)
                years->addListItem(QString::number(year));
        }

        step = 2312;
        {
            // The query runs before the list is looked up, so steps 2313 and 2314 tell a failed
            // lookup apart from a failed read.
            db::Result q = db::exec(db, QStringLiteral("SELECT beruf1_st, beruf1_tx FROM Zy.Berufe ORDER BY beruf1_st"));
            step = 2313;
            auto *groups = listControl<ZyComboBox>(form, "beruf1_st");
            setColumns(groups, {{"Statistik Bezeichnung", 300}, {"Statistik Nummer", 100}});
            step = 2314;
            // The text first and the number second: query column 1, then column 0.
            while (q.next())
                groups->addRow({cellText(db::value(q, 1)), cellText(db::value(q, 0))});
        }
        step = 2315;
        {
            // There is no ORDER BY, so the rows come in the order the database returns them.
            db::Result q = db::exec(db, QStringLiteral("SELECT Bezeichnung, konfess FROM Zy.Kirchen"));
            step = 2316;
            auto *own = listControl<ZyComboBox>(form, "konfess");
            auto *spouse = listControl<ZyComboBox>(form, "konfesse");
            // The own and the spouse's denomination lists get the same columns and the same rows,
            // abbreviation first.
            for (ZyComboBox *list : {own, spouse})
                setColumns(list, {{"Kürzel", 50}, {"Konfession", 500}});
            step = 2317;
            while (q.next()) {
                const QStringList row{cellText(db::value(q, 1)), cellText(db::value(q, 0))};
                own->addRow(row);
                spouse->addRow(row);
            }
        }
        step = 2318;
        fixedList(form, "fschein", {{"Klasse", 50}, {"Erklärung", 300}},
                  {"A\tKrafträder", "A1\tLeichtkrafträder", "B\tKfZ bis 3,5t", "C\tKfZ ohne Gewichtsbegrenzung",
                   "C1\tKfz bis 7,5t", "D\tPersonenbeförderung", "D1\tPersonenbeförderung bis 16 Personen",
                   "BE\tKfZ bis 3,5t + Anhänger über 750 kg", "CE\tKfZ ohne Gewichtsbegrenzung + Anhänger über 750 kg",
                   "C1E\tKfz +Anhänger bis 12t", "DE\tPersonenbeförderung + Anhänger über 750 kg",
                   "D1E\tPersonenbeförderung bis 16 Pers. + Anhänger über 750 kg", "M\tKleinkrafträder",
                   "T\tZugmaschinen bis 60 km/h", "L\tZugmaschinen bis 32 km/h"});

        step = 2319;
        {
            auto *states = listControl<ZyMultiColumnCombo>(form, "staat");
            // Emptied before the query, so a failed query leaves the list empty.
            states->clearList();
            step = 2320;
            db::Result q = db::exec(
                db, QStringLiteral("SELECT staat_tx, staat, staat_st, staat_voll FROM Zy.Staaten ORDER BY staat_tx ASC, staat ASC"));
            step = 2321;
            setColumns(states, {{"Nationalität", 200}, {"Staat", 500}, {"Nummer", 70}, {"Code", 70}});
            step = 2322;
            while (q.next()) {
                // The shown order differs from the SELECT: staat_tx, staat_voll, staat, staat_st.
                // The raw values go along with the texts, so a null cell stays null as a value
                // while its text is empty.
                const QVariantList values{db::value(q, 0), db::value(q, 3), db::value(q, 1), db::value(q, 2)};
                QStringList texts;
                for (const QVariant &v : values)
                    texts << cellText(v);
                states->addRow(texts, values);
            }
            step = 2323;
            // No state is chosen after filling.
            states->setListIndex(-1);
        }
        step = 2324;
        {
            auto *centres = listControl<ZyMultiColumnCombo>(form, "kst");
            centres->clearList();
            step = 2325;
            // The catalogue is named without owner here.
            db::Result q = db::exec(db, QStringLiteral("SELECT KSt, BuSchl, Beschreibung FROM Kostenstellen"));
            step = 2326;
            // No widths are given: the three columns take their contents' width.
            setColumns(centres, {{"Kostenstelle"}, {"Buchungsschlüssel"}, {"Beschreibung"}});
            step = 2327;
            while (q.next()) {
                const QVariantList values{db::value(q, 0), db::value(q, 1), db::value(q, 2)};
                QStringList texts;
                for (const QVariant &v : values)
                    texts << cellText(v);
                centres->addRow(texts, values);
            }
            step = 2328;
            // No cost centre is chosen after filling.
            centres->setListIndex(-1);
            step = 2329;
        }

        step = 2330;
        fixedList(form, "GKarte", {{nullptr}}, {"nicht angelegt", "im Haus", "beim Mitarbeiter", "beim Arzt"});
        step = 2331;
        // No items are added here; the list has two columns and shows the bank's name, column 2,
        // as its text.
        fixedList(form, "bank", {{"BLZ", 100}, {"Bank", 300}}, {}, 2);
        step = 2332;
        fixedList(form, "B1", {{"B1", 50}, {"Erklärung", 300}},
                  {"0\tAuszubildender", "1\tArbeiter (kein Facharbeiter)", "2\tFacharbeiter", "3\tMeister/Polier",
                   "4\tAngestellter", "7\tHeimarbeiter", "8\tTeilzeit <18Std.", "9\tTeilzeit >=18Std."});
        step = 2333;
        fixedList(form, "B2", {{"B2", 50}, {"Erklärung", 500}},
                  {"1\tVolks-/Hauptschule/mittl.Reife, ohne abgeschl.Berufsausbildung",
                   "2\tVolks-/Hauptschule/mittl.Reife, mit abgeschl.Berufsausbildung",
                   "3\tAbitur ohne abgeschl.Berufsausbildung", "4\tAbitur mit abgeschl.Berufsausbildung",
                   "5\tAbschluß einer höheren Fachschule oder -hochschule", "6\tHochschul-/Universitätsabschluß",
                   "7\tAusbildung unbekannt, Angabe nicht möglich"});
        step = 2334;
        fixedList(form, "PGS", {{"PGS", 100}, {"Erklärung", 300}},
                  {"101\tsv-pflichtig ohne besondere Merkmale", "103\tbeschäftigt in Altersteilzeit", "105\tPraktikant",
                   "106\tWerkstudent (KV=N, RV=J, AV=N, PV=N)",
                   "109\tgeringfügig beschäftigt (pauschalierte SV-Beiträge durch den AG)",
                   "110\tkurzfristig beschäftigt(KV = N, RV = N, AV = N, PV = N)",
                   "119\tversicherungsfreie Altersvollrentner"});

        step = 2335;
        {
            // Emptied first like the other lists: a second set-up lists each branch once.
            db::Result q = db::exec(db, QStringLiteral("SELECT Fil FROM Zy.tblFilialen ORDER BY Fil ASC"));
            step = 2336;
            auto *branches = listControl<ZyComboBox>(form, "Fil");
            // The branch shown before is written back after refilling, unless none was shown.
            const QString shown = branches->text();
            branches->clearList();
            while (q.next())
                branches->addListItem(cellText(db::value(q, 0)));
            if (!shown.isEmpty())
                branches->setText(shown);
        }
        step = 2337;
        // Menus 0 to 4 are rebuilt, and steps 2337 to 2341 name the menu that failed; step 2342
        // follows them.
        form->buildMenu(0);
        for (int i = 1; i <= 4; ++i) {
            step = 2337 + i;
            form->buildMenu(i);
        }

        step = 2342;
        QTableView *appointments = form->ListeT();
        // Columns 0 and 1, TerminID and SN of the window's appointment model, stay hidden.
        appointments->setColumnHidden(0, true);
        appointments->setColumnHidden(1, true);
        const int widths[] = {1200, 800, 3100, 500};
        // Widths for columns 2 to 5: 1200, 800, 3100 and 500 twips give 80, 53, 206 and 33 pixels.
        for (int c = 0; c < 4; ++c)
            appointments->setColumnWidth(c + 2, px(widths[c]));
    } catch (const std::exception &e) {
        // Only std::exception and the types derived from it are caught; the message is shown
        // first, then the handler gets the function name and the step.
        Prompt::message(describe(e));
        fktAllErrorHandler(QStringLiteral("fktPerFormLoad"), QString(), step);
    }
}

} // namespace zy
