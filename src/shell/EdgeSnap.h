#pragma once

#include "platform/Platform.h"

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

} // namespace calc
