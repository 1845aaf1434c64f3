#include "face/geometry/HitMap.h"

#include <cmath>

namespace calc::face {

const std::array<KeyRect, 25> kKeyRects = {{
    {"С", 28, 507, 97, 554},    {"СК", 124, 507, 192, 556}, {"SQRT", 219, 506, 288, 555}, {"%", 315, 502, 383, 554},
    {"СП", 411, 505, 479, 554}, {"7", 28, 579, 97, 629},    {"8", 124, 582, 193, 632},    {"9", 220, 582, 289, 632},
    {"/", 315, 582, 384, 632},  {"ПХ", 410, 582, 479, 632}, {"4", 29, 658, 98, 708},      {"5", 124, 658, 193, 708},
    {"6", 220, 658, 289, 708},  {"*", 315, 658, 384, 708},  {"П-", 410, 658, 479, 708},   {"1", 29, 733, 98, 783},
    {"2", 124, 733, 193, 783},  {"3", 220, 733, 289, 783},  {"-", 315, 733, 384, 783},    {"П+", 411, 733, 480, 783},
    {"0", 29, 808, 98, 858},    {".", 125, 814, 194, 864},  {"/-/", 220, 814, 289, 864},  {"+", 315, 814, 384, 864},
    {"=", 411, 814, 480, 864},
}};

std::optional<KeyRect> keyAtPoint(int x, int y)
{
    for (const KeyRect& key : kKeyRects)
        if (key.contains(x, y))
            return key;
    return std::nullopt;
}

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
    return static_cast<int>((n + referenceExtent - 1) / referenceExtent);
}

} // namespace

Rect keyRectOnFace(const KeyRect& key, int faceWidth, int faceHeight)
{
    const int left = firstFacePixel(key.left, faceWidth, kReferenceWidth);
    const int right = firstFacePixel(key.right + 1, faceWidth, kReferenceWidth) - 1;
    const int top = firstFacePixel(key.top, faceHeight, kReferenceHeight);
    const int bottom = firstFacePixel(key.bottom + 1, faceHeight, kReferenceHeight) - 1;
    return {left, top, right - left + 1, bottom - top + 1};
}

const std::array<std::array<std::string_view, 5>, 5> kGridKeys = {{
    {"С", "СК", "SQRT", "%", "СП"},
    {"7", "8", "9", "/", "ПХ"},
    {"4", "5", "6", "*", "П-"},
    {"1", "2", "3", "-", "П+"},
    {"0", ".", "/-/", "+", "="},
}};

Point gridPoint(int row, int column, int faceWidth, int faceHeight)
{
    const int W = faceWidth;
    const int H = faceHeight;
    return {W * 64 / kReferenceWidth + column * (W * 95 / kReferenceWidth),
            H * 530 / kReferenceHeight + row * (H * 76 / kReferenceHeight)};
}

std::optional<Point> gridPointOf(std::string_view keyName, int faceWidth, int faceHeight)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (kGridKeys[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == keyName)
                return gridPoint(r, c, faceWidth, faceHeight);
    return std::nullopt;
}

} // namespace calc::face
