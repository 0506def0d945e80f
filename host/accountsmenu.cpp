#include "host/mainwindow.h"

#include "common/clsZyAllgemein.h"
#include "personnel/record/clsZyPers.h"
#include "platform/prompt.h"

#include <QMenuBar>

namespace zy::host {

namespace {

// A whole number from min to max asked of the user; nullopt when cancelled or none.
std::optional<qint32> askWithin(const QString &prompt, const QString &proposal, qint32 min, qint32 max)
{
    const std::optional<QString> answer = Prompt::input(prompt, Prompt::standardTitle(), proposal);
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const qint32 n = answer->trimmed().toInt(&ok);
    return ok && n >= min && n <= max ? std::optional(n) : std::nullopt;
}

} // namespace

void MainWindow::addAccountsMenu()
{
    QMenu *accounts = menuBar()->addMenu(QStringLiteral("&Konten"));
    accounts->setObjectName(QStringLiteral("Konten"));
    const auto add = [&](const char *caption, const char *name, auto run) {
        QAction *a = accounts->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    };
    add("Abschlagslisten…", "Abschlagslisten", [] {
        const auto kind = askWithin(QStringLiteral("Liste (0 = Summen nach Lohnmonat, 1 = unbestätigte nach Zahldatum, "
                                                   "2 = bestätigte nach Lohnmonat, 3 = ohne Bericht, 4 = Rückstellungen):"),
                                    QStringLiteral("0"), 0, 4);
        if (kind)
            clsZyPers().fktExpPerAbschlagsliste(static_cast<qint16>(*kind));
    });
    add("Zeitkonten…", "Zeitkonten", [] {
        // Every employee active in a year, the full report; the routine asks for the year.
        clsZyPers().fktExpPerZKto(1, 0, clsZyAllgemein().Mandant(), 1);
    });
    add("Ausgabeliste eines Mitarbeiters…", "Ausgabeliste", [] {
        const auto number = askWithin(QStringLiteral("Personalnummer:"), QString(), 1, 999999999);
        if (number)
            clsZyPers().fktPerSachSucheÖffnen(*number, clsZyAllgemein().Mandant());
    });
}

} // namespace zy::host
