#pragma once
#include "platform/pendingedits.h"
#include "testsupport/prompts.h"
#include "testsupport/refusedupdates.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace zy::test {

// What meets a window's edits not yet saved: something reads the window's data again,
// the window is closed, or the program is to end.
enum class Settle { Reread, Close, ProgramEnd };

// Runs the one with `answer` to the question (and the answers in `more` after it). With
// `refusedTable`, its updates fail meanwhile; where the failure goes to the error routine
// (`reported`), its question is answered "no support mail". Checks that "Änderungen speichern?" came first with Ja, Nein and
// Abbrechen, that every answer was taken, and, for closing and the program end, that the
// window stays or the program ends only as `stays` says. Returns the messages' texts.
inline QStringList expectSettled(QWidget *window, Settle what, const std::function<void()> &reread, MsgResult answer,
                                 bool stays, const QSqlDatabase &conn, const char *refusedTable = nullptr,
                                 bool reported = true, const std::vector<MsgResult> &more = {})
{
    ScriptedPrompts prompts;
    prompts.answer(answer);
    for (const MsgResult m : more)
        prompts.answer(m);
    if (refusedTable) {
        refuseUpdates(conn, refusedTable);
        if (reported)
            prompts.answer(MsgResult::No); // no support mail
    }
    bool ended = true;
    switch (what) {
    case Settle::Reread: reread(); break;
    case Settle::Close: window->close(); break;
    case Settle::ProgramEnd: ended = settleAllPendingEdits(); break;
    }
    if (refusedTable)
        allowUpdates(conn, refusedTable);
    EXPECT_FALSE(prompts.messages.empty());
    if (!prompts.messages.empty()) {
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
    if (what == Settle::Close) {
        EXPECT_EQ(window->isVisible(), stays);
    }
    if (what == Settle::ProgramEnd) {
        EXPECT_EQ(ended, !stays);
    }
    return prompts.texts();
}

// A window whose row another workstation deleted since it was read, with edits typed in:
// every save (`save`, answered Ja) says the row is gone and writes nothing, and `kept`
// finds the edits still in the window; closing asks, Ja tries again and keeps the window,
// Nein lets it go.
inline void expectEverySaveOfADeletedRowSaysSo(QWidget *window, const std::function<void()> &save,
                                               const std::function<void()> &kept)
{
    const QStringList told{QStringLiteral("Änderungen speichern?"),
                           QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre "
                                          "Eingaben darin wurden nicht gespeichert.")};
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        save();
        EXPECT_EQ(prompts.texts(), told);
        kept();
    }
    {
        ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        window->close();
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_TRUE(window->isVisible());
    }
    ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    window->close();
    EXPECT_EQ(prompts.texts(), QStringList{told.front()});
    EXPECT_FALSE(window->isVisible());
}

} // namespace zy::test
