/*
 * Builds the indicator picture for one value by composing digits over a transparent ground or over
 * the inactive segments. draw() is the entry: it drops the caches when the ratio changes, picks a
 * strip, fetches its pictures through strip() and inactiveBackground(), and composes them. Both
 * fetchers fill their slots at m_ratio, so the ratio has to be settled before either is called.
 */
#include "face/art/IndicatorRenderer.h"

#include "face/art/Prerendered.h"

#include <algorithm>
#include <cmath>

namespace calc::face {

namespace {

int clampSize(int size)
{
    return std::clamp(size, 1, 4);
}

std::size_t at(int oneBased)
{
    // Sizes and strips count from 1, the arrays from 0; the argument must be at least 1, because 0
    // would wrap to a huge index.
    return static_cast<std::size_t>(oneBased - 1);
}

// The strip picture made at build time (for ratio 1), or drawn now if none was.
QImage stripPicture(prerendered::Picture picture, int strip, qreal ratio, QImage (*draw)(int, qreal))
{
    // At a ratio other than 1 the null picture chosen here sends the strip to draw.
    const QImage made = ratio == 1.0 ? prerendered::find(picture, DigitStrips::stripSize(strip)) : QImage();
    if (made.isNull())
        return draw(strip, ratio);
    return made.format() == QImage::Format_ARGB32_Premultiplied
               ? made
               : made.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

IndicatorRenderer::IndicatorRenderer() = default;

QSize IndicatorRenderer::pictureSize(int size, int screenHeight)
{
    // At a screen height of 1080, size 4 comes to 675 x 67: the division drops the half of 67.5.
    size = clampSize(size);
    if (size < 4)
        return DigitStrips::stripSize(size);
    // A degenerate screen height still gets a picture of at least one pixel.
    return QSize(std::max(1, screenHeight * 400 / 640), std::max(1, screenHeight * 40 / 640));
}

QPoint IndicatorRenderer::place(int size, int faceWidth, int faceHeight, int faceTop)
{
    // For a 507 x 912 face at top 0, size 2 gives left 82 - 1 = 81 and top 3 + 209 = 212; the
    // other sizes give top 211.
    const double a = clampSize(size) == 2 ? 3.0 : 2.0;
    const double left = std::trunc(faceWidth * 82.0 / 507.0 - 1.0);
    const double top = std::trunc(faceTop + a + faceHeight * 209.0 / 912.0);
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}

QImage IndicatorRenderer::draw(const IndicatorValue& value, int size, int screenHeight, bool inactiveSegments,
                               qreal ratio)
{
    if (ratio != m_ratio) {
        m_ratio = ratio;
        m_strips = {};
        m_backgrounds = {};
        m_shown = {};
    }
    size = clampSize(size);
    const int strip = std::min(size, DigitStrips::kStripCount);
    // In size 4 the size-3 picture is the working picture, scaled at the end and not kept.
    QImage scratch;
    QImage& work = size < 4 ? m_shown[at(strip)] : scratch;
    if (inactiveSegments) {
        // A deep copy, so that composing the digits leaves the cached background unmarked.
        work = inactiveBackground(strip).copy();
    } else {
        if (work.isNull())
            work =
                QImage(DigitStrips::scaled(DigitStrips::stripSize(strip), ratio), QImage::Format_ARGB32_Premultiplied);
        // The slot still holds the last value, which has to be wiped; fill detaches first, so a
        // picture a caller kept does not change.
        work.fill(Qt::transparent);
    }
    DigitStrips::compose(work, this->strip(strip), strip, value.text, value.negative, value.memory, value.error, ratio);
    work.setDevicePixelRatio(ratio);
    if (size < 4)
        return work;

    const QSize size4 = DigitStrips::scaled(pictureSize(4, screenHeight), ratio);
    m_shown[at(4)] = work.scaled(size4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_shown[at(4)].setDevicePixelRatio(ratio);
    return m_shown[at(4)];
}

const QImage& IndicatorRenderer::strip(int strip) const
{
    // The reference returned is to the cache slot, which a later draw() at another ratio empties.
    strip = std::clamp(strip, 1, DigitStrips::kStripCount);
    QImage& made = m_strips[at(strip)];
    if (made.isNull())
        made = stripPicture(prerendered::Picture::DigitStrip, strip, m_ratio, &DigitStrips::makeStrip);
    return made;
}

const QImage& IndicatorRenderer::inactiveBackground(int strip) const
{
    strip = std::clamp(strip, 1, DigitStrips::kStripCount);
    QImage& made = m_backgrounds[at(strip)];
    if (made.isNull())
        made = stripPicture(prerendered::Picture::InactiveBackground, strip, m_ratio,
                            &DigitStrips::makeInactiveBackground);
    return made;
}

} // namespace calc::face
