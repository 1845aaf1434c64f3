#include "face/FacePicture.h"

#include "platform/System.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace calc::face {

void FacePicture::keepDrawnFacesIn(std::filesystem::path folder)
{
    m_art.keepDrawnFacesIn(std::move(folder));
}

void FacePicture::drawFor(QSize faceSize, qreal ratio)
{
    m_pressedLook = QImage();
    if (!m_face.isNull() && faceSize == m_size && ratio == m_ratio)
        return; // a new layout of the same face
    m_size = faceSize;
    m_ratio = ratio;
    m_face = m_art.heldUpAt(faceSize, ratio);
    m_face.holdUnpacked(); // read packed from its file: whole until the first paint is done
    m_pressedLookPending = !FaceArt::pressedLookReadyMade(faceSize, ratio);
    m_packPending = !FaceArt::upReadInPlace(faceSize, ratio);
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
            m_face.draw(painter, QPointF(0, faceTop), r.translated(0, -faceTop));
        }
        painter.setClipping(false);
        if (!m_pressedLook.isNull())
            painter.drawImage(m_pressedArea.topLeft() + QPoint(0, faceTop), m_pressedLook);
        return;
    }
    // The pictures carry the ratio: each of their pixels lands on one device pixel.
    for (const QRect& r : region) {
        painter.setClipRect(r);
        const QRectF inFace(r.x() * m_ratio, (r.y() - faceTop) * m_ratio, r.width() * m_ratio, r.height() * m_ratio);
        m_face.draw(painter, QPointF(0, faceTop), inFace.toAlignedRect());
    }
    painter.setClipping(false);
    if (!m_pressedLook.isNull())
        painter.drawImage(QPointF(m_pressedArea.x() / m_ratio, m_pressedArea.y() / m_ratio + faceTop), m_pressedLook);
}

void FacePicture::prepareAfterPaint(QObject* context)
{
    if (std::exchange(m_packPending, false)) {
        QTimer::singleShot(0, context, [this, size = m_size, ratio = m_ratio] {
            if (size != m_size || ratio != m_ratio)
                return; // drawn again meanwhile: its own paint packs it
            if (m_face.isPacked())
                m_face.dropUnpacked(); // read packed: its bands are ready
            else
                m_face = PackedPicture::packed(m_face.unpacked());
            platform::returnFreedMemory(); // the whole face is gone
        });
    }
    if (std::exchange(m_pressedLookPending, false)) {
        QTimer::singleShot(0, context, [this, size = m_size, ratio = m_ratio] {
            m_art.preparePressedLook(size, ratio);
            if (size == m_size && ratio == m_ratio)
                m_art.keepDrawnFace(size, ratio, m_face);
        });
    }
}

QImage FacePicture::shown() const
{
    const QImage face = m_face.unpacked();
    if (m_pressedLook.isNull())
        return face;
    QImage shown = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(1.0);
    QImage look = m_pressedLook;
    look.setDevicePixelRatio(1.0);
    {
        QPainter p(&shown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(m_pressedArea.topLeft(), look);
    }
    shown.setDevicePixelRatio(m_ratio);
    return shown.convertToFormat(face.format());
}

std::optional<FacePicture::Shapes> FacePicture::changedShapes(int faceTop, QSize windowSize,
                                                              const QList<QRect>& buttons)
{
    QImage face; // unpacked only when the shapes are made
    const std::optional<QRegion> window = m_shape.changedShape(
        m_size,
        [&] {
            face = m_face.unpacked();
            return inWindowPixels(face);
        },
        faceTop, windowSize, buttons);
    if (!window)
        return std::nullopt;
    // The window system takes the shape in window pixels scaled up, a step of several device
    // pixels at the body's edge: the face's own pixels give the finer one.
    Shapes shapes{*window, deviceShape(face, faceTop, windowSize, buttons)};
    if (m_face.isHeldPacked()) {
        face = QImage();
        platform::returnFreedMemory(); // the unpacked copy is gone
    }
    return shapes;
}

// A face drawn for another ratio is read at the middle of each window pixel.
QImage FacePicture::inWindowPixels(const QImage& face) const
{
    if (face.size() == m_size)
        return face;
    QImage sampled(m_size, QImage::Format_RGB32);
    const double sx = face.width() / static_cast<double>(m_size.width());
    const double sy = face.height() / static_cast<double>(m_size.height());
    for (int y = 0; y < m_size.height(); ++y) {
        const int fy = std::min(face.height() - 1, static_cast<int>((y + 0.5) * sy));
        const auto* from = reinterpret_cast<const QRgb*>(face.constScanLine(fy));
        auto* to = reinterpret_cast<QRgb*>(sampled.scanLine(y));
        for (int x = 0; x < m_size.width(); ++x)
            to[x] = from[std::min(face.width() - 1, static_cast<int>((x + 0.5) * sx))];
    }
    return sampled;
}

QRegion FacePicture::deviceShape(const QImage& face, int faceTop, QSize windowSize, const QList<QRect>& buttons) const
{
    if (m_ratio == 1.0)
        return QRegion();
    const auto device = [this](int v) { return static_cast<int>(std::lround(v * m_ratio)); };
    QRegion shape = windowShape(face, device(faceTop), QSize(device(windowSize.width()), device(windowSize.height())));
    for (const QRect& b : buttons)
        shape += QRectF(b.x() * m_ratio, b.y() * m_ratio, b.width() * m_ratio, b.height() * m_ratio).toAlignedRect();
    return shape;
}

} // namespace calc::face
