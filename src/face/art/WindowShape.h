#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

namespace calc::face {

// The part of a window of the given size that shows a face drawn with its top at faceTop: every
// pixel but the face's pure white ones, which are see-through (the area above, below or right of
// the face counts as shown). Rows with the same runs are merged into one band, so the shape sent
// to the window system stays small.
QRegion windowShape(const QImage& face, int faceTop, QSize window);

} // namespace calc::face
