/*
 * Checks where a stored window place ends up against the screens in use. A place that still shows
 * at least one pixel on some screen stays as stored; any other is moved onto the primary screen by
 * holding each coordinate within it.
 */
#include "shell/EdgeSnap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace calc {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

// A 266 x 479 window on a desktop of two screens side by side, the primary one on the left.
TEST(KeptOnAScreen, AWindowWhollyOffEveryScreenComesBackOntoThePrimaryOne)
{
    const ScreenRect primary{0, 0, 1920, 1080};
    const std::vector<ScreenRect> screens{primary, {1920, 0, 1280, 1024}};
    struct Case
    {
        const char* what;
        ScreenPoint stored;
        ScreenPoint kept;
    };
    // With a 266 x 479 window, x = -265 leaves one column showing and -266 none. The way back
    // holds x to 0..1654 and y to 0..601, so INT_MAX lands in the far corner, though adding 266 to
    // it would overflow an int.
    const Case cases[] = {
        {"on the primary screen", {100, 200}, {100, 200}},
        {"on the second screen", {2500, 300}, {2500, 300}},
        {"partly off the left edge", {-200, 300}, {-200, 300}},
        {"one pixel on the screen", {-265, -478}, {-265, -478}},
        {"just off the left edge", {-266, 300}, {0, 300}},
        {"above the screens", {500, -479}, {500, 0}},
        {"right of the second screen", {3200, 100}, {1920 - 266, 100}},
        {"below the shorter second screen", {2500, 1030}, {1920 - 266, 1080 - 479}},
        {"at the int range's end", {INT_MAX, INT_MAX}, {1920 - 266, 1080 - 479}},
        {"at the int range's start", {INT_MIN, INT_MIN}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPoint kept = keptOnAScreen(c.stored, 266, 479, screens, primary);
        EXPECT_EQ(kept.x, c.kept.x);
        EXPECT_EQ(kept.y, c.kept.y);
    }
}

TEST(KeptOnAScreen, APrimaryScreenSmallerThanTheWindowTakesItsTopLeftCorner)
{
    // The far limit, 100 + 200 - 266 = 34, lies left of the screen's own edge at 100, so the near
    // edge has to win.
    const ScreenRect primary{100, 50, 200, 300};
    const ScreenPoint kept = keptOnAScreen({5000, 5000}, 266, 479, {primary}, primary);
    EXPECT_EQ(kept.x, 100);
    EXPECT_EQ(kept.y, 50);
}

} // namespace
} // namespace calc
