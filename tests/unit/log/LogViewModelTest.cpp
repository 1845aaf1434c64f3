/*
 * Checks which part of the log the view shows and when it moves. The builder and the view work on
 * the same memo: events and refreshes of the builder bring the view to the newest lines, while
 * changes of the memo itself only keep the top line within the line count. The text for the label
 * arrives through a callback, which the fixture records. The face size sets how far from the end
 * the view stops and how far a page goes, so tests that rely on either set it first.
 */
#include "log/LogViewModel.h"

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

// The last numbered line takes the place of the line in progress; a test that needs an empty one
// adds it.
std::vector<std::string> numberedLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

class LogViewModelTest : public ::testing::Test
{
protected:
    LogViewModelTest()
    {
        // Without this link the builder's events would not reach the view.
        view.attach(builder);
        view.setLabelTextCallback([this](const std::string& text) {
            shown = text;
            ++labelChanges;
        });
        view.setLockChangedCallback([this](bool locked) { lockEvents.push_back(locked); });
    }

    test::RecordingHost host;
    EngineState state;
    MemoLog memo;
    LogBuilder builder{memo, state, host};
    LogViewModel view{memo};
    std::string shown;
    int labelChanges = 0;
    std::vector<bool> lockEvents;
};

TEST(LogScrollSteps, DepthAndPageStepPerFaceSize)
{
    struct Case
    {
        int size;
        int screenHeight;
        int depth;
        int page;
    };
    // For size 4 the screen height decides: 1023 still gives 4 and 5, while 1024 gives 6 and 7.
    // Size 0 has equal steps, where the others page one line more than their depth.
    const Case cases[] = {
        {1, 768, 2, 3},  {2, 768, 3, 4},  {3, 768, 3, 4},  {4, 768, 4, 5},
        {4, 1023, 4, 5}, {4, 1024, 6, 7}, {4, 1080, 6, 7}, {0, 1080, 3, 3},
    };
    for (const auto& c : cases) {
        const auto steps = logScrollStepsFor(c.size, c.screenHeight);
        EXPECT_EQ(steps.depth, c.depth) << "size " << c.size << " at " << c.screenHeight;
        EXPECT_EQ(steps.pageStep, c.page) << "size " << c.size << " at " << c.screenHeight;
    }
}

TEST_F(LogViewModelTest, EachEventShowsTheNewestLinesBehindTheDepth)
{
    view.setFaceSize(2, 768);
    auto lines = numberedLines(9);
    lines.emplace_back();
    memo.setLines(lines);
    builder.refreshView();
    EXPECT_EQ(view.topLine(), 7);
    EXPECT_EQ(shown, "line 7\nline 8\n");

    state.regX = "42";
    // The entry fills the line in progress and adds none, so the count and the top line stay.
    builder.addLogEntry(digitEvent(4));
    EXPECT_EQ(view.topLine(), 7);
    EXPECT_EQ(shown, "line 7\nline 8\n42");
}

TEST_F(LogViewModelTest, AShortLogStartsAtTheTop)
{
    view.setFaceSize(1, 768);
    builder.refreshView();
    // One line less a depth of 2 would be negative, so the top line is held at 0.
    EXPECT_EQ(view.topLine(), 0);
    EXPECT_EQ(view.maximum(), 1);
}

TEST_F(LogViewModelTest, PagingHomeAndEnd)
{
    view.setFaceSize(2, 768);
    memo.setLines(numberedLines(20));
    view.setTopLine(16);
    view.scrollPageDown(); // 16 + 4 would pass the last page start 20 - 4 + 2
    EXPECT_EQ(view.topLine(), 18);
    view.setTopLine(16);
    view.scrollPageUp();
    EXPECT_EQ(view.topLine(), 12);
    view.scrollPageDown();
    EXPECT_EQ(view.topLine(), 16);
    view.scrollHome();
    EXPECT_EQ(view.topLine(), 0);
    view.scrollPageUp();
    EXPECT_EQ(view.topLine(), 0);
    view.scrollEnd();
    EXPECT_EQ(view.topLine(), 18);
    EXPECT_EQ(shown, "line 18\nline 19");

    // From the line count itself, Page Down goes back to the last page start.
    view.setTopLine(20);
    view.scrollPageDown();
    EXPECT_EQ(view.topLine(), 18);
}

TEST_F(LogViewModelTest, PagingAShortLogStaysInRange)
{
    view.setFaceSize(4, 1200); // page step 7
    memo.setLines(numberedLines(3));
    view.scrollEnd(); // 3 - 7 + 2 is held at 0
    EXPECT_EQ(view.topLine(), 0);
    view.scrollPageDown();
    EXPECT_EQ(view.topLine(), 0);
}

TEST_F(LogViewModelTest, TopLineIsClampedToTheLineCount)
{
    memo.setLines(numberedLines(5));
    view.setTopLine(-3);
    EXPECT_EQ(view.topLine(), 0);
    view.setTopLine(99);
    // The line count itself is a valid top line, one past the last index.
    EXPECT_EQ(view.topLine(), 5);
    view.scrollLineDown();
    EXPECT_EQ(view.topLine(), 5);
    view.setTopLine(0);
    view.scrollLineUp();
    EXPECT_EQ(view.topLine(), 0);
    view.scrollLineDown();
    EXPECT_EQ(view.topLine(), 1);
    EXPECT_EQ(shown, "line 1\nline 2\nline 3\nline 4");
}

TEST_F(LogViewModelTest, AtTheLineCountTheLabelKeepsItsLastText)
{
    memo.setLines(numberedLines(5));
    view.setTopLine(4);
    EXPECT_EQ(shown, "line 4");
    // From the line count on there is no line to show, and the label keeps its text instead of
    // going blank.
    view.scrollLineDown();
    EXPECT_EQ(view.topLine(), 5);
    EXPECT_EQ(shown, "line 4");
    EXPECT_EQ(view.labelText(), "line 4");
}

TEST_F(LogViewModelTest, FewerLinesLeaveTheTopLineWithinTheNewCount)
{
    memo.setLines(numberedLines(130));
    view.setTopLine(127);
    // No call to the view is needed: the memo's change notice pulls the top line from 127 down to
    // 100 as the lines go.
    for (int i = 0; i < 30; ++i)
        memo.deleteFirst();
    EXPECT_EQ(view.maximum(), 100);
    EXPECT_EQ(view.topLine(), 100);
    memo.setLines(numberedLines(3));
    EXPECT_EQ(view.topLine(), 3);
    view.scrollLineUp();
    EXPECT_EQ(shown, "line 2");
}

TEST_F(LogViewModelTest, TheLabelShowsAtMostTenLines)
{
    memo.setLines(numberedLines(30));
    view.setTopLine(5);
    EXPECT_EQ(shown, "line 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\nline 13\nline 14");
}

TEST_F(LogViewModelTest, LockedViewStaysWhereTheUserPutItUntilUnlocked)
{
    view.setFaceSize(2, 768);
    memo.setLines(numberedLines(20));
    view.setTopLine(2);
    view.toggleScrollLock();
    EXPECT_TRUE(view.scrollLocked());

    memo.appendEmpty();
    builder.refreshView();
    // Unlocked, the refresh would have moved the view to 18, which is 21 less 3.
    EXPECT_EQ(view.topLine(), 2);
    EXPECT_EQ(memo.lineCount(), 21);

    // The view is still refreshed while locked.
    memo.setLines(numberedLines(20));
    builder.refreshView();
    EXPECT_EQ(view.topLine(), 2);
    EXPECT_EQ(shown, "line 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11");

    view.toggleScrollLock();
    EXPECT_FALSE(view.scrollLocked());
    // Unlocking moves the view at once, without waiting for the next event: 20 less 3 is 17.
    EXPECT_EQ(view.topLine(), 17);
    EXPECT_EQ(lockEvents, (std::vector<bool>{true, false}));
}

TEST_F(LogViewModelTest, FirstActivationBringsTheNewestLinesOnce)
{
    view.setFaceSize(3, 768);
    memo.setLines(numberedLines(12));
    EXPECT_EQ(view.topLine(), 0);
    view.firstActivation();
    EXPECT_EQ(view.topLine(), 9);
    EXPECT_EQ(shown, "line 9\nline 10\n");

    view.setTopLine(0);
    view.firstActivation();
    EXPECT_EQ(view.topLine(), 0);
}

TEST_F(LogViewModelTest, UnchangedTextIsNotSentToTheLabelAgain)
{
    memo.setLines(numberedLines(3));
    view.refreshView();
    // The count is taken after a first refresh, so the text is already settled and a second one
    // has nothing new to send.
    const int changes = labelChanges;
    view.refreshView();
    EXPECT_EQ(labelChanges, changes);
}

} // namespace
} // namespace calc
