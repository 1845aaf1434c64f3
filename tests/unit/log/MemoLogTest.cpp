/*
 * Checks the list of log lines, whose last entry is the line in progress. Changes go to that last
 * line or to the front of the list, or replace it whole, and at least one line remains after each
 * of them. A counter in the change notification shows that a call that alters nothing stays
 * silent.
 */
#include "log/MemoLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

using Lines = std::vector<std::string>;

TEST(MemoLog, StartsWithOneEmptyLineInProgress)
{
    MemoLog memo;
    EXPECT_EQ(memo.lines(), Lines{""});
    EXPECT_EQ(memo.lineCount(), 1);
}

TEST(MemoLog, PutAppendAndDeleteActOnTheEnds)
{
    MemoLog memo;
    int changes = 0;
    memo.setChangeNotification([&] { ++changes; });

    memo.putLast("1 + 2");
    memo.appendEmpty();
    memo.putLast("3");
    EXPECT_EQ(memo.lines(), (Lines{"1 + 2", "3"}));
    EXPECT_EQ(memo.lastLine(), "3");

    memo.deleteFirst();
    EXPECT_EQ(memo.lines(), Lines{"3"});
    // Two puts, one append and one deletion make four.
    EXPECT_EQ(changes, 4);

    // The line in progress is never deleted: the list always holds one line.
    memo.deleteFirst();
    EXPECT_EQ(memo.lines(), Lines{"3"});
    EXPECT_EQ(changes, 4);
}

TEST(MemoLog, DeletingManyFirstLinesKeepsTheLineInProgress)
{
    MemoLog memo;
    memo.setLines({"a", "b", "c", "d"});
    int changes = 0;
    memo.setChangeNotification([&] { ++changes; });
    memo.deleteFirst(2);
    EXPECT_EQ(memo.lines(), (Lines{"c", "d"}));
    // Five are asked for but two lines are left, so one goes; a negative count below removes
    // nothing and sends no notice.
    memo.deleteFirst(5);
    EXPECT_EQ(memo.lines(), Lines{"d"});
    memo.deleteFirst(-1);
    EXPECT_EQ(memo.lines(), Lines{"d"});
    EXPECT_EQ(changes, 2);
}

TEST(MemoLog, SetLinesReplacesAllAndNeverLeavesTheListEmpty)
{
    MemoLog memo;
    int changes = 0;
    memo.setChangeNotification([&] { ++changes; });
    memo.setLines({"a", "b", ""});
    EXPECT_EQ(memo.lines(), (Lines{"a", "b", ""}));
    memo.setLines({});
    EXPECT_EQ(memo.lines(), Lines{""});
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace calc
