#include "face/FacePicture.h"

#include "face/art/WindowShape.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace calc::face {

void FacePicture::drawFor(QSize faceSize, qreal ratio)
{
    m_size = faceSize;
    m_ratio = ratio;
    m_face = m_art.upAt(faceSize, ratio);
    m_pressedLook = QImage();
    m_pressedLookPending = !FaceArt::pressedLookReadyMade(faceSize, ratio);
}

QRect FacePicture::keyPixels(const KeyRect& key) const
{
    return FaceArt::keyArea(key.left, key.top, key.right, key.bottom, m_size, m_ratio);
}

QRect FacePicture::toWindow(const QRect& facePixels) const
{
    if (m_ratio == 1.0)
        return facePixels;
    const QRectF r(facePixels.x() / m_ratio, facePixels.y() / m_ratio, facePixels.width() / m_ratio,
                   facePixels.height() / m_ratio);
    return r.toAlignedRect();
}

QRect FacePicture::press(const KeyRect& key)
{
    const QRect area = keyPixels(key);
    m_pressedArea = area.intersected(m_face.rect());
    m_pressedLook = m_art.pressedLook(m_size, m_ratio, m_pressedArea);
    return toWindow(area);
}

QRect FacePicture::release(const KeyRect& key)
{
    m_pressedLook = QImage();
    return toWindow(keyPixels(key));
}

void FacePicture::paint(QPainter& painter, const QRegion& region, int faceTop) const
{
    // Clipped to one rectangle at a time, the picture is copied straight; under the paint's whole
    // region (a control over the face cuts it up) Qt's painter splits a large copy across its
    // thread pool, whose threads then end half a minute later and wake the program.
    if (m_ratio == 1.0) {
        for (const QRect& r : region) {
            painter.setClipRect(r);
            painter.drawImage(r.topLeft(), m_face, r.translated(0, -faceTop));
        }
        painter.setClipping(false);
        if (!m_pressedLook.isNull())
            painter.drawImage(m_pressedArea.topLeft() + QPoint(0, faceTop), m_pressedLook);
        return;
    }
    // The pictures carry the ratio: each of their pixels lands on one device pixel.
    for (const QRect& r : region) {
        painter.setClipRect(r);
        painter.drawImage(QPointF(0, faceTop), m_face);
    }
    painter.setClipping(false);
    if (!m_pressedLook.isNull())
        painter.drawImage(QPointF(m_pressedArea.x() / m_ratio, m_pressedArea.y() / m_ratio + faceTop), m_pressedLook);
}

void FacePicture::prepareAfterPaint(QObject* context)
{
    if (!m_pressedLookPending)
        return;
    m_pressedLookPending = false;
    QTimer::singleShot(0, context, [this, size = m_size, ratio = m_ratio] { m_art.preparePressedLook(size, ratio); });
}

QImage FacePicture::shown() const
{
    if (m_pressedLook.isNull())
        return m_face;
    QImage shown = m_face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(1.0);
    QImage look = m_pressedLook;
    look.setDevicePixelRatio(1.0);
    {
        QPainter p(&shown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(m_pressedArea.topLeft(), look);
    }
    shown.setDevicePixelRatio(m_ratio);
    return shown.convertToFormat(m_face.format());
}

// A face drawn for another ratio is read at the middle of each window pixel.
QImage FacePicture::inWindowPixels() const
{
    if (m_face.size() == m_size)
        return m_face;
    QImage sampled(m_size, QImage::Format_RGB32);
    const double sx = m_face.width() / static_cast<double>(m_size.width());
    const double sy = m_face.height() / static_cast<double>(m_size.height());
    for (int y = 0; y < m_size.height(); ++y) {
        const int fy = std::min(m_face.height() - 1, static_cast<int>((y + 0.5) * sy));
        const auto* from = reinterpret_cast<const QRgb*>(m_face.constScanLine(fy));
        auto* to = reinterpret_cast<QRgb*>(sampled.scanLine(y));
        for (int x = 0; x < m_size.width(); ++x)
            to[x] = from[std::min(m_face.width() - 1, static_cast<int>((x + 0.5) * sx))];
    }
    return sampled;
}

QRegion FacePicture::deviceShape(int faceTop, QSize windowSize, const QList<QRect>& buttons) const
{
    if (m_ratio == 1.0)
        return QRegion();
    const auto device = [this](int v) { return static_cast<int>(std::lround(v * m_ratio)); };
    QRegion shape =
        windowShape(m_face, device(faceTop), QSize(device(windowSize.width()), device(windowSize.height())));
    for (const QRect& b : buttons)
        shape += QRectF(b.x() * m_ratio, b.y() * m_ratio, b.width() * m_ratio, b.height() * m_ratio).toAlignedRect();
    return shape;
}

} // namespace calc::face
