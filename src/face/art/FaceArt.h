#pragma once

#include "face/geometry/FaceGeometry.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <map>
#include <tuple>

// The calculator's face pictures, rendered from our vector artwork at the size the window shows.
//
// Three pictures take part in the press feedback:
//   - up(size):   every key up   (the unchanged copy the released key is taken from),
//   - down(size): every key down (the source of the pressed look),
//   - the shown picture, which the window owns: start it as a copy of up(size), then call
//     showPressed()/showReleased() on it.
// Each picture is made when first asked for (the pressed face waits for the first press): taken
// from the pictures made at build time for the fixed sizes, drawn from the vector artwork for any
// other size (which is then released). Pictures are cached per size, so a key press only copies
// one small rectangle. The pictures are opaque (Format_ARGB32_Premultiplied, alpha 255 everywhere):
// pure white RGB(255,255,255) appears only outside the body (corners and margin) and is the
// window's see-through colour; build the window's shape mask from it.
namespace calc::face {

class FaceArt
{
public:
    static constexpr int kRefWidth = kReferenceWidth;
    static constexpr int kRefHeight = kReferenceHeight;

    // Loads nothing yet.
    FaceArt();
    ~FaceArt();
    FaceArt(const FaceArt&) = delete;
    FaceArt& operator=(const FaceArt&) = delete;

    // False only when the artwork could not be loaded (a build fault); the pictures are then blank.
    bool isValid() const;

    // The face with every key up / every key pressed, rendered at size (any size; cached).
    QImage up(QSize size);
    QImage down(QSize size);

    // The face pixels covered by the reference-face area that starts at (left, top) and is
    // right - left wide and bottom - top high, at a face of the given size: from
    // floor(left * W / 507) up to, but not including, ceil(right * W / 507); the same for y.
    static QRect scaledArea(int left, int top, int right, int bottom, QSize faceSize);

    // The pressed look: copies area (face pixels, clipped to the picture) of down(shown.size())
    // onto shown, replacing the pixels. Nothing outside area changes.
    void showPressed(QImage& shown, const QRect& area);
    // The key comes up again: the same copy from up(shown.size()).
    void showReleased(QImage& shown, const QRect& area);

    // Replaces the pixels of target inside area (clipped to both pictures) with those of source.
    static void copyArea(QImage& target, const QImage& source, const QRect& area);

    // True when the pressed face of this size comes ready-made (unpacking it takes a few
    // milliseconds); false when it has to be drawn from the artwork.
    static bool pressedLookReadyMade(QSize size);

    // Drops every cached rendering.
    void clearCache();

private:
    enum class Look
    {
        Up,
        Down,
    };
    const QImage& picture(Look look, QSize size);

    std::map<std::tuple<Look, int, int>, QImage> m_cache;
};

} // namespace calc::face
