// The window's look under the pointer on its own, with the recording desktop: translucency at a
// level, opaque under the pointer, the full face on hover, and the poll only while it serves.
#include "shell/HoverLook.h"
#include "app/Calculator.h"
#include "face/CalcWindow.h"
#include "support/FakePlatform.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace calc {
namespace {

class HoverLookTest : public ::testing::Test
{
protected:
    HoverLookTest()
    {
        window.move(300, 200);
        window.resize(266, 479);
    }
    void pointerAt(int x, int y)
    {
        desktop.pointer = {x, y};
        look.pollPointer();
    }

    QTemporaryDir dir;
    Calculator calculator{std::filesystem::path(dir.path().toStdString())};
    face::CalcWindow window{calculator.logView()};
    platform::FakePlatform desktop;
    HoverLook look{window, desktop};
    QSignalSpy fullFace{&look, &HoverLook::fullFaceChanged};
};

TEST_F(HoverLookTest, TheOpacityOfALevelRunsFromBarelySeenToOpaque)
{
    const std::pair<int, int> cases[] = {{0, 38}, {5, 48}, {50, 146}, {100, 255}};
    for (const auto& [level, opacity] : cases) {
        look.setTranslucency(true, level);
        EXPECT_EQ(desktop.opacity, opacity) << level;
        EXPECT_FALSE(window.shapeMaskEnabled()) << "translucent, the margin shows with the rest";
    }
    look.setTranslucency(false, 5);
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(window.shapeMaskEnabled());
}

TEST_F(HoverLookTest, OpaqueUnderThePointerOnlyWithTheOptionAndTranslucency)
{
    look.setTranslucency(true, 50);
    look.setPointerOptions(false, false);
    EXPECT_FALSE(look.pointerTimer().isActive()) << "nothing follows the pointer";
    pointerAt(310, 210);
    EXPECT_EQ(desktop.opacity, 146);

    look.setPointerOptions(false, true);
    EXPECT_TRUE(look.pointerTimer().isActive());
    pointerAt(310, 210);
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(look.hoverOpaque());
    pointerAt(10, 10);
    EXPECT_EQ(desktop.opacity, 146);

    // The option dropped while the pointer is over the window: translucent again at once.
    pointerAt(310, 210);
    look.setPointerOptions(false, false);
    EXPECT_EQ(desktop.opacity, 146);
    EXPECT_FALSE(look.pointerTimer().isActive());
}

TEST_F(HoverLookTest, TheFullFaceFollowsThePointerWhileTheWindowIsShown)
{
    look.setPointerOptions(true, false);
    pointerAt(310, 210);
    ASSERT_EQ(fullFace.count(), 1);
    EXPECT_TRUE(fullFace.at(0).at(0).toBool());
    pointerAt(311, 211);
    EXPECT_EQ(fullFace.count(), 1) << "only a change is told";

    look.setWindowShown(false);
    pointerAt(10, 10);
    EXPECT_EQ(fullFace.count(), 1) << "a minimized window ignores the pointer";

    look.setWindowShown(true);
    look.setPointerOptions(false, false);
    ASSERT_EQ(fullFace.count(), 2) << "the option off brings the reduced face back";
    EXPECT_FALSE(fullFace.at(1).at(0).toBool());
}

} // namespace
} // namespace calc
