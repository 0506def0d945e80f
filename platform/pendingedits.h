#pragma once
#include "platform/zyexport.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QAbstractItemView;

namespace zy {

// A window that may hold typed edits not yet saved: asked for before it closes and
// before the program ends, so that nothing typed is lost without a question.
struct PendingEdits {
    QString title;                 // the window's caption, the title of the question
    std::function<bool()> pending; // edits not yet saved
    std::function<void()> save;    // the window's own save; a failure leaves the edits pending
    std::function<void()> discard; // the edits are dropped: the window asks no more
    // The window saves without a question when it closes (its save runs first, and
    // writes what changed): the question follows only a save that failed.
    bool savesFirst = false;

    // Whether edits are pending; a check that cannot be made (the database gone) counts
    // as pending: the user is asked rather than the edits going without a word.
    ZY_EXPORT bool isPending() const;
};

// The entry of a window object under its caption: nothing is pending once the window is
// gone.
template <class W>
PendingEdits windowEdits(W *window, std::function<bool(W &)> pending, std::function<void(W &)> save,
                         std::function<void(W &)> discard)
{
    const QPointer<W> w(window);
    return {window->windowTitle(),
            [w, pending] { return w && pending(*w); },
            [w, save] {
                if (w)
                    save(*w);
            },
            [w, discard] {
                if (w)
                    discard(*w);
            },
            false};
}

// "Änderungen speichern?" with Ja, Nein and Abbrechen when the window has pending edits
// (after its own save, for a window that saves first).
// True when it may close: nothing pending, saved (nothing pending afterwards) or
// discarded; false on Abbrechen and after a failed save.
ZY_EXPORT bool settlePendingEdits(const PendingEdits &window);

// Registers a window for the question at program end; a second registration under the
// same name replaces the first.
ZY_EXPORT void registerPendingEdits(const QString &name, PendingEdits window);

// Before the program ends: each registered window in turn. False as soon as one keeps
// the program open.
ZY_EXPORT bool settleAllPendingEdits();

// The cell being typed in a grid joins its model's pending edits.
ZY_EXPORT void commitOpenEditor(QAbstractItemView *view);

} // namespace zy
