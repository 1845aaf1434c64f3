/*
 * Draws each small picture in both of its states and checks its size and the colours or ink in
 * chosen areas. Two colour tests sort single pixels and a counter applies them to a rectangle, so
 * most colour checks are thresholds that leave room for antialiased edges. The tests share no
 * state, and each asks the drawing functions for fresh pictures.
 */
#include "face/art/SmallArt.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace calc::face::art;

namespace {

bool bluish(QRgb px)
{
    // For a premultiplied picture pixel() gives the stored value, so the alpha has to be divided
    // out first: blue stored as 120 at alpha 153 is really 200, and would miss the limit of 150 as
    // stored.
    const QColor c = QColor::fromRgba(qUnpremultiply(px));
    return c.alpha() > 128 && c.blue() > 150 && c.blue() > c.red() + 80;
}

bool greyish(QRgb px)
{
    const QColor c = QColor::fromRgba(qUnpremultiply(px));
    // Red within 91 to 169 keeps out black lines and white highlights.
    return c.alpha() > 128 && std::abs(c.red() - c.blue()) < 12 && c.red() > 90 && c.red() < 170;
}

int count(const QImage& img, QRect area, bool (*pred)(QRgb))
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The area must
    // lie within the picture, as pixel() is not valid outside.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

TEST(SmallArt, FButtonRaisedGreyPressedBlue)
{
    const QImage raised = fButton(false);
    const QImage pressed = fButton(true);
    ASSERT_EQ(raised.size(), QSize(23, 23));
    ASSERT_EQ(pressed.size(), QSize(23, 23));
    EXPECT_GT(count(raised, raised.rect(), greyish), 15);
    EXPECT_EQ(count(raised, raised.rect(), bluish), 0);
    EXPECT_GT(count(pressed, pressed.rect(), bluish), 15);
    // Drawn at the size the layout gives it (size 4: 52), not blown up from 23.
    EXPECT_EQ(fButton(true, 52).size(), QSize(52, 52));
    // 52x52 has about 5.1 times the pixels of 23x23, so four times the small picture's threshold
    // still leaves a margin.
    EXPECT_GT(count(fButton(true, 52), QRect(0, 0, 52, 52), bluish), 15 * 4);
}

TEST(SmallArt, AngleSwitchShowsTheChosenUnitInBlue)
{
    const QImage degrees = angleSwitch(false);
    const QImage radians = angleSwitch(true);
    ASSERT_EQ(degrees.size(), QSize(52, 14));
    const QRect left(0, 0, 14, 14);
    // Columns 33 to 51, up to the picture's right edge; the left unit has columns 0 to 13.
    const QRect right(33, 0, 19, 14);
    EXPECT_GT(count(degrees, left, bluish), 4);
    EXPECT_EQ(count(degrees, right, bluish), 0);
    EXPECT_GT(count(radians, right, bluish), 4);
    EXPECT_EQ(count(radians, left, bluish), 0);
    // The knob moves: the slider's middle differs between the two pictures.
    EXPECT_NE(degrees.copy(14, 0, 20, 14), radians.copy(14, 0, 20, 14));
    EXPECT_EQ(qAlpha(degrees.pixel(0, 0)), 0) << "the background is see-through";
    EXPECT_EQ(angleSwitch(true, QSize(117, 32)).size(), QSize(117, 32));
}

TEST(SmallArt, ActivityMarkIsARoundDot)
{
    for (int side : {7, 14}) {
        const QImage green = activityMark(false, side);
        const QImage red = activityMark(true, side);
        ASSERT_EQ(green.size(), QSize(side, side));
        // For side 7 this is pixel 3, the exact middle; for 14 it is pixel 7, just past it. QColor
        // made from a QRgb drops the alpha, so only the colour is compared.
        EXPECT_EQ(QColor(green.pixel(side / 2, side / 2)), QColor(0, 128, 0));
        EXPECT_EQ(QColor(red.pixel(side / 2, side / 2)), QColor(186, 0, 0));
        EXPECT_LT(qAlpha(green.pixel(0, 0)), 64) << "round, not square";
        EXPECT_LT(qAlpha(red.pixel(side - 1, side - 1)), 64);
    }
}

TEST(SmallArt, WindowButtonGlyphs)
{
    for (bool state : {false, true}) {
        EXPECT_EQ(stayOnTopGlyph(state).size(), QSize(16, 16));
        EXPECT_EQ(minimizeGlyph(state).size(), QSize(16, 16));
    }
    EXPECT_NE(stayOnTopGlyph(false), stayOnTopGlyph(true));
    EXPECT_NE(minimizeGlyph(false), minimizeGlyph(true));
    // The bar sits low; the two windows reach the top half.
    auto inkAbove = [](const QImage& img, int rows) {
        int n = 0;
        // Any alpha above 0 counts as ink, so even a faint edge pixel in the top 8 of 16 rows
        // would fail the check for the bar.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inkAbove(minimizeGlyph(false), 8), 0);
    EXPECT_GT(inkAbove(minimizeGlyph(true), 8), 10);
}

TEST(SmallArt, AppIconHasSeveralSizes)
{
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GE(icon.availableSizes().size(), 3);
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

} // namespace
