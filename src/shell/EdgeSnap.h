#pragma once

#include "platform/Platform.h"

#include <algorithm>
#include <vector>

namespace calc {

// How near (in pixels) a dragged window has to come to an edge of the work area to snap to it.
inline constexpr int kSnapDistance = 15;

// Where a window dragged to `pos` goes: flush against an edge of the work area whenever it came
// within kSnapDistance of it (left and top before right and bottom); elsewhere where it was put.
constexpr platform::ScreenPoint snapToEdges(platform::ScreenPoint pos, int width, int height,
                                            const platform::ScreenRect& area, int distance = kSnapDistance)
{
    auto snapAxis = [distance](int start, int length, int areaStart, int areaLength) {
        const int areaEnd = areaStart + areaLength;
        if (start - areaStart <= distance && areaStart - start <= distance)
            return areaStart;
        if (start + length - areaEnd <= distance && areaEnd - (start + length) <= distance)
            return areaEnd - length;
        return start;
    };
    return {snapAxis(pos.x, width, area.x, area.width), snapAxis(pos.y, height, area.y, area.height)};
}

// Where a window stored at `pos` goes: where it is when any part of it lies on one of the screens;
// a window wholly off every screen comes back onto the primary one, as near its place as fits.
inline platform::ScreenPoint keptOnAScreen(platform::ScreenPoint pos, int width, int height,
                                           const std::vector<platform::ScreenRect>& screens,
                                           const platform::ScreenRect& primary)
{
    // In 64 bits: a stored place near the end of the int range must not overflow with the size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto overlaps = [&](const platform::ScreenRect& s) {
        const auto x = static_cast<long long>(pos.x);
        const auto y = static_cast<long long>(pos.y);
        return x < static_cast<long long>(s.x) + s.width && x + width > s.x &&
               y < static_cast<long long>(s.y) + s.height && y + height > s.y;
    };
    for (const platform::ScreenRect& s : screens) {
        if (overlaps(s))
            return pos;
    }
    auto into = [](int start, int length, int areaStart, int areaLength) {
        const int last = areaStart + std::max(areaLength - length, 0);
        return std::clamp(start, areaStart, last);
    };
    return {into(pos.x, width, primary.x, primary.width), into(pos.y, height, primary.y, primary.height)};
}

} // namespace calc
