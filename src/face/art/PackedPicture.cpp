#include "face/art/PackedPicture.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

namespace calc::face {

PackedPicture::PackedPicture(QImage plain)
    : m_plain(std::move(plain)), m_size(m_plain.size()), m_format(m_plain.format()),
      m_ratio(m_plain.isNull() ? 1.0 : m_plain.devicePixelRatio())
{}

PackedPicture PackedPicture::packed(const QImage& image)
{
    PackedPicture picture;
    if (image.isNull())
        return picture;
    picture.m_size = image.size();
    picture.m_format = image.format();
    picture.m_ratio = image.devicePixelRatio();
    const qsizetype rowBytes = picture.m_rowBytes = static_cast<qsizetype>(image.width()) * image.depth() / 8;
    QByteArray rows;
    for (int top = 0; top < image.height(); top += kBandRows) {
        const int count = std::min(kBandRows, image.height() - top);
        rows.resize(rowBytes * count);
        for (int y = 0; y < count; ++y)
            std::memcpy(rows.data() + y * rowBytes, image.constScanLine(top + y), static_cast<std::size_t>(rowBytes));
        // The fastest level: the face's flat colours pack well at any level, and this runs while
        // the program starts.
        QByteArray band = qCompress(rows, 1);
        band.squeeze(); // the compressor's output buffer is as large as the rows
        picture.m_bands.push_back(std::move(band));
    }
    return picture;
}

qsizetype PackedPicture::byteCount() const
{
    if (!isPacked())
        return m_plain.sizeInBytes();
    qsizetype total = 0;
    for (const QByteArray& b : m_bands)
        total += b.capacity();
    return total;
}

QImage PackedPicture::band(int index, QByteArray& storage) const
{
    storage = qUncompress(m_bands[static_cast<std::size_t>(index)]);
    const int top = index * kBandRows;
    const int count = std::min(kBandRows, m_size.height() - top);
    if (count <= 0 || storage.size() != m_rowBytes * count)
        return {}; // not a band packed here: drawn as nothing rather than misread
    QImage rows(reinterpret_cast<const uchar*>(storage.constData()), m_size.width(), count, m_rowBytes, m_format);
    rows.setDevicePixelRatio(m_ratio);
    return rows;
}

void PackedPicture::draw(QPainter& painter, const QPointF& origin, const QRect& area) const
{
    const QRect wanted = area.intersected(rect());
    if (wanted.isEmpty())
        return;
    if (!isPacked()) {
        painter.drawImage(origin + QPointF(wanted.topLeft()) / m_ratio, m_plain, wanted);
        return;
    }
    QByteArray storage;
    for (int index = wanted.top() / kBandRows; index * kBandRows <= wanted.bottom(); ++index) {
        const int top = index * kBandRows;
        const QImage rows = band(index, storage);
        const QRect part = wanted.intersected(QRect(0, top, m_size.width(), rows.height()));
        if (!part.isEmpty())
            painter.drawImage(origin + QPointF(part.topLeft()) / m_ratio, rows, part.translated(0, -top));
    }
}

QImage PackedPicture::copy(const QRect& area) const
{
    const QRect wanted = area.intersected(rect());
    if (!isPacked()) {
        QImage part = m_plain.copy(wanted);
        part.setDevicePixelRatio(m_ratio);
        return part;
    }
    if (wanted.isEmpty())
        return {};
    QImage part(wanted.size(), m_format);
    part.setDevicePixelRatio(m_ratio);
    const int pixelBytes = part.depth() / 8;
    const auto bytes = static_cast<std::size_t>(wanted.width() * pixelBytes);
    QByteArray storage;
    for (int index = wanted.top() / kBandRows; index * kBandRows <= wanted.bottom(); ++index) {
        const int top = index * kBandRows;
        const QImage rows = band(index, storage);
        for (int y = std::max(top, wanted.top()); y <= std::min(top + rows.height() - 1, wanted.bottom()); ++y)
            std::memcpy(part.scanLine(y - wanted.top()), rows.constScanLine(y - top) + wanted.left() * pixelBytes,
                        bytes);
    }
    return part;
}

QImage PackedPicture::unpacked() const
{
    return isPacked() ? copy(rect()) : m_plain;
}

} // namespace calc::face
