// The window's look under the pointer on its own, with the recording desktop: translucency at a
// level, opaque under the pointer, the full face on hover, all moved by the window's enter and leave
// events, and a poll only while the pointer rests off the window's shape inside its rectangle.
#include "shell/HoverLook.h"
#include "app/Calculator.h"
#include "face/CalcWindow.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    // The window's own events, the pointer first put where the window system has it.
    void enter(int x, int y)
    {
        desktop.pointer = {x, y};
        QEnterEvent event(QPointF(x - 300, y - 200), QPointF(x, y), QPointF(x, y));
        QCoreApplication::sendEvent(&window, &event);
    }
    void leave(int x, int y)
    {
        desktop.pointer = {x, y};
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&window, &event);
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

    desktop.pointer = {10, 10};
    look.setPointerOptions(false, true);
    EXPECT_FALSE(look.pointerTimer().isActive()) << "the pointer is away: events will tell";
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

TEST_F(HoverLookTest, EnterAndLeaveEventsMoveTheLookWithoutATimer)
{
    look.setTranslucency(true, 50);
    look.setPointerOptions(true, true);
    QSignalSpy polled(&look, &HoverLook::pointerPolled);

    enter(310, 210);
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(look.hoverFullFace());
    EXPECT_FALSE(look.pointerTimer().isActive());
    leave(10, 10);
    EXPECT_EQ(desktop.opacity, 146);
    EXPECT_FALSE(look.hoverFullFace());
    EXPECT_FALSE(look.pointerTimer().isActive()) << "idle away from the window, nothing runs";

    // Off the shape but over the rectangle the look stays; only then is the pointer looked at again
    // until it leaves the rectangle, and entering the shape ends that.
    enter(310, 210);
    leave(301, 201);
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(look.pointerTimer().isActive());
    enter(310, 210);
    EXPECT_FALSE(look.pointerTimer().isActive());
    leave(301, 201);
    const auto before = polled.count();
    desktop.pointer = {10, 10};
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.opacity == 146; }, 5000));
    EXPECT_GT(polled.count(), before);
    EXPECT_FALSE(look.hoverFullFace());
    EXPECT_FALSE(look.pointerTimer().isActive());

    // Shown under the pointer: one look at it, as no enter event may come over the margin.
    desktop.pointer = {320, 220};
    QEvent shown(QEvent::Show);
    QCoreApplication::sendEvent(&window, &shown);
    EXPECT_EQ(desktop.opacity, 255);

    // With no option on, the events change nothing.
    leave(10, 10);
    look.setPointerOptions(false, false);
    enter(310, 210);
    EXPECT_EQ(desktop.opacity, 146);
    EXPECT_FALSE(look.hoverFullFace());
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
    leave(10, 10);
    EXPECT_EQ(fullFace.count(), 1);

    look.setWindowShown(true);
    look.setPointerOptions(false, false);
    ASSERT_EQ(fullFace.count(), 2) << "the option off brings the reduced face back";
    EXPECT_FALSE(fullFace.at(1).at(0).toBool());
}

} // namespace
} // namespace calc
