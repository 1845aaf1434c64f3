/*
 * Turns a face picture into the region of a window that is shown. rowRuns() lists the visible
 * stretches of one window row, windowShape() joins equal neighbouring rows into bands of
 * rectangles, and WindowShapeKeeper skips the work when its inputs match those of the last call.
 */
#include "face/art/WindowShape.h"

#include <algorithm>
#include <vector>

namespace calc::face {

namespace {

constexpr QRgb kSeeThrough = 0xffffffff; // pure white, the same in every 32-bit format

struct Run
{
    int left;
    int right; // one past the last pixel

    bool operator==(const Run&) const = default;
};

// The shown runs of one window row.
void rowRuns(const QImage& face, int faceRow, int width, std::vector<Run>& runs)
{
    runs.clear();
    // Window rows above or below the face are shown in full. With faceTop 10, window row 0 asks
    // for face row -10 and row 12 for face row 2.
    if (faceRow < 0 || faceRow >= face.height()) {
        runs.push_back({0, width});
        return;
    }
    const auto* pixels = reinterpret_cast<const QRgb*>(face.constScanLine(faceRow));
    const int faceWidth = std::min(width, face.width());
    int x = 0;
    while (x < width) {
        while (x < faceWidth && pixels[x] == kSeeThrough)
            ++x;
        if (x >= width)
            break;
        const int left = x;
        // The column is checked against faceWidth before the pixel is read, so columns right of
        // the face count as shown without reading past its row. With width 6 and a face row of
        // white, white, dark, white, the runs are {2, 3} and {4, 6}.
        while (x < width && (x >= faceWidth || pixels[x] != kSeeThrough))
            ++x;
        runs.push_back({left, x});
    }
}

} // namespace

QRegion windowShape(const QImage& face, int faceTop, QSize window)
{
    // rowRuns() reads each pixel as a QRgb, so any format not listed here is converted first.
    const bool readable = face.format() == QImage::Format_ARGB32_Premultiplied ||
                          face.format() == QImage::Format_ARGB32 || face.format() == QImage::Format_RGB32;
    const QImage picture = readable ? face : face.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Bands of rows with equal runs, in the y-x sorted banded form QRegion::setRects expects.
    std::vector<QRect> rects;
    std::vector<Run> bandRuns;
    std::vector<Run> runs;
    int bandTop = 0;
    // Adds one rectangle for each run of the finished band. An all-white band has no runs and adds
    // nothing.
    auto closeBand = [&](int bandBottom) {
        for (const Run& r : bandRuns)
            rects.emplace_back(r.left, bandTop, r.right - r.left, bandBottom - bandTop);
    };
    for (int y = 0; y < window.height(); ++y) {
        rowRuns(picture, y - faceTop, window.width(), runs);
        if (y > 0 && runs == bandRuns)
            continue;
        // If rows 0 to 2 are equal and row 3 differs, this closes a band of height 3 and row 3
        // opens the next. At row 0 there are no runs yet, so nothing is added.
        closeBand(y);
        bandRuns.swap(runs);
        bandTop = y;
    }
    // The last band has no differing row after it, so it is closed here.
    closeBand(window.height());

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

std::optional<QRegion> WindowShapeKeeper::changedShape(QSize faceSize, const std::function<QImage()>& face, int faceTop,
                                                       QSize window, const QList<QRect>& extra)
{
    Source source{faceSize, faceTop, window, extra};
    // The face's pixels are not compared: another face with the same size and position counts as
    // unchanged until forget() is called.
    if (source == m_last)
        return std::nullopt;
    // The source is moved away here, so the lines below work from the parameters.
    m_last = std::move(source);
    QRegion region = windowShape(face(), faceTop, window);
    // The extra rectangles are shown even where the face is white.
    for (const QRect& r : extra)
        region += r;
    return region;
}

} // namespace calc::face
