/*
 * Computes pixel positions for the controls of a calculator face in four sizes, with no state kept
 * between calls beyond constant tables. Sizes 1 to 3 have a fixed face size, while size 4 is
 * derived from the screen height. computeLayout takes the face size from faceSize and scales
 * reference measures to it, and the FaceLayout it returns supplies the grid for
 * placeFunctionLabels. The functions that index a per-size table call checkSize first, because idx
 * does no checking. Rounding is part of the design: some places use roundRatio and others
 * truncating integer division, so exchanging them shifts controls by a pixel.
 */
#include "face/geometry/FaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace calc::face {

// Works on the doubled remainder, so a half is recognised without floating point. 5/2 has quotient
// 2 and doubled rest 2, a tie on an even quotient, and stays 2, while 7/2 has the odd quotient 3
// and becomes 4.
int roundRatio(long long numerator, long long denominator)
{
    const long long q = numerator / denominator;
    const long long twiceRest = 2 * (numerator % denominator);
    long long result = q;
    if (twiceRest > denominator || (twiceRest == denominator && q % 2 != 0))
        result = q + 1;
    return static_cast<int>(result);
}

int roundHalfEven(double value)
{
    // The default floating-point environment rounds to nearest with ties to even.
    return static_cast<int>(std::nearbyint(value));
}

int truncRatio(double numerator, double denominator)
{
    return static_cast<int>(std::trunc(numerator / denominator));
}

// C++ division drops the fraction towards zero, so an inexact quotient of operands with different
// signs is one too high: -3 / 2 gives -1 and is lowered to -2.
int floorDiv(int numerator, int denominator)
{
    int q = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --q;
    return q;
}

namespace {

void checkSize(int size)
{
    if (size < kSmallestSize || size > kLargestSize)
        throw std::out_of_range("face size must be 1 to 4");
}

// Rows of per-size constants, index 0 = size 1.
constexpr std::array<int, 4> kMainFont = {8, 10, 12, 16};
constexpr std::array<int, 4> kSmallFont = {6, 8, 10, 14};
constexpr std::array<int, 4> kLogFont = {8, 10, 12, 12};
constexpr std::array<int, 4> kMemoryFont = {8, 12, 16, 18};
constexpr std::array<int, 4> kMemoryRaise = {6, 6, 10, 12};

// Needs a size that has passed checkSize: size 0 would wrap round to a huge unsigned index.
std::size_t idx(int size)
{
    return static_cast<std::size_t>(size - 1);
}

} // namespace

Point faceSize(int size, int screenHeight)
{
    checkSize(size);
    switch (size) {
    case 1:
        return {177, 319};
    case 2:
        return {266, 479};
    case 3:
        return {355, 639};
    default:
        // Multiplies before dividing to keep precision. A screen height of 1080 gives 384480 / 640
        // = 600, so the face is 599 x 1079.
        return {screenHeight * 356 / 640 - 1, screenHeight - 1};
    }
}

FaceForm chooseFaceForm(bool hoverFullFace, bool noKeyboard, bool onlyDisplay)
{
    if (hoverFullFace)
        return FaceForm::Full;
    if (onlyDisplay)
        return FaceForm::IndicatorOnly;
    if (noKeyboard)
        return FaceForm::NoKeyboard;
    return FaceForm::Full;
}

int FaceLayout::windowHeight(FaceForm form) const
{
    switch (form) {
    case FaceForm::IndicatorOnly:
        return indicatorOnlyHeight;
    case FaceForm::NoKeyboard:
        return noKeyboardHeight;
    case FaceForm::Full:
        break;
    }
    return height;
}

FaceLayout computeLayout(int size, int screenHeight)
{
    checkSize(size);
    FaceLayout l;
    l.size = size;
    l.screenHeight = screenHeight;
    const Point wh = faceSize(size, screenHeight);
    const int W = wh.x;
    const int H = wh.y;
    l.width = W;
    l.height = H;
    l.moveTopToZero = size == 4;

    // The F button; size 1 keeps the picture's own 23 x 23 and moves it a little up and left.
    if (size == 1) {
        l.fButton = {roundRatio(W * 228LL, 266) - 6, roundRatio(H * 219LL, 479) - 5, 23, 23};
    } else {
        // 266 and 479 are the width and height of size 2, so measures scaled this way come out
        // unchanged there: left 228, top 219, side 23. At size 3 the side is 8165 / 266, rounded
        // to 31.
        const int side = roundRatio(W * 23LL, 266);
        l.fButton = {roundRatio(W * 228LL, 266), roundRatio(H * 219LL, 479), side, side};
    }

    // The radians/degrees switch stands left of the F button, at the same top.
    int sw = 52;
    int sh = 14;
    if (size >= 3) {
        sw = roundRatio(W * 52LL, 266);
        sh = roundRatio(H * 14LL, 479);
    }
    // Subtracting the F button's width as well leaves a gap as wide as that button. Size 1 keeps
    // the 52-pixel switch on a much narrower face, so 20 is added back and the gap shrinks from 23
    // to 3 pixels.
    l.angleSwitch = {l.fButton.left - l.fButton.width - sw + (size == 1 ? 20 : 0), l.fButton.top, sw, sh};

    l.c0 = roundRatio(W * 32LL, 266);
    l.dc = roundRatio(W * 51LL, 266);
    // The row origin is corrected by one or two pixels after rounding. At size 2 it is 299 - 2 =
    // 297 with a step of 40, so row 3 is centred at 417 and row -1 at 257.
    l.r0 = roundRatio(H * 299LL, 479) - ((size == 1 || size == 3) ? 1 : 2);
    l.dr = roundRatio(H * 40LL, 479);
    l.labelMainFont = kMainFont[idx(size)];
    l.labelSmallFont = kSmallFont[idx(size)];

    // The panel is scaled from the 507 x 912 reference with truncation, not roundRatio: at size 2
    // its left is 12502 / 507 = 24. Size 4 starts slightly further left and is slightly wider in
    // reference units.
    if (size == 4)
        l.logPanel = {W * 45 / kReferenceWidth, H * 38 / kReferenceHeight, W * 415 / kReferenceWidth,
                      H * 138 / kReferenceHeight};
    else
        l.logPanel = {W * 47 / kReferenceWidth, H * 38 / kReferenceHeight, W * 413 / kReferenceWidth,
                      H * 138 / kReferenceHeight};
    l.logFont = kLogFont[idx(size)];

    // The raise is subtracted after scaling, in real pixels: at size 2, y is 181 - 6 = 175.
    l.memoryLabel = {W * 49 / kReferenceWidth, H * 346 / kReferenceHeight - kMemoryRaise[idx(size)]};
    l.memoryFont = kMemoryFont[idx(size)];

    switch (size) {
    case 1:
        // A negative face top slides the picture up, so that the short window shows the indicator
        // strip instead of the top of the face.
        l.indicatorOnlyFaceTop = -70;
        l.indicatorOnlyHeight = 25;
        l.noKeyboardHeight = 140;
        break;
    case 2:
        l.indicatorOnlyFaceTop = -106;
        l.indicatorOnlyHeight = 39;
        l.noKeyboardHeight = 210;
        break;
    case 3:
        l.indicatorOnlyFaceTop = -141;
        l.indicatorOnlyHeight = 51;
        l.noKeyboardHeight = 280;
        break;
    default:
        // Size 4 scales size 3's measures by screenHeight / 640. A height of 1080 gives a face top
        // of -237 and heights of 86 and 472.
        l.indicatorOnlyFaceTop = -(screenHeight * 141 / 640);
        l.indicatorOnlyHeight = screenHeight * 51 / 640;
        l.noKeyboardHeight = screenHeight * 280 / 640;
        break;
    }
    return l;
}

int dockedLeft(int screenWidth, int oldLeft, int oldWidth, int newWidth)
{
    // Only an exact touch counts as docked. On a 1920-pixel screen a 266-pixel window at 1654
    // moves to 1565 when it becomes 355 wide, but from 1653 it keeps its left edge.
    if (screenWidth - oldWidth == oldLeft)
        return screenWidth - newWidth;
    return oldLeft;
}

std::optional<int> stepSizeTarget(int currentSize, int direction)
{
    if (direction < 0 && currentSize > kSmallestSize)
        return currentSize - 1;
    if (direction > 0 && currentSize < kLargestSize)
        return currentSize + 1;
    return std::nullopt;
}

Point centredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // A window may be larger than the screen. With 5 pixels too many the corner goes to -3, where
    // plain division would give -2.
    return {floorDiv(screenWidth - windowWidth, 2), floorDiv(screenHeight - windowHeight, 2)};
}

namespace {

struct LabelInfo
{
    FunctionLabel label;
    const char* text;
    int column; // grid column, or -100 for a raised part placed from its base
    int row;
};

constexpr int kRaised = -100;

// Entries must stay in the enum's order, since functionLabelText uses the enum value as an index.
// Row -1 lies one step above the grid's origin row.
constexpr std::array<LabelInfo, kFunctionLabelCount> kLabels = {{
    {FunctionLabel::LN, "ln", 0, 0},
    {FunctionLabel::LG, "lg", 1, 0},
    {FunctionLabel::NN, "n!", 2, 0},
    {FunctionLabel::E, "e", 0, 1},
    {FunctionLabel::Ex, "x", kRaised, 1},
    {FunctionLabel::Pi, "pi", 1, 1},
    {FunctionLabel::X, "x", 2, 1},
    {FunctionLabel::XY, "y", kRaised, 1},
    {FunctionLabel::Sin, "sin", 0, 2},
    {FunctionLabel::Cos, "cos", 1, 2},
    {FunctionLabel::Tg, "tg", 2, 2},
    {FunctionLabel::Arc, "arc", 0, 3},
    {FunctionLabel::X1, "1/x", 1, 3},
    {FunctionLabel::CTG, "ctg", 2, 3},
    {FunctionLabel::RND, "rnd", 4, 3},
    {FunctionLabel::X21, "x", 2, -1},
    {FunctionLabel::X22, "2", kRaised, -1},
}};

std::size_t li(FunctionLabel label)
{
    return static_cast<std::size_t>(label);
}

} // namespace

const char* functionLabelText(FunctionLabel label)
{
    return kLabels[li(label)].text;
}

int functionLabelFont(FunctionLabel label, int size)
{
    checkSize(size);
    // The raised parts use the small font at every size. The plain X joins them only at size 1,
    // while X21, which has the same text, keeps the main font.
    const bool small = label == FunctionLabel::Ex || label == FunctionLabel::XY || label == FunctionLabel::X22 ||
                       (label == FunctionLabel::X && size == 1);
    return small ? kSmallFont[idx(size)] : kMainFont[idx(size)];
}

std::array<Point, kFunctionLabelCount> placeFunctionLabels(const FaceLayout& layout,
                                                           const std::array<Point, kFunctionLabelCount>& labelSizes)
{
    std::array<Point, kFunctionLabelCount> pos{};
    for (const LabelInfo& info : kLabels) {
        // Raised parts have no column of their own and are placed after the loop.
        if (info.column == kRaised)
            continue;
        const Point sz = labelSizes[li(info.label)];
        int left = layout.columnCentre(info.column) - sz.x / 2;
        int top = layout.rowCentre(info.row) - sz.y / 2;
        if (layout.size == 1 && (info.row == 2 || info.row == 3))
            top -= 1;
        if (info.label == FunctionLabel::E)
            top += 1;
        if (info.label == FunctionLabel::RND)
            left -= 2;
        pos[li(info.label)] = {left, top};
    }

    // The raised parts sit right of their base's centre, lifted by two sevenths of the base's height.
    const auto raised = [&](FunctionLabel part, FunctionLabel base, int column, int row, int extraX, int extraY) {
        const Point partSize = labelSizes[li(part)];
        const Point baseSize = labelSizes[li(base)];
        // Starts from the column centre and the base's full width, not from the base's stored
        // position. With centre 134, base width 8, part width 6 and extraX 2, left is 134 + 8 - 3
        // + 2 = 141.
        const int left = layout.columnCentre(column) + baseSize.x - partSize.x / 2 + extraX;
        const double top = layout.rowCentre(row) + extraY - partSize.y / 2 - baseSize.y * 2.0 / 7.0;
        pos[li(part)] = {left, static_cast<int>(std::trunc(top))};
    };
    // The column and row given here must match the base's entry in kLabels. The extra 1 in y
    // repeats the one-pixel drop of E, which the helper would otherwise miss.
    raised(FunctionLabel::Ex, FunctionLabel::E, 0, 1, 0, 1);
    raised(FunctionLabel::XY, FunctionLabel::X, 2, 1, 2, 0);
    raised(FunctionLabel::X22, FunctionLabel::X21, 2, -1, 2, 0);
    return pos;
}

StripMarks stripMarks(int size, int faceHeight, int faceTop)
{
    checkSize(size);
    // Adding the face top keeps the marks in step with a shifted picture. At size 2 with a top of
    // -106, labelF gets y 22 and labelGR gets -5, a label origin above the window.
    const int T = faceTop;
    switch (size) {
    case 1:
        return {10, {18, T + 83}, {18, T + 67}};
    case 2:
        return {12, {27, T + 128}, {29, T + 101}};
    case 3:
        return {14, {37, T + 173}, {38, T + 139}};
    default: {
        const int H = faceHeight;
        return {16, {H * 37 / 640, T + H * 175 / 640}, {H * 38 / 640, T + H * 141 / 640}};
    }
    }
}

Point keepInkInside(Point place, const Rect& ink, int windowWidth, int windowHeight, const Rect& obstacle)
{
    constexpr int kAir = 1; // pixels left free between the mark and the window's edge or the pin
    Point p = place;
    const int top = p.y + ink.top;
    const int bottom = p.y + ink.bottom();
    // The top edge has priority: moving up is limited to top - kAir, so a mark too tall for the
    // window loses its bottom rather than its top.
    if (top < kAir)
        p.y += kAir - top;
    else if (bottom > windowHeight - 1 - kAir)
        p.y -= std::min(top - kAir, bottom - (windowHeight - 1 - kAir));
    // Taken after the vertical move, because that move can decide whether the mark meets the
    // obstacle.
    const Rect painted{p.x + ink.left, p.y + ink.top, ink.width, ink.height};
    const bool meets = obstacle.width > 0 && obstacle.height > 0 && painted.left <= obstacle.right() + kAir &&
                       obstacle.left <= painted.right() && painted.top <= obstacle.bottom() &&
                       obstacle.top <= painted.bottom();
    // Puts the painted left edge two columns past the obstacle's last one. An obstacle ending at
    // column 21 sends it to 23, leaving column 22 free.
    if (meets)
        p.x += obstacle.right() + 1 + kAir - painted.left;
    const int right = p.x + ink.right();
    // Moving back from the right edge stops when the painted box reaches column 0. This step comes
    // last, so in a narrow window it can undo part of the move past the obstacle.
    if (right > windowWidth - 1 - kAir)
        p.x -= std::min(p.x + ink.left, right - (windowWidth - 1 - kAir));
    return p;
}

Point placeRaisedPart(Point basePlace, const Rect& baseInk, const Rect& partInk)
{
    // The exponent's painted box begins on the column after the base's; its bottom stands at
    // three fifths of the base letter's height from the letter's top.
    const int baseInkRight = basePlace.x + baseInk.right();
    const int baseInkTop = basePlace.y + baseInk.top;
    // Adding 2 before dividing by 5 rounds three fifths to the nearest pixel: a height of 7 gives
    // 23 / 5 = 4 rows, so with the top at 10 the part's last row is 13.
    const int partBottom = baseInkTop + (baseInk.height * 3 + 2) / 5 - 1;
    // The ink offsets are subtracted because the result is the label's place, not its painted box.
    return {baseInkRight + 1 - partInk.left, partBottom - partInk.bottom()};
}

Rect activityMarkRect(int size, int faceWidth, int faceHeight, int windowHeight, bool indicatorOnly)
{
    checkSize(size);
    static constexpr std::array<int, 4> leftShift = {-1, -1, 0, -2};
    static constexpr std::array<int, 4> topShift = {-1, -1, -1, -3};
    static constexpr std::array<int, 4> indicatorOnlyShift = {-1, -3, -1, -4};
    const int side = size == 4 ? 14 : 7;
    const int left = roundRatio(faceWidth * 438LL, kReferenceWidth) + leftShift[idx(size)];
    // The reduced form centres on the window's height, since the usual top refers to the full
    // face. At size 2, a 39-pixel window gives 19 - 3 = 16.
    const int top = indicatorOnly ? windowHeight / 2 + indicatorOnlyShift[idx(size)]
                                  : roundRatio(faceHeight * 235LL, kReferenceHeight) + topShift[idx(size)];
    return {left, top, side, side};
}

Point stayOnTopButtonPos(int size)
{
    checkSize(size);
    static constexpr std::array<int, 4> offset = {4, 6, 10, 14};
    return {offset[idx(size)], offset[idx(size)]};
}

Point minimizeButtonPos(int size, int windowWidth)
{
    checkSize(size);
    // Distances from the window's right edge to the button's left, so they include its 16 pixels:
    // 22 at size 2 leaves 6 free columns.
    static constexpr std::array<int, 4> fromRight = {18, 22, 26, 30};
    static constexpr std::array<int, 4> top = {4, 6, 10, 14};
    return {windowWidth - fromRight[idx(size)], top[idx(size)]};
}

} // namespace calc::face
