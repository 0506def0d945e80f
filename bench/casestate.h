#pragma once
#include "platform/prompt.h"

#include <QString>

#include <functional>

// What a case of zybench leaves behind for the next one: nothing. Each case starts from
// a state of its own: no session, no library connection, no window of an earlier case
// (a record shown, edits typed, a list on screen), so that a case run after others runs
// as it runs alone.
namespace zy::bench {

// The windows that live as long as the program (the shared notice window), made before
// the first case; a case's end leaves them.
void keepProgramWindows();

// How the main session of zybench ends (its shut-down, when one is open).
void setSessionEnd(std::function<void()> end);

// Ends what an earlier case left: the main session, the connections of the board and
// the hours library, every window but the program's (deleted without a question), and
// the session's and the personnel area's values.
void startCase();

// An SQLite file with its journal and WAL files.
void removeSqliteFile(const QString &file);

// An empty temporary database (TEMPOR.MDB) in `folder`, made anew for each case: a list
// an earlier case filled is not read by the next one. No connection may be open on it.
void freshTempDatabase(const QString &folder);

// A case that confirms what it is asked: the box's own Yes or OK, never a button the box
// does not have (which the program would take for Abbrechen); a failure's box is left
// with Abbrechen or Abbruch.
MsgResult confirm(const MsgRequest &request);
// A case that declines: the box's No, Abbrechen or Abbruch; a notice OK.
MsgResult decline(const MsgRequest &request);

} // namespace zy::bench
