/*
 * Gives the personnel window its per-field behaviour: connectFieldRules creates one FieldRules
 * event filter, parented to the window, and installs it on the bound fields, the Tab-jump fields
 * and the window itself. It also wires the date pickers, the code lists and the buttons. On
 * focus-in the filter records what geb and ein showed and which exit date was shown. On focus-out
 * it schedules left(), which empties a date the clerk erased, runs that field's rule by name and,
 * when Tab moved on, jumps to another page or saves. The state shared between calls is the
 * filter's cleared-date flag, the last corrected exit date, how aus lost the focus, and the
 * heldOnEntry property on geb and ein.
 */
#include "personnel/record/fieldrules.h"

#include "common/forms/formframework.h"
#include "common/forms/periods.h"
#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "personnel/accounts/urlkorr.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/leaving.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace zy::personal {

namespace {

using widgets::ZyComboBox;
using widgets::ZyDatePicker;
using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

// True only for a Yes answer to a Yes/No prompt; preselected decides which button is the default,
// so most checks here default to No.
bool yes(const QString &text, MsgIcon icon, MsgResult preselected)
{
    return Prompt::message(text, icon, MsgButtons::YesNo, Prompt::standardTitle(), preselected) == MsgResult::Yes;
}

// A date as the window writes one ("15.06.1980", also "15.6.80"); invalid otherwise.
QDate readDate(const QString &text) { return typedDate(text).value_or(QDate()); }

// The date a picker holds; invalid when it holds none: empty, or a text that is no date
// (refusedDate tells the two apart).
QDate pickerDate(frmPersonal *form, const char *name)
{
    // Only a reading that is a day yields a date; a missing picker or any other reading gives an
    // invalid QDate.
    auto *picker = form->control<ZyDatePicker>(u(name));
    const DateReading read = picker ? picker->currentDate() : DateReading();
    return read.isDay() ? *read.day() : QDate();
}

// False when the picker is missing, so callers go on as for a valid or empty date.
bool refusedDate(frmPersonal *form, const char *name)
{
    auto *picker = form->control<ZyDatePicker>(u(name));
    return picker && picker->currentDate().isRefused();
}

// Null when the window has no text box of that name; callers check before use.
ZyTextBox *box(frmPersonal *form, const char *name) { return form->control<ZyTextBox>(u(name)); }

// --- the Tab jumps ---------------------------------------------------------------------

struct Jump {
    // The field whose leaving by Tab or Backtab triggers the jump.
    const char *field;
    // The number handed to form->tabSet to get the tab widget.
    int tabSet;
    int page; // from 1
    // The control that takes the focus once the page is shown.
    const char *focus;
};

// Leaving email by Tab, for instance, shows index 1 (page 2) of tab set 2 and focuses adrbei2;
// fields not listed here never jump.
const Jump kJumps[] = {
    {"tber", 2, 1, "adrbei"},          {"email", 2, 2, "adrbei2"},       {"email2", 1, 1, "ein"},
    {"Befristet", 1, 2, "BefristetBis"}, {"BefGrund", 1, 3, "vorher_als"}, {"vorher_als", 1, 4, "KndGrund"},
    {"kst", 3, 1, "beruf1"},           {"BesMerkm", 3, 2, "urlanspr"},   {"MAleist23", 3, 3, "rv_nr"},
    {"PGS", 3, 4, "ausz"},             {"AbschlD4", 3, 5, "sachen"},     {"sachen", 3, 6, "AZKtoJN"},
    {"TransponderNr", 3, 7, "MAleist01"}, {"MAleist03", 3, 8, "VWLListe"}, {"vwl_ab2", 3, 9, "fa"},
    {"Gleitzone", 3, 10, "auferl"},    {"pass", 3, 11, "Dokument1"},     {"GKarte", 3, 12, "BehGrad"},
};

// Linear search by name; a missing tab widget or target is skipped on its own, so the page can
// change without the focus moving.
void jump(frmPersonal *form, const QString &field)
{
    for (const Jump &j : kJumps) {
        if (field != QLatin1String(j.field))
            continue;
        if (QTabWidget *tabs = form->tabSet(j.tabSet))
            tabs->setCurrentIndex(j.page - 1);
        if (QWidget *target = form->control(u(j.focus)))
            target->setFocus(Qt::TabFocusReason);
        // Only the first matching row is used.
        return;
    }
}

// --- rule 5: pension insurance number ----------------------------------------------------

void pensionNumberLeft(frmPersonal *form)
{
    // A window without rv_nr, or an empty number, gets no check at all.
    ZyTextBox *field = box(form, "rv_nr");
    if (!field)
        return;
    const QString typed = field->text();
    if (typed.isEmpty())
        return;
    const QString retry = u("Trotzdem übernehmen?");
    QString result = typed;
    // With 12 characters, only the case of position 9 is corrected; every comparison below still
    // reads the typed text, not result.
    if (typed.size() == 12) {
        const ushort ninth = typed.at(8).unicode();
        // 97 to 122 is the ASCII range a to z, so a lowercase letter at position 9 becomes
        // uppercase, as in "12150680m123" to "12150680M123".
        if (ninth >= 97 && ninth <= 122)
            result[8] = typed.at(8).toUpper();
    } else if (!yes(u("Versicherungsnummer ungültig: Immer 12 Stellen!") + kCr + retry, MsgIcon::Warning,
                    MsgResult::No)) {
        // A No to the length warning empties the field, but the birth date comparisons below still
        // run.
        result.clear();
    }
    // A missing geb field reads as an empty text, which ends the check after the length rule.
    const QDate birth = readDate(box(form, "geb") ? box(form, "geb")->text() : QString());
    if (!birth.isValid()) {
        field->setText(result);
        return;
    }
    // For a birth on 15 June of a year ending in 80, the typed "12150680M123" carries "15" at
    // positions 3-4, "06" at 5-6 and "80" at 7-8, and passes all three checks.
    if (typed.mid(6, 2) != QString::number(birth.year()).right(2)
        && !yes(u("Versicherungsnummer ungültig: Stellen 7-8 müssen dem Geburtsdatum (letze 2 Stellen der "
                  "Jahreszahl) entsprechen!")
                    + retry,
                MsgIcon::Warning, MsgResult::No))
        result.clear();
    // A month mismatch settles the field on its own and returns, so the day comparison is not
    // asked as well.
    if (typed.mid(4, 2) != birth.toString(QStringLiteral("MM"))) {
        const bool keep = yes(u("Versicherungsnummer ungültig: Stellen 5-6 müssen dem Geburtsdatum (Monat) entsprechen!")
                                  + retry,
                              MsgIcon::Warning, MsgResult::No);
        field->setText(keep ? typed : QString());
        return;
    }
    if (typed.mid(2, 2) != birth.toString(QStringLiteral("dd"))
        && !yes(u("Versicherungsnummer ungültig: Stellen 3-4 müssen dem Geburtsdatum (Tag) entsprechen!") + retry,
                MsgIcon::Warning, MsgResult::No))
        result.clear();
    field->setText(result);
}

// --- rules 6 and 7: birth and entry --------------------------------------------------------

// The age at entry; a birthday on 29 February counts as 1 March in other years.
int ageAtEntry(const QDate &birth, const QDate &entry)
{
    // Born on 29 February and entering on 28 February of a common year 18 years later: the
    // birthday 29 February is invalid, becomes 1 March, lies after the entry, and the age is 17;
    // entering on 1 March gives 18.
    int age = entry.year() - birth.year();
    QDate birthday(entry.year(), birth.month(), birth.day());
    if (!birthday.isValid())
        birthday = QDate(entry.year(), 3, 1);
    if (birthday > entry)
        --age;
    return age;
}

// What the birth or entry date field held when the clerk entered it: a declined date
// shows it again, so that the next save does not erase the stored one.
const char *const kHeldOnEntry = "heldOnEntry";

// A picker gives its day or an invalid QDate, a text box its text, and any other widget an invalid
// QVariant.
QVariant shownValue(QWidget *field)
{
    if (auto *picker = qobject_cast<ZyDatePicker *>(field)) {
        const DateReading reading = picker->currentDate();
        return reading.isDay() ? *reading.day() : QDate();
    }
    if (auto *text = qobject_cast<ZyTextBox *>(field))
        return text->text();
    return {};
}

// A field that was never entered has no property; it then gets an invalid date or an empty text.
void showHeldAgain(frmPersonal *form, const char *name)
{
    QWidget *field = form->control(u(name));
    const QVariant held = field ? field->property(kHeldOnEntry) : QVariant();
    if (auto *picker = qobject_cast<ZyDatePicker *>(field))
        picker->setCurrentDate(held.toDate());
    else if (auto *text = qobject_cast<ZyTextBox *>(field))
        text->setText(held.toString());
}

// True when the date stays: no question, or the user accepted the young age. A birth
// date after the entry is no age: it is refused, naming both fields.
bool acceptAge(frmPersonal *form, const char *accept)
{
    // Birth is read from the text box geb, entry from the picker ein; with either unreadable
    // nothing is asked.
    const QDate birth = readDate(box(form, "geb") ? box(form, "geb")->text() : QString());
    const QDate entry = pickerDate(form, "ein");
    if (!birth.isValid() || !entry.isValid())
        return true;
    // The table and the two column names, with the captions shown to the clerk, go to
    // acceptPeriod, whose answer decides.
    if (birth > entry)
        return acceptPeriod(Period{QStringLiteral("Zy.tblPers"), QStringLiteral("geb"), QStringLiteral("ein"),
                                   widgets::fieldCaption(box(form, "geb")),
                                   widgets::fieldCaption(form->control(QStringLiteral("ein")))},
                            birth, entry);
    const int age = ageAtEntry(birth, entry);
    // Adults pass silently; only an age below 18 is asked about, with No as the default.
    if (age >= 18)
        return true;
    return yes(u("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst %1 Jahre alt.").arg(age) + kCr + u(accept),
               MsgIcon::Warning, MsgResult::No);
}

// Runs on leaving geb; a declined birth date puts back what geb showed on entry.
void birthLeft(frmPersonal *form)
{
    if (!acceptAge(form, "Wollen Sie das Geburtsdatum übernehmen?"))
        showHeldAgain(form, "geb");
    // etinStep runs only when the window shows a numeric persnr, and it runs whether or not the
    // date was kept.
    if (vb::isNumeric(textOf(form, "persnr")))
        etinStep(form);
}

// The end of probation: settings row 176 months (6 when it is no number) after entry,
// less one day; nullopt when none is computed.
std::optional<QDate> probationEnd(const QDate &entry)
{
    // A numeric row is taken as it stands, so a row of 0 or less turns off the default and gives
    // nullopt.
    const QVariant row = session().psyValue(176);
    const int months = vb::isNumeric(row) ? vb::toLong(row) : 6;
    if (!entry.isValid() || months <= 0)
        return std::nullopt;
    // Six months from an entry on 15 January gives 15 July, less a day 14 July; addMonths clamps
    // to the month's end, so an entry on 31 August gives the last day of February, less a day.
    return entry.addMonths(months).addDays(-1);
}

void entryLeft(frmPersonal *form)
{
    try {
        // The age check runs first, so the probation end is computed from the entry date that
        // stays.
        if (!acceptAge(form, "Wollen Sie das Eintrittsdatum übernehmen?"))
            showHeldAgain(form, "ein");
        const std::optional<QDate> end = probationEnd(pickerDate(form, "ein"));
        auto *probe = form->control<ZyDatePicker>(QStringLiteral("probe"));
        if (!end || !probe)
            return;
        // A text typed there that is no date is the clerk's: asked for as a date would be.
        const DateReading shown = probe->currentDate();
        // An empty probe is filled without asking; a different date asks, with Yes as the default,
        // and an equal one is left alone.
        if (shown.isEmpty())
            probe->setCurrentDate(*end);
        else if (!(shown == *end)
                 && yes(u("Soll das Ende der Probezeit mit %1 überschrieben werden?")
                            .arg(end->toString(QStringLiteral("dd.MM.yyyy"))),
                        MsgIcon::Warning, MsgResult::Yes))
            probe->setCurrentDate(*end);
    } catch (const std::exception &) {
        // The defaults of the entry date never interrupt the user.
    }
}

// --- rule 9: permits ------------------------------------------------------------------

const char *const kPermits[] = {"auferl", "arbeitserl", "pass", "BehBefr"};

// A permit holds a date, "U" or nothing.
bool permitTaken(const QString &text) { return text.isEmpty() || text == QLatin1String("U") || readDate(text).isValid(); }

// No empties nothing: the text is refused naming the field and stays for correcting, as
// in every date field, and the stored date stays until it is corrected.
void permitLeft(frmPersonal *form, const QString &name)
{
    // Runs for each name in kPermits; an empty text or "U" needs no correction.
    auto *field = form->control<ZyTextBox>(name);
    if (!field)
        return;
    const QString text = field->text();
    if (text.isEmpty() || text == QLatin1String("U"))
        return;
    const QDate date = readDate(text);
    // A readable date is rewritten as dd.MM.yyyy, so each permit shows its dates in one form.
    if (date.isValid())
        field->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    else if (yes(u("Unbefristet?"), MsgIcon::Question, MsgResult::No))
        field->setText(QStringLiteral("U"));
    else
        refuseDate(widgets::fieldCaption(field), text.trimmed());
}

// --- rules 10 to 12 -----------------------------------------------------------------------

void shareLeft(frmPersonal *form)
{
    // A share of 1 or less is read as a fraction and turned into a percentage: "0,75" becomes
    // "75".
    ZyTextBox *field = box(form, "BeschAnt");
    if (!field)
        return;
    const std::optional<double> typed = typedNumber(field->text());
    // A text that is no number, or one above 1, stays as typed; a second leaving of "75" changes
    // nothing, since 75 is above 1.
    if (!typed || *typed > 1)
        return;
    const double value = *typed;
    QLocale locale = germanLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // German digits without a group separator; 15 significant digits in 'g' form round off the
    // tail that binary arithmetic can leave on the product and drop trailing zeros.
    field->setText(locale.toString(value * 100, 'g', 15));
}

void nationalityLeft(frmPersonal *form)
{
    // Row -1 means nothing is chosen from the list, and both copied fields keep their text.
    auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("staat"));
    const int row = list ? list->listIndex() : -1;
    if (row < 0)
        return;
    // Columns 3 and 4 of the chosen row fill staat1 and staat_st.
    box(form, "staat1")->setText(list->listItemText(row, 3));
    box(form, "staat_st")->setText(list->listItemText(row, 4));
}

void postCodeLeft(frmPersonal *form, const char *postCode, const char *town)
{
    // A town already typed is kept; only an empty town is filled from the postcode.
    ZyTextBox *townField = box(form, town);
    if (townField && townField->text().isEmpty())
        townField->setText(fktAllOrtausPLZ(textOf(form, postCode)));
}

// Runs when wostd is left by Tab or Backtab.
void lastHeaderFieldLeft(frmPersonal *form)
{
    // A refused save keeps the focus on the record, where the clerk corrects the field.
    // A window that shows nobody has nothing to save here.
    if (personnel().loaded.date.isValid() && !fktPerSpeichern(textOf(form, "persnr"), textOf(form, "Fil"), 0))
        return;
    // The focus goes back to persnr_E after a successful save, or when no person is loaded.
    if (QWidget *entry = form->control(QStringLiteral("persnr_E")))
        entry->setFocus(Qt::OtherFocusReason);
}

// --- rule 8: the exit date ----------------------------------------------------------------

// The correction reads the stored record: it follows the click that left the field
// (a save, say).
void exitCommitted(frmPersonal *form, std::optional<QDate> &lastRun, Qt::FocusReason leftBy)
{
    // While fktPerPNrRunning reports true nothing is corrected, as in the focus hooks.
    if (fktPerPNrRunning())
        return;
    // A text that is no date is no exit: it is refused, not corrected for as none.
    if (refusedDate(form, "aus"))
        return;
    const QDate exit = pickerDate(form, "aus");
    // editingFinished and the calendar click can both report one date; the second finds it in
    // lastRun and does nothing. Focusing aus also sets lastRun, so leaving it unchanged runs
    // nothing.
    if (lastRun && *lastRun == exit)
        return;
    // An emptied exit is stored as an invalid date and compared the same way next time.
    lastRun = exit;
    // The person and the date as committed: the clicked command may show another.
    const QString persnr = textOf(form, "persnr"), fil = textOf(form, "Fil");
    // The values are copied into the lambda, which runs once the focus change has finished.
    widgets::runAfterLeaving(form, leftBy, [persnr, fil, exit] {
        // Without an exit date the correction runs for the current year with a null date.
        fktPerUrlKorr(persnr, fil, exit.isValid() ? exit.year() : Clock::today().year(),
                      exit.isValid() ? QVariant(exit) : vb::Null());
    });
}

// --- rule 13 and 15: the code lists ---------------------------------------------------------

// A code that is a whole number fitting 32 bits ("1,5" and "1e3" are none).
std::optional<qint32> wholeNumber(const QVariant &v)
{
    // The pattern allows one sign and digits only, so spaces inside, decimals and exponents fail.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!vb::hasValue(v))
        return std::nullopt;
    const QString text = v.toString().trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 n = text.toInt(&ok);
    // "3000000000" matches the pattern but overflows qint32, so toInt reports failure and nullopt
    // comes back.
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

// Describes one list that refill rebuilds from the database.
struct Refill {
    // Object name of the combo box to fill.
    const char *list;
    // Query whose rows give one code and one text each.
    const char *sql;
    int maxCodeLength; // 0: any
    bool codeFirst;    // the code is the first column, the text the second
    bool codeInText;   // the entry shows code, tab, text
};

// Bank codes come first and are shown before the name, giving two columns per row.
const Refill kBanks{"bank",
                    "SELECT DISTINCT blz, bank FROM Zy.tblPhist WHERE blz IS NOT NULL UNION SELECT DISTINCT blz, bank "
                    "FROM Zy.tblPers WHERE blz IS NOT NULL ORDER BY 2, 1;",
                    0, true, true};
// The tax office name comes first and the number second; only the name is shown.
const Refill kTaxOffices{"fa",
                         "SELECT DISTINCT fa AS Finanzamt, fa_nr AS Nummer FROM Zy.tblPers WHERE fa_nr IS NOT NULL "
                         "ORDER BY Finanzamt, Nummer;",
                         0, false, false};
// Municipality codes longer than 8 characters after trimming are left out.
const Refill kMunicipalities{"gemeinde",
                             "SELECT DISTINCT gemeinde, gem_nr FROM Zy.tblPers WHERE (gem_nr IS NOT NULL) ORDER BY "
                             "gemeinde, gem_nr;",
                             8, false, false};

// routine names the caller in the error report.
void refill(frmPersonal *form, const Refill &r, const char *routine)
{
    // A window without the list does nothing and runs no query.
    auto *list = form->control<ZyComboBox>(u(r.list));
    if (!list)
        return;
    const QString sql = QString::fromLatin1(r.sql);
    try {
        struct Entry {
            QString text;
            qint32 code;
        };
        QList<Entry> entries;
        {
            // The block ends the result's lifetime before the list is touched.
            db::Result rows = db::exec(session().ensureAdo(), sql);
            while (rows.next()) {
                const QVariant code = db::value(rows, r.codeFirst ? 0 : 1);
                const QVariant name = db::value(rows, r.codeFirst ? 1 : 0);
                const std::optional<qint32> n = wholeNumber(code);
                // A row whose code is no whole number, or is too long, is skipped without a
                // report.
                if (!n || (r.maxCodeLength > 0 && code.toString().trimmed().size() > r.maxCodeLength))
                    continue;
                const QString nameText = vb::hasValue(name) ? name.toString() : QString();
                // A bank row becomes "code<tab>name"; a null name gives an empty text, never
                // "null".
                entries.append({r.codeInText ? code.toString().trimmed() + QLatin1Char('\t') + nameText : nameText, *n});
            }
        }
        // The field keeps its text.
        const QString text = list->text();
        // The text is saved first because clearing the list can change what the field shows.
        list->clearList();
        for (const Entry &e : entries) {
            // One column per tab-separated part, each carrying the code as its value.
            const QStringList parts = e.text.split(QLatin1Char('\t'));
            // Every column of a row carries the same code, so reading the data of any column gives
            // it.
            list->addRow(parts, QVariantList(parts.size(), e.code));
        }
        list->setText(text);
    } catch (const std::exception &) {
        // A failed query or read is reported with the routine name and the SQL text, and the list
        // is left as it was.
        fktAllErrorHandler(u(routine), sql, 0);
    }
}

// Pairs each combo box with the text box that receives the chosen code.
const struct {
    const char *list;
    const char *code;
} kCodeFields[] = {{"bank", "blz"}, {"fa", "fa_nr"}, {"gemeinde", "gem_nr"}};

// --- help drops --------------------------------------------------------------------------

const QHash<QString, QString> &fieldTopics()
{
    // Built once, on the first call, and shared by later calls.
    static const QHash<QString, QString> topics = [] {
        QHash<QString, QString> t;
        const struct {
            const char *topic;
            std::initializer_list<const char *> fields;
        } table[] = {
            {"PERS_auferl", {"auferl", "arbeitserl", "pass"}},
            {"PERS_auslose_ab", {"auslose_ab"}},
            {"PERS_ausz", {"ausz", "bank", "blz", "IBAN", "SWIFT", "inhaber"}},
            {"PERS_AZKtoJN", {"AZKtoJN"}},
            {"PERS_BeschAnt", {"BeschAnt"}},
            {"PERS_ctlPHist", {"ctlPHist", "ctlComButton_0"}},
            {"PERS_ctlQKat", {"ctlQKat"}},
            {"PERS_ctlUrlNeuBer", {"ctlUrlNeuBer"}},
            {"PERS_ein", {"ein", "aus"}},
            {"PERS_gehalt", {"gehalt", "PGehalt"}},
            {"PERS_kk", {"kk"}},
            {"PERS_KndGrund", {"KndGrund"}},
            {"PERS_KSt", {"kst"}},
            {"PERS_kto_url", {"kto_url"}},
            {"PERS_LStKarte", {"LStKarte"}},
            {"PERS_probe", {"probe"}},
            {"PERS_std", {"std"}},
            {"PERS_stklasse", {"stklasse"}},
            {"PERS_SVMeldung", {"SVMeldung", "ctlSVMeldung"}},
            {"PERS_TransponderNr", {"TransponderNr"}},
            {"PERS_ttg", {"ttg"}},
            {"PERS_VWLListe", {"VWLListe"}},
            {"PERS_wostd", {"wostd"}},
            {"PERS_Suchen", {"ctlComButton_1"}},
            {"PERS_Neu", {"ctlComButton_2"}},
            {"PERS_Profil", {"ctlComButton_6"}},
            {"PERS_Unfallanzeige", {"ctlComButton_7"}},
            {"PERS_Arbeitsbescheinigung", {"ctlComButton_8"}},
            {"PERS_Ausgabeliste", {"ctlComButton_9"}},
            {"PERS_Gesundheitsuntersuchungen", {"ctlComButton_11"}},
            {"PERS_Abschläge", {"ctlComButton_14"}},
            {"PERS_Zeitkonto", {"ctlComButton_19"}},
        };
        // QHash::insert replaces a repeated name, so a later row would win.
        for (const auto &row : table)
            for (const char *field : row.fields)
                t.insert(u(field), u(row.topic));
        // Fields whose topic is their own name.
        for (const char *field : {"MAleist03", "MAleist05", "MAleist06", "TarBindung", "TarDD", "TarZulage",
                                  "TarZulageUP", "Url_erarb", "Url_gesetz", "urlanspr"})
            t.insert(u(field), QStringLiteral("PERS_") + u(field));
        return t;
    }();
    return topics;
}

const char *const kHelpButton = "ctlComHelp";

// Starts the drag that helpDropped later answers.
void startHelpDrag(QWidget *button)
{
    auto *data = new QMimeData;
    // The payload is the help button's name, which helpDropped compares with.
    data->setData(helpDragFormat(), QByteArray(kHelpButton));
    // QDrag takes over the mime data; the drag is parented to the button.
    auto *drag = new QDrag(button);
    drag->setMimeData(data);
    drag->setPixmap(button->grab());
    // exec blocks until the drop or cancel.
    drag->exec(Qt::CopyAction);
}

// --- the watcher of the fields -------------------------------------------------------------

const char *const kDatePickers[] = {"ein",          "probe",         "aus",           "GekAm",        "BefristetBis",
                                    "BefristetBis2", "BefristetBis3", "BefristetBis4", "BefristetBis5"};

// Parented to the window, so it is deleted along with it; one instance serves every watched
// widget.
class FieldRules : public QObject {
public:
    explicit FieldRules(frmPersonal *form) : QObject(form), m_form(form) {}

    // Only the clerk's edits count, and the last one: a date typed after the old one was
    // erased is not emptied when the field is left.
    void dateTextEdited(const QString &text) { m_dateCleared = text.isEmpty(); }
    // The exit date last corrected for, or the one shown when aus last got the focus.
    std::optional<QDate> lastExitRun;
    Qt::FocusReason exitLeftBy = Qt::OtherFocusReason; // how the exit date lost the focus

protected:
    // Returns true only for the help drag and drop on the window itself; every other event goes on
    // to the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // No rule reacts to focus changes while fktPerPNrRunning reports true.
            if (!fktPerPNrRunning())
                entered(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            // Recorded even while fktPerPNrRunning reports true, for the editingFinished handler
            // to pass on.
            if (watched->objectName() == QLatin1String("aus"))
                exitLeftBy = static_cast<QFocusEvent *>(event)->reason();
            if (!fktPerPNrRunning()) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                // Focus lost to another window or to a pop-up such as a calendar is no leaving, so
                // no rule runs.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    widgets::runLeaveRule(m_form, reason,
                                          [this, name = watched->objectName(), reason] { left(name, reason); });
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (watched == m_form) {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
                auto *drag = static_cast<QDragMoveEvent *>(event);
                if (drag->mimeData()->hasFormat(helpDragFormat())) {
                    drag->acceptProposedAction();
                    return true;
                }
            }
            break;
        case QEvent::Drop:
            if (watched == m_form) {
                auto *drop = static_cast<QDropEvent *>(event);
                // The drop is accepted whether or not a topic was found, so the drag ends here
                // either way.
                helpDropped(m_form, drop->position().toPoint(), drop->mimeData());
                drop->acceptProposedAction();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Called for every focus-in on a watched widget.
    void entered(QWidget *field, Qt::FocusReason reason)
    {
        const QString name = field->objectName();
        fktFeldMarkieren(true);
        // Back from a pop-up or another window the field holds what it held on entering,
        // unless a load has filled it anew meanwhile.
        if (name == QLatin1String("geb") || name == QLatin1String("ein"))
            if ((reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                || fktAllFormUntouched(field))
                field->setProperty(kHeldOnEntry, shownValue(field));
        // Entering ausz shows index 3, the fourth page, of tab set 3.
        if (name == QLatin1String("ausz"))
            m_form->tabSet(3)->setCurrentIndex(3);
        else if (name == QLatin1String("aus") && reason != Qt::PopupFocusReason)
            lastExitRun = pickerDate(m_form, "aus");
    }

    void left(const QString &name, Qt::FocusReason reason)
    {
        fktFeldMarkieren(false);
        // The flag belongs to no single picker: any listed picker left while it is set is emptied,
        // and the flag is reset.
        if (m_dateCleared && std::find_if(std::begin(kDatePickers), std::end(kDatePickers), [&](const char *p) {
                                 return name == QLatin1String(p);
                             }) != std::end(kDatePickers)) {
            m_dateCleared = false;
            if (auto *picker = m_form->control<ZyDatePicker>(name))
                picker->setEmpty();
        }
        // The field rules run after the emptying, so they read the emptied date.
        if (name == QLatin1String("rv_nr"))
            pensionNumberLeft(m_form);
        else if (name == QLatin1String("geb"))
            birthLeft(m_form);
        else if (name == QLatin1String("ein"))
            entryLeft(m_form);
        else if (std::any_of(std::begin(kPermits), std::end(kPermits),
                             [&](const char *permit) { return name == QLatin1String(permit); }))
            permitLeft(m_form, name);
        else if (name == QLatin1String("BeschAnt"))
            shareLeft(m_form);
        else if (name == QLatin1String("staat"))
            nationalityLeft(m_form);
        else if (name == QLatin1String("plz"))
            postCodeLeft(m_form, "plz", "ort");
        else if (name == QLatin1String("plz2"))
            postCodeLeft(m_form, "plz2", "ort2");
        // Never by mouse: only a focus that Tab moves on jumps.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return;
        // wostd saves instead of jumping; other fields jump only if kJumps lists them.
        if (name == QLatin1String("wostd"))
            lastHeaderFieldLeft(m_form);
        else
            jump(m_form, name);
    }

    // The window that owns this object.
    frmPersonal *m_form;
    // Set by the last textEdited signal of any watched picker.
    bool m_dateCleared = false;
};

} // namespace

// Only fields the clerk changed are checked; a stored value that was never touched is not refused.
QStringList permitRefusals(frmPersonal *form)
{
    QStringList lines;
    for (const char *name : kPermits)
        if (auto *field = form->control<ZyTextBox>(u(name));
            field && !fktAllFormUntouched(field) && !permitTaken(field->text()))
            lines << u("Ungültige Eingabe im Feld '%1': „%2“.").arg(widgets::fieldCaption(field), field->text().trimmed());
    return lines;
}

QVariant fktFeldMarkieren(bool) { return {}; }

QString helpDragFormat() { return QStringLiteral("application/x-zy-control"); }

// Climbs from the control through its parents up to, but not including, the window; the first name
// with a topic wins, so the line edit inside the ein picker yields PERS_ein.
QString helpTopic(frmPersonal *form, const QWidget *control)
{
    for (const QWidget *w = control; w && w != form; w = w->parentWidget()) {
        const auto it = fieldTopics().constFind(w->objectName());
        if (it != fieldTopics().cend())
            return *it;
    }
    return QString();
}

bool helpDropped(frmPersonal *form, const QPoint &position, const QMimeData *data)
{
    // Any other payload, or none, is ignored.
    if (!data || data->data(helpDragFormat()) != QByteArray(kHelpButton))
        return false;
    // By position, so that disabled controls take the drop too.
    const QString topic = helpTopic(form, form->childAt(position));
    // A drop on a control without a topic, or on no control, opens nothing.
    if (topic.isEmpty())
        return false;
    fktAllHelp(topic);
    return true;
}

// The routine name is the button that starts the refill, and it appears in the error report.
void refillBanks(frmPersonal *form) { refill(form, kBanks, "ctlBankenListe"); }
void refillTaxOffices(frmPersonal *form) { refill(form, kTaxOffices, "ctlFinAmtList"); }
void refillMunicipalities(frmPersonal *form) { refill(form, kMunicipalities, "ctlGemeindeList"); }

void connectFieldRules(frmPersonal *form)
{
    // One filter per call; it must run after the window's controls exist, since only existing
    // widgets are found.
    auto *rules = new FieldRules(form);
    // Every bound field has the focus hook; the rules pick their fields by name.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->property("Tag").isValid())
            w->installEventFilter(rules);
    // Installing the same filter twice on a widget keeps it once, so fields with a Tag are not
    // doubled.
    for (const Jump &j : kJumps)
        if (QWidget *w = form->control(u(j.field)))
            w->installEventFilter(rules);
    for (const char *name : kDatePickers) {
        auto *picker = form->control<ZyDatePicker>(u(name));
        if (!picker)
            continue;
        // textEdited fires only for the clerk's typing, not for setText, so loading a record never
        // sets the flag.
        if (auto *edit = picker->findChild<QLineEdit *>())
            QObject::connect(edit, &QLineEdit::textEdited, rules,
                             [rules](const QString &text) { rules->dateTextEdited(text); });
    }
    if (auto *exit = form->control<ZyDatePicker>(QStringLiteral("aus"))) {
        QObject::connect(exit, &ZyDatePicker::editingFinished, rules, [form, rules] {
            // The recorded reason is used once and reset, so a later finish not caused by leaving
            // the field does not reuse it.
            exitCommitted(form, rules->lastExitRun, std::exchange(rules->exitLeftBy, Qt::OtherFocusReason));
        });
        if (QCalendarWidget *calendar = exit->calendarWidget())
            QObject::connect(calendar, &QCalendarWidget::clicked, rules,
                             [form, rules] { exitCommitted(form, rules->lastExitRun, Qt::OtherFocusReason); });
    }
    for (const auto &c : kCodeFields) {
        auto *list = form->control<ZyComboBox>(u(c.list));
        if (!list)
            continue;
        const QString code = u(c.code);
        // activated fires only on the clerk's choice; the chosen row's code is written to blz,
        // fa_nr or gem_nr.
        QObject::connect(list, &QComboBox::activated, form, [form, list, code](int index) {
            if (index < 0 || fktPerPNrRunning())
                return;
            if (auto *field = form->control<ZyTextBox>(code))
                field->setText(QString::number(list->itemData(index).toInt()));
        });
    }
    const struct {
        const char *button;
        void (*refill)(frmPersonal *);
    } refills[] = {{"ctlBankenListe", refillBanks}, {"ctlFinAmtList", refillTaxOffices},
                   {"ctlGemeindeList", refillMunicipalities}};
    // A missing button is skipped; its list can still be refilled by a direct call.
    for (const auto &r : refills)
        if (auto *b = form->findChild<QAbstractButton *>(u(r.button)))
            QObject::connect(b, &QAbstractButton::clicked, form, [form, f = r.refill] { f(form); });

    // The help button is dragged onto a field; the window takes the drop.
    form->setAcceptDrops(true);
    // The window needs the filter too, to take the help drop.
    form->installEventFilter(rules);
    // Pressing starts the drag at once, so the help button is dragged rather than clicked.
    if (auto *help = form->findChild<QAbstractButton *>(u(kHelpButton)))
        QObject::connect(help, &QAbstractButton::pressed, form, [help] { startHelpDrag(help); });
    if (auto *b = form->findChild<QAbstractButton *>(QStringLiteral("ctlUrlNeuBer")))
        QObject::connect(b, &QAbstractButton::clicked, form, [form] {
            const ZeitraumWerte year = fktAllZeitraum(u("Folgendes Jahr korrigieren:"), 1);
            // A year of 0 or less from fktAllZeitraum corrects nothing; otherwise the chosen year
            // is corrected without an exit date.
            if (year.lngJahr > 0)
                fktPerUrlKorr(textOf(form, "persnr"), textOf(form, "Fil"), year.lngJahr);
        });
}

} // namespace zy::personal
