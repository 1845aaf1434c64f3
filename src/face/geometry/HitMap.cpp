/*
 * Translates between points on a scaled face and calculator keys, using one table of key
 * rectangles in 507 x 912 reference coordinates. For a hit test, toReference converts a face point
 * and keyAtPoint looks up the result. keyRectOnFace goes the other way and must agree with that
 * truncation, so that the pixels it covers are the ones that hit the key. A separate 5 x 5 grid
 * gives each key a single evenly spaced point.
 */
#include "face/geometry/HitMap.h"

#include <cmath>

namespace calc::face {

// The numbers are left, top, right and bottom, with the last two inclusive.
const std::array<KeyRect, 25> kKeyRects = {{
    {Key::Clear, 28, 507, 97, 554},         {Key::ClearEntry, 124, 507, 192, 556},
    {Key::Sqrt, 219, 506, 288, 555},        {Key::Percent, 315, 502, 383, 554},
    {Key::MemoryClear, 411, 505, 479, 554}, {Key::Digit7, 28, 579, 97, 629},
    {Key::Digit8, 124, 582, 193, 632},      {Key::Digit9, 220, 582, 289, 632},
    {Key::Divide, 315, 582, 384, 632},      {Key::MemoryRecall, 410, 582, 479, 632},
    {Key::Digit4, 29, 658, 98, 708},        {Key::Digit5, 124, 658, 193, 708},
    {Key::Digit6, 220, 658, 289, 708},      {Key::Times, 315, 658, 384, 708},
    {Key::MemoryMinus, 410, 658, 479, 708}, {Key::Digit1, 29, 733, 98, 783},
    {Key::Digit2, 124, 733, 193, 783},      {Key::Digit3, 220, 733, 289, 783},
    {Key::Minus, 315, 733, 384, 783},       {Key::MemoryPlus, 411, 733, 480, 783},
    {Key::Digit0, 29, 808, 98, 858},        {Key::Point, 125, 814, 194, 864},
    {Key::Sign, 220, 814, 289, 864},        {Key::Plus, 315, 814, 384, 864},
    {Key::Equals, 411, 814, 480, 864},
}};

const KeyRect& keyRectOf(Key key)
{
    for (const KeyRect& rect : kKeyRects) {
        if (rect.key == key)
            return rect;
    }
    return kKeyRects.front(); // every key has its rectangle (checked by the tests)
}

// Expects reference coordinates. A point in a gap, such as (110, 530) between Clear and
// ClearEntry, gives no key.
std::optional<KeyRect> keyAtPoint(int x, int y)
{
    for (const KeyRect& key : kKeyRects)
        if (key.contains(x, y))
            return key;
    return std::nullopt;
}

// Both face extents must be positive. At width 266, x = 51 becomes 97.2 and then 97, still inside
// Clear, while 52 becomes 99 and falls outside.
Point toReference(int x, int y, int faceWidth, int faceHeight)
{
    const double rx = x * static_cast<double>(kReferenceWidth) / faceWidth;
    const double ry = y * static_cast<double>(kReferenceHeight) / faceHeight;
    return {static_cast<int>(std::trunc(rx)), static_cast<int>(std::trunc(ry))};
}

namespace {

// The first face coordinate whose reference coordinate (fraction dropped) reaches ref.
int firstFacePixel(int ref, int faceExtent, int referenceExtent)
{
    // ceil(ref * faceExtent / referenceExtent) for non-negative values.
    const long long n = static_cast<long long>(ref) * faceExtent;
    // Adding referenceExtent - 1 makes the division round up: for ref 28 at width 266, (7448 +
    // 506) / 507 = 15.
    return static_cast<int>((n + referenceExtent - 1) / referenceExtent);
}

} // namespace

Rect keyRectOnFace(const KeyRect& key, int faceWidth, int faceHeight)
{
    const int left = firstFacePixel(key.left, faceWidth, kReferenceWidth);
    // The last pixel is the one before the first that reaches right + 1. For Clear at width 266
    // that is 52 - 1 = 51, so the key covers 15 to 51.
    const int right = firstFacePixel(key.right + 1, faceWidth, kReferenceWidth) - 1;
    const int top = firstFacePixel(key.top, faceHeight, kReferenceHeight);
    const int bottom = firstFacePixel(key.bottom + 1, faceHeight, kReferenceHeight) - 1;
    return {left, top, right - left + 1, bottom - top + 1};
}

// Rows run from top to bottom and columns from left to right; gridPointOf turns these indices into
// a position.
const std::array<std::array<Key, 5>, 5> kGridKeys = {{
    {Key::Clear, Key::ClearEntry, Key::Sqrt, Key::Percent, Key::MemoryClear},
    {Key::Digit7, Key::Digit8, Key::Digit9, Key::Divide, Key::MemoryRecall},
    {Key::Digit4, Key::Digit5, Key::Digit6, Key::Times, Key::MemoryMinus},
    {Key::Digit1, Key::Digit2, Key::Digit3, Key::Minus, Key::MemoryPlus},
    {Key::Digit0, Key::Point, Key::Sign, Key::Plus, Key::Equals},
}};

Point gridPoint(int row, int column, int faceWidth, int faceHeight)
{
    const int W = faceWidth;
    const int H = faceHeight;
    // The step is truncated before it is multiplied, which keeps the spacing equal. At width 266
    // the start is 33 and the step 49, so column 4 is at 229.
    return {W * 64 / kReferenceWidth + column * (W * 95 / kReferenceWidth),
            H * 530 / kReferenceHeight + row * (H * 76 / kReferenceHeight)};
}

std::optional<Point> gridPointOf(Key key, int faceWidth, int faceHeight)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (kGridKeys[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == key)
                return gridPoint(r, c, faceWidth, faceHeight);
    // A key absent from kGridKeys has no grid point.
    return std::nullopt;
}

} // namespace calc::face
