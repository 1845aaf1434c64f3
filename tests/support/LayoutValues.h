#pragma once

#include "face/geometry/FaceGeometry.h"

#include <ostream>

namespace calc::test {

// The face's table of layout values, figure by figure, in window pixels: sizes 1 to 3, and size 4
// on a screen 1080 pixels high. The geometry's unit test and the widget test both check it.
struct LayoutValues
{
    int size;
    int width, height;
    face::Rect fButton;
    face::Rect angleSwitch;
    int c0, dc, r0, dr;
    int mainFont, smallFont;
    face::Rect logPanel;
    int logFont;
    face::Point memory;
    int memoryFont;
    int indicatorOnlyTop, indicatorOnlyHeight;
    int noKeyboardHeight;
};

inline constexpr int kLayoutScreenHeight = 1080;

// clang-format off
// size, width, height, F button, angle switch, c0, dc, r0, dr, main font, small font, log panel,
// log font, memory label, memory font, indicator-only top and height, no-keyboard height
inline const LayoutValues kLayoutValues[] = {
    {1, 177, 319, {146, 141, 23, 23}, {91, 141, 52, 14}, 21, 34, 198, 27, 8, 6, {16, 13, 144, 48}, 8, {17, 115}, 8, -70, 25, 140},
    {2, 266, 479, {228, 219, 23, 23}, {153, 219, 52, 14}, 32, 51, 297, 40, 10, 8, {24, 19, 216, 72}, 10, {25, 175}, 12, -106, 39, 210},
    {3, 355, 639, {304, 292, 31, 31}, {204, 292, 69, 19}, 43, 68, 398, 53, 12, 10, {32, 26, 289, 96}, 12, {34, 232}, 16, -141, 51, 280},
    {4, 599, 1079, {513, 493, 52, 52}, {344, 493, 117, 32}, 72, 115, 672, 90, 16, 14, {53, 44, 490, 163}, 12, {57, 397}, 18, -237, 86, 472},
};
// clang-format on

inline void PrintTo(const LayoutValues& row, std::ostream* os)
{
    *os << "size " << row.size;
}

} // namespace calc::test
