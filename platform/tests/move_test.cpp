/*
 * Checks util::moveToFreeName in five cases, built from three switches: whether a rename that
 * refuses a taken name is available, whether the target name is already taken, and whether
 * removing the source's name is refused. The test::calls switches set up each case and are reset
 * right after the move, so they apply to that one call only. Afterwards the contents read from
 * both paths show which names the file ended under.
 */
#include "platform/utility.h"
#include "testsupport/failingcalls.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace zy;

namespace {

// Returns "<fehlt>" for a path that cannot be opened, so an absent file compares unequal to any
// written text ("neu", "alt").
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// Without a rename that refuses a taken name the move goes by a second link; a file that
// then cannot lose its old name is not taken as moved, and keeps that name only.
TEST(MoveToFreeName, BySecondLinkNeverOverAFileAndNeverUnderTwoNames)
{
    const struct {
        const char *name;
        bool nativeRename;
        bool targetTaken;
        bool sourceStuck;
        bool moved;
    } cases[] = {
        {"native, free", true, false, false, true},
        {"native, taken", true, true, false, false},
        {"link, free", false, false, false, true},
        {"link, taken", false, true, false, false},
        {"link, old name stays", false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("entwurf.part")), to = dir.filePath(QStringLiteral("Dokument.PDF"));
        // The source always gets "neu"; the target gets "alt" only in the cases that take that
        // name.
        for (const auto &[path, text] : {std::pair{from, "neu"}, std::pair{to, "alt"}}) {
            if (path == to && !c.targetTaken)
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        test::calls::noRenameWithoutReplace = !c.nativeRename;
        if (c.sourceStuck)
            test::calls::unlinkRefused.set(from);
        const bool moved = util::moveToFreeName(from, to);
        // Cleared before any check, so the next case starts from the defaults.
        test::calls::reset();
        EXPECT_EQ(moved, c.moved);
        // A moved file must be gone from its old name; a file not moved keeps "neu" there, and the
        // target keeps "alt" or stays absent.
        EXPECT_EQ(contents(from), c.moved ? QByteArray("<fehlt>") : QByteArray("neu"));
        EXPECT_EQ(contents(to), c.moved ? QByteArray("neu") : c.targetTaken ? QByteArray("alt") : QByteArray("<fehlt>"));
    }
}
