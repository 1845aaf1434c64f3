#pragma once

#include "face/art/FaceArt.h"
#include "face/art/WindowShape.h"
#include "face/geometry/HitMap.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <filesystem>
#include <optional>

class QObject;
class QPainter;

namespace calc::face {

// The face as the window paints it: the picture with every key up at the screen's device pixel
// ratio, with the held key's pressed look laid over it, and the window shapes that picture gives.
// Places are in face pixels (the picture's) or in window pixels from the face's top edge.
class FacePicture
{
public:
    // Keeps the faces drawn at run time in folder between runs (see DrawnFaceStore).
    void keepDrawnFacesIn(std::filesystem::path folder);
    // Draws the face of a logical size for a ratio (the face already drawn for them is kept); the
    // pressed look is dropped.
    void drawFor(QSize faceSize, qreal ratio);
    bool isNull() const { return m_face.isNull(); }
    qreal ratio() const { return m_ratio; }

    // A key's area in face pixels.
    QRect keyPixels(const KeyRect& key) const;
    // Face pixels as the window pixels (from the face's top) that cover them.
    QRect toWindow(const QRect& facePixels) const;
    // Lays the pressed look over the key, or takes it off; the window pixels to paint again.
    QRect press(const KeyRect& key);
    QRect release(const KeyRect& key);
    bool pressed() const { return !m_pressedLook.isNull(); }

    // Paints what region (window pixels) asks for with the face's top at faceTop.
    void paint(QPainter& painter, const QRegion& region, int faceTop) const;
    // A pressed look that has to be drawn from the artwork is drawn in the idle moment after the
    // first paint of a face, not at the first press; a ready-made one is read at the press. A face
    // drawn or unpacked at run time is packed in that moment too: it is shown whole first.
    void prepareAfterPaint(QObject* context);
    // Whether the face is held packed (see PackedPicture).
    bool packed() const { return m_face.isHeldPacked(); }

    // The face as shown: the picture with the pressed look laid over it.
    QImage shown() const;

    // The shapes of a window of windowSize whose face starts at faceTop, with the window buttons
    // (window pixels) kept whole: in window pixels, and, on a screen whose device pixels are finer
    // than the window's, in device pixels (empty at ratio 1, where the window-pixel shape is
    // exact). Nothing when they are the ones made last time; a packed face is unpacked once for
    // both.
    struct Shapes
    {
        QRegion window;
        QRegion device;
    };
    std::optional<Shapes> changedShapes(int faceTop, QSize windowSize, const QList<QRect>& buttons);
    // The window dropped its shape, or the face changed under it: the next shapes are made in full.
    void forgetShapes() { m_shape.forget(); }

private:
    // The face one window pixel per picture pixel, for a shape set in window pixels.
    QImage inWindowPixels(const QImage& face) const;
    QRegion deviceShape(const QImage& face, int faceTop, QSize windowSize, const QList<QRect>& buttons) const;

    FaceArt m_art;
    QSize m_size;
    qreal m_ratio = 1.0;
    PackedPicture m_face; // every key up; null until drawn
    QImage m_pressedLook; // the held key's pressed look, laid over the face at m_pressedArea
    QRect m_pressedArea;
    bool m_pressedLookPending = false;
    bool m_packPending = false;
    WindowShapeKeeper m_shape;
};

} // namespace calc::face
