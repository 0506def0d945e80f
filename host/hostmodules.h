#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace zy::host {

// A program module that a library may ask the host to open ("fktAllOpen").
struct HostModule {
    QString name;
    std::function<void()> open; // empty: the module is not part of this system
    std::vector<HostModule> entries = {}; // the module's own menu, when it has one
    QString caption = {}; // the name a user knows, when it is not `name`

    bool available() const { return static_cast<bool>(open); }
    QString menuCaption() const { return caption.isEmpty() ? name : caption; }
};

// The modules that the libraries name, in menu order; those of other products of the
// original host stay without a way to open them.
QList<HostModule> hostModules();

// The entries of the menu "Listen": the host's own ways into lists the libraries print.
QList<HostModule> hostLists();

// A personnel number asked of the user with its branch: the session's, or in an
// all-branches session the person's own (asked when the number exists in several).
// Tells the user why when the text is no number or no employee has it.
struct EmployeeKey {
    qint32 persnr = 0;
    qint32 fil = 0;
};
std::optional<EmployeeKey> askEmployee();

// A whole number from min to max asked of the user; a text that is none is named in a
// message (with `field`) and asked again; nullopt when cancelled. `prompt` is the question
// when it says more than the field's name.
std::optional<qint32> askWholeNumber(const QString &field, const QVariant &proposal, qint32 min, qint32 max,
                                     const QString &prompt = {});

// The entries of the menu "Auswahl" in menu order: pickers and catalogues of the
// libraries for contexts of the host, whose choice comes back as a command record
// ("E", "A").
QList<HostModule> hostSelections();

// "Matching": asks order number and branch (empty: a free search) and opens the
// matching window of the disposition library for the order.
void openMatching();

// A host function call as the libraries write it: "fktAllOpen(\"Personal\")".
struct HostCall {
    QString text;      // as written
    QString name;      // "fktAllOpen"
    QStringList args;  // trimmed, quotes of quoted texts removed
    bool valid = false; // a name, and parentheses that close
};

// Runs a host function that prints a library's list ("fktAbrAusgabeliste(Null,Null)");
// false for any other.
bool runListFunction(const HostCall &call);

HostCall parseHostCall(const QString &text);

// A choice ("E") handed over by a window whose choice goes to a module outside this
// system (the take-over of matching staffs the order in "Aufträge"): the message that
// says what happened, else nullopt.
std::optional<QString> outsideSelection(const QString &window, const QString &argument);

// A request for a module or host function of the original host that this system does
// not contain: the message that says so, else nullopt.
std::optional<QString> outsideOfSystem(const HostCall &call);

} // namespace zy::host
