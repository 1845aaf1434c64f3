#pragma once

#include "engine/EngineHost.h"
#include "face/art/DigitStrips.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <string>

// Composes the calculator's indicator from the digit strips.
//
// draw() recomposes the whole indicator picture of the size off-screen and returns it finished,
// so the window never shows a half-drawn indicator: put the returned picture on the window at
// place() and repaint. The picture is Format_ARGB32_Premultiplied; transparent pixels are the
// see-through "white" (draw it over the face with ordinary source-over painting, and the face's
// liquid-crystal window shows between the segments). onWhite() (DigitStrips.h) flattens it.
//
// Sizes: 1 -> 190 x 19, 2 -> 280 x 28, 3 -> 400 x 40, 4 -> (SH * 400 div 640) x (SH * 40 div 640),
// the size-3 drawing scaled (SH = screen height in pixels).
namespace calc::face {

class IndicatorRenderer
{
public:
    IndicatorRenderer();

    // The indicator for the value: its unsigned text (digits, "." or "," as the point; other
    // characters are skipped; the empty text draws no digit and no point), the minus bar, the
    // memory mark "П" and the error mark "E". size is the face size 1..4 (below 1 counts as 1,
    // above 4 as 4); screenHeight is used in size 4 only. With inactiveSegments the inactive segments
    // of all places are drawn underneath. For a device pixel ratio other than 1 the picture has
    // that many pixels per window pixel (pictureSize() scaled) and carries the ratio.
    QImage draw(const IndicatorValue& value, int size, int screenHeight, bool inactiveSegments, qreal ratio = 1.0);

    // Where the indicator picture goes on the window: left = trunc(W * 82 / 507 - 1),
    // top = trunc(T + a + H * 209 / 912), a = 3 in size 2 and 2 otherwise (W, H, T: the face's
    // width, height and top on the window).
    static QPoint place(int size, int faceWidth, int faceHeight, int faceTop);

    // The size of the indicator picture of a face size.
    static QSize pictureSize(int size, int screenHeight);

    // The strips and inactive-segment backgrounds in use (strip 1..3), at the ratio drawn last.
    const QImage& strip(int strip) const;
    const QImage& inactiveBackground(int strip) const;

private:
    // A face shows one size at a time, so each strip and background is taken (from the pictures
    // made at build time, or drawn) when a size first needs it, not all of them before the
    // window can show.
    mutable std::array<QImage, DigitStrips::kStripCount> m_strips;
    mutable std::array<QImage, DigitStrips::kStripCount> m_backgrounds;
    std::array<QImage, 4> m_shown; // the indicator pictures of sizes 1..4, recomposed on each call
    qreal m_ratio = 1.0;
};

} // namespace calc::face
