#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zy::host {

// A program module that a library may ask the host to open ("fktAllOpen").
struct HostModule {
    QString name;
    std::function<void()> open; // empty while the module is not built
    std::vector<HostModule> entries = {}; // the module's own menu, when it has one

    bool available() const { return static_cast<bool>(open); }
};

// The modules that the libraries name, in menu order; "Personal" opens through
// clsZyPers, the others are not built yet.
QList<HostModule> hostModules();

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

HostCall parseHostCall(const QString &text);

} // namespace zy::host
