/*
 * Maps each button, menu item and function key of the personnel record window to an action through
 * one static table, and runs those actions. runCommand looks a name up through findCommand's hash,
 * which is built once from that table. It ignores unknown and waiting rows and calls Routine rows
 * directly. For Host and Module rows it hides the window if the row asks for that, then writes a
 * call text to the session's command channel. connectCommands and connectMenuCommands route button
 * clicks, menu triggers, an application-wide key filter and a header click into runCommand; the
 * header click toggles fktPerFormSkalieren, which keeps its factors and the unscaled geometry and
 * fonts as dynamic properties on the widgets.
 */
#include "personnel/record/commands.h"

#include "common/modules.h"
#include "common/protokoll/servicewindows.h"
#include "common/session.h"
#include "common/suchen/suchen.h"
#include "common/waiting.h"
#include "personnel/accounts/profil.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/accounts/accountgrid.h"
#include "personnel/accounts/frmAusgListe.h"
#include "personnel/record/edit/frmPersFilWechsel.h"
#include "personnel/reports/bkarte.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/checklist.h"
#include "personnel/reports/kkliste.h"
#include "personnel/reports/personexport.h"
#include "personnel/reports/personsheets.h"
#include "personnel/reports/perslisten.h"
#include "personnel/reports/unfanz.h"
#include "personnel/reports/umgruppierung.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/reports/contract.h"
#include "personnel/reports/gunt.h"
#include "personnel/reports/vorsorgekartei.h"
#include "personnel/reports/einauslisten.h"
#include "personnel/reports/einsatzlisten.h"
#include "personnel/reports/arbbesch.h"
#include "platform/variant.h"
#include "services/zypdf/clsZyPDF.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zy::personal {

namespace {

// The window name given to the error handler and to the waiting-list check in runCommand.
const QString kWindow = QStringLiteral("frmPersonal");

// A field's text as a number of a host call text. The host parses the call text, so
// nothing of a field but a plain whole number may reach it.
bool isPlainNumber(const QString &text)
{
    // Surrounding spaces are allowed, so " 0042 " is accepted and read as "0042".
    const QString t = text.trimmed();
    // At most ten digits keeps the value far inside the range of toLongLong below; an empty field
    // is not a number.
    if (t.isEmpty() || t.size() > 10)
        return false;
    // Only ASCII 0 to 9 pass: a sign, an inner space, a decimal point or a digit of another script
    // rejects the whole text.
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString plainNumber(const QString &text)
{
    // Re-printing the parsed value drops leading zeros ("0042" gives "42"); any text that fails
    // the check becomes "0", for example "12a".
    return isPlainNumber(text) ? QString::number(text.trimmed().toLongLong()) : QStringLiteral("0");
}

// Start failures of an outside program are the window's failure.
template <class F> void guarded(F &&start)
{
    // Only std::exception is caught and reported through the error handler under this window's
    // name; any other thrown type leaves the function.
    try {
        start();
    } catch (const std::exception &) {
        fktAllErrorHandler(kWindow, QString(), 0);
    }
}

// Has the routine signature so the F1 row can hold it directly; the person is not used.
void showManual(frmPersonal *, const PersonKey &)
{
    // The manual's folder is the directory held in session value 12; the file name is fixed.
    const QString manual = QDir(vb::toString(session().psyValue(12)))
                               .filePath(QStringLiteral("DOKUMENTATION/TESKZYLEXIKON.PDF"));
    // A missing manual does nothing and shows no message.
    if (QFileInfo(manual).isFile())
        clsZyPDF().fktShowPDF2(manual);
}

// Fields of each row, in order: command name, act, text, hide, routine, host text. The list is a
// function-local static built on first use, so the row addresses stored by findCommand stay valid
// for the program's lifetime.
const QList<CommandRow> &table()
{
    using A = CommandAct;
    static const QList<CommandRow> rows{
        // The button bar.
        {"ctlComButton_0", A::Routine, "fktPerHistNeu(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerHistNeu(k.persnr, k.fil); }},
        {"ctlComButton_1", A::Routine, "fktAllSuchenOpen(\"Personal\")", false,
         [](frmPersonal *, const PersonKey &) { fktAllSuchenOpen(QStringLiteral("Personal")); }},
        {"ctlComButton_2", A::Routine, "fktPerZuPersonalnummer(frmPersonal)", false,
         [](frmPersonal *f, const PersonKey &) { fktPerZuPersonalnummer(f); }},
        {"ctlComButton_3", A::Routine, "fktPerDruckenAV(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerDruckenAV(k.persnr, k.fil); }},
        {"ctlComButton_4", A::Routine, "fktPerStatusOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerStatusOpen(k.persnr, k.fil); }},
        {"ctlComButton_5", A::Routine, "fktPerDruckenSteckbrief(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerDruckenSteckbrief(k.persnr, k.fil); }},
        {"ctlComButton_6", A::Routine, "fktPerProfOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerProfOpen(k.persnr, k.fil); }},
        {"ctlComButton_7", A::Routine, "fktPerUnfAnzOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerUnfAnzOpen(k.persnr, k.fil); }},
        {"ctlComButton_8", A::Routine, "fktPerABLaden(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerABLaden(k.persnr, k.fil); }},
        {"ctlComButton_9", A::Routine, "fktPerAusgOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerAusgOpen(k.persnr, k.fil); }},
        {"ctlComButton_10", A::Routine, "fktPerESpiegel(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerESpiegel(k.persnr, k.fil, 0); }},
        {"ctlComButton_11", A::Routine, "fktPerGUntOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerGUntOpen(k.persnr, k.fil); }},
        {"ctlComButton_12", A::Routine, "fktPerVorsK(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerVorsK(k.persnr, k.fil); }},
        {"ctlComButton_13", A::Host, nullptr, false, nullptr,
         [](const PersonKey &k) {
             // Both keys as plain numbers, or none.
             if (isPlainNumber(k.persnr) && isPlainNumber(k.fil))
                 return QStringLiteral("fktAllSerienbriefOpen(\"Personal\",%1,%2)")
                     .arg(plainNumber(k.persnr), plainNumber(k.fil));
             // Unlike the other person-dependent host rows, this one zeroes both keys when either
             // fails the check: persnr "17" with Fil "x" gives (0,0), not (17,0).
             return QStringLiteral("fktAllSerienbriefOpen(\"Personal\",0,0)");
         }},
        {"ctlComButton_14", A::Routine, "fktPerAbschlOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerAbschlOpen(k.persnr, k.fil); }},
        {"ctlComButton_15", A::Routine, "fktPerDruckenPersListe(1, 0)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(1, 0); }},
        {"ctlComButton_16", A::Routine, "fktPerHistListe(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerHistListe(k.persnr, k.fil); }},
        {"ctlComButton_17", A::Routine, "fktPerBKarte(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerBKarte(k.persnr, k.fil); }},
        {"ctlComButton_18", A::Routine, "fktPerB2Karte(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerB2Karte(k.persnr, k.fil); }},
        {"ctlComButton_19", A::Routine, "fktPerZKto(0, persnr, Fil, 1)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerZKto(0, k.persnr, k.fil, 1); }},
        {"ctlComButton_20", A::Routine, "fktPerDruckenZwischenbescheid(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerDruckenZwischenbescheid(k.persnr, k.fil); }},
        {"ctlComButton_21", A::Routine, "fktPerErlaubnisListe", false,
         [](frmPersonal *, const PersonKey &) { fktPerErlaubnisListe(); }},
        {"ctlComButton_22", A::Routine, "fktPerBewNehmen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerBewNehmen(k.persnr, k.fil); }},
        {"ctlComButton_23", A::Routine, "fktPerSpeichern(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerSpeichern(k.persnr, k.fil, 0); }},
        {"ctlComButton_24", A::Routine, "hide", false, [](frmPersonal *f, const PersonKey &) { f->hide(); }},
        {"ctlComButton_25", A::Routine, "fktPerTransponderOpen(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerTransponderOpen(k.persnr, k.fil); }},

        // Datei, Wechseln Zu...
        {"mnuDropMenuDatei/1", A::Host, "fktSrtBye(0)"},
        {"mnuDropMenuWechselnZu/1", A::Module, "Abrechnung", true},
        {"mnuDropMenuWechselnZu/2", A::Module, "Sonstige", true},
        {"mnuDropMenuWechselnZu/3", A::Module, "Aufträge", true},
        {"mnuDropMenuWechselnZu/4", A::Module, "Disposition", true},
        {"mnuDropMenuWechselnZu/5", A::Module, "frmAufVisual", true},
        {"mnuDropMenuWechselnZu/6", A::Module, "Kassenbuch", true},
        {"mnuDropMenuWechselnZu/7", A::Module, "Debitoren", true},
        {"mnuDropMenuWechselnZu/8", A::Module, "Personal", true},
        {"mnuDropMenuWechselnZu/9", A::Module, "Rechnungen2", true},
        {"mnuDropMenuWechselnZu/10", A::Module, "Stundenerfassung", true},
        {"mnuDropMenuWechselnZu/11", A::Module, "Disposition", true},
        {"mnuDropMenuWechselnZu/12", A::Module, "Termine", true},
        {"mnuDropMenuWechselnZu/13", A::Module, "Chefmenü", true},

        // Listen (items 1 to 8 are the sub-menus and the separator).
        {"mnuDropMenuListen/9", A::Host, "fktAbrAusgabeliste(Null,Null)"},
        {"mnuDropMenuListen/10", A::Routine, "fktPerStatusDrucken(0, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerStatusDrucken(0, k.fil); }},
        {"mnuDropMenuListen/11", A::Routine, "fktPerDruckenPersListe(0, 7)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 7); }},
        {"mnuDropMenuListen/12", A::Routine, "fktPerEinAusListe(Fil, 4, \"N\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 4, QStringLiteral("N")); }},
        {"mnuDropMenuListen/13", A::Routine, "fktPerEinAusListe(Fil, 5, \"N\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 5, QStringLiteral("N")); }},
        {"mnuDropMenuListen/14", A::Routine, "fktPerDruckenPersListe(1, 1)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(1, 1); }},
        {"mnuDropMenuListen/15", A::Routine, "fktPerDruckenPersListe(0, 1)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 1); }},
        {"mnuDropMenuListen/16", A::Routine, "fktPerDruckenPersListe(1, 0)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(1, 0); }},
        {"mnuDropMenuListen/17", A::Routine, "fktPerDruckenPersListe(0, 0)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 0); }},
        {"mnuDropMenuListen/18", A::Routine, "fktPerDruckenPersListe(1, 8)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(1, 8); }},
        {"mnuDropMenuListen/19", A::Routine, "fktPerDruckenPersListe(0, 8)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 8); }},
        {"mnuDropMenuListen/20", A::Routine, "fktPerAbschlagsliste(4)", false,
         [](frmPersonal *, const PersonKey &) { fktPerAbschlagsliste(4); }},
        {"mnuDropMenuListen/21", A::Routine, "fktPerAenderungsliste(Mandant)", false,
         [](frmPersonal *, const PersonKey &) { fktPerAenderungsliste(session().mandantNumber()); }},
        {"mnuDropMenuListen/22", A::Routine, "fktPerUmgruppierungsliste", false,
         [](frmPersonal *, const PersonKey &) { fktPerUmgruppierungsliste(); }},
        {"mnuDropMenuListen/23", A::Routine, "fktPerBGUnfAnzListe", false,
         [](frmPersonal *, const PersonKey &) { fktPerBGUnfAnzListe(); }},
        {"mnuDropMenuListen/24", A::Routine, "fktPerZKto(0, persnr, Fil, 1)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerZKto(0, k.persnr, k.fil, 1); }},
        {"mnuDropMenuListen/25", A::Routine, "fktPerZKtoListe", false,
         [](frmPersonal *, const PersonKey &) { fktPerZKtoListe(); }},
        {"mnuDropMenuListenAbschlag/1", A::Routine, "fktPerAbschlagsliste(2)", false,
         [](frmPersonal *, const PersonKey &) { fktPerAbschlagsliste(2); }},
        {"mnuDropMenuListenAbschlag/2", A::Routine, "fktPerAbschlagsliste(1)", false,
         [](frmPersonal *, const PersonKey &) { fktPerAbschlagsliste(1); }},
        {"mnuDropMenuListenAbschlag/3", A::Routine, "fktPerAbschlagsliste(0)", false,
         [](frmPersonal *, const PersonKey &) { fktPerAbschlagsliste(0); }},
        {"mnuDropMenuListenEinsatz/1", A::Routine, "fktPerESpiegel(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerESpiegel(k.persnr, k.fil, 0); }},
        {"mnuDropMenuListenEinsatz/2", A::Routine, "fktPerESpiegel(persnr, Fil, 1)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerESpiegel(k.persnr, k.fil, 1); }},
        {"mnuDropMenuListenEinsatz/3", A::Routine, "fktPerESpiegel(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerESpiegel(k.persnr, k.fil, 0); }},
        {"mnuDropMenuListenEinsatz/4", A::Routine, "fktPerVorsK(persnr, Fil)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerVorsK(k.persnr, k.fil); }},
        {"mnuDropMenuListenEinAus/1", A::Routine, "fktPerEinAusListe(Fil, 1, \"N\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 1, QStringLiteral("N")); }},
        {"mnuDropMenuListenEinAus/2", A::Routine, "fktPerEinAusListe(Fil, 1, \"P\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 1, QStringLiteral("P")); }},
        {"mnuDropMenuListenEinAus/3", A::Routine, "fktPerEinAusListe(Fil, 0, \"N\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 0, QStringLiteral("N")); }},
        {"mnuDropMenuListenEinAus/4", A::Routine, "fktPerEinAusListe(Fil, 0, \"P\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 0, QStringLiteral("P")); }},
        {"mnuDropMenuListenEinAus/5", A::Routine, "fktPerEinAusListe(Fil, 3, \"N\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 3, QStringLiteral("N")); }},
        {"mnuDropMenuListenEinAus/6", A::Routine, "fktPerEinAusListe(Fil, 3, \"P\")", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinAusListe(k.fil, 3, QStringLiteral("P")); }},
        {"mnuDropMenuListenKK/1", A::Routine, "fktPerKKListe(Fil, 2)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerKKListe(k.fil, 2); }},
        {"mnuDropMenuListenKK/2", A::Routine, "fktPerKKListe(Fil, 3)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerKKListe(k.fil, 3); }},
        {"mnuDropMenuListenKK/3", A::Routine, "fktPerKKListe(Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerKKListe(k.fil, 0); }},
        {"mnuDropMenuListenStunden/1", A::Host, "fktAbrLohnartenliste(0,0)"},
        {"mnuDropMenuListenStunden/2", A::Host, nullptr, false, nullptr,
         [](const PersonKey &k) {
             // Each key is checked on its own: persnr "17" with an empty Fil gives
             // fktAbrLohnartenliste(17,0).
             return QStringLiteral("fktAbrLohnartenliste(%1,%2)").arg(plainNumber(k.persnr), plainNumber(k.fil));
         }},
        {"mnuDropMenuListenStunden/3", A::Host, nullptr, false, nullptr,
         [](const PersonKey &k) {
             // Only the personnel number goes into the call, as its last argument; a non-numeric
             // one becomes 0.
             return QStringLiteral("fktAbrAbrechnungsliste(\"S\",0,0,0,0,0,%1)").arg(plainNumber(k.persnr));
         }},
        {"mnuDropMenuListenPGS/1", A::Routine, "fktPerDruckenPersListe(0, 6)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 6); }},
        {"mnuDropMenuListenPGS/2", A::Routine, "fktPerDruckenPersListe(0, 4)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 4); }},
        {"mnuDropMenuListenPGS/3", A::Routine, "fktPerDruckenPersListe(0, 5)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 5); }},
        {"mnuDropMenuListenPGS/4", A::Routine, "fktPerDruckenPersListe(1, 2)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(1, 2); }},
        {"mnuDropMenuListenPGS/5", A::Routine, "fktPerDruckenPersListe(0, 2)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 2); }},
        {"mnuDropMenuListenPGS/6", A::Routine, "fktPerDruckenPersListe(0, 3)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 3); }},
        {"mnuDropMenuListenPGS/7", A::Routine, "fktPerDruckenPersListe(0, 9)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 9); }},
        {"mnuDropMenuListenPGS/8", A::Routine, "fktPerDruckenPersListe(0, 10)", false,
         [](frmPersonal *, const PersonKey &) { fktPerDruckenPersListe(0, 10); }},
        {"mnuDropMenuListenVMA/1", A::Routine, "fktPerEinsatzliste(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinsatzliste(k.persnr, k.fil, 0); }},
        {"mnuDropMenuListenVMA/2", A::Routine, "fktPerEinsatzliste(persnr, Fil, 1)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinsatzliste(k.persnr, k.fil, 1); }},
        {"mnuDropMenuListenVMA/3", A::Routine, "fktPerEinsatzliste(persnr, Fil, 2)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinsatzliste(k.persnr, k.fil, 2); }},
        {"mnuDropMenuListenVMA/4", A::Routine, "fktPerEinsatzliste(persnr, Fil, 3)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerEinsatzliste(k.persnr, k.fil, 3); }},

        // Extras, Hilfe.
        {"mnuDropMenuExtras/1", A::Routine, "fktPerDispokarte(persnr, Fil, 0)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerDispokarte(k.persnr, k.fil, 0); }},
        {"mnuDropMenuExtras/2", A::Routine, "fktPerExport", false,
         [](frmPersonal *, const PersonKey &) { fktPerExport(); }},
        {"mnuDropMenuExtras/3", A::Routine, "fktPerHistLöschen(PHistID, SN)", false,
         [](frmPersonal *f, const PersonKey &) { deleteChosenHistoryEntry(f); }},
        {"mnuDropMenuExtras/4", A::Host, "fktAllOpen(\"frmPersAngebote\")"},
        {"mnuDropMenuExtras/5", A::Routine, "fktPerKonsistenz", false,
         [](frmPersonal *, const PersonKey &) { fktPerKonsistenz(); }},
        {"mnuDropMenuExtras/6", A::Routine, "fktPerDispokarte(persnr, Fil, 1)", false,
         [](frmPersonal *, const PersonKey &k) { fktPerDispokarte(k.persnr, k.fil, 1); }},
        {"mnuDropMenuExtras/7", A::Routine, "frmPersFilWechsel", false,
         [](frmPersonal *f, const PersonKey &) { openFilWechsel(f); }},
        {"mnuDropMenuExtras/8", A::Host, nullptr, false, nullptr,
         [](const PersonKey &k) {
             // Only the personnel number is passed, as the third argument; a non-numeric one
             // becomes 0.
             return QStringLiteral("fktAbrPersonalSync(0,0,%1,0)").arg(plainNumber(k.persnr));
         }},
        {"mnuDropMenuHilfe/1", A::Routine, "fktAllHelp(\"PERS\")", false,
         [](frmPersonal *, const PersonKey &) { fktAllHelp(QStringLiteral("PERS")); }},
        {"mnuDropMenuHilfe/2", A::Routine, "fktAllEXEC(\"teamviewer\")", false,
         [](frmPersonal *, const PersonKey &) { guarded([] { fktAllEXEC(QStringLiteral("teamviewer")); }); }},

        // Function keys; "Shift+" stands for Shift, Ctrl or Alt held.
        {"F1", A::Routine, "clsZyPDF.fktShowPDF2(TESKZYLEXIKON.PDF)", false, showManual},
        {"F2", A::Routine, "frmBlackScreen", false,
         [](frmPersonal *, const PersonKey &) {
             // One shared instance: F2 shows it and brings it to the front rather than creating a
             // new one.
             frmBlackScreen *w = frmBlackScreen::instance();
             w->show();
             w->raise();
         }},
        {"Shift+F2", A::Module, "Chefmenü", true},
        {"F3", A::Routine, "maximise", false, [](frmPersonal *f, const PersonKey &) { f->showMaximized(); }},
        {"Shift+F3", A::Routine, "fktAllEXEC(\"zyconfig\")", false,
         [](frmPersonal *, const PersonKey &) { guarded([] { fktAllEXEC(QStringLiteral("zyconfig")); }); }},
        {"F4", A::Routine, "minimise", false, [](frmPersonal *f, const PersonKey &) { f->showMinimized(); }},
        {"Shift+F4", A::Routine, "fktAllISQL", false,
         [](frmPersonal *, const PersonKey &) { guarded([] { fktAllISQL(); }); }},
        {"F5", A::Module, "Personal", true},
        {"Shift+F5", A::Module, "Sonstige", true},
        {"F6", A::Module, "Debitoren", true},
        {"F7", A::Module, "Aufträge", true},
        {"Shift+F7", A::Module, "Disposition", true},
        {"F8", A::Module, "Stundenerfassung", true},
        {"F9", A::Module, "Kassenbuch", true},
        {"F10", A::Module, "Rechnungen2", true},
        {"Shift+F10", A::Module, "Abrechnung", true},
        {"F11", A::Module, "Termine", true},
        {"F12", A::Module, "frmAufVisual", true},
    };
    // Module rows all carry hide = true; host rows carry false, so the window stays open behind
    // them.
    return rows;
}

// The keys are read when a command runs, not when it is connected, so a command always acts on the
// person currently shown.
PersonKey keyOf(frmPersonal *form) { return {textOf(form, "persnr"), textOf(form, "Fil")}; }

// Keys reach the window before any of its controls; Enter may move on as Tab does.
class KeyFilter : public QObject {
public:
    // Parented to the form, so the filter lives as long as the window does.
    explicit KeyFilter(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, so every object's events pass through here; only key
        // presses on widgets whose top-level window is this form are handled, the rest go on
        // unchanged.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_form)
            return false;
        auto *e = static_cast<QKeyEvent *>(event);
        // Every F1 to F12 press is consumed, even when the table has no row for it; runCommand
        // then does nothing. Ctrl+F5 becomes "Shift+F5".
        if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
            runCommand(m_form, keyCommand(e->key(), int(e->modifiers())));
            return true;
        }
        // Enter acts as Tab only when session value 194 is "J"; otherwise it reaches the control
        // as usual.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && vb::toString(session().psyValue(194)) == QLatin1String("J")) {
            // The substitute Tab goes synchronously to the same widget and passes this filter
            // again, but it is neither an F key nor Enter, so it is not handled twice.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        return false;
    }

private:
    frmPersonal *m_form;
};

// The filter returns false, so the label still receives the click; scaling starts on a left-button
// release, not on the press.
class HeaderClick : public QObject {
public:
    explicit HeaderClick(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            headerClicked(m_form);
        return false;
    }

private:
    frmPersonal *m_form;
};

// A single value shared by every window; empty means the window's own screen is measured.
std::optional<QSize> &screenOverride()
{
    static std::optional<QSize> size;
    return size;
}

// Scale state of a window, against its unscaled geometry and fonts.
const char *const kScaleX = "ZyScaleX";
const char *const kScaleY = "ZyScaleY";
const char *const kScaleFont = "ZyScaleFont";
// The window's position and size, taken while unscaled; every later geometry is computed from it.
const char *const kBaseGeometry = "ZyBaseGeometry";
const char *const kBaseFont = "ZyBaseFont"; // on each control: point size (> 0) or -pixel size
// Whether the header click last scaled up; it is kept apart from the factors and flips on each
// click.
const char *const kScaled = "ZyEnlarged";

// A missing property means factor 1.0, the unscaled state.
double factor(const QWidget *w, const char *name)
{
    const QVariant v = w->property(name);
    return v.isValid() ? v.toDouble() : 1.0;
}

// A product of factors that came back to 1 is 1 exactly.
double settle(double f) { return std::abs(f - 1.0) < 1e-9 ? 1.0 : f; }

} // namespace

// Hands out the same static list findCommand indexes, so callers see the same row addresses.
const QList<CommandRow> &commandTable() { return table(); }

const CommandRow *findCommand(const QString &command)
{
    // Built once on first lookup. If two rows shared a name, QHash::insert would keep the later
    // row.
    static const QHash<QString, const CommandRow *> byName = [] {
        QHash<QString, const CommandRow *> out;
        for (const CommandRow &r : table())
            out.insert(QString::fromUtf8(r.command), &r);
        return out;
    }();
    // An unknown name yields a null pointer, which every caller checks.
    return byName.value(command);
}

// Module rows always become fktAllOpen of the module, e.g. "mnuDropMenuWechselnZu/1" gives
// fktAllOpen("Abrechnung"). A person-dependent text function wins over the fixed text. For a
// Routine row the result is only the descriptive text.
QString hostCallText(const CommandRow &row, const PersonKey &key)
{
    if (row.act == CommandAct::Module)
        return QStringLiteral("fktAllOpen(\"%1\")").arg(QString::fromUtf8(row.text));
    if (row.hostText)
        return row.hostText(key);
    return QString::fromUtf8(row.text);
}

// Anything outside F1 to F12 returns an empty name, which findCommand does not know.
QString keyCommand(int key, int modifiers)
{
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return QString();
    // Qt numbers F1 to F12 consecutively, so Qt::Key_F7 gives "F7".
    const QString name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Shift, Ctrl and Alt all map to the one "Shift+" name; Meta alone does not.
    const bool held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return held ? QStringLiteral("Shift+") + name : name;
}

// Uses the fields' texts at the moment of the call.
void runCommand(frmPersonal *form, const QString &command) { runCommand(form, command, keyOf(form)); }

void runCommand(frmPersonal *form, const QString &command, const PersonKey &key)
{
    // Rows marked Waiting and commands the waiting list names for this window are both ignored
    // silently.
    const CommandRow *row = findCommand(command);
    if (!row || row->act == CommandAct::Waiting || isWaiting(kWindow, command))
        return;
    if (row->act == CommandAct::Routine) {
        // The scope object is never used by name, so only its construction before the routine and
        // its destruction after it have an effect.
        const ActionScope action;
        // The form may be null for the list routines; rows whose routine uses the window need a
        // real one.
        row->routine(form, key);
        return;
    }
    // A request to the host: it is not waited for.
    if (row->hide && form)
        form->hide();
    SessionState &st = session();
    // Set before the request so it is in place when the request is read.
    st.focusBack = QStringLiteral("Personalmenü");
    // The call text is written as a function request and runCommand returns at once without
    // waiting for a result.
    st.command().write(CommandKind::Function, hostCallText(*row, key));
}

void connectMenuCommands(frmPersonal *form, QWidget *menu)
{
    // findChildren searches the whole tree; actions that open a sub-menu, have no Command property
    // or name no known row get no connection.
    for (QAction *a : menu->findChildren<QAction *>()) {
        const QString command = a->property("Command").toString();
        if (command.isEmpty() || a->menu() || !findCommand(command))
            continue;
        // The command name is copied into the slot; the form as context object drops the
        // connection when the window is destroyed.
        QObject::connect(a, &QAction::triggered, form, [form, command] { runCommand(form, command); });
    }
}

void connectCommands(frmPersonal *form)
{
    // Only buttons whose Command property names a row in the table are connected; others keep
    // their own handlers.
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        const QString command = b->property("Command").toString();
        if (!command.isEmpty() && findCommand(command))
            QObject::connect(b, &QAbstractButton::clicked, form, [form, command] { runCommand(form, command); });
    }
    // Filtering at application level lets function keys and Enter be handled before the focused
    // control sees them.
    qApp->installEventFilter(new KeyFilter(form));
    // A window without a header label gets no click-to-scale.
    if (QLabel *header = form->Überschrift())
        header->installEventFilter(new HeaderClick(form));
}

// Passing std::nullopt goes back to measuring the window's screen.
void setScalingScreenSize(std::optional<QSize> pixels) { screenOverride() = pixels; }

void headerClicked(frmPersonal *form)
{
    // An override that is empty or an invalid size falls back to the window's screen, then to the
    // primary screen, and finally to 1024 by 768.
    QSize screen = screenOverride().value_or(QSize());
    if (!screen.isValid()) {
        const QScreen *s = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        screen = s ? s->size() : QSize(1024, 768);
    }
    // On a 1920x1080 screen the first click scales by 1.875 and 1.40625; the next click scales by
    // 1024/1920 and 768/1080, bringing the geometry factors back to 1.
    const bool enlarged = form->property(kScaled).toBool();
    double x;
    double y;
    if (enlarged) {
        x = 1024.0 / screen.width();
        y = 768.0 / screen.height();
    } else {
        x = screen.width() / 1024.0;
        y = screen.height() / 768.0;
    }
    // The flag is stored on the form, so it survives hiding and reopening the window.
    form->setProperty(kScaled, !enlarged);
    fktPerFormSkalieren(x, y, form);
}

// The layouts place and size the controls, so only the window's geometry and the fonts
// are scaled; the controls of hidden tab pages keep no offset of their own to scale.
void fktPerFormSkalieren(double x, double y, QWidget *window)
{
    // Rejects a null window and zero, negative, NaN or infinite factors; NaN fails the x > 0 test.
    if (!window || !(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y))
        return;
    // The factors built up by earlier calls, or 1.0 before any.
    double sx = factor(window, kScaleX);
    double sy = factor(window, kScaleY);
    double sf = factor(window, kScaleFont);
    // Taken once, before any change, and used for both the base pass and the scaling pass.
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    // Unscaled now: what the window looks like is the base to scale from.
    if (sx == 1.0 && sy == 1.0 && sf == 1.0) {
        // The base is taken only while all three factors are exactly 1, so a later call never
        // overwrites it with scaled values.
        window->setProperty(kBaseGeometry, QRect(window->pos(), window->size()));
        for (QWidget *c : controls) {
            const QFont f = c->font();
            // pointSizeF is not positive when the font was set in pixels, so pixel sizes are
            // stored negative; 12 px is kept as -12.
            c->setProperty(kBaseFont, f.pointSizeF() > 0 ? f.pointSizeF() : -double(f.pixelSize()));
        }
    }
    // Factors multiply, so 1.875 followed by 1024/1920 gives 1 within rounding, which settle makes
    // exact.
    sx = settle(sx * x);
    sy = settle(sy * y);
    // Fonts follow the mean of both steps: 1.875 and 1.40625 give 1.640625.
    sf = settle(sf * (x + y) / 2.0);
    window->setProperty(kScaleX, sx);
    window->setProperty(kScaleY, sy);
    window->setProperty(kScaleFont, sf);

    for (QWidget *c : controls) {
        QVariant base = c->property(kBaseFont);
        // A control without a base font was created since the base was taken, so its current size
        // already includes the earlier factor. That earlier factor is sf divided by this step's
        // mean: with 1.5 before and 1.2 now, sf is 1.8 and a 12 pt font gives a base of 12 / 1.5 =
        // 8.
        if (!base.isValid()) {
            // Created since the base was taken: its size now is the scaled one.
            const QFont f = c->font();
            const double now = f.pointSizeF() > 0 ? f.pointSizeF() : -double(f.pixelSize());
            base = now / (sf / ((x + y) / 2.0));
            c->setProperty(kBaseFont, base);
        }
        // A base of 0 leaves the font as it is.
        const double size = base.toDouble();
        QFont f = c->font();
        if (size > 0)
            f.setPointSizeF(sf == 1.0 ? size : size * sf);
        else if (size < 0)
            f.setPixelSize(std::max(1, int(std::lround(sf == 1.0 ? -size : -size * sf))));
        c->setFont(f);
    }
    // If no base geometry was ever stored, toRect returns an empty rectangle.
    const QRect base = window->property(kBaseGeometry).toRect();
    // At factor 1 the stored rectangle is restored as is, so rounding never drifts the window
    // after a round trip.
    if (sx == 1.0 && sy == 1.0) {
        window->move(base.topLeft());
        window->resize(base.size());
    } else {
        // A base of (100,50) and 800x600 at 1.875 and 1.40625 gives position (188,70) and size
        // 1500x844; lround rounds halves away from zero.
        window->move(int(std::lround(base.x() * sx)), int(std::lround(base.y() * sy)));
        window->resize(int(std::lround(base.width() * sx)), int(std::lround(base.height() * sy)));
    }
}

} // namespace zy::personal
