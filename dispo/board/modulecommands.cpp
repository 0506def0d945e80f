/*
 * Carries out the module-switch commands that every window of the disposition library offers.
 * Switching module and quitting both set the return menu and write a command of kind "F" into the
 * library state's command channel, while the manual, remote support and personnel window are
 * opened directly. Two static tables map the twelve menu captions and the function keys F1 to F12
 * onto SwitchCommand values, and runSwitch turns any such value into one of these actions for the
 * window that received it.
 */
#include "dispo/board/modulecommands.h"

#include "common/clsZyAllgemein.h"
#include "dispo/board/modDispo.h"
#include "personnel/record/clsZyPers.h"
#include "platform/variant.h"
#include "services/zypdf/clsZyPDF.h"

#include <QDir>
#include <QWidget>

namespace zy::dispo {

void switchModule(QWidget *window, const QString &module)
{
    // The window is hidden before the command is written, and focusBack is set so the host returns
    // to the Disposition menu afterwards.
    window->hide();
    DispoState &st = dispo();
    st.focusBack = QStringLiteral("Disposition");
    st.command().write(QStringLiteral("F"), QStringLiteral("fktAllOpen(\"%1\")").arg(module));
}

void quitSession()
{
    DispoState &st = dispo();
    st.focusBack = QStringLiteral("Disposition");
    st.command().write(QStringLiteral("F"), QStringLiteral("fktSrtBye(0)"));
}

void showManual()
{
    // The viewer does nothing when the file is missing.
    clsZyPDF().fktShowPDF2(
        QDir(vb::toString(clsZyAllgemein().fktPsyGet(12, 1))).filePath(QStringLiteral("DOKUMENTATION/TESKZYLEXIKON.PDF")));
}

void requestSupport(const QString &routine)
{
    // Only a std::exception from the start is caught; it is reported under the caller's routine
    // name with no statement text and step 0.
    try {
        clsZyAllgemein().fktVBEXEC(QStringLiteral("teamviewer"));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(routine, QString(), 0);
    }
}

void openPersonnel(QWidget *window)
{
    // Hidden first, so the window is already out of sight when the personnel window opens or its
    // failure is reported.
    window->hide();
    try {
        clsZyPers().fktVBPersOpen();
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktVBPersOpen"), QString(), 0);
    }
}

const std::vector<SwitchItem> &switchMenuItems()
{
    // Built once on the first call and returned by reference, so every window walks the same list
    // in this order.
    static const std::vector<SwitchItem> items{
        {"Abrechnung", {SwitchAct::Module, "Abrechnung"}},
        {"Adressen", {SwitchAct::Module, "Sonstige"}},
        {"Aufträge", {SwitchAct::Module, "Aufträge"}},
        // Runs the board's set-up again; nothing visible opens.
        {"Personal", {SwitchAct::SetUp}},
        {"Kassenbuch", {SwitchAct::Module, "Kassenbuch"}},
        {"Kunden", {SwitchAct::Module, "Debitoren"}},
        {"Personal", {SwitchAct::Personnel}},
        {"Rechnungen", {SwitchAct::Module, "Rechnungen2"}},
        {"Stundenerfassung", {SwitchAct::Module, "Stundenerfassung"}},
        {"Tagesübersicht", {SwitchAct::Module, "Disposition"}},
        {"Termine", {SwitchAct::Module, "Termine"}},
        {"Verwaltung", {SwitchAct::Module, "Chefmenü"}},
    };
    return items;
}

const std::vector<SwitchKey> &switchKeys()
{
    // An empty command is SwitchAct::None, so F2 alone and Shift+F1 do nothing, while F5 opens
    // "Personal" alone and "Sonstige" with a modifier.
    static const std::vector<SwitchKey> keys{
        {Qt::Key_F1, {SwitchAct::Manual}, {}},
        {Qt::Key_F2, {}, {SwitchAct::Module, "Chefmenü"}},
        {Qt::Key_F3, {SwitchAct::Maximise}, {}},
        {Qt::Key_F4, {SwitchAct::Minimise}, {}},
        {Qt::Key_F5, {SwitchAct::Module, "Personal"}, {SwitchAct::Module, "Sonstige"}},
        {Qt::Key_F6, {SwitchAct::Module, "Debitoren"}, {}},
        {Qt::Key_F7, {SwitchAct::Module, "Aufträge"}, {SwitchAct::Module, "Disposition"}},
        {Qt::Key_F8, {SwitchAct::Module, "Stundenerfassung"}, {}},
        {Qt::Key_F9, {SwitchAct::Module, "Kassenbuch"}, {}},
        {Qt::Key_F10, {SwitchAct::Module, "Rechnungen2"}, {SwitchAct::Module, "Abrechnung"}},
        {Qt::Key_F11, {SwitchAct::Module, "Termine"}, {}},
        {Qt::Key_F12, {SwitchAct::Module, "frmAufVisual"}, {}},
    };
    return keys;
}

bool offeredInMenu(const SwitchCommand &command) { return command.act != SwitchAct::SetUp; }

void runSwitch(QWidget *window, const SwitchCommand &c, const QString &routine)
{
    // Each SwitchAct value has its own case ending in return; None is the empty slot of the key
    // table and does nothing.
    switch (c.act) {
    case SwitchAct::None:
        return;
    case SwitchAct::Module:
        switchModule(window, QString::fromUtf8(c.module));
        return;
    case SwitchAct::Quit:
        quitSession();
        return;
    case SwitchAct::SetUp:
        window->hide();
        fktDisFormLoad();
        return;
    case SwitchAct::Personnel:
        openPersonnel(window);
        return;
    case SwitchAct::Manual:
        showManual();
        return;
    case SwitchAct::Support:
        requestSupport(routine);
        return;
    case SwitchAct::Maximise:
        window->showMaximized();
        return;
    case SwitchAct::Minimise:
        window->showMinimized();
        return;
    }
}

} // namespace zy::dispo
