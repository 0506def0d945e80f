/*
 * Builds the Extras menu and runs host functions that are not lists: the calendar, the online
 * update, a gross-pay query and the Serienbrief template dialog. A window found loaded after its
 * routine runs gets its signal connected only once, marked by the ZyHostWatched property, and then
 * reports a choice in the status bar. runFunction handles the Serienbrief call itself and passes
 * every other call to runListFunction. runListFunction says through its return value whether it
 * handled the call.
 */
#include "host/mainwindow.h"
#include "host/hostmodules.h"

#include "common/clsZyAllgemein.h"
#include "common/kalender/kalender.h"
#include "personnel/accounts/items.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "services/zyabr/clsZyAbr.h"
#include "services/zyserbr/Dialog.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>

namespace zy::host {

void MainWindow::addExtrasMenu()
{
    QMenu *extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    extras->setObjectName(QStringLiteral("Extras"));
    QAction *calendar = extras->addAction(QStringLiteral("Kalender…"));
    calendar->setObjectName(QStringLiteral("Kalender"));
    onTriggered(calendar, [this] {
        // The calendar routine runs first; only then can its loaded window be looked up.
        clsZyAllgemein().fktVBKalender();
        // The picked day, once the calendar hides.
        frmKalender *w = frmKalender::loaded();
        // Without the mark, each use of the menu entry would add another connection and repeat the
        // message.
        if (!w || w->property("ZyHostWatched").toBool())
            return;
        w->setProperty("ZyHostWatched", true);
        connect(w->XPKalender(), &QCalendarWidget::clicked, this, [this] {
            const QVariant picked = clsZyAllgemein().Kalender();
            // Only a date is shown. Any other value type leaves the status bar as it was.
            if (picked.metaType().id() == QMetaType::QDate)
                statusBar()->showMessage(QStringLiteral("Kalender: ") + vb::toString(picked));
        });
    });
    QAction *update = extras->addAction(QStringLiteral("Online-Aktualisierung…"));
    update->setObjectName(QStringLiteral("OnlineAktualisierung"));
    onTriggered(update, [] { clsZyAllgemein().fktVBAllWebUpdate(); });
    QAction *grossPay = extras->addAction(QStringLiteral("Bruttolohn (Lohnprogramm)…"));
    grossPay->setObjectName(QStringLiteral("Bruttolohn"));
    onTriggered(grossPay, [this] { askGrossPay(); });
}

void MainWindow::askGrossPay()
{
    // This is used only for the default of the Mandant prompt.
    const clsZyAllgemein allg;
    const std::optional<qint32> number = askWholeNumber(QStringLiteral("Personalnummer"), QString(), 1, 999999999);
    if (!number)
        return;
    // The default is the current Mandant, and unlike the personnel number, 0 is allowed here.
    const std::optional<qint32> client = askWholeNumber(QStringLiteral("Mandant im Lohnprogramm"), allg.Mandant(), 0, 999999999);
    if (!client)
        return;
    const QDate today = Clock::today();
    // Year and month default to today's, and the year is limited to 1951 through 2049.
    const std::optional<qint32> year = askWholeNumber(QStringLiteral("Jahr"), today.year(), 1951, 2049);
    if (!year)
        return;
    const std::optional<qint32> month = askWholeNumber(QStringLiteral("Monat"), today.month(), 1, 12);
    if (!month)
        return;
    // The query runs only after all four prompts have returned a number.
    const std::optional<Money> sum = clsZyAbr().fktAbrVoksBruttolohnGenau(*number, *client, *year, *month);
    if (!sum)
        return; // the reader has said why
    // The month is padded to two digits, so 3/2024 reads 03/2024. The sum is shown with two
    // decimals in the current locale, so 1234.5 reads 1.234,50 under German.
    Prompt::message(QStringLiteral("Bruttolohn %1/%2 für Personalnummer %3: %4 €")
                        .arg(*month, 2, 10, QLatin1Char('0'))
                        .arg(*year)
                        .arg(*number)
                        .arg(QLocale().toString(sum->toDouble(), 'f', 2)),
                    MsgIcon::Information);
}

bool MainWindow::runFunction(const HostCall &call)
{
    // The name is matched without regard to case and only with three arguments. The arguments
    // themselves are not used.
    if (call.name.compare(QLatin1String("fktAllSerienbriefOpen"), Qt::CaseInsensitive) == 0 && call.args.size() == 3) {
        openSerienbrief();
        return true;
    }
    return runListFunction(call);
}

bool runListFunction(const HostCall &call)
{
    // The issue lists: year and month, or Null for the overall list.
    if (call.name.compare(QLatin1String("fktAbrAusgabeliste"), Qt::CaseInsensitive) == 0 && call.args.size() == 2) {
        const auto arg = [](const QString &a) {
            // The word Null, in any case, becomes a QVariant holding nullptr; any other text is
            // passed as a string. For example, (2024, Null) passes the string 2024 and nullptr.
            return a.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0 ? QVariant::fromValue(nullptr)
                                                                               : QVariant(a);
        };
        fktAbrAusgabeliste(1, arg(call.args[0]), arg(call.args[1]));
        return true;
    }
    // False tells the caller that this call was not handled here.
    return false;
}

void MainWindow::openSerienbrief()
{
    // The templates' folder: the installation's setting, else "Vorlagen" below the
    // installation folder.
    const QString folder = InstallationSettings::value(
        QStringLiteral("Serienbrief/Vorlagen"),
        QDir(vb::toString(clsZyAllgemein().fktPsyGet(12, 1))).filePath(QStringLiteral("Vorlagen")));
    serbr::Dialog dialog;
    // The folder is set on the dialog before it is opened.
    dialog.setDOTFile(folder);
    dialog.DOTOpenDialog();
    serbr::Form1 *form = serbr::Form1::loaded();
    if (form && !form->property("ZyHostWatched").toBool()) {
        form->setProperty("ZyHostWatched", true);
        connect(form, &serbr::Form1::weiter, this, [this] {
            // The choice is read when Form1 emits weiter, through a new Dialog object. An empty
            // name is reported as no template chosen.
            const QString chosen = serbr::Dialog().DOTFile().toString();
            statusBar()->showMessage(chosen.isEmpty() ? QStringLiteral("Serienbrief: keine Vorlage gewählt")
                                                      : QStringLiteral("Serienbrief-Vorlage: ") + chosen);
        });
    }
}

} // namespace zy::host
