#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <optional>

namespace calc::face {

// The part of a window of the given size that shows a face drawn with its top at faceTop: every
// pixel but the face's pure white ones, which are see-through (the area above, below or right of
// the face counts as shown). Rows with the same runs are merged into one band, so the shape sent
// to the window system stays small.
QRegion windowShape(const QImage& face, int faceTop, QSize window);

// Remembers what a window's shape was last made from, so that the same shape is neither made nor
// set twice (a layout, a hover and a settings change each ask for it).
class WindowShapeKeeper
{
public:
    // The window's shape (the face's, with the extra rectangles added), or nothing when it is
    // the one made last time. The face (faceSize window pixels) is asked for only when the shape
    // is made: a packed face is unpacked for it then, not at every call.
    std::optional<QRegion> changedShape(QSize faceSize, const std::function<QImage()>& face, int faceTop, QSize window,
                                        const QList<QRect>& extra);
    // The window dropped its shape: the next one is made in full.
    void forget() { m_last = {}; }

private:
    struct Source
    {
        QSize face;
        int faceTop = 0;
        QSize window;
        QList<QRect> extra;
        bool operator==(const Source&) const = default;
    };
    Source m_last;
};

} // namespace calc::face
