/*
 * Builds the Konten menu of the main window. Each entry is an action with a fixed object name,
 * bound through onTriggered to a lambda that prompts for its input and hands it to a personnel
 * routine. When a prompt returns no number, that routine is not called.
 */
#include "host/mainwindow.h"
#include "host/hostmodules.h"

#include "common/clsZyAllgemein.h"
#include "personnel/record/clsZyPers.h"
#include "platform/prompt.h"

#include <QMenuBar>

namespace zy::host {

void MainWindow::addAccountsMenu()
{
    QMenu *accounts = menuBar()->addMenu(QStringLiteral("&Konten"));
    accounts->setObjectName(QStringLiteral("Konten"));
    // Caption, object name and handler are set together for every entry. Captions are read as
    // UTF-8 because they hold the ellipsis and umlauts.
    const auto add = [&](const char *caption, const char *name, auto run) {
        QAction *a = accounts->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        onTriggered(a, run);
    };
    add("Abschlagslisten…", "Abschlagslisten", [] {
        // The default is 0 and the range is 0 to 4, so narrowing the choice to qint16 loses
        // nothing.
        const auto kind = askWholeNumber(QStringLiteral("Liste"), 0, 0, 4,
                                         QStringLiteral("Liste (0 = Summen nach Lohnmonat, 1 = unbestätigte nach Zahldatum, "
                                                        "2 = bestätigte nach Lohnmonat, 3 = ohne Bericht, 4 = Rückstellungen):"));
        // An empty result means the prompt gave no number, and no list is produced.
        if (kind)
            clsZyPers().fktExpPerAbschlagsliste(static_cast<qint16>(*kind));
    });
    add("Zeitkonten…", "Zeitkonten", [] {
        // Every employee active in a year, the full report; the routine asks for the year.
        clsZyPers().fktExpPerZKto(1, 0, clsZyAllgemein().Mandant(), 1);
    });
    add("Ausgabeliste eines Mitarbeiters…", "Ausgabeliste", [] {
        // There is no default, and the range is 1 to 999999999. The number is opened for the
        // current Mandant.
        const auto number = askWholeNumber(QStringLiteral("Personalnummer"), QString(), 1, 999999999);
        if (number)
            clsZyPers().fktPerSachSucheÖffnen(*number, clsZyAllgemein().Mandant());
    });
}

} // namespace zy::host
