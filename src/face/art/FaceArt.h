#pragma once

#include "face/art/DrawnFaceStore.h"
#include "face/art/PackedPicture.h"
#include "face/geometry/FaceGeometry.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

// The calculator's face pictures, rendered from our vector artwork at the size the window shows
// and at the screen's device pixel ratio.
//
// A face picture of a logical size at a ratio has deviceSize(size, ratio) pixels and carries the
// ratio as its device pixel ratio. At ratio 1 the pictures made at build time for the fixed sizes
// are used (where they lie for the default size, unpacked for the others); any other size, and
// every size at another ratio, is drawn from the vector artwork (which is then released).
//
// The window shows the up face as it is and draws a pressed key by laying the pressed look of
// the key's area over it (pressedLook()), so that a press changes no picture and copies nothing
// but that area. The pressed face made at build time is read in place where it is stored as it
// is; a pressed face unpacked or drawn at run time is kept only as the areas of the keys, packed
// (preparePressedLook()).
//
// up()/down() and showPressed()/showReleased() give whole pictures and copy areas between them
// at ratio 1. The pictures are opaque (alpha 255 everywhere): pure white RGB(255,255,255) appears
// only outside the body (corners and margin) and is the window's see-through colour; build the
// window's shape mask from it.
namespace calc::face {

class FaceArt
{
public:
    enum class Look
    {
        Up,
        Down,
    };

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

    // The pixel size of a face of a logical size drawn for a device pixel ratio.
    static QSize deviceSize(QSize size, qreal ratio);
    // The face with every key up for a ratio: deviceSize(size, ratio) pixels, with the ratio as
    // its device pixel ratio. Not kept here: the caller holds the one copy (and packs it when it
    // was drawn or unpacked, see upReadInPlace).
    QImage upAt(QSize size, qreal ratio);
    // Whether upAt gives the picture made at build time where it lies in the program's file.
    static bool upReadInPlace(QSize size, qreal ratio);

    // Keeps the faces drawn at run time in folder between runs (see DrawnFaceStore); an empty path
    // keeps none.
    void keepDrawnFacesIn(std::filesystem::path folder);
    // The face with every key up as the window holds it: upAt's picture, or, for a face drawn at run
    // time, the packed face read back from its file, which brings the keys' pressed looks with it.
    PackedPicture heldUpAt(QSize size, qreal ratio);
    // Writes the face drawn at run time (up, packed) and its keys' pressed looks to its file for the
    // next run, once both are ready. Nothing for a face made at build time, one read back from its
    // file, or one whose texts are drawn with the system's fonts (which another run may not have).
    void keepDrawnFace(QSize size, qreal ratio, const PackedPicture& up);
    // The pressed look of area (pixels of the face of that size and ratio, clipped to it): a
    // picture of the clipped area's size with the ratio as its device pixel ratio.
    QImage pressedLook(QSize size, qreal ratio, const QRect& area);
    // Makes the pressed look of a face drawn at run time ready: the pressed face is drawn once
    // and only the areas of the keys are kept. Nothing to do where it comes ready-made.
    void preparePressedLook(QSize size, qreal ratio);
    // The area of a key on the face of that size and ratio, in its pixels.
    static QRect keyArea(int left, int top, int right, int bottom, QSize size, qreal ratio);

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

    // True when the pressed face of this size and ratio comes ready-made; false when it has to
    // be drawn from the artwork.
    static bool pressedLookReadyMade(QSize size, qreal ratio = 1.0);

    // Drops every cached rendering.
    void clearCache();

    // A face drawn from the artwork, pixels large: what the program shows for a size or ratio that
    // has no picture made at build time. Where the printed texts scale with the picture, they come
    // as outlines made at build time, so that no font is opened; the memory the drawing used is
    // given back to the system.
    static QImage drawnFace(Look look, QSize pixels);

private:
    const QImage& picture(Look look, QSize size, qreal ratio = 1.0);
    static QImage makePicture(Look look, QSize size, qreal ratio);

    // Whether the faces of this size and ratio are drawn from the artwork and may be kept in files.
    static bool keptBetweenRuns(QSize size, qreal ratio);

    std::map<std::tuple<Look, int, int, qreal>, QImage> m_cache;
    DrawnFaceStore m_store;
    // The face whose file holds what this run has: read back, or written (or found unwritable).
    std::pair<QSize, qreal> m_kept;

    // The pressed look of the keys of one face drawn at run time.
    struct KeyLooks
    {
        QSize size;
        qreal ratio = 0;
        std::vector<std::pair<QRect, PackedPicture>> areas;
    };
    KeyLooks m_keyLooks;
};

} // namespace calc::face
