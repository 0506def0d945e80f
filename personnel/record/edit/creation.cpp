/*
 * Creates a person record for a number that has no row yet, and proposes the next free number for
 * "Neu anlegen". `creationDialogue` warns about the all-branches mode, asks for confirmation,
 * checks again whether the row now exists and whether the number is in range, runs the test hook,
 * calls the kind's creation procedure and then fills the pay-group list. `nextFreeNumber` takes
 * the highest number of the kind's view and keeps the result inside the range, and `proposeNumber`
 * asks the user to accept it. Throughout, `sql` and `step` are set before each statement so that
 * the caller's error report names the statement that was running.
 */
#include "common/forms/formframework.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/documents.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/figures/figures.h"
#include "personnel/record/frmPersonal.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QSqlQuery>

#include <cmath>

namespace zy::personal {

namespace {

using widgets::ZyComboBox;
using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

// A function-local static, empty until `setBeforeCreationHook` sets it; `creationDialogue` calls
// it only when it is set.
std::function<void()> &beforeCreationHook()
{
    static std::function<void()> hook;
    return hook;
}

// A wage as the list shows it: the value's text with a decimal comma, 0 when missing.
QString wageText(const QVariant &v)
{
    // For example "12.5" becomes "12,5". A null value shows as "0" rather than as an empty cell.
    const QString text = vb::hasValue(v) ? vb::toString(v) : QStringLiteral("0");
    return QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString cellText(const QVariant &v)
{
    return vb::hasValue(v) ? vb::toString(v) : QString();
}

// An empty or non-numeric setting gives nullopt, so that bound is simply not checked.
std::optional<double> bound(const QVariant &v)
{
    if (!vb::isNumeric(v))
        return std::nullopt;
    return vb::toDouble(v);
}

void takenMeanwhile()
{
    Prompt::message(QStringLiteral("Der angeforderte Datensatz wurde inzwischen vergeben.\n"
                                   "Bitte wiederholen Sie die Aktion 'Neu anlegen'."),
                    MsgIcon::Information);
}

} // namespace

void setBeforeCreationHook(std::function<void()> hook)
{
    beforeCreationHook() = std::move(hook);
}

QString numberWord(const PersonKindTraits &kind)
{
    switch (kind.kind) {
    // Any kind value other than 1 or 2 gets "Personalnummer".
    case 1: return QStringLiteral("Bewerbernummer");
    case 2: return QStringLiteral("Klientennummer");
    default: return QStringLiteral("Personalnummer");
    }
}

NumberRange numberRange(const PersonKindTraits &kind)
{
    const SessionState &st = session();
    // Both bounds are read from the session's settings rows that the kind's traits name.
    return {bound(st.psyValue(kind.rangeLowRow)), bound(st.psyValue(kind.rangeHighRow))};
}

QString payGroupsCall()
{
    // The arguments carry no values: the text only names the call for the error report.
    return db::Procedures::callText(QStringLiteral("prcPerTarDaten2"), {{QStringLiteral("dat"), {}},
                                                                        {QStringLiteral("strTTG"), {}},
                                                                        {QStringLiteral("strTarGebiet"), {}},
                                                                        {QStringLiteral("lngMandant"), {}}});
}

db::ProcResult payGroups(const QSqlDatabase &db, const QDate &date, const QString &ttg, const QString &area, qint32 fil)
{
    return db::Procedures::call(db, QStringLiteral("Zy.prcPerTarDaten2"),
                                {{QStringLiteral("dat"), date},
                                 {QStringLiteral("strTTG"), ttg},
                                 {QStringLiteral("strTarGebiet"), area},
                                 {QStringLiteral("lngMandant"), fil}});
}

void fillPayGroupList(frmPersonal *form, const db::ProcResult &groups)
{
    auto *list = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
    list->clearList();
    list->setColumns(5);
    const char *const captions[] = {"Entgeltgruppe", "Produktivlohn", "Grundlohn", "TarID", "TarSN"};
    for (int c = 1; c <= 5; ++c) {
        list->setColumnHeaderCaption(c, u(captions[c - 1]));
        // Columns 4 and 5 get width 0, so the TarID and TarSN keys are carried in each row but
        // never shown.
        list->setColumnWidth(c, c <= 3 ? 100 : 0);
    }
    list->setTextColumn(1);
    for (int r = 0; r < groups.rows.size(); ++r) {
        const QVariant id = groups.value(r, 0), sn = groups.value(r, 1), name = groups.value(r, 2);
        const QVariant productive = groups.value(r, 3), base = groups.value(r, 4);
        // The display texts are formatted, while the raw values are kept as the row's data, so a
        // chosen row yields the unformatted wages and keys.
        list->addRow({cellText(name), wageText(productive), wageText(base), cellText(id), cellText(sn)},
                     {name, productive, base, id, sn});
    }
    list->setListIndex(-1);
}

bool creationDialogue(frmPersonal *form, const PersonKindTraits &kind, qint32 persnr, qint32 fil, const QDate &loadDate,
                      QString &sql, int &step)
{
    const QSqlDatabase db = session().ensureAdo();
    const QString table = QString::fromLatin1(kind.personTable);
    const QVariantList key{persnr, fil};

    // The step values only mark the point reached for the error handler.
    step = 9011;
    if (fil == kAllBranches)
        Prompt::message(
            QStringLiteral("ACHTUNG:\nSie wollen einen Personal-Datensatz im konsolidierten Modus anlegen.\n"
                           "Das ist zwar möglich, aber nicht zu empfehlen, da diese Daten NUR im konsolidierten\n"
                           "Modus verwendet werden können und keiner Filiale zugeordnet sind!"),
            MsgIcon::Information);

    step = 9012;
    if (Prompt::message(QStringLiteral("Neuen Datensatz anlegen?"), MsgIcon::Question, MsgButtons::YesNo,
                        Prompt::standardTitle(), MsgResult::No)
        != MsgResult::Yes) {
        // A declined creation empties the window, so no save can write to a number that has no
        // row.
        step = 9013;
        showNobody(form);
        return false;
    }

    step = 9014;
    // The statement is stored in `sql` before it runs, so a failure is reported with this text.
    sql = QStringLiteral("SELECT persnr FROM %1 WHERE (persnr=?) AND (Fil=?);").arg(table);
    const bool existsMeanwhile = db::exec(db, sql, key).next();
    if (existsMeanwhile) {
        takenMeanwhile();
    } else {
        step = 9015;
        const NumberRange range = numberRange(kind);
        // An unset bound is skipped. With low 100 and high 199, persnr 250 is refused here and
        // nothing is created.
        if ((range.low && persnr < *range.low) || (range.high && persnr > *range.high)) {
            Prompt::message(QStringLiteral("Die Personalnummer %1 liegt ausserhalb des festgelegten Nummernkreises.\n"
                                           "Sie müssen den Ihnen zugewiesenen Nummernkreis erweitern odere eine andere "
                                           "Personalnummer vorschlagen.")
                                .arg(persnr),
                            MsgIcon::Warning);
            return false;
        }

        step = 9016;
        // The hook runs after every check and before the insert, where a test can create the row
        // from elsewhere.
        if (beforeCreationHook())
            beforeCreationHook()();
        const db::ProcArgs args{{QStringLiteral("lngPNr"), persnr},
                                {QStringLiteral("lngMandant"), fil},
                                {QStringLiteral("lngUSRIDX"), session().usrIdx}};
        sql = db::Procedures::callText(QString::fromLatin1(kind.newProcedure), args);
        const db::ProcResult created = db::Procedures::call(db, QString::fromLatin1(kind.newProcedure), args);
        // The key decides between two workstations creating the same number: the
        // second is told as when the row came before the last check, and shown it.
        if (vb::toLong(created.value(0, 0)) != 1)
            takenMeanwhile();
    }

    step = 9017;
    sql = payGroupsCall();
    // The list is filled for the load date, pay type "L" and the session's tariff area, whether
    // the row was created or already existed.
    fillPayGroupList(form, payGroups(db, loadDate, QStringLiteral("L"), session().tarifgebiet, fil));
    return true;
}

} // namespace zy::personal

namespace zy::personal {

void showNobody(frmPersonal *form)
{
    // Resetting the loaded record leaves the window holding no key that a later save could write
    // to.
    personnel().loaded = {};
    fktAllFormClear(form);
    // Nor does the entry field show a number.
    if (auto *entry = form->control<ZyTextBox>(QStringLiteral("persnr_E")))
        entry->clear();
    fktPerListenLeeren(*form);
    clearPhoto(form);
}

std::optional<qint32> nextFreeNumber(const PersonKindTraits &kind, qint32 fil, QString &sql, int &step)
{
    const QString view = QString::fromLatin1(kind.numberView);
    const NumberRange range = numberRange(kind);
    const QSqlDatabase db = session().ensureAdo();

    step = 26510;
    sql = QStringLiteral("SELECT MAX(persnr) FROM %1 WHERE Fil=?;").arg(view);
    const QVariant highest = db::scalar(db, sql, {fil});
    step = 26511;
    // A null or 0 maximum starts at 1, and the result is then raised to the low bound. For
    // example, with range 100..199 and an empty view, the candidate is 100.
    double candidate = vb::hasValue(highest) && vb::toDouble(highest) != 0 ? vb::toDouble(highest) + 1 : 1;
    if (range.low && candidate < *range.low)
        candidate = *range.low;

    step = 26520;
    // This path applies only when the high bound is set and positive. With range 100..199 and a
    // highest number of 250, the candidate 251 is too high, so the search is repeated among the
    // numbers up to 199.
    if (range.high && *range.high > 0 && candidate > *range.high) {
        sql = QStringLiteral("SELECT MAX(persnr) FROM %1 WHERE (Fil=?) AND (persnr>0) AND (persnr<=?);").arg(view);
        const QVariant inRange = db::scalar(db, sql, {fil, *range.high});
        step = 26521;
        if (!vb::hasValue(inRange)) {
            // No number at or below the high bound exists, so numbering starts at the low bound,
            // or at 1 when there is none.
            candidate = range.low ? *range.low : 1;
        } else if (vb::toDouble(inRange) == *range.high) {
            step = 26522;
            Prompt::message(QStringLiteral("Es stehen Ihnen keine weiteren %1n zur Verfügung.\n"
                                           "Sie müssen den Ihnen zugewiesenen Nummernkreis erweitern.")
                                .arg(numberWord(kind)),
                            MsgIcon::Warning);
            return std::nullopt;
        } else {
            // A highest in-range number of 180 gives 181.
            candidate = vb::toDouble(inRange) + 1;
            if (range.low && candidate < *range.low)
                candidate = *range.low;
        }
    }

    return static_cast<qint32>(std::floor(candidate));
}

std::optional<qint32> proposeNumber(const PersonKindTraits &kind, qint32 fil, QString &sql, int &step)
{
    const std::optional<qint32> next = nextFreeNumber(kind, fil, sql, step);
    // The warning for a used-up range has already been shown by `nextFreeNumber`.
    if (!next)
        return std::nullopt;
    step = 26530;
    const qint32 proposed = *next;
    // No is the default button, so pressing Enter declines the proposal.
    if (Prompt::message(QStringLiteral("Vorschlag für neue %1: %2 Annehmen ?").arg(numberWord(kind)).arg(proposed),
                        MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
        != MsgResult::Yes)
        return std::nullopt;
    return proposed;
}

} // namespace zy::personal
