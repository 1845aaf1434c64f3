#include "face/art/IndicatorRenderer.h"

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
    return static_cast<std::size_t>(oneBased - 1);
}

} // namespace

IndicatorRenderer::IndicatorRenderer()
{
    for (int s = 1; s <= DigitStrips::kStripCount; ++s) {
        m_strips[at(s)] = DigitStrips::makeStrip(s);
        m_backgrounds[at(s)] = DigitStrips::makeInactiveBackground(s);
        m_shown[at(s)] = QImage(DigitStrips::stripSize(s), QImage::Format_ARGB32_Premultiplied);
        m_shown[at(s)].fill(Qt::transparent);
    }
}

QSize IndicatorRenderer::pictureSize(int size, int screenHeight)
{
    size = clampSize(size);
    if (size < 4)
        return DigitStrips::stripSize(size);
    // A degenerate screen height still gets a picture of at least one pixel.
    return QSize(std::max(1, screenHeight * 400 / 640), std::max(1, screenHeight * 40 / 640));
}

QPoint IndicatorRenderer::place(int size, int faceWidth, int faceHeight, int faceTop)
{
    const double a = clampSize(size) == 2 ? 3.0 : 2.0;
    const double left = std::trunc(faceWidth * 82.0 / 507.0 - 1.0);
    const double top = std::trunc(faceTop + a + faceHeight * 209.0 / 912.0);
    return QPoint(static_cast<int>(left), static_cast<int>(top));
}

QImage IndicatorRenderer::draw(const IndicatorValue& value, int size, int screenHeight, bool showNoActSeg)
{
    size = clampSize(size);
    const int strip = std::min(size, DigitStrips::kStripCount);
    // In size 4 the size-3 picture is the working picture, scaled at the end.
    QImage& work = m_shown[at(strip)];
    if (showNoActSeg)
        work = m_backgrounds[at(strip)].copy();
    else
        work.fill(Qt::transparent);
    DigitStrips::compose(work, m_strips[at(strip)], strip, value.text, value.negative, value.memory, value.error);
    if (size < 4)
        return work;

    const QSize size4 = pictureSize(4, screenHeight);
    m_shown[at(4)] = work.scaled(size4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_shown[at(4)];
}

const QImage& IndicatorRenderer::strip(int strip) const
{
    return m_strips[at(std::clamp(strip, 1, DigitStrips::kStripCount))];
}

const QImage& IndicatorRenderer::inactiveBackground(int strip) const
{
    return m_backgrounds[at(std::clamp(strip, 1, DigitStrips::kStripCount))];
}

} // namespace calc::face
