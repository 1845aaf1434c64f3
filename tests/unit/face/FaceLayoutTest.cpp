/*
 * Checks the geometry of the calculator face as plain arithmetic, without opening a window or
 * measuring a font. A size number from 1 to 4 and the screen height give a FaceLayout, whose
 * column and row grid then places the function labels. Other functions choose the face form, move
 * the window when its size changes and place marks and buttons from the numbers passed in. Many
 * expected values hang on how a half pixel is rounded, and that differs between functions: to
 * even, down or truncated. The tests share no state and can run in any order.
 */
#include "face/geometry/FaceGeometry.h"
#include "support/LayoutValues.h"

#include <gtest/gtest.h>

#include <ostream>

namespace calc::face {
namespace {

using LayoutRow = test::LayoutValues;

class LayoutTable : public testing::TestWithParam<LayoutRow>
{
};

TEST_P(LayoutTable, EveryFigureOfTheSize)
{
    const LayoutRow& e = GetParam();
    // Each row is computed for the same screen height, the one the reference table was made for.
    // Size 4 depends on it, so another height would make that row fail.
    const FaceLayout l = computeLayout(e.size, test::kLayoutScreenHeight);
    EXPECT_EQ(l.width, e.width);
    EXPECT_EQ(l.height, e.height);
    EXPECT_EQ(l.fButton, e.fButton);
    EXPECT_EQ(l.angleSwitch, e.angleSwitch);
    EXPECT_EQ(l.c0, e.c0);
    EXPECT_EQ(l.dc, e.dc);
    EXPECT_EQ(l.r0, e.r0);
    EXPECT_EQ(l.dr, e.dr);
    EXPECT_EQ(l.labelMainFont, e.mainFont);
    EXPECT_EQ(l.labelSmallFont, e.smallFont);
    EXPECT_EQ(l.logPanel, e.logPanel);
    EXPECT_EQ(l.logFont, e.logFont);
    EXPECT_EQ(l.memoryLabel, e.memory);
    EXPECT_EQ(l.memoryFont, e.memoryFont);
    // Only the indicator-only form may shift the face inside the window. The other two keep it at
    // 0 and differ just in how much of its height the window shows.
    EXPECT_EQ(l.faceTop(FaceForm::IndicatorOnly), e.indicatorOnlyTop);
    EXPECT_EQ(l.windowHeight(FaceForm::IndicatorOnly), e.indicatorOnlyHeight);
    EXPECT_EQ(l.faceTop(FaceForm::NoKeyboard), 0);
    EXPECT_EQ(l.windowHeight(FaceForm::NoKeyboard), e.noKeyboardHeight);
    EXPECT_EQ(l.faceTop(FaceForm::Full), 0);
    EXPECT_EQ(l.windowHeight(FaceForm::Full), e.height);
    // Size 4 is as tall as the screen less one pixel, and it is the only size for which this flag
    // is set.
    EXPECT_EQ(l.moveTopToZero, e.size == 4);
}

INSTANTIATE_TEST_SUITE_P(AllSizes, LayoutTable, testing::ValuesIn(test::kLayoutValues));

TEST(FaceSize, SizesOneToThreeIgnoreTheScreenAndSizeFourFollowsIt)
{
    for (int sh : {600, 768, 1024, 1080, 1440}) {
        EXPECT_EQ(faceSize(1, sh), (Point{177, 319}));
        EXPECT_EQ(faceSize(3, sh), (Point{355, 639}));
        // The product has to come before the division, since 356 / 640 alone is 0 in integers. For
        // a height of 768 that is 273408 / 640 = 427, less one pixel 426.
        EXPECT_EQ(faceSize(4, sh), (Point{sh * 356 / 640 - 1, sh - 1}));
    }
    EXPECT_EQ(faceSize(4, 768), (Point{426, 767}));
    // Size numbers outside 1 to 4 are refused with an exception, not clamped to the nearest size.
    EXPECT_THROW(computeLayout(0, 1080), std::out_of_range);
    EXPECT_THROW(computeLayout(5, 1080), std::out_of_range);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // 5 / 2 is 2.5 and goes down to 2, 7 / 2 is 3.5 and goes up to 4. The integer version must
    // find such ties exactly; the loop below meets real ones, such as 133 * 23 / 266 = 11.5, where
    // both versions have to give 12.
    EXPECT_EQ(roundRatio(5, 2), 2);
    EXPECT_EQ(roundRatio(7, 2), 4);
    EXPECT_EQ(roundRatio(1, 2), 0);
    EXPECT_EQ(roundRatio(3, 2), 2);
    EXPECT_EQ(roundRatio(10, 4), 2);
    EXPECT_EQ(roundRatio(11, 4), 3);
    EXPECT_EQ(roundRatio(9, 4), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.5000001), 3);
    // Exact rational and floating rounding agree over the face's formulas.
    for (int w = 100; w <= 1200; ++w)
        for (int m : {23, 32, 51, 52, 228})
            ASSERT_EQ(roundRatio(w * static_cast<long long>(m), 266), roundHalfEven(w * m / 266.0)) << w << " " << m;
}

TEST(FaceForms, OnlyDisplayWinsAndTheHoverFaceOverridesBoth)
{
    // The arguments are, in order, the hover face, the hidden keyboard and the display alone. The
    // first one, when set, gives the full face whatever the others say; the third beats the
    // second.
    EXPECT_EQ(chooseFaceForm(false, false, false), FaceForm::Full);
    EXPECT_EQ(chooseFaceForm(false, true, false), FaceForm::NoKeyboard);
    EXPECT_EQ(chooseFaceForm(false, false, true), FaceForm::IndicatorOnly);
    EXPECT_EQ(chooseFaceForm(false, true, true), FaceForm::IndicatorOnly);
    EXPECT_EQ(chooseFaceForm(true, true, true), FaceForm::Full);
    EXPECT_EQ(chooseFaceForm(true, false, true), FaceForm::Full);
}

TEST(Docking, ARightDockedWindowStaysDockedInEverySize)
{
    const int screenWidth = 1280;
    for (int from = 1; from <= 4; ++from) {
        for (int to = 1; to <= 4; ++to) {
            const int oldWidth = faceSize(from, 1024).x;
            const int newWidth = faceSize(to, 1024).x;
            // A window counts as docked when its left edge plus its old width is exactly the
            // screen width. Going from size 2 to size 1, the left edge moves from 1280 - 266 =
            // 1014 to 1280 - 177 = 1103.
            EXPECT_EQ(dockedLeft(screenWidth, screenWidth - oldWidth, oldWidth, newWidth), screenWidth - newWidth);
            EXPECT_EQ(dockedLeft(screenWidth, 100, oldWidth, newWidth), 100);
            // One pixel short of the screen edge is not docked, so the left edge stays where it
            // is.
            EXPECT_EQ(dockedLeft(screenWidth, screenWidth - oldWidth - 1, oldWidth, newWidth),
                      screenWidth - oldWidth - 1);
        }
    }
}

TEST(StepSize, OneStepAtMostAndNothingBeyondTheEnds)
{
    // An empty answer means there is no size to change to, either at an end of the range or for a
    // step of 0.
    EXPECT_EQ(stepSizeTarget(1, -1), std::nullopt);
    EXPECT_EQ(stepSizeTarget(4, +1), std::nullopt);
    EXPECT_EQ(stepSizeTarget(1, +1), 2);
    EXPECT_EQ(stepSizeTarget(2, -1), 1);
    EXPECT_EQ(stepSizeTarget(2, +1), 3);
    EXPECT_EQ(stepSizeTarget(3, +1), 4);
    EXPECT_EQ(stepSizeTarget(4, -1), 3);
    // Only the direction of the step counts: -5 still moves by one size, so a large step cannot
    // skip any.
    EXPECT_EQ(stepSizeTarget(3, -5), 2);
    EXPECT_EQ(stepSizeTarget(2, 0), std::nullopt);
}

TEST(Centring, HalvesRoundDown)
{
    // The height leaves 1024 - 479 = 545 pixels, half of that is 272.5, and the top becomes 272.
    EXPECT_EQ(centredPosition(1280, 1024, 266, 479), (Point{507, 272}));
    EXPECT_EQ(centredPosition(1280, 1024, 267, 480), (Point{506, 272}));
    // A window taller than the screen goes up by half the excess, rounded down.
    EXPECT_EQ(centredPosition(800, 600, 599, 1079), (Point{100, -240}));
    EXPECT_EQ(centredPosition(800, 600, 599, 1080), (Point{100, -240}));
    // The excess is 600 - 1081 = -481. Integer division in C++ truncates towards zero and would
    // give -240, so rounding down needs care for negative values.
    EXPECT_EQ(centredPosition(800, 600, 599, 1081), (Point{100, -241}));
}

TEST(FunctionLabels, FontsPerSizeAndTheSmallX)
{
    // This label has a font of its own in the sizes checked here, neither the main nor the small
    // one of the layout.
    EXPECT_EQ(functionLabelFont(FunctionLabel::X, 1), 6);
    EXPECT_EQ(functionLabelFont(FunctionLabel::X, 2), 10);
    EXPECT_EQ(functionLabelFont(FunctionLabel::X, 4), 16);
    for (int size = 1; size <= 4; ++size) {
        const int main = computeLayout(size, 1080).labelMainFont;
        const int small = computeLayout(size, 1080).labelSmallFont;
        // The raised parts use the small font, while X21, the base that X22 belongs to, keeps the
        // main one.
        EXPECT_EQ(functionLabelFont(FunctionLabel::Ex, size), small);
        EXPECT_EQ(functionLabelFont(FunctionLabel::XY, size), small);
        EXPECT_EQ(functionLabelFont(FunctionLabel::X22, size), small);
        EXPECT_EQ(functionLabelFont(FunctionLabel::X21, size), main);
        EXPECT_EQ(functionLabelFont(FunctionLabel::Sin, size), main);
        EXPECT_EQ(functionLabelFont(FunctionLabel::RND, size), main);
    }
    EXPECT_STREQ(functionLabelText(FunctionLabel::X1), "1/x");
    EXPECT_STREQ(functionLabelText(FunctionLabel::X22), "2");
}

TEST(FunctionLabels, PlacedOnTheGridWithTheirShifts)
{
    // Text sizes are passed in as fixed numbers, so the expected places do not depend on the fonts
    // installed. Labels with special placing get sizes of their own, which makes a mix-up of two
    // labels show.
    std::array<Point, kFunctionLabelCount> sizes{};
    for (auto& s : sizes)
        s = {11, 15};
    sizes[static_cast<std::size_t>(FunctionLabel::E)] = {7, 15};
    sizes[static_cast<std::size_t>(FunctionLabel::Ex)] = {5, 11};
    sizes[static_cast<std::size_t>(FunctionLabel::X)] = {6, 15};
    sizes[static_cast<std::size_t>(FunctionLabel::XY)] = {5, 12};
    sizes[static_cast<std::size_t>(FunctionLabel::X21)] = {6, 16};
    sizes[static_cast<std::size_t>(FunctionLabel::X22)] = {5, 11};
    const auto at = [](const std::array<Point, kFunctionLabelCount>& p, FunctionLabel l) {
        return p[static_cast<std::size_t>(l)];
    };

    const FaceLayout two = computeLayout(2, 1080); // c0 32, dc 51, r0 297, dr 40
    const auto p2 = placeFunctionLabels(two, sizes);
    // A label is centred on its grid point by taking off half its size in integer division: 11 / 2
    // = 5 and 15 / 2 = 7.
    EXPECT_EQ(at(p2, FunctionLabel::LN), (Point{32 - 5, 297 - 7}));
    EXPECT_EQ(at(p2, FunctionLabel::NN), (Point{134 - 5, 297 - 7}));
    // Row 1 lies at 297 + 40 = 337, and this label stands one pixel lower than plain centring
    // would put it.
    EXPECT_EQ(at(p2, FunctionLabel::E), (Point{32 - 3, 337 - 7 + 1}));
    EXPECT_EQ(at(p2, FunctionLabel::Sin), (Point{32 - 5, 377 - 7}));
    EXPECT_EQ(at(p2, FunctionLabel::CTG), (Point{134 - 5, 417 - 7}));
    // The last column is 32 + 4 * 51 = 236; besides the usual half width, this label is moved two
    // more pixels to the left.
    EXPECT_EQ(at(p2, FunctionLabel::RND), (Point{32 + 4 * 51 - 5 - 2, 417 - 7}));
    // This label stands one row above the first, at 297 - 40 = 257.
    EXPECT_EQ(at(p2, FunctionLabel::X21), (Point{134 - 3, 257 - 8}));
    // Raised parts: e^x at c(0) + width(e) - width(x) div 2, top trunc(r(1) + 1 - 11 div 2 - 15 * 2 / 7).
    EXPECT_EQ(at(p2, FunctionLabel::Ex), (Point{37, 328}));   // trunc(337 + 1 - 5 - 4.29)
    // The left edge is the column centre 134 plus the base's width of 6; unlike the case above,
    // nothing is taken off.
    EXPECT_EQ(at(p2, FunctionLabel::XY), (Point{140, 326}));  // trunc(337 - 6 - 4.29)
    EXPECT_EQ(at(p2, FunctionLabel::X22), (Point{140, 247})); // trunc(257 - 5 - 4.57)

    // Size 1 lifts rows 2 and 3 by a pixel; rows 0 and 1 stay.
    const FaceLayout one = computeLayout(1, 1080); // c0 21, dc 34, r0 198, dr 27
    const auto p1 = placeFunctionLabels(one, sizes);
    EXPECT_EQ(at(p1, FunctionLabel::LG), (Point{55 - 5, 198 - 7}));
    EXPECT_EQ(at(p1, FunctionLabel::Pi), (Point{55 - 5, 225 - 7}));
    // Row 2 is 198 + 2 * 27 = 252, and the last -1 is the lift that size 1 applies.
    EXPECT_EQ(at(p1, FunctionLabel::Tg), (Point{89 - 5, 252 - 7 - 1}));
    EXPECT_EQ(at(p1, FunctionLabel::Arc), (Point{21 - 5, 279 - 7 - 1}));
    EXPECT_EQ(at(p1, FunctionLabel::RND), (Point{157 - 5 - 2, 279 - 7 - 1}));
}

TEST(StripMarks, PlacesPerSizeFollowTheFaceTop)
{
    // The face top is added to places fixed on the face: with -106, the marks at 22 and -5 are
    // those at 128 and 101 of the full face. A mark can therefore start above the window, and
    // keepInkInside is tested below with this very place.
    StripMarks m = stripMarks(2, 479, -106);
    EXPECT_EQ(m.font, 12);
    EXPECT_EQ(m.labelF, (Point{27, 22}));
    EXPECT_EQ(m.labelGR, (Point{29, -5}));
    m = stripMarks(1, 319, 0);
    EXPECT_EQ(m.font, 10);
    EXPECT_EQ(m.labelF, (Point{18, 83}));
    EXPECT_EQ(m.labelGR, (Point{18, 67}));
    m = stripMarks(3, 639, 0);
    EXPECT_EQ(m.labelF, (Point{37, 173}));
    EXPECT_EQ(m.labelGR, (Point{38, 139}));
    m = stripMarks(4, 1079, -237);
    EXPECT_EQ(m.font, 16);
    EXPECT_EQ(m.labelF, (Point{62, -237 + 295}));
    EXPECT_EQ(m.labelGR, (Point{64, 0}));
}

TEST(ActivityMark, OnTheDisplayFrameRightOfTheWindow)
{
    // The last argument selects the indicator-only form. It changes only the vertical place: x is
    // 152 for size 1 both here and in that form. The mark is 7 pixels square up to size 3 and 14
    // in size 4.
    EXPECT_EQ(activityMarkRect(1, 177, 319, 319, false), (Rect{152, 81, 7, 7}));
    EXPECT_EQ(activityMarkRect(2, 266, 479, 479, false), (Rect{229, 122, 7, 7}));
    EXPECT_EQ(activityMarkRect(3, 355, 639, 639, false), (Rect{307, 164, 7, 7}));
    EXPECT_EQ(activityMarkRect(4, 599, 1079, 1079, false), (Rect{515, 275, 14, 14}));
    EXPECT_EQ(activityMarkRect(1, 177, 319, 25, true), (Rect{152, 11, 7, 7}));
    EXPECT_EQ(activityMarkRect(2, 266, 479, 39, true), (Rect{229, 16, 7, 7}));
    EXPECT_EQ(activityMarkRect(3, 355, 639, 51, true), (Rect{307, 24, 7, 7}));
    EXPECT_EQ(activityMarkRect(4, 599, 1079, 86, true), (Rect{515, 39, 14, 14}));
    // The no-keyboard form keeps the full face's place.
    EXPECT_EQ(activityMarkRect(2, 266, 479, 210, false), (Rect{229, 122, 7, 7}));
}

TEST(WindowButtons, CornersPerSize)
{
    EXPECT_EQ(stayOnTopButtonPos(1), (Point{4, 4}));
    EXPECT_EQ(stayOnTopButtonPos(4), (Point{14, 14}));
    // The left edge is measured from the right side of the window, here 177 - 18 = 159, so it
    // needs the width. The stay-on-top button sits at a fixed place per size.
    EXPECT_EQ(minimizeButtonPos(1, 177), (Point{159, 4}));
    EXPECT_EQ(minimizeButtonPos(2, 266), (Point{244, 6}));
    EXPECT_EQ(minimizeButtonPos(3, 355), (Point{329, 10}));
    EXPECT_EQ(minimizeButtonPos(4, 599), (Point{569, 14}));
}

TEST(StripMarks, InkKeptInsideTheWindowAndBesideThePin)
{
    struct Case
    {
        Point place;
        // Measured from the place of the text, not from the window: with place y -5 and ink
        // starting at row 3, the letter begins at window row -2.
        Rect ink;
        // Given in window coordinates. An empty rectangle stands for a pin that is not shown and
        // overlaps nothing.
        Rect pin;
        Point expected;
    };
    const Rect pin{6, 6, 16, 16};
    // One pixel stays free along the window edge, so ink may reach rows 1 to 37 of a window 39
    // high: at place y 25 the letter ends at 25 + 3 + 10 - 1 = 37. On the pin, whose last column
    // is 19, the ink moves to column 21, which gives the place x 20 because the ink starts one
    // pixel inside.
    const Case cases[] = {
        // Letter drawn from y -2 (place -5, ink from row 3): down to row 1.
        {{29, -5}, {1, 3, 8, 10}, pin, {29, -2}},
        // Inside and beside the pin: unchanged.
        {{29, 10}, {1, 3, 8, 10}, pin, {29, 10}},
        // Over the window's bottom (height 39): up to row 37.
        {{29, 30}, {1, 3, 8, 10}, pin, {29, 25}},
        // On the pin (size 1: pin 4..19, mark at x 18): moved right, a pixel of air after the pin.
        {{18, -3}, {1, 3, 6, 8}, {4, 4, 16, 16}, {20, -2}},
        // No pin shown: only the edge counts.
        {{18, -3}, {1, 3, 6, 8}, {}, {18, -2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepInkInside(c.place, c.ink, 266, 39, c.pin), c.expected) << c.place.x << "," << c.place.y;
}

// The second and third arguments are ink rectangles relative to their own text places. Working
// with ink instead of text boxes keeps empty margins in the glyphs from opening a gap or causing
// an overlap.
TEST(FunctionLabels, RaisedPartStartsAfterItsBaseAndStandsHigh)
{
    // Base "x" painted at (10..17, 20..27) of the window: place (8, 12), ink (2, 8, 8 x 8).
    const Point part = placeRaisedPart({8, 12}, {2, 8, 8, 8}, {1, 4, 5, 6});
    // The part's ink starts at column 18 and ends at row 20 + 5 - 1 = 24.
    EXPECT_EQ(part.x + 1, 18);
    // The result is a place, so the part's own ink offset has to be taken off: its last ink row is
    // y + 4 + 6 - 1 = 24, which makes y 15.
    EXPECT_EQ(part.y + 4 + 6 - 1, 24);
}

} // namespace
} // namespace calc::face
