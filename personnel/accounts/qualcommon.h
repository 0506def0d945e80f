#pragma once
// Shared by the sources of this folder only.
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>

namespace zy::qual {

// An owner kind: the word of the window title and where its assignments live.
struct OwnerKind {
    int kind;
    const char *word;
    const char *table;        // with owner
    const char *numberColumn;
    const char *groupColumn;
    const char *ownerTable;   // the owners themselves, by number and group, with owner
};

// Kinds 0 to 4; nullptr for any other value.
const OwnerKind *findOwnerKind(int kind);

// The owner of a window or a call, once number and group proved numeric.
struct Owner {
    const OwnerKind *kind; // never nullptr
    qint32 number;         // 0: the catalogue without an owner
    qint32 group;
    bool none() const { return number == 0; }
};
// Nothing when number or group is not numeric or the kind is unknown; owner number 0
// always works on the employees' table.
std::optional<Owner> ownerOf(const QVariant &number, const QVariant &group, int kind);

// Images of the window's image list.
inline constexpr int kImageRemoved = 7; // assignment just removed in the open window
inline constexpr int kImageNone = 8;    // no assignment
// The image of a rating value; Null counts as 0.
int imageOfValue(const QVariant &value);

// The settings row 16: this installation's number.
QVariant installationNumber();

// The error routine for a failure caught in `routine`: the statement in hand, or the
// one the database layer names.
void reportFailure(const QString &routine, const QString &sql, int step, const std::exception &e);

} // namespace zy::qual
